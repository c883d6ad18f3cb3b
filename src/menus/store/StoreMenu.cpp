/*
 * Builds the store screen's offer cards, keeps them matched to the player's current offers, and
 * carries out scroll requests against the finished layout. Init empties the list, asks
 * StoreManager for offers and fills the section roots; UpdateStore later adds and removes just the
 * differences. addedStoreOffers and addedStoreOfferWidgets are the shared record of what is on
 * screen, and sorting, scrolling and impressions work from the widgets. Update runs the timers and
 * visibility checks, while LateUpdate serves a pending refresh and then a pending scroll. A
 * purchase holds refreshes back through isAllowingUpdates.
 */
#include "menus/store/StoreMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "menus/store/StoreComponents.h"
#include "menus/store/DiscountProductPriceLabel.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/WatchAdRewards.h"
#include "menus/topbar/TopBar.h"
#include "progression/career/ContentGating.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using Section = StoreManager::StoreSection;

// Accepts null, so optional scene references need no check at the call, and calls SetActive only
// when the state really changes.
void Show(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}
void Show(engine::Transform* t, bool shown) {
  if (t) Show(&t->gameObject(), shown);
}

engine::Transform* Of(engine::Component* c) { return c ? &c->transform() : nullptr; }

// The index is capped at the last child, so a fixed position also works in a short list: with four
// children, position 4 becomes 3. Without a parent the index is 0 at most.
void PutAt(engine::Transform& t, int position) {
  const engine::Transform* parent = t.parent();
  const int last = parent ? parent->childCount() - 1 : 0;
  t.SetSiblingIndex(std::min(position, last));
}

}  // namespace

std::string StoreMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menus/Store/Title"); }

// ---------------------------------------------------------------- offers and roots

std::vector<StoreMenu::OfferPtr> StoreMenu::GetAllCurrentStoreOffers() {
  // Works on a copy of the pointers, so sorting leaves the stored order of the player's offers
  // alone. Null entries and hidden sections drop out here, which lets callers dereference each
  // result unchecked.
  std::vector<OfferPtr> offers;
  for (const OfferPtr& o : PlayerData().storeInfo.data.currentStoreOffers)
    if (o && StoreManager::ConvertStringToSection(o->section) != Section::Hidden) offers.push_back(o);
  // The sort is stable so that offers of equal priority keep their stored order: priorities 2, 1,
  // 2 give the 1, then the first 2, then the second.
  std::stable_sort(offers.begin(), offers.end(),
                   [](const OfferPtr& a, const OfferPtr& b) { return a->sectionPriority < b->sectionPriority; });
  return offers;
}

// Sections without a case of their own land in the special offer root. The limited sale root is
// not among the results; Init chooses it for event offers. The result is null when the scene has
// not set that root, so callers must check it.
engine::Transform* StoreMenu::GetRootTransformBySection(const std::string& sectionName) const {
  switch (StoreManager::ConvertStringToSection(sectionName)) {
    case Section::DailyDeal:
      return storeOfferDailyDealsRoot;
    case Section::SeasonPass:
      return storeOfferSeasonPassRoot;
    case Section::NoAds:
      return storeOfferNoAdsRoot;
    case Section::Coins:
      return storeOfferCoinRoot;
    case Section::Consumables:
      return storeOfferConsumablesRoot;
    case Section::LimitedOffer:
      return Of(storeOfferSaleRoot);
    case Section::Carousel:
      return carouselOffersRoot;
    case Section::ModChests:
      return storeOfferModChestsRoot;
    default:
      return storeOfferSpecialOfferRoot;
  }
}

// Matches by the offers' own equality and not by pointer, so a card is still found when the caller
// holds another object for an equal offer. The search is linear and the first match wins.
StoreOfferWidget* StoreMenu::WidgetOf(const StoreOffer& offer) const {
  for (StoreOfferWidget* w : addedStoreOfferWidgets)
    if (w && w->storeOffer && *w->storeOffer == offer) return w;
  return nullptr;
}

// ---------------------------------------------------------------- building the list

void StoreMenu::ClearList() {
  addedStoreOffers.clear();
  // The carousel goes first because its items are rectangles of widgets that the next loop
  // destroys.
  if (carousel) carousel->ClearItems();
  for (StoreOfferWidget* w : addedStoreOfferWidgets)
    if (w) engine::DestroyImmediate(w->gameObject());
  addedStoreOfferWidgets.clear();
  // The slots are walked by address so that each pointer can be set to null after its object is
  // destroyed; Update reads these members every frame.
  for (WatchAdRewards** ad : {&adWidgetNitro, &adWidgetRewind, &adWidgetModChest}) {
    if (*ad) engine::DestroyImmediate((*ad)->gameObject());
    *ad = nullptr;
  }
}

// Also hands the template row back through the reference, so AddWidget need not look it up twice.
// The row is non-null whenever the result is false.
bool StoreMenu::Skipped(const StoreOffer& offer, const StoreOfferTemplateList::StoreOfferTemplate*& row) const {
  row = storeOfferTemplates ? storeOfferTemplates->GetStoreOfferTemplate(&offer) : nullptr;
  if (!row) return true;
  if (ContentGating::AreModsUnlocked() || row->variant != StoreOfferTemplateList::Variant::Currency) return false;
  // Mod coins are no use before mods open: their packs stay out of the list.
  const auto reward = CSVRewardManager::GetReward(offer.rewardKey);
  // A currency pack with no reward found, or with less than one mod coin, stays in the list even
  // while mods are locked.
  return reward && reward->modCoin >= 1;
}

// Each failure returns before either list is touched, so an offer is recorded only together with
// its widget. UpdateStore depends on this: an offer skipped now is not in addedStoreOffers, counts
// as new at the next refresh and gets another try, for example once mods are unlocked.
StoreOfferWidget* StoreMenu::AddWidget(const OfferPtr& offer) {
  const StoreOfferTemplateList::StoreOfferTemplate* row = nullptr;
  if (Skipped(*offer, row)) return nullptr;
  engine::Transform* root = GetRootTransformBySection(*offer);
  if (!root) return nullptr;
  StoreOfferWidget* widget = row->widgetTemplate(*engine::AsRect(*root));
  if (!widget) return nullptr;
  addedStoreOffers.push_back(offer);
  widget->gameObject().name = offer->offerName;
  addedStoreOfferWidgets.push_back(widget);
  widget->gameObject().SetActive(true);
  return widget;
}

// The returned promise settles only after the offers have arrived and the cards exist, so anything
// that needs a card must wait for it. The list is emptied at once, before the request is sent.
Tessolt::Promise<> StoreMenu::Init() {
  SetDestroyOnClose(false);
  scrollViewportRect = storeOfferRoot ? engine::AsRect(*storeOfferRoot->parent()) : nullptr;
  ClearList();
  // Callbacks hold a handle and not a plain pointer, because the screen may be destroyed before
  // they run; Get then gives null.
  engine::Handle<StoreMenu> self(this);
  if (carousel)
    carousel->onClick = [self](int index) {
      if (StoreMenu* m = self.Get()) m->OnClickCarousel(index);
    };
  Tessolt::Deferred<> done;
  // The request runs on the global host and not on this screen, so it does not hang on the
  // screen's own lifetime.
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  StoreManager::UpdateStoreOffers(host)
      .Then([self, done, host] {
        StoreMenu* m = self.Get();
        if (!m) {
          done.Reject(std::string("The store screen went before its offers arrived"));
          return;
        }
        // Worked out afresh from this set of offers. The loop sets it before AddWidget, so an
        // unlocked freebie counts even if no card can be made for it.
        m->hasUnclaimedFreebieOffer = false;
        for (const OfferPtr& offer : GetAllCurrentStoreOffers()) {
          if (!StoreManager::IsAvailable(*offer)) continue;
          if (offer->offerType == OfferType::Freebie && !offer->isLocked) m->hasUnclaimedFreebieOffer = true;
          StoreOfferWidget* widget = m->AddWidget(offer);
          if (!widget) continue;
          // Event offers other than banners leave the root AddWidget gave them and move to one of
          // the two sale sections, depending on whether the A/B test helper counts the offer as in
          // sale at server time.
          if (!offer->eventName.empty() && offer->offerType != OfferType::Banner) {
            GameABTests::SaleOffer sale{offer->isSaleActivated, offer->eventName};
            StoreSectionWithCountdown* section = GameABTests::store().IsOfferInSale(&sale, StoreManager::serverTime())
                                                     ? m->storeOfferLimitedSaleRoot
                                                     : m->storeOfferSaleRoot;
            if (section) {
              widget->transform().SetParent(&section->transform(), false);
              // A section has one countdown, so the last offer placed in it decides the end time
              // shown.
              section->endTime = offer->endTime;
            }
          }
          widget->Initialize(host, offer, m, "store");
          engine::Handle<StoreMenu> owner(m);
          widget->onPurchaseComplete = [owner](const OfferPtr& o, const Reward& r, engine::Vector3 at) {
            if (StoreMenu* s = owner.Get()) s->OnPurchaseComplete(o, r, at);
          };
          widget->gameObject().SetActive(true);
          if (offer->offerType == OfferType::Banner) widget->transform().SetAsFirstSibling();
        }
        // Must come before the ad widgets are made: it moves the cards to their indices first, and
        // the fixed ad positions below are counted in that finished order.
        m->SortSceneObjectsAndAddHeaders();
        struct Ad {
          WatchAdRewards** slot;
          const AdButtonFactory* make;
          engine::Transform* root;
          int position;
        };
        // An ad is left out when its factory or root is not set, and its slot then stays null as
        // ClearList left it. Positions past the end are capped by PutAt.
        for (const Ad& ad : {Ad{&m->adWidgetNitro, &m->adButtonTemplateNitro, m->storeOfferConsumablesRoot, 4},
                             Ad{&m->adWidgetRewind, &m->adButtonTemplateRewind, m->storeOfferConsumablesRoot, 8},
                             Ad{&m->adWidgetModChest, &m->adButtonTemplateModChest, m->storeOfferModChestsRoot, 4}}) {
          if (!*ad.make || !ad.root) continue;
          *ad.slot = (*ad.make)(*ad.root);
          if (!*ad.slot) continue;
          PutAt((*ad.slot)->transform(), ad.position);
          (*ad.slot)->gameObject().SetActive(true);
        }
        m->RefreshNotificationDots();
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& why) { done.Reject(why); });
  return done.Promise();
}

Tessolt::Promise<> StoreMenu::Init(const OfferPtr& offer) {
  auto ready = Init();
  engine::Handle<StoreMenu> self(this);
  // The scroll is asked for only once the cards exist, since before that the offer would find no
  // widget and the list would end at the top. A null offer means no scroll.
  ready.Done([self, offer] {
    if (StoreMenu* m = self.Get(); m && offer) m->ScrollToOffer(offer);
  });
  return ready;
}

// Changes the list in place, so cards whose offers are still current keep their widgets and their
// state.
void StoreMenu::UpdateStore() {
  engine::Handle<StoreMenu> self(this);
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  StoreManager::UpdateStoreOffers(host).Done([self, host] {
    StoreMenu* m = self.Get();
    if (!m) return;
    const std::vector<OfferPtr> current = GetAllCurrentStoreOffers();
    // Compares by value, so an offer that came back as a new object still counts as the same one
    // and is neither removed nor added.
    auto holds = [](const std::vector<OfferPtr>& list, const StoreOffer& o) {
      return std::any_of(list.begin(), list.end(), [&o](const OfferPtr& x) { return x && *x == o; });
    };
    // Both differences are gathered before anything changes, because the loops below alter
    // addedStoreOffers, the list being compared.
    std::vector<OfferPtr> removed, added;
    for (const OfferPtr& o : m->addedStoreOffers)
      if (!holds(current, *o)) removed.push_back(o);
    for (const OfferPtr& o : current)
      if (!holds(m->addedStoreOffers, *o)) added.push_back(o);
    m->hasUnclaimedFreebieOffer = std::any_of(current.begin(), current.end(), [](const OfferPtr& o) {
      return o->offerType == OfferType::Freebie && !o->isLocked;
    });
    for (const OfferPtr& o : removed) {
      auto& list = m->addedStoreOffers;
      list.erase(std::remove(list.begin(), list.end(), o), list.end());
      if (StoreOfferWidget* w = m->WidgetOf(*o)) {
        auto& widgets = m->addedStoreOfferWidgets;
        widgets.erase(std::find(widgets.begin(), widgets.end(), w));
        // The widget must be out of both the list and the carousel before it is destroyed, or they
        // would keep pointers to a dead object.
        if (m->carousel) m->carousel->RemoveOffer(*w);
        engine::DestroyImmediate(w->gameObject());
      }
    }
    bool changed = !removed.empty();
    for (const OfferPtr& o : added) {
      if (!StoreManager::IsAvailable(*o)) continue;
      StoreOfferWidget* widget = m->AddWidget(o);
      if (!widget) continue;
      changed = true;
      widget->Initialize(host, o, m, "store");
      engine::Handle<StoreMenu> owner(m);
      widget->onPurchaseComplete = [owner](const OfferPtr& offer, const Reward& r, engine::Vector3 at) {
        if (StoreMenu* s = owner.Get()) s->OnPurchaseComplete(offer, r, at);
      };
    }
    if (changed || !added.empty()) m->SortSceneObjectsAndAddHeaders();
  });
}

void StoreMenu::SortSceneObjectsAndAddHeaders() {
  // One running position serves all sections, as the offers come in a single priority order. PutAt
  // caps it in each root, so cards keep their relative order even where the number exceeds the
  // children there.
  int p = 0;
  for (const OfferPtr& offer : GetAllCurrentStoreOffers()) {
    StoreOfferWidget* widget = WidgetOf(*offer);
    if (!widget) continue;
    PutAt(widget->transform(), p);
    int next = p + 1;
    // Places an ad right behind the card with the given name and takes up one position. With Large
    // Nitro at 2 the nitro ad goes to 3, next becomes 4 and the following offer is put at 4.
    auto after = [&](WatchAdRewards* ad, const char* name) {
      if (ad && offer->offerName == name) PutAt(ad->transform(), next++);
    };
    after(adWidgetNitro, "Large Nitro");
    after(adWidgetRewind, "Large Rewind");
    after(adWidgetModChest, "Legendary Mod Chest");
    // These cards go to the front whatever their priority. If several share a root, the one
    // handled last ends up first. The running position advances as usual.
    if (offer->offerTemplate == "2.6" ||
        (offer->offerTemplate == "2" && StoreManager::CompareStringToSection(offer->section, Section::Coins)))
      widget->transform().SetAsFirstSibling();
    p = next;
  }
  // A section needs at least two children to be shown. The carousel and mod chest roots are not in
  // this list; BeforeEnter decides about the mod chests.
  for (engine::Transform* root :
       {static_cast<engine::Transform*>(storeOfferSpecialOfferRoot),
        static_cast<engine::Transform*>(storeOfferDailyDealsRoot),
        static_cast<engine::Transform*>(storeOfferSeasonPassRoot), static_cast<engine::Transform*>(storeOfferNoAdsRoot),
        static_cast<engine::Transform*>(storeOfferConsumablesRoot), static_cast<engine::Transform*>(storeOfferCoinRoot),
        Of(storeOfferSaleRoot), Of(storeOfferLimitedSaleRoot)})
    if (root) Show(root, root->childCount() > 1);
}

void StoreMenu::RefreshNotificationDots() {
  const auto& info = PlayerData().storeInfo.data;
  Show(notificationDailySection, info.hasUnseenDailyOffersInStore);
  // An unclaimed freebie keeps the special dot lit even after the section has been seen.
  Show(notificationSpecialSection, info.hasUnseenSpecialOffersInStore || hasUnclaimedFreebieOffer);
}

// ---------------------------------------------------------------- scrolling

void StoreMenu::ScrollToOffer(const OfferPtr& offer) {
  // Each scroll request clears the other two kinds and restarts the frame count, so only the
  // latest one is carried out.
  scrolledTo = "offer " + (offer ? offer->offerName : std::string());
  scrollToOffer = offer;
  scrollToTop = false;
  scrollToSection = nullptr;
  scrollToFrameDelayCounter = 0;
}

void StoreMenu::ScrollToOffer(const std::string& offerName) {
  auto offer = std::make_shared<StoreOffer>();
  for (const OfferPtr& o : PlayerData().storeInfo.data.currentStoreOffers)
    if (o && o->offerName == offerName) offer = o;
  // An offer no longer current finds no card and ends at the top.
  offer->offerName = offerName;
  ScrollToOffer(offer);
}

void StoreMenu::ScrollToTop() {
  scrolledTo = "top";
  scrollToOffer.reset();
  scrollToTop = true;
  scrollToSection = nullptr;
  scrollToFrameDelayCounter = 0;
}

void StoreMenu::ScrollToSection(const std::string& sectionName) {
  scrolledTo = "section " + sectionName;
  scrollToOffer.reset();
  scrollToTop = false;
  // If the section has no root, all three targets are now empty: nothing moves, and any earlier
  // pending scroll is cancelled.
  scrollToSection =
      (GetRootTransformBySection(sectionName) ? engine::AsRect(*GetRootTransformBySection(sectionName)) : nullptr);
  scrollToFrameDelayCounter = 0;
}

void StoreMenu::ScrollToProPass() {
  for (const OfferPtr& o : PlayerData().storeInfo.data.currentStoreOffers)
    if (o && StoreManager::CompareStringToSection(o->section, Section::ProPass)) {
      ScrollToOffer(o);
      // Set after the call, because ScrollToOffer and ScrollToTop write their own text into
      // scrolledTo.
      scrolledTo = "propass";
      return;
    }
  ScrollToTop();
  scrolledTo = "propass";
}

void StoreMenu::DoPendingScroll() {
  if (!scrollToOffer && !scrollToTop && !scrollToSection) return;
  // Acts on the third call after a request, which gives new or moved cards time to be laid out
  // before their positions are read.
  if (++scrollToFrameDelayCounter < 3) return;
  if (!storeOfferRoot) return;
  const engine::Vector2 at = storeOfferRoot->anchoredPosition();
  if (scrollToOffer) {
    StoreOfferWidget* w = WidgetOf(*scrollToOffer);
    if (!w) {
      // Carried out at the next frame end.
      scrollToOffer.reset();
      scrollToTop = true;
      scrollToFrameDelayCounter = 2;
      return;
    }
    const auto* rootRect = (w->transform().parent() ? engine::AsRect(*w->transform().parent()) : nullptr);
    const auto* own = engine::AsRect(w->transform());
    // Adds the section's offset to the card's offset within it, then turns the sign to move the
    // content up. A section at -600 with a card at -150 gives -750, so the content goes to 750.
    const float y = (rootRect ? rootRect->anchoredPosition().y : 0) + (own ? own->anchoredPosition().y : 0);
    storeOfferRoot->SetAnchoredPosition({at.x, -y});
  } else if (scrollToTop) {
    storeOfferRoot->SetAnchoredPosition({at.x, 0});
  } else {
    const float viewHeight = scrollViewportRect ? scrollViewportRect->rect().height : 0;
    const float end = storeOfferRoot->rect().height - viewHeight;
    // Stops at the end of the content, so a low section does not pull empty space into view. With
    // content 2000 high, a view of 800 and a section at -1800, the result is 1200 and not 1800.
    storeOfferRoot->SetAnchoredPosition({at.x, std::min(-scrollToSection->anchoredPosition().y, end)});
  }
  scrollToOffer.reset();
  scrollToTop = false;
  scrollToSection = nullptr;
  scrollToFrameDelayCounter = 0;
  // Movement left over from a drag would carry the list away from the target.
  if (scrollRect) scrollRect->StopMovement();
}

void StoreMenu::OnClickCarousel(int index) {
  if (!carousel || carousel->items.empty() || index < 0 || index >= carousel->itemCount()) return;
  auto* banner = carousel->items[static_cast<size_t>(index)]->gameObject().GetComponent<StoreCarouselBanner>();
  if (!banner || banner->scrollToSection.empty()) return;
  // Looks through the offers in stored order, not by priority, and goes to the first match. If
  // nothing matches, the tap leaves the list where it is.
  for (const OfferPtr& o : PlayerData().storeInfo.data.currentStoreOffers)
    if (o &&
        StoreManager::ConvertStringToSection(o->section) ==
            StoreManager::ConvertStringToSection(banner->scrollToSection) &&
        o->section.size() == banner->scrollToSection.size()) {
      ScrollToOffer(o);
      return;
    }
}

// ---------------------------------------------------------------- every frame

void StoreMenu::ViewportExtent(float& minY, float& maxY) const {
  minY = maxY = 0;
  if (!scrollViewportRect) return;
  // World corners of the viewport: impressions and flags count what is on the screen.
  const engine::Rect r = scrollViewportRect->rect();
  minY = scrollViewportRect->TransformPoint({0, r.y, 0}).y;
  maxY = scrollViewportRect->TransformPoint({0, r.y + r.height, 0}).y;
}

void StoreMenu::CheckUnseenFlags(float minY, float maxY) {
  // During a menu transition the section may pass through the view without the player having
  // really seen it.
  if (MenuTransition::isTransitioning()) return;
  auto& info = PlayerData().storeInfo.data;
  auto inside = [minY, maxY](engine::GameObject* dot) {
    if (!dot) return false;
    const float y = dot->transform().position().y;
    return y > minY && y < maxY;
  };
  bool cleared = false;
  if (info.hasUnseenDailyOffersInStore && inside(notificationDailySection)) {
    info.hasUnseenDailyOffersInStore = false;
    cleared = true;
  }
  if (info.hasUnseenSpecialOffersInStore && inside(notificationSpecialSection)) {
    info.hasUnseenSpecialOffersInStore = false;
    cleared = true;
  }
  // Saves only when a flag changed, as this runs every frame. The dots themselves change at the
  // next RefreshNotificationDots.
  if (cleared) PlayerData().storeInfo.Save();
}

void StoreMenu::UpdateDailyCountdown() {
  // The first daily deal on screen supplies the time for the whole section. A passed end time is
  // held at zero; 3725 seconds left read 01:02:05.
  for (const OfferPtr& o : addedStoreOffers)
    if (StoreManager::CompareStringToSection(o->section, Section::DailyDeal)) {
      if (dailyCountdownText) {
        const auto left = o->endTime - StoreManager::serverTimeLocal();
        const int64_t seconds = std::max<int64_t>(0, left.ticks / ZarnothUtils::TimeSpan::TicksPerSecond);
        dailyCountdownText->SetText(
            fmt::format("{:02}:{:02}:{:02}", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60));
      }
      break;
    }
  if (storeOfferSaleRoot) storeOfferSaleRoot->RefreshCountdown();
  if (storeOfferLimitedSaleRoot) storeOfferLimitedSaleRoot->RefreshCountdown();
}

void StoreMenu::Update() {
  const float dt = engine::Time::deltaTime();
  updateStoreTimer += dt;
  if (updateStoreTimer > updateStoreTime) {
    updateStoreTimer = 0;
    RequestStoreUpdate();
    SortSceneObjectsAndAddHeaders();
  }
  updateDailyTimer += dt;
  if (updateDailyTimer > updateDailyTime) {
    updateDailyTimer = 0;
    UpdateDailyCountdown();
  }
  float minY = 0, maxY = 0;
  ViewportExtent(minY, maxY);
  for (StoreOfferWidget* w : addedStoreOfferWidgets)
    if (w) w->CheckOfferImpression(minY, maxY);
  for (WatchAdRewards* ad : {adWidgetNitro, adWidgetRewind, adWidgetModChest})
    if (ad) ad->CheckOfferImpression("store", minY, maxY);
  CheckUnseenFlags(minY, maxY);
}

void StoreMenu::LateUpdate() {
  // A request made while updates are held back stays set and is served by the first LateUpdate
  // after they are allowed again.
  if (isRequestingStoreUpdate && isAllowingUpdates) {
    isRequestingStoreUpdate = false;
    UpdateStore();
    RefreshNotificationDots();
  }
  // Comes last, so a scroll asked for earlier in the frame is counted in the same frame.
  DoPendingScroll();
}

// ---------------------------------------------------------------- entering and leaving

void StoreMenu::BeforeEnter() {
  Menu<StoreMenu>::BeforeEnter();
  Show(testButtonsRoot, false);
  if (serverTimeText) Show(&serverTimeText->gameObject(), false);
  if (serverTimeLocalText) Show(&serverTimeLocalText->gameObject(), false);
  Show(storeOfferModChestsRoot, ContentGating::AreModsUnlocked());
}

void StoreMenu::OnEnter() {
  Menu<StoreMenu>::OnEnter();
  PlayerData().storeInfo.Download();
  PlayerData().ShowDiskFullIfNeeded();
}

void StoreMenu::BeforeLeave() {
  Menu<StoreMenu>::BeforeLeave();
  const auto& topBar = UIServices::Get().topBar;
  // Lifts any pause on the currency counts, so that none stays frozen in the top bar after the
  // store is left.
  if (TopBarView* bar = topBar ? topBar() : nullptr) {
    using C = TopBarView::Currency;
    for (C currency : {C::Soft, C::Hard, C::Nitro, C::Rewind}) bar->SetCountPaused(currency, false);
  }
}

void StoreMenu::OnLeave() {
  Menu<StoreMenu>::OnLeave();
  // However the screen was left (back, the bar, the close button), the next opening refreshes.
  AllowUpdate();
}

void StoreMenu::OnClose() {
  Menu<StoreMenu>::OnClose();
  if (onClose) onClose();
}

void StoreMenu::OnClickClose() {
  AllowUpdate();
  Menu<StoreMenu>::OnClickClose();
}

// ---------------------------------------------------------------- a purchase

void StoreMenu::OnPurchaseComplete(const OfferPtr& offer, const Reward& reward, engine::Vector3 particlePosition) {
  if (buyCelebrationParticlesParent) buyCelebrationParticlesParent->SetPosition(particlePosition);
  for (engine::ParticleSystem* particles : buyCelebrationParticles)
    if (particles) particles->Play();
  ++celebrations;
  CurrencyParticlesToTopBar::PlayRewardToTopBar(buyCelebrationParticlesParent, &reward);
  EquipReward(reward, true);
  if (offer && offer->offerType == OfferType::Freebie) {
    hasUnclaimedFreebieOffer = false;
    RefreshNotificationDots();
  }
  PlayerBuffs::UpdateXpBoosts();
  // Holds back UpdateStore, which would otherwise remove the bought card under the player's eyes
  // if its offer is no longer current.
  isAllowingUpdates = false;
}

// ---------------------------------------------------------------- harness

namespace {

// The button's text as the harness reads it: currency sprites as "[soft]" / "[hard]", other tags
// dropped, the no-break space a blank, the store's button terms as their keys.
std::string Readable(const std::string& text) {
  // Whole button terms are compared first, in the current language, so that the result does not
  // depend on the translation.
  for (const char* key : {"Store/OfferBuy", "Store/OfferBought", "Menus/Store/Free"})
    if (text == LocalizationManager::GetTranslation(key)) return key;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i);
      // A tag that never closes ends the text here, and what was gathered so far is returned.
      if (end == std::string::npos) break;
      const std::string tag = text.substr(i, end - i + 1);
      if (tag == "<sprite name=currency soft>")
        out += "[soft]";
      else if (tag == "<sprite name=currency hard>")
        out += "[hard]";
      i = end + 1;
    } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

StoreMenu* ShownStore() {
  for (StoreMenu* m : engine::FindObjectsOfType<StoreMenu>(false))
    if (m->gameObject().activeInHierarchy()) return m;
  return nullptr;
}

}  // namespace

std::vector<std::string> StoreMenu::StatusLines() {
  StoreMenu* m = ShownStore();
  if (!m) return {"store none"};
  const auto& info = PlayerData().storeInfo.data;
  std::vector<std::string> lines;
  lines.push_back(
      fmt::format("store refresh {} dots daily {} special {}", m->isAllowingUpdates ? "on" : "off",
                  m->notificationDailySection && m->notificationDailySection->activeSelf() ? "yes" : "no",
                  m->notificationSpecialSection && m->notificationSpecialSection->activeSelf() ? "yes" : "no"));
  (void)info;
  const std::pair<const char*, engine::Transform*> roots[] = {{"Carousel", m->carouselOffersRoot},
                                                              {"SpecialOffer", m->storeOfferSpecialOfferRoot},
                                                              {"LimitedSale", Of(m->storeOfferLimitedSaleRoot)},
                                                              {"LimitedOffer", Of(m->storeOfferSaleRoot)},
                                                              {"DailyDeal", m->storeOfferDailyDealsRoot},
                                                              {"SeasonPass", m->storeOfferSeasonPassRoot},
                                                              {"ModChests", m->storeOfferModChestsRoot},
                                                              {"Consumables", m->storeOfferConsumablesRoot},
                                                              {"Coins", m->storeOfferCoinRoot},
                                                              {"NoAds", m->storeOfferNoAdsRoot}};
  const std::pair<WatchAdRewards*, const char*> ads[] = {
      {m->adWidgetNitro, "nitro"}, {m->adWidgetRewind, "rewind"}, {m->adWidgetModChest, "modchest"}};
  for (const auto& [name, root] : roots) {
    if (!root) continue;
    std::string children;
    for (engine::Transform* child : root->children()) {
      std::string shown;
      if (auto* w = child->gameObject().GetComponent<StoreOfferWidget>())
        shown = w->storeOffer ? w->storeOffer->offerName : "";
      // Ads carry no store offer, so they are recognised by their transform. Children that are
      // neither a card nor an ad stay unnamed and are left out.
      for (const auto& [ad, kind] : ads)
        if (ad && &ad->transform() == child) shown = std::string("ad ") + kind;
      if (shown.empty()) continue;
      children += (children.empty() ? "" : ", ") + shown;
    }
    lines.push_back(
        fmt::format("root {} {}: {}", name, root->gameObject().activeInHierarchy() ? "shown" : "hidden", children));
  }
  for (StoreOfferWidget* w : m->addedStoreOfferWidgets) {
    if (!w || !w->storeOffer) continue;
    const PurchaseButton* b = w->purchaseButton;
    const DiscountProductPriceLabel* label = b ? b->originalPriceLabel : nullptr;
    const std::string discount = label && label->shown() ? label->text() : "none";
    // The order of the tests matters: a missing or hidden button reads "hidden" even for a locked
    // offer, and "buyable" needs an unlocked offer and a button that can be pressed.
    const char* state = !b || !b->buttonShown()                         ? "hidden"
                        : w->storeOffer->isLocked || !b->interactable() ? "locked"
                                                                        : "buyable";
    lines.push_back(fmt::format("offer {} price {} discount {} {}", w->storeOffer->offerName,
                                b ? Readable(b->text()) : "", discount, state));
  }
  for (const auto& [ad, kind] : ads) {
    if (!ad) continue;
    const bool enabled = ad->enabled();
    const std::string text = Readable(ad->timeText());
    lines.push_back(fmt::format("ad {} {} {}", kind, enabled ? "enabled" : "disabled", text));
  }
  return lines;
}
