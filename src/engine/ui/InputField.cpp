/*
 * Holds a text and a byte caret, and changes them from input while focused. Update drives an edit:
 * it passes typed text to Insert and key presses to Erase or the caret, then redraws through
 * UpdateLabel. The ways out of an edit meet in DeactivateInputField, whose focus check lets
 * onEndEdit fire once however many of them happen together. focusFrame_ and endFrame_ remember the
 * frame an edit began or ended, so that one key press or click does not act twice.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx: é is C3 A9, and A9 & C0 gives 80.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int PrevChar(const std::string& s, int i) {
  if (i <= 0) return 0;
  --i;
  while (i > 0 && Continuation(s[static_cast<size_t>(i)])) --i;
  return i;
}

// Steps over the first byte, then over its continuation bytes: in the bytes 61 C3 A9, 1 gives 3.
// At the end it stays at n, so Delete there has an empty range to erase.
int NextChar(const std::string& s, int i) {
  const int n = static_cast<int>(s.size());
  if (i >= n) return n;
  ++i;
  while (i < n && Continuation(s[static_cast<size_t>(i)])) ++i;
  return i;
}

int Count(std::string_view s) {
  int n = 0;
  for (char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

// The first `limit` characters of s (all with limit 0).
void AppendUtf8(std::string& out, char32_t c) {
  // Each further byte carries six bits of c, behind a lead byte that tells the length. In hex, E9
  // (é) becomes C0 | 3 = C3, then 80 | 29 = A9.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string_view Cut(std::string_view s, int limit) {
  if (limit <= 0) return s;
  int chars = 0;
  // The post-increment compares the number of characters before i, so the cut falls on the first
  // byte of the one past the limit: aéb with limit 2 stops at b, byte 3.
  for (size_t i = 0; i < s.size(); ++i)
    if (!Continuation(s[i]) && chars++ == limit) return s.substr(0, i);
  return s;
}

}  // namespace

int InputField::CharacterCount() const { return Count(text_); }

void InputField::Set(std::string_view value, bool notify) {
  // next is a copy made before text_ changes, so value may be a view of text_ itself.
  const std::string next(Cut(value, characterLimit));
  const bool changed = next != text_;
  text_ = next;
  caret_ = static_cast<int>(text_.size());
  UpdateLabel();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
  position = std::clamp(position, 0, static_cast<int>(text_.size()));
  while (position > 0 && position < static_cast<int>(text_.size()) &&
         Continuation(text_[static_cast<size_t>(position)]))
    --position;
  caret_ = position;
  UpdateLabel();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  focusFrame_ = Time::frameCount();
  blinkStart_ = Time::unscaledTime();
  caret_ = static_cast<int>(text_.size());
  Select();
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  endFrame_ = Time::frameCount();
  UpdateLabel();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSubmit() {
  // The Enter that ended an edit is not also the one that starts the next.
  if (endFrame_ != Time::frameCount()) ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Insert(std::string_view typed) {
  std::string clean;
  // Drops control bytes such as Enter and Tab; the unsigned cast keeps the bytes of multi-byte
  // characters, from 0x80 up.
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
  if (onValidateInput) {
    std::string judged;
    // The loop header has no step because NextCodePoint moves i on. The validator sees text_ and
    // caret_ as they stood before this whole batch.
    for (size_t i = 0; i < clean.size();) {
      const char32_t entered = onValidateInput(text_, caret_, NextCodePoint(clean, i));
      AppendUtf8(judged, entered);
    }
    clean = std::move(judged);
  }
  if (characterLimit > 0) clean = std::string(Cut(clean, std::max(0, characterLimit - CharacterCount())));
  if (clean.empty()) return;
  text_.insert(static_cast<size_t>(caret_), clean);
  caret_ += static_cast<int>(clean.size());
  onValueChanged.Invoke(text_);
}

void InputField::Erase(int from, int to) {
  if (from >= to) return;
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  caret_ = from;
  onValueChanged.Invoke(text_);
}

bool InputField::PressedElsewhere() const {
  Canvas* canvas = GetComponentInParent<Canvas>();
  const Camera* cam = canvas ? canvas->eventCamera() : nullptr;
  RectTransform* rt = AsRect(transform());
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began) continue;
    Vector2 local;
    if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(*rt, t.position, cam, local) ||
        !rt->rect().Contains(local))
      return true;
  }
  return false;
}

void InputField::Update() {
  if (!focused_) return;
  if (focusFrame_ != Time::frameCount() && PressedElsewhere()) {
    DeactivateInputField();
    return;
  }
  const int caretBefore = caret_;
  const std::string before = text_;
  if (!Input::inputString().empty()) Insert(Input::inputString());
  if (Input::GetKeyDown(KeyCode::Backspace)) Erase(PrevChar(text_, caret_), caret_);
  if (Input::GetKeyDown(KeyCode::Delete)) Erase(caret_, NextChar(text_, caret_));
  if (Input::GetKeyDown(KeyCode::LeftArrow)) caret_ = PrevChar(text_, caret_);
  if (Input::GetKeyDown(KeyCode::RightArrow)) caret_ = NextChar(text_, caret_);
  if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (Input::GetKeyDown(KeyCode::End)) caret_ = static_cast<int>(text_.size());
  if (caret_ != caretBefore || text_ != before) blinkStart_ = Time::unscaledTime();  // shown while it moves
  UpdateLabel();
  // The Enter that started the edit through OnSubmit does not end it in the same frame.
  if (focusFrame_ != Time::frameCount() &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(static_cast<KeyCode>(SDLK_KP_ENTER))))
    DeactivateInputField();
}

void InputField::UpdateLabel() {
  if (placeholder) placeholder->SetEnabled(text_.empty() && !focused_);
  if (!textComponent) return;
  bool caretShown = focused_;
  if (caretShown && caretBlinkSeconds > 0) {
    const float t = Time::unscaledTime() - blinkStart_;
    // Even halves show the caret: with 0.5 seconds, t = 0.7 is in half 1 and hides it, t = 1.1 is
    // in half 2 and shows it.
    caretShown = static_cast<int64_t>(t / caretBlinkSeconds) % 2 == 0;
  }
  textComponent->richText = false;
  if (!caretShown) {
    textComponent->SetText(text_);
    return;
  }
  // The glyph goes into a copy, so text_ and what the events pass on stay free of it.
  std::string shown = text_;
  shown.insert(static_cast<size_t>(caret_), caretGlyph);
  textComponent->SetText(shown);
}

}  // namespace engine
