/*
 * Paints the selected stretch of track with one material and records it as a single change. A
 * button press passes the input check in its listener and then canApply, and ends in
 * SetMaterialOnTrack, which cuts a clip before and a clip after and hands both to the change log.
 * BuildPanel creates the buttons and keeps the parent as root, which Show switches on and off.
 */
#include "menus/editor/tools/HUDMaterialTool.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/editor/Editor.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

void HUDMaterialTool::BuildPanel(engine::RectTransform& parent) {
  root = &parent;
  const struct {
    const char* name;
    const char* sprite;
    const char* text;
    engine::Color colour;
    void (HUDMaterialTool::*click)();
  } buttons[] = {
      {"SnowButton",
       "editor_material_snow",
       "Snow",
       {0.85f, 0.85f, 0.85f, 0.9f},
       &HUDMaterialTool::OnClickedSnowButton},
      {"PowderButton",
       "editor_material_powder",
       "Powder",
       {0.95f, 0.97f, 1, 0.9f},
       &HUDMaterialTool::OnClickedPowderButton},
      {"IceButton", "editor_material_ice", "Ice", {0.55f, 0.8f, 0.95f, 0.9f}, &HUDMaterialTool::OnClickedIceButton},
      {"WaterButton",
       "editor_material_water",
       "Water",
       {0.15f, 0.4f, 0.85f, 0.9f},
       &HUDMaterialTool::OnClickedWaterButton},
  };
  // Each listener asks this handle for the tool at the time of the press and does nothing when it
  // gets null.
  const engine::Handle<HUDMaterialTool> self(this);
  float y = 20;
  for (const auto& b : buttons) {
    engine::Button* button = widgets::Button(
        parent,
        {.box = {.name = b.name, .anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, y}, .size = {120, 100}},
         .panel = {.sprite = b.sprite, .raycastTarget = true, .fallbackColor = b.colour},
         .label = {.fontSize = 24, .bold = true, .color = engine::Color(0.1f, 0.1f, 0.15f, 1), .text = b.text}});
    button->onClick.AddListener([self, click = b.click] {
      HUDMaterialTool* t = self.Get();
      if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled()) (t->*click)();
    });
    // A button is 100 high, so 110 leaves a gap of 10: the four sit at 20, 130, 240 and 350.
    y += 110;
  }
}

bool HUDMaterialTool::canApply() const { return editor && selection().hasSelection; }

// Needs an editor and a selection; Paint checks both through canApply before it calls this.
void HUDMaterialTool::SetMaterialOnTrack(TrackMaterial material) {
  OnSelectionChanged();
  Change change(editor->context());
  const Rect area = selection().selectionRectLocal();
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(trackData(), area, false);
  change.clipAfter = TrackClip::CreateFromTrack(trackData(), area, true);
  std::vector<TrackPointRef>& points = change.clipAfter.trackPoints;
  // A point's material holds for the stretch to its right, so the last point is left alone and the
  // track after the selection keeps its own. With points at 0, 4 and 10, those at 0 and 4 are
  // painted. Writing i + 1 < size also keeps an empty list from wrapping below zero.
  for (size_t i = 0; i + 1 < points.size(); ++i) points[i]->material = material;
  editor->changeLog().Do(std::move(change));
  editor->context().MarkSilhouetteDirty();
}

void HUDMaterialTool::Show(bool show) {
  // A disabled tool stays hidden even when asked to show.
  const bool active = show && isEnabled();
  if (root && root->gameObject().activeSelf() != active) root->gameObject().SetActive(active);
}

// Shifts both edges by offset.x alone; the height plays no part in a selection's range.
void HUDMaterialTool::OffsetSelection(level::Vec3 offset) {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft + offset.x, s.worldRight + offset.x, true);
}

}  // namespace LevelEditor
