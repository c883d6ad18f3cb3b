// Engine input's touches and mouse reaching UI handlers through the event system's default
// source: taps click, held fingers do not press again, two fingers press two targets, and a
// system given its own source keeps it.
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputPointerSource.h"
#include "engine/EngineServices.h"
#include "engine_ui/UITest.h"
#include "shared/ServicesScope.h"

using namespace engine;

namespace {

class Tally : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  explicit Tally(std::vector<std::string>* out) : out_(out) {}
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    out_->push_back(name() + "." + what + "#" + std::to_string(e.pointerId));
  }
  std::vector<std::string>* out_;
};

using Lines = std::vector<std::string>;

class InputPointers : public UITest {
 protected:
  ServicesScope<EngineServices> services;
  void SetUp() override {
    UITest::SetUp();
    services->pointerSource = [] { return std::make_shared<InputPointerSource>(); };
    canvas = MakeCanvas();
    Button("left", {200, 200});
    Button("right", {1000, 200});
    Canvas::ForceUpdateCanvases();
  }
  void TearDown() override { UITest::TearDown(); }
  // A 100 px square target centred at a screen point (the canvas is the whole screen).
  void Button(const char* name, Vector2 centre) {
    auto* rt = Child(*canvas, name, {100, 100});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition(centre);
    rt->gameObject().AddComponent<Image>();
    rt->gameObject().AddComponent<Tally>(&log);
  }
  EventSystem* MakeEvents() { return GameObject::Create("events")->AddComponent<EventSystem>(); }
  Lines Frame() {
    Engine::StepFrame();
    return std::exchange(log, {});
  }

  Canvas* canvas = nullptr;
  Lines log;
};

}  // namespace

TEST_F(InputPointers, TouchesAndTheMouseReachTheHandlers) {
  MakeEvents();
  Input::InjectTouch(3, TouchPhase::Began, {200, 200});
  EXPECT_EQ(Frame(), Lines({"left.down#3"}));
  // Held still for frames: no second press.
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_EQ(Frame(), Lines{});
  Input::InjectTouch(3, TouchPhase::Ended, {205, 200});
  EXPECT_EQ(Frame(), Lines({"left.up#3", "left.click#3"}));
  EXPECT_EQ(Frame(), Lines{});

  // Two fingers at once press two targets; lifting one leaves the other held.
  Input::InjectTouch(0, TouchPhase::Began, {200, 200});
  Input::InjectTouch(1, TouchPhase::Began, {1000, 200});
  EXPECT_EQ(Frame(), Lines({"left.down#0", "right.down#1"}));
  Input::InjectTouch(1, TouchPhase::Ended, {1000, 200});
  EXPECT_EQ(Frame(), Lines({"right.up#1", "right.click#1"}));
  // A finger that slides off before it lifts does not click.
  Input::InjectTouch(0, TouchPhase::Moved, {600, 200});
  Frame();
  Input::InjectTouch(0, TouchPhase::Ended, {600, 200});
  EXPECT_EQ(Frame(), Lines({"left.up#0"}));

  // A cancelled touch lets go without a click.
  Input::InjectTouch(2, TouchPhase::Began, {1000, 200});
  EXPECT_EQ(Frame(), Lines({"right.down#2"}));
  Input::InjectCancelTouches();
  EXPECT_EQ(Frame(), Lines({"right.up#2"}));

  // The mouse's button is a finger of its own.
  Input::InjectMouseButton(true, {1000, 200});
  const Lines pressed = Frame();
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].rfind("right.down#", 0), 0u) << pressed[0];
  Input::InjectMouseButton(false, {1000, 200});
  const Lines released = Frame();
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[1].rfind("right.click#", 0), 0u) << released[1];
}

TEST_F(InputPointers, AFrameIsHandedOverOnce) {
  InputPointerSource source;
  Input::InjectTouch(0, TouchPhase::Began, {10, 10});
  Engine::StepFrame();
  std::vector<PointerSample> first, again;
  source.Drain(first);
  source.Drain(again);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phase, PointerSample::Phase::Began);
  EXPECT_TRUE(again.empty());
}

TEST_F(InputPointers, ASystemWithItsOwnSourceKeepsIt) {
  auto queued = std::make_shared<QueuedPointerSource>();
  auto go = GameObject::Create("events");
  go->SetActive(false);
  auto* es = go->AddComponent<EventSystem>();
  es->source = queued;
  go->SetActive(true);
  EXPECT_EQ(es->source, queued);
  Input::InjectTouch(0, TouchPhase::Began, {200, 200});
  EXPECT_EQ(Frame(), Lines{});
  queued->Down(7, {1000, 200});
  EXPECT_EQ(Frame(), Lines({"right.down#7"}));
}
