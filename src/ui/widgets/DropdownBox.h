#pragma once
// A dropdown drawn by a code-made template: a plain panel that takes the taps, its caption, and a
// hidden list template of `listHeight` with one item row.
#include "engine/ui/Graphic.h"

namespace engine {
class Dropdown;
class RectTransform;
}  // namespace engine

namespace widgets {

struct DropdownDef {
  engine::Color color{0.25f, 0.3f, 0.4f, 1};
  engine::Color listColor{0.15f, 0.18f, 0.25f, 1};
  float captionFontSize = 32;
  float itemFontSize = 30;
  float listHeight = 300;
};

// The dropdown on `box`.
engine::Dropdown* Dropdown(engine::RectTransform& box, const DropdownDef& def);

}  // namespace widgets
