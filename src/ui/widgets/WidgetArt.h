#pragma once
// What the widgets' templates draw with: the interface's icon sprites (data/UI/Icons) and the
// small building blocks of a code-made template.
#include <optional>
#include <string>
#include <string_view>

#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class RectTransform;
class Transform;
}  // namespace engine

namespace widgets {

// The icon atlas, read once; null (warned once) when it cannot be read.
const engine::SpriteAtlasRef& Icons();
// The interface's sprite atlas (data/UI/Framework, glimra-uiart), likewise.
const engine::SpriteAtlasRef& Framework();
// A sprite of the interface's atlas; null when the atlas or the name is missing.
engine::SpriteRef FrameworkSprite(std::string_view name);
// A sprite of the icon atlas, likewise.
engine::SpriteRef IconSprite(std::string_view name);

// The definitions of the builders below: every field has its default, so a caller names only
// what differs, e.g. Box(parent, {.name = "Tip", .position = {0, -400}, .size = {1500, 90}}).

// Margins from each edge of a parent.
struct Insets {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// A UI object anchored at one point of its parent, or stretched over it when `stretch` is set
// (anchor, position and size then unused); made inactive unless `active` (a layer shown later).
struct BoxDef {
  std::string name = "Box";
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{};
  engine::Vector2 size{};
  std::optional<Insets> stretch = {};
  bool active = true;
};

// A text showing `text` that takes no pointers unless asked; `term`, when set, is localised into it
// instead.
struct LabelDef {
  float fontSize = 36.0f;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  engine::Color color = engine::Color::white();
  float outlineWidth = 0.0f;
  engine::Color outlineColor = engine::Color::black();
  std::string text = {};
  const char* term = nullptr;
  bool shadow = false;
  // The inline sprites' atlas; null: the one every text shares.
  engine::SpriteAtlasRef spriteAtlas = {};
  bool raycastTarget = false;
};

// A tinted picture of the interface's atlas (sliced when it has borders, kept to its aspect when
// `preserveAspect`) or else of the icon atlas (kept to its aspect); without the content, or
// without a sprite, a plain box of `fallbackColor` when set, else of the tint.
// `plain` marks a box drawn without a picture on purpose (a backdrop, a scrim, a swatch).
struct PanelDef {
  const char* sprite = "popup_panel";
  engine::Color color = engine::Color::white();
  bool raycastTarget = false;
  bool plain = false;
  bool preserveAspect = false;
  std::optional<engine::Color> fallbackColor = {};
};

// A box with its panel (which takes the taps) and a label of the box's size centred on it (moved
// by `labelPosition`), or stretched over it inset by `labelInsets` when those are set.
struct ButtonDef {
  BoxDef box{};
  PanelDef panel{.raycastTarget = true};
  LabelDef label{.bold = true};
  std::optional<Insets> labelInsets = {};
  engine::Vector2 labelPosition{};
};

inline BoxDef DefaultBoxDef() { return {}; }
inline LabelDef DefaultLabelDef() { return {}; }
inline PanelDef DefaultPanelDef() { return {}; }
inline ButtonDef DefaultButtonDef() { return {}; }

engine::RectTransform* Box(engine::Transform& parent, const BoxDef& def);
engine::Text* Label(engine::RectTransform& box, const LabelDef& def);
engine::Image* Panel(engine::RectTransform& box, const PanelDef& def);
// `label`, when given, is set to the button's label.
engine::Button* Button(engine::Transform& parent, const ButtonDef& def, engine::Text** label = nullptr);

// An icon image of the atlas that takes no pointers.
engine::Image* Icon(engine::RectTransform& box, std::string_view sprite);

}  // namespace widgets
