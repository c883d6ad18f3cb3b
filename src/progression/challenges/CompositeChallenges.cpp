#include "progression/challenges/CompositeChallenges.h"

#include <algorithm>
#include <fmt/format.h>

#include "progression/challenges/BoundsChallenge.h"

// ---- the events every composite passes on

#define PASS(sig, call)                         \
  void CompositeChallenge::sig {                \
    PassOn([&](TrackChallenge& c) { c.call; }); \
  }
PASS(OnOtherMissionCompleted(), OnOtherMissionCompleted())
PASS(OnCareerRaceWon(), OnCareerRaceWon())
PASS(OnDuelMatchFinished(bool won), OnDuelMatchFinished(won))
PASS(OnEventRaceWon(const RaceEvent& e), OnEventRaceWon(e))
PASS(OnPartBoxOpened(), OnPartBoxOpened())
PASS(OnAirTime(float s, const MissionPlayer& p), OnAirTime(s, p))
PASS(OnAirTimeCompleted(float s, const MissionPlayer& p), OnAirTimeCompleted(s, p))
PASS(OnWaterTime(float s, const MissionPlayer& p), OnWaterTime(s, p))
PASS(OnWaterTimeCompleted(float s, const MissionPlayer& p), OnWaterTimeCompleted(s, p))
PASS(OnWaterSubmerge(float d, const MissionPlayer& p), OnWaterSubmerge(d, p))
PASS(OnWheelie(float t, float dt), OnWheelie(t, dt))
PASS(OnWheelieCompleted(float s), OnWheelieCompleted(s))
PASS(OnNosie(float t, float dt), OnNosie(t, dt))
PASS(OnNosieCompleted(float s), OnNosieCompleted(s))
PASS(OnBackflipCompleted(), OnBackflipCompleted())
PASS(OnFrontflipCompleted(), OnFrontflipCompleted())
PASS(OnCrash(), OnCrash())
PASS(OnLap(int32_t lap, int32_t laps), OnLap(lap, laps))
PASS(OnFinishTimesCollected(float p, float b), OnFinishTimesCollected(p, b))
PASS(OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&),
     OnFinishRace(won, t, d, -1, std::string()))
PASS(OnBeforeTrickDetection(const ChallengeFrame& f), BeforeTrickDetection(f))
PASS(OnAfterTrickDetection(), AfterTrickDetection())
#undef PASS

// ---- lap

void LapChallenge::PassOn(const Delivery& deliver) {
  if (IsOnRightLap()) deliver(*trackChallenge);
  CheckCompletion();
}

void LapChallenge::OnWhip(float t, float dt) {
  PassOn([&](TrackChallenge& c) { c.OnWhip(t, dt); });
}

void LapChallenge::OnWhipCompleted(float s) {
  PassOn([&](TrackChallenge& c) { c.OnWhipCompleted(s); });
}

void LapChallenge::OnFinishTimesCollected(float p, float b) {
  trackChallenge->OnFinishTimesCollected(p, b);
  CheckCompletion();
}

void LapChallenge::OnCrossFinishLine(const MissionPlayer& p) {
  trackChallenge->OnCrossFinishLine(p);
  CheckCompletion();
}

void LapChallenge::OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&) {
  trackChallenge->OnFinishRace(won, t, d, -1, std::string());
  if (isCompleted() || hasFailed()) return;
  if (goal == Goal::SameLap) trackChallenge->Reset();
  CheckCompletion();
}

void LapChallenge::OnAfterTrickDetection() {
  if (IsOnRightLap()) trackChallenge->AfterTrickDetection();
  if (trackChallenge->hasFailed()) setHasFailed(true);
  CheckCompletion();
}

void LapChallenge::OnLap(int32_t lap, int32_t laps) {
  // Judged on the lap that just ended.
  if (IsOnRightLap()) trackChallenge->OnLap(lap, laps);
  totalLaps = laps;
  currentLap = lap;
  if (lap <= 0 || isCompleted() || hasFailed()) return;
  if (goal == Goal::SameLap) {
    if (!trackChallenge->isCompleted()) trackChallenge->Reset();
    completedLaps = currentLap;
  } else if (!trackChallenge->isCompleted() && completedLaps < currentLap) {
    if (const auto* bounds = dynamic_cast<const BoundsChallenge*>(trackChallenge.get())) {
      if (!bounds->IsEvaluating()) setHasFailed(true);
    } else if (trackChallenge->isVerifyingTrick()) {
      // A trick landed just before the lap line still counts.
      trackChallenge->ForceVerifyCompleteNow();
    } else {
      setHasFailed(true);
    }
  }
  CheckCompletion();
}

void LapChallenge::CheckCompletion() {
  if (goal == Goal::SameLap) {
    setStoredProgress(trackChallenge->storedProgress());
    setCurrentProgress(trackChallenge->currentProgress());
  } else if (totalLaps > 0) {
    setStoredProgress(static_cast<float>(completedLaps) / static_cast<float>(totalLaps));
    setCurrentProgress((trackChallenge->currentProgress() + static_cast<float>(completedLaps)) /
                       static_cast<float>(totalLaps));
  } else {
    // No lap event yet: no laps to divide by.
    setStoredProgress(0);
    setCurrentProgress(0);
  }
  if (isCompleted() || hasFailed()) return;
  if (goal == Goal::SameLap) {
    if (trackChallenge->isCompleted()) Complete();
    return;
  }
  if (trackChallenge->isCompleted() && completedLaps <= currentLap) {
    ++completedLaps;
    trackChallenge->Reset();
    if (completedLaps >= totalLaps) Complete();
  }
}

std::string LapChallenge::GetProgressText(float progress) const {
  if (goal == Goal::SameLap) return trackChallenge->GetProgressText(progress);
  return challengetext::CountText(totalLaps, progress);
}

void LapChallenge::OnReset() {
  trackChallenge->Reset();
  completedLaps = 0;
}

// ---- and

void AndChallenge::PassOn(const Delivery& deliver) {
  deliver(*challenge1);
  deliver(*challenge2);
  CheckCompletion();
}

void AndChallenge::OnAbortCurrentRace(float d, MissionRaceType t, bool restart) {
  PassOn([&](TrackChallenge& c) { c.OnAbortCurrentRace(d, t, restart); });
}

void AndChallenge::CheckCompletion() {
  if (isCompleted()) return;
  setCurrentProgress((challenge1->storedProgress() + challenge2->storedProgress()) * 0.5f);
  if (challenge1->isCompleted() && challenge2->isCompleted()) Complete();
}

void AndChallenge::OnReset() {
  challenge1->Reset();
  challenge2->Reset();
}

// ---- chain

TrackChallenge& ChainChallenge::currentChallenge() const {
  const auto last = static_cast<int32_t>(challenges.size()) - 1;
  return *challenges[static_cast<size_t>(std::clamp(currentChallengeIndex, 0, std::max(last, 0)))];
}

void ChainChallenge::PassOn(const Delivery& deliver) {
  deliver(currentChallenge());
  CheckCompletion();
}

void ChainChallenge::OnWhip(float t, float dt) {
  PassOn([&](TrackChallenge& c) { c.OnWhip(t, dt); });
}

void ChainChallenge::OnWhipCompleted(float s) {
  PassOn([&](TrackChallenge& c) { c.OnWhipCompleted(s); });
}

void ChainChallenge::OnInsideBounds(float x, float l, float r) {
  PassOn([&](TrackChallenge& c) { c.OnInsideBounds(x, l, r); });
}

void ChainChallenge::OnAbortCurrentRace(float d, MissionRaceType t, bool restart) {
  for (auto& c : challenges) c->OnAbortCurrentRace(d, t, restart);
  CheckCompletion();
}

void ChainChallenge::OnCrash() {
  if (!isCompleted() && !hasFailed()) Reset();
  CheckCompletion();
}

void ChainChallenge::OnBeforeTrickDetection(const ChallengeFrame& f) {
  isTouchingGround = f.hasFrontSkiContact && f.hasRearBandContact;
  PassOn([&](TrackChallenge& c) { c.BeforeTrickDetection(f); });
}

void ChainChallenge::CheckCompletion() {
  if (isCompleted() || hasFailed() || challenges.empty()) return;
  TrackChallenge& child = currentChallenge();
  float p = child.currentProgress();
  // The first step shows nothing until its child has a quarter of its own progress.
  if (currentChallengeIndex == 0) p = p >= 0.25f ? std::min(p - 0.25f, 1.0f) / 0.75f : 0.0f;
  setCurrentProgress((p + static_cast<float>(currentChallengeIndex)) / static_cast<float>(challenges.size()));
  if (child.hasFailed()) {
    setHasFailed(true);
    return;
  }
  if (child.isPerformingTrick()) {
    setIsPerformingTrick(true);
    hasCurrentChallengeStarted = true;
  }
  if (isLastChallenge()) {
    if (child.isCompleted()) {
      setStoredProgress(1);
      Complete();
    } else if (isTouchingGround) {
      if (child.currentProgress() >= 1.0f) {
        setStoredProgress(1);
        Complete();
      } else {
        Reset();
      }
    } else if (hasCurrentChallengeStarted && !child.isPerformingTrick()) {
      Reset();
    }
    return;
  }
  if (child.isCompleted() || child.currentProgress() >= 1.0f) {
    ++currentChallengeIndex;
    hasCurrentChallengeStarted = false;
  } else if (!hasCurrentChallengeStarted) {
    if (isTouchingGround) Reset();
  } else if (!child.isPerformingTrick()) {
    Reset();
  }
}

void ChainChallenge::OnReset() {
  for (auto& c : challenges) c->Reset();
  currentChallengeIndex = 0;
  hasCurrentChallengeStarted = false;
}

// ---- every one of a list

void MultipleAndChallenge::PassOn(const Delivery& deliver) {
  for (auto& c : challenges) deliver(*c);
  CheckCompletion();
}

void MultipleAndChallenge::OnAbortCurrentRace(float d, MissionRaceType t, bool restart) {
  PassOn([&](TrackChallenge& c) { c.OnAbortCurrentRace(d, t, restart); });
}

void MultipleAndChallenge::CheckCompletion() {
  if (isCompleted() || hasFailed() || challenges.empty()) return;
  float stored = 0, current = 0;
  bool all = true;
  completedChallenges = 0;
  for (const auto& c : challenges) {
    if (c->hasFailed()) {
      all = false;
      setHasFailed(true);
    }
    all = all && c->isCompleted();
    if (c->isCompleted()) ++completedChallenges;
    stored += c->storedProgress();
    current += c->currentProgress();
  }
  const auto n = static_cast<float>(challenges.size());
  setCurrentProgress(current / n);
  setStoredProgress(stored / n);
  if (all) Complete();
}

std::string MultipleAndChallenge::GetProgressText(float) const {
  return fmt::format("{}/{}", completedChallenges, challenges.size());
}

void MultipleAndChallenge::OnReset() {
  for (auto& c : challenges) c->Reset();
  completedChallenges = 0;
}

// ---- a number of times

void RepeatChallenge::OnAfterTrickDetection() {
  trackChallenge->OnAfterTrickDetection();
  CheckCompletion();
}

void RepeatChallenge::CheckCompletion() {
  if (isCompleted() || hasFailed()) return;
  trackChallenge->OnAfterTrickDetection();
  const auto n = static_cast<float>(amount);
  setCurrentProgress(std::clamp((trackChallenge->currentProgress() + static_cast<float>(counter)) / n, 0.0f, 1.0f));
  setStoredProgress(std::clamp(static_cast<float>(counter) / n, 0.0f, 1.0f));
  if (trackChallenge->hasFailed()) {
    setHasFailed(true);
    return;
  }
  if (!trackChallenge->isCompleted()) return;
  ++counter;
  trackChallenge->Reset();
  if (counter >= amount) Complete();
}

void RepeatChallenge::OnReset() {
  counter = 0;
  trackChallenge->Reset();
}
