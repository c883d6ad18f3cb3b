#pragma once
// The sculpt mode's tool panel: a button for each of the four sculpt tools, the selected one
// lit. Its input switch is off while the level view pans or pinches with two fingers.

#include "core/Component.h"
#include "core/Math.h"
#include "menus/editor/geometry/EditContext.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace LevelEditor {

class HUDEditor;

class HUDSculpting : public engine::Component {
 public:
  static constexpr int kToolCount = 4;
  static constexpr SculptToolType kTools[kToolCount] = {SculptToolType::Curve, SculptToolType::Scale,
                                                        SculptToolType::Whoops, SculptToolType::Draw};

  HUDEditor* hud = nullptr;
  engine::RectTransform* toolSelectionRoot = nullptr;
  engine::Image* toolImages[kToolCount] = {};
  engine::Color unselectedColors[kToolCount] = {};
  bool areToolsEnabled = true;

  void OnClickSelectCurveTool() { Select(SculptToolType::Curve); }
  void OnClickSelectScaleTool() { Select(SculptToolType::Scale); }
  void OnClickSelectWhoopsTool() { Select(SculptToolType::Whoops); }
  void OnClickSelectFreehandTool() { Select(SculptToolType::Draw); }
  // Each tool's button lit when its tool is the selected one.
  void UpdateToolColors();
  // Whether the button of `tool` shows as selected.
  bool isShownSelected(SculptToolType tool) const;

  // The panel's buttons, bottom right, under `parent`.
  static HUDSculpting* Create(HUDEditor& hud, engine::RectTransform& parent);

 private:
  void Select(SculptToolType tool);
};

}  // namespace LevelEditor
