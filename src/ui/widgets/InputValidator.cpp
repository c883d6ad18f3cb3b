/*
 * Checks a field's text at start and on each change, then publishes the verdict and switches
 * backgrounds and hints to match. Stripping affects only the judged copy while typing; the field
 * itself is rewritten when editing ends. Both listeners stay registered until OnDestroy.
 */
#include "ui/widgets/InputValidator.h"

#include "core/GameObject.h"
#include "engine/ui/InputField.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

std::string InputValidator::Stripped(std::string_view text) const {
  if (!stripText) return std::string(text);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool InputValidator::IsTextValid(std::string_view text) const {
  return ZarnNet::UsernameValidator::IsValid(Stripped(text), minLength, maxLength, validCharacters);
}

void InputValidator::Check(std::string_view raw) {
  const std::string text = Stripped(raw);
  isValid_ = ZarnNet::UsernameValidator::IsValid(text, minLength, maxLength, validCharacters);
  // Fires on every check, even when the verdict is unchanged, and before the hints are updated: a
  // listener reading shownHint() still gets the previous one.
  onValidityChanged.Invoke(isValid_);
  Show(textTooShort, false);
  Show(textTooLong, false);
  Show(invalidCharacters, false);
  hint_ = "";
  const bool regular = isValid_ || text.empty();
  Show(inputRegularBackground, regular);
  Show(inputInvalidBackground, !regular);
  if (regular) return;
  const auto n = static_cast<long long>(text.size());
  engine::GameObject* hint = invalidCharacters;
  hint_ = "invalidCharacters";
  // Length takes precedence, so a text that is too long and also has bad characters shows only the
  // length hint.
  if (n > maxLength) {
    hint = textTooLong;
    hint_ = "textTooLong";
  } else if (n < minLength) {
    hint = textTooShort;
    hint_ = "textTooShort";
  }
  Show(hint, true);
}

void InputValidator::Start() {
  // The handle is what the later callbacks use, so a field that is gone by then is skipped.
  field_ = inputField;
  if (!inputField) return;
  Check(inputField->text());
  changed_ = inputField->onValueChanged.AddListener([this](const std::string& t) { Check(t); });
  ended_ = inputField->onEndEdit.AddListener([this](const std::string& t) {
    if (stripText && field_) field_->SetText(Stripped(t));
  });
}

void InputValidator::OnDestroy() {
  if (engine::InputField* f = field_.Get()) {
    f->onValueChanged.RemoveListener(changed_);
    f->onEndEdit.RemoveListener(ended_);
  }
}
