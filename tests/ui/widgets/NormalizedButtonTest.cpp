// The status button: each status's look, its pressed sprite, the disabled style following the
// interactable flag, text colours, the glow, and the template built in code.
#include <memory>
#include <vector>

#include "engine/ui/Animator.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/WidgetTest.h"

using engine::Color;
using engine::Image;
using Status = NormalizedButton::Status;

namespace {

// Checks a status button built from its template: which status image is active, which sprite it
// shows, and how status and interactable flag follow each other. The fixture builds a Positive
// button before each test, and Shown goes through this list to collect the statuses whose image is
// active. SetStatus takes effect at once, while a change of the interactable flag reaches the
// status only after a stepped frame. Two tests build a button of their own, one by hand without
// the template and one with a sprite atlas.
constexpr Status kAll[] = {Status::Proceed,   Status::Positive, Status::Negative,
                           Status::Secondary, Status::Tertiary, Status::Disabled};

class NormalizedButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the button is built under the fixture's canvas.
    WidgetTest::SetUp();
    parts = WidgetTemplates::BuildNormalizedButton(*engine::AsRect(canvas->transform()), "OkButton", "Ok",
                                                   Status::Positive);
    button = parts.button;
  }
  // Returns all active statuses in the order of kAll, so a second image left on makes the
  // comparison fail. Needs an image for each status, as the pointers are not checked.
  std::vector<Status> Shown() const {
    std::vector<Status> out;
    for (Status s : kAll)
      if (button->ImageOf(s)->gameObject().activeSelf()) out.push_back(s);
    return out;
  }
  WidgetTemplates::NormalizedButtonParts parts;
  NormalizedButton* button = nullptr;
};

}  // namespace

TEST_F(NormalizedButtonTest, EachStatusShowsOnlyItsImageAndLabelColour) {
  struct Case {
    Status status;
    bool interactable;
    Color text;
  } cases[] = {
      {Status::Proceed, true, Color::black()},  {Status::Positive, true, Color::white()},
      {Status::Negative, true, Color::white()}, {Status::Secondary, true, Color::white()},
      {Status::Tertiary, true, Color::white()}, {Status::Disabled, false, Color::white()},
  };
  // The cases run on the same button, so each one also shows that the previous image was switched
  // off. Disabled has to stay last: the check after the loop relies on Tertiary coming just before
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    button->SetStatus(c.status);
    EXPECT_EQ(Shown(), std::vector<Status>{c.status});
    EXPECT_EQ(button->interactable(), c.interactable);
    EXPECT_EQ(button->targetGraphic, button->ImageOf(c.status));
    EXPECT_EQ(parts.label->color, c.text);
  }
  EXPECT_EQ(button->defaultStatus, Status::Tertiary) << "the last status other than Disabled";
}

TEST_F(NormalizedButtonTest, APressShowsThePressedSpriteOfTheShownStyle) {
  auto pressedProceed = MakeSprite("proceed pressed");
  auto pressedNegative = MakeSprite("negative pressed");
  // The pressed sprite belongs to the component beside each status image. SetStatus makes it the
  // button's pressed sprite, so the same press shows a different sprite under Proceed than under
  // Negative.
  button->proceed->GetComponent<NormalizedButtonTargetImage>()->pressedImage = pressedProceed;
  button->negative->GetComponent<NormalizedButtonTargetImage>()->pressedImage = pressedNegative;
  auto highlighted = MakeSprite("highlighted");
  button->spriteState.highlightedSprite = highlighted;
  button->SetStatus(Status::Proceed);
  EXPECT_EQ(button->transition, engine::Selectable::Transition::SpriteSwap);
  Down(0, center);
  EXPECT_EQ(button->proceed->activeSprite(), pressedProceed);
  Up(0, center);
  // A press only sets the override sprite, so releasing clears it and the image's own sprite shows
  // again.
  EXPECT_EQ(button->proceed->overrideSprite, nullptr);
  button->SetStatus(Status::Negative);
  EXPECT_EQ(button->spriteState.highlightedSprite, highlighted) << "the other sprites stay";
  Down(0, center);
  EXPECT_EQ(button->negative->activeSprite(), pressedNegative);
  EXPECT_EQ(button->proceed->overrideSprite, nullptr);
  Up(0, center);
}

TEST_F(NormalizedButtonTest, TheDisabledStyleFollowsTheInteractableFlagAndComesBack) {
  button->SetStatus(Status::Negative);
  // Only the flag is changed here. The button takes on the Disabled status in the next frame and
  // must remember Negative for the way back.
  button->SetInteractable(false);
  engine::Engine::StepFrame();
  EXPECT_EQ(button->status, Status::Disabled);
  EXPECT_EQ(Shown(), std::vector<Status>{Status::Disabled});
  int touched = 0;
  button->onTouched.AddListener([&] { ++touched; });
  Click(center);
  EXPECT_EQ(touched, 0) << "a disabled button takes no click";
  button->SetInteractable(true);
  engine::Engine::StepFrame();
  EXPECT_EQ(button->status, Status::Negative) << "the style set before, not Proceed";
  EXPECT_EQ(Shown(), std::vector<Status>{Status::Negative});
  Click(center);
  EXPECT_EQ(touched, 1);
}

// Starts a hand-built button as Disabled, so no earlier status exists to return to and enabling
// has to use defaultStatus. With two different defaults, a fixed fallback would fail at least one
// case.
TEST_F(NormalizedButtonTest, ATemplateThatStartsDisabledEnablesToItsDefaultStatus) {
  struct Case {
    Status templateDefault;
  } cases[] = {{Status::Proceed}, {Status::Secondary}};
  for (const Case& c : cases) {
    auto go = engine::CreateUIObject("Plain", &canvas->transform());
    auto* b = go->AddComponent<NormalizedButton>();
    std::vector<Image*> images;
    // Addresses of the six image fields, so that one loop can give each status its own image.
    Image** slots[] = {&b->proceed, &b->positive, &b->negative, &b->secondary, &b->tertiary, &b->disabled};
    for (Image** slot : slots) *slot = engine::CreateUIObject("look", &go->transform())->AddComponent<Image>();
    auto* label = engine::CreateUIObject("label", &go->transform())->AddComponent<engine::Text>();
    b->updatedColorTexts = {nullptr, label, nullptr};  // missing labels are skipped
    b->defaultStatus = c.templateDefault;
    // Disabled does not overwrite defaultStatus, so the value set just above is still there when
    // the button is enabled.
    b->SetStatus(Status::Disabled);
    EXPECT_FALSE(b->interactable());
    b->SetInteractable(true);
    engine::Engine::StepFrame();
    EXPECT_EQ(b->status, c.templateDefault);
    EXPECT_TRUE(b->ImageOf(c.templateDefault)->gameObject().activeSelf());
    EXPECT_EQ(label->color, NormalizedButton::TextColorOf(c.templateDefault));
  }
}

TEST_F(NormalizedButtonTest, GlowShowsTheGlowAndPlaysItOnlyWhenItsObjectIsActive) {
  // An idle state first, so a play of "Glow" can be told apart.
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->states.push_back({"Idle", nullptr, 1});
  controller->states.push_back({"Glow", nullptr, 1});
  engine::Animator* animator = parts.glow->animator;
  animator->SetController(controller);
  engine::GameObject& glow = parts.glow->gameObject();
  ASSERT_FALSE(glow.activeSelf());
  // The first Glow finds its object inactive: it shows the object and sets isGlowing, but the
  // animator stays in Idle.
  button->Glow();
  EXPECT_TRUE(glow.activeSelf());
  EXPECT_TRUE(button->isGlowing);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle") << "the animator's object was inactive";
  int touched = 0;
  // The check runs inside the listener to pin the order: the glow is hidden first, then the touch
  // is reported. The counter proves that the listener ran at all.
  button->onTouched.AddListener([&] {
    ++touched;
    EXPECT_FALSE(glow.activeSelf()) << "hidden before the screen hears of the click";
  });
  Click(center);
  EXPECT_EQ(touched, 1);
  EXPECT_FALSE(glow.activeSelf());
  // The click hid the object without ending the glow, so a refresh brings it back. As the object
  // is then active, the Glow call that follows does play the state.
  button->ResetButton();
  EXPECT_TRUE(glow.activeSelf()) << "still glowing: the next refresh shows it again";
  button->Glow();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Glow");
  button->StopGlow();
  EXPECT_FALSE(glow.activeSelf());
  EXPECT_FALSE(button->isGlowing);
}

TEST_F(NormalizedButtonTest, TheTemplateLabelsThroughItsMenuButton) {
  parts.menuButton->SetText("Yes");
  EXPECT_EQ(parts.label->text(), "Yes");
  EXPECT_EQ(button->gameObject().name, "OkButton");
  EXPECT_EQ(parts.label->color, Color::white()) << "Positive";
  // Interactable through the menu button: the disabled style follows.
  parts.menuButton->SetInteractable(false);
  engine::Engine::StepFrame();
  EXPECT_EQ(button->status, Status::Disabled);
  EXPECT_TRUE(parts.menuButton->active->activeSelf()) << "no disabled look of its own: the status images show";
}

TEST_F(NormalizedButtonTest, TheTemplateTakesItsSpritesByNameAndStandsInWithColours) {
  // The atlas holds sprites for Positive only, besides the shared selected one. Negative finds no
  // "Button_Negative" and therefore gets a plain colour. Only the first sprite is added with
  // borders, which is what makes its image sliced.
  engine::SpriteAtlas atlas(nullptr);
  atlas.Add("Button_Positive", {0, 0, 64, 64}, {16, 16, 16, 16});
  atlas.Add("Button_Positive_Pressed", {64, 0, 64, 64});
  atlas.Add("Button_Selected", {128, 0, 64, 64});
  auto made = WidgetTemplates::BuildNormalizedButton(*engine::AsRect(canvas->transform()), "Sprited", "Go",
                                                     Status::Positive, {300, 100}, &atlas);
  NormalizedButton* b = made.button;
  EXPECT_EQ(b->positive->sprite, atlas.GetSprite("Button_Positive"));
  EXPECT_EQ(b->positive->type, Image::Type::Sliced) << "a sprite with borders is sliced";
  EXPECT_EQ(b->spriteState.pressedSprite, atlas.GetSprite("Button_Positive_Pressed"));
  EXPECT_EQ(b->spriteState.selectedSprite, atlas.GetSprite("Button_Selected"));
  EXPECT_EQ(b->negative->sprite, nullptr);
  EXPECT_EQ(b->negative->color, WidgetTemplates::StatusColor(Status::Negative)) << "no sprite: the style's colour";
  // Selected by keyboard or pad: the selected look on the shown style, gone when deselected.
  b->Select();
  EXPECT_EQ(b->positive->activeSprite(), atlas.GetSprite("Button_Selected"));
  // Clearing the event system's selection deselects the button, and its image returns to its own
  // sprite.
  es->SetSelectedGameObject(nullptr);
  EXPECT_EQ(b->positive->activeSprite(), atlas.GetSprite("Button_Positive"));
  EXPECT_EQ(WidgetTemplates::StatusSpriteName(Status::Tertiary), "Button_Tertiary");
  EXPECT_EQ(WidgetTemplates::StatusPressedSpriteName(Status::Proceed), "Button_Proceed_Pressed");
}
