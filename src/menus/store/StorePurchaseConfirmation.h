#pragma once
// The full-screen confirmations some store purchases show instead of the plain result list: a
// general one for cosmetics (the reward's icons or the offer's own picture, with an equip or a
// go-to-garage button) and one each after removing adverts, buying the battle pass premium and an
// experience boost. Each opens hidden behind its fade, loads its pictures and reveals itself once
// all have arrived; a picture that fails closes it at once. The back key never closes them.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/files/DownloadableAssetManager.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class RewardsWidget;

// The four confirmations' shared look: the fade, the reveal and the back key.
namespace purchaseconfirmation {
constexpr const char* kShow = "show";
constexpr const char* kBackWarning = "No behaviour associated with back button";
constexpr const char* kBackground = "Store/purchase_confirmation_background";
constexpr const char* kShine = "Store/purchase_confirmation_shine";
constexpr const char* kRemoveAds = "Store/purchase_confirmation_removeads";
constexpr const char* kSeasonPass = "Store/purchase_confirmation_seasonpass";
constexpr const char* kXpBoost = "Store/purchase_confirmation_xpboost";
}  // namespace purchaseconfirmation

class StorePurchaseConfirmationGeneral : public Popup<StorePurchaseConfirmationGeneral> {
 public:
  enum class RewardType : int32_t { RiderGear = 0, BikeDecals = 1, BikeDecalBundle = 2 };
  static constexpr const char* DownloadableImagesPath = "Purchase Confirmation";
  static constexpr int kMaxDecalsForEquip = 8;
  static constexpr float kShineTurnSeconds = 20;

  std::string backgroundImageReference = purchaseconfirmation::kBackground;
  std::string backgroundShineImageReference = purchaseconfirmation::kShine;
  engine::Image* backgroundImage = nullptr;
  engine::Image* offerImage = nullptr;
  engine::Animator* openAnimator = nullptr;
  engine::GameObject* backgroundFade = nullptr;
  engine::Image* backgroundShine = nullptr;
  RewardsWidget* rewardsWidget = nullptr;
  engine::Text* titleLabel = nullptr;
  engine::GameObject *findItemsInGarageLabel = nullptr, *findItemsInCustomizationLabel = nullptr,
                     *EquipBikeDecalLabel = nullptr, *EquipdRiderGearLabel = nullptr;
  engine::GameObject *garageButton = nullptr, *equipButton = nullptr;
  DownloadableAssetPtr backgroundImageOperationHandle, backgroundShineOperationHandle;
  bool backgroundComplete = false, shineComplete = false, offerImageComplete = false;
  Reward reward;
  std::optional<StoreOffer> offer;

  static RewardType GetRewardType(const Reward& reward);
  void InitializeColor(const Reward& bought, const StoreOffer& boughtOffer);
  void InitializeOffer(const Reward& bought, const StoreOffer& boughtOffer);
  void OnClickGarage();
  void OnClickEquip();
  void OnFail() { CloseImmediate(); }
  void OnClickBackButton() override;

  bool revealed() const { return revealed_; }
  static void RegisterTemplate();

 protected:
  void OnDestroy() override;

 private:
  void Store(const Reward& bought, const StoreOffer& boughtOffer);
  void LoadBackgrounds();
  void CheckReveal();
  bool wantsOfferImage_ = false;
  bool revealed_ = false;
};

// The three one-picture confirmations; opening is their whole interface.
template <class T>
class StorePurchaseConfirmationSimple : public Popup<T> {
 public:
  std::string backgroundImageReference;
  engine::Image* backgroundImage = nullptr;
  engine::Animator* openAnimator = nullptr;
  engine::GameObject* backgroundFade = nullptr;
  DownloadableAssetPtr operationHandle;

  void OnFail() { this->CloseImmediate(); }
  void OnClickBackButton() override;
  void BeforeEnter() override;
  bool revealed() const { return revealed_; }

 protected:
  void OnDestroy() override;

 private:
  bool revealed_ = false;
};

class StorePurchaseConfirmationRemoveAds : public StorePurchaseConfirmationSimple<StorePurchaseConfirmationRemoveAds> {
};
class StorePurchaseConfirmationSeasonXpBoost
    : public StorePurchaseConfirmationSimple<StorePurchaseConfirmationSeasonXpBoost> {};
class StorePurchaseConfirmationSeasonPass
    : public StorePurchaseConfirmationSimple<StorePurchaseConfirmationSeasonPass> {
 public:
  void OnClickSeasonPass();
};

// Registers the four templates.
void RegisterStorePurchaseConfirmations();
// "confirmation KIND revealed yes|no" for the open one (KIND General, RemoveAds, SeasonPass or
// SeasonXpBoost), "confirmation none" without one.
std::string StorePurchaseConfirmationStatusLine();
