#pragma once
// The rich-text tags texts use, read into runs of one style:
//   <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (black, blue, green, orange, purple, red,
//   white, yellow; quotes allowed), <#RRGGBB>, all closed by </color>;
//   <size=N> (units), <size=N%> (of the text's size), <size=+N>, <size=-N> (from the text's
//   size), closed by </size>; <b></b>, <i></i>; <space=N> (units; "Nem" in font sizes);
//   <sprite name=X> (an icon from the text's sprite atlas; quotes allowed).
// Anything else between angle brackets, an unknown or malformed tag, stays text. A closing tag
// with nothing open is dropped.
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace engine {

struct RichRun {
  enum class Kind { Text, Space, Sprite };
  Kind kind = Kind::Text;
  std::string text;  // Text: UTF-8; Sprite: the sprite's name
  float size = 0;    // font size; Space: the width
  Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const RichRun&) const = default;
};

class RichText {
 public:
  // The runs of `text` into `out` (replacing what it held).
  static void Parse(std::string_view text, float baseSize, Color baseColor, bool baseBold, std::vector<RichRun>& out);
  // A colour from "#RRGGBB", "#RRGGBBAA" or a name; false when it is neither.
  static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace engine
