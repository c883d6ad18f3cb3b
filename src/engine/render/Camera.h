#pragma once
// A camera looking along its object's forward axis (+z unrotated), y up. Perspective or
// orthographic; the draw path projects with the same numbers as WorldToScreenPoint. Screen
// positions are in pixels with (0, 0) at the bottom left and z the distance in front of the
// camera, as the scene code expects. With a targetTexture it draws into that instead of the frame.
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Registered.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Camera : public Component, public Registered<Camera> {
 public:
  enum class ClearFlags { SolidColor, Nothing };

  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float fieldOfView = 60.0f;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras draw in rising depth
  // SolidColor clears colour and depth; Nothing keeps the colour and clears only depth.
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
  // Layers drawn (bit per layer): all but the off-screen rigs' (render/RenderLayers.h).
  int cullingMask = kSceneCullingMask;
  // Drawn into instead of the frame when set.
  RenderTextureRef targetTexture;

  // The size of what it draws into; the draw path sets it from the output (or the target
  // texture) each frame.
  int pixelWidth = 1280;
  int pixelHeight = 720;
  float aspect() const {
    return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
  }

  // World point to camera space (x right, y up, z forward).
  Vector3 WorldToCameraPoint(Vector3 world) const;
  Vector3 CameraToWorldPoint(Vector3 local) const;
  // World point to pixels; z is the camera-space depth. Points behind a perspective camera get
  // a negative z and their x, y are not meaningful.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Pixels plus a camera-space depth z to a world point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Pixels per world unit at a camera-space depth (constant for orthographic cameras).
  float PixelsPerUnitAt(float depthZ) const;

  // The first enabled camera tagged "MainCamera", else the first enabled camera; null when none.
  static Camera* main();
  // Every enabled camera on an active object, by rising depth (creation order for equal ones).
  static std::vector<Camera*> allCameras();

 private:
};

}  // namespace engine
