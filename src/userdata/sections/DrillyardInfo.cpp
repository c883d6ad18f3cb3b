/*
 * Reads and updates per-skill progress in one map keyed by skill. The const queries look a skill
 * up without adding it and answer false when it is absent, while the other methods create a
 * default entry on first use. No method here calls Save, so the caller must do so after a change.
 */
#include "userdata/sections/DrillyardInfo.h"

#include <algorithm>

#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using SkillData = DrillyardInfo::SkillData;
USERDATA_RECORD_JSON(SkillData, isUnlocked, hasSeenVideo, rewardRecieved, completedTracks, animationIndexSeen)
USERDATA_RECORD_JSON(DrillyardInfo, skillDataDict, lastGiveawayId, shownGiveAwayRegisterEmailPopup)

bool DrillyardInfo::SetSkillUnlocked(const std::string& skill) {
  auto& data = skillDataDict[skill];
  if (data.isUnlocked) return false;
  data.isUnlocked = true;
  return true;
}

bool DrillyardInfo::HasSeenVideo(const std::string& skill) const {
  const auto it = skillDataDict.find(skill);
  return it != skillDataDict.end() && it->second.hasSeenVideo;
}

bool DrillyardInfo::HasRecievedSkillReward(const std::string& skill) const {
  const auto it = skillDataDict.find(skill);
  return it != skillDataDict.end() && it->second.rewardRecieved;
}

bool DrillyardInfo::HasCompletedSkillTrack(const std::string& skill, const std::string& track) const {
  const auto it = skillDataDict.find(skill);
  if (it == skillDataDict.end()) return false;
  const auto& tracks = it->second.completedTracks;
  return std::find(tracks.begin(), tracks.end(), track) != tracks.end();
}

void DrillyardInfo::SetHasCompletedTrack(const std::string& skill, const std::string& track) {
  auto& data = skillDataDict[skill];
  // Keeps each track in the list once. The hook below still runs when the track was already
  // completed.
  if (!HasCompletedSkillTrack(skill, track)) {
    data.hasSeenVideo = true;
    data.completedTracks.push_back(track);
  }
  if (const auto& told = UserDataServices::Get().onSkillTrackCompleted) told();
}

bool DrillyardInfo::ShouldSeeAnimation(const std::string& skill, int32_t index) {
  auto& data = skillDataDict[skill];
  // Asking also marks as seen: after a call with index 2 succeeds, 0, 1 and 2 all answer false,
  // even if 0 was never asked for.
  if (data.animationIndexSeen >= index) return false;
  data.animationIndexSeen = index;
  return true;
}

}  // namespace ZarnNet::Glimra::UserData
