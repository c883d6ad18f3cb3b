#pragma once
// The profile popup, until the front end's profile screens come: a panel with the player's
// picture, name and user id and a close button. The mini profile opens it with the player's own
// profile.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class Text;
}
class ProfilePicture;

class ProfilePopup : public Popup<ProfilePopup> {
 public:
  engine::Text* nameLabel = nullptr;
  engine::Text* userIdLabel = nullptr;
  ProfilePicture* profilePicture = nullptr;

  // The player's own profile from local data: the signed-in id and name (signed out: the local
  // player's), the own picture.
  void InitPlayer();
  // Shown after InitPlayer.
  const std::string& shownUserId() const { return userId_; }

  void OnClickBackButton() override { Close(); }

  // Registers "Menu/Popups/ProfilePopup".
  static void RegisterTemplate();

 private:
  std::string userId_;
};
