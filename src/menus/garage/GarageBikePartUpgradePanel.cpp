/*
 * Drives the garage panel that takes one part type of the viewed sled to its next rarity: buying
 * the part, waiting for its delivery, ending the wait and fitting it. Init picks the part on offer
 * and one of four statuses, and SetStatus switches the controls to match. The purchase and fitting
 * handlers change the wallet, deliveries and equipment and call Raise, so that the owner can run
 * Init again on the new state. In between, Update refreshes prices and the expected delivery time
 * while FixedUpdate follows a running delivery. Build creates the nodes and wires the buttons to
 * the handlers.
 */
#include "menus/garage/GarageBikePartUpgradePanel.h"

#include "menus/garage/BikeIcon.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "menus/garage/BikeUpgradePopupItem.h"
#include "menus/garage/GarageSkipDeliveryTimePopup.h"
#include "menus/garage/GarageSledUpgradeProgressWidget.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "menus/store/BuyProPassPopup.h"
#include "menus/store/CurrencyButton.h"
#include "menus/store/WatchAdRewards.h"
#include "menuscene/BikePartIconRenderer.h"
#include "menuscene/MenuBackground.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "platform/notifications/Notifications.h"
#include "progression/missions/MissionManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/BetaLogic.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/Teams.h"
#include "userdata/Wallet.h"

using ZarnothUtils::TimeSpan;

namespace {

// Without an audio instance the press is silent and the handler carries on.
void PlaySound(const char* name) {
  if (Audio::hasInstance()) Audio::PlaySound(name);
}

// Nodes are optional: a null one is skipped, so the status code can run on a panel that is only
// partly built.
void SetActive(engine::GameObject* node, bool on) {
  if (node) node->SetActive(on);
}

// Counts as not held until the store section has loaded. The expiry is judged by server time, not
// by the device clock.
bool ProPassHeld() {
  const auto& store = PlayerData().storeInfo;
  return store.isLoaded && store.data.HasActiveProPass(ZarnothUtils::TimeUtil::serverTime());
}

// Shared by the soft and hard purchases and called right after BuyItems, so the payment is saved
// before the missions hear of the part.
void OnPartBought(const BikePart& part) {
  PlayerData().wallet().Save();
  if (MissionManager::hasInstance()) MissionManager::instance().OnBikePartUnlocked(part);
}

void SetPrice(CurrencyButton* button, const Price& price) {
  if (button) button->SetPrice(price, false);
}

}  // namespace

// The rules.

TimeSpan GarageBikePartUpgradePanel::DeliverySpan(float hours) {
  // Splits the hours into whole units, dropping anything below a second. For 1.5625 hours the
  // fraction 0.5625 gives 33.75, so 33 minutes, then 2025 - 1980 = 45 seconds: 1 h 33 min 45 s.
  const float wholeHours = std::trunc(hours);
  const float fraction = hours - wholeHours;
  const float minutes = std::trunc(fraction * 60.0f);
  const float seconds = std::trunc(fraction * 3600.0f - minutes * 60.0f);
  return TimeSpan::FromParts(0, static_cast<int64_t>(wholeHours), static_cast<int64_t>(minutes),
                             static_cast<int64_t>(seconds));
}

float GarageBikePartUpgradePanel::RemainingFraction(TimeSpan left, float deliveryHours) {
  // A row without hours has nothing left to deliver.
  if (!(deliveryHours > 0)) return 0;
  // Clamped to 0..1, so an overdue delivery gives 0 and one with more time left than the row's
  // hours gives 1. For example 30 minutes left of 2 hours is 1800 / 7200 = 0.25.
  const float f = static_cast<float>(left.TotalSeconds()) / (deliveryHours * 3600.0f);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

// The price falls with the time left and is rounded up, so a part of a coin costs a whole one.
// With a quarter of the time left and a full cost of 50, 12.5 becomes 13.
int32_t GarageBikePartUpgradePanel::RemoveDeliveryHard(TimeSpan left, const BikeUpgradeCost& row) {
  return static_cast<int32_t>(
      std::ceil(RemainingFraction(left, row.deliveryHours) * static_cast<float>(row.deliveryCostHard)));
}

const char* GarageBikePartUpgradePanel::StatusName(Status status) {
  switch (status) {
    case Status::Upgrade:
      return "Upgrade";
    case Status::Delivering:
      return "Delivering";
    case Status::FitPart:
      return "FitPart";
    case Status::MaxRarity:
      return "MaxRarity";
  }
  // The switch has no default, which lets a compiler warn about a status that was added but not
  // named here. This return covers a value outside the enum.
  return "Upgrade";
}

// Colours and decals are stored by part id, so a newly fitted part would not pick up the look of
// the old one by itself. Each of the three settings is copied when the old part has an override,
// and otherwise set to the new part's default.
void GarageBikePartUpgradePanel::SetPartToStyle(Bike& bike, const BikePart& oldPart, const BikePart& newPart) {
  if (const ItemColor* c = BikeTools::GetOverrideBikePartColor0(bike, oldPart.id))
    BikeTools::SetOverrideBikePartColor0(bike, newPart.id, *c, -1);
  else
    BikeTools::SetBikePartColor0ToDefault(bike, newPart.id, -1);
  if (const ItemColor* c = BikeTools::GetOverrideBikePartColor1(bike, oldPart.id))
    BikeTools::SetOverrideBikePartColor1(bike, newPart.id, *c, -1);
  else
    BikeTools::SetBikePartColor1ToDefault(bike, newPart.id, -1);
  if (const auto it = bike.overrideBikePartDecal.find(oldPart.id); it != bike.overrideBikePartDecal.end())
    BikeTools::SetOverrideBikePartDecalId(bike, newPart.id, it->second, -1);
  else
    // The part's own tier's default decal (tier 1's when that tier has none), not tier 1's on
    // every tier.
    BikeTools::SetBikePartDecalToDefault(bike, newPart.id, newPart.tier);
  PlayerData().equipment.Save();
}

// The panel.

BikeUpgradeCost GarageBikePartUpgradePanel::Row() const {
  // Prices belong to the part on offer, not to the fitted one. Without a part this is a default
  // row, so callers need no check of their own.
  return part_ ? UpgradeCosts().GetCost(part_->tier, part_->type, part_->rarity) : BikeUpgradeCost{};
}

// Returns a reference into the saved equipment: a change made through it reaches the section's
// data directly and still needs a Save, as AcquireItem does.
GarageBikePartUpgradePanel::Bike& GarageBikePartUpgradePanel::SledOfTier() {
  // The viewed sled, which is the equipped one outside races; inside a race the garage only looks.
  return PlayerData().equipment.data.GetBike(tier_);
}

TimeSpan GarageBikePartUpgradePanel::totalInitialTimeReduction() {
  // INT64_MIN marks a value not read yet. The first call looks the part up and keeps the result,
  // with zero for a part without an entry. Init puts the marker back, since the next part may have
  // another reduction.
  if (totalInitialTimeReduction_.ticks == INT64_MIN) {
    const auto& reductions = PlayerData().deliveries.data.bikePartTimeReductions;
    const auto it = part_ ? reductions.find(part_->id) : reductions.end();
    totalInitialTimeReduction_ = it == reductions.end() ? TimeSpan() : it->second;
  }
  return totalInitialTimeReduction_;
}

// Updates the kept value as well as the stored one, so the lookup above doesn't go on returning
// the old reduction. Without a part only the kept value changes.
void GarageBikePartUpgradePanel::SetTotalInitialTimeReduction(TimeSpan value) {
  totalInitialTimeReduction_ = value;
  if (!part_) return;
  PlayerData().deliveries.data.bikePartTimeReductions[part_->id] = value;
  PlayerData().deliveries.Save();
}

void GarageBikePartUpgradePanel::SetHasAppliedSubscriptionBonus(bool value) {
  hasAppliedSubscriptionBonus_ = value;
  if (!part_) return;
  auto& flags = PlayerData().deliveries.data.hasAppliedSubscriptionTimeReduction;
  const auto it = flags.find(part_->id);
  // Skips the save when the stored flag is already right. A missing entry counts as a change even
  // for false, so Init's first look at a part writes its entry once.
  if (it != flags.end() && it->second == value) return;
  flags[part_->id] = value;
  PlayerData().deliveries.Save();
}

// Sets all the groups on each call, so nothing is left over from the status before. The advert
// group is shared by Upgrade and Delivering; the others belong to one status each.
void GarageBikePartUpgradePanel::SetStatus(Status status) {
  status_ = status;
  SetActive(deliveringNode, status == Status::Delivering);
  SetActive(buyButtonsNode, status == Status::Upgrade);
  SetActive(reduceTimeNode, status == Status::Upgrade || status == Status::Delivering);
  SetActive(fitButtonNode, status == Status::FitPart);
  SetActive(maxRarityNode, status == Status::MaxRarity);
  // The sled the next rarity makes, or the fully upgraded one.
  if (deliveredPartImage) deliveredPartImage->gameObject().SetActive(status != Status::MaxRarity);
  if (fullyUpgradedImage) fullyUpgradedImage->gameObject().SetActive(status == Status::MaxRarity);
}

// Blocks both the reward component and the button. The picture's tint isn't touched here, so
// TintWatchAd has to run afterwards for the face to match.
void GarageBikePartUpgradePanel::ForceAdOff(bool off) {
  adForcedOff_ = off;
  if (adButton) adButton->forceDisableAdButton = off;
  if (watchAdButton) watchAdButton->SetInteractable(!off);
}

// The tint is taken from the button's own colour set, according to whether it can be pressed now.
void GarageBikePartUpgradePanel::TintWatchAd() {
  if (!watchAd || !watchAdButton) return;
  watchAd->color =
      watchAdButton->interactable() ? watchAdButton->colors.normalColor : watchAdButton->colors.disabledColor;
}

// The listener runs inside this call and may initialise the panel again, so part_ and the status
// can be different when it returns.
void GarageBikePartUpgradePanel::Raise() {
  if (onNewUpgrade) onNewUpgrade();
}

void GarageBikePartUpgradePanel::ShowPrices() {
  const BikeUpgradeCost row = Row();
  // Each button carries a price in one currency, with the other amount at 0.
  SetPrice(softButton, Price(row.soft, 0));
  SetPrice(hardButton, Price(0, row.hard));
}

void GarageBikePartUpgradePanel::ShowCard() {
  // Part ids are per tier and rarity: the same id shows the same card against the same fitted part.
  if (!bikeItem || !part_ || cardOf_ == part_->id) return;
  cardOf_ = part_->id;
  bikeItem->Init(SledOfTier(), *part_);
}

void GarageBikePartUpgradePanel::ShowPartPicture() {
  // Drawn on the background's preview sled: nothing to draw on without it.
  if (!partPicture || !part_ || !MenuBackground::current() || pictureOf_ == part_->id) return;
  // Noted before the picture arrives, so the repeated Init calls during a delivery don't ask for
  // the same render again while it is pending.
  pictureOf_ = part_->id;
  const BikePartDecal* decal = BikeTools::GetOverrideBikePartDecal(SledOfTier(), part_->id);
  engine::Handle<engine::RawImage> picture(partPicture);
  const std::string id = part_->id;
  // Rendering may finish after the panel or the image is gone. Both are held by handles and looked
  // up again in the callback.
  engine::Handle<GarageBikePartUpgradePanel> self(this);
  RenderIcon(engine::Handle<engine::Component>(this), decal).Then([picture, self, id](engine::TextureRef texture) {
    // A later part's picture replaces this one; a stale one is dropped.
    GarageBikePartUpgradePanel* panel = self.Get();
    engine::RawImage* image = picture.Get();
    if (!panel || !image || !panel->part_ || panel->part_->id != id) return;
    image->texture = std::move(texture);
    image->color = engine::Color::white();
  });
}

Tessolt::Promise<engine::TextureRef> GarageBikePartUpgradePanel::RenderIcon(
    const engine::Handle<engine::Component>& listener, const BikePartDecal* decal) {
  MenuBackground* background = MenuBackground::current();
  // A missing part or background comes back as a rejected promise, so callers have one kind of
  // result to deal with.
  if (!part_ || !background) {
    Tessolt::Deferred<engine::TextureRef> none;
    none.Reject(Tessolt::Value(std::string("no part or no menu background")));
    return none.Promise();
  }
  // The sled on the background may be showing other equipment than the saved one; the icon then
  // follows what is on show.
  const auto& equipment = background->visualEquipment ? *background->visualEquipment : PlayerData().equipment.data;
  return BikePartIconRenderer::instance()->RenderIcon(listener, equipment, *part_, decal, kIconWidth, kIconHeight,
                                                      false);
}

// While a higher rarity exists, part_ is that next part, the one to buy, wait for or fit. Once
// there is none, part_ is the fitted part itself. The fitted part's rarity colours the frames,
// whereas the prices, card and delivery come from part_.
void GarageBikePartUpgradePanel::Init(BikePartType type, const Bike& bike, int32_t tier) {
  totalInitialTimeReduction_ = TimeSpan(INT64_MIN);
  tier_ = tier;
  if (fullyUpgradedImage) fullyUpgradedImage->ApplyIcon(tier, BikePartRarity::Legendary);
  const BikePart* fitted = BikeTools::GetPart(bike, type);
  if (!fitted) {
    // With part_ null, Update, FixedUpdate and the purchase and fitting handlers return straight
    // away.
    part_ = nullptr;
    return;
  }
  // Black text goes on the Rare and Legendary bars, white on the others.
  const bool darkName = fitted->rarity == BikePartRarity::Rare || fitted->rarity == BikePartRarity::Legendary;
  if (upgradeLabel) upgradeLabel->color = (darkName ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
  const engine::Color rarityColor = GarageRarityColor(fitted->rarity);
  if (frame) frame->color = rarityColor;
  if (titleFrame) titleFrame->color = rarityColor;
  // The top rarity has nothing left to buy, so this branch skips the prices and delivery and shows
  // the fitted part.
  if (fitted->rarity == BikePartRarity::Legendary) {
    part_ = fitted;
    isDelivering_ = false;
    if (progressionWidget) progressionWidget->SetUpgradeTier(part_->tier, BikePartRarity::Legendary, part_->type);
    SetShown(Status::MaxRarity);
    if (upgradeLabel) {
      upgradeLabel->color = (engine::Color(0, 0, 0, 1));
      upgradeLabel->SetText(part_->localizedName());
    }
    ShowCard();
    ForceAdOff(true);
    ShowPartPicture();
    if (gameObject().activeInHierarchy()) HandleOnboarding();
    return;
  }
  // Relies on the rarities being numbered one after another from lowest to highest. Legendary has
  // returned above, so the step doesn't go past it.
  const auto next = static_cast<BikePartRarity>(static_cast<int32_t>(fitted->rarity) + 1);
  part_ = BikeUpgrades().GetBikePart(type, tier, next);
  if (!part_) {
    // The table lacks the next rarity: nothing to buy, shown as fully upgraded.
    engine::Log::Warning(fmt::format("No {} part of tier {} above {}",
                                     BikePartTypeTools::GetLocalizationKey(type).value_or("?"), tier,
                                     BikePartRarityTools::GetLocalizationKey(fitted->rarity)));
    part_ = fitted;
    SetShown(Status::MaxRarity);
    ForceAdOff(true);
    return;
  }
  if (deliveredPartImage) deliveredPartImage->ApplyIcon(tier, next);
  const auto& deliveries = PlayerData().deliveries.data;
  // Taken once here. Buying a part doesn't set it, so a new shipment shows as delivering after
  // Raise has led to another Init.
  isDelivering_ = deliveries.IsDelivering(part_->id);
  if (progressionWidget) progressionWidget->SetUpgradeTier(part_->tier, fitted->rarity, part_->type);
  if (adButton) {
    // The advert ends some time after the press, when the panel may no longer exist, hence the
    // handle.
    engine::Handle<GarageBikePartUpgradePanel> self(this);
    adButton->onAdWatched = [self] {
      if (auto* p = self.Get()) p->OnAdWatched();
    };
  }
  const auto flag = deliveries.hasAppliedSubscriptionTimeReduction.find(part_->id);
  if (flag != deliveries.hasAppliedSubscriptionTimeReduction.end())
    hasAppliedSubscriptionBonus_ = flag->second;
  else
    SetHasAppliedSubscriptionBonus(false);
  if (upgradeLabel) upgradeLabel->SetText(part_->localizedName());
  ShowCard();
  // Row reads part_, so this has to come after the next part is chosen. The delivery time, its
  // span and the advert rule before buying all use this kept value.
  partDeliveryHours_ = Row().deliveryHours;
  ShowPrices();
  refreshCount_ = refreshTime;
  SetActive(proPassIcon, false);
  SetActive(proPassButtonObject, false);
  SetActive(oldTimeLabel, false);

  // A part under way shows its delivery. One that isn't owned, or is already fitted, shows the
  // buying controls. An owned part that isn't fitted has arrived and waits for the fit button.
  if (isDelivering_) {
    SetShown(Status::Delivering);
    ForceAdOff(shouldHideWatchAd());
  } else if (!part_->isOwned() || part_->isEquipped()) {
    SetShown(Status::Upgrade);
    ForceAdOff(shouldHideWatchAdInitial());
    // Below kNoDeliveryHours the part is fitted at once when bought, so the clock and the time
    // label are hidden instead of showing a time near zero.
    const bool noDelivery = partDeliveryHours_ < kNoDeliveryHours;
    SetActive(timer, !noDelivery);
    if (deliverTimeLabel) deliverTimeLabel->gameObject().SetActive(!noDelivery);
    if (!noDelivery) UpdateDeliveryTime();
  } else {
    SetShown(Status::FitPart);
    ForceAdOff(true);
  }
  // Comes after ForceAdOff in each branch, because the tint depends on whether the button can be
  // pressed.
  TintWatchAd();
  ShowPartPicture();
  // An inactive panel leaves this to OnEnable.
  if (gameObject().activeInHierarchy()) HandleOnboarding();
}

void GarageBikePartUpgradePanel::SetShown(Status status) {
  // The garage re-initialises the panel every step of a delivery: the time left is redone only
  // for another part or view.
  const std::string id = part_ ? part_->id : std::string();
  // Must run before SetStatus, which overwrites status_. INT64_MIN can't match a real count of
  // seconds, so the next ShowDeliveringTime redraws.
  if (id != shownPart_ || status != status_) shownSecondsLeft_ = INT64_MIN;
  shownPart_ = id;
  SetStatus(status);
}

void GarageBikePartUpgradePanel::OnEnable() {
  if (part_) HandleOnboarding();
}

// Runs only while the current menu is the BikeMenu. The first tutorial step that applies wins, so
// their order here is their priority.
void GarageBikePartUpgradePanel::HandleOnboarding() {
  Menu<>* garage = Menu<>::current();
  if (!part_ || !garage || !Menu<>::IsOfType(garage, "BikeMenu")) return;
  if (GarageOnboarding::WantToShowGetSilverAndUpgrade(*part_, *garage))
    GarageOnboarding::GetSilverAndClickUpgrade(*this, *garage);
  else if (GarageOnboarding::WantToShowEquipEngine(*this, *part_, *garage))
    GarageOnboarding::EquipUpgradedEngine(*this, *garage);
  else if (GarageOnboarding::WantToShowGetGoldAndUpgrade(*part_, *garage))
    GarageOnboarding::GetGoldAndClickUpgrade(*this);
}

// Gives no value when there is no part or it needs no delivery, which differs from a span of zero.
// A 2 hour delivery with a 30 minute reduction gives 1 h 30 min.
std::optional<TimeSpan> GarageBikePartUpgradePanel::UpgradeDeliverySpan() {
  if (!part_ || partDeliveryHours_ < kNoDeliveryHours) return std::nullopt;
  return DeliverySpan(partDeliveryHours_) - totalInitialTimeReduction();
}

void GarageBikePartUpgradePanel::UpdateDeliveryTime() {
  SetActive(proPassIcon, false);
  SetActive(oldTimeLabel, false);
  SetActive(proPassButtonObject, false);
  if (!deliverTimeLabel || !part_) return;
  deliverTimeLabel->SetText(ZarnothUtils::TimeUtil::ToUIString(
      TimeSpan::FromHours(partDeliveryHours_) - totalInitialTimeReduction(), -10, true, false));
}

// Judges by the time left on the part's actual shipment, whereas shouldHideWatchAdInitial uses the
// time a purchase made now would take.
bool GarageBikePartUpgradePanel::shouldHideWatchAd() const {
  return !part_ || HidesAd(PlayerData().deliveries.data.TimeLeftUntilArrived(part_->id));
}

bool GarageBikePartUpgradePanel::shouldHideWatchAdInitial() const {
  // The reduction is read on first use and then kept, so its getter isn't const. The cast allows
  // that one cached value to be filled in from here.
  auto* self = const_cast<GarageBikePartUpgradePanel*>(this);
  return !part_ || HidesAd(TimeSpan::FromHours(partDeliveryHours_) - self->totalInitialTimeReduction());
}

// Worked out from the time left at the moment of the call, so it drops as the delivery goes on.
// The price is in hard currency.
Price GarageBikePartUpgradePanel::GetRemoveDeliveryPrice(const BikePart& part) const {
  const BikeUpgradeCost row = UpgradeCosts().GetCost(part.tier, part.type, part.rarity);
  return Price(0, RemoveDeliveryHard(PlayerData().deliveries.data.TimeLeftUntilArrived(part.id), row));
}

Price GarageBikePartUpgradePanel::GetCutDeliveryPrice() const {
  return part_ ? GetRemoveDeliveryPrice(*part_) : Price();
}

void GarageBikePartUpgradePanel::OpenMissingCurrency(const Price& price, bool refreshMarksOnClose) {
  ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
  if (!popup) return;
  popup->InitGetCurrencyOffer(price);
  if (refreshMarksOnClose) {
    // The callback is copied, so closing the offers doesn't depend on this panel still being
    // there.
    auto refresh = refreshUpgradeMarks;
    popup->onClose = [refresh] {
      if (refresh) refresh();
    };
  }
}

void GarageBikePartUpgradePanel::OnClickSoft() {
  if (!part_) return;
  PlaySound(kPurchaseSound);
  // An owned part is not charged again; the owner is told instead, so that it can bring the panel
  // up to date.
  if (part_->isOwned()) {
    Raise();
    return;
  }
  const BikeUpgradeCost row = Row();
  const Price price(row.soft, 0);
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    OpenMissingCurrency(price, true);
    return;
  }
  auto& deliveries = PlayerData().deliveries;
  // With a pass the soft price is still paid, but the part is fitted at once and no shipment is
  // made.
  if (ProPassHeld()) {
    wallet.BuyItems(part_->id, price, 1, std::string(kSourceNoDelivery));
    OnPartBought(*part_);
    deliveries.data.ForgetPart(part_->id);
    AcquireItem();
    return;
  }
  const float hours = row.deliveryHours;
  wallet.BuyItems(part_->id, price, 1, std::string(kSourceDelivery));
  OnPartBought(*part_);
  if (hours < kNoDeliveryHours) {
    AcquireItem();
  } else {
    // The reduction already earned is taken off before the shipment starts. For a 4 hour row and a
    // 1 hour reduction the part is sent off with 3 hours to go.
    deliveries.data.Deliver(part_->id, DeliverySpan(hours) - totalInitialTimeReduction());
    deliveries.Save();
    // Notifications are planned again only when this part is now the next one to announce;
    // otherwise the plan stands.
    if (deliveries.data.GetNextDeliveryNotification(nullptr) == part_->id)
      platform::Notifications::RescheduleLocalNotifications();
    Raise();
  }
  const auto& overlay = UIServices::Get().onboardingOverlayExists;
  // The offer to skip the wait is held back while an onboarding overlay is up. The overlay check
  // is itself optional, and without one the popup may open.
  if (OpensSkipPopup(hours) && !(overlay && overlay())) {
    // The popup's callbacks reach this panel only while it lives.
    engine::Handle<GarageBikePartUpgradePanel> self(this);
    if (auto* popup = GarageSkipDeliveryTimePopup::Open())
      popup->Initialize(
          GetRemoveDeliveryPrice(*part_),
          [self] {
            if (auto* p = self.Get()) p->OnAdWatched();
          },
          [self] {
            if (auto* p = self.Get()) p->OnClickCutDelivery();
          });
  }
  Raise();
}

// Hard currency buys and fits the part in one press: no shipment is made, however many hours the
// row has.
void GarageBikePartUpgradePanel::OnClickHard() {
  if (!part_) return;
  PlaySound(kPurchaseSound);
  if (part_->isOwned()) {
    Raise();
    return;
  }
  const Price price(0, Row().hard);
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    OpenMissingCurrency(price, true);
    return;
  }
  wallet.BuyItems(part_->id, price, 1, std::string(kSourceNoDelivery));
  OnPartBought(*part_);
  PlayerData().deliveries.data.ForgetPart(part_->id);
  AcquireItem();
  Analytics::AddFirstDayUpgrade();
}

void GarageBikePartUpgradePanel::OnClickCutDelivery() {
  if (!part_) return;
  PlaySound(kPurchaseSound);
  // Taken before ForceArrive, because the price depends on the time that is still left.
  const Price price = GetCutDeliveryPrice();
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    OpenMissingCurrency(price, false);
    return;
  }
  // The part was paid for when it was ordered, so this purchase charges the price and carries an
  // empty reward.
  const Reward nothing;
  wallet.BuyReward(&nothing, price, "deliver_" + part_->id, std::string(kSourceCut), false, true, "");
  // ForceArrive reports through this whether the notifications need planning again. That is done
  // last, after the deliveries and the wallet are saved.
  bool notified = false;
  auto& deliveries = PlayerData().deliveries;
  deliveries.data.ForceArrive(part_->id, notified);
  AcquireItem();
  deliveries.Save();
  wallet.Save();
  if (notified) platform::Notifications::RescheduleLocalNotifications();
}

void GarageBikePartUpgradePanel::OnClickWatchVideo() {
  PlaySound(kButtonSound);
  if (adButton) adButton->WatchVideo(kAdPlacement, true);
}

void GarageBikePartUpgradePanel::OnClickProPass() {
  PlaySound(kButtonSound);
  BuyProPassPopup::Open();
}

// Brings the part in and saves, but doesn't fit it or call Raise.
void GarageBikePartUpgradePanel::OnAdWatched() {
  if (!part_) return;
  bool notified = false;
  auto& deliveries = PlayerData().deliveries;
  deliveries.data.ForceArrive(part_->id, notified);
  if (notified) platform::Notifications::RescheduleLocalNotifications();
  deliveries.Save();
}

void GarageBikePartUpgradePanel::OnClickFitPart() {
  // Checked again at the press, since the part may have been fitted since the button was shown.
  if (part_ && part_->isOwned() && !part_->isEquipped()) AcquireItem();
}

void GarageBikePartUpgradePanel::AcquireItem() {
  if (!part_) return;
  Bike& bike = SledOfTier();
  // Read before equipping, which puts the new part in this place. Without it the old part's
  // colours and decal could not be carried over.
  const BikePart* old = BikeTools::GetPart(bike, part_->type);
  // A refused part changes nothing: no style is copied, nothing is saved and the owner isn't told.
  if (!BikeTools::TryEquipBikePart(bike, *part_)) return;
  if (old) SetPartToStyle(bike, *old, *part_);
  // The lines after this don't use part_, so it doesn't matter here if the listener moves the
  // panel on to another part.
  Raise();
  UserDataManager& data = PlayerData();
  data.equipment.Save();
  if (BetaLogic::areTeamsEnabled() && data.teams.data.ShouldSendHighestBikePower())
    data.teams.data.SendHighestBikePower(engine::Handle<engine::Component>(this));
  if (refreshUpgradeMarks) refreshUpgradeMarks();
}

void GarageBikePartUpgradePanel::UpdateShipmentsTimeReduction(TimeSpan timeReduction) {
  if (!part_) return;
  auto& deliveries = PlayerData().deliveries;
  const auto it = deliveries.data.shipment.find(part_->id);
  if (it == deliveries.data.shipment.end()) return;
  // The arrival and the span move by the same amount, which keeps the implied start. A 4 hour
  // delivery due at 16:00, cut by 1 hour, becomes 3 hours due at 15:00, still starting at 12:00.
  it->second.arrivalDate = it->second.arrivalDate - timeReduction;
  it->second.deliveryTimeSpan = it->second.deliveryTimeSpan - timeReduction;
  deliveries.Save();
  platform::Notifications::RescheduleLocalNotifications();
}

void GarageBikePartUpgradePanel::Update() {
  if (!part_) return;
  // Counts down so that the texts are redone once per refreshTime and not each frame. During a
  // delivery it stops there, as FixedUpdate keeps those texts current.
  refreshCount_ -= engine::Time::deltaTime();
  if (refreshCount_ > 0) return;
  refreshCount_ = refreshTime;
  if (isDelivering_) return;
  ShowPrices();
  UpdateDeliveryTime();
}

// Needs a part: FixedUpdate, its caller, has checked for one.
void GarageBikePartUpgradePanel::ShowDeliveringTime(TimeSpan left) {
  // The texts show whole seconds at most: redone only when those change.
  const int64_t seconds = static_cast<int64_t>(left.TotalSeconds());
  if (seconds == shownSecondsLeft_) return;
  shownSecondsLeft_ = seconds;
  if (timeLeftLabel)
    timeLeftLabel->SetText(GarageReplaceAll(LocalizationManager::GetTranslation(kDeliverTerm), "{0}",
                                            ZarnothUtils::TimeUtil::ToStringLargestTwoOnlyCompact(left)));
  SetPrice(instantDeliveryButton, GetRemoveDeliveryPrice(*part_));
  if (instantDeliveryButton) instantDeliveryButton->gameObject().SetActive(true);
  ForceAdOff(HidesAd(left));
}

void GarageBikePartUpgradePanel::FixedUpdate() {
  if (!part_ || status_ == Status::MaxRarity) return;
  const auto& deliveries = PlayerData().deliveries.data;
  // One reading of the clock a step: the arrival check below uses the same one.
  const TimeSpan left = deliveries.TimeLeftUntilArrived(part_->id);
  if (isDelivering_) {
    // The seconds are truncated, so 0.9 s left counts as arrived while 1.2 s still shows as 1.
    if (static_cast<int64_t>(left.TotalSeconds()) < 1)
      Raise();
    else
      ShowDeliveringTime(left);
  } else {
    ForceAdOff(shouldHideWatchAdInitial());
  }
  // Also catches a part that became owned some other way while the delivery controls are still on
  // screen, so the owner can switch the panel to fitting.
  if (deliveringNode && deliveringNode->activeInHierarchy()) {
    if (left.ticks <= 0 || (part_->isOwned() && !part_->isEquipped())) Raise();
  }
  TintWatchAd();
}

// The delivery is given in whole seconds, with "none" when the part needs no delivery. The cut
// price is for the time left now.
std::string GarageBikePartUpgradePanel::StatusLine() {
  if (!part_) return "upgrade none";
  const BikeUpgradeCost row = Row();
  const auto span = UpgradeDeliverySpan();
  return fmt::format("upgrade {} {} part {} soft {} hard {} delivery {} cut {} ad {}",
                     BikePartTypeTools::GetLocalizationKey(part_->type).value_or("?"), StatusName(status_), part_->id,
                     row.soft, row.hard,
                     span ? std::to_string(span->ticks / TimeSpan::TicksPerSecond) : std::string("none"),
                     GetCutDeliveryPrice().hard, adForcedOff_ ? "off" : "on");
}

GarageBikePartUpgradePanel* GarageBikePartUpgradePanel::Build(engine::Transform& parent) {
  // From the top: the part's name on its rarity's bar, the rarity strip, the part card beside the
  // part's picture and the sled it makes, then the row of the status's controls.
  // Left of the deck's middle, clear of the garage's right arrow and below the top bar.
  engine::RectTransform* box =
      widgets::Box(parent, {.name = "UpgradePanel", .position = {-120, -10}, .size = {880, 720}});
  widgets::Panel(*box, {.color = {0.08f, 0.1f, 0.16f, 0.92f}});
  auto* panel = box->gameObject().AddComponent<GarageBikePartUpgradePanel>();
  GarageBikePartUpgradePanel* p = panel;
  panel->frame = widgets::Panel(*widgets::Box(*box, {.name = "Frame", .stretch = widgets::Insets{}}),
                                {.sprite = "garage_card_frame"});
  engine::RectTransform* title =
      widgets::Box(*box, {.name = "TitleFrame", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {860, 76}});
  panel->titleFrame = widgets::Panel(*title, {.sprite = "popup_header"});
  panel->upgradeLabel = widgets::Label(*widgets::Box(*title, {.name = "PartName", .stretch = widgets::Insets{}}),
                                       {.fontSize = 40, .bold = true});

  panel->progressionWidget = GarageSledUpgradeProgressWidget::Make(*box);
  if (auto* strip = engine::AsRect(panel->progressionWidget->gameObject())) {
    strip->SetAnchorMin({0.5f, 1});
    strip->SetAnchorMax({0.5f, 1});
    strip->SetAnchoredPosition({0, -160});
  }
  panel->bikeItem = BikeUpgradePopupItem::Make(*box);
  if (auto* card = engine::AsRect(panel->bikeItem->gameObject())) {
    card->SetAnchoredPosition({-260, -20});
    card->SetLocalScale({0.78f, 0.78f, 1});
  }
  // The picture the icon renderer draws; clear until it has.
  engine::RectTransform* picture =
      widgets::Box(*box, {.name = "PartPicture", .position = {90, -10}, .size = {312, 240}});
  panel->partPicture = picture->gameObject().AddComponent<engine::RawImage>();
  panel->partPicture->color = engine::Color(1, 1, 1, 0);
  engine::RectTransform* sleds =
      widgets::Box(*box, {.name = "SledPictures", .position = {340, -10}, .size = {180, 135}});
  panel->deliveredPartImage =
      BikeIcon::Make(*widgets::Box(*sleds, {.name = "Next", .stretch = widgets::Insets{}}), "DeliveredPartImage");
  panel->fullyUpgradedImage =
      BikeIcon::Make(*widgets::Box(*sleds, {.name = "Legendary", .stretch = widgets::Insets{}}), "FullyUpgradedImage");

  // Each status gets a container stretched over the whole panel, so positions inside share one
  // frame of reference and SetStatus can switch a group through a single node.
  auto node = [box](const char* name) {
    return &widgets::Box(*box, {.name = name, .stretch = widgets::Insets{}})->gameObject();
  };
  // A face with a price on it; the button takes the box's name.
  auto priced = [](engine::Transform& at, const char* name, float x, const char* sprite) {
    engine::Button* button = widgets::Button(at, {.box = {.name = name, .position = {x, -270}, .size = {270, 100}},
                                                  .panel = {.sprite = sprite, .raycastTarget = true}});
    return CurrencyButton::Make(*engine::AsRect(button->gameObject()), std::string(name) + "Price");
  };
  // The price sits directly under its button, so the button is found one level up. If there is
  // none, no listener is added.
  auto click = [](CurrencyButton* price, std::function<void()> fn) {
    if (auto* b = price->transform().parent()->gameObject().GetComponent<engine::Button>())
      b->onClick.AddListener(std::move(fn));
  };
  // Buying: with soft currency (and its delivery time above it) or hard currency.
  panel->buyButtonsNode = node("BuyButtons");
  auto& buy = panel->buyButtonsNode->transform();
  panel->softButton = priced(buy, "SoftButton", -300, "button_primary");
  // The garage tutorial's hand-outs come before these presses and its next steps after them.
  using Tutorial = GarageOnboarding;
  click(panel->softButton, [p] { Tutorial::Press(*p, Tutorial::PanelButton::Soft, [p] { p->OnClickSoft(); }); });
  // The bottom row has its centres 300 apart and is 270 wide per button, which leaves gaps of 30
  // between soft, hard and the advert.
  panel->hardButton = priced(buy, "HardButton", 0, "button_secondary");
  click(panel->hardButton, [p] { Tutorial::Press(*p, Tutorial::PanelButton::Hard, [p] { p->OnClickHard(); }); });
  engine::RectTransform* timer = widgets::Box(buy, {.name = "Timer", .position = {-300, -190}, .size = {270, 46}});
  panel->timer = &timer->gameObject();
  widgets::Panel(*widgets::Box(*timer, {.name = "Clock", .anchor = {0, 0.5f}, .position = {24, 0}, .size = {36, 36}}),
                 {.sprite = "goal_timer", .preserveAspect = true});
  panel->deliverTimeLabel = widgets::Label(
      *widgets::Box(*timer, {.name = "DeliveryTime", .position = {22, 0}, .size = {220, 46}}), {.fontSize = 30});
  engine::RectTransform* old = widgets::Box(buy, {.name = "OldTime", .position = {-300, -150}, .size = {270, 36}});
  widgets::Label(*old, {.fontSize = 24, .color = {0.7f, 0.7f, 0.7f, 1}});
  panel->oldTimeLabel = &old->gameObject();
  engine::RectTransform* passIcon =
      widgets::Box(buy, {.name = "ProPassIcon", .position = {-410, -190}, .size = {40, 40}});
  widgets::Panel(*passIcon, {.sprite = "dot"});
  panel->proPassIcon = &passIcon->gameObject();
  engine::Button* pass =
      widgets::Button(buy, {.box = {.name = "UpgradeProPassButton", .position = {300, -190}, .size = {270, 46}},
                            .label = {.fontSize = 24, .bold = true, .term = "Menus/Garage/ProPass"}});
  pass->onClick.AddListener([p] { p->OnClickProPass(); });
  panel->proPassButtonObject = &pass->gameObject();

  // On its way: the time left and ending it now for hard currency.
  panel->deliveringNode = node("Delivering");
  auto& delivering = panel->deliveringNode->transform();
  panel->timeLeftLabel = widgets::Label(
      *widgets::Box(delivering, {.name = "TimeLeft", .position = {-150, -190}, .size = {570, 46}}), {.fontSize = 30});
  // Takes the soft button's place. The two belong to different statuses, so they aren't shown
  // together.
  panel->instantDeliveryButton = priced(delivering, "InstantDeliveryButton", -300, "button_primary");
  click(panel->instantDeliveryButton, [p] { p->OnClickCutDelivery(); });
  widgets::Label(*widgets::Box(*engine::AsRect(panel->instantDeliveryButton->transform().parent()->gameObject()),
                               {.name = "Caption", .anchor = {0.5f, 0}, .position = {0, -18}, .size = {270, 36}}),
                 {.fontSize = 22, .term = "Menus/Garage/DeliverNow"});
  // The rewarded advert that brings the part at once (shown while buying and delivering).
  panel->reduceTimeNode = node("ReduceTime");
  panel->watchAdButton = widgets::Button(panel->reduceTimeNode->transform(),
                                         {.box = {.name = "WatchAdButton", .position = {300, -270}, .size = {270, 100}},
                                          .panel = {.sprite = "button_secondary", .raycastTarget = true},
                                          .label = {.fontSize = 30, .bold = true, .term = "Menus/Garage/WatchAd"},
                                          .labelPosition = {28, 0}},
                                         &panel->watchAd);
  widgets::Panel(*widgets::Box(*engine::AsRect(panel->watchAdButton->gameObject()),
                               {.name = "AdvertIcon", .anchor = {0, 0.5f}, .position = {44, 0}, .size = {50, 50}}),
                 {.sprite = "goal_advert", .preserveAspect = true});
  // The press goes to OnClickWatchVideo, which starts the advert through this component. What
  // happens once it has been watched is set in Init, when a part is known.
  panel->adButton = panel->watchAdButton->gameObject().AddComponent<WatchAdRewards>();
  panel->adButton->button = panel->watchAdButton;
  panel->adButton->rewardType = WatchAdRewards::RewardTypes::TimeReduction;
  panel->watchAdButton->onClick.AddListener([p] { p->OnClickWatchVideo(); });

  panel->fitButtonNode = node("Fit");
  widgets::Button(panel->fitButtonNode->transform(),
                  {.box = {.name = "FitButton", .position = {0, -270}, .size = {420, 100}},
                   .panel = {.sprite = "button_primary", .raycastTarget = true},
                   .label = {.fontSize = 36, .bold = true, .term = "Menus/Garage/Fit"}})
      ->onClick.AddListener([p] { Tutorial::Press(*p, Tutorial::PanelButton::Fit, [p] { p->OnClickFitPart(); }); });
  panel->maxRarityNode = node("MaxRarity");
  widgets::Label(*widgets::Box(panel->maxRarityNode->transform(),
                               {.name = "MaxRarityLabel", .position = {0, -270}, .size = {820, 90}}),
                 {.fontSize = 40, .bold = true, .term = "Menus/Garage/FullyUpgraded"});
  // Done last, when all the groups exist: earlier calls would skip the nodes still null and leave
  // them visible. Until Init runs, the panel shows the buying controls.
  panel->SetStatus(Status::Upgrade);
  return panel;
}
