/*
 * Answers questions about career zones and tracks and records race results in them. The progress
 * itself is not in this record: the methods reach the player data's zone sections through ZoneAt,
 * which is why const methods here can still change progress. A finished race goes through
 * UpdateProgress, which counts failures, then placement, then times, and finally lets the zone
 * take in its cached level ids.
 */
#include "userdata/sections/Career.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/util/Log.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(Career, lastSeenZoneNumber, lastSeenTrackIndex)

namespace {

// Zones count from 1 and the array from 0, so zone 1 is element 0. The check comes before the
// subtraction and cast, since zone 0 would otherwise turn into a huge index.
ZoneProgress& ZoneAt(int32_t zone) {
  if (zone < 1 || zone > kCareerZoneCount) throw std::out_of_range("No career zone " + std::to_string(zone));
  return PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data;
}

}  // namespace

ZoneProgress& Career::GetZoneProgress(int32_t zone) const {
  if (zone < 1 || zone > kCareerZoneCount) {
    // Not registered anywhere: a caller's changes to it go nowhere.
    static ZoneProgress outside;
    // The static is shared by every call, so it is wiped each time; a reference kept from an
    // earlier call sees its contents replaced.
    outside = ZoneProgress{};
    outside.zoneNumber = zone;
    return outside;
  }
  ZoneProgress& progress = ZoneAt(zone);
  if (progress.isUnlocked()) {
    if (auto* first = progress.GetTrackProgress(0); first && !first->isUnlocked) first->isUnlocked = true;
  }
  return progress;
}

ZoneProgress::TrackProgress* Career::GetTrackProgress(int32_t zone, int32_t track) const {
  return GetZoneProgress(zone).GetTrackProgress(track);
}

bool Career::GetHasTrackPlacement(int32_t zone, int32_t track) const { return GetTrackPlacement(zone, track) != -1; }

int32_t Career::GetTrackPlacement(int32_t zone, int32_t track) const {
  const auto* entry = ZoneAt(zone).GetTrackProgress(track);
  return entry ? entry->bestPlacement : -1;
}

void Career::SetBestTrackPlacement(int32_t zone, int32_t track, int32_t placement, bool won) const {
  auto* entry = ZoneAt(zone).GetTrackProgress(track);
  if (!entry) return;
  entry->bestPlacement = placement;
  entry->won = entry->won || won;
  entry->isUnlocked = true;
}

void Career::UpdateProgress(int32_t track, int32_t zone, int32_t placement, float time, bool didPlayerWin,
                            bool usedNitro) const {
  // Both placement queries throw for a zone outside the career, so such a zone never reaches the
  // throwaway record that GetZoneProgress would give.
  const bool hadPlacement = GetHasTrackPlacement(zone, track);
  const int32_t best = GetTrackPlacement(zone, track);
  ZoneProgress& zoneProgress = GetZoneProgress(zone);
  auto* entry = zoneProgress.GetTrackProgress(track);
  if (!entry) return;
  // Must run before SetBestTrackPlacement, which may set won. Once a track has been won, later
  // losses no longer count as failed attempts.
  if (!entry->won && !didPlayerWin) {
    ZarnothUtils::Log::Verbose("Increasing failed attempts from {0} to {1}", entry->failedAttempts,
                               entry->failedAttempts + 1);
    ++entry->failedAttempts;
  }
  // A track without a result reports -1, which no real placement is below, so hadPlacement is what
  // lets the first result in.
  if (placement < best || !hadPlacement || (didPlayerWin && !entry->won))
    SetBestTrackPlacement(zone, track, placement, didPlayerWin);
  if (time > 0) {
    if (usedNitro && (entry->bestNitroTime < 0 || entry->bestNitroTime > time)) {
      entry->bestNitroTime = time;
    } else if (entry->bestTime < 0 || entry->bestTime > time) {
      entry->bestTime = time;
    }
  }
  if (const auto& cached = UserDataServices::Get().cachedLevelIds) {
    if (const auto ids = cached(zone)) {
      if (zoneProgress.InitZoneProgress(*ids)) PlayerData().career.Save();
    }
  }
}

bool Career::DidWinByPlacement(int32_t placement) {
  // With a requirement of 3, placements 0, 1 and 2 win; with 0 or less the limit is held at 0, so
  // placement 0 still wins.
  const int32_t r = GameABTests::career().unlockNextTrackPlacementRequirement.Get();
  // Unsigned, so a negative placement never wins.
  return static_cast<uint32_t>(placement) <= static_cast<uint32_t>(std::max(r - 1, 0));
}

// Stops at the first locked zone, so an unlocked zone behind a locked one does not count. Gives 1
// even when no zone is unlocked.
int32_t Career::lastUnlockedZone() const {
  int32_t last = 1;
  for (auto& zone : PlayerData().careerZoneProgress) {
    if (!zone.data.isUnlocked()) break;
    last = zone.data.zoneNumber;
  }
  return last;
}

int32_t Career::numCompletedTracks() const {
  int32_t n = 0;
  for (auto& zone : PlayerData().careerZoneProgress) n += zone.data.completedTracks();
  return n;
}

int32_t Career::currentZone() const {
  // The last zone is left out of the loop because it is the answer anyway once the earlier ones
  // have no tracks left.
  for (int32_t zone = 1; zone < kCareerZoneCount; ++zone) {
    if (ZoneAt(zone).tracksLeftToComplete() > 0) return zone;
  }
  return kCareerZoneCount;
}

}  // namespace ZarnNet::Glimra::UserData
