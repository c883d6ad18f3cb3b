#pragma once
// Canvases: the roots of UI trees. An overlay canvas covers the screen in pixels (its world
// space is the screen's, origin bottom left); a camera canvas stands at planeDistance in front of
// its camera and fills its view; a world canvas is a rectangle in the scene, drawn among the
// scene's transparent geometry. Screen canvases are drawn after the scene: camera canvases by
// their camera's depth, overlays last, each set by sortingOrder.
//
// A CanvasScaler scales a screen canvas so that a reference resolution (1920x1080) fits the
// safe area (DeviceInfo's insets), blending between matching its width and its height, or
// expanding (the whole reference stays on screen) or shrinking (the reference covers the screen).
// A derived scaler may replace the scale-with-screen-size step.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Rect.h"
#include "engine/render/Registered.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Graphic;
class Texture2D;
class Material;
namespace detail {
struct CanvasBuild;
}

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component, public Registered<Canvas> {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera;  // camera canvases: the camera; world canvases: the one events use
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  // World canvases: output pixels per canvas unit that text is rasterised at; 0 takes it from
  // the camera that sees the canvas.
  float referencePixelsPerUnit = 0.0f;

  RectTransform* rectTransform() const { return AsRect(transform()); }
  float scaleFactor() const { return scaleFactor_; }
  // A canvas with no canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The camera screen points pass through to reach this canvas; null for overlays (and for a
  // camera canvas without its camera).
  const Camera* eventCamera() const;
  // Output pixels per canvas unit, the size text is rasterised at.
  float pixelsPerUnit() const;

  // The screen (output) size in pixels; the draw path sets it from its frame each frame.
  static void SetScreenSize(int width, int height);
  static int screenWidth();
  static int screenHeight();
  // The screen less the device's safe-area insets, in pixels.
  static Rect SafeArea();

  // Lays out every root canvas and rebuilds what it draws and what it hit-tests.
  static void ForceUpdateCanvases();
  // Enabled root canvases on active objects in draw order (world canvases left out).
  static void ScreenCanvasesInOrder(std::vector<Canvas*>& out);

  // What the last rebuild produced (engine-internal).
  detail::CanvasBuild& build() const { return *build_; }

 private:
  friend struct detail::CanvasBuild;
  void PlaceRoot();
  float scaleFactor_ = 1.0f;
  std::unique_ptr<detail::CanvasBuild> build_;
};

class CanvasScaler : public Component {
 public:
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  Vector2 referenceResolution{1920, 1080};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // MatchWidthOrHeight: 0 matches the width, 1 the height, between blends them (in log space).
  float matchWidthOrHeight = 0.5f;
  // Off: fits the whole screen.
  bool fitSafeArea = true;

  // The scale factor for a screen of the given area.
  float ScaleFor(Vector2 area) const;
  // The scale-with-screen-size step: the canvas runs it before each layout and then takes
  // scaleFactor(). This one fits the reference into the area above.
  virtual void HandleScaleWithScreenSize();
  float scaleFactor() const { return scaleFactor_; }

 protected:
  void SetScaleFactor(float s) { scaleFactor_ = s > 0 && s < 1e6f ? s : 1.0f; }

 private:
  float scaleFactor_ = 1.0f;
};

// Fades and blocks a subtree: alpha multiplies down the tree (until a group that ignores its
// parents); a group that does not block raycasts lets pointers through every graphic below it;
// one that is not interactable disables the selectables below it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 protected:
  void Awake() override { detail::UIPart<CanvasGroup>(*this, &RectTransform::UIParts::group, true); }
  void OnDestroy() override { detail::UIPart<CanvasGroup>(*this, &RectTransform::UIParts::group, false); }
};

// Clips its subtree to its rectangle (screen canvases; rectangular, on screen axes).
class RectMask2D : public Component {
 protected:
  void Awake() override { detail::UIPart<RectMask2D>(*this, &RectTransform::UIParts::mask, true); }
  void OnDestroy() override { detail::UIPart<RectMask2D>(*this, &RectTransform::UIParts::mask, false); }
};

// Keeps its rect transform on the safe area of the screen (its parent should span the canvas).
class SafeAreaFitter : public Component {
 public:
  void Apply();

 protected:
  void Awake() override { detail::UIPart<SafeAreaFitter>(*this, &RectTransform::UIParts::safeArea, true); }
  void OnDestroy() override { detail::UIPart<SafeAreaFitter>(*this, &RectTransform::UIParts::safeArea, false); }
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace engine
