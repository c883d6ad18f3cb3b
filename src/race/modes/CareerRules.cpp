/*
 * Pure functions over numbers and one JSON text, with no engine or saved state behind them. The
 * difficulty NextDifficulty gives is the number GhostWindow turns into a set of ghosts, and both
 * hold it within 1 to 4. RestartHint alone carries something between calls, a timer its caller
 * owns.
 */
#include "race/modes/CareerRules.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace CareerRules {

std::vector<int> GhostWindow(int difficulty, int n, int count) {
  std::vector<int> positions;
  if (n <= 0 || count <= 0) return positions;
  const int d = std::clamp(difficulty, 1, 4);
  // With n 3 and count 10, difficulty 2 gives last 3 and first 1, so positions 3, 2, 1. With count
  // 5, difficulty 4 stops at 4, 3, 2. Fewer runs than n are all taken.
  const int last = std::min(n + d - 1, count) - 1;
  const int first = std::max(0, last - n + 1);
  for (int i = last; i >= first; --i) positions.push_back(i);
  return positions;
}

std::string RaceId(int zone, int track, int64_t careerTracksPlayed) {
  return fmt::format("career_{}_{}_{}", zone, track, careerTracksPlayed % 9999999999LL);
}

namespace {

bool ReadSet(const nlohmann::json& j, DifficultyParameterSet& out) {
  if (!j.is_object()) return false;
  // Absent keys keep the built-in 3, 10 and false, even in a zone of a text with other
  // defaultValues. `out` is written only once all the keys found have the right type.
  DifficultyParameterSet set;
  if (auto it = j.find("failedAttemptsToIncrease"); it != j.end()) {
    if (!it->is_number_integer()) return false;
    set.failedAttemptsToIncrease = it->get<int>();
  }
  if (auto it = j.find("failedAttemptsToReduce"); it != j.end()) {
    if (!it->is_number_integer()) return false;
    set.failedAttemptsToReduce = it->get<int>();
  }
  if (auto it = j.find("isDisabled"); it != j.end()) {
    if (!it->is_boolean()) return false;
    set.isDisabled = it->get<bool>();
  }
  out = set;
  return true;
}

}  // namespace

DifficultyParameters DifficultyParameters::Parse(const std::string& text) {
  DifficultyParameters builtIn;
  if (text.empty()) return builtIn;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return builtIn;
  const auto def = j.find("defaultValues");
  if (def == j.end()) return builtIn;
  DifficultyParameters parsed;
  if (!ReadSet(*def, parsed.defaultValues)) return builtIn;
  if (auto zones = j.find("zones"); zones != j.end()) {
    if (!zones->is_object()) return builtIn;
    for (auto it = zones->begin(); it != zones->end(); ++it) {
      DifficultyParameterSet set;
      // One bad zone drops the whole text, so the settings are never half applied.
      if (!ReadSet(it.value(), set)) return builtIn;
      parsed.zones[it.key()] = set;
    }
  }
  return parsed;
}

const DifficultyParameterSet* DifficultyParameters::ForZone(int zone) const {
  if (auto it = zones.find(fmt::format("zone_{}", zone)); it != zones.end()) return &it->second;
  return &defaultValues;
}

int NextDifficulty(int previousZone, bool hasRecord, int difficulty, int failedAttempts,
                   const DifficultyParameters& parameters) {
  if (!hasRecord) return 1;
  const int d = std::clamp(difficulty, 1, 4);
  const DifficultyParameterSet* set = parameters.ForZone(previousZone);
  if (!set || set->isDisabled) return d;
  // Tested first, so reducing wins if the limits overlap. With the built-in limits, difficulty 2
  // becomes 1 after 10 failures, 3 after 3, and stays 2 from 4 to 9.
  if (failedAttempts >= set->failedAttemptsToReduce) return std::max(1, d - 1);
  if (failedAttempts <= set->failedAttemptsToIncrease) return std::min(4, d + 1);
  return d;
}

bool IsFailedAttempt(bool watching, float pausableTime, float minTime, bool crossedLine, bool trackWon) {
  return !watching && pausableTime > minTime && !crossedLine && !trackWon;
}

Hint RestartHint(int index, int count, float gapAhead, bool ragdolling, float deltaTime, float& lastTimer) {
  const bool trailing = index > 0 && index == count - 1 && gapAhead > 50.0f;
  lastTimer = trailing ? lastTimer + deltaTime : 0.0f;
  if ((index >= 2 && ragdolling) || lastTimer > 3.0f) return Hint::On;
  if (index < 2 && !ragdolling) return Hint::Off;
  // Index 2 on its feet or index 1 ragdolling fits neither case, so the button stays as it was.
  return Hint::Keep;
}

int Placement(float raceTime, const std::vector<float>& ghostTimes) {
  int place = 0;
  for (float t : ghostTimes)
    if (t < raceTime) ++place;
  return place;
}

}  // namespace CareerRules
