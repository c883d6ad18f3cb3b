// The text field: focus by click and submit, typing at the caret, editing keys, the limit, and
// the ways an edit ends.
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

class InputFieldTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
    // Called when the root is needed, and reads the fixture's canvas at that moment.
    es->navigationRoot = [this] { return &canvas->gameObject(); };
    // Centred on the canvas at 640, 360, where the tests click; it covers x 490 to 790 and y 330
    // to 390.
    auto* rt = Child(*canvas, "field", {300, 60});
    rt->gameObject().AddComponent<Image>();
    field = rt->gameObject().AddComponent<InputField>();
    auto* label = Child(*field, "text", {0, 0});
    label->Stretch();
    field->textComponent = label->gameObject().AddComponent<Text>();
    // Zero keeps the caret steadily visible, so the shown text can be compared exactly whatever
    // time the frames take.
    field->caretBlinkSeconds = 0;
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    Engine::StepFrame();
  }
  // The press and release go straight to the event system; the frame after them lets the field
  // react before the test looks.
  void Click(Vector2 at) {
    es->Process({0, PointerSample::Phase::Began, at});
    es->Process({0, PointerSample::Phase::Ended, at});
    Engine::StepFrame();
  }
  void Type(const char* s) {
    Input::InjectText(s);
    Engine::StepFrame();
  }
  // Press and release get a frame each, so a later Key with the same code counts as a new press.
  void Key(KeyCode k) {
    Input::InjectKey(k, true);
    Engine::StepFrame();
    Input::InjectKey(k, false);
    Engine::StepFrame();
  }
  // What the label displays, including the "|" of the caret, unlike the field's own text().
  const std::string& shown() const { return field->textComponent->text(); }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

}  // namespace

TEST_F(InputFieldTest, TypingNeedsTheFocusAndGoesInAtTheCaret) {
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "no focus, no typing";
  Click({640, 360});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(es->currentSelectedGameObject(), &field->gameObject());
  EXPECT_EQ(shown(), "|") << "the caret shows while focused";
  Type("ab");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(field->caretPosition(), 2);
  Key(KeyCode::LeftArrow);
  Type("\xc3\xa9");  // a two-byte character
  EXPECT_EQ(field->text(),
            "a\xc3\xa9"
            "b");
  EXPECT_EQ(shown(), "a\xc3\xa9|b");
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(field->caretPosition(), 1) << "over the whole character";
  // Removes the character after the caret, both bytes of it, and leaves the caret between a and b.
  Key(KeyCode::Delete);
  EXPECT_EQ(field->text(), "ab");
  Key(KeyCode::End);
  Key(KeyCode::Backspace);
  // End and Backspace have left "a"; from Home, the x and y go in before it.
  Key(KeyCode::Home);
  Type("x\ny");  // control characters are dropped
  EXPECT_EQ(field->text(), "xya");
  // One entry for each change of the text: moving the caret adds none, and "x\ny" arrives as a
  // single change.
  EXPECT_EQ(changes, (std::vector<std::string>{"ab",
                                               "a\xc3\xa9"
                                               "b",
                                               "ab", "a", "xya"}));
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, TheLimitCutsTypedAndSetText) {
  field->characterLimit = 3;
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abc");
  field->SetText("a");
  Click({640, 360});
  // One character is there already, so two of the three fit: three characters, but five bytes.
  Type("\xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(field->text(), "a\xc3\xa9\xc3\xa9") << "counted in characters, not bytes";
}

TEST_F(InputFieldTest, AnEditEndsByEnterByAPressElsewhereOrByLosingTheSelection) {
  struct Case {
    const char* how;
  } cases[] = {{"enter"}, {"press elsewhere"}, {"deselect"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ends.clear();
    // Resets the text for the next case without calling the onValueChanged listeners.
    field->SetTextWithoutNotify("");
    Click({640, 360});
    ASSERT_TRUE(field->isFocused());
    Type("hi");
    const std::string how = c.how;
    if (how == "enter") {
      Key(KeyCode::Return);
    } else if (how == "press elsewhere") {
      // Goes through engine input and whole frames, unlike Click. The point lies well outside the
      // field.
      Input::InjectMouseButton(true, {50, 50});
      Engine::StepFrame();
      Input::InjectMouseButton(false, {50, 50});
      Engine::StepFrame();
    } else {
      // No frame is stepped here, so losing the selection has to end the edit at once.
      es->SetSelectedGameObject(nullptr);
    }
    EXPECT_FALSE(field->isFocused());
    // Exactly one entry, so an edit must not report its end twice, even over the extra frames of a
    // key or mouse release.
    EXPECT_EQ(ends, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(shown(), "hi") << "no caret without the focus";
    Type("more");
    EXPECT_EQ(field->text(), "hi");
  }
  // Submitting the selected field (Enter, the pad's A) focuses it again.
  es->SetSelectedGameObject(&field->gameObject());
  Key(KeyCode::Return);
  EXPECT_TRUE(field->isFocused());
}
