#pragma once
// Asks for an e-mail address: signed out it is kept in the preferences, signed in it is
// registered with the backend first.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

class ProvideEmailPopup : public Popup<ProvideEmailPopup> {
 public:
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* selectScreen = nullptr;
  engine::Text* descriptionLabel = nullptr;
  engine::InputField* emailInput = nullptr;
  engine::GameObject* inputInvalidFormat = nullptr;

  // Right after Open: the custom description or the default one; a stored address is shown and checked.
  void Init(const std::string& customDescription);
  void OnEmailChanged();
  void OnClickContinue();
  void OnClickBackButton() override;

  static void RegisterTemplate();

 private:
  void SetValid(bool valid);
  void ShowScreen(engine::GameObject* screen);
};
