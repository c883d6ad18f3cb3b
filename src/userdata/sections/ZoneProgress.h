#pragma once
// The ZoneProgress save section's record: one per career zone, the per-track progress.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct ZoneProgress : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "ZoneProgress";
  static constexpr int32_t maxTracksPerZone = 30;

  struct TrackProgress {
    float bestTime = -1;
    float bestNitroTime = -1;
    int32_t bestPlacement = -1;
    bool isUnlocked = false;
    bool won = false;
    int32_t m_difficulty = 0;
    int32_t failedAttempts = 0;
    bool hasClaimedModChest = false;

    // The stored level clamped to 1..4.
    int32_t difficulty() const { return Clamp(m_difficulty); }
    void setDifficulty(int32_t value) { m_difficulty = Clamp(value); }

   private:
    static int32_t Clamp(int32_t v) { return v > 4 ? 4 : (v < 2 ? 1 : v); }
  };

  // By track index; a slot may be empty (null in the file).
  std::vector<std::shared_ptr<TrackProgress>> trackProgress;
  // The zone (1-based); the registry sets it when it creates the section.
  int32_t zoneNumber = 0;
  // The zone's configured track count; 0 while not known.
  int32_t numTracksInZone = 0;

  bool isUnlocked() const;
  int32_t totalTracks() const;
  int32_t completedTracks() const;
  int32_t tracksLeftToComplete() const;
  // The entry (a default one fills an empty slot); none outside the array.
  TrackProgress* GetTrackProgress(int32_t track);
  float GetNormalizedTrackCompletion(int32_t track);
  float GetNormalizedZoneCompletion();
  // The zone's set-up from its level ids: the track count, and for a list of one or more the
  // array sized to it, the first track, every won track and the one after each unlocked; true
  // when something changed.
  bool InitZoneProgress(const std::vector<std::string>& levelIds);

  void OnLoad() override;
};
void to_json(::ZarnothUtils::Json& j, const ZoneProgress::TrackProgress& t);
void from_json(const ::ZarnothUtils::Json& j, ZoneProgress::TrackProgress& t);
USERDATA_DECLARE_RECORD_JSON(ZoneProgress)

}  // namespace ZarnNet::Glimra::UserData
