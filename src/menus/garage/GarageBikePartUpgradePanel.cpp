#include "menus/garage/GarageBikePartUpgradePanel.h"

#include "menus/garage/GarageSkipDeliveryTimePopup.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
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
#include "ui/framework/StandinPopupCalls.h"
#include "ui/store/ShowStoreOffersPopup.h"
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

void PlaySound(const char* name) {
  if (Audio::hasInstance()) Audio::PlaySound(name);
}

void SetActive(engine::GameObject* node, bool on) {
  if (node) node->SetActive(on);
}

bool ProPassHeld() {
  const auto& store = PlayerData().storeInfo;
  return store.isLoaded && store.data.HasActiveProPass(ZarnothUtils::TimeUtil::serverTime());
}

void OnPartBought(const BikePart& part) {
  PlayerData().wallet().Save();
  if (MissionManager::hasInstance()) MissionManager::instance().OnBikePartUnlocked(part);
}

std::string PriceText(const Price& price) { return price.ToStringWithSprites(); }

}  // namespace

// The rules.

TimeSpan GarageBikePartUpgradePanel::DeliverySpan(float hours) {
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
  const float f = static_cast<float>(left.TotalSeconds()) / (deliveryHours * 3600.0f);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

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
  return "Upgrade";
}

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
  return part_ ? UpgradeCosts().GetCost(part_->tier, part_->type, part_->rarity) : BikeUpgradeCost{};
}

GarageBikePartUpgradePanel::Bike& GarageBikePartUpgradePanel::SledOfTier() {
  // The viewed sled, which is the equipped one outside races; inside a race the garage only looks.
  return PlayerData().equipment.data.GetBike(tier_);
}

TimeSpan GarageBikePartUpgradePanel::totalInitialTimeReduction() {
  if (totalInitialTimeReduction_.ticks == INT64_MIN) {
    const auto& reductions = PlayerData().deliveries.data.bikePartTimeReductions;
    const auto it = part_ ? reductions.find(part_->id) : reductions.end();
    totalInitialTimeReduction_ = it == reductions.end() ? TimeSpan() : it->second;
  }
  return totalInitialTimeReduction_;
}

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
  if (it != flags.end() && it->second == value) return;
  flags[part_->id] = value;
  PlayerData().deliveries.Save();
}

void GarageBikePartUpgradePanel::SetStatus(Status status) {
  status_ = status;
  SetActive(deliveringNode, status == Status::Delivering);
  SetActive(buyButtonsNode, status == Status::Upgrade);
  SetActive(reduceTimeNode, status == Status::Upgrade || status == Status::Delivering);
  SetActive(fitButtonNode, status == Status::FitPart);
  SetActive(maxRarityNode, status == Status::MaxRarity);
}

void GarageBikePartUpgradePanel::ForceAdOff(bool off) {
  adForcedOff_ = off;
  if (adButton) adButton->SetInteractable(!off);
}

void GarageBikePartUpgradePanel::Raise() {
  if (onNewUpgrade) onNewUpgrade();
}

void GarageBikePartUpgradePanel::ShowPrices() {
  const BikeUpgradeCost row = Row();
  if (softPriceLabel) softPriceLabel->SetText(PriceText(Price(row.soft, 0)));
  if (hardPriceLabel) hardPriceLabel->SetText(PriceText(Price(0, row.hard)));
}

void GarageBikePartUpgradePanel::Init(BikePartType type, const Bike& bike, int32_t tier) {
  totalInitialTimeReduction_ = TimeSpan(INT64_MIN);
  tier_ = tier;
  const BikePart* fitted = BikeTools::GetPart(bike, type);
  if (!fitted) {
    part_ = nullptr;
    return;
  }
  const bool darkName = fitted->rarity == BikePartRarity::Rare || fitted->rarity == BikePartRarity::Legendary;
  if (upgradeLabel) upgradeLabel->color = (darkName ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
  if (fitted->rarity == BikePartRarity::Legendary) {
    part_ = fitted;
    isDelivering_ = false;
    SetStatus(Status::MaxRarity);
    if (upgradeLabel) {
      upgradeLabel->color = (engine::Color(0, 0, 0, 1));
      upgradeLabel->SetText(part_->localizedName());
    }
    ForceAdOff(true);
    return;
  }
  const auto next = static_cast<BikePartRarity>(static_cast<int32_t>(fitted->rarity) + 1);
  part_ = BikeUpgrades().GetBikePart(type, tier, next);
  if (!part_) {
    // The table lacks the next rarity: nothing to buy, shown as fully upgraded.
    engine::Log::Warning(fmt::format("No {} part of tier {} above {}",
                                     BikePartTypeTools::GetLocalizationKey(type).value_or("?"), tier,
                                     BikePartRarityTools::GetLocalizationKey(fitted->rarity)));
    part_ = fitted;
    SetStatus(Status::MaxRarity);
    ForceAdOff(true);
    return;
  }
  const auto& deliveries = PlayerData().deliveries.data;
  isDelivering_ = deliveries.IsDelivering(part_->id);
  const auto flag = deliveries.hasAppliedSubscriptionTimeReduction.find(part_->id);
  if (flag != deliveries.hasAppliedSubscriptionTimeReduction.end())
    hasAppliedSubscriptionBonus_ = flag->second;
  else
    SetHasAppliedSubscriptionBonus(false);
  if (upgradeLabel) upgradeLabel->SetText(part_->localizedName());
  partDeliveryHours_ = Row().deliveryHours;
  ShowPrices();
  refreshCount_ = refreshTime;

  if (isDelivering_) {
    SetStatus(Status::Delivering);
    ForceAdOff(shouldHideWatchAd());
  } else if (!part_->isOwned() || part_->isEquipped()) {
    SetStatus(Status::Upgrade);
    ForceAdOff(shouldHideWatchAdInitial());
    const bool noDelivery = partDeliveryHours_ < kNoDeliveryHours;
    SetActive(timer, !noDelivery);
    if (deliverTimeLabel) deliverTimeLabel->gameObject().SetActive(!noDelivery);
    if (!noDelivery) UpdateDeliveryTime();
  } else {
    SetStatus(Status::FitPart);
    ForceAdOff(true);
  }
}

std::optional<TimeSpan> GarageBikePartUpgradePanel::UpgradeDeliverySpan() {
  if (!part_ || partDeliveryHours_ < kNoDeliveryHours) return std::nullopt;
  return DeliverySpan(partDeliveryHours_) - totalInitialTimeReduction();
}

void GarageBikePartUpgradePanel::UpdateDeliveryTime() {
  if (!deliverTimeLabel || !part_) return;
  deliverTimeLabel->SetText(ZarnothUtils::TimeUtil::ToUIString(
      TimeSpan::FromHours(partDeliveryHours_) - totalInitialTimeReduction(), -10, true, false));
}

bool GarageBikePartUpgradePanel::shouldHideWatchAd() const {
  return !part_ || HidesAd(PlayerData().deliveries.data.TimeLeftUntilArrived(part_->id));
}

bool GarageBikePartUpgradePanel::shouldHideWatchAdInitial() const {
  auto* self = const_cast<GarageBikePartUpgradePanel*>(this);
  return !part_ || HidesAd(TimeSpan::FromHours(partDeliveryHours_) - self->totalInitialTimeReduction());
}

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
    auto refresh = refreshUpgradeMarks;
    popup->onClose = [refresh] {
      if (refresh) refresh();
    };
  }
}

void GarageBikePartUpgradePanel::OnClickSoft() {
  if (!part_) return;
  PlaySound(kPurchaseSound);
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
    deliveries.data.Deliver(part_->id, DeliverySpan(hours) - totalInitialTimeReduction());
    deliveries.Save();
    if (deliveries.data.GetNextDeliveryNotification(nullptr) == part_->id)
      platform::Notifications::RescheduleLocalNotifications();
    Raise();
  }
  const auto& overlay = UIServices::Get().onboardingOverlayExists;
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
  const Price price = GetCutDeliveryPrice();
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    OpenMissingCurrency(price, false);
    return;
  }
  const Reward nothing;
  wallet.BuyReward(&nothing, price, "deliver_" + part_->id, std::string(kSourceCut), false, true, "");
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
  StandinPopupCalls::Add(fmt::format("WatchAdRewards.WatchVideo {} pool", kAdPlacement));
}

void GarageBikePartUpgradePanel::OnAdWatched() {
  if (!part_) return;
  bool notified = false;
  auto& deliveries = PlayerData().deliveries;
  deliveries.data.ForceArrive(part_->id, notified);
  if (notified) platform::Notifications::RescheduleLocalNotifications();
  deliveries.Save();
}

void GarageBikePartUpgradePanel::OnClickFitPart() {
  if (part_ && part_->isOwned() && !part_->isEquipped()) AcquireItem();
}

void GarageBikePartUpgradePanel::AcquireItem() {
  if (!part_) return;
  Bike& bike = SledOfTier();
  const BikePart* old = BikeTools::GetPart(bike, part_->type);
  if (!BikeTools::TryEquipBikePart(bike, *part_)) return;
  if (old) SetPartToStyle(bike, *old, *part_);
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
  it->second.arrivalDate = it->second.arrivalDate - timeReduction;
  it->second.deliveryTimeSpan = it->second.deliveryTimeSpan - timeReduction;
  deliveries.Save();
  platform::Notifications::RescheduleLocalNotifications();
}

void GarageBikePartUpgradePanel::Update() {
  if (!part_) return;
  refreshCount_ -= engine::Time::deltaTime();
  if (refreshCount_ > 0) return;
  refreshCount_ = refreshTime;
  if (isDelivering_) return;
  ShowPrices();
  UpdateDeliveryTime();
}

void GarageBikePartUpgradePanel::FixedUpdate() {
  if (!part_ || status_ == Status::MaxRarity) return;
  const auto& deliveries = PlayerData().deliveries.data;
  if (isDelivering_) {
    const TimeSpan left = deliveries.TimeLeftUntilArrived(part_->id);
    if (static_cast<int64_t>(left.TotalSeconds()) < 1) {
      Raise();
    } else {
      if (timeLeftLabel)
        timeLeftLabel->SetText(GarageReplaceAll(LocalizationManager::GetTranslation(kDeliverTerm), "{0}",
                                                ZarnothUtils::TimeUtil::ToStringLargestTwoOnlyCompact(left)));
      if (instantDeliveryPriceLabel) instantDeliveryPriceLabel->SetText(PriceText(GetRemoveDeliveryPrice(*part_)));
      if (instantDeliveryButton) instantDeliveryButton->gameObject().SetActive(true);
      ForceAdOff(shouldHideWatchAd());
    }
  } else {
    ForceAdOff(shouldHideWatchAdInitial());
  }
  if (deliveringNode && deliveringNode->activeInHierarchy()) {
    const TimeSpan left = deliveries.TimeLeftUntilArrived(part_->id);
    if (left.ticks <= 0 || (part_->isOwned() && !part_->isEquipped())) Raise();
  }
}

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
  engine::RectTransform* box = widgets::Box(parent, {.name = "UpgradePanel", .size = {900, 520}});
  widgets::Panel(*box, {});
  auto* panel = box->gameObject().AddComponent<GarageBikePartUpgradePanel>();
  panel->upgradeLabel = widgets::Label(
      *widgets::Box(*box, {.name = "PartName", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {820, 80}}),
      {.fontSize = 44, .bold = true});
  auto node = [box](const char* name) {
    return &widgets::Box(*box, {.name = name, .stretch = widgets::Insets{}})->gameObject();
  };
  GarageBikePartUpgradePanel* p = panel;
  auto button = [](engine::Transform& at, const char* name, engine::Vector2 pos, engine::Vector2 size,
                   engine::Text** label) {
    return widgets::Button(at, {.box = {.name = name, .position = pos, .size = size}}, label);
  };
  // Buying: the two prices and the delivery time the soft one brings.
  panel->buyButtonsNode = node("BuyButtons");
  auto& buy = panel->buyButtonsNode->transform();
  panel->softButton = button(buy, "SoftButton", {-210, -60}, {380, 130}, &panel->softPriceLabel);
  panel->softButton->onClick.AddListener([p] { p->OnClickSoft(); });
  panel->hardButton = button(buy, "HardButton", {210, -60}, {380, 130}, &panel->hardPriceLabel);
  panel->hardButton->onClick.AddListener([p] { p->OnClickHard(); });
  panel->timer = &widgets::Box(buy, {.name = "Timer", .position = {-210, 60}, .size = {380, 70}})->gameObject();
  panel->deliverTimeLabel = widgets::Label(
      *widgets::Box(buy, {.name = "DeliveryTime", .position = {-210, 60}, .size = {380, 70}}), {.fontSize = 34});
  // On its way: the time left and ending it now.
  panel->deliveringNode = node("Delivering");
  auto& delivering = panel->deliveringNode->transform();
  panel->timeLeftLabel = widgets::Label(
      *widgets::Box(delivering, {.name = "TimeLeft", .position = {0, 70}, .size = {820, 70}}), {.fontSize = 38});
  panel->instantDeliveryButton =
      button(delivering, "InstantDeliveryButton", {-210, -60}, {380, 130}, &panel->instantDeliveryPriceLabel);
  panel->instantDeliveryButton->onClick.AddListener([p] { p->OnClickCutDelivery(); });
  panel->reduceTimeNode = node("ReduceTime");
  engine::Text* adLabel = nullptr;
  panel->adButton = button(panel->reduceTimeNode->transform(), "WatchAdButton", {210, -200}, {380, 110}, &adLabel);
  adLabel->SetText(LocalizationManager::GetTranslation("Menus/Garage/WatchAd"));
  panel->adButton->onClick.AddListener([p] { p->OnClickWatchVideo(); });
  panel->fitButtonNode = node("Fit");
  engine::Text* fitLabel = nullptr;
  button(panel->fitButtonNode->transform(), "FitButton", {0, -60}, {420, 130}, &fitLabel)->onClick.AddListener([p] {
    p->OnClickFitPart();
  });
  fitLabel->SetText(LocalizationManager::GetTranslation("Menus/Garage/Fit"));
  panel->maxRarityNode = node("MaxRarity");
  widgets::Label(*widgets::Box(panel->maxRarityNode->transform(), {.name = "MaxRarityLabel", .size = {820, 90}}),
                 {.fontSize = 40, .term = "Menus/Garage/FullyUpgraded"});
  panel->SetStatus(Status::Upgrade);
  return panel;
}
