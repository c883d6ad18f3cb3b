// The two-sided switch, the icon colour of a toggle, and the toggles whose looks are several
// graphics.
#include <stdexcept>
#include <vector>

#include "engine/ui/Selectable.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/ToggleButton.h"
#include "ui/widgets/WidgetTest.h"

using engine::Color;
using engine::Image;

TEST_F(WidgetTest, AToggleButtonShowsEachSidesSpriteAndRefusesOtherStates) {
  // The size matters to the clicks further down, which have to land in the left and the right
  // half.
  auto parts = WidgetTemplates::BuildToggleButton(*engine::AsRect(canvas->transform()), "Switch", {400, 100});
  ToggleButton* tb = parts.toggleButton;
  tb->left = MakeSprite("left");
  tb->right = MakeSprite("right");
  tb->neutral = MakeSprite("neutral");
  std::vector<char> heard;
  tb->onTouchedLeft.AddListener([&] { heard.push_back('L'); });
  tb->onTouchedRight.AddListener([&] { heard.push_back('R'); });
  struct Case {
    ToggleButton::State state;
    const char* sprite;
  } cases[] = {{ToggleButton::State::Right, "right"},
               {ToggleButton::State::Neutral, "neutral"},
               {ToggleButton::State::Left, "left"}};
  // Left comes last on purpose: the refused states below are checked against it.
  for (const Case& c : cases) {
    tb->SetState(c.state);
    EXPECT_EQ(tb->state, c.state);
    EXPECT_EQ(tb->image->sprite->name, c.sprite);
  }
  EXPECT_TRUE(heard.empty()) << "SetState raises nothing";
  // 3 and -1 lie just outside the states at either end. The throw has to come before anything is
  // stored, or the old state would be lost.
  EXPECT_THROW(tb->SetState(static_cast<ToggleButton::State>(3)), std::out_of_range);
  EXPECT_THROW(tb->SetState(static_cast<ToggleButton::State>(-1)), std::out_of_range);
  EXPECT_EQ(tb->state, ToggleButton::State::Left) << "a refused state changes nothing";
  // The switch is 400 wide around x 640, so it spans 440 to 840. A click at 740 is in its right
  // half and one at 540 in its left. Unlike SetState, a click also raises the event of its side.
  Click({640 + 100, 360});
  EXPECT_EQ(tb->state, ToggleButton::State::Right);
  EXPECT_EQ(tb->image->sprite->name, "right");
  Click({640 - 100, 360});
  EXPECT_EQ(tb->image->sprite->name, "left");
  EXPECT_EQ(heard, (std::vector<char>{'R', 'L'}));
}

TEST_F(WidgetTest, AToggleIconColourFollowsItsToggleEveryFrame) {
  auto parts = WidgetTemplates::BuildMenuToggle(*engine::AsRect(canvas->transform()), "Toggle", false);
  auto* icon = Child("icon", {20, 20})->gameObject().AddComponent<Image>();
  auto* tic = icon->gameObject().AddComponent<ToggleIconColor>();
  tic->target = icon;
  tic->colorOn = {0, 1, 0, 1};
  tic->colorOff = {1, 0, 0, 1};
  // Blue is neither the on nor the off colour, so a component that wrote either one without a
  // toggle would be noticed.
  icon->color = {0, 0, 1, 1};
  engine::Engine::StepFrame();
  EXPECT_EQ(icon->color, (Color{0, 0, 1, 1})) << "no toggle: left alone";
  tic->toggle = parts.toggle;
  engine::Engine::StepFrame();
  EXPECT_EQ(icon->color, (Color{1, 0, 0, 1}));
  // The component has no event to wait for; it takes the toggle's state when a frame runs, so each
  // change here is followed by a step before the check.
  parts.toggle->SetIsOn(true);
  engine::Engine::StepFrame();
  EXPECT_EQ(icon->color, (Color{0, 1, 0, 1}));
}

namespace {
class MultiToggleTest : public WidgetTest {
 protected:
  // The component type is a parameter because both kinds of multi toggle are tested on the same
  // object: a 200 x 100 child with an Image, pressed at the screen's centre.
  template <class T>
  T* MakeToggle() {
    auto* rt = Child("toggle", {200, 100});
    rt->gameObject().AddComponent<Image>();
    return rt->gameObject().AddComponent<T>();
  }
};
}  // namespace

TEST_F(MultiToggleTest, EachRecordTakesItsColourAndShowsByState) {
  auto* t = MakeToggle<MultiToggle>();
  auto* a = Child("a", {10, 10}, {0, 0}, t)->gameObject().AddComponent<Image>();
  auto* b = Child("b", {10, 10}, {0, 0}, t)->gameObject().AddComponent<Image>();
  // The two records are opposites: a is enabled while the toggle is on, b while it is off. Their
  // eight colours all differ, so a colour taken from the wrong state or the wrong record can't
  // pass.
  ToggleGraphic ra{a, true, false, false, {1, 1, 1, 1}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1}};
  ToggleGraphic rb{b, false, true, true, {1, 0, 0, 1}, {1, 1, 0, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 0, 1, 1}};
  t->toggleGraphics = {ra, ToggleGraphic{}, rb};  // a record without a graphic is skipped
  engine::Engine::StepFrame();                    // its start-up applies the normal state
  struct Step {
    const char* what;
    bool aEnabled, bEnabled;
    Color aColor, bColor;
  };
  // The step's name goes into the trace, as all steps share these four checks and a failure would
  // not say which one it came from.
  auto expect = [&](const Step& s) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(a->enabled(), s.aEnabled);
    EXPECT_EQ(b->enabled(), s.bEnabled);
    EXPECT_EQ(a->color, s.aColor);
    EXPECT_EQ(b->color, s.bColor);
  };
  expect({"off", false, true, ra.normalColor, rb.normalColor});
  // Holding the press changes colours only. Which graphic is enabled follows on or off, and that
  // changes at the release.
  Down(0, center);
  expect({"pressed while off", false, true, ra.pressedColor, rb.pressedColor});
  Up(0, center);
  expect({"on", true, false, ra.selectedColor, rb.selectedColor});
  EXPECT_TRUE(t->wasOn());
  Down(0, center);
  // There is no pressed look while on: the selected colours stay for as long as the press is held.
  expect({"pressed while on", true, false, ra.selectedColor, rb.selectedColor});
  Up(0, center);
  expect({"off again", false, true, ra.normalColor, rb.normalColor});
  // Switched from code while not interactable: the disabled look at the next frame.
  t->SetInteractable(false);
  t->SetIsOnWithoutNotify(true);
  engine::Engine::StepFrame();
  // Being disabled changes the colours but not the choice of graphic: the toggle is on, so a is
  // still the enabled one.
  expect({"disabled on", true, false, ra.disabledColor, rb.disabledColor});
}

TEST_F(MultiToggleTest, GraphicsWithTheStatesFlagAreEnabledAndAPressWhileOffTells) {
  auto* t = MakeToggle<MultiToggleWithGraphics>();
  struct Look {
    const char* name;
    // A set of flags, not a single state: the last entry combines two and is expected to be
    // enabled in both.
    int states;
    Image* image = nullptr;
  } looks[] = {{"normal", MultiToggleGraphic::Normal},
               {"pressed", MultiToggleGraphic::Pressed},
               {"selected", MultiToggleGraphic::Selected},
               {"disabled", MultiToggleGraphic::Disabled},
               {"normal or selected", MultiToggleGraphic::Normal | MultiToggleGraphic::Selected}};
  for (Look& l : looks) {
    auto* rt = Child(l.name, {10, 10}, {0, 0}, t);
    l.image = rt->gameObject().AddComponent<Image>();
    rt->gameObject().AddComponent<MultiToggleGraphic>()->states = l.states;
  }
  looks[3].image->gameObject().SetActive(false);  // inactive ones are gathered too
  // Called after the children exist and have their flags, because it collects the graphics found
  // below the toggle at that moment.
  t->Gather();
  ASSERT_EQ(t->toggleGraphics().size(), 5u);
  // Lists the enabled images in the order of the table. It reads the image's own switch and not
  // whether its object is active, so the inactive fourth one can still be listed.
  auto enabled = [&] {
    std::string out;
    for (const Look& l : looks)
      if (l.image->enabled()) out += std::string(out.empty() ? "" : ", ") + l.name;
    return out;
  };
  std::vector<bool> toggling;
  t->onToggling.AddListener([&](bool on) { toggling.push_back(on); });
  int clicked = 0;
  t->onClicked = [&] { ++clicked; };
  std::vector<bool> becameEnabled;
  // Sampled inside the handler because the flag is short-lived: it is true during the change and
  // false again after the next frame.
  t->onValueChanged.AddListener([&](bool) { becameEnabled.push_back(t->didBecomeEnabled()); });

  engine::Engine::StepFrame();
  Down(0, center);
  EXPECT_TRUE(t->isPressed());
  EXPECT_EQ(enabled(), "pressed");
  EXPECT_EQ(toggling, std::vector<bool>{false}) << "pressed while off";
  Up(0, center);
  EXPECT_EQ(becameEnabled, std::vector<bool>{true}) << "the change handler sees this click's switch-on";
  engine::Engine::StepFrame();
  EXPECT_EQ(enabled(), "selected, normal or selected");
  // Counted over a press, a release and a frame. The second release further down switches the
  // toggle off and leaves the count at 1.
  EXPECT_EQ(clicked, 1);
  EXPECT_FALSE(t->didBecomeEnabled());
  Down(0, center);
  EXPECT_EQ(enabled(), "selected, normal or selected") << "pressed while on shows selected";
  EXPECT_EQ(toggling.size(), 1u) << "and raises nothing";
  Up(0, center);
  engine::Engine::StepFrame();
  EXPECT_EQ(enabled(), "normal, normal or selected");
  EXPECT_EQ(clicked, 1) << "switching off calls nothing";
  // Hovering is ignored; disabling shows the disabled graphics.
  Move(engine::PointerSample::kMouse, center);
  EXPECT_EQ(enabled(), "normal, normal or selected");
  // No frame is stepped before the check: the look has to change within this call.
  t->SetInteractable(false);
  EXPECT_EQ(enabled(), "disabled");
}
