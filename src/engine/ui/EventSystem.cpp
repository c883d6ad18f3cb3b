/*
 * Turns pointer samples, keys and pads into handler calls on UI objects. Update runs the drained
 * samples through Process and then calls Navigate, so navigation sees the screen as the pointer
 * handlers left it. Process raycasts into what the canvases last built, moves the hover with
 * Enter, keeps press and drag state per pointer in pointers_ and ends a press through Release.
 * Navigate keeps the selection on a usable control under the navigation root, or under the modal
 * root while that is active, and leads to Move and Submit.
 */
#include "engine/ui/EventSystem.h"
#include "engine/EngineServices.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
// Enabled systems in the order they were enabled; the last one is current().
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> all;
  return all;
}

bool IsTouch(int id) { return id != PointerSample::kMouse; }
}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() {
  auto& all = Systems();
  // Repeats the removal done in OnDisable, so the list holds no pointer to a system that is gone,
  // however it ended.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EventSystem* EventSystem::current() {
  auto& all = Systems();
  return all.empty() ? nullptr : all.back();
}

void EventSystem::OnEnable() {
  // A source set beforehand is kept; otherwise the engine's factory supplies one, if there is a
  // factory.
  if (!source)
    if (const auto& pointerSource = EngineServices::Get().pointerSource) source = pointerSource();
  auto& all = Systems();
  // Removing before adding keeps a system in the list once and moves it to the back. When it is
  // disabled, the one enabled before it becomes current again.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  all.push_back(this);
}

void EventSystem::OnDisable() {
  // Leaves the list first, so handlers called by the releases below no longer get this system from
  // current().
  auto& all = Systems();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // Pointers held now are let go without clicks.
  for (auto& [id, d] : pointers_) {
    Release(d, false);
    Enter(d, nullptr);
  }
  pointers_.clear();
}

void EventSystem::Update() {
  if (source) {
    samples_.clear();
    source->Drain(samples_);
    for (const PointerSample& s : samples_) Process(s);
  }
  // Runs without a pointer source too, so keys and pads work on their own.
  Navigate();
}

namespace {

bool IsNavigable(GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  // An object may carry several selectables; one that is enabled and interactable is enough.
  for (Selectable* s : go.GetComponents<Selectable>())
    if (s->enabled() && s->IsInteractable()) return true;
  return false;
}

bool Under(const GameObject* go, const GameObject* root) {
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// Depth first, a parent before its children and siblings in order, so the first entry is the first
// usable control in the hierarchy. An inactive object ends its whole branch.
void Collect(Transform& t, std::vector<GameObject*>& out) {
  if (!t.gameObject().activeSelf()) return;
  if (IsNavigable(t.gameObject())) out.push_back(&t.gameObject());
  for (Transform* c : t.children()) Collect(*c, out);
}

// The centre of an object's rectangle on the screen, in pixels.
Vector2 ScreenCentre(GameObject& go) {
  auto* rt = AsRect(go.transform());
  // Without a rect transform the world position is taken as pixels, which fits an overlay canvas,
  // whose world space is the screen's.
  if (!rt) return {go.transform().position().x, go.transform().position().y};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // The midpoint of two opposite corners is the centre wherever the pivot lies.
  const Vector3 mid{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, (c[0].z + c[2].z) * 0.5f};
  const Canvas* canvas = go.GetComponentInParent<Canvas>();
  const Camera* cam = canvas ? const_cast<Canvas*>(canvas)->rootCanvas()->eventCamera() : nullptr;
  return RectTransform::WorldToScreenPoint(cam, mid);
}

// Screen pixels have their origin at the bottom left, so Up is positive y.
Vector2 DirectionOf(MoveDirection d) {
  switch (d) {
    case MoveDirection::Left:
      return {-1, 0};
    case MoveDirection::Right:
      return {1, 0};
    case MoveDirection::Up:
      return {0, 1};
    case MoveDirection::Down:
      return {0, -1};
  }
  return {0, 0};
}

}  // namespace

GameObject* EventSystem::FirstSelectable(GameObject* root) {
  if (!root || root->IsDestroyed()) return nullptr;
  std::vector<GameObject*> all;
  Collect(root->transform(), all);
  return all.empty() ? nullptr : all.front();
}

// Picks the control with the highest score in the given direction among those under `root` and
// `beside`. Without a starting object it falls back to the first one under `root`; null means
// nothing lies that way.
GameObject* EventSystem::FindSelectable(GameObject* root, GameObject* from, MoveDirection direction,
                                        GameObject* beside) {
  if (!root || root->IsDestroyed()) return nullptr;
  if (!from) return FirstSelectable(root);
  std::vector<GameObject*> all;
  Collect(root->transform(), all);
  if (beside && !beside->IsDestroyed() && beside != root && beside->activeInHierarchy())
    Collect(beside->transform(), all);
  const Vector2 here = ScreenCentre(*from), dir = DirectionOf(direction);
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* go : all) {
    if (go == from) continue;
    const Vector2 v = ScreenCentre(*go) - here;
    const float along = v.x * dir.x + v.y * dir.y;
    // Drops what lies behind or exactly sideways. It also keeps the division below from meeting a
    // zero length.
    if (along <= 0) continue;
    // Dividing by the squared distance favours near and well aligned controls alike. Moving right,
    // one at (100, 0) scores 100 / 10000 = 0.01 and one at (60, 30) scores 60 / 4500 = 0.013, so
    // the second wins. On a tie the one collected first stays.
    const float score = along / (v.x * v.x + v.y * v.y);
    if (score > bestScore) best = go, bestScore = score;
  }
  return best;
}

GameObject* EventSystem::NavigationRoot() const {
  // A modal root that has been destroyed or hidden no longer counts, so navigation falls back to
  // the screen's own root without anyone clearing it.
  if (GameObject* modal = modalRoot_.Get(); modal && !modal->IsDestroyed() && modal->activeInHierarchy()) return modal;
  return navigationRoot ? navigationRoot() : nullptr;
}

GameObject* EventSystem::NavigationBeside() const {
  // An open list keeps the keys to itself.
  if (GameObject* modal = modalRoot_.Get(); modal && !modal->IsDestroyed() && modal->activeInHierarchy())
    return nullptr;
  GameObject* beside = navigationBeside ? navigationBeside() : nullptr;
  return beside && !beside->IsDestroyed() && beside->activeInHierarchy() ? beside : nullptr;
}

bool EventSystem::Reachable(const GameObject* go, const GameObject* root) const {
  if (Under(go, root)) return true;
  const GameObject* beside = NavigationBeside();
  return beside && Under(go, beside);
}

void EventSystem::SetModalRoot(GameObject* root) {
  modalRoot_ = root;
  // Records the new root as already seen. Otherwise Navigate would take it for a new screen and
  // replace the selection the caller makes next with the first control.
  lastRoot_ = Handle<GameObject>(NavigationRoot());
}

void EventSystem::Move(MoveDirection direction) {
  GameObject* root = NavigationRoot();
  if (!root) return;
  // Set by Move and Submit and cleared by a pointer press, so it tells which kind of input came
  // last.
  selectionShown_ = true;
  GameObject* from = selected_.Get();
  // A selection that has left the screen or can't be used is no place to measure from; with null,
  // FindSelectable gives the first control.
  if (from && (!Reachable(from, root) || !IsNavigable(*from))) from = nullptr;
  if (GameObject* next = FindSelectable(root, from, direction, NavigationBeside())) SetSelectedGameObject(next);
}

void EventSystem::Submit() {
  GameObject* go = selected_.Get();
  GameObject* root = NavigationRoot();
  // Checked again here because a handler run by a Move in the same frame may have closed or
  // disabled the selected control.
  if (!go || !root || !Reachable(go, root) || !IsNavigable(*go)) return;
  selectionShown_ = true;
  ExecuteEvents::Execute<ISubmitHandler>(go, [](ISubmitHandler& h) { h.OnSubmit(); });
}

void EventSystem::Navigate() {
  GameObject* root = NavigationRoot();
  if (root && root->IsDestroyed()) root = nullptr;
  // A screen come to the top, or a selection gone from it (closed, hidden, disabled), starts
  // again at the screen's first control.
  GameObject* sel = selected_.Get();
  if (!root) {
    if (sel) SetSelectedGameObject(nullptr);
  } else if (root != lastRoot_.Get() || !sel || !Reachable(sel, root) || !IsNavigable(*sel)) {
    SetSelectedGameObject(FirstSelectable(root));
  }
  lastRoot_ = Handle<GameObject>(root);
  // The stick moves once each time it leaves the middle.
  const Vector2 stick = Input::GetPadStick(Input::kAnyPad, PadStick::Left);
  // The larger axis counts, so (0.6, 0.2) is out and moves once. Both axes must drop below 0.5
  // before the next move; swinging from right to up without passing the middle does not count.
  const bool stickOut = std::max(std::fabs(stick.x), std::fabs(stick.y)) >= 0.5f;
  const bool stickMoves = stickOut && !stickHeld_;
  stickHeld_ = stickOut;
  // Placed after the stick's state is stored, so a stick already held when a screen appears does
  // not move its selection.
  if (!root) return;
  auto pressed = [](KeyCode key, PadButton button) {
    return Input::GetKeyDown(key) || Input::GetPadButtonDown(Input::kAnyPad, button);
  };
  const struct {
    KeyCode key;
    PadButton button;
    MoveDirection dir;
  } moves[] = {{KeyCode::UpArrow, PadButton::DPadUp, MoveDirection::Up},
               {KeyCode::DownArrow, PadButton::DPadDown, MoveDirection::Down},
               {KeyCode::LeftArrow, PadButton::DPadLeft, MoveDirection::Left},
               {KeyCode::RightArrow, PadButton::DPadRight, MoveDirection::Right}};
  // Keys go down one by one, so two arrows pressed in the same frame make two moves, each starting
  // from the result of the one before.
  for (const auto& m : moves)
    if (pressed(m.key, m.button)) Move(m.dir);
  if (stickMoves) {
    // An exact diagonal counts as horizontal.
    if (std::fabs(stick.x) >= std::fabs(stick.y))
      Move(stick.x > 0 ? MoveDirection::Right : MoveDirection::Left);
    else
      Move(stick.y > 0 ? MoveDirection::Up : MoveDirection::Down);
  }
  // Comes after the moves, so a direction and a submit in the same frame submit the newly selected
  // control.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(static_cast<KeyCode>(SDLK_KP_ENTER)) ||
      Input::GetPadButtonDown(Input::kAnyPad, PadButton::A))
    Submit();
}

// The result points into pointers_. A finger's entry is erased when it lifts or is cancelled, so
// don't keep the pointer beyond that.
const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  if (const PointerEventData* d = pointer(pointerId)) return d->pointerEnter.Get() != nullptr;
  // Reached when the mouse has sent no sample yet. Asking for the mouse then answers for any
  // finger, so code that asks about the mouse works on a touch screen too.
  if (pointerId == PointerSample::kMouse)
    for (const auto& [id, d] : pointers_)
      if (d.pointerEnter) return true;
  return false;
}

// Lists the graphics under the point, topmost first; Process takes the front one as its target. It
// reads the hit lists of the last rebuild, so the canvases must be up to date before the call.
void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  out.clear();
  static std::vector<Canvas*> order;
  Canvas::ScreenCanvasesInOrder(order);
  // The canvases come in draw order, and the one drawn last lies on top.
  std::reverse(order.begin(), order.end());
  // World canvases after the screen, the highest sorting order first, then the nearest.
  static std::vector<Canvas*> world;
  world.clear();
  for (Canvas* c : Canvas::registered())
    if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode == RenderMode::WorldSpace) world.push_back(c);
  auto distance = [](const Canvas* c) {
    const Camera* cam = c->eventCamera();
    return cam ? cam->WorldToCameraPoint(c->transform().position()).z : 0.0f;
  };
  std::sort(world.begin(), world.end(), [&](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    // The instance ID settles full ties, so the order does not change from call to call.
    return a->GetInstanceID() < b->GetInstanceID();
  });
  order.insert(order.end(), world.begin(), world.end());
  for (Canvas* c : order) {
    const Camera* cam = c->eventCamera();
    // Without a camera there is no view through which a screen point could reach a world canvas.
    // An overlay has no camera either, but its space is already the screen's.
    if (c->renderMode == RenderMode::WorldSpace && !cam) continue;
    const auto& hits = c->build().hits;
    // Backwards, since later graphics are drawn over earlier ones.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      Graphic* g = it->graphic;
      if (!g || g->IsDestroyed() || !g->raycastTarget || it->blocked || !g->isActiveAndEnabled()) continue;
      // The clip is in output pixels and is compared with the screen point; the graphic's own
      // rectangle is tested below in local units.
      if (it->clipped && !it->clip.Contains(screenPoint)) continue;
      RectTransform* rt = g->rectTransform();
      Vector2 local;
      if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(*rt, screenPoint, cam, local)) continue;
      if (!rt->rect().Contains(local) || !g->IsRaycastLocationValid(local)) continue;
      if (!PassesRaycastFilters(*g, screenPoint, cam)) continue;
      out.push_back({&g->gameObject(), g, c});
    }
  }
}

bool EventSystem::PassesRaycastFilters(const Graphic& g, Vector2 screenPoint, const Camera* eventCamera) {
  // Spares the walk over the components of all ancestors, which would otherwise run for each
  // graphic hit.
  if (ICanvasRaycastFilter::liveCount() == 0) return true;
  // A filter on any ancestor can veto the hit, not just one on the graphic itself. Disabled
  // filters are passed over.
  for (const Transform* t = &g.transform(); t; t = t->parent())
    for (Component* c : t->gameObject().GetAllComponents())
      if (const auto* f = dynamic_cast<const ICanvasRaycastFilter*>(c); f && c->isActiveAndEnabled())
        if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
  return true;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // A handler that selects another object while this runs is not followed.
  if (selecting_) return;
  GameObject* old = selected_.Get();
  if (old == go) return;
  selecting_ = true;
  ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // Changed between the two calls: OnDeselect still finds the old object selected, OnSelect
  // already finds the new one.
  selected_ = go;
  ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

// Moves the hover from the old object to `target`, either of which may be null. Going from A/B/C
// to A/B/D, B is the shared one: C gets an exit, D an enter, and A and B hear nothing.
void EventSystem::Enter(PointerEventData& d, GameObject* target) {
  GameObject* old = d.pointerEnter.Get();
  if (old == target) return;
  // The deepest object both chains share keeps the pointer; below it, old ones exit, new enter.
  GameObject* common = nullptr;
  if (old && target)
    for (Transform* t = &old->transform(); t && !common; t = t->parent())
      if (target->transform().IsChildOf(*t)) common = &t->gameObject();
  for (Transform* t = old ? &old->transform() : nullptr; t && &t->gameObject() != common; t = t->parent())
    ExecuteEvents::Execute<IPointerExitHandler>(&t->gameObject(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  // Exits run from the deepest object upwards before this line, enters after it, so enter handlers
  // already see the new target in `d`.
  d.pointerEnter = target;
  std::vector<GameObject*> entering;
  for (Transform* t = target ? &target->transform() : nullptr; t && &t->gameObject() != common; t = t->parent())
    entering.push_back(&t->gameObject());
  // Collected from the bottom up and called in reverse, so parents are entered before their
  // children.
  for (auto it = entering.rbegin(); it != entering.rend(); ++it)
    ExecuteEvents::Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

// Ends a press in a fixed order: up, click, end of drag. The press state is cleared last, so these
// handlers can still read it from `d`. A pointer that isn't pressed is left alone.
void EventSystem::Release(PointerEventData& d, bool click) {
  if (!d.pressed) return;
  GameObject* target = d.pointerCurrentRaycast.gameObject;
  GameObject* press = d.pointerPress.Get();
  if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
  // A click needs the object that took the press to be the click handler found from what is under
  // the pointer now. Sliding off a button before letting go gives no click; sliding between two
  // children of one button still does.
  if (click && press && press == clickHandler && d.eligibleForClick) {
    ++d.clickCount;
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  if (d.dragging && d.pointerDrag)
    ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
}

void EventSystem::Process(const PointerSample& s) {
  // Anything may have moved, appeared or gone since the last draw.
  Canvas::ForceUpdateCanvases();
  // A pointer seen for the first time starts at the sample's position, so its first delta is zero
  // and not a jump from the origin.
  auto [it, fresh] = pointers_.try_emplace(s.pointerId);
  PointerEventData& d = it->second;
  if (fresh) {
    d.pointerId = s.pointerId;
    d.position = s.position;
  }
  d.delta = s.position - d.position;
  d.position = s.position;
  RaycastAll(s.position, hits_);
  d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  GameObject* target = d.pointerCurrentRaycast.gameObject;

  switch (s.phase) {
    case PointerSample::Phase::Began: {
      selectionShown_ = false;
      if (d.pressed) Release(d, false);  // a repeated down without an up
      Enter(d, target);
      d.pressed = true;
      d.delta = {0, 0};
      d.pressPosition = s.position;
      d.eligibleForClick = true;
      d.dragging = false;
      // Reset for each press before the handlers get `d`. While it is false, a drag starts with
      // the first move.
      d.useDragThreshold = true;
      d.pressEventCamera = d.pointerCurrentRaycast.canvas ? d.pointerCurrentRaycast.canvas->eventCamera() : nullptr;
      // The press belongs to the nearest object up the tree that handles pointer down, or failing
      // that the one that handles clicks. Release compares it with the click handler, so a child
      // that takes the down keeps a click from its parent.
      GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
          target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
      d.pointerPress = press;
      d.rawPointerPress = target;
      GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
      d.pointerDrag = drag;
      if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
      break;
    }
    case PointerSample::Phase::Moved: {
      Enter(d, target);
      if (!d.pressed || !d.pointerDrag) break;
      if (!d.dragging) {
        // Measured from where the press began, not from the last sample, so slow movement adds up.
        // With a threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
        const float moved = (d.position - d.pressPosition).magnitude();
        if (d.useDragThreshold && moved < pixelDragThreshold) break;
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
      }
      // A drag taken by another object ends the press: no click after it.
      if (d.pointerPress && d.pointerPress.Get() != d.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.pointerPress = nullptr;
      }
      // When one object takes both the press and the drag it stays eligible, so letting go over it
      // still clicks.
      if (d.pointerPress.Get() != d.pointerDrag.Get()) d.eligibleForClick = false;
      if (d.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
      break;
    }
    case PointerSample::Phase::Ended:
    case PointerSample::Phase::Canceled: {
      // A cancelled press still gets its up and end of drag, but no click.
      Release(d, s.phase == PointerSample::Phase::Ended);
      if (IsTouch(s.pointerId)) {
        Enter(d, nullptr);  // a lifted finger hovers over nothing
        pointers_.erase(s.pointerId);
      } else {
        // The mouse goes on hovering after its button is up, so its entry stays and its hover is
        // brought up to date.
        Enter(d, target);
      }
      break;
    }
  }
}

}  // namespace engine
