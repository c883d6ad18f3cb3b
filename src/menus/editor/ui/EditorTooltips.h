#pragma once
// The editor's hints: one tooltip under each button of the editing modes (sculpt, material,
// props) and of the top bar, named by the button's object. They hang hidden under their buttons;
// the HUD's tooltip handler shows them in the tools-and-tooltips view only.
#include <span>
#include <string>
#include <vector>

#include "ui/widgets/Tooltip.h"

namespace engine {
class Transform;
}

namespace LevelEditor {

struct EditorTooltip {
  const char* button;
  const char* term;
  // Where the bubble's arrow points: at its button, from the side with room on screen.
  ArrowDirection arrow;
};

// Every hinted button, each name once.
std::span<const EditorTooltip> EditorTooltips();

// Hangs a hidden tooltip under every listed button below root that has none; the count hung.
int AttachEditorTooltips(engine::Transform& root);

// "tooltip BUTTON TEXT" for each tooltip below root that shows.
std::vector<std::string> ShownTooltipLines(const engine::Transform& root);

}  // namespace LevelEditor
