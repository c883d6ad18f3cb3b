/*
 * Stores a career zone's track records, unlocks tracks as earlier ones are won, and scores
 * completion from 0 to 1. OnLoad fills the slots after loading, and InitZoneProgress later fits
 * them to the zone's real level list. Completion also draws on the missions section and on
 * services for challenge ids and cached levels, so it can change without this record changing.
 */
#include "userdata/sections/ZoneProgress.h"

#include <algorithm>

#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Missions.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using TrackProgress = ZoneProgress::TrackProgress;
// m_difficulty is stored raw; the clamp to 1..4 applies when difficulty() reads it.
USERDATA_RECORD_JSON(TrackProgress, bestTime, bestNitroTime, bestPlacement, isUnlocked, won, m_difficulty,
                     failedAttempts, hasClaimedModChest)

void to_json(::ZarnothUtils::Json& j, const ZoneProgress& t) {
  j = ::ZarnothUtils::Json::object();
  auto tracks = ::ZarnothUtils::Json::array();
  // An empty slot is written as null so that later tracks keep their index.
  for (const auto& entry : t.trackProgress) tracks.push_back(entry ? ::ZarnothUtils::Json(*entry) : nullptr);
  j["trackProgress"] = std::move(tracks);
  j["zoneNumber"] = t.zoneNumber;
  j["numTracksInZone"] = t.numTracksInZone;
}

void from_json(const ::ZarnothUtils::Json& j, ZoneProgress& t) {
  RequireRecordObject(j, "ZoneProgress");
  if (auto it = j.find("trackProgress"); it != j.end() && !it->is_null()) {
    // Built aside and moved in at the end, so an entry that throws leaves the existing records as
    // they were.
    std::vector<std::shared_ptr<TrackProgress>> tracks;
    for (const auto& entry : it->get_ref<const ::ZarnothUtils::Json::array_t&>()) {
      if (entry.is_null())
        tracks.push_back(nullptr);
      else
        tracks.push_back(std::make_shared<TrackProgress>(entry.get<TrackProgress>()));
    }
    t.trackProgress = std::move(tracks);
  }
  if (auto it = j.find("zoneNumber"); it != j.end()) it->get_to(t.zoneNumber);
  if (auto it = j.find("numTracksInZone"); it != j.end()) it->get_to(t.numTracksInZone);
}

// Without an ownership service the zone counts as locked.
bool ZoneProgress::isUnlocked() const {
  const auto& owns = UserDataServices::Get().ownsZone;
  return owns && owns(zoneNumber);
}

int32_t ZoneProgress::totalTracks() const {
  return numTracksInZone != 0 ? numTracksInZone : static_cast<int32_t>(trackProgress.size());
}

int32_t ZoneProgress::completedTracks() const {
  // Slots beyond the track count are ignored: with 5 tracks in a 30-slot array, only the first 5
  // can count.
  const auto n = std::min<size_t>(static_cast<size_t>(std::max(totalTracks(), 0)), trackProgress.size());
  int32_t done = 0;
  for (size_t i = 0; i < n; ++i)
    if (trackProgress[i] && trackProgress[i]->won) ++done;
  return done;
}

int32_t ZoneProgress::tracksLeftToComplete() const { return std::max(totalTracks() - completedTracks(), 0); }

// Asking for an empty slot creates its record, so this can alter the section; the slot keeps
// ownership of the returned object.
TrackProgress* ZoneProgress::GetTrackProgress(int32_t track) {
  if (track < 0 || static_cast<size_t>(track) >= trackProgress.size()) return nullptr;
  auto& slot = trackProgress[static_cast<size_t>(track)];
  if (!slot) slot = std::make_shared<TrackProgress>();
  return slot.get();
}

// Placement 0 earns 3 points, 1 earns 2, 2 earns 1, and each completed challenge adds one.
// Placement 1 with one of two challenges done gives (2 + 1) / (2 + 3) = 0.6. The 3 in the divisor
// keeps it above zero when there are no challenges.
float ZoneProgress::GetNormalizedTrackCompletion(int32_t track) {
  if (track < 0 || static_cast<size_t>(track) >= trackProgress.size() || !trackProgress[static_cast<size_t>(track)])
    return 0;
  const auto& entry = *trackProgress[static_cast<size_t>(track)];
  float score = entry.bestPlacement >= 0 ? static_cast<float>(std::max(3 - entry.bestPlacement, 0)) : 0.0f;
  std::vector<std::string> challenges;
  if (const auto& list = UserDataServices::Get().trackChallengeIds) challenges = list(zoneNumber, track + 1);
  const auto& completed = PlayerData().missions.data.completedTrackChallenges;
  for (const auto& id : challenges)
    if (std::find(completed.begin(), completed.end(), id) != completed.end()) score += 1;
  return score / static_cast<float>(challenges.size() + 3);
}

float ZoneProgress::GetNormalizedZoneCompletion() {
  int32_t count = totalTracks();
  const auto& cached = UserDataServices::Get().cachedLevelIds;
  // While the level ids are not cached, a fixed count by zone replaces the stored one. Tracks
  // without a record score 0 but still weigh on the average.
  if (!cached || !cached(zoneNumber)) count = zoneNumber == 1 ? 9 : (zoneNumber == 2 ? 14 : 24);
  if (count <= 0) return 0;
  float sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += GetNormalizedTrackCompletion(i);
  return sum / static_cast<float>(count);
}

bool ZoneProgress::InitZoneProgress(const std::vector<std::string>& levelIds) {
  bool changed = false;
  const auto n = static_cast<int32_t>(levelIds.size());
  if (numTracksInZone != n) {
    numTracksInZone = n;
    changed = true;
  }
  // An empty list keeps the records: a zone served no tracks for now loses no progress.
  if (n == 0) return changed;
  // Shrinking drops the records past the new end; growing adds empty slots, which the loop below
  // fills.
  if (trackProgress.size() != levelIds.size()) {
    trackProgress.resize(levelIds.size());
    changed = true;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto* entry = GetTrackProgress(i);
    // The previous slot was filled on the previous pass, so it can be dereferenced. Only a win
    // opens the next track: with just track 0 won, tracks 0 and 1 unlock and track 2 stays locked.
    const bool previousWon = i > 0 && trackProgress[static_cast<size_t>(i - 1)]->won;
    if (!entry->isUnlocked && (i == 0 || entry->won || previousWon)) {
      entry->isUnlocked = true;
      changed = true;
    }
  }
  return changed;
}

// Runs over all career zones, not only this one, and leaves zone numbers already set alone.
void ZoneProgress::OnLoad() {
  if (trackProgress.empty()) trackProgress.resize(maxTracksPerZone);
  for (auto& slot : trackProgress)
    if (!slot) slot = std::make_shared<TrackProgress>();
  // Records reset or pulled without a zone number get their section's.
  for (auto& zone : PlayerData().careerZoneProgress)
    if (zone.data.zoneNumber == 0) zone.data.zoneNumber = zone.enumeratingIndex + 1;
}

}  // namespace ZarnNet::Glimra::UserData
