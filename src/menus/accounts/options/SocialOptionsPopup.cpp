/*
 * Each handler writes one switch to the profile and saves it immediately; two of the three are
 * stored as negatives.
 */
#include "menus/accounts/options/SocialOptionsPopup.h"

#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

void SocialOptionsPopup::OnChangeSocialNotificationsEnabled(bool value) {
  PlayerData().profile.data.enableSocialNotifications = value;
  PlayerData().profile.Save();
}

void SocialOptionsPopup::OnChangeNewFriendsRequestsEnabled(bool value) {
  // The stored flag means disabled, so switching requests on stores false.
  PlayerData().profile.data.areNewFriendsRequestsDisabled = !value;
  PlayerData().profile.Save();
}

void SocialOptionsPopup::OnChangeFriendsSuggestionsEnabled(bool value) {
  // Inverted in the same way: on stores false.
  PlayerData().profile.data.disabledFriendsSuggestions = !value;
  PlayerData().profile.Save();
}
