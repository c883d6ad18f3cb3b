#pragma once
// The account deletion: pages shown one at a time (information, the typed word, a 10 second
// countdown, the loading page while the backend deletes the account, the last page), ending in a
// wipe of the game's local data; the last page's button quits. The periodic timers stop from the
// loading page on, so nothing is saved or synchronised meanwhile.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/accounts/options/OptionsRules.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/FormWidgets.h"

class DeleteAccountPopup : public Popup<DeleteAccountPopup> {
 public:
  std::vector<engine::GameObject*> pages;
  engine::GameObject* countdownPage = nullptr;
  engine::GameObject* loadingPage = nullptr;
  engine::Text* typeDeleteMessage = nullptr;
  engine::Text* countdownLabel = nullptr;
  ZarnTextInputField* confirmInput = nullptr;
  engine::GameObject* invalidInput = nullptr;
  engine::Button* confirmDeleteButton = nullptr;
  engine::Button* extraConfirmDeleteButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  int currentPage = 0;
  options::DeleteCountdown countdown;

  // Right after Open: the instruction with the word, the first page alone.
  void Init();
  // Every page's continue button: the next page; reaching the loading page starts the deletion.
  void OnClickDeleteAccount();
  // The last page's button.
  void OnClickCloseApp();
  void OnClickBackButton() override;

  // "delete page N confirm on|off extra on|off count N".
  std::string StatusLine() const;
  static DeleteAccountPopup* Current();
  static engine::Handle<engine::GameObject> Build();

 protected:
  void Update() override;

 private:
  void ShowPage(int page);
  void SendDeletion();
  // The request failed: timers back on, the popup closed.
  void Abandon();
  void DeleteLocalAccount();
};
