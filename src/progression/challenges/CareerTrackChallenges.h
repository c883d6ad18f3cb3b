#pragma once
// The career's challenge objects as the mission manager keeps them: per zone 30 tracks of two
// slots, and every challenge by its id. Made from the regular set (a zone on the alternative
// track pack takes the alternative set's non-empty slots), marked completed from the saved list,
// selected and reset for a race, and read out at its end.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progression/challenges/CareerChallenges.h"

class CareerTrackChallenges {
 public:
  static constexpr int32_t tracksPerZone = 30;

  struct Track {
    std::array<TrackChallenge*, CareerChallenges::slotsPerTrack> challenges{};
  };
  struct Zone {
    std::array<Track, tracksPerZone> tracks;
  };

  // Rebuilds every challenge (their race progress is lost). usesAlternative(zone) tells whether
  // a zone runs the alternative track pack.
  void SetupTrackChallenges(const CareerChallenges& regular, const CareerChallenges& alternative,
                            const std::function<bool(int32_t zone)>& usesAlternative);
  // SetCompleted on each challenge whose id is in the saved list.
  void LoadTrackProgress(const std::vector<std::string>& completedTrackChallenges);

  // The zone's track (both 1-based), or an empty record of no zone.
  Track& GetTrack(int32_t zone, int32_t trackNumber);
  TrackChallenge* Find(const std::string& id) const;

  // Selects the race's track and resets its challenges, slot 1 first.
  void InitializeCurrentCareerTrackChallenges(int32_t zone, int32_t trackNumber);
  // Appends the ids of the track's completed challenges not saved yet to the saved list and the
  // challenges to completed; true when anything was added.
  bool CalculateCurrentCompletedCareerTrackChallenges(std::vector<std::string>& completedTrackChallenges,
                                                      std::vector<TrackChallenge*>& completed) const;
  // Calls action on each challenge of the current track not in the saved list (nothing before
  // the first career race is prepared).
  void NotifyCareerTrackChallenges(const std::function<void(TrackChallenge&)>& action,
                                   const std::vector<std::string>& completedTrackChallenges) const;
  int16_t completedMissionsOnCurrentTrackCount() const;

  bool areTrackChallengesUnlocked = false;
  Track* currentTrack = nullptr;
  std::vector<int32_t> alternativeTrackPacks;
  std::vector<Zone> zones;

 private:
  std::map<std::string, std::unique_ptr<TrackChallenge>> trackChallenges_;
  Track none_;
};
