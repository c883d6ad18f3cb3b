#include "progression/challenges/CareerTrackChallenges.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"

void CareerTrackChallenges::SetupTrackChallenges(const CareerChallenges& regular, const CareerChallenges& alternative,
                                                 const std::function<bool(int32_t)>& usesAlternative) {
  // The current track points into the old zones: it goes with them.
  currentTrack = nullptr;
  zones.clear();
  trackChallenges_.clear();
  alternativeTrackPacks.clear();
  for (size_t z = 0; z < regular.zoneChallenges.size(); ++z) {
    const auto n = static_cast<int32_t>(z) + 1;
    zones.emplace_back();
    const bool alt = usesAlternative && usesAlternative(n);
    if (alt) alternativeTrackPacks.push_back(n);
    const auto& tracks = regular.zoneChallenges[z].trackChallenges;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const auto trackNumber = static_cast<int32_t>(t) + 1;
      if (trackNumber > tracksPerZone) {
        engine::Log::Error(
            fmt::format("Trying to load track challenges for more tracks than actually exist. "
                        "Challenge: {} for zone: {}. Add more tracks or remove challenges.",
                        trackNumber, n));
        break;
      }
      const CareerChallenges::Slots altSlots = alternative.GetTrackChallengeBlueprints(n, trackNumber);
      for (size_t k = 0; k < CareerChallenges::slotsPerTrack; ++k) {
        BlueprintRef blueprint = tracks[t].trackChallengeBlueprints[k];
        if (alt && altSlots[k]) blueprint = altSlots[k];
        if (!blueprint) continue;
        std::unique_ptr<TrackChallenge> c = blueprint->Create();
        c->id = CareerChallenges::GetTrackChallengeId(n, trackNumber, static_cast<int32_t>(k) + 1);
        c->challengeNumber = static_cast<int32_t>(k) + 1;
        zones.back().tracks[t].challenges[k] = c.get();
        trackChallenges_[c->id] = std::move(c);
      }
    }
  }
}

void CareerTrackChallenges::LoadTrackProgress(const std::vector<std::string>& completed) {
  for (const std::string& id : completed)
    if (TrackChallenge* c = Find(id)) c->SetCompleted();
}

CareerTrackChallenges::Track& CareerTrackChallenges::GetTrack(int32_t zone, int32_t trackNumber) {
  if (zone < 1 || trackNumber < 1 || static_cast<size_t>(zone) > zones.size() || trackNumber > tracksPerZone) {
    none_ = Track{};
    return none_;
  }
  return zones[static_cast<size_t>(zone - 1)].tracks[static_cast<size_t>(trackNumber - 1)];
}

TrackChallenge* CareerTrackChallenges::Find(const std::string& id) const {
  const auto it = trackChallenges_.find(id);
  return it == trackChallenges_.end() ? nullptr : it->second.get();
}

void CareerTrackChallenges::InitializeCurrentCareerTrackChallenges(int32_t zone, int32_t trackNumber) {
  currentTrack = &GetTrack(zone, trackNumber);
  areTrackChallengesUnlocked = true;
  for (TrackChallenge* c : currentTrack->challenges)
    if (c) c->Reset();
}

namespace {
bool Saved(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

bool CareerTrackChallenges::CalculateCurrentCompletedCareerTrackChallenges(std::vector<std::string>& saved,
                                                                           std::vector<TrackChallenge*>& out) const {
  out.clear();
  if (!currentTrack) return false;
  for (TrackChallenge* c : currentTrack->challenges) {
    if (!c || !c->isCompleted() || Saved(saved, c->id)) continue;
    saved.push_back(c->id);
    out.push_back(c);
  }
  return !out.empty();
}

void CareerTrackChallenges::NotifyCareerTrackChallenges(const std::function<void(TrackChallenge&)>& action,
                                                        const std::vector<std::string>& saved) const {
  if (!areTrackChallengesUnlocked || !currentTrack) return;
  for (TrackChallenge* c : currentTrack->challenges)
    if (c && !Saved(saved, c->id)) action(*c);
}

int16_t CareerTrackChallenges::completedMissionsOnCurrentTrackCount() const {
  if (!currentTrack) return 0;
  int16_t n = 0;
  for (const TrackChallenge* c : currentTrack->challenges)
    if (c && c->isCompleted()) ++n;
  return n;
}
