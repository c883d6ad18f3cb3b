#pragma once
// Lets the player look at a store offer's cosmetics before buying: one page per sled decal set,
// rider gear set or piece and sled trail the offer's reward holds, with arrows and page dots. A
// sled page dresses a preview sled and slides it in; a rider page dresses a preview rider drawn
// by its own camera, zoomed onto a single piece; a trail page shows the trail behind a sled.
// Every change goes to the menu background's preview copy of the equipment, which is reset to
// the saved equipment when the popup closes; buying goes through the offer's own widget.
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "garage/RiderGearManager.h"
#include "menuscene/CameraImageTarget.h"
#include "menus/store/PreviewRig.h"
#include "menuscene/MenuRiderGraphics.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/Popup.h"
#include "userdata/sections/Equipment.h"

class BikePartDecal;
class ColorPickerButton;
class ColorPickerFoldout;
class MenuSledGraphics;
class PaginationDots;
class PurchaseButton;
class StoreOfferWidget;
class TrailPreview;
struct StoreOffer;
namespace engine {
class Animator;
class Button;
class Camera;
class GameObject;
class RawImage;
class Text;
class Transform;
}  // namespace engine

// One page of the preview.
struct DecalPreviewItem {
  StoreManager::ItemType itemType = StoreManager::ItemType::SledDecal;
  std::string itemId;
  std::vector<const BikePartDecal*> bikeDecalsInSet;
  std::vector<const RiderGearDecal*> riderDecalsInSet;
};

class DecalPreviewPopup : public Popup<DecalPreviewPopup> {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  using ItemType = StoreManager::ItemType;
  enum class Direction { Left, Right };
  static constexpr float kSlideOutSeconds = 0.18f;
  static constexpr float kSlideInSeconds = 0.25f;
  static constexpr float kCameraSeconds = 0.45f;
  static constexpr float kRiderFadeSeconds = 1.0f;
  static constexpr float kFirstZoomDelaySeconds = 1.0f;
  static constexpr float kSpinnerTurnSeconds = 3.0f;
  static constexpr int kRebuildsPerRelease = 4;
  static constexpr const char* kShowGloves = "Show Gloves";

  // --- sled view
  MenuSledGraphics* sledGraphics = nullptr;
  engine::GameObject* sledDisplayObject = nullptr;
  engine::Transform* sledTransform = nullptr;
  engine::Transform* sledEffectRoot = nullptr;
  engine::Camera* sledRenderCamera = nullptr;
  engine::RawImage* sledImage = nullptr;
  // --- rider view
  engine::Camera* riderRenderCamera = nullptr;
  MenuRiderModel rider;  // riderGraphics is rider.graphics, meshGenderChanger rider.genderChanger
  engine::RawImage* riderImage = nullptr;
  engine::GameObject* riderDisplayObject = nullptr;
  engine::Transform *riderCameraZoomedOutTransform = nullptr, *riderCameraZoomedInTransform = nullptr,
                    *riderCameraHelmetTransform = nullptr, *riderCameraGogglesTransform = nullptr,
                    *riderCameraTorsoTransform = nullptr, *riderCameraGlovesTransform = nullptr,
                    *riderCameraPantsTransform = nullptr, *riderCameraBootsTransform = nullptr;
  engine::Animator* riderAnimator = nullptr;
  engine::GameObject* riderZoomButton = nullptr;
  // --- trail view
  engine::GameObject* trailDisplayObject = nullptr;
  TrailPreview* trailPreview = nullptr;
  engine::RawImage* trailImage = nullptr;
  // --- colour pickers
  engine::GameObject* colorPickerTextObject = nullptr;
  ColorPickerButton* primaryColorPicker = nullptr;
  ColorPickerButton* secondaryColorPicker = nullptr;
  engine::GameObject* colorPickerContainer = nullptr;
  ColorPickerFoldout* colorPickerFoldout = nullptr;
  // --- navigation and purchase
  engine::GameObject* arrowLeft = nullptr;
  engine::GameObject* arrowRight = nullptr;
  PaginationDots* dots = nullptr;
  PurchaseButton* button = nullptr;
  engine::Text* titleText = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  // --- slide anchors (local x of the sled in its rig)
  engine::Transform *animationLeft = nullptr, *animationCenter = nullptr, *animationRight = nullptr;
  // --- state
  Equipment* userEquipment = nullptr;  // the background's preview copy
  std::vector<DecalPreviewItem> previewItems;
  int currentIndex = 0;
  int updateBikeGraphicCounter = 0;
  StoreOfferWidget* offerWidget = nullptr;
  bool isCameraZoomedOut = false;
  RiderGearType riderGearType = RiderGearType::Helmet;
  bool hasOnlyOneRiderGear = false;
  engine::Handle<engine::GameObject> bikeEffect;

  int numberOfItems() const { return static_cast<int>(previewItems.size()); }
  bool hasMultipleDecals() const { return previewItems.size() > 1; }

  // The pages of an offer's item ids: sled decal sets, then rider gear, then trails, each in
  // catalogue order; ids of other kinds get none.
  static std::vector<DecalPreviewItem> BuildPages(const std::vector<std::string>& itemIds);

  void Init(StoreOffer& storeOffer, Equipment& equipment, StoreOfferWidget* widget);
  void OnClickChangeSkinLeft();
  void OnClickChangeSkinRight();
  void OnClickChangeCameraZoom();
  void OnClickBuy();
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }

  void ChangeItemDisplay(ItemType kind);
  void ShowItem(ItemType kind, int index, Direction direction);
  void MoveAndUpdateBike(Direction direction);
  void UpdateVisualBike();
  void UpdateSledEquipment();
  void CheckForBikeEffect(const Equipment& equipment);
  void UpdateVisualRider(int index);
  void UpdateRiderEquipment();
  void ChangeCameraZoom(RiderGearType type, bool instant);
  void InitRider();

  // How many times unused graphics were released.
  int releases() const { return releases_; }
  // The camera anchor of a gear type; none for sets, suits and anything else.
  engine::Transform* RiderCameraTarget(RiderGearType type) const;

  // "preview pages N kinds K,… current I dots shown|hidden zoom shown|hidden", "preview none".
  static std::string StatusLine();
  static void RegisterTemplate();
  // The rigs live outside the popup (a scene change may take them first); the popup destroys them.
  void AdoptRig(engine::Handle<engine::GameObject> rig) { rig_ = std::move(rig); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void CountRebuild();
  void Fly(engine::Transform* target, bool instant);
  void Show(engine::GameObject* view, engine::Camera* camera, engine::RawImage* image, CameraImageTarget& target,
            const char* name, bool shown);
  void SlideSled(engine::Transform* to, float seconds, bool easeIn, std::function<void()> done);
  engine::Handle<engine::GameObject> rig_;
  CameraImageTarget riderTarget_, sledTarget_, trailTarget_;
  previewrig::RiderSkins riderSkins_;
  uint64_t serial_ = 0;
  int releases_ = 0;
};
