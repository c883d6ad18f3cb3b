/*
 * Turns stretches of time into progress towards a limit or a target. Frames feed AddStretchTime,
 * EndStretch decides what the stretch was worth, a crash takes back what was not stored, and the
 * finish line settles the rest. The timer is divided by the duration throughout, so the duration
 * must be above zero.
 */
#include "progression/challenges/DurationChallenge.h"

#include <algorithm>

#include "foundation/localization/LocalizationManager.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void GuardedChallenge::SettleAtFinish(bool avoid) {
  // A completed Avoid goal is let through and settled again, while a completed Reach goal is left
  // alone.
  if (hasFailed() || (isCompleted() && !avoid)) return;
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  setStoredProgress(currentProgress());
  if (avoid ? storedProgress() < 1.0f : storedProgress() >= 1.0f) {
    SetCompletedAndTell();
  }
}

void DurationChallenge::AddStretchTime(float seconds, bool counts) {
  // Added before the guard, so this total also grows in frames that bring no progress.
  totalTimer += seconds;
  if (Guarded()) return;
  setIsPerformingTrick(true);
  if (timeSinceRespawn < 0.5f || !counts) return;
  // Capped at the target: at 2.9 of 3 s, a frame of 0.2 s gives 3.0 and a progress of 1.
  timer = std::min(timer + seconds, duration);
  setCurrentProgress(Clamp01(timer / duration));
  if (isAvoidType() && timer >= duration) {
    setStoredProgress(currentProgress());
    setHasFailed(true);
    // The guard lets a completed Avoid goal go on being timed, so reaching the limit has to
    // withdraw that completion.
    setIsCompleted(false);
  }
}

void DurationChallenge::EndStretch() {
  setIsPerformingTrick(false);
  if (Guarded() || timeSinceRespawn < 0.5f) return;
  if (isAvoidType()) {
    if (timer >= duration) {
      setHasFailed(true);
      return;
    }
    if (scope == ChallengeScope::Current) timer = totalTimer = 0;
    setCurrentProgress(Clamp01(timer / duration));
    // Avoided time needs no verification and is stored at once: over the race, 1 s of 4 stores
    // 0.25.
    setStoredProgress(currentProgress());
  } else if (scope == ChallengeScope::Total || timer >= duration) {
    setIsVerifyingTrick(true);
  } else {
    timer = totalTimer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void DurationChallenge::OnCrash() {
  if (isAvoidType()) {
    if (hasFailed()) return;
    setIsPerformingTrick(false);
    if (timer >= duration) {
      setHasFailed(true);
    } else {
      if (scope == ChallengeScope::Current) timer = totalTimer = 0;
      setCurrentProgress(Clamp01(timer / duration));
      setStoredProgress(currentProgress());
    }
  } else {
    if (isCompleted() || hasFailed()) return;
    setIsPerformingTrick(false);
    if (scope == ChallengeScope::Current) {
      timer = totalTimer = 0;
      setCurrentProgress(0);
      setStoredProgress(0);
    } else {
      setCurrentProgress(storedProgress());
      // Rebuilds the timer from the last stored share: 0.5 of a 4 s target puts it back to 2 s.
      timer = storedProgress() * duration;
    }
  }
  // Stops a pending verification, so the stretch before the crash is not committed later.
  setIsVerifyingTrick(false);
}

void DurationChallenge::OnCrossFinishLine(const MissionPlayer&) { SettleAtFinish(isAvoidType()); }

std::string DurationChallenge::GetProgressText(float progress) const {
  return challengetext::DurationText(isAvoidType() ? totalTimer : duration * progress, targetDecimals, duration);
}

void DurationChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  if (!isAvoidType()) {
    timer = duration;
    setCurrentProgress(1);
    setStoredProgress(1);
  } else if (scope == ChallengeScope::Current) {
    // A single-stretch Avoid goal starts again from zero, while one over the race keeps its time.
    timer = totalTimer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void DurationChallenge::OnReset() {
  setIsPerformingTrick(false);
  timer = totalTimer = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

void DurationChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", challengetext::Fixed(duration, challengetext::CountDecimals(duration)), false);
}
