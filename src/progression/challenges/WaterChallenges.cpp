/*
 * Measures time upside down and depth under water against a target. The depth challenge tracks the
 * deepest point of a dive as it happens and judges it when the water time ends. For an avoid goal
 * progress means closeness to the limit, so reaching it fails and completion shows 0.
 */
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
  // Either direction of tilt counts, from a quarter turn (about 1.57 radians) upward. The angle is
  // the one stored by OnBeforeTrickDetection, which must run first in the frame.
  AddStretchTime(seconds, std::fabs(bikeAngle) >= std::numbers::pi_v<float> / 2);
}

// ---- depth under water

void WaterSubmergeChallenge::OnWaterSubmerge(float d, const MissionPlayer&) {
  if (Guarded()) return;
  setIsPerformingTrick(true);
  if (timeSinceRespawn < 0.5f) return;
  // Keeps the deepest point: with a target of 2, depths of 1.5 and then 1 leave progress at 0.75.
  depth = std::max(depth, d);
  setCurrentProgress(Clamp01(depth / targetDepth));
  if (isAvoidType() && depth >= targetDepth) {
    setStoredProgress(currentProgress());
    setHasFailed(true);
    // Guarded lets a completed avoid challenge through, so a late failure has to withdraw the
    // completion.
    setIsCompleted(false);
  }
}

void WaterSubmergeChallenge::OnWaterTimeCompleted(float, const MissionPlayer&) {
  // Cleared before the guard, so the flag can't stay set when the rider crashed or the challenge
  // is over.
  setIsPerformingTrick(false);
  if (Guarded() || timeSinceRespawn < 0.5f) return;
  if (depth >= targetDepth) {
    if (isAvoidType())
      setHasFailed(true);
    else
      setIsVerifyingTrick(true);
  } else {
    // Dives don't add up; one that is too shallow leaves nothing for the next.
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

void WaterSubmergeChallenge::OnCrossFinishLine(const MissionPlayer&) { SettleAtFinish(isAvoidType()); }

std::string WaterSubmergeChallenge::GetProgressText(float progress) const {
  return challengetext::Fixed(targetDepth * progress, 2) + "/" + challengetext::UpToTwoDecimals(targetDepth);
}

void WaterSubmergeChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  // An avoid goal ends at zero depth, while a reach goal shows its full target.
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
