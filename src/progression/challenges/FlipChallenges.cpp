/*
 * Counts flips as they happen and makes them final only after a landing. Each class keeps a
 * hasLanded flag, cleared by air time and set at its end, and holds back the base verification
 * while it is false. A crash before the verification succeeds drops the flips that were waiting.
 * The three differ in what links the flips: nothing but the race, a short time limit between
 * landing and next flip, or a fixed list of entries worked through by index.
 */
#include "progression/challenges/FlipChallenges.h"

#include <algorithm>
#include <string>

#include "foundation/localization/LocalizationManager.h"

// ---- flips over the race

FlipChallenge::FlipChallenge(State state, int32_t amount, int32_t amount2)
    : state(state), amount(amount), amount2(amount2) {
  Init();
}

// Derives targets and progress from the stored counts, which are zero at construction. The amounts
// in use must add up to more than zero, as ProgressOf divides by them.
void FlipChallenge::Init() {
  const FlipTargets targets = FlipTargetsOf(state, amount, amount2);
  backflipAmount = targets.backflips;
  frontflipAmount = targets.frontflips;
  currentBackflipsCompleted = storedBackflipsCompleted;
  currentFrontflipsCompleted = storedFrontflipsCompleted;
  setStoredProgress(ProgressOf(storedBackflipsCompleted, storedFrontflipsCompleted));
  setCurrentProgress(storedProgress());
  setIsCompleted(storedProgress() >= 0.999f);
}

float FlipChallenge::ProgressOf(int32_t b, int32_t f) const {
  switch (state) {
    case State::Either:
      // Both kinds add up to one target: with amount 3, two backflips and one frontflip give 1.0.
      return static_cast<float>(b + f) / static_cast<float>(amount);
    case State::Frontflips:
      return static_cast<float>(f) / static_cast<float>(frontflipAmount);
    case State::Both:
      // Works only because each count is capped at its own target: with 2 back and 3 front wanted,
      // five backflips count as 2 and give 0.4, so extra flips of one kind cannot stand in for the
      // other.
      return static_cast<float>(b + f) / static_cast<float>(amount + amount2);
    case State::Backflips:
      break;
  }
  return static_cast<float>(b) / static_cast<float>(backflipAmount);
}

void FlipChallenge::OnBackflipCompleted() {
  if (isCompleted() || state == State::Frontflips) return;
  currentBackflipsCompleted = std::min(currentBackflipsCompleted + 1, backflipAmount);
  setCurrentProgress(ProgressOf(currentBackflipsCompleted, currentFrontflipsCompleted));
  // Set while still in the air; OnVerifyTrick holds the check back until the landing.
  setIsVerifyingTrick(true);
}

void FlipChallenge::OnFrontflipCompleted() {
  if (isCompleted() || state == State::Backflips) return;
  currentFrontflipsCompleted = std::min(currentFrontflipsCompleted + 1, frontflipAmount);
  setCurrentProgress(ProgressOf(currentBackflipsCompleted, currentFrontflipsCompleted));
  setIsVerifyingTrick(true);
}

void FlipChallenge::OnAirTime(float, const MissionPlayer&) {
  setIsPerformingTrick(true);
  hasLanded = false;
}

void FlipChallenge::OnAirTimeCompleted(float, const MissionPlayer&) {
  hasLanded = true;
  setCurrentProgress(ProgressOf(currentBackflipsCompleted, currentFrontflipsCompleted));
  setIsVerifyingTrick(true);
}

void FlipChallenge::OnVerifyTrick() {
  if (hasLanded) TrackChallenge::OnVerifyTrick();
}

void FlipChallenge::OnVerifySuccess() {
  TrackChallenge::OnVerifySuccess();
  setIsPerformingTrick(false);
  // The counts are stored along with the verified progress, so that a later crash returns to a
  // matching pair.
  storedBackflipsCompleted = currentBackflipsCompleted;
  storedFrontflipsCompleted = currentFrontflipsCompleted;
}

void FlipChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  setCurrentProgress(storedProgress());
  setIsVerifyingTrick(false);
  // With 2 flips stored and 4 counted, a crash goes back to 2.
  currentBackflipsCompleted = storedBackflipsCompleted;
  currentFrontflipsCompleted = storedFrontflipsCompleted;
}

void FlipChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (isCompleted() || hasFailed()) return;
  // The finish does not wait for a running verification: it is forced to its end before the
  // progress is stored.
  if (isVerifyingTrick()) ForceVerifyCompleteNow();
  setIsVerifyingTrick(false);
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) {
    SetCompletedAndTell();
  }
}

std::string FlipChallenge::GetProgressText(float progress) const {
  // Uses the same total as ProgressOf, so 2 back and 3 front are shown out of 5.
  return challengetext::CountText(state == State::Both ? amount + amount2 : amount, progress);
}

void FlipChallenge::OnReset() {
  currentBackflipsCompleted = storedBackflipsCompleted = 0;
  currentFrontflipsCompleted = storedFrontflipsCompleted = 0;
}

void FlipChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", std::to_string(amount), false);
  params.SetParameterValue("1", std::to_string(amount2), false);
}

// ---- back to back

void MultiFlipChallenge::OnBackflipCompleted() {
  if (state != State::Frontflips) OnFlip();
}

void MultiFlipChallenge::OnFrontflipCompleted() {
  if (state != State::Backflips) OnFlip();
}

void MultiFlipChallenge::OnFlip() {
  if (isCompleted()) return;
  hasStarted = true;
  // A new flip cancels the countdown started by the last landing, which is what keeps a run of
  // jumps alive.
  isFailing = false;
  amountCompleted = std::min(amountCompleted + 1, consecutiveAmount);
  setCurrentProgress(static_cast<float>(amountCompleted) / static_cast<float>(consecutiveAmount));
  // Further flips during a verification must not set its timer back to zero.
  if (amountCompleted >= consecutiveAmount && !isVerifyingTrick()) {
    setIsVerifyingTrick(true);
    safetyTimer = 0;
  }
}

void MultiFlipChallenge::OnAirTime(float, const MissionPlayer&) {
  setIsPerformingTrick(true);
  hasLanded = false;
}

void MultiFlipChallenge::OnAirTimeCompleted(float, const MissionPlayer&) { hasLanded = true; }

// Runs the countdown between jumps. The first call after a landing with flips either starts it or
// starts verification; later calls let it run, in the air as well. With 3 flips wanted, one landed
// flip leaves 1 s to complete the next, and that flip stops the countdown until its own landing.
void MultiFlipChallenge::OnAfterTrickDetection() {
  if (hasStarted && hasLanded) {
    if (amountCompleted < consecutiveAmount) {
      if (!isFailing) {
        isFailing = true;
        failTimer = 0;
      }
    } else if (!isVerifyingTrick()) {
      setIsVerifyingTrick(true);
      safetyTimer = 0;
    }
    // Cleared so that one landing is judged once; left set, each later frame would count as a new
    // landing.
    hasStarted = false;
    if (!isFailing) return;
  } else if (!isFailing) {
    if (!isVerifyingTrick() && isPerformingTrick() && hasLanded) setIsPerformingTrick(false);
    return;
  }
  failTimer += frameDelta_;
  if (failTimer >= failDuration) {
    isFailing = false;
    Reset();
  }
}

void MultiFlipChallenge::OnVerifyTrick() {
  if (hasLanded) TrackChallenge::OnVerifyTrick();
}

void MultiFlipChallenge::OnVerifySuccess() {
  TrackChallenge::OnVerifySuccess();
  setIsPerformingTrick(false);
}

void MultiFlipChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  Reset();
}

std::string MultiFlipChallenge::GetProgressText(float progress) const {
  return challengetext::CountText(consecutiveAmount, progress);
}

void MultiFlipChallenge::OnReset() {
  amountCompleted = 0;
  // Returns to the last stored progress and not to zero.
  setCurrentProgress(storedProgress());
}

void MultiFlipChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", std::to_string(consecutiveAmount), false);
}

// ---- a sequence

FlipsInARowChallenge::FlipsInARowChallenge(std::vector<FlipInfo> list) : flips(std::move(list)) {
  // Sums over the member, because the parameter has already been moved from. Two backflips in one
  // jump and then one frontflip give 3.
  for (const FlipInfo& f : flips) totalFlipsRequired += f.flipsRequiredInOneJump;
}

FlipsInARowChallenge::FlipType FlipsInARowChallenge::currentFlip() const {
  if (flips.empty()) return FlipType::Any;
  // The index may run past the end after the last entry, so it is clamped and the last entry
  // answers.
  return flips[static_cast<size_t>(std::clamp<int32_t>(flipIndex, 0, static_cast<int32_t>(flips.size()) - 1))].flipType;
}

int32_t FlipsInARowChallenge::currentRequiredFlips() const {
  if (flips.empty()) return 0;
  return flips[static_cast<size_t>(std::clamp<int32_t>(flipIndex, 0, static_cast<int32_t>(flips.size()) - 1))]
      .flipsRequiredInOneJump;
}

void FlipsInARowChallenge::OnFlip(bool front) {
  // Also turns away an empty list, where both totals are 0.
  if (isCompleted() || totalFlipsCompleted >= totalFlipsRequired) return;
  // Each pass handles the flip against one entry; a satisfied entry or a reset hands it on.
  for (int guard = 0; guard <= static_cast<int>(flips.size()) + 1; ++guard) {
    // Zero means that no requirement has been loaded for this jump yet.
    if (currentRequiredFlipsThisJump == 0) currentRequiredFlipsThisJump = currentRequiredFlips();
    const FlipType want = currentFlip();
    const bool accepted = want == FlipType::Any || (front ? want == FlipType::Front : want == FlipType::Back);
    if (accepted && currentFlipCountThisJump == currentRequiredFlipsThisJump) {
      ++flipIndex;
      // The requirement grows because the flip count covers the whole jump. With two entries of
      // one backflip each, a second backflip in the same jump finds 1 of 1, raises the requirement
      // to 2 and then counts as 2 of 2.
      currentRequiredFlipsThisJump += currentRequiredFlips();
      continue;
    }
    if (accepted) {
      ++currentFlipCountThisJump;
      ++totalFlipsCompleted;
    } else if (totalFlipsCompleted > 0) {
      // A wrong flip ends the run but is tried again against the first entry, so it can begin a
      // new run itself.
      Reset();
      continue;
    }
    break;
  }
  CheckCompletion();
}

void FlipsInARowChallenge::CheckCompletion() {
  // Keeps an empty list from dividing by zero.
  if (totalFlipsRequired <= 0) return;
  setCurrentProgress(static_cast<float>(std::clamp(totalFlipsCompleted, 0, totalFlipsRequired)) /
                     static_cast<float>(totalFlipsRequired));
  if (totalFlipsCompleted >= totalFlipsRequired) setIsVerifyingTrick(true);
}

void FlipsInARowChallenge::OnAirTime(float, const MissionPlayer&) {
  setIsPerformingTrick(true);
  hasLanded = false;
}

void FlipsInARowChallenge::OnAirTimeCompleted(float seconds, const MissionPlayer&) {
  hasLanded = true;
  if (totalFlipsCompleted > 0) {
    const bool allDone = totalFlipsCompleted >= totalFlipsRequired;
    // In a jump of over 0.5 s the entry must be met in full: one flip of two, or none, resets a
    // run that has begun.
    if (seconds > 0.5f && !allDone) {
      if (currentFlipCountThisJump != 0 && currentFlipCountThisJump == currentRequiredFlipsThisJump)
        ++flipIndex;
      else
        Reset();
    } else {
      ++flipIndex;
    }
  }
  // Both values belong to one jump, and the zero makes the next flip load the requirement of the
  // entry now current.
  currentFlipCountThisJump = currentRequiredFlipsThisJump = 0;
  CheckCompletion();
}

void FlipsInARowChallenge::OnVerifyTrick() {
  if (hasLanded) TrackChallenge::OnVerifyTrick();
}

void FlipsInARowChallenge::OnVerifySuccess() {
  TrackChallenge::OnVerifySuccess();
  setIsPerformingTrick(false);
}

void FlipsInARowChallenge::OnCrash() {
  if (isCompleted() || hasFailed()) return;
  Reset();
}

void FlipsInARowChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (isCompleted() || hasFailed()) return;
  setIsVerifyingTrick(false);
  // A full count completes here even if its verification was still running, since current progress
  // is stored directly.
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) {
    SetCompletedAndTell();
  }
}

// One backflip entry anywhere decides the icon; a list with only front or free entries, or none,
// shows a frontflip.
TrackChallenge::Icon FlipsInARowChallenge::icon() const {
  for (const FlipInfo& f : flips)
    if (f.flipType == FlipType::Back) return Icon::Backflip;
  return Icon::Frontflip;
}

std::string FlipsInARowChallenge::GetProgressText(float progress) const {
  return challengetext::CountText(totalFlipsRequired, progress);
}

void FlipsInARowChallenge::OnReset() {
  totalFlipsCompleted = flipIndex = currentFlipCountThisJump = currentRequiredFlipsThisJump = 0;
}

void FlipsInARowChallenge::SetLocalizationParams(LocalizationParamsManager& params) const {
  params.SetParameterValue("0", std::to_string(totalFlipsRequired), false);
}
