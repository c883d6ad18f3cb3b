/*
 * Declares the profile record and the conversions that let it be saved as JSON. Plain members are
 * stored by name, while the nation and region objects are mirrored by keys that the load and save
 * hooks keep in step. The remaining methods work on the record's own members and take the current
 * time or the ids as arguments.
 */
#pragma once
// The Profile save section's record: nation and region, profile frame, reminder and prompt
// bookkeeping, the end-of-race advert-reward popup timer, races against friends, redeemed codes
// and the last rewarded app update.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/build/VersionNumber.h"
#include "foundation/time/DateTime.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/OptionalText.h"
#include "userdata/sections/UserDataRecord.h"

// Stored as the record {"major", "minor", "maintenance"}.
namespace ZarnothUtils {
USERDATA_DECLARE_RECORD_JSON(VersionNumber)
}

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::VersionNumber;

struct Profile : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Profile";
  static constexpr int32_t maxInactive = 3;

  // A friend without an entry reads as zero races and zero victories.
  struct FriendRaces {
    int32_t raceCounter = 0;
    int32_t victoryCounter = 0;
  };

  // Rewritten from the nation object on every save, so set the object and not the key.
  OptionalText nationKey;  // none without a nation
  OptionalText regionKey;
  std::string profileFrameId = "none";
  bool hasCheckedIfIsOldPlayer = false;
  bool wasOldPlayer = false;
  ZarnothUtils::DateTime lastSeenAnnouncement;
  ZarnothUtils::DateTime inactiveDateForNotification;
  ZarnothUtils::DateTime zoneChallengeDateForNotification;
  bool hasShownZoneChallengeNotification = false;
  ZarnothUtils::DateTime zoneTwoChallengeDateForNotification;
  bool hasShownZoneTwoChallengeNotification = false;
  ZarnothUtils::DateTime nitroDateForNotification;
  bool hasShownNitroNotification = false;
  int32_t inactiveCount = 0;
  bool hasRatedApp = false;
  ZarnothUtils::DateTime lastShownRateUsPrompt;
  int32_t rateUsPromptDisplayCountThisYear = 0;
  std::map<std::string, int32_t> numberOfTimeAnnouncementHasBeenSeen;
  std::map<std::string, ZarnothUtils::DateTime> lastTimeAnnouncementHasBeenSeen;
  bool disabledFriendsSuggestions = false;
  bool enableSocialNotifications = true;
  bool areNewFriendsRequestsDisabled = false;
  std::string countryCode;
  ZarnothUtils::DateTime countryCodeUpdateTimestamp;
  // Compared with the running build by HasUpdatedApp, which needs it to be valid.
  VersionNumber lastAppUpdate;
  std::map<std::string, bool> receivedUpdateRewards;
  std::map<std::string, std::string> pendingFriendsRequests;
  // Maps a player's id to a request id, which IsRequestPendingZarnId compares with the last
  // consumed one.
  std::map<std::string, std::string> pendingFriendsRequestsZarnId;
  std::map<std::string, std::string> consumedFriendRequest;
  std::map<std::string, int64_t> lastSeenMessages;
  std::map<std::string, FriendRaces> friendsRacesCounter;
  // The moment the popup may return, not the moment it was denied; MinValue means no wait.
  ZarnothUtils::DateTime adRewardPopupDeniedTimer;
  int32_t adRewardPopupDeniedCount = 0;
  std::vector<std::string> redeemedCodes;
  // Looked up again from the keys after every load.
  std::shared_ptr<UserNation> nation;
  // Belongs to the nation above: change both together, or the next load looks for the region's id
  // in the wrong nation.
  std::shared_ptr<UserRegion> region;

  void StartRewardPopupDeniedTimer(const ZarnothUtils::DateTime& now, double hours);
  void ResetRewardPopupDeniedTimer();
  bool ShouldShowEndRaceAdRewardPopup(const ZarnothUtils::DateTime& now) const;
  void AddNewPlayVsFriendRace(const std::string& friendId, bool victory);
  // Returns a copy and adds no entry for an unknown friend, so changing the result does not alter
  // the record.
  FriendRaces GetPlayVsFriendCounter(const std::string& friendId) const;
  bool IsRequestPendingZarnId(const std::string& playerId, const std::string& lastConsumedRequestId) const;
  bool HasRedeemedCode(const std::string& code) const;
  bool HasUpdatedApp() const;
  void CleanPendingRequests(const std::string&) {}

  void OnLoad() override;
  void BeforeSave() override;
};
// Placed after the struct because a nested type cannot be named before its enclosing type is
// defined.
USERDATA_DECLARE_RECORD_JSON(Profile::FriendRaces)
USERDATA_DECLARE_RECORD_JSON(Profile)

}  // namespace ZarnNet::Glimra::UserData
