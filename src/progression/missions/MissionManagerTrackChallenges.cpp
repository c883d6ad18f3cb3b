// The mission manager's career track challenges: the zones' slots and the track queries.
#include <algorithm>

#include "core/Log.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {
const std::vector<std::string>& SavedCompleted() { return PlayerData().missions.data.completedTrackChallenges; }
bool IsSaved(const std::string& id) {
  const auto& saved = SavedCompleted();
  return std::find(saved.begin(), saved.end(), id) != saved.end();
}
}  // namespace

void MissionManager::SetupTrackChallenges() {
  // The challenge sets build the slots; until they exist every track has two empty slots.
  zones_.clear();
  trackChallenges_.clear();
  alternativeTrackPacks_.clear();
  currentTrack_ = nullptr;
  LoadTrackProgress();
}

void MissionManager::LoadTrackProgress() {
  for (auto& [id, challenge] : trackChallenges_)
    if (challenge && IsSaved(id)) challenge->SetCompleted();
}

void MissionManager::OnRemoteConfigDidUpdate() {}

MissionManager::Track& MissionManager::GetTrack(int32_t zoneNumber, int32_t trackNumber) {
  if (zoneNumber >= 1 && zoneNumber <= static_cast<int32_t>(zones_.size()) && trackNumber >= 1 &&
      trackNumber <= tracksPerZone)
    return zones_[static_cast<size_t>(zoneNumber - 1)].tracks[static_cast<size_t>(trackNumber - 1)];
  emptyTrack_ = Track{};
  return emptyTrack_;
}

std::string MissionManager::GetTrackChallengeId(int32_t zoneNumber, int32_t trackNumber, int32_t challengeNumber) {
  return std::to_string(zoneNumber) + "_" + std::to_string(trackNumber) + "_" + std::to_string(challengeNumber);
}

void MissionManager::InitializeCurrentCareerTrackChallenges(const std::string& trackId) {
  currentTrack_ = &GetTrack(missions::career::ZoneOfLevel(trackId), missions::career::TrackOfLevel(trackId));
  areTrackChallengesUnlocked_ = true;
  for (const auto& challenge : currentTrack_->challenges)
    if (challenge) challenge->Reset();
}

void MissionManager::InitializeDrillyardChallenges(const ChallengeList* challenges) {
  if (challenges) drillyardChallenges_ = *challenges;
}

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
  if (!currentTrack_) {
    for (const auto& challenge : drillyardChallenges_)
      if (challenge && challenge->isCompleted()) ++count;
    return count;
  }
  for (const auto& challenge : currentTrack_->challenges)
    if (challenge && challenge->isCompleted()) ++count;
  return count;
}
