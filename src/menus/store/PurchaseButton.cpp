/*
 * Keeps a buy button's text, enabled state and visibility in step with one store offer. Init binds
 * the offer and looks up its reward; UpdateButton then refreshes the button and does nothing
 * before Init. Both send money offers to UpdateIapOffer and daily deals to the daily methods,
 * while regular and free offers show their own price. The offer is held by pointer, so changes
 * made by the host are seen here, and UpdateDailyOffer writes its lock back into the same record.
 */
#include "menus/store/PurchaseButton.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/store/DiscountProductPriceLabel.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/StoreManager.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/PlayerBuffsInfo.h"

namespace {

bool Holds(const Reward& reward, const std::string& id) {
  for (const auto& [item, count] : reward.itemRewards)
    if (item == id) return true;
  return false;
}

bool IsDailyDeal(const StoreOffer& offer) {
  return StoreManager::CompareStringToSection(offer.section, StoreManager::StoreSection::DailyDeal);
}

// Lets an offer of another type count as a money offer when it carries a real-money price.
bool HasMoneyPart(const StoreOffer& offer) { return offer.price.localizedPrice > ZarnothUtils::Decimal(); }

// Ownership counts only for offers marked CanBeOwned; others can be bought again as far as this
// test goes.
bool OwnedForGood(const StoreOffer& offer) {
  return offer.specialBehaviour == OfferSpecialBehaviour::CanBeOwned && StoreManager::IsOwned(offer);
}

}  // namespace

std::string PurchaseButton::BoostTimeText(ZarnothUtils::TimeSpan left) {
  // Whole division drops part seconds. 18189 seconds give 5, then 303 % 60 = 3, then 9. Hours are
  // not split into days: 26 hours read "26:0:0".
  const int64_t seconds = left.ticks / ZarnothUtils::TimeSpan::TicksPerSecond;
  return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

std::string PurchaseButton::text() const { return regularOfferButtonText ? regularOfferButtonText->text() : ""; }
bool PurchaseButton::interactable() const { return regularOfferButton && regularOfferButton->interactable(); }
bool PurchaseButton::buttonShown() const { return regularOfferButton && regularOfferButton->gameObject().activeSelf(); }

void PurchaseButton::SetText(const std::string& text) {
  if (regularOfferButtonText) regularOfferButtonText->SetText(text);
}
void PurchaseButton::SetInteractable(bool on) {
  if (regularOfferButton) regularOfferButton->SetInteractable(on);
}
void PurchaseButton::ShowButton(bool shown) {
  if (regularOfferButton) regularOfferButton->gameObject().SetActive(shown);
}

// Reads through storeOffer_ unchecked, so it may run only once Init has set it.
Price PurchaseButton::DailyPrice() const { return dailyDealPrice ? dailyDealPrice(*storeOffer_) : storeOffer_->price; }

void PurchaseButton::Init(StoreOffer& offer) {
  storeOffer_ = &offer;
  reward = CSVRewardManager::GetReward(offer.rewardKey);
  offerPrice = offer.price;
  if (originalPriceLabel) originalPriceLabel->SetStoreOffer(offer);
  if (basePercentageOffRoot) basePercentageOffRoot->SetActive(false);
  // Tested before the daily deal, so a daily deal sold for money shows the platform store's price.
  if (offer.offerType == OfferType::IAP || HasMoneyPart(offer)) {
    UpdateIapOffer();
    return;
  }
  if (IsDailyDeal(offer)) {
    InitializeDailyOffer();
    return;
  }
  // Other offer types leave the text and the enabled state untouched.
  if (offer.offerType != OfferType::Regular && offer.offerType != OfferType::Freebie) return;
  SetText(offer.price.ToStringWithSprites());
  SetInteractable(!offer.isLocked);
}

void PurchaseButton::UpdateButton() {
  if (!storeOffer_) return;
  StoreOffer& offer = *storeOffer_;
  const bool reachedLimit = offer.hasReachedPurchaseLimit();
  if (originalPriceLabel) originalPriceLabel->SetStoreOffer(offer);
  // A product name alone is enough here, while Init asks for the IAP type or a money price.
  if (offer.offerType == OfferType::IAP || HasMoneyPart(offer) || !offer.productName.empty()) {
    UpdateIapOffer();
  } else if (IsDailyDeal(offer)) {
    UpdateDailyOffer();
  } else if (offer.offerType == OfferType::Regular || offer.offerType == OfferType::Freebie) {
    SetText(offer.price.ToStringWithSprites());
    SetInteractable(!offer.isLocked);
  }
  // Comes last so that it replaces whatever price text the branches above have set.
  if (reachedLimit && IsDailyDeal(offer)) SetText(LocalizationManager::GetTranslation("Store/OfferBought"));
}

void PurchaseButton::UpdateIapOffer() {
  const double now = engine::Time::unscaledTimeAsDouble();
  const double since = lastIapUpdate_ ? now - *lastIapUpdate_ : 0.0;
  // Moved forward on every call, even one that returns early below; otherwise the same stretch of
  // time would be added to the timer twice.
  lastIapUpdate_ = now;
  // While capped, calls only add up time. Called every 0.5 s, the fourth call reaches 2 s and
  // looks the product up again. The first call ever has no earlier time and adds 0.
  if (IsIapUpdateCapped) {
    IapUpdateTimer += static_cast<float>(since);
    if (IapUpdateTimer < IapUpdateTime) return;
    IapUpdateTimer = 0;
  }
  StoreOffer& offer = *storeOffer_;
  if (basePercentageOffRoot) basePercentageOffRoot->SetActive(offer.showBaseDiscount);
  const bool ready = Purchases::hasInstance() && Purchases::instance()->isInitialized();
  const auto product = ready ? Purchases::GetProduct(offer.productName) : std::nullopt;
  ShowButton(StoreManager::IsAvailable(offer) && !OwnedForGood(offer));
  // An unknown product gets the general buy text and switches the cap on. Finding it switches the
  // cap off, so from then on each call refreshes the price and a running boost's countdown.
  if (!product) {
    SetText(LocalizationManager::GetTranslation("Store/OfferBuy"));
    IsIapUpdateCapped = true;
    return;
  }
  SetText(product->metadata.localizedPriceString);
  IsIapUpdateCapped = false;
  SetInteractable(!offer.isLocked);
  if (!reward) return;
  // Runs after the price and enabled state are set and replaces both while the boost is active; an
  // inactive boost leaves them as they are.
  const auto boost = [&](bool active, const ZarnothUtils::DateTime& end) {
    if (!active) return;
    SetInteractable(false);
    SetText(BoostTimeText(end - ZarnothUtils::TimeUtil::serverTime()));
  };
  const auto& buffs = PlayerData().playerBuffsInfo.data;
  // Only the first match counts: a reward holding both boosts follows the 50 one alone.
  if (Holds(*reward, PlayerBuffs::xpBoost50ItemId)) {
    boost(PlayerBuffs::HasBattlePassXpBuff50(), buffs.battlePassXpBoost50EndDate);
  } else if (Holds(*reward, PlayerBuffs::xpBoost100ItemId)) {
    boost(PlayerBuffs::HasBattlePassXpBuff100(), buffs.battlePassXpBoost100EndDate);
  } else if (Holds(*reward, BattlePassPremium::premiumID()) && BattlePassPremium::hasPremium()) {
    SetInteractable(false);
    SetText(LocalizationManager::GetTranslation("Store/OfferBought"));
  }
}

void PurchaseButton::InitializeDailyOffer() {
  offerPrice = DailyPrice();
  SetText(offerPrice.ToStringWithSprites());
  // A locked daily deal reads as bought, matching the lock that UpdateDailyOffer sets.
  if (storeOffer_->isLocked) SetText(LocalizationManager::GetTranslation("Store/OfferBought"));
}

void PurchaseButton::UpdateDailyOffer() {
  StoreOffer& offer = *storeOffer_;
  const ZarnothUtils::DateTime now = offer.hasDuration() ? StoreManager::serverTimeLocal() : StoreManager::serverTime();
  // The price is written again only when the deal has no end time or its end has passed; a deal
  // still running keeps its earlier text.
  if (offer.endTime == ZarnothUtils::DateTime::MinValue() || (offer.endTime - now).ticks <= 0) {
    offerPrice = DailyPrice();
    SetText(offerPrice.ToStringWithSprites());
  }
  if (StoreManager::IsAvailable(offer) && !OwnedForGood(offer)) {
    SetInteractable(!offer.isLocked);
    return;
  }
  SetText(LocalizationManager::GetTranslation("Store/OfferBought"));
  // Written into the host's record, so the offer stays disabled on later updates and a new Init
  // shows it as bought.
  offer.isLocked = true;
  SetInteractable(false);
}

void PurchaseButton::SetButtonPositions(float x, float y, float z) {
  transform().SetPosition(engine::Vector3(x, y, z));
}

// Sets only the button and its text. The discount label, the percentage root and dailyDealPrice
// stay unset, and the methods above skip them or fall back to the offer's own price.
PurchaseButton* PurchaseButton::Make(engine::RectTransform& parent, const std::string& name) {
  engine::Text* label = nullptr;
  engine::Button* pressed =
      widgets::Button(parent,
                      {.box = {.name = name, .anchor = {0.5f, 0}, .position = {0, 70}, .size = {360, 100}},
                       .panel = {.sprite = "button_primary", .raycastTarget = true},
                       .label = {.fontSize = 36, .bold = true, .wrap = false}},
                      &label);
  auto* button = pressed->gameObject().AddComponent<PurchaseButton>();
  button->regularOfferButton = pressed;
  button->regularOfferButtonText = label;
  return button;
}
