/*
 * Counts whips or scrubs done in jumps, in total, in a row or after the finish line. For the
 * counts, air time marks the rider as airborne, tricks raise the tally, and the landing lets the
 * verification window run; a crash before it closes undoes unverified work. The finish line
 * variant uses no window and is settled once the finish times arrive.
 */
#include "progression/challenges/WhipScrubChallenges.h"

#include <algorithm>
#include <string>

#include "foundation/localization/LocalizationManager.h"

// ---- through jumps

void JumpTrickChallenge::OnAirTime(float, const MissionPlayer&) {
  setIsPerformingTrick(true);
  // Repeated through the jump, so taking off again during verification holds the window until the
  // next landing.
  hasLanded = false;
}

void JumpTrickChallenge::OnVerifyTrick() {
  // The window counts from the landing, never in the air.
  if (hasLanded) TrackChallenge::OnVerifyTrick();
}

void JumpTrickChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (isCompleted() || hasFailed()) return;
  setIsVerifyingTrick(false);
  safetyTimer = 0;
  // The finish banks current progress at once, even if the window is open or the rider is still in
  // the air.
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) {
    SetCompletedAndTell();
  }
}

// ---- counts

TrickCountChallenge::TrickCountChallenge(CountedTrick trick, int32_t amount)
    : JumpTrickChallenge(trick), amount(amount) {
  // The count and both progress values start from the same stored tally; amount divides it and
  // must not be zero.
  currentCompleted = storedCompleted;
  setStoredProgress(static_cast<float>(storedCompleted) / static_cast<float>(amount));
  setCurrentProgress(storedProgress());
  // The margin below 1 allows for float rounding in the division.
  setIsCompleted(storedProgress() >= 0.999f);
}

void TrickCountChallenge::OnAirTimeCompleted(float, const MissionPlayer&) {
  hasLanded = true;
  setCurrentProgress(static_cast<float>(currentCompleted) / static_cast<float>(amount));
  setIsVerifyingTrick(true);
}

void TrickCountChallenge::OnTrick() {
  if (isCompleted()) return;
  // Capped at amount, so extra tricks can't push progress above 1.
  currentCompleted = std::min(currentCompleted + 1, amount);
  setCurrentProgress(static_cast<float>(currentCompleted) / static_cast<float>(amount));
  setIsVerifyingTrick(true);
}

void TrickCountChallenge::OnVerifySuccess() {
  TrackChallenge::OnVerifySuccess();
  setIsPerformingTrick(false);
  // The verified tally is what a crash returns to: with 2 stored and 4 counted, the last two are
  // lost.
  storedCompleted = currentCompleted;
}

void TrickCountChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  setCurrentProgress(storedProgress());
  setIsVerifyingTrick(false);
  currentCompleted = storedCompleted;
}

std::string TrickCountChallenge::GetProgressText(float progress) const {
  return challengetext::CountText(amount, progress);
}

void TrickCountChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", std::to_string(amount), false);
}

// ---- in a row

void TricksInARowChallenge::OnTrick() {
  // Each trick counts by itself, so two in one jump advance the row by two.
  if (isCompleted() || totalCompleted >= totalRequired) return;
  hasTrickedThisJump = true;
  ++totalCompleted;
  CheckRow();
}

void TricksInARowChallenge::CheckRow() {
  setCurrentProgress(static_cast<float>(std::clamp(totalCompleted, 0, totalRequired)) /
                     static_cast<float>(totalRequired));
  if (totalCompleted >= totalRequired) setIsVerifyingTrick(true);
}

void TricksInARowChallenge::OnAirTimeCompleted(float seconds, const MissionPlayer&) {
  hasLanded = true;
  // Only a jump longer than 0.5 s without a trick breaks the row; small hops are ignored. A full
  // row is exempt, so an empty jump can't undo it while it awaits verification.
  if (totalCompleted > 0 && seconds > 0.5f && totalCompleted < totalRequired && !hasTrickedThisJump) Reset();
  // Cleared after the check, ready for the next jump.
  hasTrickedThisJump = false;
  CheckRow();
}

void TricksInARowChallenge::OnVerifySuccess() {
  TrackChallenge::OnVerifySuccess();
  setIsPerformingTrick(false);
}

void TricksInARowChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  // Unlike the plain count, a crash loses the whole row, not just its unverified part.
  Reset();
}

std::string TricksInARowChallenge::GetProgressText(float progress) const {
  return challengetext::CountText(totalRequired, progress);
}

// ---- over the finish line

void TrickOverTheFinishLineChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (isCompleted() || hasFailed()) return;
  // Crossing only arms the challenge; tricks made before this point don't count.
  hasCrossedFinishLine = true;
}

void TrickOverTheFinishLineChallenge::OnTrick() {
  if (isCompleted()) return;
  if (hasCrossedFinishLine) hasTrickedOverTheFinishLine = true;
}

void TrickOverTheFinishLineChallenge::OnCrashAfterFinishLine() {
  if (isCompleted() || hasFailed()) return;
  // The crossing flag stays set, so another trick after the crash can still count.
  hasTrickedOverTheFinishLine = false;
  setCurrentProgress(storedProgress());
}

// Completion waits for this call because a crash after the line can still take the trick back.
void TrickOverTheFinishLineChallenge::OnFinishTimesCollected(float, float) {
  if (!hasTrickedOverTheFinishLine) return;
  setCurrentProgress(1);
  SetCompleted();
}
