/*
 * Measures two goals of a race: the length of a jump off a ramp, and the finish time. For the
 * jump, frames on a ramp set the take-off point, frames in the air turn distance into current
 * progress, and touching the ground opens the verification window inherited from TrackChallenge,
 * which later commits that progress. The finish line settles a window still open, and a crash
 * wipes everything gathered. The time goal ignores frames and is decided by the finish handlers
 * alone.
 */
#include "progression/challenges/MeasureChallenges.h"

#include <algorithm>

#include "foundation/localization/LocalizationManager.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---- ramp jump

void JumpWithRampChallenge::OnBeforeTrickDetection(const ChallengeFrame& f) {
  // Dropping the trick flag here keeps a ragdoll's flight from being measured as a jump.
  if (isCompleted() || hasFailed() || f.isRagdolling) {
    setIsPerformingTrick(false);
    return;
  }
  const bool skiOnRamp = f.hasFrontSkiContact && f.skiRamp > 0;
  const bool bandOnRamp = f.hasRearBandContact && f.bandRamp > 0;
  const bool skiOnGround = f.hasFrontSkiContact && f.skiRamp <= 0;
  const bool bandOnGround = f.hasRearBandContact && f.bandRamp <= 0;
  // Ramp contact is tested before ground contact, so one wheel on the ramp outweighs the other on
  // snow. Each such frame moves startX, so the jump is measured from the last frame that touched
  // the ramp.
  if (skiOnRamp || bandOnRamp) {
    startX = f.bikeSceneX;
    setIsPerformingTrick(true);
    return;
  }
  if (skiOnGround || bandOnGround) {
    if (isPerformingTrick()) {
      setIsPerformingTrick(false);
      StartVerifying();
      // A jump that fell short counts nothing.
      if (currentProgress() < 1.0f) setCurrentProgress(0);
    }
    return;
  }
  // With jumpDistance 20 and startX 100, a bike at 115 has progress 0.75; flying backwards clamps
  // to 0. The test for 0 or less avoids the division.
  if (isPerformingTrick())
    setCurrentProgress(jumpDistance <= 0 ? 1.0f : Clamp01((f.bikeSceneX - startX) / jumpDistance));
}

void JumpWithRampChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (hasFailed()) return;
  // Settled before the flag is cleared, so a jump landed just ahead of the line still counts. One
  // still in the air has stored nothing.
  if (isVerifyingTrick()) ForceVerifyCompleteNow();
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  if (storedProgress() >= 1.0f) {
    setCurrentProgress(1);
    setStoredProgress(1);
    SetCompletedAndTell();
  } else {
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void JumpWithRampChallenge::OnCrash() {
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  startX = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

std::string JumpWithRampChallenge::GetProgressText(float progress) const {
  // A target of 12.5 at progress 0.75 is 9.375, shown as "9.3/12.5" once targetDecimals is 1.
  return challengetext::DurationText(jumpDistance * progress, targetDecimals, jumpDistance);
}

void JumpWithRampChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  setCurrentProgress(1);
  setStoredProgress(1);
}

void JumpWithRampChallenge::OnReset() {
  startX = 0;
  setCurrentProgress(0);
  setStoredProgress(0);
}

void JumpWithRampChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  // The decimals are learnt here, so the progress text follows the description.
  const_cast<JumpWithRampChallenge*>(this)->targetDecimals = challengetext::CountDecimals(jumpDistance);
  params.SetParameterValue("0", challengetext::Fixed(jumpDistance, targetDecimals), false);
}

// ---- finish time

void FinishByTimeChallenge::OnCrossFinishLineCareerMode(const MissionPlayer& player, float best) {
  if (isCompleted()) return;
  const float t = ChallengeRaceTime(player);
  // With hasToWin, a player slower than the best opponent gets no test and so fails here, whatever
  // the limit.
  if (IsTestMade(t, best) && Passes(t, best)) {
    CompleteInFull();
  } else {
    setHasFailed(true);
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

// Unlike the crossing, times that do not pass here mark no failure, and an earlier failure does
// not stop a pass.
void FinishByTimeChallenge::OnFinishTimesCollected(float playerTime, float best) {
  if (isCompleted() || !IsTestMade(playerTime, best)) return;
  setIsCompleted(Passes(playerTime, best));
  if (isCompleted()) {
    setStoredProgress(1);
    if (onMissionCompleted) onMissionCompleted(*this);
  }
}

void FinishByTimeChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  const int32_t decimals = std::min(targetDecimals, 3);
  params.SetParameterValue("0", challengetext::Fixed(duration, decimals), false);
}
