/*
 * Turns the cliffs that terrain finds into a pool of buttons placed over the side view.
 * UpdateHandles fetches the cliffs, grows or shrinks handles to match, and gives each handle its
 * two end points through Init, which picks the icon and moves the button. A tap runs back the
 * other way, from the handle to the layer's LevelPoints and on to the terrain's, and then the pool
 * is refreshed.
 */
#include "menus/editor/ui/HUDLevelTerrainHandle.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/EditorTooltips.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kSize = 64;

// Accepts a null box, and leaves SetActive alone when the state already matches, since this runs
// for the buttons on every update.
void SetShown(engine::RectTransform* box, bool shown) {
  if (box && box->gameObject().activeSelf() != shown) box->gameObject().SetActive(shown);
}

// Falls back to the level's own track while there is no intermediate one. The result is a
// reference into the editor's data, so fetch it anew instead of storing it.
const TrackData& ShownTrack(const Editor& editor) {
  return editor.lastIntermediateData ? *editor.lastIntermediateData : *editor.context().levelData->trackData;
}

}  // namespace

// ---------------------------------------------------------------- a button

void HUDLevelTerrainHandle::Init(const TrackPoint& left, const TrackPoint& right) {
  leftPoint = left;
  rightPoint = right;
  // Strict comparison: heights 5 to 2 show leftRoot, while 2 to 5 or two equal heights show
  // rightRoot, so one icon shows at a time.
  const bool fallsRight = left.position.y > right.position.y;
  SetShown(leftRoot, fallsRight);
  SetShown(rightRoot, !fallsRight);
  UpdatePosition();
}

void HUDLevelTerrainHandle::UpdatePosition() {
  if (!hud || !hud->editor || !rectTransform) return;
  const Editor& editor = *hud->editor;
  const TrackData& t = ShownTrack(editor);
  const int lap = editor.context().selection.selectedLap;
  // The middle is taken in track coordinates and only then converted for the lap: ends at x 10 and
  // 14 pass 12 to ToWorldX. z is used unconverted.
  const engine::Vector3 mid{TrackUtil::ToWorldX(t, (leftPoint.position.x + rightPoint.position.x) / 2, lap),
                            TrackUtil::ToWorldY(t, (leftPoint.position.y + rightPoint.position.y) / 2, lap),
                            (leftPoint.position.z + rightPoint.position.z) / 2};
  rectTransform->SetAnchoredPosition(hud->TransformWorldPointToHUD(mid));
}

void HUDLevelTerrainHandle::OnPointerClick(engine::PointerEventData&) {
  // RegisterDrag comes last, so an early return leaves no drag registered. It refuses the tap
  // while input is off or another kind of handle is being dragged.
  if (!hud || !terrain || !hud->RegisterDrag(*this)) return;
  // Copies, because LevelPoints takes references and its UpdateHandles rewrites these two fields
  // through Init.
  const TrackPoint left = leftPoint, right = rightPoint;
  terrain->LevelPoints(left, right);
  hud->UnregisterDrag(*this);
}

// ---------------------------------------------------------------- the layer

HUDLevelTerrain* HUDLevelTerrain::Create(HUDEditor& hud, engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "LevelTerrain", .stretch = widgets::Insets{}});
  auto* layer = root->gameObject().AddComponent<HUDLevelTerrain>();
  layer->hud = &hud;
  layer->root = root;
  // Hidden until UpdateHandles finds the terrain visible. The layer has no Update of its own, so
  // its owner must call UpdateHandles.
  root->gameObject().SetActive(false);
  return layer;
}

HUDLevelTerrainHandle* HUDLevelTerrain::MakeHandle() {
  // The lower left anchor matches the origin of HUD points, and the centred pivot puts the
  // button's middle on the cliff.
  engine::RectTransform* box = widgets::Box(
      *root, {.name = "LevelTerrainHandle", .anchor = {0, 0}, .pivot = {0.5f, 0.5f}, .size = {kSize, kSize}});
  // Fully transparent, but a raycast target, so the whole square takes taps.
  widgets::Panel(*box, {.color = {0, 0, 0, 0}, .raycastTarget = true, .plain = true});
  auto* handle = box->gameObject().AddComponent<HUDLevelTerrainHandle>();
  handle->hud = hud;
  handle->terrain = this;
  handle->rectTransform = box;
  // Two pictures of one button: the step down on the side the cliff falls to.
  auto icon = [&](const char* name, const char* text) {
    engine::RectTransform* face = widgets::Box(*box, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*face, {.color = {0.95f, 0.6f, 0.15f, 0.9f}, .plain = true});
    engine::RectTransform* mark = widgets::Box(*face, {.name = "Mark", .stretch = widgets::Insets{}});
    widgets::Label(*mark, {.fontSize = 40, .bold = true, .text = text});
    return face;
  };
  handle->leftRoot = icon("LeftRoot", "\\");
  handle->rightRoot = icon("RightRoot", "/");
  // A button made while the hints show shows its own.
  if (AttachEditorTooltips(box->transform()) > 0 && hud->tooltipHandler) hud->tooltipHandler->UpdateChildTooltips();
  return handle;
}

void HUDLevelTerrain::UpdateHandles() {
  if (!hud || !hud->editor) return;
  const EditContext& context = hud->editor->context();
  terrain.UpdateHandles(context);
  // Set before the return so that the layer also gets hidden; its handles stay in the pool for the
  // next showing.
  SetShown(root, terrain.visible);
  if (!terrain.visible) return;
  const size_t count = terrain.buttons.size();
  for (size_t i = 0; i < count; ++i) {
    // The pool grows by one at a time, so i never passes its size: with two handles and three
    // cliffs, only i = 2 makes a new one.
    if (i == handles.size()) handles.push_back(MakeHandle());
    SetShown(handles[i]->rectTransform, true);
    handles[i]->Init(terrain.buttons[i].p1, terrain.buttons[i].p2);
  }
  while (handles.size() > count) {
    engine::Destroy(handles.back()->gameObject());
    handles.pop_back();
  }
}

// Needs hud and its editor to be set. The buttons are refreshed within the call instead of at the
// next frame.
void HUDLevelTerrain::LevelPoints(const TrackPoint& p1, const TrackPoint& p2) {
  Editor& editor = *hud->editor;
  terrain.LevelPoints(editor.context(), editor.changeLog(), p1, p2);
  UpdateHandles();
}

std::string HUDLevelTerrain::StatusLine() const {
  // Tested first, so hud and its editor are needed only while the terrain shows.
  if (!terrain.visible) return "terrain hidden";
  std::string line = fmt::format("terrain {}", handles.size());
  const Editor& editor = *hud->editor;
  const TrackData& t = ShownTrack(editor);
  const int lap = editor.context().selection.selectedLap;
  for (const HUDLevelTerrainHandle* h : handles)
    line += fmt::format(" {:g}", TrackUtil::ToWorldX(t, (h->leftPoint.position.x + h->rightPoint.position.x) / 2, lap));
  return line;
}

}  // namespace LevelEditor
