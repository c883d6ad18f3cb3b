/*
 * Holds the table of hinted buttons and builds their hidden bubbles. AttachEditorTooltips walks a
 * finished object tree, matches object names against the table and has Hang build a bubble under
 * each match that has none yet, at the spot PlacementFor gives for the arrow. The bubbles start
 * inactive; ShownTooltipLines later reports those that have been switched on. Matching goes purely
 * by name, so renaming a button's object without its table row silently drops its hint, and
 * buttons made after the walk need another call.
 */
#include "menus/editor/ui/EditorTooltips.h"

#include <unordered_map>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

using A = ArrowDirection;

// The top bar's buttons hint below them, the right column's to their left, the bottom panels'
// above them.
constexpr EditorTooltip kTooltips[] = {
    {"HomeButton", "HUD/Editor/Tooltip/Home", A::Up},
    {"HelpButton", "HUD/Editor/Tooltip/Help", A::Up},
    {"ChatButton", "HUD/Editor/Tooltip/Chat", A::Up},
    {"PlayerAvatarButton", "HUD/Editor/Tooltip/Profile", A::Up},
    {"TeamButton", "HUD/Editor/Tooltip/Team", A::Up},
    {"ShopButton", "HUD/Editor/Tooltip/Shop", A::Up},
    {"UndoButton", "HUD/Editor/Tooltip/Undo", A::Up},
    {"RedoButton", "HUD/Editor/Tooltip/Redo", A::Up},
    {"ViewToggle", "HUD/Editor/Tooltip/ViewToggle", A::Up},
    {"SculptModeButton", "HUD/Editor/Tooltip/SculptMode", A::Up},
    {"MaterialModeButton", "HUD/Editor/Tooltip/MaterialMode", A::Up},
    {"PropsModeButton", "HUD/Editor/Tooltip/PropsMode", A::Up},
    {"GarageButton", "HUD/Editor/Tooltip/Garage", A::Up},
    {"MoreButton", "HUD/Editor/Tooltip/More", A::Right},
    {"CurveToolButton", "HUD/Editor/Tooltip/CurveTool", A::Right},
    {"ScaleToolButton", "HUD/Editor/Tooltip/ScaleTool", A::Right},
    {"WhoopsToolButton", "HUD/Editor/Tooltip/WhoopsTool", A::Right},
    {"FreehandToolButton", "HUD/Editor/Tooltip/FreehandTool", A::Right},
    {"CurveApplyButton", "HUD/Editor/Tooltip/CurveApply", A::Down},
    {"CurveStraightenButton", "HUD/Editor/Tooltip/CurveStraighten", A::Down},
    {"WhoopsApplyButton", "HUD/Editor/Tooltip/WhoopsApply", A::Down},
    {"CopyButton", "HUD/Editor/Tooltip/Copy", A::Down},
    {"CutButton", "HUD/Editor/Tooltip/Cut", A::Down},
    {"PasteButton", "HUD/Editor/Tooltip/Paste", A::Down},
    {"MirrorButton", "HUD/Editor/Tooltip/Mirror", A::Down},
    {"DeleteButton", "HUD/Editor/Tooltip/Delete", A::Down},
    {"ExportOstrelButton", "HUD/Editor/Tooltip/ExportOstrel", A::Down},
    {"ExportPemvikButton", "HUD/Editor/Tooltip/ExportPemvik", A::Down},
    {"SnowButton", "HUD/Editor/Tooltip/Snow", A::Down},
    {"PowderButton", "HUD/Editor/Tooltip/Powder", A::Down},
    {"IceButton", "HUD/Editor/Tooltip/Ice", A::Down},
    {"WaterButton", "HUD/Editor/Tooltip/Water", A::Down},
    {"SpawnPropButton", "HUD/Editor/Tooltip/SpawnProp", A::Down},
    {"DestroyPropButton", "HUD/Editor/Tooltip/DestroyProp", A::Down},
    {"AutoAlignToggle", "HUD/Editor/Tooltip/AutoAlign", A::Down},
    {"LevelTerrainHandle", "HUD/Editor/Tooltip/LevelTerrain", A::Down},
};

constexpr float kGap = 6;
// Hints under or over a row of buttons wrap at the row's pitch so neighbours never meet; those
// beside a column have the room of the view.
constexpr float kRowWidth = 116;
// Used for Left and Right arrows. Against this, the 116 for rows fits the selection's edit buttons
// in HUDEditor.cpp, which stand 130 apart: neighbouring text boxes keep 14 between them.
constexpr float kColumnWidth = 300;
constexpr int kFontSize = 20;

// The bubble grows away from its button: from the button's edge facing the arrow's opposite.
struct Placement {
  // The anchor is a point on the button, the pivot the point of the bubble laid on it, both as
  // fractions from the bottom left; the offset then moves the bubble off the button.
  engine::Vector2 anchor, pivot, offset;
};

// The arrow points at the button, so the bubble lies on the opposite side. Up gives anchor (0.5,
// 0) and pivot (0.5, 1): the bubble's top centre sits on the button's bottom centre, moved down by
// kGap, which leaves 6 units between them.
Placement PlacementFor(ArrowDirection arrow) {
  switch (arrow) {
    case A::Up:
      return {{0.5f, 0}, {0.5f, 1}, {0, -kGap}};
    case A::Down:
      return {{0.5f, 1}, {0.5f, 0}, {0, kGap}};
    case A::Left:
      return {{1, 0.5f}, {0, 0.5f}, {kGap, 0}};
    case A::Right:
      return {{0, 0.5f}, {1, 0.5f}, {-kGap, 0}};
    case A::NoArrow:
      break;
  }
  // NoArrow centres the bubble on its button with no gap.
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {}};
}

// The tooltip sizes the background to its text; the text, centred on the background in a box of
// its own width, wraps the same however large the background grows. No arrow picture: the
// bubble's side says which button it tells of.
void Hang(engine::RectTransform& button, const EditorTooltip& def) {
  const Placement at = PlacementFor(def.arrow);
  // A box of no size, so it is just the anchor point on the button's edge; the background's centre
  // anchor then falls on that same point whatever the button's size.
  engine::RectTransform* box =
      widgets::Box(button, {.name = "Tooltip", .anchor = at.anchor, .pivot = at.anchor, .size = {0, 0}});
  auto* tip = box->gameObject().AddComponent<Tooltip>();
  tip->arrowDirection = def.arrow;
  tip->fontSize = kFontSize;
  engine::RectTransform* bg =
      widgets::Box(*box, {.name = "Background", .anchor = {0.5f, 0.5f}, .pivot = at.pivot, .position = at.offset});
  tip->backgroundImage = widgets::Panel(*bg, {.color = {0.05f, 0.06f, 0.09f, 0.92f}, .plain = true});
  const bool row = def.arrow == A::Up || def.arrow == A::Down;
  engine::RectTransform* text = widgets::Box(*bg, {.name = "Text", .size = {row ? kRowWidth : kColumnWidth, 600}});
  tip->text = widgets::Label(*text, {.fontSize = kFontSize, .term = def.term});
  // Hidden last, once the component has its background and text.
  box->gameObject().SetActive(false);
}

}  // namespace

std::span<const EditorTooltip> EditorTooltips() { return kTooltips; }

// A depth-first walk with its own stack, root included. A node that already has a Tooltip is
// passed over, so a repeated call adds and counts just the new ones.
int AttachEditorTooltips(engine::Transform& root) {
  std::unordered_map<std::string, const EditorTooltip*> byName;
  // The map points into the constant table, which outlives it. emplace keeps the first row if a
  // name should appear twice.
  for (const EditorTooltip& t : kTooltips) byName.emplace(t.button, &t);
  int hung = 0;
  std::vector<engine::Transform*> open{&root};
  while (!open.empty()) {
    engine::Transform* node = open.back();
    open.pop_back();
    // Children are pushed before Hang adds the bubble, so the walk does not enter the boxes it has
    // just made. They are also pushed when the node itself gets no hint, since listed buttons may
    // lie deeper.
    for (engine::Transform* child : node->children()) open.push_back(child);
    const auto it = byName.find(node->gameObject().name);
    if (it == byName.end() || node->Find("Tooltip")) continue;
    if (auto* rect = engine::AsRect(*node)) {
      Hang(*rect, *it->second);
      ++hung;
    }
  }
  return hung;
}

std::vector<std::string> ShownTooltipLines(const engine::Transform& root) {
  std::vector<std::string> lines;
  for (const Tooltip* t : root.gameObject().GetComponentsInChildren<Tooltip>(false)) {
    if (!t->gameObject().activeInHierarchy()) continue;
    const engine::Transform* button = t->transform().parent();
    // The tooltip's object is a direct child of its button, so the parent's name is the button's;
    // a tooltip without a parent is listed as "?", one without a label with empty text.
    lines.push_back("tooltip " + (button ? button->gameObject().name : std::string("?")) + " " +
                    (t->text ? t->text->text() : std::string()));
  }
  return lines;
}

}  // namespace LevelEditor
