#pragma once
// The battle pass's large reward preview: given a tier's bundle it shows a rider dressed in the
// bundle's rider gear, a sled wearing its sled decals (the decal's part highlighted), its trail
// behind a sled, or the plain reward widget, with a title, the tier label and the four action
// buttons the screen switches. The rider and the sled are built from copies of the saved
// equipment and never change it. Each 3D preview is its own rig on the off-screen layer, drawn by
// its camera into a picture on a RawImage (CameraImageTarget); for gear and decals the camera
// flies to the rewarded piece a second after the preview starts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "garage/RiderGearManager.h"
#include "menuscene/CameraImageTarget.h"
#include "menus/store/PreviewRig.h"
#include "menuscene/MenuRiderGraphics.h"
#include "userdata/Reward.h"
#include "userdata/sections/Equipment.h"

class BikePartDecal;
class ItemColor;
class MenuSledGraphics;
class RewardsWidget;
class SkinGenerator;
class TrailPreview;
namespace engine {
class Animator;
class Camera;
class Transform;
}  // namespace engine

class BattlePassDisplayReward : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // Which preview the last Init chose.
  enum class Display { None, Rider, Bike, Trail, Widget };
  static constexpr float kCameraFlightSeconds = 0.45f;
  static constexpr float kZoomDelaySeconds = 1.0f;
  static constexpr float kRiderFadeSeconds = 1.0f;
  static constexpr float kSledSlideSeconds = 0.25f;
  static constexpr int kUnloadEveryUpdates = 4;
  static constexpr const char* kShowGloves = "Show Gloves";
  static constexpr const char* kUnlockTierTerm = "Menus/BattlePassMenu/UnlockTierNumber";
  static constexpr const char* premiumTierBackgroundSprite = "battlepass_tier_premium";
  static constexpr const char* freeTierBackgroundSprite = "battlepass_tier_free";

  // --- the sled preview
  MenuSledGraphics* bikeGraphics = nullptr;
  engine::GameObject* bikeDisplayObject = nullptr;
  engine::Transform* bikeTransform = nullptr;
  engine::Transform* animationCenter = nullptr;
  engine::Camera* bikeRenderCamera = nullptr;
  engine::RawImage* bikeImage = nullptr;
  engine::Transform *bikeCameraBarTransform = nullptr, *bikeCameraSeatTransform = nullptr,
                    *bikeCameraEcuTransform = nullptr, *bikeCameraSkisTransform = nullptr,
                    *bikeCameraTrackTransform = nullptr, *bikeCameraHoodTransform = nullptr,
                    *bikeCameraEngineTransform = nullptr;
  // --- the rider preview
  MenuRiderModel rider;  // riderGraphics is rider.graphics
  engine::RawImage* riderImage = nullptr;
  engine::GameObject* riderDisplayObject = nullptr;
  engine::Animator* riderAnimator = nullptr;
  engine::Camera* riderRenderCamera = nullptr;
  engine::Transform *riderCameraHelmetTransform = nullptr, *riderCameraGogglesTransform = nullptr,
                    *riderCameraGlovesTransform = nullptr, *riderCameraTorsoTransform = nullptr,
                    *riderCameraPantsTransform = nullptr, *riderCameraBootsTransform = nullptr;
  // --- the trail preview
  TrailPreview* trailPreview = nullptr;
  engine::RawImage* trailImage = nullptr;
  // --- the panel
  engine::GameObject *riderDisplay = nullptr, *bikeDisplay = nullptr, *trailDisplay = nullptr;
  engine::Text *titleText = nullptr, *extraCurrencyRewardsLabel = nullptr, *tierLabel = nullptr;
  engine::Text* tierNrTextLabel = nullptr;
  LocalizationParamsManager tierNrText;
  engine::Image* tierLabelBackground = nullptr;
  std::string tierLabelBackgroundSprite;  // the sprite the background shows
  RewardsWidget* rewardsWidget = nullptr;
  engine::GameObject* preview3DLabel = nullptr;
  engine::GameObject* notificationSymbol = nullptr;
  engine::Button *premiumOnlyButton = nullptr, *claimedButton = nullptr, *claimButton = nullptr, *buyButton = nullptr;
  engine::Text* buyButtonLabel = nullptr;

  // --- state
  std::vector<const BikePartDecal*> bikeDecals;
  std::vector<const RiderGearDecal*> riderDecals;
  std::vector<std::string> bikeTrails;
  std::vector<const ItemColor*> colors;
  BikePartType bikePartType = BikePartType::Bar;
  RiderGearType riderGearType = RiderGearType::Helmet;
  int32_t updateBikeGraphicCounter = 0;
  bool waitToDisplayRiderUntilEquipmentHasLoaded = true;
  // The skin generator that dresses the rider; none: the menu background's, else the gear's
  // meshes untextured.
  SkinGenerator* skinGenerator = nullptr;

  // The panel under parent (a rectangle of the screen's canvas) and its rigs.
  static BattlePassDisplayReward* Build(engine::Transform& parent);

  void Init(const Reward& bundle, int32_t tier);
  void DeactivateAllButtons();
  void SetClaimButton();
  void SetClaimedButton();
  void SetPremiumOnlyButton();
  void SetBuyButton(const std::string& text);

  void InitRider(RiderGearType type);
  void InitBike(BikePartType type);
  Tessolt::Promise<> UpdateVisualRider();
  Tessolt::Promise<> UpdateVisualBike();
  void ChangeCameraZoom(RiderGearType type);
  void ChangeCameraZoomBike(BikePartType type);
  void DoInTime(std::function<void()> action, float seconds);

  // The camera target of a type; none for sets, monosuits and anything else.
  engine::Transform* RiderCameraTarget(RiderGearType type) const;
  engine::Transform* BikeCameraTarget(BikePartType type) const;

  Display display() const { return display_; }
  // The equipment the last preview was built from (the saved one's copy).
  const Equipment& previewEquipment() const { return previewEquipment_; }
  // How many times unused assets were unloaded.
  int unloads() const { return unloads_; }
  // The picture a 3D preview draws into (none before it is first shown).
  const engine::RenderTextureRef& RiderPicture() const { return riderTarget_.texture(); }
  const engine::RenderTextureRef& BikePicture() const { return bikeTarget_.texture(); }
  const engine::RenderTextureRef& TrailPicture() const { return trailTarget_.texture(); }

 protected:
  // The cameras draw only while the panel and their picture show.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show(engine::GameObject* display, bool shown);
  void CountUpdate();
  void Fly(engine::Camera* camera, engine::Transform* target);
  SkinGenerator* Generator() const;
  // The rigs' root lives outside the panel: a scene change may take it first.
  engine::Handle<engine::GameObject> rig_;
  CameraImageTarget riderTarget_, bikeTarget_, trailTarget_;
  previewrig::RiderSkins riderSkins_;
  Equipment previewEquipment_;
  Reward bundle_;  // what the widget shows
  Display display_ = Display::None;
  uint64_t serial_ = 0;
  int unloads_ = 0;
};
