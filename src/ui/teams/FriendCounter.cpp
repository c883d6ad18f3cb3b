/*
 * Shows the first friend's picture and counts the rest, treating a missing list like an empty one.
 */
#include "ui/teams/FriendCounter.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "ui/widgets/ProfilePicture.h"

void FriendCounter::Init(const engine::Handle<engine::Component>& listener,
                         const std::optional<std::vector<std::string>>& friends) {
  const size_t n = friends ? friends->size() : 0;
  if (profilePicture) {
    if (profilePicture->avatarImage) profilePicture->avatarImage->SetEnabled(n > 0);
    if (n > 0) profilePicture->LoadAvatar(friends->front(), listener);
  }
  if (moreFriendsRoot) moreFriendsRoot->SetActive(n > 1);
  // Five friends give "+4"; with one or none the old text stays, under a root switched off above.
  if (friendCountLabel && n > 1) friendCountLabel->SetText("+" + std::to_string(n - 1));
}
