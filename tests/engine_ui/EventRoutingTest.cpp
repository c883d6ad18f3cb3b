// Pointer events through the UI tree: which object a pointer hits (order, raycast targets,
// blocking groups, masks, canvas order), the enter/exit/down/up/click sequence, drags past the
// threshold taking the press from a button, and fingers that press at the same time.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Logs "<name>.<event>" for every pointer event it gets.
class Log : public Component,
            public IPointerEnterHandler,
            public IPointerExitHandler,
            public IPointerDownHandler,
            public IPointerUpHandler,
            public IPointerClickHandler {
 public:
  explicit Log(std::vector<std::string>* out) : out_(out) {}
  void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    // The suffix appears only for ids above 0: finger 1 logs "row.down#1", while id 0 logs plain
    // "row.down". The mouse tests expect names without a suffix, so they rely on the mouse's id
    // not being positive.
    out_->push_back(name() + "." + what + (e.pointerId > 0 ? "#" + std::to_string(e.pointerId) : ""));
  }
  // Borrowed from the fixture, which must outlive the component. All logging components of a test
  // write to the one list, so an expected list checks the order of events across objects too.
  std::vector<std::string>* out_;
};

class DragLog : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  explicit DragLog(std::vector<std::string>* out) : out_(out) {}
  void OnBeginDrag(PointerEventData&) override { out_->push_back(name() + ".begin"); }
  // The delta is cast to int, so fractions are cut off; the tests move by whole pixels to keep the
  // text exact.
  void OnDrag(PointerEventData& e) override { out_->push_back(name() + ".drag " + std::to_string(int(e.delta.x))); }
  void OnEndDrag(PointerEventData&) override { out_->push_back(name() + ".end"); }

 private:
  std::vector<std::string>* out_;
};

class Events : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    Canvas::ForceUpdateCanvases();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
  }
  // A raycast-target image at a point of the screen (the canvas's centre is 640, 360).
  Image* Box(Component& parent, const char* name, Vector2 screenCentre, Vector2 size, bool log = true) {
    auto* rt = Child(parent, name, size);
    // With both anchors on the parent's lower-left corner, the rectangle keeps its given size and
    // its anchored position is an offset from that corner. That is why the corner's position is
    // subtracted from the wanted point below.
    rt->SetAnchors({0, 0}, {0, 0});
    Vector3 pw = parent.transform().position();
    auto* prt = AsRect(parent.transform());
    const Rect pr = prt->rect();
    rt->SetAnchoredPosition({screenCentre.x - (pw.x + pr.xMin()), screenCentre.y - (pw.y + pr.yMin())});
    auto* img = rt->gameObject().AddComponent<Image>();
    if (log) rt->gameObject().AddComponent<Log>(&log_);
    return img;
  }
  // Down, Move and Up hand one sample straight to the event system, so its handlers have run when
  // the call returns and no frame has to be stepped.
  void Down(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Began, p}); }
  void Move(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Moved, p}); }
  void Up(int id, Vector2 p) { es->Process({id, PointerSample::Phase::Ended, p}); }
  std::string Hit(Vector2 p) {
    std::vector<RaycastResult> hits;
    // Brings the canvases up to date first, so objects added or changed since the last update
    // count in the raycast.
    Canvas::ForceUpdateCanvases();
    es->RaycastAll(p, hits);
    return hits.empty() ? "none" : hits.front().gameObject->name;
  }
  // Empties the log as it reads it, so each expectation covers only the events since the previous
  // Take.
  std::vector<std::string> Take() { return std::exchange(log_, {}); }

  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Events, TheTopmostTargetUnderThePointerIsHit) {
  Box(*canvas, "back", {200, 200}, {200, 200});
  Box(*canvas, "front", {250, 200}, {100, 100});  // a later sibling draws over
  auto* ghost = Box(*canvas, "not a target", {170, 200}, {40, 40});
  ghost->raycastTarget = false;
  auto* group = Box(*canvas, "group", {600, 200}, {100, 100});
  auto* inside = Box(*group, "in a see-through group", {600, 200}, {50, 50});
  (void)inside;
  auto* under = Box(*canvas, "under the group", {600, 200}, {300, 300});
  // It was made last and would cover the group, so it is moved to the back. A hit on it then shows
  // that the pointer passed through both the group and the child inside it.
  under->transform().SetAsFirstSibling();
  group->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto* viewport = Box(*canvas, "viewport", {1000, 200}, {100, 100}, false);
  // The viewport itself cannot be hit, so a point there gives either the content or nothing. The
  // content spans x 800 to 1200 but the mask only 950 to 1050, which is why 1100 finds nothing.
  viewport->raycastTarget = false;
  viewport->gameObject().AddComponent<RectMask2D>();
  Box(*viewport, "masked content", {1000, 200}, {400, 400});
  // A second canvas sorts over the first.
  auto* top = MakeCanvas("top canvas");
  top->sortingOrder = 5;
  Canvas::ForceUpdateCanvases();
  Box(*top, "on top", {200, 600}, {100, 100});
  // Made after "on top" at the same place, so only the canvas order can put it underneath.
  Box(*canvas, "below", {200, 600}, {100, 100});

  struct Case {
    Vector2 at;
    const char* want;
  } cases[] = {
      {{150, 200}, "back"},
      {{260, 200}, "front"},
      {{170, 200}, "back"},  // through the ghost
      {{600, 200}, "under the group"},
      {{1000, 200}, "masked content"},
      {{1100, 200}, "none"},  // the content is there, but the mask hides it
      {{200, 600}, "on top"},
      {{10, 10}, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.at), c.want) << c.at.x << ", " << c.at.y;
  // Equal sorting orders: the canvas made later is on top.
  top->sortingOrder = 0;
  EXPECT_EQ(Hit({200, 600}), "on top");
  top->sortingOrder = -1;
  EXPECT_EQ(Hit({200, 600}), "below");
  top->gameObject().SetActive(false);
  EXPECT_EQ(Hit({200, 600}), "below");
}

TEST_F(Events, AClickNeedsTheUpOnTheObjectThatTookTheDown) {
  Box(*canvas, "a", {200, 200}, {100, 100});
  Box(*canvas, "b", {400, 200}, {100, 100});
  // Hovering first gets the enter event out of the way, so the lists below start with the down.
  Move(PointerSample::kMouse, {200, 200});
  EXPECT_EQ(Take(), Lines({"a.enter"}));
  Down(PointerSample::kMouse, {200, 200});
  Up(PointerSample::kMouse, {205, 200});
  EXPECT_EQ(Take(), Lines({"a.down", "a.up", "a.click"}));
  // Down on a, up on b: up goes to a, no click anywhere.
  Down(PointerSample::kMouse, {200, 200});
  Move(PointerSample::kMouse, {400, 200});
  Up(PointerSample::kMouse, {400, 200});
  // The exit and enter come from the move, while the up still goes to the object that took the
  // down, although the pointer is over b by then.
  EXPECT_EQ(Take(), Lines({"a.down", "a.exit", "b.enter", "a.up"}));
  // Out and back in before the up still clicks.
  Down(PointerSample::kMouse, {400, 200});
  // This goes 200 px away, to a point where nothing lies. Neither box has a drag handler, so the
  // distance alone does not take the press away.
  Move(PointerSample::kMouse, {600, 200});
  Move(PointerSample::kMouse, {400, 200});
  Up(PointerSample::kMouse, {400, 200});
  EXPECT_EQ(Take(), Lines({"b.down", "b.exit", "b.enter", "b.up", "b.click"}));
}

// Enters run from the outer object to the inner one and exits the other way. Moving between two
// children touches only the part of the chain they do not share.
TEST_F(Events, EnterAndExitWalkTheHierarchyBelowWhatBothShare) {
  auto* panel = Box(*canvas, "panel", {300, 300}, {400, 400});
  Box(*panel, "left", {200, 300}, {100, 100});
  Box(*panel, "right", {400, 300}, {100, 100});
  Move(PointerSample::kMouse, {200, 300});
  EXPECT_EQ(Take(), Lines({"panel.enter", "left.enter"}));
  Move(PointerSample::kMouse, {400, 300});
  EXPECT_EQ(Take(), Lines({"left.exit", "right.enter"})) << "the panel keeps the pointer";
  Move(PointerSample::kMouse, {900, 600});
  EXPECT_EQ(Take(), Lines({"right.exit", "panel.exit"}));
}

TEST_F(Events, ADragPastTheThresholdTakesThePressFromTheButton) {
  auto* list = Box(*canvas, "list", {300, 300}, {400, 400}, false);
  list->gameObject().AddComponent<DragLog>(&log_);
  // The row logs presses but handles no drags, so the drag goes to its parent, the list.
  Box(*list, "row", {300, 300}, {300, 50});
  Down(1, {300, 300});
  Move(1, {305, 300});
  EXPECT_EQ(Take(), Lines({"row.enter#1", "row.down#1"})) << "within the threshold: no drag yet";
  Move(1, {320, 300});
  Move(1, {330, 300});
  Up(1, {330, 300});
  // The row gets its up when the drag begins, not when the finger lifts, and no second one later.
  // Each delta counts from the previous sample: 320 - 305 = 15, although the press was at 300,
  // then 330 - 320 = 10.
  EXPECT_EQ(Take(), Lines({"list.begin", "row.up#1", "list.drag 15", "list.drag 10", "list.end", "row.exit#1"}))
      << "no click after the drag; the lifted finger leaves";
}

TEST_F(Events, EachFingerPressesAndClicksOnItsOwn) {
  auto* left = Child(*canvas, "throttle", {200, 200});
  left->SetAnchoredPosition({-400, -200});
  // The button is added before its image and is never given a target graphic, so the tint check
  // near the end also needs it to find an image that came later.
  auto* lb = left->gameObject().AddComponent<Button>();
  left->gameObject().AddComponent<Image>();
  auto* right = Child(*canvas, "brake", {200, 200});
  right->SetAnchoredPosition({400, -200});
  auto* rb = right->gameObject().AddComponent<Button>();
  right->gameObject().AddComponent<Image>();
  int leftClicks = 0, rightClicks = 0;
  lb->onClick.AddListener([&] { ++leftClicks; });
  rb->onClick.AddListener([&] { ++rightClicks; });
  // The buttons' centres on the screen: 640 - 400 = 240 and 640 + 400 = 1040 across, 360 - 200 =
  // 160 up.
  const Vector2 l{240, 160}, r{1040, 160};
  Down(0, l);
  Down(1, r);
  EXPECT_EQ(lb->currentState(), Selectable::State::Pressed);
  EXPECT_EQ(rb->currentState(), Selectable::State::Pressed);
  Up(0, l);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
  EXPECT_EQ(lb->currentState(), Selectable::State::Normal) << "the lifted finger no longer hovers";
  EXPECT_EQ(rb->currentState(), Selectable::State::Pressed) << "the other finger still holds";
  // A second finger on the same button: it stays pressed until both are up.
  Down(2, r + Vector2{10, 0});
  Up(1, r);
  EXPECT_EQ(rb->currentState(), Selectable::State::Pressed);
  Up(2, r + Vector2{10, 0});
  // Each finger that lifts over the button clicks for itself, so fingers 1 and 2 give two clicks,
  // the first while the button is still held.
  EXPECT_EQ(rightClicks, 2);
  EXPECT_EQ(rb->currentState(), Selectable::State::Normal);
  EXPECT_FALSE(es->IsPointerOverGameObject(1));

  // Through the source, as engine input feeds it, one frame at a time.
  auto source = std::make_shared<QueuedPointerSource>();
  es->source = source;
  source->Down(3, l);
  // Both samples wait in the queue for the same frame, so a tap shorter than a frame must still
  // click.
  source->Up(3, l);
  Engine::StepFrame();
  EXPECT_EQ(leftClicks, 2);
  // Not interactable, or under a group that is not: no click, the disabled tint.
  lb->SetInteractable(false);
  Down(0, l);
  Up(0, l);
  EXPECT_EQ(leftClicks, 2);
  EXPECT_EQ(lb->GetComponent<Image>()->stateTint, lb->colors.disabledColor);
  // Made interactable again so that only the group on the canvas, an ancestor of the button, can
  // stop the next tap.
  lb->SetInteractable(true);
  canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  Down(0, l);
  Up(0, l);
  EXPECT_EQ(leftClicks, 2);
  EXPECT_EQ(lb->currentState(), Selectable::State::Disabled);
}

TEST(UIEventList, ListenersMayAddAndRemoveListenersWhileTheyRun) {
  UIEvent<int> e;
  std::vector<std::string> calls;
  // Captured by reference, because the id is known only once the second listener has been added,
  // after the lambda that removes it.
  int second = 0;
  e.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // On the second Invoke this id is already gone, and removing it again must change nothing.
    e.RemoveListener(second);
    e.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = e.AddListener([&](int) { calls.push_back("second"); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"})) << "removed before its turn; the new one waits";
  calls.clear();
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
  // Each Invoke adds one listener that first runs in the next one. After two calls the list holds
  // "first" and two added ones, of which only the earlier ran, giving a single "added 2".
  EXPECT_EQ(e.listenerCount(), 3);
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ(e.listenerCount(), 0);
}

TEST_F(Events, AnObjectDestroyedUnderAPressedFingerGetsNoMoreEvents) {
  auto* doomed = Child(*canvas, "doomed", {200, 200});
  doomed->gameObject().AddComponent<Image>();
  auto* button = doomed->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Down(0, {640, 360});
  // The finger is still down here, so the move and up that follow must cope with a pressed object
  // that no longer exists.
  Destroy(Handle<GameObject>(&doomed->gameObject()));
  Engine::StepFrame();  // freed at the end of the frame
  Move(0, {650, 360});
  Up(0, {650, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Hit({640, 360}), "none");
}
