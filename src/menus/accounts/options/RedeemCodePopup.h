#pragma once
// The redeem-code popup: the player types a code, checked by the backend as a race-event
// password; accepted codes are kept in the profile so that none is entered twice. The backend
// check is switched off, so every attempt ends in the error popup with nothing stored.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "menus/accounts/options/OptionsRules.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/FormWidgets.h"

class NormalizedButton;

class RedeemCodePopup : public Popup<RedeemCodePopup>, public TopBarInitScreen {
 public:
  engine::GameObject *codeScreen = nullptr, *loadingScreen = nullptr;
  NormalizedButton* enterCodeButton = nullptr;
  engine::InputField* codeInput = nullptr;
  engine::GameObject *codeInputSuccessful = nullptr, *codeInputFailed = nullptr, *codeInvalidCharacters = nullptr,
                     *codeReedemed = nullptr;
  engine::GameObject *inputRegularBackground = nullptr, *inputInvalidBackground = nullptr;
  engine::Color invalidInputTextColor{1, 0.35f, 0.35f, 1};

  void Init() override;
  static bool IsValid(const std::string& code);
  bool CheckCodeValid(const std::string& code);
  void SetInputColors(bool isValid);
  void ShowScreen(engine::GameObject* screen);
  void OnRedeemCode();
  void OnEndEditRedeemCode();
  void OnClickRedeemCode();
  void OnClickBackButton() override;

  // "redeem SCREEN enter STATUS mark none|ok|failed|chars|redeemed".
  std::string StatusLine() const;
  static RedeemCodePopup* Current();
  static engine::Handle<engine::GameObject> Build();

 private:
  void ShowMark(options::CodeMark mark);
  options::CodeMark mark_ = options::CodeMark::none;
};
