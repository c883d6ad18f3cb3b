/*
 * Builds the editor's HUD and carries input between the screen, the tools and the track selection.
 * Create assembles the object tree; Init then sets the view mode and starts the selected tool.
 * HUDLevelView turns drags, pinches and taps on the bare level into camera moves, zoom or a new
 * selection, converting points through HUDEditor's ScreenToWorld, and tells the current tool when
 * the selection changes. RefreshSelectionFrame goes the other way, from world to HUD, to place the
 * markers and the frame. RegisterDrag and UnregisterDrag arbitrate so that handles of just one
 * kind are dragged at a time.
 */
#include "menus/editor/ui/HUDEditor.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/builder/Level.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/tools/HUDMaterialTool.h"
#include "menus/editor/tools/HUDPropsTool.h"
#include "menus/editor/tools/HUDSculptCurveTool.h"
#include "menus/editor/tools/HUDSculptFreehandTool.h"
#include "menus/editor/tools/HUDSculptScaleTool.h"
#include "menus/editor/tools/HUDSculptWhoopsTool.h"
#include "menus/editor/tools/HUDSculpting.h"
#include "menus/editor/ui/EditorContextMenu.h"
#include "menus/editor/ui/EditorTooltips.h"
#include "menus/editor/ui/HUDLevelTerrainHandle.h"
#include "menus/editor/ui/HUDSelectionHandles.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr int kSortingOrder = 10;

using ZarnothUtils::CameraUtil;

}  // namespace

// Values outside the enum fall through the switch to "Unknown"; ToolName does the same.
const char* ViewModeName(EditorViewMode mode) {
  switch (mode) {
    case EditorViewMode::Minimalistic:
      return "Minimalistic";
    case EditorViewMode::Tools:
      return "Tools";
    case EditorViewMode::ToolsAndTooltips:
      return "ToolsAndTooltips";
  }
  return "Unknown";
}

const char* ToolName(SculptToolType tool) {
  switch (tool) {
    case SculptToolType::Curve:
      return "Curve";
    case SculptToolType::Scale:
      return "Scale";
    case SculptToolType::Whoops:
      return "Whoops";
    case SculptToolType::Draw:
      return "Draw";
    case SculptToolType::Material:
      return "Material";
    case SculptToolType::Props:
      return "Props";
  }
  return "Unknown";
}

// ---------------------------------------------------------------- HUDEditor

HUDEditor* HUDEditor::Create(Editor& editor) {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject("HUDEditor");
  go->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto* hud = go->AddComponent<HUDEditor>();
  hud->editor = &editor;
  hud->rectTransform = engine::AsRect(*go);

  // The level view and the selection frame hang on the HUD itself, not under Tools, so hiding the
  // tools in the minimalistic view leaves them in place.
  engine::RectTransform* view = widgets::Box(go->transform(), {.name = "LevelView", .stretch = widgets::Insets{}});
  // Fully transparent, but a raycast target: it is there to catch the pointer over the bare level
  // for HUDLevelView.
  widgets::Panel(*view, {.color = {1, 1, 1, 0}, .raycastTarget = true, .plain = true});
  hud->levelView = view->gameObject().AddComponent<HUDLevelView>();
  hud->levelView->hudEditor = hud;

  engine::RectTransform* frame =
      widgets::Box(go->transform(), {.name = "TrackSelection", .anchor = {0, 0}, .size = {0, 0}});
  frame->SetSizeDelta({0, 0});
  widgets::Panel(*frame, {.color = {1, 1, 1, 0.12f}, .plain = true});
  auto* selectionHud = frame->gameObject().AddComponent<HUDSelection>();
  selectionHud->rectTransform = frame;
  engine::RectTransform* height = widgets::Box(*frame, {.name = "HeightSelection", .anchor = {0.5f, 0}});
  widgets::Panel(*height, {.color = {1, 0.85f, 0.2f, 0.25f}, .plain = true});
  selectionHud->heightSelection = height;
  hud->trackSelectionHUD = selectionHud;

  // Parent of the tools, the edit buttons and the markers, so that Show can hide them with one
  // switch. Of the six tool roots the curve's is left active here and the others are switched off
  // once built.
  hud->toolsRoot = widgets::Box(go->transform(), {.name = "Tools", .stretch = widgets::Insets{}});
  engine::RectTransform* curve = widgets::Box(*hud->toolsRoot, {.name = "CurveTool", .stretch = widgets::Insets{}});
  hud->curveEditorTool = curve->gameObject().AddComponent<HUDSculptCurveTool>();
  hud->curveEditorTool->editor = &editor;
  hud->curveEditorTool->root = curve;
  hud->curveEditorTool->BuildHandles(*curve);
  engine::RectTransform* scale = widgets::Box(*hud->toolsRoot, {.name = "ScaleTool", .stretch = widgets::Insets{}});
  hud->scaleEditorTool = scale->gameObject().AddComponent<HUDSculptScaleTool>();
  hud->scaleEditorTool->editor = &editor;
  hud->scaleEditorTool->BuildHandles(*scale);
  scale->gameObject().SetActive(false);
  engine::RectTransform* whoops = widgets::Box(*hud->toolsRoot, {.name = "WhoopsTool", .stretch = widgets::Insets{}});
  hud->whoopsEditorTool = whoops->gameObject().AddComponent<HUDSculptWhoopsTool>();
  hud->whoopsEditorTool->editor = &editor;
  hud->whoopsEditorTool->BuildHandles(*whoops);
  whoops->gameObject().SetActive(false);
  engine::RectTransform* draw = widgets::Box(*hud->toolsRoot, {.name = "FreehandTool", .stretch = widgets::Insets{}});
  hud->drawEditorTool = draw->gameObject().AddComponent<HUDSculptFreehandTool>();
  hud->drawEditorTool->editor = &editor;
  hud->drawEditorTool->BuildSurface(*draw);
  draw->gameObject().SetActive(false);
  engine::RectTransform* material =
      widgets::Box(*hud->toolsRoot, {.name = "MaterialTool", .stretch = widgets::Insets{}});
  hud->materialEditorTool = material->gameObject().AddComponent<HUDMaterialTool>();
  hud->materialEditorTool->editor = &editor;
  hud->materialEditorTool->BuildPanel(*material);
  material->gameObject().SetActive(false);
  engine::RectTransform* props = widgets::Box(*hud->toolsRoot, {.name = "PropsTool", .stretch = widgets::Insets{}});
  hud->propsEditorTool = props->gameObject().AddComponent<HUDPropsTool>();
  hud->propsEditorTool->editor = &editor;
  hud->propsEditorTool->BuildPanel(*props);
  props->gameObject().SetActive(false);
  hud->levelTerrain = HUDLevelTerrain::Create(*hud, *hud->toolsRoot);
  hud->editSelectionRoot = widgets::Box(*hud->toolsRoot, {.name = "EditSelection", .stretch = widgets::Insets{}});

  // The selection's edits, along the bottom.
  const struct {
    const char* name;
    const char* sprite;
    const char* text;
    void (HUDEditor::*click)();
  } edits[] = {
      {"CopyButton", "editor_copy", "Copy", &HUDEditor::OnClickCopy},
      {"CutButton", "editor_cut", "Cut", &HUDEditor::OnClickCut},
      {"PasteButton", "editor_paste", "Paste", &HUDEditor::OnClickPaste},
      {"MirrorButton", "editor_mirror", "Mirror", &HUDEditor::OnClickMirror},
      {"DeleteButton", "editor_delete", "Delete", &HUDEditor::OnClickDelete},
      {"ExportOstrelButton", "editor_export", ".trk", &HUDEditor::OnClickExportOstrel},
      {"ExportPemvikButton", "editor_export", ".track", &HUDEditor::OnClickExportPemvik},
  };
  // Buttons 120 wide at a step of 130 leave gaps of 10: the seven start at 20, 150 and so on up to
  // 800, and the row ends at 920.
  float x = 20;
  const engine::Handle<HUDEditor> self(hud);
  for (const auto& e : edits) {
    engine::Button* b = widgets::Button(
        *hud->editSelectionRoot,
        {.box = {.name = e.name, .anchor = {0, 0}, .pivot = {0, 0}, .position = {x, 20}, .size = {120, 90}},
         .panel = {.sprite = e.sprite, .raycastTarget = true, .fallbackColor = engine::Color(0.1f, 0.12f, 0.16f, 0.8f)},
         .label = {.fontSize = 26, .bold = true, .text = e.text}});
    // The member pointer is copied into the listener because the table it comes from is local to
    // Create. The handle keeps a click from reaching a HUD that is gone.
    b->onClick.AddListener([self, click = e.click] {
      if (HUDEditor* h = self.Get()) (h->*click)();
    });
    x += 130;
  }
  hud->sculpting = HUDSculpting::Create(*hud, *hud->toolsRoot);
  engine::Button* more = widgets::Button(
      *hud->toolsRoot,
      {.box = {.name = "MoreButton", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -130}, .size = {110, 90}},
       .panel = {.sprite = "editor_more",
                 .raycastTarget = true,
                 .fallbackColor = engine::Color(0.1f, 0.12f, 0.16f, 0.8f)},
       .label = {.fontSize = 30, .bold = true, .text = "..."}});
  more->onClick.AddListener([self] {
    if (HUDEditor* h = self.Get()) h->OnClickMore();
  });
  // The test drive, whichever edit mode installed onClickPlay; beside the more button, clear of
  // every mode's panels.
  engine::Button* race = widgets::Button(
      *hud->toolsRoot,
      {.box = {.name = "RaceButton", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-150, -130}, .size = {110, 90}},
       .panel = {
           .sprite = "editor_race", .raycastTarget = true, .fallbackColor = engine::Color(0.2f, 0.62f, 0.3f, 0.9f)}});
  race->onClick.AddListener([self] {
    if (HUDEditor* h = self.Get()) h->OnClickPlay();
  });
  // Builds a marker without a position; the Place calls in RefreshSelectionFrame put it where it
  // belongs.
  auto marker = [&](const char* name, engine::Color colour) {
    engine::RectTransform* box = widgets::Box(*hud->toolsRoot, {.name = name, .anchor = {0, 0}, .size = {56, 56}});
    widgets::Panel(*box,
                   {.sprite = "editor_marker", .raycastTarget = true, .preserveAspect = true, .fallbackColor = colour});
    return box;
  };
  for (bool left : {true, false}) {
    engine::RectTransform* box = marker(left ? "LeftSelectionHandle" : "RightSelectionHandle", {1, 0.85f, 0.2f, 0.9f});
    auto* handle = box->gameObject().AddComponent<HUDSculptSelectionHandle>();
    handle->hud = hud;
    handle->isLeft = left;
    handle->rectTransform = box;
    (left ? hud->leftSelectionHandle : hud->rightSelectionHandle) = handle;
  }
  engine::RectTransform* finish = marker("FinishMarker", {0.2f, 0.9f, 0.3f, 0.9f});
  hud->finishMarker = finish->gameObject().AddComponent<HUDOffsetEndMarker>();
  hud->finishMarker->hud = hud;
  hud->finishMarker->rootTransform = finish;
  for (bool left : {true, false}) {
    engine::RectTransform* box = marker(left ? "LapStartMarker" : "LapEndMarker", {0.9f, 0.3f, 0.3f, 0.9f});
    auto* end = box->gameObject().AddComponent<HUDSculptEndMarker>();
    end->hud = hud;
    end->isLeft = left;
    end->rootTransform = box;
    (left ? hud->leftEndMarker : hud->rightEndMarker) = end;
  }
  hud->topbar = HUDTopBar::Create(*hud);
  hud->contextMenu = EditorContextMenu::Create(*hud);
  hud->tooltipHandler = go->AddComponent<TooltipHandler>();
  hud->tooltipHandler->fontSize = 20;
  // Runs last because it finds buttons by walking the tree: those built after this call would get
  // no hint from it.
  AttachEditorTooltips(go->transform());
  return hud;
}

// The tools are shown or hidden first, then the handler's flag is set and its tooltips updated, so
// hints appear in ToolsAndTooltips alone. The selected tool is not changed.
void HUDEditor::SetViewMode(EditorViewMode mode) {
  viewMode_ = mode;
  if (mode == EditorViewMode::Minimalistic) Show(false);
  if (mode == EditorViewMode::Tools || mode == EditorViewMode::ToolsAndTooltips) Show(true);
  if (tooltipHandler) {
    tooltipHandler->areVisible = mode == EditorViewMode::ToolsAndTooltips;
    tooltipHandler->UpdateChildTooltips();
  }
}

void HUDEditor::CycleViewMode() {
  switch (viewMode_) {
    case EditorViewMode::Tools:
      SetViewMode(EditorViewMode::ToolsAndTooltips);
      break;
    case EditorViewMode::ToolsAndTooltips:
      SetViewMode(EditorViewMode::Minimalistic);
      break;
    case EditorViewMode::Minimalistic:
      SetViewMode(EditorViewMode::Tools);
      break;
  }
}

void HUDEditor::Show(bool visible) {
  if (toolsRoot) toolsRoot->gameObject().SetActive(visible);
}

// Touches just the tool picker and the selection's edit buttons, leaving the other tools alone.
// Panels already in the wanted state are skipped, which makes it cheap to call repeatedly.
void HUDEditor::ShowSculptPanel(bool visible) {
  for (engine::RectTransform* panel : {sculpting ? sculpting->toolSelectionRoot : nullptr, editSelectionRoot})
    if (panel && panel->gameObject().activeSelf() != visible) panel->gameObject().SetActive(visible);
}

// Picking the selected tool again does nothing, so its state is not initialised anew. The roots
// are switched in a fixed order: going from Scale to Curve, the curve tool is enabled before the
// scale tool is disabled, so SetEnabled must not count on the others being off. Init comes after
// all of them and after the context names the new tool.
void HUDEditor::SetSelectedToolType(SculptToolType tool) {
  if (tool == selectedTool_) return;
  selectedTool_ = tool;
  if (curveEditorTool) curveEditorTool->SetEnabled(tool == SculptToolType::Curve);
  if (scaleEditorTool) scaleEditorTool->SetEnabled(tool == SculptToolType::Scale);
  if (whoopsEditorTool) whoopsEditorTool->SetEnabled(tool == SculptToolType::Whoops);
  if (drawEditorTool) drawEditorTool->SetEnabled(tool == SculptToolType::Draw);
  if (materialEditorTool) materialEditorTool->SetEnabled(tool == SculptToolType::Material);
  if (propsEditorTool) propsEditorTool->SetEnabled(tool == SculptToolType::Props);
  if (editor) editor->context().currentTool = tool;
  if (EditorTool* t = currentTool()) t->Init();
  if (sculpting) sculpting->UpdateToolColors();
}

// May be null when the tool's component is not set, so callers test it.
EditorTool* HUDEditor::currentTool() const {
  switch (selectedTool_) {
    case SculptToolType::Curve:
      return curveEditorTool;
    case SculptToolType::Scale:
      return scaleEditorTool;
    case SculptToolType::Whoops:
      return whoopsEditorTool;
    case SculptToolType::Draw:
      return drawEditorTool;
    case SculptToolType::Material:
      return materialEditorTool;
    case SculptToolType::Props:
      return propsEditorTool;
  }
  return nullptr;
}

// The first tool is enabled directly, because SetSelectedToolType returns early for the tool that
// is already selected.
void HUDEditor::Init() {
  SetViewMode(EditorViewMode::Tools);
  if (EditorTool* t = currentTool()) {
    t->SetEnabled(true);
    t->Init();
  }
}

// Calls Show on the tools again without a change of tool or a new Init; used after the selection
// has been replaced or dropped by a touch on the level.
void HUDEditor::RefreshTools() {
  if (curveEditorTool) curveEditorTool->Show(selectedTool_ == SculptToolType::Curve);
  if (scaleEditorTool) scaleEditorTool->Show(selectedTool_ == SculptToolType::Scale);
  if (whoopsEditorTool) whoopsEditorTool->Show(selectedTool_ == SculptToolType::Whoops);
  if (drawEditorTool) drawEditorTool->Show(selectedTool_ == SculptToolType::Draw);
  if (materialEditorTool) materialEditorTool->Show(selectedTool_ == SculptToolType::Material);
  if (propsEditorTool) propsEditorTool->Show(selectedTool_ == SculptToolType::Props);
  if (sculpting) sculpting->UpdateToolColors();
}

// Markers are placed whether or not there is a selection. The frame is sized from two opposite
// corners: the selection's world bottom left and top right are converted to HUD points, and their
// difference gives width and height. The current tool gets its OnFrame last, when the markers and
// the frame are up to date.
void HUDEditor::RefreshSelectionFrame() {
  if (!trackSelectionHUD || !editor) return;
  for (HUDSculptSelectionHandle* h : {leftSelectionHandle, rightSelectionHandle})
    if (h) h->Place();
  if (finishMarker) finishMarker->Place();
  for (HUDSculptEndMarker* m : {leftEndMarker, rightEndMarker})
    if (m) m->Place();
  const TrackSelection& s = editor->selection();
  trackSelectionHUD->SetActive(s.hasSelection);
  if (s.hasSelection) {
    const engine::Vector2 a = TransformWorldPointToHUD({s.worldLeft, s.worldBottom, 0});
    const engine::Vector2 b = TransformWorldPointToHUD({s.worldRight, s.worldTop, 0});
    trackSelectionHUD->SetSize(a.x, a.y, b.x - a.x, b.y - a.y);
  }
  if (EditorTool* tool = currentTool(); tool && tool->isEnabled()) tool->OnFrame();
}

// World to screen to HUD; without an editor or a camera it gives (0, 0), which a caller cannot
// tell from a real point there.
engine::Vector2 HUDEditor::TransformWorldPointToHUD(engine::Vector3 world) const {
  if (!editor || !editor->camera) return {};
  const engine::Vector3 s = CameraUtil::WorldToScreenPoint(world, *editor->camera);
  return TransformScreenPointToHUD({s.x, s.y});
}

engine::Vector2 HUDEditor::TransformHUDPointToWorld(engine::Vector2 hud) const {
  const engine::Vector3 w = ScreenToWorld(TransformHUDPointToScreen(hud));
  return {w.x, w.y};
}

engine::Vector3 HUDEditor::ScreenToWorld(engine::Vector2 screen) const {
  if (!editor || !editor->camera) return {};
  return CameraUtil::ScreenToWorldPoint(screen, *editor->camera);
}

float HUDEditor::ScreenLeftWorldX() const { return ScreenToWorld({0, 0}).x; }

// Checks the camera itself, since it is dereferenced for the screen size before ScreenToWorld
// could do its own check.
float HUDEditor::ScreenRightWorldX() const {
  if (!editor || !editor->camera) return 0;
  return ScreenToWorld(CameraUtil::GetScreenSize(*editor->camera)).x;
}

// The first handle claims dragging for its dynamic type; more of that type may join and are
// counted, other types are refused until the claim is dropped. The left and right selection
// handles share a type, so both can be held at once with a count of 2. A caller that gets false
// must not start its drag.
bool HUDEditor::RegisterDrag(const engine::Component& handle) {
  if (!hudInputEnabled) return false;
  const std::type_index kind(typeid(handle));
  if (currentDragHandleType && *currentDragHandleType != kind) return false;
  currentDragHandleType = kind;
  ++currentDragCount;
  return true;
}

// A call from a type that does not hold the claim is ignored. The claim ends when the count
// reaches 0, or when no touch is left whatever the count says, so a drag whose end was never
// reported cannot block the other handles for good.
void HUDEditor::UnregisterDrag(const engine::Component& handle) {
  if (!currentDragHandleType || *currentDragHandleType != std::type_index(typeid(handle)) || currentDragCount == 0)
    return;
  --currentDragCount;
  if (currentDragCount == 0 || engine::Input::touchCount() == 0) {
    currentDragHandleType.reset();
    currentDragCount = 0;
  }
}

// Reduces the type's mangled name to the bare class name for display.
// N11LevelEditor12HUDLevelViewE is cut after the 11 letters of the namespace to 12HUDLevelViewE,
// then loses the leading length digits and the closing E, leaving HUDLevelView.
std::string HUDEditor::dragKindName() const {
  if (!currentDragHandleType) return "none";
  std::string name = currentDragHandleType->name();
  // The demangled-free form: the class name after its namespaces.
  const size_t at = name.find("LevelEditor");
  if (at != std::string::npos) name = name.substr(at + 11);
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.erase(name.begin());
  if (!name.empty() && name.back() == 'E') name.pop_back();
  return name;
}

// Drops the callbacks an edit mode installed, so that the buttons no longer call into it;
// OnClickPlay, for one, returns at once when its callback is empty.
void HUDEditor::ClearCallbacks() {
  onClickPlay = nullptr;
  onClickCopy = nullptr;
  onClickPaste = nullptr;
  onClickDelete = nullptr;
  onClickCut = nullptr;
  onClickExportOstrel = nullptr;
  onClickExportPemvik = nullptr;
}

void HUDEditor::OnClickMore() {
  if (contextMenu && inputEnabled()) contextMenu->Toggle();
}

// Input is switched off before the callback runs, so RegisterDrag refuses new drags and the level
// view stops its key zoom and gliding. This function does not switch it back on: whoever returns
// to the editor has to. Setting it after the call would overwrite a value the callback chose.
void HUDEditor::OnClickPlay() {
  if (!onClickPlay || !inputEnabled()) return;
  hudInputEnabled = false;
  onClickPlay();
}

// ---------------------------------------------------------------- HUDLevelView

engine::Vector3 HUDLevelView::World(engine::Vector2 screen) const { return hudEditor->ScreenToWorld(screen); }

// The tolerance around the track for a touch, in world units, so it follows the zoom. Without a
// camera it is 0.5.
float HUDLevelView::HalfFinger() const {
  const Editor* e = hudEditor->editor;
  return e && e->camera ? CameraUtil::FingerWidthInWorld(*e->camera) / 2 : 0.5f;
}

// The track spans its laps end to end, with the start included and the end not: a lap of 100 with
// 3 laps accepts x from 0 up to but not including 300. With an elevation of 4 and margins of 0.5,
// y from 3.5 to 4.5 counts as touching.
bool HUDLevelView::IsTouchingTrack(engine::Vector3 p, float topMargin, float bottomMargin) const {
  const TrackData& t = hudEditor->editor->track();
  const float e = t.GetElevation(p.x);
  return p.x >= 0 && p.x < t.lapLength() * static_cast<float>(t.laps) && p.y >= e - bottomMargin &&
         p.y <= e + topMargin;
}

void HUDLevelView::OnBeginDrag(engine::PointerEventData& e) {
  // No tool is picked while a finger pans, pinches or selects.
  if (hudEditor->sculpting) hudEditor->sculpting->areToolsEnabled = false;
  // The first pointer decides what the gesture does; a second is kept for pinching and further
  // ones are ignored.
  if (firstPointerId) {
    if (secondPointerId) return;
    secondPointerId = e.pointerId;
    secondPointerData = e;
    return;
  }
  firstPointerId = e.pointerId;
  firstPointerData = e;
  // Taken from where the finger went down, not from where it has moved to since, so the choice
  // between selecting and panning fits what was touched.
  startPosition = World(e.pressPosition);
  // When another kind of handle holds the drag the state stays as it was, so OnDrag neither pans
  // nor selects for this pointer.
  if (!hudEditor->RegisterDrag(*this)) return;
  const float margin = HalfFinger();
  Editor& editor = *hudEditor->editor;
  if (IsTouchingTrack(startPosition, margin, margin)) {
    // The selection starts one unit wide from the snapped point; the first OnDrag replaces it with
    // the dragged span.
    const float a = Level::SnapToGridPositionX(startPosition.x);
    editor.selection().Deselect();
    editor.selection().Select(a, a + 1, editor.track(), true);
    hudEditor->RefreshTools();
    if (EditorTool* tool = hudEditor->currentTool()) tool->OnSelectionChanged();
    state = State::Selecting;
  } else {
    state = State::PanZoom;
  }
}

void HUDLevelView::OnDrag(engine::PointerEventData& e) {
  Editor& editor = *hudEditor->editor;
  const engine::Vector3 w = World(e.position);
  if (firstPointerId && *firstPointerId == e.pointerId) {
    firstPointerData = e;
    if (state == State::PanZoom) {
      // Measured from the point first grabbed, which stays fixed through the drag. Grabbed at x =
      // 10 with the finger now over x = 12, the camera moves 2 to the left, and the point under
      // the finger reads 10 again. The last such shift is kept as the momentum that Step glides on
      // with after release.
      const engine::Vector3 d = w - startPosition;
      editor.context().camera.x -= d.x;
      editor.context().camera.y -= d.y;
      editor.StepFrame();
      panMomentum = d;
      editor.selection().MarkAsDirty();
    } else if (state == State::Selecting) {
      const TrackData& t = editor.track();
      const int lap = editor.selection().selectedLap;
      // The drag is held within the selected lap, so a selection does not run into the next one.
      // Both ends are snapped and then ordered: from 40 back to 37 selects 37 to 40.
      const float x = std::clamp(w.x, TrackUtil::ToWorldX(t, t.left(), lap), TrackUtil::ToWorldX(t, t.right(), lap));
      const float s = Level::SnapToGridPositionX(x);
      const float a = Level::SnapToGridPositionX(startPosition.x);
      editor.selection().Select(std::min(a, s), std::max(a, s), t, true);
      if (EditorTool* tool = hudEditor->currentTool()) tool->OnSelectionChanged();
    }
    return;
  }
  if (!secondPointerId || *secondPointerId != e.pointerId) return;
  secondPointerData = e;
  if (firstPointerId && secondPointerId) {
    // The pinch compares the fingers' distance now with that before their last move, found by
    // taking delta off the position. Fingers 6 world units apart that were 5 apart give ZoomIn(1).
    // Just the second pointer's events zoom; the first's refresh the data used here.
    const engine::Vector3 c1 = World(firstPointerData.position), c2 = World(secondPointerData.position);
    const engine::Vector3 p1 = World(firstPointerData.position - firstPointerData.delta);
    const engine::Vector3 p2 = World(secondPointerData.position - secondPointerData.delta);
    ZoomIn((c1 - c2).magnitude() - (p1 - p2).magnitude());
  }
}

// Either finger may lift first; its slot is freed, and zooming stops because it needs both. The
// state goes idle and tool picking returns once at most one touch is reported. UnregisterDrag
// copes with an end that finds no claim left.
void HUDLevelView::OnEndDrag(engine::PointerEventData& e) {
  if (firstPointerId && *firstPointerId == e.pointerId)
    firstPointerId.reset();
  else if (secondPointerId && *secondPointerId == e.pointerId)
    secondPointerId.reset();
  if (engine::Input::touchCount() <= 1) {
    if (hudEditor->sculpting) hudEditor->sculpting->areToolsEnabled = true;
    state = State::Idle;
  }
  hudEditor->UnregisterDrag(*this);
}

void HUDLevelView::OnPointerClick(engine::PointerEventData& e) {
  // A click that arrives while a drag is still going is dropped. Registering and releasing at once
  // merely asks whether input is on and no other kind of handle is being dragged.
  if (state != State::Idle || !hudEditor->RegisterDrag(*this)) return;
  hudEditor->UnregisterDrag(*this);
  Editor& editor = *hudEditor->editor;
  const engine::Vector3 p = World(e.position);
  const float margin = HalfFinger();
  editor.selection().Deselect();
  if (IsTouchingTrack(p, margin, margin)) {
    const float a = Level::SnapToGridPositionX(p.x);
    // A tap selects a single snapped point of no width; a tap off the track leaves nothing
    // selected.
    editor.selection().Select(a, a, editor.track(), true);
    if (EditorTool* tool = hudEditor->currentTool()) tool->OnSelectionChanged();
  } else {
    hudEditor->RefreshTools();
  }
}

// A positive distance zooms in by shrinking the camera's orthographic size, kept between the
// editor's limits. The selection is marked dirty because its HUD frame depends on the zoom.
void HUDLevelView::ZoomIn(float distance) {
  if (distance == 0) return;
  Editor& editor = *hudEditor->editor;
  if (!editor.camera) return;
  editor.camera->orthographicSize =
      std::clamp(editor.camera->orthographicSize - distance, editorCameraMinSize, editorCameraMaxSize);
  editor.selection().MarkAsDirty();
}

void HUDLevelView::Step(float dt) {
  using engine::Input;
  using engine::KeyCode;
  auto held = [](int sdl) { return Input::GetKey(static_cast<KeyCode>(sdl)); };
  // The equals key counts as plus because many keyboards put both on one key, so zooming in needs
  // no Shift there.
  if (held(SDLK_PLUS) || held(SDLK_EQUALS) || held(SDLK_KP_PLUS)) ZoomIn(zoomSpeedKeys);
  if (held(SDLK_MINUS) || held(SDLK_KP_MINUS)) ZoomIn(-zoomSpeedKeys);
  if (const float wheel = Input::mouseScrollDelta(); wheel != 0) ZoomIn(wheel * zoomSpeedScrollWheel);
  // Gliding goes on after a pan, while no gesture is active. The threshold is compared with the
  // squared length. Each step takes off the share damping times dt: with a damping of 5 and a dt
  // of 0.02, a shift of 1 becomes 0.9, then 0.81.
  if (panMomentum.sqrMagnitude() > momentumStop && state == State::Idle) {
    Editor& editor = *hudEditor->editor;
    editor.context().camera.x -= panMomentum.x;
    editor.context().camera.y -= panMomentum.y;
    panMomentum += panMomentum * dt * -momentumDamping;
  }
}

// Does nothing while HUD input is off, so keys, wheel and leftover momentum do not move the view
// during a test drive started by OnClickPlay.
void HUDLevelView::Update() {
  if (!hudEditor || !hudEditor->editor || !hudEditor->hudInputEnabled) return;
  Step(engine::Time::deltaTime());
}

// ---------------------------------------------------------------- HUDSelection

void HUDSelection::SetActive(bool active) {
  if (rectTransform && rectTransform->gameObject().activeSelf() != active)
    rectTransform->gameObject().SetActive(active);
}

// The frame is a column 4000 high from the bottom, whatever y and height are; these place just the
// inner band, which is at least 2 thick so that flat ground stays visible. For (100, 50, 40, 0)
// the column is centred at x = 120 and the band, 40 by 2, at y = 50.
void HUDSelection::SetSize(float x, float y, float width, float height) {
  if (!rectTransform) return;
  rectTransform->SetPivot({0.5f, 0});
  rectTransform->SetAnchoredPosition({x + width / 2, 0});
  rectTransform->SetSizeDelta({width, 4000});
  if (heightSelection) {
    heightSelection->SetAnchors({0.5f, 0}, {0.5f, 0});
    heightSelection->SetPivot({0.5f, 0.5f});
    heightSelection->SetSizeDelta({width, std::max(height, 2.0f)});
    heightSelection->SetAnchoredPosition({0, y + height / 2});
  }
}

}  // namespace LevelEditor
