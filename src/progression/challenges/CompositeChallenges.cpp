#include "progression/challenges/CompositeChallenges.h"

#include <algorithm>
#include <fmt/format.h>

#include "progression/challenges/BoundsChallenge.h"

// ---- lap

#define LAP_PASS(sig, call)                        \
  void LapChallenge::sig {                         \
    OnLapOnly([&](TrackChallenge& c) { c.call; }); \
  }
LAP_PASS(OnOtherMissionCompleted(), OnOtherMissionCompleted())
LAP_PASS(OnCareerRaceWon(), OnCareerRaceWon())
LAP_PASS(OnDuelMatchFinished(bool won), OnDuelMatchFinished(won))
LAP_PASS(OnEventRaceWon(const RaceEvent& e), OnEventRaceWon(e))
LAP_PASS(OnPartBoxOpened(), OnPartBoxOpened())
LAP_PASS(OnAirTime(float s, const MissionPlayer& p), OnAirTime(s, p))
LAP_PASS(OnAirTimeCompleted(float s, const MissionPlayer& p), OnAirTimeCompleted(s, p))
LAP_PASS(OnWaterTime(float s, const MissionPlayer& p), OnWaterTime(s, p))
LAP_PASS(OnWaterTimeCompleted(float s, const MissionPlayer& p), OnWaterTimeCompleted(s, p))
LAP_PASS(OnWaterSubmerge(float d, const MissionPlayer& p), OnWaterSubmerge(d, p))
LAP_PASS(OnWheelie(float t, float dt), OnWheelie(t, dt))
LAP_PASS(OnWheelieCompleted(float s), OnWheelieCompleted(s))
LAP_PASS(OnNosie(float t, float dt), OnNosie(t, dt))
LAP_PASS(OnNosieCompleted(float s), OnNosieCompleted(s))
LAP_PASS(OnWhip(float t, float dt), OnWhip(t, dt))
LAP_PASS(OnWhipCompleted(float s), OnWhipCompleted(s))
LAP_PASS(OnBackflipCompleted(), OnBackflipCompleted())
LAP_PASS(OnFrontflipCompleted(), OnFrontflipCompleted())
LAP_PASS(OnCrash(), OnCrash())
#undef LAP_PASS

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

void LapChallenge::OnBeforeTrickDetection(const ChallengeFrame& frame) {
  if (IsOnRightLap()) trackChallenge->BeforeTrickDetection(frame);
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

#define AND_PASS(sig, call)                   \
  void AndChallenge::sig {                    \
    Both([&](TrackChallenge& c) { c.call; }); \
  }
AND_PASS(OnOtherMissionCompleted(), OnOtherMissionCompleted())
AND_PASS(OnCareerRaceWon(), OnCareerRaceWon())
AND_PASS(OnDuelMatchFinished(bool won), OnDuelMatchFinished(won))
AND_PASS(OnEventRaceWon(const RaceEvent& e), OnEventRaceWon(e))
AND_PASS(OnPartBoxOpened(), OnPartBoxOpened())
AND_PASS(OnAirTime(float s, const MissionPlayer& p), OnAirTime(s, p))
AND_PASS(OnAirTimeCompleted(float s, const MissionPlayer& p), OnAirTimeCompleted(s, p))
AND_PASS(OnWaterTime(float s, const MissionPlayer& p), OnWaterTime(s, p))
AND_PASS(OnWaterTimeCompleted(float s, const MissionPlayer& p), OnWaterTimeCompleted(s, p))
AND_PASS(OnWaterSubmerge(float d, const MissionPlayer& p), OnWaterSubmerge(d, p))
AND_PASS(OnWheelie(float t, float dt), OnWheelie(t, dt))
AND_PASS(OnWheelieCompleted(float s), OnWheelieCompleted(s))
AND_PASS(OnNosie(float t, float dt), OnNosie(t, dt))
AND_PASS(OnNosieCompleted(float s), OnNosieCompleted(s))
AND_PASS(OnBackflipCompleted(), OnBackflipCompleted())
AND_PASS(OnFrontflipCompleted(), OnFrontflipCompleted())
AND_PASS(OnCrash(), OnCrash())
AND_PASS(OnLap(int32_t lap, int32_t laps), OnLap(lap, laps))
AND_PASS(OnFinishTimesCollected(float p, float b), OnFinishTimesCollected(p, b))
AND_PASS(OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&),
         OnFinishRace(won, t, d, -1, std::string()))
AND_PASS(OnAbortCurrentRace(float d, MissionRaceType t, bool restart), OnAbortCurrentRace(d, t, restart))
AND_PASS(OnBeforeTrickDetection(const ChallengeFrame& f), BeforeTrickDetection(f))
AND_PASS(OnAfterTrickDetection(), AfterTrickDetection())
#undef AND_PASS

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

#define CHAIN_PASS(sig, call)                    \
  void ChainChallenge::sig {                     \
    Current([&](TrackChallenge& c) { c.call; }); \
  }
CHAIN_PASS(OnOtherMissionCompleted(), OnOtherMissionCompleted())
CHAIN_PASS(OnCareerRaceWon(), OnCareerRaceWon())
CHAIN_PASS(OnDuelMatchFinished(bool won), OnDuelMatchFinished(won))
CHAIN_PASS(OnEventRaceWon(const RaceEvent& e), OnEventRaceWon(e))
CHAIN_PASS(OnPartBoxOpened(), OnPartBoxOpened())
CHAIN_PASS(OnAirTime(float s, const MissionPlayer& p), OnAirTime(s, p))
CHAIN_PASS(OnAirTimeCompleted(float s, const MissionPlayer& p), OnAirTimeCompleted(s, p))
CHAIN_PASS(OnWaterTime(float s, const MissionPlayer& p), OnWaterTime(s, p))
CHAIN_PASS(OnWaterTimeCompleted(float s, const MissionPlayer& p), OnWaterTimeCompleted(s, p))
CHAIN_PASS(OnWaterSubmerge(float d, const MissionPlayer& p), OnWaterSubmerge(d, p))
CHAIN_PASS(OnWheelie(float t, float dt), OnWheelie(t, dt))
CHAIN_PASS(OnWheelieCompleted(float s), OnWheelieCompleted(s))
CHAIN_PASS(OnNosie(float t, float dt), OnNosie(t, dt))
CHAIN_PASS(OnNosieCompleted(float s), OnNosieCompleted(s))
CHAIN_PASS(OnWhip(float t, float dt), OnWhip(t, dt))
CHAIN_PASS(OnWhipCompleted(float s), OnWhipCompleted(s))
CHAIN_PASS(OnBackflipCompleted(), OnBackflipCompleted())
CHAIN_PASS(OnFrontflipCompleted(), OnFrontflipCompleted())
CHAIN_PASS(OnLap(int32_t lap, int32_t laps), OnLap(lap, laps))
CHAIN_PASS(OnFinishTimesCollected(float p, float b), OnFinishTimesCollected(p, b))
CHAIN_PASS(OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&),
           OnFinishRace(won, t, d, -1, std::string()))
CHAIN_PASS(OnAfterTrickDetection(), AfterTrickDetection())
CHAIN_PASS(OnInsideBounds(float x, float l, float r), OnInsideBounds(x, l, r))
#undef CHAIN_PASS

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
  Current([&](TrackChallenge& c) { c.BeforeTrickDetection(f); });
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

#define ALL_PASS(sig, call)                  \
  void MultipleAndChallenge::sig {           \
    All([&](TrackChallenge& c) { c.call; }); \
  }
ALL_PASS(OnOtherMissionCompleted(), OnOtherMissionCompleted())
ALL_PASS(OnCareerRaceWon(), OnCareerRaceWon())
ALL_PASS(OnDuelMatchFinished(bool won), OnDuelMatchFinished(won))
ALL_PASS(OnEventRaceWon(const RaceEvent& e), OnEventRaceWon(e))
ALL_PASS(OnPartBoxOpened(), OnPartBoxOpened())
ALL_PASS(OnAirTime(float s, const MissionPlayer& p), OnAirTime(s, p))
ALL_PASS(OnAirTimeCompleted(float s, const MissionPlayer& p), OnAirTimeCompleted(s, p))
ALL_PASS(OnWaterTime(float s, const MissionPlayer& p), OnWaterTime(s, p))
ALL_PASS(OnWaterTimeCompleted(float s, const MissionPlayer& p), OnWaterTimeCompleted(s, p))
ALL_PASS(OnWaterSubmerge(float d, const MissionPlayer& p), OnWaterSubmerge(d, p))
ALL_PASS(OnWheelie(float t, float dt), OnWheelie(t, dt))
ALL_PASS(OnWheelieCompleted(float s), OnWheelieCompleted(s))
ALL_PASS(OnNosie(float t, float dt), OnNosie(t, dt))
ALL_PASS(OnNosieCompleted(float s), OnNosieCompleted(s))
ALL_PASS(OnBackflipCompleted(), OnBackflipCompleted())
ALL_PASS(OnFrontflipCompleted(), OnFrontflipCompleted())
ALL_PASS(OnFinishTimesCollected(float p, float b), OnFinishTimesCollected(p, b))
ALL_PASS(OnFinishRace(bool won, MissionRaceType t, float d, int32_t, const std::string&),
         OnFinishRace(won, t, d, -1, std::string()))
ALL_PASS(OnAbortCurrentRace(float d, MissionRaceType t, bool restart), OnAbortCurrentRace(d, t, restart))
ALL_PASS(OnLap(int32_t lap, int32_t laps), OnLap(lap, laps))
ALL_PASS(OnCrash(), OnCrash())
ALL_PASS(OnBeforeTrickDetection(const ChallengeFrame& f), BeforeTrickDetection(f))
ALL_PASS(OnAfterTrickDetection(), OnAfterTrickDetection())
#undef ALL_PASS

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
