/*
 * Answers the career mode's questions from service hooks where they are set and from built-in data
 * otherwise. Level ids come from the cached lists first, then for zone 1 from the bundled file.
 * Track numbers are positions in that same list, so both follow whichever source answered.
 */
#include "race/modes/CareerLink.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/files/GamePaths.h"
#include "progression/ProgressionServices.h"
#include "progression/economy/CSVRewardManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"

namespace CareerLink {

namespace {
// Zone 1 is the built-in levels in their list's order until the career's own lists come.
std::vector<std::string> BuiltInLevels() {
  std::ifstream in(GamePaths::bundledLevelIds().unsafePath());
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  // Parsing runs without exceptions: a missing or broken file gives a value that is no object, and
  // so an empty list.
  const nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
  std::vector<std::string> ids;
  if (j.is_object() && j.contains("levels") && j["levels"].is_array())
    for (const auto& id : j["levels"])
      if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}
}  // namespace

std::vector<std::string> ZoneLevelIds(int zone) {
  if (const auto& cached = UserDataServices::Get().cachedLevelIds)
    if (auto ids = cached(zone)) return *ids;
  return zone == 1 ? BuiltInLevels() : std::vector<std::string>{};
}

int TrackNumberFromLevelId(int zone, const std::string& levelId) {
  const auto ids = ZoneLevelIds(zone);
  const auto it = std::find(ids.begin(), ids.end(), levelId);
  // Positions count from 0 and tracks from 1: the third id sits at 2 and gives 3.
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin()) + 1;
}

int HighestUnlockedZoneNumber() {
  if (const auto& zone = ProgressionServices::Get().highestUnlockedZone) return zone();
  return 1;
}

Reward GetReward(int, int, int, int) { return Reward{}; }

Reward GetChallengeReward(int zone, int trackNumber, int challengeNumber) {
  return CSVRewardManager::GetTrackChallengeReward(zone, trackNumber, challengeNumber).value_or(Reward{});
}

}  // namespace CareerLink
