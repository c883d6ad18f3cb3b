/*
 * Shows a row or two of store offer cards for a given need, such as a price the player cannot
 * meet, more nitro or newly arrived offers. Each public initialiser sets the texts, filters the
 * offers and passes Init a purchase handler, which Init binds to the cards it creates. When a card
 * reports a purchase, that handler celebrates, refreshes the amount or closes the popup. Handlers
 * that must read the wallet a frame later leave a step with NextFrame for Update to run. The
 * title, description and money parameter are kept as state, so either text setter can redraw the
 * description.
 */
#include "menus/store/ShowStoreOffersPopup.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StorePopups.h"
#include "menus/store/StoreRewardEquip.h"
#include "menus/store/WatchAdRewards.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/PopupCurrency.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace L = PopupLayout;
using OfferPtr = ShowStoreOffersPopup::OfferPtr;
using Section = StoreManager::StoreSection;
// Keeps the icon and its number on the same line when the text wraps.
constexpr const char* kNoBreakSpace = "\u00A0";
constexpr const char* kCurrencyContext = "currency_popup";

std::optional<Reward> Sellable(const StoreOffer& offer) {
  // Freebies are refused before the reward is looked up, so the three offer tests below can never
  // pass one, whatever it grants.
  if (offer.offerType == OfferType::Freebie) return std::nullopt;
  return CSVRewardManager::GetReward(offer.rewardKey);
}

// The player's current offers that pass, available ones only, in the list's order.
std::vector<OfferPtr> CurrentOffers(const std::function<bool(const StoreOffer&)>& accept) {
  std::vector<OfferPtr> out;
  // Null entries are dropped here because the filters and Init dereference each offer without a
  // check.
  for (const OfferPtr& offer : PlayerData().storeInfo.data.currentStoreOffers)
    if (offer && StoreManager::IsAvailable(*offer) && accept(*offer)) out.push_back(offer);
  return out;
}

std::string Amount(const char* sprite, int64_t amount) {
  return std::string(sprite) + kNoBreakSpace + std::to_string(amount);
}

// Init uses this both to choose a card's row and to move the card to the front of it.
bool IsTwoTemplate(const StoreOffer& offer) { return offer.offerTemplate == "2" || offer.offerTemplate == "2.6"; }

WatchAdRewards* AdCard(engine::RectTransform& parent, const char* name, WatchAdRewards::CurrencyTypes currency) {
  WatchAdRewards* ad = WatchAdRewards::Make(parent, name, WatchAdRewards::RewardTypes::Currency, currency);
  engine::AsRect(ad->transform())->SetSizeDelta({220, 240});
  return ad;
}

// A grid centred in a 1500 wide box. With the 16 gap, six cells of 220 fit side by side (6 * 220 +
// 5 * 16 = 1400), or three of 452 (3 * 452 + 2 * 16 = 1388).
engine::RectTransform* Row(engine::RectTransform& panel, const char* name, float y, engine::Vector2 cell) {
  engine::RectTransform* row =
      widgets::Box(panel, {.name = name, .anchor = {0.5f, 0.5f}, .position = {0, y}, .size = {1500, cell.y}});
  auto* grid = row->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {16, 16};
  grid->childAlignment = engine::TextAnchor::MiddleCenter;
  return row;
}

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<ShowStoreOffersPopup>("ShowStoreOffersPopup", {1600, 900});
  ShowStoreOffersPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->templateList = &StoreOfferTemplateList::Shipped();
  popup->titleLocalize = L::Title(*panel, 60, {1300, 80}, {.fontSize = 52, .bold = true});
  popup->descriptionLocalize = widgets::Label(
      *widgets::Box(*panel, {.name = "Description", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {1300, 80}}),
      {.fontSize = 32});
  popup->offerFirstCurrencyRoot =
      widgets::Box(*panel, {.name = "OfferFirstCurrencyRoot", .stretch = widgets::Insets{40, 40, 200, 60}});
  popup->storeOfferRoot = Row(*popup->offerFirstCurrencyRoot, "StoreOfferRoot", 150, {452, 240});
  popup->offerGoldCurrencyRoot = Row(*popup->offerFirstCurrencyRoot, "OfferGoldCurrencyRoot", -130, {220, 240});
  // Both rows are children of this root, so they stay hidden together until Init switches it on.
  popup->offerFirstCurrencyRoot->gameObject().SetActive(false);
  // Stored as factories, so an advert card is made only when AddAdButton asks for one.
  popup->adButtonTemplateNitro = [](engine::RectTransform& parent) {
    return AdCard(parent, "WatchAdNitro", WatchAdRewards::CurrencyTypes::Nitro);
  };
  popup->adButtonTemplateRewind = [](engine::RectTransform& parent) {
    return AdCard(parent, "WatchAdRewind", WatchAdRewards::CurrencyTypes::Rewind);
  };
  popup->buyCelebrationParticlesParent = &engine::CreateUIObject("BuyCelebration", panel)->transform();
  popup->buyCelebrationParticles = {MakeCelebrationBurst(*popup->buyCelebrationParticlesParent)};
  ShowStoreOffersPopup* p = popup;
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->OnClickBack(); });
  return built.root;
}

}  // namespace

void ShowStoreOffersPopup::RegisterTemplate() { UIResources::RegisterPopup<ShowStoreOffersPopup>(&Build); }

ShowStoreOffersPopup* ShowStoreOffersPopup::Open() { return Popup<ShowStoreOffersPopup>::Open(); }

// ---------------------------------------------------------------- texts

Price ShowStoreOffersPopup::requiredCurrency() const {
  // Each currency is clamped at zero separately, so a surplus in one does not offset a lack in the
  // other. For a price of 500 soft and 20 hard with 300 soft and 50 hard owned, the result is 200
  // soft and 0 hard.
  const Wallet& wallet = PlayerData().wallet();
  return Price(static_cast<int32_t>(std::max<int64_t>(itemPrice.soft - wallet.softAmount(), 0)),
               static_cast<int32_t>(std::max<int64_t>(itemPrice.hard - wallet.hardAmount(), 0)));
}

void ShowStoreOffersPopup::SetTitle(std::string_view term) {
  // The term is kept even when there is no label, since StatusLine reports the term and not the
  // translated text.
  titleTerm.assign(term);
  if (titleLocalize) titleLocalize->SetText(LocalizationManager::GetTranslation(term));
}

void ShowStoreOffersPopup::SetDescription(std::string_view term) {
  // Keeping the term lets SetMoney redraw the description later. The parameters already stored are
  // applied now, so the two setters may be called in either order.
  descriptionTerm.assign(term);
  if (descriptionLocalize) descriptionLocalize->SetText(descriptionParams.Apply(term));
}

void ShowStoreOffersPopup::SetMoney(const std::string& value) {
  // Stored first, then drawn only if a description term is set; otherwise the value waits for
  // SetDescription.
  descriptionParams.SetParameterValue(kMoney, value, false);
  if (descriptionLocalize && !descriptionTerm.empty())
    descriptionLocalize->SetText(descriptionParams.Apply(descriptionTerm));
}

std::string ShowStoreOffersPopup::money() const {
  const auto& params = descriptionParams.parameters();
  const auto it = params.find(kMoney);
  return it == params.end() ? std::string() : it->second;
}

// Writes the same parameter as UpdateCurrentWalletText, so whichever of the two ran last decides
// whether the description shows the missing or the owned amount.
void ShowStoreOffersPopup::UpdateCurrencyNeededText() { SetMoney(requiredCurrency().ToStringWithSprites()); }

void ShowStoreOffersPopup::UpdateCurrentWalletText() {
  const Wallet& wallet = PlayerData().wallet();
  SetMoney(Amount("<sprite name=currency soft>", wallet.softAmount()) + kNoBreakSpace +
           Amount("<sprite name=currency hard>", wallet.hardAmount()));
}

// ---------------------------------------------------------------- offer tests

bool ShowStoreOffersPopup::IsCurrencyOffer(const StoreOffer& offer, bool findSoft, bool findHard,
                                           bool allowCoinSectionOnly) {
  // One requested currency with a positive amount is enough, so a bundle with both passes a search
  // for either. A reward with 1000 soft and 0 hard passes findSoft but not findHard.
  const std::optional<Reward> reward = Sellable(offer);
  if (!reward) return false;
  if (allowCoinSectionOnly && !StoreManager::CompareStringToSection(offer.section, Section::Coins)) return false;
  return (findSoft && reward->soft > 0) || (findHard && reward->hard > 0);
}

bool ShowStoreOffersPopup::IsModCoinOffer(const StoreOffer& offer, bool allowCoinSectionOnly) {
  const std::optional<Reward> reward = Sellable(offer);
  if (!reward) return false;
  if (allowCoinSectionOnly && !StoreManager::CompareStringToSection(offer.section, Section::Coins)) return false;
  return reward->modCoin > 0;
}

// Unlike the two tests above, the section is always required here, so a bundle from another
// section that happens to include nitro or rewinds does not pass.
bool ShowStoreOffersPopup::IsConsumableOffer(const StoreOffer& offer, bool findRewind, bool findNitro) {
  const std::optional<Reward> reward = Sellable(offer);
  if (!reward || !StoreManager::CompareStringToSection(offer.section, Section::Consumables)) return false;
  return (findRewind && reward->rewind > 0) || (findNitro && reward->nitro > 0);
}

// ---------------------------------------------------------------- initialisers

void ShowStoreOffersPopup::InitGetCurrencyOffer(const Price& price) {
  // Must be set before the text is updated, because requiredCurrency reads it;
  // OnBuyCurrencyComplete also compares the wallet with it later.
  itemPrice = price;
  SetDescription(kCurrencyDescription);
  UpdateCurrencyNeededText();
  engine::Handle<ShowStoreOffersPopup> self(this);
  // May run at once or after the store has been refreshed, so it checks that the popup still
  // exists and works out the missing amounts afresh.
  auto list = [self] {
    ShowStoreOffersPopup* p = self.Get();
    if (!p || p->isDestroyed()) return;
    const Price missing = p->requiredCurrency();
    const bool findSoft = missing.soft > 0, findHard = missing.hard > 0;
    std::vector<OfferPtr> offers;
    // Hard currency offers come first, then soft ones not already listed. If A gives soft, B hard
    // and C both, the hard pass yields B, C and the soft pass adds only A, giving B, C, A.
    // Comparing pointers is enough, as both passes read the same list.
    if (findHard) {
      offers = CurrentOffers([](const StoreOffer& o) { return IsCurrencyOffer(o, false, true, true); });
      if (findSoft)
        for (const OfferPtr& o :
             CurrentOffers([](const StoreOffer& x) { return IsCurrencyOffer(x, true, false, true); }))
          if (std::find(offers.begin(), offers.end(), o) == offers.end()) offers.push_back(o);
    } else if (findSoft) {
      offers = CurrentOffers([](const StoreOffer& o) { return IsCurrencyOffer(o, true, false, true); });
    }
    p->SetTitle(kCurrencyTitle);
    p->Init(kCurrencyContext, offers, &ShowStoreOffersPopup::OnBuyCurrencyComplete);
  };
  if (!PlayerData().storeInfo.data.currentStoreOffers.empty()) {
    list();
    return;
  }
  // The request hangs on the global host and not on this popup, and the list step copes with the
  // popup being gone when the answer comes.
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  StoreManager::UpdateStoreOffers(host).Done(list);
}

void ShowStoreOffersPopup::InitBuyMoreSoftCurrency() {
  SetTitle(kCurrencyTitle);
  SetDescription(kCurrencyDescription);
  // There is no price to meet here, so the description gets what the player owns instead of what
  // is missing.
  UpdateCurrentWalletText();
  Init(kCurrencyContext, CurrentOffers([](const StoreOffer& o) { return IsCurrencyOffer(o, true, false, true); }),
       &ShowStoreOffersPopup::OnBuyMoreCurrenciesComplete);
}

void ShowStoreOffersPopup::InitBuyMoreHardCurrency() {
  SetTitle(kCurrencyTitle);
  Init(kCurrencyContext, CurrentOffers([](const StoreOffer& o) { return IsCurrencyOffer(o, false, true, true); }),
       &ShowStoreOffersPopup::OnBuyMoreCurrenciesComplete);
}

void ShowStoreOffersPopup::InitBuyMoreNitro() {
  SetTitle(kNitroTitle);
  // No description is set in this initialiser, so on a fresh popup the amount is only stored,
  // where StatusLine can read it.
  SetMoney(Amount("<sprite name=nitro>", PlayerData().wallet().nitroAmount()));
  Init(kCurrencyContext, CurrentOffers([](const StoreOffer& o) { return IsConsumableOffer(o, false, true); }),
       &ShowStoreOffersPopup::OnPurchaseCompleteLight);
  // Has to follow Init: the advert card is moved to the end of its row, which places it after the
  // offers only if they are already there.
  AddAdButton(adButtonTemplateNitro);
}

void ShowStoreOffersPopup::InitBuyMoreRewind() {
  SetTitle(kRewindsTitle);
  SetMoney(Amount("<sprite name=rewind>", PlayerData().wallet().rewindAmount()));
  Init(kCurrencyContext, CurrentOffers([](const StoreOffer& o) { return IsConsumableOffer(o, true, false); }),
       &ShowStoreOffersPopup::OnPurchaseCompleteLight);
  AddAdButton(adButtonTemplateRewind);
}

void ShowStoreOffersPopup::InitBuyMoreModCoins(int32_t coinsNeeded) {
  // Holds the full amount needed, not the shortfall, because the purchase handler compares it with
  // everything owned. With 50 needed and 30 owned the text says 20; after buying 10 it says 10,
  // and at 50 the popup closes.
  modCoinsNeeded = coinsNeeded;
  SetTitle(kCurrencyTitle);
  SetDescription(kCurrencyDescription);
  SetMoney(Amount("<sprite name=mod_coin>", std::max<int64_t>(coinsNeeded - PlayerData().wallet().modCoinAmount(), 0)));
  Init(kCurrencyContext, CurrentOffers([](const StoreOffer& o) { return IsModCoinOffer(o, true); }),
       &ShowStoreOffersPopup::OnBuyMoreModCoinsComplete);
}

// The list is shown as given, without the availability filter, and must hold no null offers.
// Purchases leave the popup open, so several can be made; the promise resolves in OnDestroy.
Tessolt::Promise<> ShowStoreOffersPopup::InitNewOffer(std::vector<OfferPtr> newOffers) {
  SetTitle(kNewOffersTitle);
  SetDescription(kNewOffersDescription);
  Init("popup", newOffers, &ShowStoreOffersPopup::OnBuyStoreOfferComplete);
  deferred.emplace();
  return deferred->Promise();
}

void ShowStoreOffersPopup::Init(const std::string& analyticsContext, const std::vector<OfferPtr>& offers,
                                PurchaseHandler handler) {
  PopupCurrency::Show(*this);
  if (offerFirstCurrencyRoot) offerFirstCurrencyRoot->gameObject().SetActive(true);
  // Both flags are worked out over the whole list first, since the row of each card depends on
  // which templates the other offers use.
  const bool hasTwo =
      std::any_of(offers.begin(), offers.end(), [](const OfferPtr& o) { return o->offerTemplate == "2"; });
  const bool hasTwoSix =
      std::any_of(offers.begin(), offers.end(), [](const OfferPtr& o) { return o->offerTemplate == "2.6"; });
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  engine::Handle<ShowStoreOffersPopup> self(this);
  for (const OfferPtr& offer : offers) {
    const StoreOfferTemplateList::StoreOfferTemplate* row =
        templateList ? templateList->GetStoreOfferTemplate(offer.get()) : nullptr;
    // An offer without a template is passed over and the rest are still shown.
    if (!row) continue;
    // With both kinds present they share the upper row and everything else goes below. With just
    // one kind, every card goes to the upper row, and with neither, every card goes to the lower.
    // So "2", "2.6", "1" splits two and one, while "2", "1" stays together.
    engine::RectTransform* container = (hasTwo && hasTwoSix)
                                           ? (IsTwoTemplate(*offer) ? storeOfferRoot : offerGoldCurrencyRoot)
                                       : (hasTwo || hasTwoSix) ? storeOfferRoot
                                                               : offerGoldCurrencyRoot;
    if (!container) continue;
    StoreOfferWidget* widget = row->widgetTemplate(*container);
    if (!widget) continue;
    // Named as the store screen names its cards, so a purchase path reads the same.
    widget->gameObject().name = offer->offerName;
    widget->Initialize(host, offer, nullptr, analyticsContext);
    // The handler is a member function chosen by the initialiser. It is called through the handle,
    // so a purchase that completes after the popup has gone is ignored here.
    widget->onPurchaseComplete = [self, handler](const OfferPtr& o, const Reward& r, engine::Vector3 at) {
      if (ShowStoreOffersPopup* p = self.Get()) (p->*handler)(o, r, at);
    };
    widget->gameObject().SetActive(true);
    addedStoreOfferWidgets.emplace_back(widget);
    // Each such card goes to the very front, so later ones end up before earlier ones: A ("2"), C
    // ("1"), D ("2") in one row are shown as D, A, C.
    if (IsTwoTemplate(*offer)) widget->transform().SetAsFirstSibling();
  }
  for (const OfferPtr& offer : offers)
    Analytics::EventOffer(analyticsContext, StorePopups::OfferNames(*offer), Analytics::OfferAction::Impression, "");
}

void ShowStoreOffersPopup::AddAdButton(const AdButtonFactory& make) {
  if (!make || !offerGoldCurrencyRoot) return;
  adButton = make(*offerGoldCurrencyRoot);
  if (!adButton) return;
  adButton->transform().SetAsLastSibling();
  adButton->gameObject().SetActive(true);
  engine::Handle<ShowStoreOffersPopup> self(this);
  // A watched advert closes the popup, just as buying a consumable does.
  adButton->onAdWatched = [self] {
    if (ShowStoreOffersPopup* p = self.Get()) p->OnClickBack();
  };
}

// ---------------------------------------------------------------- purchases

void ShowStoreOffersPopup::Celebrate(const Reward& reward, engine::Vector3 at, bool modCoins) {
  if (buyCelebrationParticlesParent) buyCelebrationParticlesParent->SetPosition(at);
  for (engine::ParticleSystem* particles : buyCelebrationParticles)
    if (particles) particles->Play();
  ++celebrations;
  // Only the currencies of the chosen kind are copied, so a mod coin purchase does not also send
  // soft or hard currency flying.
  Reward flown;
  if (modCoins) {
    flown.modCoin = reward.modCoin;
  } else {
    flown.soft = reward.soft;
    flown.hard = reward.hard;
  }
  CurrencyParticlesToTopBar::PlayRewardToTopBar(buyCelebrationParticlesParent, &flown);
}

void ShowStoreOffersPopup::OnBuyStoreOfferComplete(const OfferPtr&, const Reward& reward, engine::Vector3 at) {
  Celebrate(reward, at, false);
  StoreMenuStatics::EquipReward(reward, true);
}

void ShowStoreOffersPopup::OnBuyCurrencyComplete(const OfferPtr&, const Reward& reward, engine::Vector3 at) {
  Celebrate(reward, at, false);
  // Checked a frame later, not inside the purchase callback. If the player is still short, the
  // needed amount replaces the wallet text just set. For a price of 500 soft, going from 300 to
  // 400 shows 100 and stays open; reaching 500 closes.
  NextFrame([this] {
    UpdateCurrentWalletText();
    if (PlayerData().wallet().CanAfford(itemPrice)) {
      OnClickBack();
      return;
    }
    UpdateCurrencyNeededText();
  });
}

void ShowStoreOffersPopup::OnBuyMoreCurrenciesComplete(const OfferPtr&, const Reward& reward, engine::Vector3 at) {
  Celebrate(reward, at, false);
  // No target amount exists for this form, so the first purchase closes the popup without waiting
  // a frame.
  UpdateCurrentWalletText();
  OnClickBack();
}

void ShowStoreOffersPopup::OnBuyMoreModCoinsComplete(const OfferPtr&, const Reward& reward, engine::Vector3 at) {
  Celebrate(reward, at, true);
  NextFrame([this] {
    const int64_t owned = PlayerData().wallet().modCoinAmount();
    if (owned >= modCoinsNeeded) {
      OnClickBack();
      return;
    }
    SetDescription(kCurrencyDescription);
    SetMoney(Amount("<sprite name=mod_coin>", modCoinsNeeded - owned));
  });
}

void ShowStoreOffersPopup::OnPurchaseCompleteLight(const OfferPtr&, const Reward&, engine::Vector3) { OnClickBack(); }

// Holds one step at a time: a second call before it runs replaces the first. Steps may capture
// this directly, because the popup owns them and OnDestroy drops them.
void ShowStoreOffersPopup::NextFrame(std::function<void()> step) {
  nextFrame_ = std::move(step);
  nextFrameAfter_ = engine::Time::frameCount();
}

void ShowStoreOffersPopup::Update() {
  // A step left during frame 120 is skipped for the rest of that frame and runs in the first
  // Update with a higher count.
  if (!nextFrame_ || engine::Time::frameCount() <= nextFrameAfter_) return;
  // Moved out and cleared before the call, so a step can schedule another without it being wiped
  // afterwards. The explicit null is needed because a moved-from std::function is not guaranteed
  // to be empty.
  std::function<void()> step = std::move(nextFrame_);
  nextFrame_ = nullptr;
  step();
}

void ShowStoreOffersPopup::OnDestroy() {
  // Dropped first, so no pending step can run against a popup that is being destroyed.
  nextFrame_ = nullptr;
  if (deferred) {
    // Only InitNewOffer creates a deferred, so the other forms skip this. It is taken off the
    // member before resolving, so that code run by the promise cannot meet it again.
    Tessolt::Deferred<> done = *deferred;
    deferred.reset();
    done.Resolve();
  }
  Popup<ShowStoreOffersPopup>::OnDestroy();
}

// ---------------------------------------------------------------- harness

std::string ShowStoreOffersPopup::StatusLine() {
  ShowStoreOffersPopup* shown = nullptr;
  for (Popup<>* p : popupList())
    if (auto* s = dynamic_cast<ShowStoreOffersPopup*>(p)) shown = s;
  if (!shown) return "storeoffers none";
  std::string offers;
  // Handles whose card has been destroyed, and cards without an offer, are left out of the list.
  for (const engine::Handle<StoreOfferWidget>& handle : shown->addedStoreOfferWidgets) {
    const StoreOfferWidget* w = handle.Get();
    if (!w || !w->storeOffer) continue;
    if (!offers.empty()) offers += ", ";
    offers += w->storeOffer->offerName;
  }
  return "storeoffers " + (shown->titleTerm.empty() ? std::string("-") : shown->titleTerm) + " money " +
         (shown->money().empty() ? std::string("-") : StorePopups::Readable(shown->money())) + " offers " +
         (offers.empty() ? std::string("-") : offers);
}
