// The mission manager's career track challenges: the zones' slots and the track queries.
#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "foundation/files/PathUtil.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/challenges/CareerChallenges.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {
const std::vector<std::string>& SavedCompleted() { return PlayerData().missions.data.completedTrackChallenges; }
// Matches the whole id against the saved list, walking it from the front.
bool IsSaved(const std::string& id) {
  const auto& saved = SavedCompleted();
  return std::find(saved.begin(), saved.end(), id) != saved.end();
}

// A set that cannot be read is logged by its loader and gives no challenges.
CareerChallenges LoadSet(const char* file) {
  // A failed load becomes an empty set. An empty regular set builds no zones at all, while an
  // empty alternative set leaves the regular slots in place.
  auto set =
      CareerChallenges::Load(ZarnothUtils::PathUtil::Combine({ZarnothUtils::PathUtil::StreamingAssetsPath(), file}));
  return set ? std::move(*set) : CareerChallenges{};
}
}  // namespace

void MissionManager::SetupTrackChallenges() {
  SetupTrackChallenges(LoadSet(careerChallengesFile), LoadSet(careerChallengesAlternativeFile));
}

// Rebuilds the zones, the map by id and the list of alternative zones together. The regular set
// alone decides how many zones and tracks there are; the alternative set can only replace slots
// within them.
void MissionManager::SetupTrackChallenges(const CareerChallenges& regular, const CareerChallenges& alternative,
                                          const std::function<bool(int32_t)>& usesAlternative) {
  zones_.clear();
  trackChallenges_.clear();
  alternativeTrackPacks_.clear();
  // The current track pointed into the old zones.
  currentTrack_ = nullptr;
  for (size_t z = 0; z < regular.zoneChallenges.size(); ++z) {
    // Zones, tracks and slots are numbered from 1 in ids and queries but indexed from 0 here, so
    // index 0 becomes zone 1.
    const auto n = static_cast<int32_t>(z) + 1;
    zones_.emplace_back();
    const bool alt = usesAlternative ? usesAlternative(n) : CareerTrackDataManager::IsUsingAlternativeTrackPack(n);
    if (alt) alternativeTrackPacks_.push_back(n);
    const auto& tracks = regular.zoneChallenges[z].trackChallenges;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const auto track = static_cast<int32_t>(t) + 1;
      // The tracks array of a zone holds tracksPerZone entries, so a longer set has to stop here
      // before the write below. The zone keeps the tracks already built, and the next zone still
      // loads.
      if (track > tracksPerZone) {
        engine::Log::Error(
            fmt::format("Trying to load track challenges for more tracks than actually exist. "
                        "Challenge: {} for zone: {}. Add more tracks or remove challenges.",
                        track, n));
        break;
      }
      const CareerChallenges::Slots altSlots = alternative.GetTrackChallengeBlueprints(n, track);
      for (size_t k = 0; k < slotsPerTrack; ++k) {
        // The choice is made slot by slot. If the alternative set fills only slot 2 of a track,
        // slot 1 still comes from the regular set.
        BlueprintRef blueprint = tracks[t].trackChallengeBlueprints[k];
        if (alt && altSlots[k]) blueprint = altSlots[k];
        // A slot without a blueprint stays null, which is why the loops over a track's challenges
        // test the pointer first.
        if (!blueprint) continue;
        std::shared_ptr<TrackChallenge> c = blueprint->Create();
        c->id = GetTrackChallengeId(n, track, static_cast<int32_t>(k) + 1);
        c->challengeNumber = static_cast<int32_t>(k) + 1;
        // The zone slot and the map share one object, so completing a challenge through the map
        // also shows on its track.
        zones_.back().tracks[t].challenges[k] = c;
        trackChallenges_[c->id] = c;
      }
    }
  }
  // The challenges were just created, so their saved completion has to be applied again after a
  // rebuild.
  LoadTrackProgress();
}

void MissionManager::LoadTrackProgress() {
  for (auto& [id, challenge] : trackChallenges_)
    if (challenge && IsSaved(id)) challenge->SetCompleted();
}

void MissionManager::OnRemoteConfigDidUpdate() {
  for (int32_t zone = 1; zone <= static_cast<int32_t>(zones_.size()); ++zone) {
    const bool was =
        std::find(alternativeTrackPacks_.begin(), alternativeTrackPacks_.end(), zone) != alternativeTrackPacks_.end();
    // One changed zone is enough to rebuild them all. The rebuild replaces the lists this loop
    // reads, so the method returns at once.
    if (CareerTrackDataManager::IsUsingAlternativeTrackPack(zone) != was) {
      SetupTrackChallenges();
      return;
    }
  }
}

// Numbers outside the range, such as zone 0, give the shared empty track. It is cleared on each
// such call, so nothing written to it lasts.
MissionManager::Track& MissionManager::GetTrack(int32_t zoneNumber, int32_t trackNumber) {
  if (zoneNumber >= 1 && zoneNumber <= static_cast<int32_t>(zones_.size()) && trackNumber >= 1 &&
      trackNumber <= tracksPerZone)
    return zones_[static_cast<size_t>(zoneNumber - 1)].tracks[static_cast<size_t>(trackNumber - 1)];
  emptyTrack_ = Track{};
  return emptyTrack_;
}

std::string MissionManager::GetTrackChallengeId(int32_t zoneNumber, int32_t trackNumber, int32_t challengeNumber) {
  return CareerChallenges::GetTrackChallengeId(zoneNumber, trackNumber, challengeNumber);
}

void MissionManager::InitializeCurrentCareerTrackChallenges(const std::string& trackId) {
  // The pointer leads into zones_ or to the empty track, so it is not null after this call, even
  // for a level that has no track here.
  currentTrack_ = &GetTrack(missions::career::ZoneOfLevel(trackId), missions::career::TrackOfLevel(trackId));
  areTrackChallengesUnlocked_ = true;
  for (const auto& challenge : currentTrack_->challenges)
    if (challenge) challenge->Reset();
}

// The list is copied; null keeps the earlier one.
void MissionManager::InitializeDrillyardChallenges(const ChallengeList* challenges) {
  if (challenges) drillyardChallenges_ = *challenges;
}

// Reports a completed challenge once: its id is saved in the same step, so a second call finds it
// saved and leaves it out.
bool MissionManager::CalculateCurrentCompletedCareerTrackChallenges(ChallengeList& completedChallenges) {
  completedChallenges.clear();
  if (!currentTrack_) return false;
  auto& saved = PlayerData().missions.data.completedTrackChallenges;
  for (const auto& challenge : currentTrack_->challenges) {
    if (!challenge || !challenge->isCompleted() || IsSaved(challenge->id)) continue;
    saved.push_back(challenge->id);
    completedChallenges.push_back(challenge);
  }
  return !completedChallenges.empty();
}

int16_t MissionManager::completedMissionsOnCurrentTrackCount() const {
  int16_t count = 0;
  // Without a current track the drillyard list is counted instead. A current track without
  // challenges gives 0 and does not fall back to that list.
  if (!currentTrack_) {
    for (const auto& challenge : drillyardChallenges_)
      if (challenge && challenge->isCompleted()) ++count;
    return count;
  }
  for (const auto& challenge : currentTrack_->challenges)
    if (challenge && challenge->isCompleted()) ++count;
  return count;
}
