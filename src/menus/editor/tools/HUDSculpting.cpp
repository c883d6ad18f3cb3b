/*
 * Builds a column of four tool buttons and keeps the selected one highlighted. A click goes
 * through its button's handler to select a tool; Select passes the choice to the HUD, and
 * UpdateToolColors then reads the selection back from there. The HUD thus holds the selection, and
 * this panel stores only the images and their normal colours.
 */
#include "menus/editor/tools/HUDSculpting.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

const engine::Color kSelected(1.0f, 0.62f, 0.12f, 0.95f);
const engine::Color kFallback(0.1f, 0.12f, 0.16f, 0.8f);

}  // namespace

HUDSculpting* HUDSculpting::Create(HUDEditor& hud, engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "ToolSelection", .stretch = widgets::Insets{}});
  auto* panel = root->gameObject().AddComponent<HUDSculpting>();
  panel->hud = &hud;
  panel->toolSelectionRoot = root;
  // The order has to match kTools, because the highlight of image i is decided by kTools[i].
  const struct {
    const char* name;
    const char* sprite;
    const char* text;
    void (HUDSculpting::*click)();
  } buttons[kToolCount] = {
      {"CurveToolButton", "editor_tool_curve", "", &HUDSculpting::OnClickSelectCurveTool},
      {"ScaleToolButton", "editor_tool_scale", "", &HUDSculpting::OnClickSelectScaleTool},
      {"WhoopsToolButton", "editor_tool_whoops", "", &HUDSculpting::OnClickSelectWhoopsTool},
      {"FreehandToolButton", "editor_tool_freehand", "", &HUDSculpting::OnClickSelectFreehandTool},
  };
  const engine::Handle<HUDSculpting> self(panel);
  // Buttons stack upwards from the bottom right corner at y = 20, 130, 240 and 350; each is 100
  // high, which leaves gaps of 10.
  float y = 20;
  for (int i = 0; i < kToolCount; ++i) {
    const auto& b = buttons[i];
    engine::Button* button = widgets::Button(
        *root, {.box = {.name = b.name, .anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, y}, .size = {120, 100}},
                .panel = {.sprite = b.sprite, .raycastTarget = true, .fallbackColor = kFallback},
                .label = {.fontSize = 24, .bold = true, .text = b.text}});
    panel->toolImages[i] = button->gameObject().GetComponent<engine::Image>();
    // Saved before any highlight is applied, or the highlight would become the colour to go back
    // to.
    if (panel->toolImages[i]) panel->unselectedColors[i] = panel->toolImages[i]->color;
    button->onClick.AddListener([self, click = b.click] {
      if (HUDSculpting* p = self.Get()) (p->*click)();
    });
    y += 110;
  }
  return panel;
}

void HUDSculpting::Select(SculptToolType tool) {
  // A click while the tools or the HUD's input are disabled is dropped and leaves the colours as
  // they are.
  if (!areToolsEnabled || !hud || !hud->inputEnabled()) return;
  hud->SetSelectedToolType(tool);
  UpdateToolColors();
}

// Compares the image's actual colour, not the HUD's selection, so it turns true only after
// UpdateToolColors has run. A missing image counts as not selected.
bool HUDSculpting::isShownSelected(SculptToolType tool) const {
  for (int i = 0; i < kToolCount; ++i)
    if (kTools[i] == tool) return toolImages[i] && toolImages[i]->color == kSelected;
  return false;
}

void HUDSculpting::UpdateToolColors() {
  // Without a HUD the curve tool is shown as selected.
  const SculptToolType selected = hud ? hud->selectedToolType() : SculptToolType::Curve;
  for (int i = 0; i < kToolCount; ++i)
    if (toolImages[i]) toolImages[i]->color = kTools[i] == selected ? kSelected : unselectedColors[i];
}

}  // namespace LevelEditor
