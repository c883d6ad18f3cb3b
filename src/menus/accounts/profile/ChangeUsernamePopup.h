#pragma once
// A new user name for the signed-in account: the first change is free, every later one costs
// hard currency, and the backend must accept the name.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

class TeamUserNameAndLogoLabel;

class ChangeUsernamePopup : public Popup<ChangeUsernamePopup> {
 public:
  engine::GameObject* nameScreen = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* doneScreen = nullptr;
  engine::Button* freeChangeNameButton = nullptr;
  engine::Button* buyChangeNameButton = nullptr;
  engine::Text* buyChangeNameButtonLabel = nullptr;
  engine::Text* costLabel = nullptr;
  engine::Text* newNameLabel = nullptr;
  engine::InputField* usernameInput = nullptr;
  engine::GameObject* usernameTooShort = nullptr;
  engine::GameObject* usernameTooLong = nullptr;
  engine::GameObject* usernameInvalidCharacters = nullptr;
  engine::GameObject* usernameUnavilable = nullptr;
  // The opener's name label; may be none.
  TeamUserNameAndLogoLabel* playerTeamAndName = nullptr;

  // Right after Open: the free or the paid button, the price texts, the name screen.
  void Init(TeamUserNameAndLogoLabel* openerNameLabel);
  void OnChangeUsername();
  void OnEndEditUsername();
  // Both buttons: the store when a paid change cannot be afforded, else "updateuser"; a paid
  // change is charged the price it was checked against.
  void OnClickChangeName();
  // Shows the marks of the name; whether it is clean.
  bool CheckUsernameValid(const std::string& name);
  void OnClickBackButton() override { Close(); }

  // The remote price of a paid change, in hard currency.
  static int32_t NameChangeCost();
  // "name free|paid cost C marks LIST screen name|loading|done" of the open popup; empty without one.
  static std::string StatusLine();
  static void RegisterTemplate();

 private:
  void ShowScreen(engine::GameObject* screen);
  void SetMarks(bool shortName, bool longName, bool characters, bool taken);
  bool isPaid() const;
  // The button Init showed; the print keeps it after a change fills the history.
  bool paidShown_ = false;
};
