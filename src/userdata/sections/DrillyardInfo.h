/*
 * Holds one small state record per skill, next to giveaway fields that belong to no skill. The
 * inline setters write straight into the map and the caller decides when to save.
 */
#pragma once
// The DrillyardInfo save section's record: the partner skill school's progress per skill.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct DrillyardInfo : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "DrillyardInfo";

  struct SkillData {
    bool isUnlocked = false;
    bool hasSeenVideo = false;
    bool rewardRecieved = false;
    std::vector<std::string> completedTracks;
    // Starts below 0 so that the animation with index 0 still counts as unseen.
    int32_t animationIndexSeen = -1;
  };

  std::map<std::string, SkillData> skillDataDict;
  int32_t lastGiveawayId = -1;
  std::vector<int32_t> shownGiveAwayRegisterEmailPopup;

  // Not const because looking up an unknown skill adds a locked default entry, which is then saved
  // with the rest.
  bool IsSkillUnlocked(const std::string& skill) { return skillDataDict[skill].isUnlocked; }
  // True when it was locked before.
  bool SetSkillUnlocked(const std::string& skill);
  bool HasSeenVideo(const std::string& skill) const;
  void SetHasSeenVideo(const std::string& skill) { skillDataDict[skill].hasSeenVideo = true; }
  bool HasRecievedSkillReward(const std::string& skill) const;
  void SetHasRecievedSkillReward(const std::string& skill) { skillDataDict[skill].rewardRecieved = true; }
  bool HasCompletedSkillTrack(const std::string& skill, const std::string& track) const;
  void SetHasCompletedTrack(const std::string& skill, const std::string& track);
  // Each index shown once, in increasing order.
  bool ShouldSeeAnimation(const std::string& skill, int32_t index);
  bool HasAlreadySentEmail(int32_t giveawayId) const { return lastGiveawayId == giveawayId; }
  // Only the latest id is kept: after sending for 5 and then 7, HasAlreadySentEmail is true for 7
  // alone.
  void OnSendEmailToGiveaway(int32_t giveawayId) { lastGiveawayId = giveawayId; }
};
USERDATA_DECLARE_RECORD_JSON(DrillyardInfo::SkillData)
USERDATA_DECLARE_RECORD_JSON(DrillyardInfo)

}  // namespace ZarnNet::Glimra::UserData
