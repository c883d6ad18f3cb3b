// Buttons that show their state in other ways: every graphic around the target, the labels
// below, an icon, a label by the interactable flag, a disabled look that still clicks, and a
// hit test by a 2D outline.
#include <cmath>
#include <vector>

#include "engine/physics2d/Rigidbody.h"
#include "ui/widgets/ButtonVariants.h"
#include "ui/widgets/WidgetTest.h"

using engine::Color;
using engine::Image;
using engine::Vector2;
using State = engine::Selectable::State;

namespace {

// Each channel must differ by less than eps. Tints that went through a multiplier or a fade are
// compared this way, as exact float equality would be too strict for them.
bool Near(Color a, Color b, float eps = 1e-4f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

// Each state has its own colour, so a tint taken from the wrong state fails the comparison. Only
// the disabled colour has an alpha below 1, which shows whether alpha is carried along with the
// rest.
engine::Selectable::ColorBlock Colors() {
  engine::Selectable::ColorBlock c;
  c.normalColor = {1, 1, 1, 1};
  c.highlightedColor = {0.8f, 0.8f, 0.8f, 1};
  c.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  c.selectedColor = {0.1f, 0.2f, 0.9f, 1};
  c.disabledColor = {0.4f, 0.4f, 0.4f, 0.5f};
  return c;
}

// Adds one helper to the widget fixture: a way to bring a selectable into a given state through
// the pointer, the event system or its interactable flag, starting from the same neutral point
// each time.
class ButtonVariantsTest : public WidgetTest {
 protected:
  // Puts a selectable in a state the way input does.
  void Enter(engine::Selectable& s, State state) {
    // The finger is lifted, the mouse parked in a corner, the selection cleared and the control
    // enabled again before the new state is applied. Without this a case would inherit the press,
    // hover, selection or disabling of the one before. Normal needs nothing further, so it falls
    // to the default branch.
    Up(0, {5, 5});
    Move(engine::PointerSample::kMouse, {5, 5});
    es->SetSelectedGameObject(nullptr);
    s.SetInteractable(true);
    switch (state) {
      case State::Highlighted:
        // Hovering uses the mouse pointer, while a press uses finger 0. That is why both have to
        // be undone at the top.
        Move(engine::PointerSample::kMouse, center);
        break;
      case State::Pressed:
        Down(0, center);
        break;
      case State::Selected:
        s.Select();
        break;
      case State::Disabled:
        s.SetInteractable(false);
        break;
      default:
        break;
    }
  }
};

}  // namespace

TEST_F(ButtonVariantsTest, AnExtendedButtonTintsEveryActiveGraphicAroundItsTarget) {
  // The button will sit on the target, yet the sibling and the text nested below that sibling must
  // be tinted too. So the search starts at the group, the target's parent, and goes deeper than
  // one level.
  auto* group = Child("group", {300, 300});
  auto* target = Child("target", {200, 100}, {0, 0}, group)->gameObject().AddComponent<Image>();
  auto* sibling = Child("sibling", {20, 20}, {0, 120}, group)->gameObject().AddComponent<Image>();
  auto* nested = Child("nested", {10, 10}, {0, 0}, sibling)->gameObject().AddComponent<engine::Text>();
  auto* hidden = Child("hidden", {10, 10}, {0, -120}, group);
  hidden->gameObject().AddComponent<Image>();
  hidden->gameObject().SetActive(false);
  auto* b = target->gameObject().AddComponent<ExtendedButton>();
  b->colors = Colors();
  // With a multiplier of 2 the pressed 0.5 becomes 1 and its alpha 1 becomes 2, while the disabled
  // 0.4 with alpha 0.5 becomes 0.8 with alpha 1. Selected ignores the configured blue and gives 2
  // in every channel, that is white doubled.
  b->colors.colorMultiplier = 2;
  b->targetGraphic = target;
  struct Case {
    State state;
    Color tint;
  } cases[] = {
      {State::Pressed, {1, 1, 1, 2}},
      {State::Highlighted, {1.6f, 1.6f, 1.6f, 2}},
      {State::Disabled, {0.8f, 0.8f, 0.8f, 1}},
      {State::Selected, {2, 2, 2, 2}},  // selected: white
      {State::Normal, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Enter(*b, c.state);
    for (engine::Graphic* g : std::vector<engine::Graphic*>{target, sibling, nested})
      EXPECT_TRUE(Near(g->stateTint, c.tint)) << g->name() << " " << g->stateTint.r;
  }
  EXPECT_EQ(b->graphics().size(), 3u) << "the inactive one is left out";
  EXPECT_EQ(hidden->GetComponent<Image>()->stateTint, Color::white());
  // The fade runs on the real clock, alpha included.
  b->colors.fadeDuration = 0.4f;
  // Game time stands still from here on, so a fade that moves at all must be running on unscaled
  // time.
  engine::Time::SetTimeScale(0);
  Enter(*b, State::Disabled);
  Seconds(0.2f);
  // The loop ended in Normal, so the fade runs from 2 to 0.8 over 0.4 s. Halfway, at 0.2 s, colour
  // is at 1.4 and alpha, going from 2 to 1, is at 1.5. The wider tolerance allows for time
  // advancing in whole frames.
  EXPECT_TRUE(Near(sibling->stateTint, {1.4f, 1.4f, 1.4f, 1.5f}, 0.02f)) << sibling->stateTint.r;
  Seconds(0.3f);
  EXPECT_TRUE(Near(sibling->stateTint, {0.8f, 0.8f, 0.8f, 1}));
  // Without colour tints the toolkit's own transition runs.
  b->transition = engine::Selectable::Transition::SpriteSwap;
  b->spriteState.pressedSprite = MakeSprite("pressed");
  Enter(*b, State::Pressed);
  // The swap shows as the active sprite of the target graphic.
  EXPECT_EQ(target->activeSprite(), b->spriteState.pressedSprite);
}

TEST_F(ButtonVariantsTest, ButtonTintTextFadesItsLabelsToTheStateColour) {
  auto* rt = Child("button", {300, 100});
  auto* image = rt->gameObject().AddComponent<Image>();
  auto* a = Child("a", {100, 50}, {0, 0}, rt)->gameObject().AddComponent<engine::Text>();
  auto* b2 = Child("b", {100, 50}, {0, 0}, rt)->gameObject().AddComponent<engine::Text>();
  auto* b = rt->gameObject().AddComponent<ButtonTintText>();
  b->colors = Colors();
  b->targetGraphic = image;
  b->Gather();
  // An assert, as the loop below says little if the labels were not collected.
  ASSERT_EQ(b->texts().size(), 2u);
  struct Case {
    State state;
    Color color;
  } cases[] = {{State::Highlighted, Colors().highlightedColor},
               {State::Pressed, Colors().pressedColor},
               {State::Selected, Colors().selectedColor},
               {State::Disabled, Colors().disabledColor},
               {State::Normal, Colors().normalColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Enter(*b, c.state);
    EXPECT_EQ(a->stateTint, c.color);
    EXPECT_EQ(b2->stateTint, c.color);
    EXPECT_EQ(image->stateTint, c.color) << "the toolkit's own tint runs first";
  }
  // Labels show only while the target graphic's object is active.
  auto* other = Child("other target", {10, 10})->gameObject().AddComponent<Image>();
  other->gameObject().SetActive(false);
  // The new target is a separate object outside the button, so hiding the labels here depends on
  // that object's active flag and not on the button's own.
  b->targetGraphic = other;
  Enter(*b, State::Pressed);
  EXPECT_FALSE(a->gameObject().activeSelf());
  other->gameObject().SetActive(true);
  // A state is entered again after the target is switched on, so the labels are read after a fresh
  // transition in both directions.
  Enter(*b, State::Normal);
  EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(ButtonVariantsTest, ATabButtonsIconTakesItsColourOnGameTime) {
  auto* rt = Child("tab", {300, 100});
  rt->gameObject().AddComponent<Image>();
  auto* icon = Child("icon", {50, 50}, {0, 0}, rt)->gameObject().AddComponent<Image>();
  // The icon lies over the middle of the tab, where the pointer goes. Taking it out of the raycast
  // leaves the tab's own image as the thing that is hit.
  icon->raycastTarget = false;
  auto* b = rt->gameObject().AddComponent<TabButtonWithIcon>();
  b->icon = icon;
  b->normal = {1, 1, 1, 1};
  b->pressed = {0, 0, 0, 1};
  b->diabled = {0.5f, 0.5f, 0.5f, 0.5f};
  // The three colours cover five states: highlighted and selected share the normal colour, and
  // only pressed and disabled have their own.
  struct Case {
    State state;
    Color color;
  } cases[] = {{State::Pressed, {0, 0, 0, 1}},
               {State::Highlighted, {1, 1, 1, 1}},
               {State::Disabled, {0.5f, 0.5f, 0.5f, 0.5f}},
               {State::Selected, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    Enter(*b, c.state);
    EXPECT_EQ(icon->stateTint, c.color) << static_cast<int>(c.state);
  }
  // Set only now, because the cases above expect the colour at once.
  b->colors.fadeDuration = 0.2f;
  engine::Time::SetTimeScale(0);
  // The icon starts from white, the colour of the last case. Half a second of real time is more
  // than the 0.2 s fade, yet nothing may move at time scale 0. Once the scale is 1 again, 0.25 s
  // is enough to finish. The extended button above behaves the other way round and fades during a
  // pause.
  Enter(*b, State::Pressed);
  Seconds(0.5f);
  EXPECT_EQ(icon->stateTint, Color::white()) << "held while the game is paused";
  engine::Time::SetTimeScale(1);
  Seconds(0.25f);
  EXPECT_EQ(icon->stateTint, (Color{0, 0, 0, 1}));
}

TEST_F(ButtonVariantsTest, AClickableDisabledButtonStillClicksWithItsDisabledLook) {
  auto* rt = Child("button", {300, 100});
  auto* image = rt->gameObject().AddComponent<Image>();
  auto normal = MakeSprite("normal"), disabled = MakeSprite("disabled"), pressed = MakeSprite("pressed");
  image->sprite = normal;
  auto* b = rt->gameObject().AddComponent<engine::Button>();
  // Transition and sprites are set before the disabled-look component is added, since its button
  // and both of its looks are read back straight after AddComponent, without a frame in between.
  b->transition = engine::Selectable::Transition::SpriteSwap;
  b->spriteState.selectedSprite = normal;
  b->spriteState.disabledSprite = disabled;
  b->spriteState.pressedSprite = pressed;
  auto* cdb = rt->gameObject().AddComponent<ClickableDisabledButton>();
  EXPECT_EQ(cdb->button, b);
  EXPECT_EQ(cdb->normalSprite(), normal);
  EXPECT_EQ(cdb->disabledSprite(), disabled);
  EXPECT_FALSE(cdb->isButtonDisabled());
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  // Only the look changes here, and the button keeps taking clicks. The highlighted and selected
  // sprites are replaced as well, or hovering over the button or selecting it would bring the
  // normal look back.
  cdb->SetButtonDisabled(true);
  EXPECT_TRUE(cdb->isButtonDisabled());
  EXPECT_EQ(image->sprite, disabled);
  EXPECT_EQ(b->spriteState.highlightedSprite, disabled);
  EXPECT_EQ(b->spriteState.selectedSprite, disabled);
  EXPECT_EQ(b->spriteState.pressedSprite, pressed) << "the pressed look stays";
  Click(center);
  EXPECT_EQ(clicks, 1) << "still clickable";
  cdb->SetButtonDisabled(false);
  EXPECT_EQ(image->sprite, normal);
  EXPECT_EQ(b->spriteState.selectedSprite, normal);
  auto other = MakeSprite("other"), otherPressed = MakeSprite("other pressed");
  // Called while the button has its normal look, this replaces both remembered looks at once.
  // After that the disabled flag still switches, but the image no longer tells the two apart.
  cdb->ChangeSpriteStates(other, otherPressed);
  EXPECT_EQ(image->sprite, other);
  EXPECT_EQ(b->spriteState.pressedSprite, otherPressed);
  cdb->SetButtonDisabled(true);
  EXPECT_EQ(image->sprite, other) << "both looks are the new sprite";
  EXPECT_TRUE(cdb->isButtonDisabled());
}

TEST_F(ButtonVariantsTest, ButtonTextColorFollowsTheInteractableFlagEachStep) {
  auto* rt = Child("button", {300, 100});
  rt->gameObject().AddComponent<Image>();
  auto* b = rt->gameObject().AddComponent<engine::Button>();
  auto* text = Child("label", {10, 10}, {0, 0}, rt)->gameObject().AddComponent<engine::Text>();
  auto* btc = rt->gameObject().AddComponent<ButtonTextColor>();
  btc->button = b;
  btc->text = text;
  btc->onColor = {0, 1, 0, 1};
  btc->offColor = {1, 0, 0, 1};
  // The label is coloured during the frame step, so each change of the flag is followed by one
  // step before the colour is read.
  engine::Engine::StepFrame();
  EXPECT_EQ(text->color, btc->onColor);
  b->SetInteractable(false);
  engine::Engine::StepFrame();
  EXPECT_EQ(text->color, btc->offColor);
}

TEST_F(ButtonVariantsTest, APolygonButtonIsHitOnlyInsideItsOutline) {
  auto* rt = Child("triangle", {200, 200});
  rt->gameObject().AddComponent<Image>();
  auto* b = rt->gameObject().AddComponent<engine::Button>();
  // A triangle in the rectangle's own coordinates, with its base along the lower edge and its apex
  // in the middle of the upper one. The collider is added before the filter, which already holds
  // one when checked right after being added.
  rt->gameObject().AddComponent<engine::PolygonCollider>()->Set({{-100, -100}, {100, -100}, {0, 100}});
  auto* filter = rt->gameObject().AddComponent<ButtonUsePolygonCollider>();
  EXPECT_NE(filter->myCollider, nullptr);
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  // Take the rectangle's centre as (640, 360). The triangle is 100 - y wide in total at local
  // height y, so at (640, 455), 95 up, it reaches 2.5 to each side and x = 0 is inside. At (560,
  // 440), 80 up, it reaches 10 to each side, and -80 is well outside.
  struct Case {
    Vector2 at;
    bool hit;
  } cases[] = {
      {{640, 300}, true},   // inside
      {{640, 455}, true},   // near the apex
      {{560, 440}, false},  // in the rectangle's corner, outside the outline
      {{730, 430}, false}, {{600, 270}, true},
  };
  for (const Case& c : cases) {
    std::vector<engine::RaycastResult> hits;
    // No frame is stepped between building or moving the button and the raycast, so the canvas is
    // brought up to date by hand.
    engine::Canvas::ForceUpdateCanvases();
    es->RaycastAll(c.at, hits);
    EXPECT_EQ(!hits.empty(), c.hit) << c.at.x << "," << c.at.y;
    // Clicks are compared with the count before this case, as the counter runs on through the
    // whole loop.
    const int before = clicks;
    Click(c.at);
    EXPECT_EQ(clicks - before, c.hit ? 1 : 0);
  }
  // Moved and scaled, the outline goes with it.
  rt->SetAnchoredPosition({300, 0});
  rt->SetLocalScale({0.5f, 0.5f, 1});
  std::vector<engine::RaycastResult> hits;
  engine::Canvas::ForceUpdateCanvases();
  // The centre is now (940, 360) and the scale one half. (940, 340) is 20 below the centre and
  // inside. (905, 395) is 35 left and 35 up, which unscaled is (-70, 70); the triangle reaches
  // only 15 to each side there, though the rectangle still contains the point.
  es->RaycastAll({940, 340}, hits);
  EXPECT_FALSE(hits.empty());
  es->RaycastAll({905, 395}, hits);
  EXPECT_TRUE(hits.empty()) << "in the smaller rectangle's corner";
}
