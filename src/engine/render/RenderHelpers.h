#pragma once
// Small scene components of the drawing layer: removal on weak devices, light-map tiling for
// custom shaders, two kinds of billboards, a 3D text label, and screen-sleep control.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Curves.h"

namespace engine {
class Camera;
class Renderer;
class Transform;

// A text label placed in the scene; its glyphs are drawn by the text layer.
class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::white();
};

// The rotation whose forward is `forward` and whose up is as near `up` as it can be.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
}  // namespace engine

// Deactivates (or destroys) its object when it wakes on a device below its thresholds.
class PerformanceCuller : public engine::Component {
 public:
  enum Platform : int32_t { Android = 1, iOS = 2, Editor = 4 };
  enum IOSGeneration : int32_t {
    UnknownDevices = 1,
    UnsupportedDevices = 2,
    iPhone6 = 4,
    iPhone7 = 8,
    iPhone8 = 16,
    iPhoneX = 32,
    iPhone11 = 64
  };

  int32_t minimumSystemMemory = 0;    // MB; 0 or less: no test
  int32_t minimumGraphicsMemory = 0;  // MB; 0 or less: no test
  int32_t maximumTextureSize = 0;     // pixels; 0 or less: no test
  bool destroy = false;
  int32_t platform = Android | iOS | Editor;
  int32_t iosDevices = 127;  // kept with the scene; the test does not read it

  // Whether an object with these settings goes on this device (equality fails a test).
  bool ShouldCull() const;

 protected:
  void Awake() override;
};

// Hands the renderer's light-map scale and offset to custom shaders on its own material.
class LightmapTilingAdjustment : public engine::Component {
 public:
  engine::Renderer* renderer = nullptr;

 protected:
  void Start() override;
};

// Fades a sprite and a label by the distance to a camera and optionally turns to face it.
class Billboard : public engine::Component {
 public:
  engine::Transform* cameraTransform = nullptr;
  engine::AnimationCurve alphaAtDistance;
  bool aimTowardsCamera = false;
  engine::Vector3 worldUp = engine::Vector3::up();
  engine::Renderer* sprite = nullptr;  // its own material's "_Color" is the sprite colour
  engine::TextMesh* text = nullptr;
  engine::Color visibleColorSprite, nonVisibleColorSprite, visibleColorText, nonVisibleColorText;

 protected:
  void Start() override;
  void Update() override;
};

// Turns about the vertical only, to the heading of a camera.
class SimpleBillboard : public engine::Component {
 public:
  engine::Camera* camera = nullptr;

 protected:
  void Start() override;
  void LateUpdate() override;
};

// Kept with scenes that carry it; it moves nothing.
class FABRIK_IK : public engine::Component {
 public:
  engine::Transform* Handle = nullptr;
};

enum class ScreenTimeout : int32_t { Never = 0, NotInGame = 1, SystemSetting = 2 };

class ScreenTimeoutUtil {
 public:
  static void SetScreenTimeout(ScreenTimeout timeout);
  // Whether the screen may currently go to sleep.
  static bool screenMaySleep();
};
