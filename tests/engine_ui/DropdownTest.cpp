// Dropdowns driven by pointer samples: the caption, the list built from the template, choosing,
// closing on the blocker, and options changed while the list is shown.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Drives real dropdowns through the event system and checks what a user would see and what
// listeners would hear. SetUp makes a canvas and an event system, Make builds a dropdown with its
// template by hand at fixed screen positions, and Click feeds pointer samples at those positions,
// so the layout numbers in Build, ItemAt and kDropdown have to change together. Values reported by
// onValueChanged collect in one vector, which lets a test prove both that an event came and that
// no second one did.
class DropdownTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
  }
  // Press and release at the same point, handed straight to the event system without stepping a
  // frame. Tests can therefore assert the outcome on the next line; only what waits for the
  // frame's end needs an Engine::StepFrame() afterwards.
  void Click(Vector2 at) {
    es->Process({0, PointerSample::Phase::Began, at});
    es->Process({0, PointerSample::Phase::Ended, at});
  }
  // 300x60 at the screen's centre (x 490..790, y 330..390), its template hanging below it: 150
  // high, with a 40-high item 5 in from its top and sides (item i's centre at y 305 - 40 i).
  template <class D>
  D* Make() {
    auto* rt = Child(*canvas, "dropdown", {300, 60});
    rt->gameObject().AddComponent<Image>();
    D* made = rt->gameObject().AddComponent<D>();
    Build(made);
    return made;
  }
  // Takes the base class so that both kinds of dropdown get identical parts. The caption, item
  // text and template are assigned here because the dropdown is assembled from bare objects, with
  // no prefab behind it.
  void Build(DropdownBase* d) {
    auto* caption = Child(*d, "label", {0, 0});
    caption->Stretch();
    d->captionText = caption->gameObject().AddComponent<Text>();
    auto* tmpl = Child(*d, "template", {0, 150});
    // Anchored to the dropdown's bottom edge with the pivot at its own top, the template hangs
    // from y 330 down to 180. Its width delta of 0 makes it as wide as the dropdown, 300.
    tmpl->SetAnchors({0, 0}, {1, 0});
    tmpl->SetPivot({0.5f, 1});
    tmpl->gameObject().AddComponent<Image>()->color = Color{0.2f, 0.2f, 0.2f, 1};
    // With the anchors set below, the width is 300 - 10 = 290 and the top lies 5 under the
    // template's top, at y 325; half of the 40 height below that gives the first item's centre,
    // 305.
    auto* item = Child(*tmpl, "item", {-10, 40}, {0, -5});
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->gameObject().AddComponent<Image>();
    auto* toggle = item->gameObject().AddComponent<Toggle>();
    auto* check = Child(*item, "check", {20, 20}, {-130, 0});
    toggle->graphic = check->gameObject().AddComponent<Image>();
    auto* label = Child(*item, "label", {0, 0});
    label->Stretch(30, 0, 0, 0);
    d->itemText = label->gameObject().AddComponent<Text>();
    d->itemText->fontSize = 20;
    d->templateRect = tmpl;
    // Hidden once its parts are in place; the tests expect the template itself to stay inactive
    // even while the list is shown.
    tmpl->gameObject().SetActive(false);
    // Every dropdown built in a test reports into the same vector, so a test with two of them sees
    // their events mixed in order of arrival.
    d->onValueChanged.AddListener([this](int v) { events.push_back(v); });
  }
  // Screen point at the centre of item i, counted from the top: item 2 is at y 305 - 80 = 225,
  // still above the template's lower edge at 180.
  static Vector2 ItemAt(int i) { return {640, 305 - 40.0f * i}; }
  static constexpr Vector2 kDropdown{640, 360};
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  std::vector<int> events;
};

// Reads the texts from the live items, not from the options, so a list that was not rebuilt shows
// up as a mismatch. Each item must have a Text beneath it, as the one made in Build does.
std::vector<std::string> Labels(const DropdownBase& d) {
  std::vector<std::string> out;
  for (Toggle* t : d.items()) out.push_back(t->GetComponentInChildren<Text>()->text());
  return out;
}

}  // namespace

TEST_F(DropdownTest, TheValueStaysInsideTheOptionsAndTheCaptionShowsIt) {
  auto* d = Make<Dropdown>();
  EXPECT_EQ(d->value(), 0);
  d->SetValue(2);
  EXPECT_EQ(d->value(), 0) << "no options: nothing to choose";
  d->AddOptions({"Easy", "Normal", "Hard"});
  EXPECT_EQ(d->captionText->text(), "Easy");
  d->SetValue(7);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionText->text(), "Hard");
  d->SetValue(-3);
  EXPECT_EQ(d->value(), 0);
  d->SetValue(0);  // unchanged: no event
  d->SetValueWithoutNotify(1);
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->captionText->text(), "Normal") << "shown without notifying";
  // Only two calls notify: SetValue(7), clamped to 2, and SetValue(-3), clamped to 0. The call
  // made without options left the value at 0 and so added nothing.
  EXPECT_EQ(events, (std::vector<int>{2, 0}));
  // Fewer options pull the value in, silently.
  d->SetOptions({{"Only", nullptr}});
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(d->captionText->text(), "Only");
  d->ClearOptions();
  EXPECT_EQ(d->captionText->text(), "");
  EXPECT_EQ(events, (std::vector<int>{2, 0}));
}

// Goes through open, choose and reopen twice, to tell a changed choice from a repeated one. The
// event list is compared whole each time, so a duplicate notification fails the test as surely as
// a missing one.
TEST_F(DropdownTest, ClickingOpensTheListAndChoosingAnItemSetsTheValueOnce) {
  auto* d = Make<Dropdown>();
  d->AddOptions({"Red", "Green", "Blue"});
  Click(kDropdown);
  ASSERT_TRUE(d->isShown());
  EXPECT_EQ(Labels(*d), (std::vector<std::string>{"Red", "Green", "Blue"}));
  ASSERT_EQ(d->items().size(), 3u);
  EXPECT_TRUE(d->items()[0]->isOn()) << "the chosen one is checked";
  EXPECT_TRUE(d->items()[0]->graphic->gameObject().activeSelf());
  EXPECT_FALSE(d->items()[1]->isOn());
  EXPECT_FALSE(d->templateRect->gameObject().activeSelf()) << "the template stays hidden";

  Click(ItemAt(2));
  EXPECT_FALSE(d->isShown());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionText->text(), "Blue");
  EXPECT_EQ(events, (std::vector<int>{2}));
  Engine::StepFrame();  // the list's objects go at the frame's end

  // Choosing the one already chosen closes the list without an event.
  Click(kDropdown);
  ASSERT_TRUE(d->isShown());
  EXPECT_TRUE(d->items()[2]->isOn());
  Click(ItemAt(2));
  EXPECT_FALSE(d->isShown());
  EXPECT_EQ(events, (std::vector<int>{2}));
  Engine::StepFrame();

  d->SetInteractable(false);
  Click(kDropdown);
  EXPECT_FALSE(d->isShown()) << "not interactable";
}

TEST_F(DropdownTest, AClickOutsideTheListClosesItAndReachesNothingBehind) {
  auto* other = Child(*canvas, "other", {200, 100}, {-500, 250});  // centred at (140, 610)
  other->gameObject().AddComponent<Image>();
  int otherClicks = 0;
  other->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++otherClicks; });
  auto* d = Make<Dropdown>();
  d->AddOptions({"A", "B"});
  d->SetValue(1);
  // SetValue(1) has just recorded an event; dropping it lets the check after the loop cover the
  // outside clicks alone.
  events.clear();
  // The three points are over another button, over the dropdown itself and over empty canvas. The
  // second matters most: a click there must close the list, not pass through and open it again.
  for (Vector2 outside : {Vector2{140, 610}, Vector2{640, 360}, Vector2{1200, 50}}) {
    Click(kDropdown);
    ASSERT_TRUE(d->isShown());
    Click(outside);
    EXPECT_FALSE(d->isShown()) << outside.x << "," << outside.y;
    Engine::StepFrame();
  }
  EXPECT_EQ(otherClicks, 0) << "the blocker took the click";
  EXPECT_EQ(d->value(), 1);
  EXPECT_TRUE(events.empty());
  Click({140, 610});
  EXPECT_EQ(otherClicks, 1) << "closed, the rest of the screen answers again";

  // Turned off while shown, it takes its list and blocker with it.
  Click(kDropdown);
  ASSERT_TRUE(d->isShown());
  d->gameObject().SetActive(false);
  EXPECT_FALSE(d->isShown());
  Engine::StepFrame();
  // A second count on the button behind shows that no blocker was left over the screen when the
  // dropdown was deactivated.
  Click({140, 610});
  EXPECT_EQ(otherClicks, 2);
}

TEST_F(DropdownTest, OptionsChangedWhileShownRebuildTheList) {
  auto* d = Make<Dropdown>();
  d->AddOptions({"One", "Two", "Three"});
  d->SetValue(2);
  events.clear();
  Click(kDropdown);
  ASSERT_TRUE(d->isShown());
  // The value was 2 and only indices 0 and 1 remain, so it becomes 1. The list is expected to be
  // rebuilt by the time the call returns, as no frame is stepped before the checks.
  d->SetOptions({{"Uno", nullptr}, {"Dos", nullptr}});
  ASSERT_TRUE(d->isShown());
  EXPECT_EQ(Labels(*d), (std::vector<std::string>{"Uno", "Dos"}));
  EXPECT_EQ(d->value(), 1) << "pulled inside the options";
  EXPECT_EQ(d->captionText->text(), "Dos");
  EXPECT_TRUE(d->items()[1]->isOn());
  Engine::StepFrame();
  Click(ItemAt(0));
  EXPECT_EQ(d->value(), 0);
  // A single entry also shows that pulling the value from 2 to 1 above raised no event.
  EXPECT_EQ(events, (std::vector<int>{0})) << "once, from the rebuilt list";
  Engine::StepFrame();
  Click(kDropdown);
  d->ClearOptions();
  EXPECT_TRUE(d->items().empty());
  EXPECT_EQ(d->captionText->text(), "");
}

TEST_F(DropdownTest, TheTwoKindsAreDistinctAndDifferInRichText) {
  auto* plain = Make<Dropdown>();
  // Neither kind may be found by asking for the other, so a lookup by type cannot pick up the
  // wrong one.
  EXPECT_EQ(plain->GetComponent<TextDropdown>(), nullptr);
  plain->AddOptions({"<b>Bold</b>"});
  EXPECT_FALSE(plain->captionText->richText) << "shown as written";
  // Both dropdowns are built at the same place; the first has to be gone before the click at
  // kDropdown is meant for the second.
  Destroy(plain->gameObject());
  Engine::StepFrame();

  auto* rich = Make<TextDropdown>();
  EXPECT_EQ(rich->GetComponent<Dropdown>(), nullptr);
  rich->AddOptions({"<b>Bold</b>", "Plain"});
  EXPECT_TRUE(rich->captionText->richText);
  Click(kDropdown);
  ASSERT_TRUE(rich->isShown());
  // The setting must reach the texts in the list as well as the caption.
  EXPECT_TRUE(rich->items()[0]->GetComponentInChildren<Text>()->richText);
  Click(ItemAt(1));
  EXPECT_EQ(rich->value(), 1);
  EXPECT_EQ(events, (std::vector<int>{1}));
}

// Keys and pads: opening by submit, the list taking the navigation from the chosen item, a
// choice by the pad's A, and the dropdown selected again after it closes.
TEST_F(DropdownTest, APadOpensMovesThroughAndChoosesFromTheList) {
  auto* d = Make<Dropdown>();
  d->AddOptions({"Easy", "Normal", "Hard"});
  es->navigationRoot = [this] { return &canvas->gameObject(); };
  Input::InjectPadAdded(0, "pad");
  // Press and release each get a frame of their own, so the input seen by StepFrame goes down and
  // then up. Without the release, a second press of the same button would not be a new one.
  auto press = [](PadButton b) {
    Input::InjectPadButton(0, b, true);
    Engine::StepFrame();
    Input::InjectPadButton(0, b, false);
    Engine::StepFrame();
  };
  // Nothing is selected by hand: with navigationRoot set, this frame picks the first control under
  // the canvas.
  Engine::StepFrame();
  ASSERT_EQ(es->currentSelectedGameObject(), &d->gameObject()) << "the screen's first control";
  press(PadButton::A);
  ASSERT_TRUE(d->isShown());
  ASSERT_EQ(es->currentSelectedGameObject(), &d->items()[0]->gameObject()) << "the chosen item first";
  press(PadButton::DPadDown);
  EXPECT_EQ(es->currentSelectedGameObject(), &d->items()[1]->gameObject());
  press(PadButton::DPadDown);
  press(PadButton::DPadDown);
  EXPECT_EQ(es->currentSelectedGameObject(), &d->items()[2]->gameObject()) << "the last stays";
  // Up from item 2 lands on item 1, so the A press that follows chooses index 1, which differs
  // from the starting value 0 and therefore raises an event.
  press(PadButton::DPadUp);
  press(PadButton::A);
  EXPECT_FALSE(d->isShown());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(events, (std::vector<int>{1}));
  EXPECT_EQ(es->currentSelectedGameObject(), &d->gameObject()) << "selected again when closed";

  // Opened by a click, the list takes the pad from the chosen item too.
  Click(kDropdown);
  Engine::StepFrame();
  ASSERT_TRUE(d->isShown());
  // The value is now 1, so the selection starts at item 1 this time; one step down reaches item 2,
  // which Return then chooses.
  EXPECT_EQ(es->currentSelectedGameObject(), &d->items()[1]->gameObject());
  press(PadButton::DPadDown);
  Input::InjectKey(KeyCode::Return, true);
  Engine::StepFrame();
  EXPECT_EQ(d->value(), 2);
  EXPECT_FALSE(d->isShown());
}
