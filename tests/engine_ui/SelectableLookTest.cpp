// How a control shows its state: tints by state with the colour multiplier, cross-fades on the
// real clock, sprite swaps, the selected state from the event system's selection, a transition
// a subclass takes over, and raycast filters narrowing the hit test.
#include <string>
#include <vector>

#include "core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine_ui/UITest.h"

using namespace engine;
using State = Selectable::State;

namespace {

// Puts a button into its states through the event system and checks the tint or sprite its image
// ends up with. Enter brings a state on, and the tests undo it by ending the press, moving the
// mouse away, clearing the selection and making the button interactable again. Times are counted
// in engine frames, at 60 to the second. Later tests replace the look with a subclass and narrow
// the hit area with filters.
class SelectableLook : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
    auto* rt = Child(*canvas, "button", {200, 100});
    image = rt->gameObject().AddComponent<Image>();
    button = rt->gameObject().AddComponent<Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.selectedColor = {0.2f, 0.4f, 0.8f, 1};
    button->colors.disabledColor = {0.4f, 0.4f, 0.4f, 0.5f};
    // The colours are plain fields written after the button was added, so the state is applied
    // once more to show them.
    button->ApplyState();
  }
  void Process(int id, PointerSample::Phase phase, Vector2 at) { es->Process({id, phase, at}); }
  // Puts the button in a state the way input does.
  void Enter(State s) {
    // States pile up, because nothing entered earlier is undone here. The hover uses the mouse's
    // id and the press uses finger 0, so both can be held at once and have to be ended separately.
    // Normal does nothing and relies on the button being at rest already.
    switch (s) {
      case State::Normal:
        break;
      case State::Highlighted:
        Process(PointerSample::kMouse, PointerSample::Phase::Moved, center);
        break;
      case State::Pressed:
        Process(0, PointerSample::Phase::Began, center);
        break;
      case State::Selected:
        es->SetSelectedGameObject(&button->gameObject());
        break;
      case State::Disabled:
        button->SetInteractable(false);
        break;
    }
  }
  static SpriteRef MakeSprite(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  }
  // The middle of the 1280x720 screen, where the fixture's button is centred.
  const Vector2 center{640, 360};
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
};

// Meant for tints that come out of a multiplication or a fade; colours that should land exactly
// are compared with == instead.
bool Near(Color a, Color b, float eps = 1e-4f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

}  // namespace

TEST_F(SelectableLook, EachStateShowsItsTintTimesTheMultiplier) {
  button->colors.colorMultiplier = 1.5f;
  button->ApplyState();
  // The multiplier applies to alpha too and nothing is clamped at 1: disabled gives 0.4 * 1.5 =
  // 0.6 and an alpha of 0.5 * 1.5 = 0.75.
  struct Case {
    State state;
    Color tint;
  } cases[] = {
      {State::Normal, {1.5f, 1.5f, 1.5f, 1.5f}},     {State::Highlighted, {1.35f, 1.35f, 1.35f, 1.5f}},
      {State::Pressed, {0.75f, 0.75f, 0.75f, 1.5f}}, {State::Selected, {0.3f, 0.6f, 1.2f, 1.5f}},
      {State::Disabled, {0.6f, 0.6f, 0.6f, 0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Enter(c.state);
    EXPECT_EQ(button->currentState(), c.state);
    EXPECT_EQ(button->shownState(), c.state);
    // No frame is stepped after Enter, so the tint has to be there at once.
    EXPECT_TRUE(Near(image->stateTint, c.tint)) << image->stateTint.r << " " << image->stateTint.a;
    // Back to normal for the next case.
    Process(0, PointerSample::Phase::Ended, {5, 5});
    // The button covers x 540 to 740 and y 310 to 410, so (5, 5) is well off it. The undo steps
    // run whichever state was entered, which keeps the loop free of special cases.
    Process(PointerSample::kMouse, PointerSample::Phase::Moved, {5, 5});
    es->SetSelectedGameObject(nullptr);
    button->SetInteractable(true);
  }
}

TEST_F(SelectableLook, StatesRankDisabledPressedSelectedHighlighted) {
  struct Case {
    std::vector<State> entered;
    State shown;
  } cases[] = {
      {{State::Selected, State::Highlighted}, State::Selected}, {{State::Selected, State::Pressed}, State::Pressed},
      {{State::Pressed, State::Disabled}, State::Disabled},     {{State::Selected, State::Disabled}, State::Disabled},
      {{State::Highlighted, State::Pressed}, State::Pressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shown));
    // The states are held together, so the rank decides and not the order: a hover that comes
    // after the selection still shows Selected.
    for (State s : c.entered) Enter(s);
    EXPECT_EQ(button->currentState(), c.shown);
    Process(0, PointerSample::Phase::Ended, {5, 5});
    Process(PointerSample::kMouse, PointerSample::Phase::Moved, {5, 5});
    es->SetSelectedGameObject(nullptr);
    button->SetInteractable(true);
    // Proves the undo was complete; a leftover state would otherwise blur the next case.
    EXPECT_EQ(button->currentState(), State::Normal);
  }
}

TEST_F(SelectableLook, KeyboardSelectionMovesTheSelectedLookBetweenControls) {
  // Placed 200 above the first button, so that moving up finds it.
  auto* rt = Child(*canvas, "other", {200, 100}, {0, 200});
  auto* otherImage = rt->gameObject().AddComponent<Image>();
  auto* other = rt->gameObject().AddComponent<Button>();
  other->colors.selectedColor = {0, 1, 0, 1};
  // The screen on top selects its first control; the arrows move on from it.
  es->navigationRoot = [this] { return &canvas->gameObject(); };
  // The first selection is made during a frame, not when navigationRoot is assigned.
  Engine::StepFrame();
  EXPECT_EQ(es->currentSelectedGameObject(), &button->gameObject());
  EXPECT_TRUE(button->hasSelection());
  EXPECT_EQ(image->stateTint, button->colors.selectedColor);
  es->Move(MoveDirection::Up);
  EXPECT_FALSE(button->hasSelection()) << "selecting another deselects";
  EXPECT_EQ(image->stateTint, button->colors.normalColor);
  EXPECT_EQ(otherImage->stateTint, (Color{0, 1, 0, 1}));
  button->Select();
  EXPECT_EQ(button->currentState(), State::Selected);
  EXPECT_EQ(other->currentState(), State::Normal);
  other->Select();
  // Turning the selected one off and on keeps the selection, and shows it again.
  rt->gameObject().SetActive(false);
  // No frame is stepped between off and on. During one, the event system would find its selection
  // inactive and choose the screen's first control instead.
  EXPECT_FALSE(other->hasSelection());
  rt->gameObject().SetActive(true);
  EXPECT_TRUE(other->hasSelection());
  EXPECT_EQ(other->currentState(), State::Selected);
  // A destroyed selection gives way to the screen's first control.
  Destroy(rt->gameObject());
  // The replacement for the destroyed selection is picked in this frame.
  Engine::StepFrame();
  EXPECT_EQ(es->currentSelectedGameObject(), &button->gameObject());
  EXPECT_EQ(button->currentState(), State::Selected);
}

TEST_F(SelectableLook, ATintCrossFadesOnTheRealClockOverTheFadeDuration) {
  button->colors.fadeDuration = 0.5f;
  Time::SetTimeScale(0);  // a paused game still fades its buttons
  Enter(State::Pressed);
  EXPECT_TRUE(image->isCrossFading());
  // 15 frames are 0.25 s, half of the fade, so a channel going from 1 to 0.5 should be near 0.75.
  Engine::StepFrames(15);
  EXPECT_TRUE(Near(image->stateTint, {0.75f, 0.75f, 0.75f, 1}, 0.02f))
      << "half way after 0.25 s: " << image->stateTint.r;
  // 35 frames in all are about 0.58 s, past the end of the fade, so the colour must now match
  // exactly.
  Engine::StepFrames(20);
  EXPECT_EQ(image->stateTint, button->colors.pressedColor);
  EXPECT_FALSE(image->isCrossFading());
  // A new state part way replaces the running fade, from where it got to.
  Process(0, PointerSample::Phase::Ended, {5, 5});
  // The fade back to normal runs for about 0.27 s of its 0.5 s, which leaves red at roughly 0.77
  // when the next state cuts in.
  Engine::StepFrames(16);
  Enter(State::Disabled);
  // Read before another frame passes, so it is the new fade's starting colour. A jump to the
  // pressed 0.5 or the disabled 0.4 would fail the check below.
  const Color from = image->stateTint;
  EXPECT_GT(from.r, 0.6f);
  Engine::StepFrames(40);
  EXPECT_EQ(image->stateTint, button->colors.disabledColor);
  // Turning the control off snaps back to plain at once.
  button->SetInteractable(true);
  button->SetEnabled(false);
  // Making the button interactable had just begun another fade, and switching it off must end that
  // without a frame passing.
  EXPECT_EQ(image->stateTint, Color::white());
  // The time scale is global, so it has to be put back for the tests that follow.
  Time::SetTimeScale(1);
}

TEST_F(SelectableLook, SpriteSwapShowsEachStatesSprite) {
  image->sprite = MakeSprite("normal");
  button->transition = Selectable::Transition::SpriteSwap;
  button->spriteState.highlightedSprite = MakeSprite("highlighted");
  button->spriteState.pressedSprite = MakeSprite("pressed");
  button->spriteState.selectedSprite = MakeSprite("selected");
  button->spriteState.disabledSprite = MakeSprite("disabled");
  // Normal comes last, which checks that the swapped sprite is taken off again after the other
  // states.
  for (State s : {State::Highlighted, State::Pressed, State::Selected, State::Disabled, State::Normal}) {
    Enter(s);
    // Indexed by the enum's value, so the names must follow the order in which State declares its
    // members.
    const char* want[] = {"normal", "highlighted", "pressed", "selected", "disabled"};
    EXPECT_EQ(image->activeSprite()->name, want[static_cast<int>(s)]);
    EXPECT_EQ(image->sprite->name, "normal") << "the image's own sprite stays";
    EXPECT_EQ(image->stateTint, Color::white()) << "no tint with sprite swaps";
    Process(0, PointerSample::Phase::Ended, {5, 5});
    Process(PointerSample::kMouse, PointerSample::Phase::Moved, {5, 5});
    es->SetSelectedGameObject(nullptr);
    button->SetInteractable(true);
  }
  // A state without a sprite of its own shows the image's sprite.
  button->spriteState.pressedSprite = nullptr;
  Enter(State::Pressed);
  // The swap falls back to the image's own sprite and does not keep the last one swapped in.
  EXPECT_EQ(image->activeSprite()->name, "normal");
}

namespace {
// Notes the calls without passing them on to Button, so the base look is not applied; that is why
// the image stays white in the test below.
class RecordingButton : public Button {
 public:
  std::vector<std::pair<State, bool>> calls;

 protected:
  void DoStateTransition(State s, bool instant) override { calls.push_back({s, instant}); }
};
}  // namespace

TEST_F(SelectableLook, ASubclassTakesOverTheTransitionOncePerChange) {
  auto* rt = Child(*canvas, "custom", {200, 100}, {0, -200});
  auto* img = rt->gameObject().AddComponent<Image>();
  auto* b = rt->gameObject().AddComponent<RecordingButton>();
  using Calls = std::vector<std::pair<State, bool>>;
  // The first call comes from adding the component, with instant set because there is no earlier
  // look to fade from.
  EXPECT_EQ(b->calls, (Calls{{State::Normal, true}})) << "shown at once when enabled";
  // The button sits 200 below the canvas centre, and 360 - 200 = 160 in screen y.
  const Vector2 at{640, 160};
  Process(0, PointerSample::Phase::Began, at);
  // Extra frames with the finger held still would reveal a transition that is sent again while
  // nothing changes.
  Engine::StepFrames(3);
  EXPECT_EQ(b->calls, (Calls{{State::Normal, true}, {State::Highlighted, false}, {State::Pressed, false}}))
      << "the finger enters, then presses; no repeat while the state holds";
  EXPECT_EQ(img->stateTint, Color::white()) << "the subclass's look only";
  // A group above switching interaction off reaches it within a frame.
  canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  // A change on the group sends the button nothing directly; the button picks it up during a
  // frame. The finger is still down, so this also shows Disabled outranking Pressed.
  Engine::StepFrame();
  EXPECT_EQ(b->calls.back(), (std::pair{State::Disabled, false}));
  // Three earlier calls plus the one for Disabled, so the group's change was reported just once.
  EXPECT_EQ(b->calls.size(), 4u);
}

namespace {
// Lets only the right half of its object's rectangle (in screen x) be hit.
class RightHalfFilter : public Component, public ICanvasRaycastFilter {
 public:
  // Measured in screen pixels, and the split itself counts as inside: 640 passes where 639 does
  // not.
  float split = 0;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera*) const override { return screenPoint.x >= split; }
};
}  // namespace

TEST_F(SelectableLook, RaycastFiltersOnTheObjectOrAboveNarrowTheHit) {
  std::vector<RaycastResult> hits;
  auto hitsButton = [&](Vector2 at) {
    // Layout has to be current before the raycast, or the hit test would work with old rectangles.
    Canvas::ForceUpdateCanvases();
    es->RaycastAll(at, hits);
    // The front of the list is the topmost hit, so an object covering the button would make this
    // false.
    return !hits.empty() && hits.front().gameObject == &button->gameObject();
  };
  EXPECT_TRUE(hitsButton({560, 360}));
  auto* own = button->gameObject().AddComponent<RightHalfFilter>();
  own->split = 640;
  struct Case {
    Vector2 at;
    bool hit;
  } cases[] = {{{560, 360}, false}, {{639, 360}, false}, {{640, 360}, true}, {{730, 400}, true}, {{760, 360}, false}};
  // The point at x 760 passes the filter but lies beyond the button's right edge at 740: a filter
  // can take hits away but not add them.
  for (const Case& c : cases) EXPECT_EQ(hitsButton(c.at), c.hit) << c.at.x;
  // A disabled filter takes nothing away; one on a parent does.
  own->SetEnabled(false);
  EXPECT_TRUE(hitsButton({560, 360}));
  auto* above = canvas->gameObject().AddComponent<RightHalfFilter>();
  above->split = 700;
  // The button's own filter is off by now, so the refusal at 680 can come only from the one on the
  // canvas.
  EXPECT_FALSE(hitsButton({680, 360}));
  EXPECT_TRUE(hitsButton({720, 360}));
  // And a filtered-out point does not press the button.
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The first press and release fall left of the split at 700 and the second pair to its right, so
  // one click is expected.
  Process(0, PointerSample::Phase::Began, {680, 360});
  Process(0, PointerSample::Phase::Ended, {680, 360});
  Process(0, PointerSample::Phase::Began, {720, 360});
  Process(0, PointerSample::Phase::Ended, {720, 360});
  EXPECT_EQ(clicks, 1);
}
