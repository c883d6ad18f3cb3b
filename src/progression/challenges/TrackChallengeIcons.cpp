/*
 * Converts icon values to their names and back through one table indexed by the enum's numeric
 * value.
 */
#include "progression/challenges/TrackChallengeIcons.h"

#include <array>

namespace {

// Positions must follow the enumerators' order, because both lookups treat the index as the value:
// index 7 is Backflip either way.
constexpr std::array<const char*, TrackChallenge::iconCount> kNames = {
    "Airtime",      "Avoidcrash", "AvoidPacked",   "AvoidPowder",  "AvoidIce",  "AvoidRamp",      "Avoidtracksection",
    "Backflip",     "Error",      "Frontflip",     "Frontwheelie", "Leanleft",  "Leanright",      "Rearwheelie",
    "Stayonground", "Trickcombo", "Wininlessthan", "AvoidWater",   "Watertime", "AvoidWatertime", "Sink"};

}  // namespace

namespace TrackChallengeIcons {

std::string Name(TrackChallenge::Icon icon) {
  const auto i = static_cast<size_t>(icon);
  return i < kNames.size() ? kNames[i] : "";
}

std::optional<TrackChallenge::Icon> FromName(const std::string& name) {
  // The match is exact, so "airtime" in lower case finds nothing.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<TrackChallenge::Icon>(i);
  return std::nullopt;
}

}  // namespace TrackChallengeIcons
