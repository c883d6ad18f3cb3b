/*
 * Converts the profile record to and from JSON and holds the logic behind its popup timer,
 * friend-race counts, friend requests, redeemed codes and app updates. The nation and region exist
 * both as keys and as shared objects: OnLoad turns the keys into objects after reading, and
 * BeforeSave derives the keys from the objects before writing. Changing only a key between the two
 * is therefore lost on save.
 */
#include "userdata/sections/Profile.h"

#include <algorithm>

#include "foundation/time/DateTimeJson.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnothUtils {
// Stands in VersionNumber's own namespace because nlohmann finds to_json and from_json by
// argument-dependent lookup.
USERDATA_RECORD_JSON(VersionNumber, major, minor, maintenance)
}

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
using FriendRaces = Profile::FriendRaces;

USERDATA_RECORD_JSON(FriendRaces, raceCounter, victoryCounter)

#define PROFILE_FIELDS                                                                                                \
  nationKey, regionKey, profileFrameId, hasCheckedIfIsOldPlayer, wasOldPlayer, lastSeenAnnouncement,                  \
      inactiveDateForNotification, zoneChallengeDateForNotification, hasShownZoneChallengeNotification,               \
      zoneTwoChallengeDateForNotification, hasShownZoneTwoChallengeNotification, nitroDateForNotification,            \
      hasShownNitroNotification, inactiveCount, hasRatedApp, lastShownRateUsPrompt, rateUsPromptDisplayCountThisYear, \
      numberOfTimeAnnouncementHasBeenSeen, lastTimeAnnouncementHasBeenSeen, disabledFriendsSuggestions,               \
      enableSocialNotifications, areNewFriendsRequestsDisabled, countryCode, countryCodeUpdateTimestamp,              \
      lastAppUpdate, receivedUpdateRewards, pendingFriendsRequests, pendingFriendsRequestsZarnId,                     \
      consumedFriendRequest, lastSeenMessages, friendsRacesCounter, adRewardPopupDeniedTimer,                         \
      adRewardPopupDeniedCount, redeemedCodes

void to_json(Json& j, const Profile& t) {
  j = Json::object();
  // Each listed member is written under its own C++ name, so renaming one changes the saved key
  // and old saves lose that value.
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, PROFILE_FIELDS))
  j["nation"] = t.nation ? Json(*t.nation) : Json(nullptr);
  // The shared pointers are written by hand, with an explicit null when there is no object.
  j["region"] = t.region ? Json(*t.region) : Json(nullptr);
}

void from_json(const Json& j, Profile& t) {
  // The shape is checked first because the member reads below look keys up in an object.
  RequireRecordObject(j, "Profile");
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, PROFILE_FIELDS))
  if (auto it = j.find("nation"); it != j.end() && it->is_object())
    t.nation = std::make_shared<UserNation>(it->get<UserNation>());
  // A null or missing region leaves the pointer as it was; only an object creates a new one.
  if (auto it = j.find("region"); it != j.end() && it->is_object())
    t.region = std::make_shared<UserRegion>(it->get<UserRegion>());
}

// Starting again replaces the end time instead of adding to it, while the count keeps growing
// until a reset.
void Profile::StartRewardPopupDeniedTimer(const DateTime& now, double hours) {
  adRewardPopupDeniedTimer = now.AddHours(hours);
  ++adRewardPopupDeniedCount;
}

void Profile::ResetRewardPopupDeniedTimer() {
  adRewardPopupDeniedTimer = DateTime::MinValue();
  adRewardPopupDeniedCount = 0;
}

// MinValue marks that no timer runs. The comparison is strict: denied at 10:00 for 2 hours, the
// popup stays hidden up to and including 12:00.
bool Profile::ShouldShowEndRaceAdRewardPopup(const DateTime& now) const {
  return adRewardPopupDeniedTimer == DateTime::MinValue() || adRewardPopupDeniedTimer < now;
}

void Profile::AddNewPlayVsFriendRace(const std::string& friendId, bool victory) {
  auto& counts = friendsRacesCounter[friendId];
  ++counts.raceCounter;
  if (victory) ++counts.victoryCounter;
}

FriendRaces Profile::GetPlayVsFriendCounter(const std::string& friendId) const {
  const auto it = friendsRacesCounter.find(friendId);
  return it == friendsRacesCounter.end() ? FriendRaces{} : it->second;
}

// An entry equal to the last consumed request counts as handled; with no consumed id, having an
// entry is enough.
bool Profile::IsRequestPendingZarnId(const std::string& playerId, const std::string& lastConsumedRequestId) const {
  const auto it = pendingFriendsRequestsZarnId.find(playerId);
  if (it == pendingFriendsRequestsZarnId.end()) return false;
  return lastConsumedRequestId.empty() || it->second != lastConsumedRequestId;
}

bool Profile::HasRedeemedCode(const std::string& code) const {
  return std::find(redeemedCodes.begin(), redeemedCodes.end(), code) != redeemedCodes.end();
}

// An invalid stored version gives false, so a profile without a recorded update does not count as
// updated.
bool Profile::HasUpdatedApp() const { return lastAppUpdate.IsValid() && VersionNumber::current() > lastAppUpdate; }

void Profile::OnLoad() {
  if (profileFrameId.empty()) profileFrameId = "none";
  // The nation of a computer rider seeded to be the player's.
  if (!UserDataServices::Get().playerNation)
    UserDataServices::Edit([](auto& s) { s.playerNation = [] { return PlayerData().profile.data.nation; }; });
  const std::string& nationId = nationKey.str();
  // The region is resolved after the nation, since it is looked up inside it; without a nation it
  // ends up null when its id differs from the key.
  const std::string& regionId = regionKey.str();
  // The stored records are copies; the table's own objects replace them.
  if (!nation || nation->id != nationId)
    nation = UserNation::IsLoaded() && !nationId.empty() ? UserNation::GetNation(nationId) : nullptr;
  else if (UserNation::IsLoaded())
    if (auto live = UserNation::GetNation(nationId)) nation = live;
  // When the ids match, the stored copy is kept unless the nation has regions to look in.
  if (!region || region->id != regionId)
    region = nation ? nation->GetRegion(regionId) : nullptr;
  else if (nation && !nation->regionsById.empty())
    region = nation->GetRegion(regionId);
}

void Profile::BeforeSave() {
  nationKey = nation ? OptionalText(nation->id) : OptionalText();
  regionKey = region ? OptionalText(region->id) : OptionalText();
}

}  // namespace ZarnNet::Glimra::UserData
