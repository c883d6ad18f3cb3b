#pragma once
// The warning inside the login popup before an existing account replaces the local progress:
// the account's name and what it holds, confirmed or declined once per showing.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "menus/accounts/AccountSummary.h"

namespace engine {
class Text;
}

class ExistingProfileWarning : public engine::Component {
 public:
  engine::Text* usernameText = nullptr;
  engine::Text* profileDescriptionText = nullptr;
  std::function<void(bool confirmed)> onComplete;

  void Show(const std::string& username, const ZarnNet::API::GetUserDataUpdatesResponse& download,
            std::function<void(bool confirmed)> result);
  void Hide();
  void OnClickConfirm() { Finish(true); }
  void OnClickCancel() { Finish(false); }
  bool isShown() const;

  // The name and the five summary lines while shown ("warning hidden" otherwise).
  std::vector<std::string> StatusLines() const;

 protected:
  void Awake() override { Hide(); }

 private:
  void Finish(bool confirmed);
  std::string username_;
  AccountSummary summary_;
};
