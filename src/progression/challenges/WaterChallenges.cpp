#include "progression/challenges/WaterChallenges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/localization/LocalizationManager.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---- upside down

void UpsideDownDurationChallenge::OnAirTime(float seconds, const MissionPlayer&) {
  if (Guarded()) return;
  setIsPerformingTrick(true);
  if (timeSinceRespawn >= 0.5f && std::fabs(bikeAngle) >= std::numbers::pi_v<float> / 2) {
    timer = std::min(timer + seconds, duration);
    setCurrentProgress(Clamp01(timer / duration));
  }
}

void UpsideDownDurationChallenge::OnAirTimeCompleted(float, const MissionPlayer&) {
  setIsPerformingTrick(false);
  if (Guarded() || timeSinceRespawn < 0.5f) return;
  if (scope == ChallengeScope::Total || timer >= duration) {
    setIsVerifyingTrick(true);
  } else {
    timer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void UpsideDownDurationChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  setIsPerformingTrick(false);
  if (scope == ChallengeScope::Current) {
    timer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  } else {
    setCurrentProgress(storedProgress());
    timer = storedProgress() * duration;
  }
  setIsVerifyingTrick(false);
}

void UpsideDownDurationChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (hasFailed() || isCompleted()) return;
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) {
    SetCompleted();
    if (onMissionCompleted) onMissionCompleted(*this);
  }
}

std::string UpsideDownDurationChallenge::GetProgressText(float progress) const {
  return challengetext::DurationText(duration * progress, targetDecimals, duration);
}

void UpsideDownDurationChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  timer = duration;
  setCurrentProgress(1);
  setStoredProgress(1);
}

void UpsideDownDurationChallenge::OnReset() {
  setIsPerformingTrick(false);
  timer = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

void UpsideDownDurationChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", challengetext::Fixed(duration, challengetext::CountDecimals(duration)), false);
}

// ---- time in water

void WaterDurationChallenge::OnWaterTime(float seconds, const MissionPlayer&) {
  totalTimer += seconds;
  if (Guarded()) return;
  setIsPerformingTrick(true);
  if (timeSinceRespawn < 0.5f) return;
  timer = std::min(timer + seconds, duration);
  setCurrentProgress(Clamp01(timer / duration));
  if (isAvoidType() && timer >= duration) {
    setStoredProgress(currentProgress());
    setHasFailed(true);
    setIsCompleted(false);
  }
}

void WaterDurationChallenge::OnWaterTimeCompleted(float, const MissionPlayer&) {
  setIsPerformingTrick(false);
  if (Guarded() || timeSinceRespawn < 0.5f) return;
  if (isAvoidType()) {
    if (timer >= duration) {
      setHasFailed(true);
      return;
    }
    if (scope == ChallengeScope::Current) timer = totalTimer = 0;
    setCurrentProgress(Clamp01(timer / duration));
    setStoredProgress(currentProgress());
  } else if (scope == ChallengeScope::Total || timer >= duration) {
    setIsVerifyingTrick(true);
  } else {
    timer = totalTimer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void WaterDurationChallenge::OnCrash() {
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
      timer = storedProgress() * duration;
    }
  }
  setIsVerifyingTrick(false);
}

void WaterDurationChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (hasFailed() || (isCompleted() && !isAvoidType())) return;
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  setStoredProgress(currentProgress());
  if (isAvoidType() ? storedProgress() < 1.0f : storedProgress() >= 1.0f) {
    SetCompleted();
    if (onMissionCompleted) onMissionCompleted(*this);
  }
}

std::string WaterDurationChallenge::GetProgressText(float progress) const {
  if (isAvoidType()) return challengetext::DurationText(totalTimer, targetDecimals, duration);
  return challengetext::DurationText(duration * progress, targetDecimals, duration);
}

void WaterDurationChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  if (!isAvoidType()) {
    timer = duration;
    setCurrentProgress(1);
    setStoredProgress(1);
  } else if (scope == ChallengeScope::Current) {
    timer = totalTimer = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void WaterDurationChallenge::OnReset() {
  setIsPerformingTrick(false);
  timer = totalTimer = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

void WaterDurationChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", challengetext::Fixed(duration, challengetext::CountDecimals(duration)), false);
}

// ---- depth under water

void WaterSubmergeChallenge::OnWaterSubmerge(float d, const MissionPlayer&) {
  if (Guarded()) return;
  setIsPerformingTrick(true);
  if (timeSinceRespawn < 0.5f) return;
  depth = std::max(depth, d);
  setCurrentProgress(Clamp01(depth / targetDepth));
  if (isAvoidType() && depth >= targetDepth) {
    setStoredProgress(currentProgress());
    setHasFailed(true);
    setIsCompleted(false);
  }
}

void WaterSubmergeChallenge::OnWaterTimeCompleted(float, const MissionPlayer&) {
  setIsPerformingTrick(false);
  if (Guarded() || timeSinceRespawn < 0.5f) return;
  if (depth >= targetDepth) {
    if (isAvoidType())
      setHasFailed(true);
    else
      setIsVerifyingTrick(true);
  } else {
    depth = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void WaterSubmergeChallenge::OnCrash() {
  if ((isCompleted() && !isAvoidType()) || hasFailed()) return;
  setIsPerformingTrick(false);
  depth = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
  setIsVerifyingTrick(false);
}

void WaterSubmergeChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (hasFailed() || (isCompleted() && !isAvoidType())) return;
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  setStoredProgress(currentProgress());
  if (isAvoidType() ? storedProgress() < 1.0f : storedProgress() >= 1.0f) {
    SetCompleted();
    if (onMissionCompleted) onMissionCompleted(*this);
  }
}

std::string WaterSubmergeChallenge::GetProgressText(float progress) const {
  return challengetext::Fixed(targetDepth * progress, 2) + "/" + challengetext::UpToTwoDecimals(targetDepth);
}

void WaterSubmergeChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  depth = isAvoidType() ? 0 : targetDepth;
  setCurrentProgress(isAvoidType() ? 0.0f : 1.0f);
  setStoredProgress(isAvoidType() ? 0.0f : 1.0f);
}

void WaterSubmergeChallenge::OnReset() {
  setIsPerformingTrick(false);
  depth = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

void WaterSubmergeChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", challengetext::UpToTwoDecimals(targetDepth), false);
}
