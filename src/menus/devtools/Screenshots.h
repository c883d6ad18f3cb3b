#pragma once
// Pictures of sleds and riders for the store and the press: a rig of high-resolution cameras
// (HiResScreenShots) saves a camera's view as a PNG with a transparent background, a panel
// (GarageScreenShotMenu) takes them on its buttons, and a pose (ScreenshotPose) dresses the rig
// like the menu's rider and sled. Only a scene that holds them uses them (`--dev-menu
// DevScreenshots`).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "foundation/singleton/SceneSingleton.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace CaptureScreenshot {

// The picture over a transparent background from the same view drawn over opaque black and over
// opaque white (equal sizes): alpha = black.r - white.r + 1, colour = black / alpha, all 0 where
// alpha is 0. Channels in 0..1 as the pictures hold them.
std::vector<engine::Color32> Transparent(const std::vector<engine::Color32>& overBlack,
                                         const std::vector<engine::Color32>& overWhite);
// Draws the camera twice into a temporary target of that size (24-bit depth) and writes the
// transparent picture to the path; the camera's target and clearing are put back. False (error
// logged) without a GL context or when the file cannot be written.
bool CaptureTransparentScreenshot(engine::Camera& camera, int width, int height, const std::string& path);

}  // namespace CaptureScreenshot

class HiResScreenShots : public ZarnothUtils::SceneSingleton<HiResScreenShots> {
 public:
  static constexpr const char* kChargingError =
      "Couldn't take photo. Wait a sec while the flash is charging up, then try again";

  // Three of each are used.
  std::array<engine::Handle<engine::Camera>, 3> bikeCameras, riderCameras;
  int resolution = 1000;
  engine::Handle<engine::Camera> photoCamera;
  bool shouldTakePhoto = false;

  // n > 0: sled camera n; n < 0: rider camera -n. The picture is taken after this frame's updates.
  void TakePhoto(int cameraIndex);
  // "{data}/screenshot_{res}x{res}_{yyyy-MM-dd_HH-mm-ss}.png" at the local time now.
  std::string PhotoPath() const;

 protected:
  void LateUpdate() override;
};

class GarageScreenShotMenu : public engine::Component {
 public:
  engine::Handle<engine::GameObject> hidable;
  engine::Text* resolutionLabel = nullptr;
  engine::Slider* resolutionSlider = nullptr;
  engine::Text* savePathLabel = nullptr;

  // Shows or hides `hidable` of the panel in the scene.
  static bool isEnabled();
  static void SetEnabled(bool enabled);

  void OnSliderMoved();
  void OnClickBike1Button() { Take(1); }
  void OnClickBike2Button() { Take(2); }
  void OnClickBike3Button() { Take(3); }
  void OnClickRider1Button() { Take(-1); }
  void OnClickRider2Button() { Take(-2); }
  void OnClickRider3Button() { Take(-3); }

 protected:
  void Start() override;

 private:
  // The camera rig exists; otherwise the alert that says where it comes from.
  bool Ready() const;
  void Take(int cameraIndex);
};

// Copies the menu rider's six part meshes and the viewed sled's part meshes onto the rig's
// renderers each frame while the menu background exists.
class ScreenshotPose : public engine::Component {
 public:
  // torso, pants, helmet, boots, goggles, gloves
  std::array<engine::Handle<engine::MeshFilter>, 6> rider;
  // bar, seat, hood, right ski, left ski, base frame, track
  std::array<engine::Handle<engine::MeshFilter>, 7> sled;

 protected:
  void Awake() override;
  void Update() override;
};

struct ScreenshotSettings {
  struct Language {
    bool enabled = false;
    std::string name, code;
  };
  struct Resolution {
    bool enabled = false;
    std::string name;
    int width = 0, height = 0;
  };
  std::vector<Language> languages;
  std::vector<Resolution> resolutions;

  // One enabled entry per language the game ships.
  void FetchLanguages();
};
