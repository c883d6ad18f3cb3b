#pragma once
// The sled garage's panel that upgrades one part type of the viewed sled to the next rarity: the
// part is bought at once and fitted after its cost row's delivery time, unless hard currency, a
// pro pass, a cut with hard currency or a rewarded advert make it arrive now. Fitting keeps the
// old part's colours and decal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeCosts.h"
#include "userdata/Reward.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
class Transform;
}  // namespace engine
class BikeIcon;
class BikePart;
class BikePartDecal;
class BikeUpgradePopupItem;
class ItemColor;
class CurrencyButton;
class GarageSledUpgradeProgressWidget;
class WatchAdRewards;

class GarageBikePartUpgradePanel : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  enum class Status : int32_t { Upgrade = 0, Delivering = 1, FitPart = 2, MaxRarity = 3 };

  static constexpr float refreshTime = 3.0f;
  // Below this a row means no delivery at all.
  static constexpr double kNoDeliveryHours = 0.0001;
  // A delivery longer than this (59.4 s) offers the skip popup.
  static constexpr double kSkipPopupHours = 0.0165;
  static constexpr int64_t kHideAdSeconds = 30;
  static constexpr const char* kAdPlacement = "garage_delivery_time_reward";
  static constexpr const char* kSourceDelivery = "garage (delivery)";
  static constexpr const char* kSourceNoDelivery = "garage (no delivery)";
  static constexpr const char* kSourceCut = "garage";
  static constexpr const char* kPurchaseSound = "UI_shop_purchase";
  static constexpr const char* kButtonSound = "UI_interaction_general";
  static constexpr const char* kDeliverTerm = "Menus/Garage/Deliver";

  // The template's nodes and texts (each may be missing).
  engine::GameObject* deliveringNode = nullptr;
  engine::GameObject* buyButtonsNode = nullptr;
  engine::GameObject* fitButtonNode = nullptr;
  engine::GameObject* reduceTimeNode = nullptr;
  engine::GameObject* maxRarityNode = nullptr;
  engine::GameObject* timer = nullptr;
  engine::Text* upgradeLabel = nullptr;
  engine::Text* deliverTimeLabel = nullptr;
  engine::Text* timeLeftLabel = nullptr;
  CurrencyButton* softButton = nullptr;
  CurrencyButton* hardButton = nullptr;
  CurrencyButton* instantDeliveryButton = nullptr;
  WatchAdRewards* adButton = nullptr;
  engine::Text* watchAd = nullptr;
  engine::Button* watchAdButton = nullptr;
  BikeUpgradePopupItem* bikeItem = nullptr;
  GarageSledUpgradeProgressWidget* progressionWidget = nullptr;
  BikeIcon* fullyUpgradedImage = nullptr;
  BikeIcon* deliveredPartImage = nullptr;
  // The part as the icon renderer draws it on the previewed sled.
  engine::RawImage* partPicture = nullptr;
  engine::Image* titleFrame = nullptr;
  engine::Image* frame = nullptr;
  // Always hidden here.
  engine::GameObject* oldTimeLabel = nullptr;
  engine::GameObject* proPassIcon = nullptr;
  engine::GameObject* proPassButtonObject = nullptr;

  // Raised whenever the upgrade state may have changed; the garage re-initialises the panel.
  std::function<void()> onNewUpgrade;
  // The part buttons' upgrade marks, refreshed after a fit or a missing-currency popup.
  std::function<void()> refreshUpgradeMarks;

  void Init(BikePartType type, const Bike& bike, int32_t tier);
  void SetStatus(Status status);
  Status status() const { return status_; }
  const BikePart* GetPart() const { return part_; }
  bool adForcedOff() const { return adForcedOff_; }

  void OnClickSoft();
  void OnClickHard();
  void OnClickCutDelivery();
  void OnClickFitPart();
  void OnClickWatchVideo();
  void OnClickProPass();
  void OnAdWatched();
  void AcquireItem();
  void UpdateShipmentsTimeReduction(ZarnothUtils::TimeSpan timeReduction);
  // Starts the garage tutorial's step for the part, in the sled garage only.
  void HandleOnboarding();
  // The part drawn with a decal on the previewed sled at 364 x 280; the caller owns the texture.
  Tessolt::Promise<engine::TextureRef> RenderIcon(const engine::Handle<engine::Component>& listener,
                                                  const BikePartDecal* decal);
  void SelectIcon(const BikePartDecal*, const ItemColor*) {}

  Price GetRemoveDeliveryPrice(const BikePart& part) const;
  Price GetCutDeliveryPrice() const;
  bool shouldHideWatchAd() const;
  bool shouldHideWatchAdInitial() const;
  ZarnothUtils::TimeSpan totalInitialTimeReduction();
  void SetTotalInitialTimeReduction(ZarnothUtils::TimeSpan value);
  bool hasAppliedSubscriptionBonus() const { return hasAppliedSubscriptionBonus_; }
  void SetHasAppliedSubscriptionBonus(bool value);

  // The upgrade view's delivery span (the row's span less the head start), or none below the
  // no-delivery limit.
  std::optional<ZarnothUtils::TimeSpan> UpgradeDeliverySpan();
  // "upgrade TYPE STATUS part ID soft S hard H delivery SECONDS|none cut C ad on|off".
  std::string StatusLine();

  // The rules, without a panel.
  // A row's hours as whole hours, minutes and seconds, each truncated in single precision.
  static ZarnothUtils::TimeSpan DeliverySpan(float hours);
  // The share of the delivery still to come, 0..1; a row without hours gives 0.
  static float RemainingFraction(ZarnothUtils::TimeSpan left, float deliveryHours);
  // Hard currency to end a delivery now: the remaining share of the row's cost, rounded up.
  static int32_t RemoveDeliveryHard(ZarnothUtils::TimeSpan left, const BikeUpgradeCost& row);
  static bool OpensSkipPopup(float deliveryHours) { return static_cast<double>(deliveryHours) > kSkipPopupHours; }
  static bool HidesAd(ZarnothUtils::TimeSpan left) {
    return left <= ZarnothUtils::TimeSpan::FromSeconds(static_cast<double>(kHideAdSeconds));
  }
  static const char* StatusName(Status status);
  static constexpr int32_t kIconWidth = 364;
  static constexpr int32_t kIconHeight = 280;
  // Carries the old part's colours and decal over to the new one on the sled.
  static void SetPartToStyle(Bike& bike, const BikePart& oldPart, const BikePart& newPart);

  // The template's tree under parent.
  static GarageBikePartUpgradePanel* Build(engine::Transform& parent);

 protected:
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  BikeUpgradeCost Row() const;
  void ShowPrices();
  void UpdateDeliveryTime();
  void ShowDeliveringTime(ZarnothUtils::TimeSpan left);
  void ShowPartPicture();
  void ShowCard();
  void SetShown(Status status);
  void TintWatchAd();
  void ForceAdOff(bool off);
  void Raise();
  void OpenMissingCurrency(const Price& price, bool refreshMarksOnClose);
  Bike& SledOfTier();

  const BikePart* part_ = nullptr;
  int32_t tier_ = 1;
  Status status_ = Status::Upgrade;
  float refreshCount_ = refreshTime;
  float partDeliveryHours_ = 0;
  bool isDelivering_ = false;
  bool adForcedOff_ = false;
  bool hasAppliedSubscriptionBonus_ = false;
  // The whole seconds left the delivering view shows; its texts change only with them.
  int64_t shownSecondsLeft_ = INT64_MIN;
  std::string shownPart_;
  // The parts whose picture was asked for and whose card was filled last.
  std::string pictureOf_;
  std::string cardOf_;
  ZarnothUtils::TimeSpan totalInitialTimeReduction_{INT64_MIN};
};
