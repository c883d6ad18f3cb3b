// The three-look menu button and the toggle that shows one set of objects on and another off,
// with its click sound.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/MenuButton.h"
#include "ui/widgets/WidgetTest.h"

using engine::GameObject;

namespace {

// Drives a menu button with pointer events and stepped frames and reads back which of its looks
// are active. Make builds the button under the canvas with the looks a case asks for, and Shown
// turns the result into a string to compare. Pointer changes are checked after a stepped frame, a
// change of the interactable flag at once. The last test builds a menu toggle from its template
// instead and records the sounds it asks for.
class MenuButtonTest : public WidgetTest {
 protected:
  MenuButton* Make(bool withPressed, bool withDisabled) {
    auto* rt = Child("button", {300, 100});
    // The Image on the button's own object gives the pointer something to hit, as the looks are
    // plain objects without a graphic.
    rt->gameObject().AddComponent<engine::Image>();
    button = rt->gameObject().AddComponent<engine::Button>();
    auto* mb = rt->gameObject().AddComponent<MenuButton>();
    mb->active = &Child("active", {300, 100}, {0, 0}, rt)->gameObject();
    if (withPressed) mb->pressed = &Child("pressed", {300, 100}, {0, 0}, rt)->gameObject();
    if (withDisabled) mb->disabled = &Child("disabled", {300, 100}, {0, 0}, rt)->gameObject();
    return mb;
  }
  // Names of the looks shown.
  static std::string Shown(const MenuButton& mb) {
    std::string out;
    // Null looks are skipped, and active ones are joined by spaces. Two looks showing together
    // would give "active pressed" and fail the comparison with a single name.
    for (GameObject* g : {mb.active, mb.pressed, mb.disabled})
      if (g && g->activeSelf()) out += (out.empty() ? "" : " ") + g->name;
    return out;
  }
  engine::Button* button = nullptr;
};

}  // namespace

TEST_F(MenuButtonTest, ExactlyOneLookShowsForEachState) {
  struct Case {
    bool withPressed, withDisabled;
    const char *idle, *pressed, *disabled;
  } cases[] = {
      {true, true, "active", "pressed", "disabled"},
      {false, true, "active", "active", "disabled"},
      {true, false, "active", "pressed", "active"},  // a missing look falls back to the active one
  };
  for (const Case& c : cases) {
    MenuButton* mb = Make(c.withPressed, c.withDisabled);
    engine::Engine::StepFrame();
    EXPECT_EQ(Shown(*mb), c.idle);
    // The press is held through the next two moves: leaving the button drops the pressed look, and
    // returning brings it back without a new Down.
    Down(0, center);
    engine::Engine::StepFrame();
    EXPECT_EQ(Shown(*mb), c.pressed);
    Move(0, {10, 10});  // off the button: no longer pressed
    engine::Engine::StepFrame();
    EXPECT_EQ(Shown(*mb), c.idle);
    Move(0, center);  // back on, still eligible for a click
    engine::Engine::StepFrame();
    EXPECT_EQ(Shown(*mb), c.pressed);
    Up(0, center);
    engine::Engine::StepFrame();
    EXPECT_EQ(Shown(*mb), c.idle);
    mb->SetInteractable(false);
    EXPECT_EQ(Shown(*mb), c.disabled) << "at once, not at the next frame";
    EXPECT_FALSE(mb->interactable());
    mb->SetInteractable(true);
    EXPECT_EQ(Shown(*mb), c.idle);
    // The next case puts its button at the same centre, so this one has to be gone before more
    // pointer events are sent.
    engine::Destroy(mb->gameObject());
    engine::Engine::StepFrame();
  }
}

TEST_F(MenuButtonTest, TextSetsEveryLabelBelowInactiveOnesToo) {
  MenuButton* mb = Make(true, true);
  auto* a = Child("a", {10, 10}, {0, 0}, &mb->active->transform())->gameObject().AddComponent<engine::Text>();
  auto* b = Child("b", {10, 10}, {0, 0}, &mb->disabled->transform())->gameObject().AddComponent<engine::Text>();
  engine::Engine::StepFrame();
  // Guards the point of the test: label b must really sit under an inactive look when the text is
  // set.
  ASSERT_FALSE(mb->disabled->activeSelf());
  mb->SetText("Continue");
  EXPECT_EQ(a->text(), "Continue");
  EXPECT_EQ(b->text(), "Continue");
}

TEST_F(MenuButtonTest, AMenuToggleShowsItsObjectsAndClicksWithASound) {
  std::vector<std::string> sounds;
  // The sound service is replaced by one that records names. The list is declared before the scope
  // because the lambda refers to it.
  ServicesScope<UIServices> services(
      [&](UIServices& s) { s.playSound = [&](const std::string& n) { sounds.push_back(n); }; });
  auto parts = WidgetTemplates::BuildMenuToggle(*engine::AsRect(canvas->transform()), "Music", false);
  parts.menuToggle->on.push_back(nullptr);  // missing entries are skipped
  EXPECT_FALSE(parts.onLook->activeSelf());
  EXPECT_TRUE(parts.offLook->activeSelf());
  Click(center);
  EXPECT_TRUE(parts.toggle->isOn());
  EXPECT_TRUE(parts.onLook->activeSelf());
  EXPECT_FALSE(parts.offLook->activeSelf());
  EXPECT_EQ(sounds, std::vector<std::string>{"UI_interaction_general"});
  // Setting the state from code switches the toggle and both sets of objects but skips the sound,
  // so the two clicks that follow bring the count from 1 to 3.
  parts.menuToggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(parts.toggle->isOn());
  EXPECT_FALSE(parts.onLook->activeSelf());
  EXPECT_TRUE(parts.offLook->activeSelf());
  EXPECT_EQ(sounds.size(), 1u) << "without sound";
  Click(center);
  Click(center);
  EXPECT_EQ(sounds.size(), 3u);
}
