#pragma once
// The career's challenge set: per zone, per track, two blueprint slots (challenge 1 and 2; a slot
// may be empty). Read from a JSON data asset; an asset with an unknown kind or a bad value is
// rejected as a whole, its error naming the path of the value.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Result.h"
#include "progression/challenges/TrackChallengeBlueprint.h"

class CareerChallenges {
 public:
  static constexpr size_t slotsPerTrack = 2;
  using Slots = std::array<BlueprintRef, slotsPerTrack>;
  using ChallengeSlots = std::array<std::unique_ptr<TrackChallenge>, slotsPerTrack>;

  struct TrackChallenges {
    int32_t trackNumber = 0;
    Slots trackChallengeBlueprints;
    // Each slot made with Create and given the career id; an empty one is logged and stays empty.
    ChallengeSlots GetTrackChallenges(int32_t zone, int32_t trackNumber) const;
  };
  struct ZoneChallenges {
    std::vector<TrackChallenges> trackChallenges;
  };

  // The career id "zone_track_challenge", all 1-based.
  static std::string GetTrackChallengeId(int32_t zone, int32_t track, int32_t challenge);

  // The two slots of a zone's track (1-based); two empty ones outside the lists.
  Slots GetTrackChallengeBlueprints(int32_t zone, int32_t trackNumber) const;
  // The track's challenges, or none outside the lists.
  std::vector<std::unique_ptr<TrackChallenge>> GetTrackChallenges(int32_t zone, int32_t trackNumber) const;

  // Reads the asset; path names it in errors. Throws BlueprintError.
  static CareerChallenges Parse(const nlohmann::json& j);
  // Reads the file: an error is logged naming the file and the value, and nothing is returned.
  static engine::Result<CareerChallenges> Load(const std::string& file);

  std::vector<ZoneChallenges> zoneChallenges;
};
