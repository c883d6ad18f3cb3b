#pragma once
// The skill school's skills as the "Complete all skills" achievements read them: each skill of the
// skills asset with its track ids and the tracks the player's DrillyardInfo section records as
// done. A missing or broken asset gives no skills (the reader logs why), so start-up goes on and the
// skill rows of the achievement table report "no skill".
#include <string>
#include <vector>

#include "progression/achievements/AchievementManager.h"

namespace achievements {

// The asset's skills; completed tracks from the loaded DrillyardInfo section.
std::vector<SkillInfo> SkillSchoolSkills(const std::string& skillsFile);
// The shipped asset: <content>/Drillyard/Skills.json.
std::string ShippedSkillsFile();

}  // namespace achievements
