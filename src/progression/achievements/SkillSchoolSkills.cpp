/*
 * Joins the skill definitions with the player's saved track completions into the plain records
 * from which LoadAchievementProgress builds its skill achievements.
 */
#include "progression/achievements/SkillSchoolSkills.h"

#include "foundation/files/PathUtil.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/DrillyardInfo.h"

namespace achievements {

std::vector<SkillInfo> SkillSchoolSkills(const std::string& skillsFile) {
  std::vector<SkillInfo> out;
  const auto skills = DrillyardSkills::Load(skillsFile);
  if (!skills) return out;
  const auto& done = PlayerData().drillyardInfo.data;
  for (const DrillyardSkill& skill : skills->skills) {
    SkillInfo info;
    info.skillID = skill.skillID;
    // The completed IDs are a subset of the skill's own tracks, in the same order. They are
    // copied, so a track finished later shows only after another call.
    for (const auto& track : skill.tracksInfo) {
      info.trackInfoIds.push_back(track.trackInfoID);
      if (done.HasCompletedSkillTrack(skill.skillID, track.trackInfoID))
        info.completedTrackIds.push_back(track.trackInfoID);
    }
    out.push_back(std::move(info));
  }
  return out;
}

std::string ShippedSkillsFile() {
  return ZarnothUtils::PathUtil::Combine({ZarnothUtils::PathUtil::StreamingAssetsPath(), "Drillyard", "Skills.json"});
}

}  // namespace achievements
