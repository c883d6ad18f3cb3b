/*
 * Adds, moves, turns and deletes the track's props through handles laid over the view. The tool
 * keeps one move handle per prop in propHandles, each paired with a rotation handle that shows
 * while its prop is selected. During a drag a handle writes straight into the prop's transform,
 * and at the end of the drag it reports to OnPropChanged, which marks the mode and the silhouette
 * dirty. BuildPanel has to run before handles are created, because it makes the box they are put
 * in.
 */
#include "menus/editor/tools/HUDPropsTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/TrackProp.h"
#include "menus/editor/Editor.h"
#include "menus/editor/EditorPropsMode.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr float kDeg = 180 / std::numbers::pi_v<float>;
const engine::Color kButtonColor(0.1f, 0.12f, 0.16f, 0.8f);
const engine::Color kSelected(0, 1, 0, 1);
const engine::Color kUnselected(0, 0, 0, 1);

engine::Vector3 PropPosition(const TrackProp& prop) { return prop.transform().position(); }

// Brings the angle into one positive turn. fmod keeps the sign of its input, so -450 becomes -90
// and then 270.
float PropDegrees(const TrackProp& prop) {
  float z = std::fmod(prop.transform().eulerAngles().z, 360.0f);
  if (z < 0) z += 360;
  return z;
}

// Replaces the whole rotation, so a tilt about x or y is reset to zero.
void Turn(TrackProp& prop, float degrees) { prop.transform().SetEulerAngles({0, 0, degrees}); }

}  // namespace

// The dot product gives the size of the angle and the cross product its sign. From (0, -1) to (1,
// 0) the dot is 0 and the cross is 1, which gives +90. Opposite vectors have a cross of 0 and give
// +180.
float SignedAngle(engine::Vector2 a, engine::Vector2 b) {
  const float root = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
  if (root < 1e-15f) return 0;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
  const float angle = std::acos(std::clamp((a.x * b.x + a.y * b.y) / root, -1.0f, 1.0f)) * kDeg;
  return a.x * b.y - a.y * b.x < 0 ? -angle : angle;
}

// ---------------------------------------------------------------- the move handle

void HUDPropToolHandle::Initialize(TrackProp& prop) {
  // The creator has to set tool and rectTransform first: Place does nothing without a tool and
  // uses rectTransform unchecked.
  trackProp = &prop;
  gameObject().SetActive(true);
  Place();
}

void HUDPropToolHandle::SetSelected(bool selected) {
  isSelected = selected;
  if (selectionImg) selectionImg->color = selected ? kSelected : kUnselected;
  // The rotation handle is visible just while its prop is selected. OnFrame skips it while it is
  // hidden, so its position may be stale and it is placed again when it appears.
  if (rotationHandle && rotationHandle->gameObject().activeSelf() != selected) {
    rotationHandle->gameObject().SetActive(selected);
    if (selected) rotationHandle->Place();
  }
}

void HUDPropToolHandle::Place() {
  if (!trackProp || !tool || !tool->editor || !tool->editor->hud) return;
  // The offset is in world units and keeps the handle beside the prop instead of on top of it.
  // OnDrag takes the same offset off again.
  rectTransform->SetAnchoredPosition(
      tool->editor->hud->TransformWorldPointToHUD(PropPosition(*trackProp) + handleOffset));
}

void HUDPropToolHandle::OnBeginDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  // When the HUD refuses the drag, isDragging stays false and the OnDrag calls that follow do
  // nothing.
  if (!hud || !trackProp || !hud->RegisterDrag(*this)) return;
  isDragging = true;
  if (!isSelected) {
    // The tool deselects the other handles and stores this one, but leaves it to this handle to
    // mark itself.
    tool->OnDidSelectPropHandle(*this);
    SetSelected(true);
  }
}

void HUDPropToolHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging || !trackProp) return;
  HUDEditor& hud = *tool->editor->hud;
  const engine::Vector2 w = hud.TransformHUDPointToWorld(hud.TransformScreenPointToHUD(e.position));
  // The inverse of Place: the pointer marks the handle, and the prop lies one offset away. With
  // the default offset a pointer at world (10, 5) puts the prop at (12.5, 8).
  trackProp->transform().SetPosition({w.x - handleOffset.x, w.y - handleOffset.y, -handleOffset.z});
  if (tool->autoAlignWithGround) {
    // The ground is sampled under the prop, not under the pointer. A tangent of (1, 1) turns the
    // prop by 45 degrees.
    const level::Vec3 tangent = tool->editor->track().GetTangent(w.x - handleOffset.x);
    Turn(*trackProp, SignedAngle({1, 0}, {tangent.x, tangent.y}));
  }
  // OnFrame leaves a dragged handle alone, so the drag has to place it itself.
  Place();
  if (rotationHandle) rotationHandle->Place();
}

void HUDPropToolHandle::OnEndDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  // The change is reported once per drag, not on each move.
  tool->OnPropChanged();
}

void HUDPropToolHandle::OnPointerClick(engine::PointerEventData&) {
  // A click on the selected handle leaves it selected.
  if (isSelected || !tool) return;
  tool->OnDidSelectPropHandle(*this);
  SetSelected(true);
}

// ---------------------------------------------------------------- the rotation handle

void HUDPropToolRotationHandle::Initialize(TrackProp& prop) {
  trackProp = &prop;
  gameObject().SetActive(true);
  Place();
}

void HUDPropToolRotationHandle::Place() {
  if (!trackProp || !tool || !tool->editor || !tool->editor->hud) return;
  const engine::Vector2 p = tool->editor->hud->TransformWorldPointToHUD(PropPosition(*trackProp));
  // The handle hangs below an unturned prop: 0 degrees becomes -90 and lands at (p.x, p.y -
  // length). At 90 degrees it sits to the right. Since length is added after the conversion, it
  // counts in HUD points.
  const float z = (PropDegrees(*trackProp) - 90) / kDeg;
  rectTransform->SetAnchoredPosition({p.x + length * std::cos(z), p.y + length * std::sin(z)});
}

void HUDPropToolRotationHandle::TurnTowards(engine::Vector2 h) {
  if (!trackProp) return;
  const engine::Vector2 p = tool->editor->hud->TransformWorldPointToHUD(PropPosition(*trackProp));
  // Undoes the quarter turn of Place by measuring from straight down: a point to the right of the
  // prop gives 90 degrees. Only the direction counts, and Place then puts the handle back at its
  // fixed distance.
  Turn(*trackProp, SignedAngle({0, -1}, h - p));
  Place();
}

void HUDPropToolRotationHandle::OnBeginDrag(engine::PointerEventData& e) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (!hud || !trackProp || !hud->RegisterDrag(*this)) return;
  isDragging = true;
  // Kept in screen coordinates, so OnDrag must subtract it before converting to the HUD. Without
  // it the handle would jump to centre itself under the pointer.
  touchOffset = e.pressPosition - hud->TransformHUDPointToScreen(rectTransform->anchoredPosition());
}

void HUDPropToolRotationHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  TurnTowards(tool->editor->hud->TransformScreenPointToHUD(e.position - touchOffset));
}

void HUDPropToolRotationHandle::OnEndDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  tool->OnPropChanged();
}

// ---------------------------------------------------------------- the tool

EditorPropsMode* HUDPropsTool::mode() const { return editor ? &editor->propsMode() : nullptr; }

void HUDPropsTool::BuildPanel(engine::RectTransform& parent) {
  root = &parent;
  handlesRoot = widgets::Box(parent, {.name = "PropHandles", .stretch = widgets::Insets{}});
  buttonsRoot = widgets::Box(parent, {.name = "PropTypes", .stretch = widgets::Insets{}});
  const engine::Handle<HUDPropsTool> self(this);
  auto button = [&](const char* name, const char* sprite, const char* text, float y, void (HUDPropsTool::*click)()) {
    engine::Button* b = widgets::Button(
        parent, {.box = {.name = name, .anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, y}, .size = {140, 100}},
                 .panel = {.sprite = sprite, .raycastTarget = true, .fallbackColor = kButtonColor},
                 .label = {.fontSize = 24, .bold = true, .text = text}});
    b->onClick.AddListener([self, click] {
      HUDPropsTool* t = self.Get();
      if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled()) (t->*click)();
    });
    return b;
  };
  button("SpawnPropButton", "editor_prop_spawn", "Add", 140, &HUDPropsTool::OnClickedSpawnProp);
  button("DestroyPropButton", "editor_delete", "Delete", 250, &HUDPropsTool::OnClickedDestroyProp);
  autoAlignToggle = button("AutoAlignToggle", "editor_prop_align", "Align", 360, nullptr);
  // The helper has attached a listener that would call through the null method pointer passed
  // above, so it is removed before the real one is added.
  autoAlignToggle->onClick.RemoveAllListeners();
  autoAlignToggle->onClick.AddListener([self] {
    HUDPropsTool* t = self.Get();
    if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled())
      t->OnToggleAutoAlign(!t->autoAlignWithGround);
  });
}

void HUDPropsTool::CreatePropSelectionButtons() {
  // The old buttons go first, so a repeated call does not leave two sets.
  for (engine::Button* b : propSelectionButtons) engine::Destroy(&b->gameObject());
  propSelectionButtons.clear();
  EditorPropsMode* m = mode();
  if (!m || !m->propList || !buttonsRoot) return;
  const engine::Handle<HUDPropsTool> self(this);
  float x = 20;
  for (const TrackPropDef& def : m->propList->propList) {
    engine::Button* b = widgets::Button(
        *buttonsRoot,
        {.box = {.name = "PropTypeButton", .anchor = {0, 0}, .pivot = {0, 0}, .position = {x, 20}, .size = {110, 90}},
         .panel = {.sprite = "editor_prop_type", .raycastTarget = true, .fallbackColor = kButtonColor},
         .label = {.fontSize = 20, .bold = true, .text = def.displayName}});
    // The id is copied out so that the listener holds no reference into the registry's list.
    const int id = def.uniqueID;
    b->onClick.AddListener([self, b, id] {
      HUDPropsTool* t = self.Get();
      if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled()) t->OnDidSelectProp(b, id);
    });
    propSelectionButtons.push_back(b);
    // This has to follow the push_back, because OnDidSelectProp disables the chosen button by
    // searching the list.
    if (id == m->propListSelection) OnDidSelectProp(b, id);
    // The button width of 110 plus a gap of 5: buttons start at 20, 135, 250 and so on.
    x += 115;
  }
  // A selection that names no prop of the registry picks its first.
  if (!propSelectionButtons.empty() && !m->propList->ValidatePropData(TrackPropData(m->propListSelection, {}, 0)))
    OnDidSelectProp(propSelectionButtons.front(), m->propList->propList.front().uniqueID);
}

void HUDPropsTool::OnDidSelectProp(engine::Button* button, int id) {
  if (EditorPropsMode* m = mode()) m->SetPropSelection(id);
  // The chosen type is the one button that cannot be pressed; the others become pressable again.
  for (engine::Button* b : propSelectionButtons) b->SetInteractable(b != button);
}

void HUDPropsTool::OnClickedSpawnProp() {
  EditorPropsMode* m = mode();
  if (!m) return;
  // SpawnProp can return null, and then no handle is made.
  if (TrackProp* prop = m->SpawnProp()) CreatePropHandle(*prop);
  m->MarkAsDirty();
}

// Needs handlesRoot from BuildPanel. Both handles get their tool and rectTransform before
// Initialize, which already places them.
HUDPropToolHandle* HUDPropsTool::CreatePropHandle(TrackProp& prop) {
  engine::RectTransform* box = widgets::Box(*handlesRoot, {.name = "PropHandle", .anchor = {0, 0}, .size = {64, 64}});
  engine::Image* image = widgets::Panel(
      *box,
      {.sprite = "editor_handle_move", .raycastTarget = true, .preserveAspect = true, .fallbackColor = kUnselected});
  auto* handle = box->gameObject().AddComponent<HUDPropToolHandle>();
  handle->tool = this;
  handle->rectTransform = box;
  handle->selectionImg = image;
  engine::RectTransform* turn =
      widgets::Box(*handlesRoot, {.name = "PropRotationHandle", .anchor = {0, 0}, .size = {48, 48}});
  widgets::Panel(*turn, {.sprite = "editor_handle_rotate",
                         .raycastTarget = true,
                         .preserveAspect = true,
                         .fallbackColor = engine::Color(1, 0.55f, 0.1f, 0.9f)});
  auto* rotation = turn->gameObject().AddComponent<HUDPropToolRotationHandle>();
  rotation->tool = this;
  rotation->rectTransform = turn;
  handle->rotationHandle = rotation;
  handle->Initialize(prop);
  rotation->Initialize(prop);
  // Initialize has just switched the rotation handle on; a new prop starts unselected, so it is
  // hidden again.
  turn->gameObject().SetActive(false);
  handle->SetSelected(false);
  propHandles.push_back(handle);
  return handle;
}

void HUDPropsTool::OnClickedDestroyProp() {
  HUDPropToolHandle* handle = selectedPropHandle;
  if (!handle) return;
  // The prop goes first, while the handle that points to it still exists.
  if (EditorPropsMode* m = mode()) m->DestroyProp(handle->trackProp);
  std::erase(propHandles, handle);
  // The rotation handle lies beside the move handle under handlesRoot, not inside it, so it has to
  // be destroyed on its own.
  if (handle->rotationHandle) engine::Destroy(&handle->rotationHandle->gameObject());
  engine::Destroy(&handle->gameObject());
  selectedPropHandle = nullptr;
  if (EditorPropsMode* m = mode()) m->MarkAsDirty();
}

void HUDPropsTool::OnDidSelectPropHandle(HUDPropToolHandle& handle) {
  for (HUDPropToolHandle* h : propHandles)
    if (h != &handle) h->SetSelected(false);
  // This handle becomes the target of the delete button.
  selectedPropHandle = &handle;
}

void HUDPropsTool::ClearPropHandles() {
  // Cleared along with the list, so the delete button cannot reach a destroyed handle.
  selectedPropHandle = nullptr;
  for (HUDPropToolHandle* h : propHandles) {
    if (h->rotationHandle) engine::Destroy(&h->rotationHandle->gameObject());
    engine::Destroy(&h->gameObject());
  }
  propHandles.clear();
}

void HUDPropsTool::RecreatePropHandles(const std::vector<TrackProp*>& props) {
  ClearPropHandles();
  for (TrackProp* p : props) CreatePropHandle(*p);
}

void HUDPropsTool::OnToggleAutoAlign(bool isOn) { autoAlignWithGround = isOn; }

// The caller does not say which prop it changed, so each prop with a handle is told.
void HUDPropsTool::OnPropChanged() {
  for (HUDPropToolHandle* h : propHandles)
    if (h->trackProp) h->trackProp->EditorDidChangePosition();
  if (EditorPropsMode* m = mode()) m->MarkAsDirty();
  editor->context().MarkSilhouetteDirty();
}

void HUDPropsTool::Show(bool show) {
  const bool active = show && isEnabled();
  if (root && root->gameObject().activeSelf() != active) root->gameObject().SetActive(active);
}

void HUDPropsTool::OnFrame() {
  for (HUDPropToolHandle* h : propHandles) {
    // Handles follow their props as the view moves, except one being dragged, which its own drag
    // places.
    if (!h->isDragging) h->Place();
    if (h->rotationHandle && h->rotationHandle->gameObject().activeSelf() && !h->rotationHandle->isDragging)
      h->rotationHandle->Place();
  }
}

// Shifts the selected range alone; the props stay where they are.
void HUDPropsTool::OffsetSelection(level::Vec3 offset) {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft + offset.x, s.worldRight + offset.x, true);
}

}  // namespace LevelEditor
