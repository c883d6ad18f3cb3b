#pragma once
// Three switches of the friends popup: social notifications, new friend requests and friend
// suggestions, each written to the profile at once. The back key closes it.
#include "ui/framework/Popup.h"
#include "ui/widgets/MenuButton.h"

class SocialOptionsPopup : public Popup<SocialOptionsPopup> {
 public:
  MenuToggle *allNotificationsToggle = nullptr, *newRequestsToggle = nullptr, *friendsSuggestionsToggle = nullptr;

  // The toggles keep the state they were built with.
  void Init() {}
  void OnChangeSocialNotificationsEnabled(bool value);
  void OnChangeNewFriendsRequestsEnabled(bool value);
  void OnChangeFriendsSuggestionsEnabled(bool value);
  void OnClickBackButton() override { Close(); }

  static engine::Handle<engine::GameObject> Build();
};
