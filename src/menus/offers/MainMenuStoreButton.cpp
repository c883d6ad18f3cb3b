/*
 * Slides a store button in and out and fills an offer card, both driven by polling rather than by
 * events. The button's Update counts down to Poll, which reads the top bar and calls Show or Hide;
 * Slide does the movement and ends by snapping to the exact state with SetVisible or SetHidden.
 * The shelf's FixedUpdate requests the store's offers once, picks the one with its reward key and
 * hands it to the card widget, which builds its card on the first offer. Tween and request
 * callbacks that touch a component hold a handle and test it, since the component may be gone by
 * then.
 */
#include "menus/offers/MainMenuStoreButton.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/store/StoreRewardEquip.h"
#include "menus/offers/CurrencyOfferWidget.h"
#include "menus/topbar/TopBar.h"
#include "progression/economy/StoreManager.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

namespace {

// The registered provider may be unset, and what it returns may be null or another kind of bar;
// each case ends as null here, so callers have a single check to make.
TopBar* Bar() {
  const auto& topBar = UIServices::Get().topBar;
  return topBar ? dynamic_cast<TopBar*>(topBar()) : nullptr;
}

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

}  // namespace

// ---- the button

void MainMenuStoreButton::Awake() {
  // The laid-out position is taken as the visible one, so this has to run before Start moves the
  // button away. A button laid out at x -160 gets its hidden place at x 340, at the same height.
  auto* rt = engine::AsRect(transform());
  const engine::Vector2 at = rt ? rt->anchoredPosition() : engine::Vector2{};
  visibleLocalPosition = {at.x, at.y, 0};
  hiddenLocalPosition = {at.x + kHiddenOffset, at.y, 0};
}

// Stops a slide still under way, so that it does not go on stepping for a destroyed button.
void MainMenuStoreButton::OnDestroy() { slide_.Kill(); }

// The end state without animation: transparent, deaf to input and off to the right. Start applies
// it so that the first Show has somewhere to slide in from.
void MainMenuStoreButton::SetHidden() {
  isHidden = true;
  if (canvas) {
    canvas->alpha = 0;
    canvas->interactable = false;
    canvas->blocksRaycasts = false;
  }
  if (auto* rt = engine::AsRect(transform())) rt->SetAnchoredPosition(Flat(hiddenLocalPosition));
}

void MainMenuStoreButton::SetVisible() {
  isHidden = false;
  if (auto* rt = engine::AsRect(transform())) rt->SetAnchoredPosition(Flat(visibleLocalPosition));
  if (canvas) {
    canvas->alpha = 1;
    canvas->interactable = true;
    canvas->blocksRaycasts = true;
  }
}

void MainMenuStoreButton::Slide(engine::Vector3 to, bool in, float duration) {
  // The old slide is stopped first, as two tweens would both write the position. The new one
  // starts from wherever the button is now, so a reversal midway does not jump.
  slide_.Kill();
  auto* rt = engine::AsRect(transform());
  if (!rt) return;
  const engine::Vector2 from = rt->anchoredPosition();
  engine::Handle<MainMenuStoreButton> self(this);
  // Back-out on the way in, back-in on the way out, both overshooting by 1.2.
  slide_ = engine::Tween::Create(duration, [self, from, to, in](float t) {
             if (!self) return;
             const float s = kOvershoot;
             const float u = t - 1;
             // Both curves run from 0 to 1 but leave that range on the way. Sliding in, t 0.5
             // gives u -0.5 and e 0.25 * 0.1 + 1 = 1.025, already past the target; sliding out, it
             // gives 0.25 * -0.1 = -0.025, a small pull back first.
             const float e = in ? u * u * ((s + 1) * u + s) + 1 : t * t * ((s + 1) * t - s);
             if (auto* r = engine::AsRect(self->transform()))
               r->SetAnchoredPosition({from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e});
           }).OnComplete([self, in] {
    if (!self) return;
    if (in)
      self->SetVisible();
    else
      self->SetHidden();
  });
  slide_.Play();
}

void MainMenuStoreButton::Show(float duration) {
  // The flag changes at the start of the slide, not at its end, so the next poll sees the button
  // as shown and does not start the slide again. The canvas is made opaque now for the movement to
  // be seen.
  isHidden = false;
  if (canvas) {
    canvas->alpha = 1;
    canvas->interactable = true;
    canvas->blocksRaycasts = true;
  }
  if (duration > 0) Slide(visibleLocalPosition, true, duration);
}

void MainMenuStoreButton::Hide(float duration) {
  isHidden = true;
  if (duration <= 0) {
    SetHidden();
    return;
  }
  // Input is cut at once, but alpha stays as it is until SetHidden runs at the end; clearing it
  // here would make the slide out invisible.
  if (canvas) {
    canvas->interactable = false;
    canvas->blocksRaycasts = false;
  }
  Slide(hiddenLocalPosition, false, duration);
}

void MainMenuStoreButton::Update() {
  // The timer starts below zero, so the first Update polls straight away.
  updateTimer -= engine::Time::deltaTime();
  if (updateTimer > 0) return;
  updateTimer = kPollSeconds;
  Poll();
}

void MainMenuStoreButton::Poll() {
  TopBar* bar = Bar();
  // The dot is mirrored before the override check, so it keeps following the top bar even while a
  // test call holds the button in place.
  if (notificationRoot)
    notificationRoot->SetActive(bar && bar->storeNotification && bar->storeNotification->activeSelf());
  // Set by TestShow and TestHide; from then on the poll no longer moves the button, which would
  // otherwise undo their call within 0.2 s.
  if (overridden) return;
  // A running menu transition counts as not wanted, so the button leaves during it and returns
  // afterwards. Comparing with isHidden starts a slide only when the answer changes.
  const bool wanted = bar && bar->canOpenStore() && !MenuTransition::isTransitioning();
  if (isHidden && wanted)
    Show(kSlideSeconds);
  else if (!isHidden && !wanted)
    Hide(kSlideSeconds);
}

void MainMenuStoreButton::OnClickStore() {
  TopBar* bar = Bar();
  // Asked again at the click, because the last poll may be up to 0.2 s old. A refused click is not
  // logged.
  if (!bar || !bar->canOpenStore()) return;
  Analytics::EventOnClick("main_menu", "store");
  bar->DoOpenStore();
}

void MainMenuStoreButton::TestShow() {
  overridden = true;
  Show(kSlideSeconds);
}

void MainMenuStoreButton::TestHide() {
  overridden = true;
  Hide(kSlideSeconds);
}

MainMenuStoreButton* MainMenuStoreButton::Make(engine::Transform& parent, engine::Vector2 position) {
  // The box gets its position before the component is added, as Awake reads it from the transform.
  // The canvas group and dot are assigned only after the add, so Awake cannot rely on them.
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = "MainMenuStoreButton", .anchor = {1, 1}, .position = position, .size = {300, 120}});
  auto* group = rt->gameObject().AddComponent<engine::CanvasGroup>();
  widgets::Panel(*rt, {.sprite = "button_secondary"});
  widgets::Label(*rt, {.fontSize = 44, .bold = true, .term = "Menu/MainMenu/Store"});
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  engine::RectTransform* dot =
      widgets::Box(*rt, {.name = "StoreDot", .anchor = {1, 1}, .position = {-20, -20}, .size = {44, 44}});
  widgets::Panel(*dot, {.sprite = "dot", .color = {1, 0.25f, 0.2f, 1}});
  dot->gameObject().SetActive(false);
  auto* store = rt->gameObject().AddComponent<MainMenuStoreButton>();
  store->canvas = group;
  store->notificationRoot = &dot->gameObject();
  button->onClick.AddListener([store] { store->OnClickStore(); });
  return store;
}

// ---- the shelf

void MainMenuStoreOfferWidget::SetOffer(const std::shared_ptr<StoreOffer>& offer) {
  // The card is built once, from the template that matches the first non-null offer; later offers
  // refill that same card. A null offer leaves the card in place but hidden, and an offer with no
  // matching template leaves the loading node showing.
  storeOffer = offer;
  if (!storeOfferWidget && cardParent && offer) {
    const auto* row = StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(offer.get());
    storeOfferWidget = row ? row->widgetTemplate(*cardParent) : nullptr;
    if (storeOfferWidget) {
      // The pack's title is its amount of gold.
      auto* title = storeOfferWidget->gameObject().AddComponent<CurrencyOfferWidget>();
      title->titleText = storeOfferWidget->titleText;
      engine::Handle<MainMenuStoreOfferWidget> self(this);
      storeOfferWidget->onPurchaseComplete = [self](const std::shared_ptr<StoreOffer>& o, const Reward& r,
                                                    engine::Vector3 at) {
        if (self) self->OnBuyStoreOfferComplete(o, r, at);
      };
    }
  }
  if (storeOfferWidget && offer) {
    storeOfferWidget->gameObject().name = offer->offerName;
    storeOfferWidget->Initialize(engine::Handle<engine::Component>(this), offer, nullptr, kContext);
  }
  RefreshOffer();
}

void MainMenuStoreOfferWidget::RefreshOffer() {
  // Exactly one of the two nodes is on: the card needs both an offer and a built widget, otherwise
  // the loading node stands in for it.
  const bool shown = storeOffer && storeOfferWidget;
  if (loading) loading->SetActive(!shown);
  if (storeOfferWidget) storeOfferWidget->gameObject().SetActive(shown);
}

void MainMenuStoreOfferWidget::OnBuyStoreOfferComplete(const std::shared_ptr<StoreOffer>& offer, const Reward& reward,
                                                       engine::Vector3 at) {
  if (!offer) return;
  engine::Handle<MainMenuStoreOfferWidget> self(this);
  // The answer arrives later. On success the popup needs only the copied offer and reward, so no
  // handle is tested; on failure the rewards fly from this widget's own transform, placed where
  // the purchase was reported, so the widget must still exist.
  StoreMenuStatics::IsOfferThatCanUseGeneralPurchaseConfirmationPopup(*offer)
      .Then([offer, reward] {
        if (auto* popup = Popup<StorePurchaseConfirmationGeneral>::Open()) popup->InitializeOffer(reward, *offer);
      })
      .Fail([self, reward, at](const Tessolt::Value&) {
        if (!self) return;
        engine::Transform* from = self->storeOfferWidget ? &self->storeOfferWidget->transform() : &self->transform();
        from->SetPosition(at);
        StoreMenuStatics::FlyCurrenciesAndEquip(from, reward);
      });
}

std::string MainMenuStoreOfferWidget::StatusLine() const {
  return storeOffer && storeOfferWidget ? storeOffer->offerName : std::string("loading");
}

bool MainMenuStoreOfferShelf::isBlocked() {
  return StoreOfferMainMenuDisplay::isBlocked() || !DownloadableAssetManager::hasDownloadedMainAssets();
}

void MainMenuStoreOfferShelf::UpdateStoreOffers() {
  if (isBlocked() || isInitialized) return;
  // Set before the request goes out, since FixedUpdate calls this again while the answer is
  // pending and would send another. It stays set after a failure too, so a new attempt takes
  // ForceUpdate.
  isInitialized = true;
  engine::Handle<MainMenuStoreOfferShelf> self(this);
  StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(this))
      .Then([self] {
        if (!self || !self->storeOfferWidget) return;
        // The first offer with the key wins. With no match the widget is left as it was, which for
        // a new shelf means loading.
        for (const auto& offer : PlayerData().storeInfo.data.currentStoreOffers)
          if (offer && offer->rewardKey == kRewardKey) {
            self->storeOfferWidget->SetOffer(offer);
            return;
          }
      })
      .Fail([](const Tessolt::Value&) {});
}

void MainMenuStoreOfferShelf::ForceUpdate() {
  // If the shelf is blocked at this moment, the cleared flag lets the first FixedUpdate after the
  // block ends make the request.
  isInitialized = false;
  UpdateStoreOffers();
}

MainMenuStoreOfferShelf* MainMenuStoreOfferShelf::Make(engine::Transform& parent, engine::Vector2 position) {
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = "StoreOfferShelf", .anchor = {1, 0.5f}, .position = position, .size = {420, 500}});
  // Shelf and widget share one object, and its rectangle is also the card's parent, so the loading
  // node and the card are siblings that can be switched separately.
  auto* shelf = rt->gameObject().AddComponent<MainMenuStoreOfferShelf>();
  auto* widget = rt->gameObject().AddComponent<MainMenuStoreOfferWidget>();
  widget->cardParent = rt;
  engine::RectTransform* loading = widgets::Box(*rt, {.name = "Loading", .stretch = widgets::Insets{}});
  widgets::Label(*loading, {.fontSize = 34, .term = "General/Loading"});
  widget->loading = &loading->gameObject();
  shelf->storeOfferWidget = widget;
  return shelf;
}
