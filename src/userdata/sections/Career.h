#pragma once
// The Career save section's record: the last career track looked at, and the queries over the
// career's zone sections (reached through the registry).

#include <cstdint>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"
#include "userdata/sections/ZoneProgress.h"

namespace ZarnNet::Glimra::UserData {

struct Career : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Career";

  int32_t lastSeenZoneNumber = 0;
  int32_t lastSeenTrackIndex = 0;

  // The zone's record (1-based), its first track unlocked in memory when the zone is owned; a
  // zone outside the career gives a fresh record of no section.
  ZoneProgress& GetZoneProgress(int32_t zone) const;
  ZoneProgress::TrackProgress* GetTrackProgress(int32_t zone, int32_t track) const;
  // These three throw std::out_of_range for a zone outside 1..6.
  bool GetHasTrackPlacement(int32_t zone, int32_t track) const;
  int32_t GetTrackPlacement(int32_t zone, int32_t track) const;
  void SetBestTrackPlacement(int32_t zone, int32_t track, int32_t placement, bool won) const;
  // Records a finished career race; the caller saves the career and zone sections.
  void UpdateProgress(int32_t track, int32_t zone, int32_t placement, float time, bool didPlayerWin,
                      bool usedNitro) const;
  // Placements 0 .. max(R - 1, 0) win, R the remote placement requirement.
  static bool DidWinByPlacement(int32_t placement);

  int32_t lastUnlockedZone() const;
  int32_t numCompletedTracks() const;
  int32_t currentZone() const;
};
USERDATA_DECLARE_RECORD_JSON(Career)

}  // namespace ZarnNet::Glimra::UserData
