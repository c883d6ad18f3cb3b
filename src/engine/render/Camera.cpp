/*
 * Converts points between world, camera and screen space and picks the cameras in use. Both screen
 * conversions take their scale from PixelsPerUnitAt, which keeps them inverses of each other in
 * front of the camera. They read the object's position and rotation but not its scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"

namespace engine {
Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
  const Transform& t = transform();
  return Quaternion::Inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::CameraToWorldPoint(Vector3 local) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

// With 720 pixels, an orthographic size of 5 gives 360 / 5 = 72 pixels per unit. A 60 degree view
// at depth 10 is about 5.77 units half high, so about 62.4. A depth or size of zero or less gives
// 0, which callers must test before dividing.
float Camera::PixelsPerUnitAt(float depthZ) const {
  const float halfHeightPx = static_cast<float>(pixelHeight) * 0.5f;
  if (orthographic) return orthographicSize > 0 ? halfHeightPx / orthographicSize : 0.0f;
  const float halfFov = fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f;
  const float viewHalfHeight = depthZ * std::tan(halfFov);
  return viewHalfHeight > 0 ? halfHeightPx / viewHalfHeight : 0.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToCameraPoint(world);
  // The depth is held above zero for the scale alone; the returned z stays unclamped, so a point
  // behind the camera can still be told by its sign.
  const float s = orthographic ? PixelsPerUnitAt(0) : PixelsPerUnitAt(std::max(v.z, 1e-6f));
  return {static_cast<float>(pixelWidth) * 0.5f + v.x * s, static_cast<float>(pixelHeight) * 0.5f + v.y * s, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const float s = PixelsPerUnitAt(screen.z);
  // Without a usable scale x and y cannot be turned into units, so the answer is the point on the
  // view axis at that depth.
  if (s <= 0) return CameraToWorldPoint({0, 0, screen.z});
  const Vector3 local((screen.x - static_cast<float>(pixelWidth) * 0.5f) / s,
                      (screen.y - static_cast<float>(pixelHeight) * 0.5f) / s, screen.z);
  return CameraToWorldPoint(local);
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

Camera* Camera::main() {
  // Called every frame: the list of cameras answers without a walk of the scene. Between
  // several, the scene's order decides: objects by creation, then components on one object.
  auto before = [](const Camera* a, const Camera* b) {
    const int objectA = a->gameObject().GetInstanceID(), objectB = b->gameObject().GetInstanceID();
    return objectA != objectB ? objectA < objectB : a->GetInstanceID() < b->GetInstanceID();
  };
  Camera* tagged = nullptr;
  Camera* untagged = nullptr;
  for (Camera* c : registered()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled() || c->gameObject().IsDestroyed()) continue;
    Camera*& pick = c->CompareTag("MainCamera") ? tagged : untagged;
    if (!pick || before(c, pick)) pick = c;
  }
  return tagged ? tagged : untagged;
}

}  // namespace engine
