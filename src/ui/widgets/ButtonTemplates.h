#pragma once
// The buttons' templates, built in code: what a screen or popup puts in its layout. Sprites come
// from the given atlas by name ("Button_Proceed", "Button_Proceed_Pressed", ... "Button_Glow",
// "Button_Selected", "Toggle_On", "Toggle_Off", "Tab_Selected", "Tab_Unselected", "Switch_Left",
// "Switch_Right", "Switch_Neutral"); without an atlas, or for a name it lacks, a solid image of
// the style's colour stands in.
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/MenuButton.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/TabSwitcher.h"
#include "ui/widgets/ToggleButton.h"

namespace WidgetTemplates {

// The sprite's name for a status ("Button_Proceed" ...) and its pressed look's.
std::string StatusSpriteName(NormalizedButton::Status status);
std::string StatusPressedSpriteName(NormalizedButton::Status status);
// The stand-in colour of a status's image.
engine::Color StatusColor(NormalizedButton::Status status);

struct NormalizedButtonParts {
  NormalizedButton* button = nullptr;
  MenuButton* menuButton = nullptr;  // on the same object; its text is the label
  engine::Text* label = nullptr;
  GlowingButton* glow = nullptr;
};
// A status button named `name` under parent: six status images, a pulsing proceed glow (hidden),
// one centred label whose colour follows the status.
NormalizedButtonParts BuildNormalizedButton(engine::RectTransform& parent, std::string name, std::string_view label,
                                            NormalizedButton::Status status, engine::Vector2 size = {380, 120},
                                            const engine::SpriteAtlas* sprites = nullptr);

struct MenuToggleParts {
  engine::Toggle* toggle = nullptr;
  MenuToggle* menuToggle = nullptr;
  engine::GameObject* onLook = nullptr;
  engine::GameObject* offLook = nullptr;
};
MenuToggleParts BuildMenuToggle(engine::RectTransform& parent, std::string name, bool isOn,
                                engine::Vector2 size = {160, 80}, const engine::SpriteAtlas* sprites = nullptr);

struct ToggleButtonParts {
  ToggleButton* toggleButton = nullptr;
  engine::Button* leftHalf = nullptr;
  engine::Button* rightHalf = nullptr;
};
ToggleButtonParts BuildToggleButton(engine::RectTransform& parent, std::string name, engine::Vector2 size = {240, 80},
                                    const engine::SpriteAtlas* sprites = nullptr);

struct TabSwitcherParts {
  TabSwitcher* switcher = nullptr;
  std::vector<TabButton*> buttons;
  std::vector<engine::RectTransform*> contents;
};
// One tab button and one content rectangle a label.
TabSwitcherParts BuildTabSwitcher(engine::RectTransform& parent, std::string name,
                                  const std::vector<std::string>& labels, engine::Vector2 size = {900, 600},
                                  const engine::SpriteAtlas* sprites = nullptr);

}  // namespace WidgetTemplates
