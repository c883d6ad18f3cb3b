#pragma once
// The League save section's record: the league-qualification progress.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct League : public IUserData {
  static constexpr std::string_view kTypeName = "League";

  bool hasSeenLeagueTutorial = false;
  int32_t leagueClass = 0;
  std::map<std::string, float> qualifiersTimes;  // seconds per track id

  // A second time for a track is refused (logged); the first stays.
  void AddQualifierTime(const std::string& trackId, float time);
  float GetQualifierTime(const std::string& trackId) const;
  // The sum over the tracks, -1 as soon as one has no time.
  float GetOverallQualifierTime(const std::vector<std::string>& trackIds) const;
  bool HasSeenLeagueTutorial() const { return hasSeenLeagueTutorial; }
  void SetHasSeenLeagueTutorial() { hasSeenLeagueTutorial = true; }
  int32_t GetLeagueClass() const { return leagueClass; }
  void SetLeagueClass(int32_t value) { leagueClass = value; }
  void DebugClearData() {}
};
USERDATA_DECLARE_RECORD_JSON(League)

}  // namespace ZarnNet::Glimra::UserData
