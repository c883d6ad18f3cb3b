#pragma once
// The friends behind an entry: the first one's picture, and "+n" for the others.
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Text.h"

class ProfilePicture;

class FriendCounter : public engine::Component {
 public:
  ProfilePicture* profilePicture = nullptr;
  engine::GameObject* moreFriendsRoot = nullptr;
  engine::Text* friendCountLabel = nullptr;

  // None or an empty list hides both; the picture loads bound to the listener.
  void Init(const engine::Handle<engine::Component>& listener, const std::optional<std::vector<std::string>>& friends);
};
