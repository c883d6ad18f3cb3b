// Keyboard and pad navigation: the selection moves among the controls of the screen on top by
// the arrows, the d-pad and the stick, Enter and the pad's A press it, and a screen come to the
// top selects its first control.
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Drives an EventSystem with injected keys, pad buttons and stick axes, one engine frame at a
// time, and reads back the current selection and the list of presses. A test builds buttons under
// a screen, points root at that screen and steps a frame before it checks anything. The
// navigationRoot callback reads root afresh when asked, so assigning root later is how a test
// opens, closes or removes a screen. Click listeners append the button's name to pressed, which
// records what fired and in what order.
class Navigation : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
    es->navigationRoot = [this] { return root; };
  }
  // A button at a place on the 1280x720 canvas (centre-relative), counting its presses.
  Button* Add(Component& parent, const char* name, Vector2 at) {
    auto* rt = Child(parent, name, {100, 60}, at);
    rt->gameObject().AddComponent<Image>();
    auto* b = rt->gameObject().AddComponent<Button>();
    // The listener keeps the name pointer itself, so the characters must live as long as the
    // button; the string literals passed here do.
    b->onClick.AddListener([this, name] { pressed.push_back(name); });
    return b;
  }
  std::string Selected() const {
    GameObject* go = es->currentSelectedGameObject();
    // No selection reads as an empty string, so a comparison with "" means nothing is selected.
    return go ? go->name : "";
  }
  static void Key(KeyCode k) {
    Input::InjectKey(k, true);
    Engine::StepFrame();
    // The release gets a frame of its own, so the next call with the same key counts as a new
    // press and not as one long hold.
    Input::InjectKey(k, false);
    Engine::StepFrame();
  }
  static void Pad(PadButton b) {
    // The pad id 3 has to match the one the tests announce with InjectPadAdded.
    Input::InjectPadButton(3, b, true);
    Engine::StepFrame();
    Input::InjectPadButton(3, b, false);
    Engine::StepFrame();
  }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  // Null until a test sets it, and null again when a test wants nothing to steer.
  GameObject* root = nullptr;
  std::vector<std::string> pressed;
};

}  // namespace

TEST_F(Navigation, ArrowsDpadAndStickMoveTheSelectionInScreenOrder) {
  //   a   b
  //   c   d
  //     e
  auto* screen = Child(*canvas, "screen", {1280, 720});
  for (auto [name, at] : std::vector<std::pair<const char*, Vector2>>{
           {"a", {-200, 150}}, {"b", {200, 150}}, {"c", {-200, 0}}, {"d", {200, 0}}, {"e", {50, -300}}})
    Add(*screen, name, at);
  root = &screen->gameObject();
  Input::InjectPadAdded(3, "pad");
  Engine::StepFrame();
  EXPECT_EQ(Selected(), "a") << "an opening screen selects its first control";

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* want;
  };
  // The steps form one path: a step starts from the selection the step before it left, so
  // reordering them changes the expected names.
  const Step steps[] = {
      {"right arrow", [] { Key(KeyCode::RightArrow); }, "b"},
      {"right again: nothing further right", [] { Key(KeyCode::RightArrow); }, "b"},
      {"down arrow", [] { Key(KeyCode::DownArrow); }, "d"},
      {"d-pad left", [] { Pad(PadButton::DPadLeft); }, "c"},
      {"d-pad down", [] { Pad(PadButton::DPadDown); }, "e"},
      {"stick up-right, mostly up",
       [] {
         // From e at (50, -300), d is 150 right and 300 up while c is 250 left and 300 up, so d is
         // the nearer control above.
         Input::InjectPadAxis(3, PadAxis::LeftY, 0.9f);
         Input::InjectPadAxis(3, PadAxis::LeftX, 0.3f);
         // A second move up would go on from d to b, so still finding d after five frames shows
         // that holding the stick does not repeat this soon.
         Engine::StepFrames(5);  // held: one move only
       },
       "d"},
      {"stick back to the middle, then left",
       [] {
         // The stick has to rest at zero for a frame before the push to the left, so that the push
         // counts as a new move; it is centred again afterwards to leave the next step's arrow key
         // alone.
         Input::InjectPadAxis(3, PadAxis::LeftY, 0);
         Input::InjectPadAxis(3, PadAxis::LeftX, 0);
         Engine::StepFrame();
         Input::InjectPadAxis(3, PadAxis::LeftX, -1);
         Engine::StepFrame();
         Input::InjectPadAxis(3, PadAxis::LeftX, 0);
         Engine::StepFrame();
       },
       "c"},
      {"up arrow", [] { Key(KeyCode::UpArrow); }, "a"},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Selected(), s.want) << s.what;
  }
  EXPECT_TRUE(pressed.empty()) << "moving presses nothing";
}

TEST_F(Navigation, EnterAndPadAPressTheSelectedControlOnly) {
  auto* screen = Child(*canvas, "screen", {1280, 720});
  Add(*screen, "ok", {-100, 0});
  Add(*screen, "cancel", {100, 0});
  root = &screen->gameObject();
  Input::InjectPadAdded(3, "pad");
  Engine::StepFrame();
  // The frame stepped just before has already selected "ok", so Return has a control to press.
  Key(KeyCode::Return);
  Key(KeyCode::RightArrow);
  Pad(PadButton::A);
  // Comparing the whole list also catches a control that fires twice or a press that reaches the
  // neighbour.
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel"}));
}

TEST_F(Navigation, OnlyTheTopScreensInteractableControlsAreReached) {
  auto* menu = Child(*canvas, "menu", {1280, 720});
  Button* first = Add(*menu, "menu-first", {0, 100});
  Add(*menu, "menu-second", {0, -100});
  // The popup is a sibling of the menu and not its child, so making it the root leaves the menu's
  // buttons outside the search although they are still active.
  auto* popup = Child(*canvas, "popup", {600, 400});
  // Created first and placed highest, this button would be the popup's first choice if it could be
  // pressed.
  Button* off = Add(*popup, "popup-off", {0, 100});
  off->SetInteractable(false);
  Add(*popup, "popup-yes", {-100, -100});
  Add(*popup, "popup-no", {100, -100});

  root = &menu->gameObject();
  Engine::StepFrame();
  EXPECT_EQ(Selected(), "menu-first");
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "menu-second");

  root = &popup->gameObject();  // a popup opens over the menu
  Engine::StepFrame();
  EXPECT_EQ(Selected(), "popup-yes") << "its first control that can be pressed";
  // Up points towards popup-off, and menu-first lies at that same place; there is nothing below
  // popup-yes, so the Down presses must leave the selection alone too.
  Key(KeyCode::UpArrow);
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "popup-yes") << "never the menu below nor the switched-off one";
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, (std::vector<std::string>{"popup-yes"}));

  root = &menu->gameObject();  // the popup closed
  Engine::StepFrame();
  // Coming back starts at the first control again, not at menu-second, which was selected when the
  // popup opened.
  EXPECT_EQ(Selected(), "menu-first");
  first->gameObject().SetActive(false);
  Engine::StepFrame();
  EXPECT_EQ(Selected(), "menu-second") << "a selection gone from the screen starts again";

  root = nullptr;  // a race: nothing steered
  Engine::StepFrame();
  EXPECT_EQ(Selected(), "");
  Key(KeyCode::Return);
  // The count is still the one press from the popup, so Return without a selection pressed
  // nothing.
  EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(Navigation, ABarBesideTheScreenIsReachedButNeverSelectedFirst) {
  // The bar's buttons end up at canvas height 310, the menu's at 0 and -200. With bar-tab and
  // menu-top both at x 0, up from menu-top leads straight to bar-tab.
  auto* bar = Child(*canvas, "bar", {1280, 100}, {0, 310});
  Add(*bar, "bar-back", {-200, 0});
  Add(*bar, "bar-tab", {0, 0});
  auto* menu = Child(*canvas, "menu", {1280, 500}, {0, -100});
  Add(*menu, "menu-top", {0, 100});
  Add(*menu, "menu-bottom", {0, -100});
  auto* popup = Child(*canvas, "popup", {600, 400});
  Add(*popup, "popup-ok", {0, 0});
  GameObject* beside = &bar->gameObject();
  // The callback holds the local variable by reference, so beside must stay alive for as long as
  // frames are stepped.
  es->navigationBeside = [&beside] { return beside; };

  root = &menu->gameObject();
  Engine::StepFrame();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* want;
  };
  // The idle frame in the middle matters: bar-back is not under root, yet the selection must not
  // be thrown back to menu-top while the menu stays on top.
  const Step steps[] = {
      {"a screen come to the top starts at its own first control", [] {}, "menu-top"},
      {"up from the screen's top reaches the bar", [] { Key(KeyCode::UpArrow); }, "bar-tab"},
      {"along the bar", [] { Key(KeyCode::LeftArrow); }, "bar-back"},
      {"the bar's selection stays while its screen does", [] { Engine::StepFrame(); }, "bar-back"},
      {"down again into the screen", [] { Key(KeyCode::DownArrow); }, "menu-top"},
      {"up, then Return presses the bar's tab",
       [] {
         Key(KeyCode::UpArrow);
         Key(KeyCode::Return);
       },
       "bar-tab"},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Selected(), s.want) << s.what;
  }
  EXPECT_EQ(pressed, (std::vector<std::string>{"bar-tab"}));

  // An open list keeps the keys even with a bar beside.
  es->SetModalRoot(&popup->gameObject());
  // The selection is put inside the modal popup by hand. The bar's tab lies straight above
  // popup-ok, so the Up press would reach it if the bar still counted.
  es->SetSelectedGameObject(&popup->gameObject().transform().children().front()->gameObject());
  Key(KeyCode::UpArrow);
  EXPECT_EQ(Selected(), "popup-ok");
  es->SetModalRoot(nullptr);
}
