#pragma once
// Conversions between physical sizes (inches, centimetres), screen pixels and world units, for
// finger-sized tolerances and drags. The screen density comes from DeviceInfo.
#include "core/Math.h"

namespace engine {
class Camera;
}

namespace ZarnothUtils {

class CameraUtil {
 public:
  static float dpi();
  static float InchesToScreen(float inches) { return dpi() * inches; }
  static float CentimetersToScreen(float centimeters) { return centimeters / 2.54f * dpi(); }
  static float CentimeterToInches(float cm) { return cm / 2.54f; }
  static float InchesToCentimeter(float inches) { return inches * 2.54f; }
  // World units covered by that many inches on the plane z = 0. A perspective camera uses the
  // height of its view at its distance from that plane.
  static float InchesToWorld(float inches, const engine::Camera& camera);
  static float CentimetersToWorld(float centimeters, const engine::Camera& camera) {
    return InchesToWorld(centimeters / 2.54f, camera);
  }
  static engine::Vector2 GetScreenSize(const engine::Camera& camera);
  // The world point under a screen position, on the plane z = 0 for a camera looking along +z.
  static engine::Vector3 ScreenToWorldPoint(engine::Vector2 screenPosition, const engine::Camera& camera);
  static engine::Vector3 WorldToScreenPoint(engine::Vector3 worldPosition, const engine::Camera& camera);
  static float FingerWidthInCentimeters() { return 1.0f; }
  static float FingerWidthInWorld(const engine::Camera& camera) { return InchesToWorld(0.39370078f, camera); }
  static float FingerWidthInScreen() { return dpi() * 0.39370078f; }
};

}  // namespace ZarnothUtils
