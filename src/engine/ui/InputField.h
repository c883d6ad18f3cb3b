#pragma once
// A one-line text field. A click (or submitting it with the keys or a pad) gives it the focus:
// while focused it takes the typed text (Input::inputString) at its caret, Backspace and Delete
// remove a character before or after it, the arrows, Home and End move it. Enter, a press
// elsewhere, or the selection leaving it ends the edit (onEndEdit). The caret counts bytes of
// the UTF-8 text and always stands between whole characters.
//
// `textComponent` shows the text, with the caret drawn as `caretGlyph` where it stands while
// focused and in its blink's shown half; `placeholder` shows while the text is empty.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  // Most characters the text may hold; 0: any number.
  int characterLimit = 0;
  std::string caretGlyph = "|";
  // Seconds of real time per half of the caret's blink; 0: always shown.
  float caretBlinkSeconds = 0.5f;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  // Each typed character passes through it (the text, the caret's byte position, the character)
  // and is entered as what it answers; unset: as typed.
  std::function<char32_t(const std::string&, int, char32_t)> onValidateInput;

  const std::string& text() const { return text_; }
  // Cut to the limit; the caret moves to its end; notifies on a change.
  void SetText(std::string_view value) { Set(value, true); }
  void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }
  // Clamped to the text and moved back to a character's start.
  void SetCaretPosition(int position);
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;
  void OnDeselect() override;

 protected:
  void Start() override { UpdateLabel(); }
  void Update() override;
  void OnDisable() override;

 private:
  void Set(std::string_view value, bool notify);
  void Insert(std::string_view typed);
  void Erase(int from, int to);
  bool PressedElsewhere() const;
  void UpdateLabel();
  int CharacterCount() const;
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  int64_t focusFrame_ = -1, endFrame_ = -1;
  float blinkStart_ = 0;
};

}  // namespace engine
