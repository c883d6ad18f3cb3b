#pragma once
// Pointer events for the UI. Pointers (a finger each, or the mouse) come from a PointerSource
// as samples: began, moved, ended, cancelled. The event system hit-tests each pointer against
// the canvases (the canvas drawn last first, inside it the graphic drawn last first), and sends
// enter and exit as the pointer crosses objects, down and up, click when it comes up on the
// object it went down on, and begin drag, drag and end drag once it has moved past the drag
// threshold. Each event goes to the nearest object up the hierarchy with a handler for it.
// Tests feed samples through a QueuedPointerSource, or call Process directly.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Object.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

struct PointerSample {
  enum class Phase { Began, Moved, Ended, Canceled };
  // Fingers count from 0; the mouse is kMouse (it hovers without a press).
  static constexpr int kMouse = -1;
  int pointerId = 0;
  Phase phase = Phase::Began;
  Vector2 position;  // pixels, origin bottom left
};

// Where pointers come from: engine input's touches and mouse, or a test's script.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // Appends the samples since the last call, oldest first.
  virtual void Drain(std::vector<PointerSample>& out) = 0;
};

class QueuedPointerSource : public PointerSource {
 public:
  void Push(PointerSample s) { queue_.push_back(s); }
  void Down(int id, Vector2 at) { Push({id, PointerSample::Phase::Began, at}); }
  void Move(int id, Vector2 at) { Push({id, PointerSample::Phase::Moved, at}); }
  void Up(int id, Vector2 at) { Push({id, PointerSample::Phase::Ended, at}); }
  void Drain(std::vector<PointerSample>& out) override {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
  }

 private:
  std::deque<PointerSample> queue_;
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

struct PointerEventData {
  int pointerId = 0;
  Vector2 position, delta, pressPosition;
  Handle<GameObject> pointerEnter;     // the object under it (the hit itself)
  Handle<GameObject> pointerPress;     // what took the down (and may get the click)
  Handle<GameObject> rawPointerPress;  // the object hit at the down
  Handle<GameObject> pointerDrag;      // what takes the drag
  RaycastResult pointerCurrentRaycast;
  const Camera* pressEventCamera = nullptr;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool pressed = false;
  int clickCount = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The event system's selected object (keyboard and pad) became, or stopped being, this one.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// A component that narrows its graphics' hit test: on a hit graphic's object or above it, an
// enabled filter that answers false for the screen point takes the hit away.
class ICanvasRaycastFilter {
 public:
  ICanvasRaycastFilter() { ++Live(); }
  ICanvasRaycastFilter(const ICanvasRaycastFilter&) { ++Live(); }
  ICanvasRaycastFilter& operator=(const ICanvasRaycastFilter&) = default;
  virtual ~ICanvasRaycastFilter() { --Live(); }
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
  // How many exist: with none, hit tests skip the walk up the hierarchy.
  static int liveCount() { return Live(); }

 private:
  static int& Live() {
    static int n = 0;
    return n;
  }
};

// Keyboard and pad navigation moves the selection in these directions; Enter or the pad's A on
// the selected object is a submit.
enum class MoveDirection { Left, Up, Right, Down };
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};

// Sending events to objects: the handlers are the enabled components of the interface.
class ExecuteEvents {
 public:
  template <class I>
  static bool CanHandle(const GameObject& go) {
    for (Component* c : go.GetAllComponents())
      if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) return true;
    return false;
  }
  // The object or its nearest ancestor that can handle I; null when none.
  template <class I>
  static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      if (CanHandle<I>(t->gameObject())) return &t->gameObject();
    return nullptr;
  }
  template <class I, class F>
  static bool Execute(GameObject* go, F&& call) {
    if (!go) return false;
    bool any = false;
    for (Component* c : go->GetAllComponents())
      if (auto* h = dynamic_cast<I*>(c); h && c->isActiveAndEnabled()) {
        call(*h);
        any = true;
      }
    return any;
  }
  // To the nearest handler up from `go`; returns the object that handled it.
  template <class I, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* h = GetEventHandler<I>(go);
    if (h) Execute<I>(h, call);
    return h;
  }
};

class EventSystem : public Component {
 public:
  EventSystem();
  ~EventSystem() override;
  // The enabled event system most recently enabled; null when none.
  static EventSystem* current();

  std::shared_ptr<PointerSource> source;
  // Without a source of its own, an event system takes EngineServices::pointerSource's when it
  // is enabled (the game's is engine input's; tests leave it empty and feed their own).
  // Pixels a pressed pointer moves before a drag begins.
  float pixelDragThreshold = 10.0f;

  // Handles one sample now (the canvases are laid out first when they changed).
  void Process(const PointerSample& sample);
  // Every graphic under the point, topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  // Whether a pointer (any when kMouse and no mouse is known) is over a UI object.
  bool IsPointerOverGameObject(int pointerId = PointerSample::kMouse) const;
  const PointerEventData* pointer(int pointerId) const;

  // The object keyboard and pads act on; null when none (or it was destroyed).
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  // Deselects the old object and selects the new one (null: none).
  void SetSelectedGameObject(GameObject* go);
  // Whether the selected control wears the selection frame: keys and pads show it, a pointer
  // press hides it until they are used again (a touch player sees no frame on every screen).
  bool selectionShown() const { return selectionShown_; }
  void SetSelectionShown(bool shown) { selectionShown_ = shown; }
  // Whether the filters on a graphic's object and above it let the point hit it.
  static bool PassesRaycastFilters(const Graphic& g, Vector2 screenPoint, const Camera* eventCamera);

  // ---- keyboard and pads. The arrows, the d-pad and the left stick move the selection among
  // the interactable selectables under the navigation root (the screen on top); Enter and the
  // pad's A submit it. Without a root nothing is selected; a root that changes, or a selection
  // that left it, selects the root's first control (hierarchy order).
  std::function<GameObject*()> navigationRoot;
  // Controls beside the root that the selection may move to as well (a bar over the screens; null:
  // none). A root come to the top still starts at its own first control.
  std::function<GameObject*()> navigationBeside;
  // An open list or similar that takes the keys and pads over the screen until it goes (null:
  // none). Its owner selects what it wants: the change itself selects nothing.
  void SetModalRoot(GameObject* root);
  GameObject* modalRoot() const { return modalRoot_.Get(); }
  // One step of what the keys and pads ask for (Update reads them each frame).
  void Move(MoveDirection direction);
  void Submit();
  // The root's first selectable control; null when it has none.
  static GameObject* FirstSelectable(GameObject* root);
  // The selectable the selection moves to from `from` in a direction among those under `root`:
  // in front of it, the nearest and most in line (distance along over distance squared).
  static GameObject* FindSelectable(GameObject* root, GameObject* from, MoveDirection direction,
                                    GameObject* beside = nullptr);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Enter(PointerEventData& d, GameObject* target);
  void Release(PointerEventData& d, bool click);
  void Navigate();
  GameObject* NavigationRoot() const;
  GameObject* NavigationBeside() const;
  // Under the root or beside it.
  bool Reachable(const GameObject* go, const GameObject* root) const;
  std::map<int, PointerEventData> pointers_;
  Handle<GameObject> selected_;
  Handle<GameObject> lastRoot_;
  Handle<GameObject> modalRoot_;
  bool stickHeld_ = false;
  bool selecting_ = false;
  bool selectionShown_ = true;
  std::vector<PointerSample> samples_;
  mutable std::vector<RaycastResult> hits_;
};

// A list of listeners, called in the order they were added. A listener may add or remove
// listeners while it runs: one added then waits for the next call, one removed is not called.
template <class... Args>
class UIEvent {
 public:
  int AddListener(std::function<void(Args...)> f) {
    listeners_.push_back({++next_, std::make_shared<std::function<void(Args...)>>(std::move(f))});
    return next_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.id = 0;
    if (invoking_ == 0) Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.id = 0;
    if (invoking_ == 0) Compact();
  }
  void Invoke(Args... args) {
    ++invoking_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      if (listeners_[i].id == 0) continue;
      const auto f = listeners_[i].f;  // kept alive while it runs
      if (*f) (*f)(args...);
    }
    if (--invoking_ == 0) Compact();
  }
  int listenerCount() const {
    int n = 0;
    for (const auto& l : listeners_) n += l.id != 0 ? 1 : 0;
    return n;
  }

 private:
  struct Listener {
    int id;
    std::shared_ptr<std::function<void(Args...)>> f;
  };
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
  }
  std::vector<Listener> listeners_;
  int next_ = 0;
  int invoking_ = 0;
};

}  // namespace engine
