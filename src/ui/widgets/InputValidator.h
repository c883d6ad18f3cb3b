#pragma once
// Judges a text field by the user-name rules under its own bounds and characters, showing one
// hint and the invalid background for a bad text. An empty text looks regular (though invalid).
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "net/UsernameValidator.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

class InputValidator : public engine::Component {
 public:
  int maxLength = ZarnNet::UsernameValidator::maxLength;
  int minLength = ZarnNet::UsernameValidator::minLength;
  engine::InputField* inputField = nullptr;
  engine::GameObject* textTooShort = nullptr;
  engine::GameObject* textTooLong = nullptr;
  engine::GameObject* invalidCharacters = nullptr;
  // Trim white space (the field itself is trimmed when it loses the focus).
  bool stripText = false;
  std::string validCharacters{ZarnNet::UsernameValidator::validCharacters};
  engine::GameObject* inputInvalidBackground = nullptr;
  engine::GameObject* inputRegularBackground = nullptr;
  engine::UIEvent<bool> onValidityChanged;

  bool IsTextValid(std::string_view text) const;
  bool IsValueValid() const { return isValid_; }
  // The hint shown now: "textTooShort", "textTooLong", "invalidCharacters", or "" for none.
  const char* shownHint() const { return hint_; }
  void Check(std::string_view text);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::string Stripped(std::string_view text) const;
  bool isValid_ = false;
  const char* hint_ = "";
  engine::Handle<engine::InputField> field_;
  int changed_ = 0, ended_ = 0;
};
