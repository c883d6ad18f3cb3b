/*
 * Keeps one challenge's toast in step with the challenge. Setup, reached through Init or
 * InitSkillSchool, takes the starting values and must come before StartRace, because it clears the
 * started flag. After that, each Tick polls the challenge, eases the bars towards its progress,
 * and lets three timers decide whether the toast is shown. Status is worked out last and drives
 * the icons and the completion sound.
 */
#include "race/core/hud/HUDTrackChallengeToast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/presentation/audio/Audio.h"
#include "race/RaceServices.h"

namespace {

// The tolerance scales with the larger value, about 1e-6 near 1. The tiny floor keeps it above
// zero, so comparing 0 with 0 passes the strict less-than test.
bool Approximately(float a, float b) {
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
  return std::fabs(b - a) < tolerance;
}

// Lands exactly on the target once it is within one step, so a bar cannot overshoot and swing
// back. From 0.5 towards 1 at 0.3 per second, a 0.1 s frame gives 0.53.
float MoveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

void HUDTrackChallengeToast::SetSlider(engine::Slider* slider, float value) {
  if (!slider) return;
  slider->SetValueWithoutNotify(value);
  // An empty bar shows no sliver of fill.
  if (slider->fillRect) slider->fillRect->gameObject().SetActive(value > 0);
}

// Both entry points end here. A null challenge changes nothing, so the toast keeps the one it had.
void HUDTrackChallengeToast::Setup(const TrackChallenge* challenge, bool unlocked, int32_t worstAllowed,
                                   bool checkSaved) {
  if (!challenge) return;
  trackChallenge = challenge;
  isRaceStarted = false;
  // A negative requirement becomes 0.
  worstAllowedPlayerPosition = std::max(0, worstAllowed);
  isSaved = false;
  const auto& isSavedCompleted = RaceServices::Get().isTrackChallengeSavedCompleted;
  if (checkSaved && isSavedCompleted && isSavedCompleted(challenge->id)) {
    isSaved = true;
    SetActive(progressBar, false);
  }
  // Starting from the challenge's present values means progress made earlier does not animate or
  // count as movement on the first Tick.
  storedProgress = challenge->storedProgress();
  currentProgress = challenge->currentProgress();
  if (titleLabel)
    titleLabel->SetText(unlocked ? challenge->description()
                                 : LocalizationManager::GetTranslation("Popup/TrackChallengeInfoPopup/Locked"));
  // Node 0 belongs to Neutral; Tick later picks the node by the status's numeric value.
  for (size_t i = 0; i < statusNodes.size(); ++i) SetActive(statusNodes[i], i == 0);
  if (progressText) progressText->SetText(challenge->GetProgressText(storedProgress));
  for (engine::Slider* s : {storedSlider, currentSlider}) {
    if (!s) continue;
    s->minValue = 0;
    s->maxValue = 1;
    SetSlider(s, storedProgress);
  }
  timerCompleted = 0;
  timerLeave = -0.5f;  // a fresh toast stays up 1.5 s after the start even when nothing moves
  timerEnter = 0;
  SetActive(glowBackground, false);
  shown = true;
  if (animator) animator->SetBool("Show", true);
}

void HUDTrackChallengeToast::Init(const TrackChallenge* challenge, bool unlocked) {
  const auto& unlockPlacement = RaceServices::Get().unlockNextTrackPlacementRequirement;
  // Without the service, first place is required.
  const int32_t placement = unlockPlacement ? unlockPlacement() : 1;
  Setup(challenge, unlocked, placement, true);
}

void HUDTrackChallengeToast::InitSkillSchool(const TrackChallenge* challenge, bool unlocked) {
  Setup(challenge, unlocked, 1, false);
}

// Changes the animator only. The next Tick with a challenge set writes the flag again from the
// timers.
void HUDTrackChallengeToast::Show() {
  if (animator) animator->SetBool("Show", true);
}

// Empty text hides the whole parent and leaves the label's old text in place.
void HUDTrackChallengeToast::SetBiggerProgressText(const std::string& text) {
  SetActive(biggerProgressTextParent, !text.empty());
  if (!text.empty() && biggerProgressTextLabel) biggerProgressTextLabel->SetText(text);
}

// Prints the same comparisons Tick uses to decide visibility. Without a challenge the type is
// blank and the trick flag is false.
std::string HUDTrackChallengeToast::GetAnimationStatus() const {
  return "Challenge type: " + (trackChallenge ? std::string(trackChallenge->kindName()) : std::string()) +
         fmt::format("trackChallenge.isVerifyingTrick = {0}\n", trackChallenge && trackChallenge->isVerifyingTrick()) +
         fmt::format("timerEnter({0}) > thresholdEnter({1}) = {2}\n", timerEnter, thresholdEnter,
                     timerEnter > thresholdEnter) +
         fmt::format("timerLeave({0}) < thresholdLeave({1}) = {2}\n", timerLeave, thresholdLeave,
                     timerLeave < thresholdLeave) +
         fmt::format("timerCompleted({0}) < thresholdCompleted({1}) = {2}", timerCompleted, thresholdCompleted,
                     timerCompleted < thresholdCompleted);
}

void HUDTrackChallengeToast::Tick(float dt) {
  if (!trackChallenge) return;
  const TrackChallenge& c = *trackChallenge;
  const bool completed = c.isCompleted();
  // Counts from the first completed Tick, whether or not the race has started, whereas the leave
  // timer waits for the start.
  if (completed) timerCompleted += dt;
  if (isRaceStarted) timerLeave += dt;
  const bool failed = c.hasFailed();

  const float storedTarget = c.storedProgress();
  // A failed challenge freezes the bars where they are. The leave timer is then no longer reset by
  // progress, so the toast can slide out.
  if (!failed && !Approximately(storedTarget, storedProgress)) {
    timerLeave = 0;
    const float rate = storedTarget > storedProgress ? percentPerSecondInc : percentPerSecondDec;
    storedProgress = MoveTowards(storedProgress, storedTarget, rate * dt);
    SetSlider(storedSlider, storedProgress);
  }
  const float currentTarget = c.currentProgress();
  if (!failed && !Approximately(currentTarget, currentProgress)) {
    timerLeave = 0;
    // Adds the gap still to be covered, not the distance moved this frame. A jump of 0.2 passes
    // the 0.1 threshold at once, while tiny changes have to add up over several frames.
    timerEnter += std::fabs(currentTarget - currentProgress);
    const float rate = storedTarget > storedProgress ? percentPerSecondInc : percentPerSecondDec;
    currentProgress = MoveTowards(currentProgress, currentTarget, rate * dt);
  }
  // A trick being verified holds the toast up. Otherwise, a second without movement clears the
  // enter timer, so new progress has to earn the toast's return.
  if (c.isVerifyingTrick())
    timerLeave = 0;
  else if (timerLeave > thresholdLeave)
    timerEnter = 0;

  SetSlider(currentSlider, currentProgress);
  if (progressText) progressText->SetText(c.GetProgressText(currentProgress));

  // Either timer can keep the toast up, but ten seconds of completion overrides both.
  shown = (timerEnter > thresholdEnter || timerLeave < thresholdLeave) && timerCompleted < thresholdCompleted;
  if (animator) animator->SetBool("Show", shown);
  if (shown) isAnimating = true;

  // Completion alone is not enough for green: the place must also be good enough, unless the
  // challenge was already saved. With a worst allowed place of 3, third is green and fourth is
  // NotCompleted.
  if (completed)
    status = isSaved || worstAllowedPlayerPosition >= currentPlayerPosition ? Status::InTheGreen : Status::NotCompleted;
  else
    status = failed ? Status::NotCompleted : Status::Neutral;

  const bool green = status == Status::InTheGreen;
  SetActive(glowBackground, green);
  // The checkmark still holds last frame's state here, which is how the change to green is
  // detected. Switching the node before this test would silence the sound.
  if (green && checkmarkNode && !checkmarkNode->activeSelf()) {
    // This name hides the outer completed flag inside the block; the node switches below use the
    // outer one.
    const auto& completed = RaceServices::Get().trackChallengesCompletedOnCurrentTrack;
    const int32_t done = completed ? completed() : 0;
    // The count picks the sound's suffix, so a second completion plays UI_challenge_complete2.
    // Counts outside 1 to 3 are silent.
    if (done >= 1 && done <= 3) {
      const std::string sound = "UI_challenge_complete" + std::to_string(done);
      if (const auto& play = RaceServices::Get().playToastSound)
        play(sound);
      else
        Audio::PlaySound(sound);
    }
  }
  SetActive(checkmarkNode, green);
  SetActive(failedNode, failed && !completed);
  SetActive(progressLabelNode, !failed && !completed);
  for (size_t i = 0; i < statusNodes.size(); ++i)
    SetActive(statusNodes[i], static_cast<int32_t>(i) == static_cast<int32_t>(status));
}

void HUDTrackChallengeToast::Update() { Tick(engine::Time::deltaTime()); }
