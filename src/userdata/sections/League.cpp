/*
 * Stores one qualifier time per track and sums them over a list of tracks; a missing time reads as
 * 0 for a single track but turns the whole sum into -1.
 */
#include "userdata/sections/League.h"

#include "foundation/util/Log.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(League, hasSeenLeagueTutorial, leagueClass, qualifiersTimes)

void League::AddQualifierTime(const std::string& trackId, float time) {
  // emplace does not overwrite, so the first time stored for a track stays and a second one is
  // only logged.
  if (!qualifiersTimes.emplace(trackId, time).second)
    ZarnothUtils::Log::Error("A qualifier time for " + trackId + " is already stored.");
}

float League::GetQualifierTime(const std::string& trackId) const {
  const auto it = qualifiersTimes.find(trackId);
  return it == qualifiersTimes.end() ? 0.0f : it->second;
}

float League::GetOverallQualifierTime(const std::vector<std::string>& trackIds) const {
  float sum = 0;
  for (const auto& id : trackIds) {
    const auto it = qualifiersTimes.find(id);
    if (it == qualifiersTimes.end()) return -1;
    sum += it->second;
  }
  return sum;
}

}  // namespace ZarnNet::Glimra::UserData
