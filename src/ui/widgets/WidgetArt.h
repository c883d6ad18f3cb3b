#pragma once
// What the widgets' templates draw with: the interface's icon sprites (data/UI/Icons) and the
// small building blocks of a code-made template.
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

// A UI object under parent anchored at one point, placed and sized.
engine::RectTransform* Box(engine::Transform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 pivot,
                           engine::Vector2 position, engine::Vector2 size);
// The definitions of the builders below: every field has its default, so a caller names only
// what differs, e.g. Box(parent, {.name = "Tip", .position = {0, -400}, .size = {1500, 90}}).

// A UI object anchored at one point of its parent.
struct BoxDef {
  std::string name = "Box";
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{};
  engine::Vector2 size{};
};

// A text that takes no pointers unless asked; `term`, when set, is localised into it.
struct LabelDef {
  float fontSize = 36.0f;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  engine::Color color = engine::Color::white();
  float outlineWidth = 0.0f;
  engine::Color outlineColor = engine::Color::black();
  const char* term = nullptr;
  bool shadow = false;
  // The inline sprites' atlas; null: the one every text shares.
  engine::SpriteAtlasRef spriteAtlas = {};
  bool raycastTarget = false;
};

// A tinted picture of the interface's atlas (sliced when it has borders) or else of the icon
// atlas (kept to its aspect); without the content, or without a sprite, a plain box of the tint.
struct PanelDef {
  const char* sprite = "popup_panel";
  engine::Color color = engine::Color::white();
  bool raycastTarget = false;
};

// A box with its panel (which takes the taps) and a label of the box's size centred on it.
struct ButtonDef {
  BoxDef box{};
  PanelDef panel{.raycastTarget = true};
  LabelDef label{.bold = true};
};

inline BoxDef DefaultBoxDef() { return {}; }
inline LabelDef DefaultLabelDef() { return {}; }
inline PanelDef DefaultPanelDef() { return {}; }
inline ButtonDef DefaultButtonDef() { return {}; }

engine::RectTransform* Box(engine::Transform& parent, const BoxDef& def);
engine::Text* Label(engine::RectTransform& box, const LabelDef& def);
engine::Image* Panel(engine::RectTransform& box, const PanelDef& def);
engine::Button* Button(engine::Transform& parent, const ButtonDef& def);

// An icon image of the atlas that takes no pointers.
engine::Image* Icon(engine::RectTransform& box, std::string_view sprite);
// A white label that takes no pointers.
engine::Text* Label(engine::RectTransform& box, float fontSize, engine::TextAnchor alignment);

}  // namespace widgets
