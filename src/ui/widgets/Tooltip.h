#pragma once
// A hint bubble: a text on a background that grows with it (at least 32 x 46), with an optional
// arrow on one side; and the handler that shows, hides and sizes every tooltip below it (the
// level editor's HUD drives it). A tooltip lays itself out for two frames after each change, as
// its text's size settles only once it has been drawn.
#include <cstdint>

#include "core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

enum class ArrowDirection { Left = 0, Right = 1, Up = 2, Down = 3, NoArrow = 4 };

class Tooltip : public engine::Component {
 public:
  static constexpr float kMinTextWidth = 16;
  static constexpr float kPadding = 16;
  static constexpr float kMinHeight = 46;

  engine::Image* backgroundImage = nullptr;
  // May be missing: then nothing moves for the arrow.
  engine::Image* arrowImage = nullptr;
  engine::Text* text = nullptr;
  ArrowDirection arrowDirection = ArrowDirection::NoArrow;
  int fontSize = 40;

  // Lays out again for the next two frames.
  void MakeDirty() { isDirty = 2; }
  void SetMaterialsEditFriendly() { MakeDirty(); }
  // Frames of layout still to come.
  int isDirtyFrames() const { return isDirty; }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Layout();
  int isDirty = 2;
};

class TooltipHandler : public engine::Component {
 public:
  bool areVisible = true;
  int fontSize = 40;

  // Every tooltip below it, inactive ones too: shown or hidden by areVisible, at fontSize, laid
  // out again.
  void UpdateChildTooltips();
  void SetMaterialsEditFriendly() { UpdateChildTooltips(); }
};
