#pragma once
// The garage cameras of the menu background: one main camera moving smoothly between fixed
// viewpoints placed in the scene (a close-up per rider gear type and per sled part type, the
// sled alone, the sled with its rider). The garage screens ask for a close-up, the whole-sled
// view and whether the camera has arrived; the background asks for the sled views.
#include <map>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/render/RenderTexture.h"
#include "garage/BikePartTypes.h"
#include "garage/RiderGearManager.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

// A garage close-up as placed about the podium: the point it looks at, the camera's offset from
// that point and its vertical field of view. The rider's close-ups look at a rider standing at
// ShopCameraManager::kRiderStand. Sets and monosuits have none.
struct GarageCloseUp {
  engine::Vector3 lookAt, from;
  float fieldOfView = 34;
};
std::optional<GarageCloseUp> GarageGearCloseUp(RiderGearType type);
std::optional<GarageCloseUp> GaragePartCloseUp(BikePartType type);

class InventoryRider;
class MenuBackground;

class ShopCameraManager : public engine::Component {
 public:
  static constexpr float cameraAnimationSpeed = 6.0f;
  static constexpr float swipingSpeed = 0.4f;  // not read
  // A long frame moves the camera as a frame of this length would.
  static constexpr float kLongestStep = 0.05f;
  // Closer than this to the target viewpoint counts as arrived.
  static constexpr float kArrivedDistance = 0.025f;
  // Where the gear close-ups expect the posed rider to stand, about the podium (the sled's
  // front at +x, the cameras on the -z side looking along +z).
  static constexpr engine::Vector3 kRiderStand{1.6f, 0, 0.4f};

  engine::Handle<engine::Camera> mainCamera;
  engine::Handle<engine::Camera> helmetCamera, gogglesCamera, glovesCamera, jerseyCamera, pantsCamera, bootsCamera,
      setCamera;
  engine::Handle<engine::Camera> ecuCamera, seatCamera, barCamera, trackCamera, skisCamera, hoodCamera, engineCamera;
  engine::Handle<engine::Camera> bikeAndRiderCamera;
  engine::Handle<engine::Camera> bikesCamera;
  engine::Handle<engine::Camera> bikesLockedCamera;  // kept disabled; never targeted
  engine::Handle<InventoryRider> rider;
  engine::Handle<engine::GameObject> customizationMenuBackground;
  engine::Handle<engine::Camera> targetCamera;
  engine::Vector3 cameraToBikesTranslation, cameraToBikeAndRiderTranslation, lastBikePosition;
  std::map<RiderGearType, engine::Handle<engine::Camera>> riderCameras;
  std::map<BikePartType, engine::Handle<engine::Camera>> sledCameras;
  float cameraAnimationOverrideSpeed = 0;  // above zero: the move's speed instead of 6

  // Records both sled translations from the podium of the current background and fills the maps.
  void Init();
  // The gear type's close-up; the rider shows its gloves exactly for Gloves. instant is not
  // used: every move is smooth.
  void ShowGear(RiderGearType type, bool instant);
  // The close-up backdrop under the gear type's viewpoint, centred at half its far distance,
  // facing it.
  void UpdateBackgroundPosition(RiderGearType type);
  // The sled alone (every tier shares the view); both sled viewpoints follow the podium.
  void ShowBike(int32_t tier);
  void ShowBikeAndRider();
  void ShowFullView();
  void ShowBikePart(BikePartType type, bool instant);
  bool isLerpDone() const;
  // A picture of what the main camera sees while one is handed over: a camera following the
  // main camera draws into it; none stops it.
  void SetRenderTexture(engine::RenderTextureRef texture);
  engine::RenderTextureRef GetRenderTexture() const;  // the target viewpoint's target texture
  // The camera drawing into the handed-over picture (none while nothing is handed over).
  engine::Camera* renderTextureCamera() const;
  // The target viewpoint's object name without its "Camera" ending ("bikes", "gloves"); "none".
  std::string targetViewName() const;

  // The objects the manager takes from the background scene by name: the viewpoints are named
  // as the fields above, under kCamerasNode (the manager sits there too).
  static constexpr const char* kCamerasNode = "Cameras";
  static constexpr const char* kMainCameraName = "MainCamera";
  static constexpr const char* kCustomizationBackgroundName = "CustomizationMenuBackground";
  static constexpr const char* kPoseName = "Pose";  // under the rider: its animator

  // The background's manager (once): the scene's own main camera and viewpoints where it has
  // them, each missing one made about the podium from the authored defaults (the locked one
  // disabled like all viewpoints); the posed rider's animator and breathing on the rider.
  static ShopCameraManager* Build(MenuBackground& background);

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void PlaceSledViewpoints();
  engine::Handle<engine::Camera> pictureCamera_;
  engine::RenderTextureRef picture_;
};
