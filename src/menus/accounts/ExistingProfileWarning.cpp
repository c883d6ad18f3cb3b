/*
 * Shows whose account was found and what it holds, then passes the player's yes or no to the
 * callback given to Show. Both buttons end in Finish, which hides the warning before it answers.
 */
#include "menus/accounts/ExistingProfileWarning.h"

#include <sstream>

#include "core/GameObject.h"
#include "engine/ui/Text.h"

void ExistingProfileWarning::Show(const std::string& username, const ZarnNet::API::GetUserDataUpdatesResponse& download,
                                  std::function<void(bool confirmed)> result) {
  username_ = username;
  summary_ = AccountSummary::From(download);
  if (usernameText) usernameText->SetText(username);
  if (profileDescriptionText) profileDescriptionText->SetText(summary_.Lines());
  gameObject().SetActive(true);
  onComplete = std::move(result);
}

void ExistingProfileWarning::Hide() {
  // Hiding drops the callback, so it runs at most once per showing.
  onComplete = nullptr;
  gameObject().SetActive(false);
}

bool ExistingProfileWarning::isShown() const { return gameObject().activeSelf(); }

void ExistingProfileWarning::Finish(bool confirmed) {
  // The callback is moved out first because Hide clears the member. It runs last, with the warning
  // already hidden, so it may call Show again without its new callback being wiped.
  auto done = std::move(onComplete);
  Hide();
  if (done) done(confirmed);
}

std::vector<std::string> ExistingProfileWarning::StatusLines() const {
  if (!isShown()) return {"warning hidden"};
  std::vector<std::string> lines{"warning user " + username_};
  std::istringstream text(summary_.Lines());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}
