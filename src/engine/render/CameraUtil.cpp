/*
 * Turns inches and pixels into world units for a given camera, on the assumption that the content
 * lies on the plane z = 0.
 */
#include "engine/render/CameraUtil.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceInfo.h"

namespace ZarnothUtils {

float CameraUtil::dpi() { return engine::DeviceInfo::current().dpi; }

float CameraUtil::InchesToWorld(float inches, const engine::Camera& camera) {
  const float screenHeight = static_cast<float>(camera.pixelHeight);
  if (screenHeight <= 0) return 0;
  float viewHeight;
  if (camera.orthographic) {
    viewHeight = camera.orthographicSize * 2.0f;
  } else {
    // The absolute value lets the camera stand on either side of the plane.
    const float distance = std::fabs(camera.transform().position().z);
    viewHeight = 2.0f * distance * std::tan(camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
  }
  // Inches become pixels, then a share of the view: at 96 dpi, one inch in a view 10 units and 960
  // pixels high is 96 * 10 / 960 = 1 unit.
  return dpi() * inches * viewHeight / screenHeight;
}

engine::Vector2 CameraUtil::GetScreenSize(const engine::Camera& camera) {
  return {static_cast<float>(camera.pixelWidth), static_cast<float>(camera.pixelHeight)};
}

engine::Vector3 CameraUtil::ScreenToWorldPoint(engine::Vector2 screenPosition, const engine::Camera& camera) {
  // A camera at z = -10 is 10 units from the plane, hence the negated z as depth.
  return camera.ScreenToWorldPoint({screenPosition.x, screenPosition.y, -camera.transform().position().z});
}

engine::Vector3 CameraUtil::WorldToScreenPoint(engine::Vector3 worldPosition, const engine::Camera& camera) {
  return camera.WorldToScreenPoint(worldPosition);
}

}  // namespace ZarnothUtils
