/*
 * Turns the time a trick is held into progress between 0 and 1. Performing adds frame time, Ending
 * opens the verification window or drops the attempt, and a crash or the finish line settles
 * whatever is still unverified.
 */
#include "progression/challenges/TrickTimeChallenges.h"

#include <algorithm>

#include "foundation/localization/LocalizationManager.h"

TrickTimeChallenge::TrickTimeChallenge(float duration, bool isAccumulating)
    : duration(duration), isAccumulating(isAccumulating), targetDecimals(challengetext::CountDecimals(duration)) {}

void TrickTimeChallenge::Performing(float deltaTime) {
  if (isCompleted()) return;
  setIsPerformingTrick(true);
  // A negative frame time can't take away time already gained.
  time += std::max(deltaTime, 0.0f);
  // The window counts only once the trick has ended.
  if (isVerifyingTrick()) safetyTimer = 0;
  setCurrentProgress(std::clamp(time / duration, 0.0f, 1.0f));
}

void TrickTimeChallenge::Ending() {
  if (isCompleted()) return;
  setIsPerformingTrick(false);
  // With a duration of 2, letting go at 1.5 s starts verifying if time accumulates; otherwise the
  // attempt goes back to 0.
  if (isAccumulating || time >= duration) {
    StartVerifying();
  } else {
    time = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
}

void TrickTimeChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  setIsPerformingTrick(false);
  if (isAccumulating) {
    setCurrentProgress(storedProgress());
    // Time is rebuilt from the stored fraction so both agree: 0.5 stored of 4 s resumes at 2 s.
    time = storedProgress() * duration;
  } else {
    time = 0;
    setCurrentProgress(0);
    setStoredProgress(0);
  }
  setIsVerifyingTrick(false);
}

void TrickTimeChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (isCompleted() || hasFailed()) return;
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  // Crossing the line banks unverified progress at once, without waiting for the window.
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) {
    SetCompletedAndTell();
  }
}

std::string TrickTimeChallenge::GetProgressText(float progress) const {
  return challengetext::DurationText(duration * progress, targetDecimals, duration);
}

void TrickTimeChallenge::OnReset() {
  setIsPerformingTrick(false);
  time = 0;
}

void TrickTimeChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", challengetext::Fixed(duration, targetDecimals), false);
}

void RiderLeanDurationChallenge::OnBeforeTrickDetection(const ChallengeFrame& frame) {
  const bool placeOk = progressType == ProgressType::Both ||
                       (progressType == ProgressType::OnGround && !frame.isAirborne) ||
                       (progressType == ProgressType::InAir && frame.isAirborne);
  // Leaving the required place ends the hold even if the rider keeps leaning.
  if (frame.leaning == static_cast<int32_t>(state) && placeOk)
    Performing(frame.deltaTime);
  else
    Ending();
}
