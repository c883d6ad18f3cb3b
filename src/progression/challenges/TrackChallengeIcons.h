#pragma once
// The track challenges' icon kinds by the names the challenge data and the icon sprites use.
#include <optional>
#include <string>

#include "progression/challenges/TrackChallenge.h"

namespace TrackChallengeIcons {
// "Airtime", "AvoidWater", ...; "" for a value outside the kinds.
std::string Name(TrackChallenge::Icon icon);
std::optional<TrackChallenge::Icon> FromName(const std::string& name);
}  // namespace TrackChallengeIcons
