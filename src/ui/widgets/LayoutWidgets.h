#pragma once
// Small layout helpers: sizes copied between rectangles, an image sized to its sprite, a
// movable rectangle kept inside its container, anchor and edge setters, a template's colour.
#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Follows a source rectangle's size (plus delta) on the chosen axes, within optional bounds.
class UICopySize : public engine::Component {
 public:
  enum class Axis { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
  engine::RectTransform* copyFrom = nullptr;
  Axis axes = Axis::Both;
  engine::Vector2 delta{0, 0};
  engine::Vector2 minSize{0, 0};  // per axis; 0: no bound
  engine::Vector2 maxSize{0, 0};
  engine::Vector2 lastSize{0, 0};
  engine::Vector2 lastDelta{0, 0};

  void RefreshSize();
  // Which of the own size's components this drives (locked in the template editor).
  void UpdateRectTransformTracker();
  bool drivesWidth() const { return drivesWidth_; }
  bool drivesHeight() const { return drivesHeight_; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool drivesWidth_ = false, drivesHeight_ = false;
};

// When started, its own width becomes the source's width (size delta).
class CopyPanelWidth : public engine::Component {
 public:
  engine::RectTransform* sourceTransform = nullptr;

 protected:
  void Start() override;
};

class SetSpriteDimensions : public engine::Component {
 public:
  engine::Image* image = nullptr;
  engine::RectTransform* rect = nullptr;

  // The rectangle takes the pixel size of the image's sprite.
  void SetDimensions();

 protected:
  void Start() override;
};

// Moves `movable` back inside `container` on the chosen axes, keeping margins (world units).
class UIAutoAdjuster : public engine::Component {
 public:
  enum AdjustmentAxis { X = 1, Y = 2 };
  int axis = X | Y;
  engine::RectTransform* container = nullptr;
  engine::RectTransform* movable = nullptr;
  int left = 0, right = 0, top = 0, bottom = 0;

  void AutoAdjustPosition();

 private:
  engine::Vector3 cornersCache[4];
};

enum class AnchorPresets {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

namespace RectTransformExtensions {
// Sets the anchored position, then both anchors to the preset's point (an unknown preset: only
// the position).
void SetAnchor(engine::RectTransform& rt, AnchorPresets preset, engine::Vector2 anchoredPosition = {0, 0});
void SetLeft(engine::RectTransform& rt, float value);
void SetRight(engine::RectTransform& rt, float value);
void SetTop(engine::RectTransform& rt, float value);
void SetBottom(engine::RectTransform& rt, float value);
}  // namespace RectTransformExtensions

class ColorTemplate : public engine::Component {
 public:
  engine::Color color = engine::Color::white();
};
