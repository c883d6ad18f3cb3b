/*
 * Plays one named clip at a time from the camera's clip table, supplying position and
 * field-of-view offsets and raising timed events. Play sets the state, the time and the index of
 * the next event; Advance moves them on, and the offset getters sample the curves at that time.
 * Events call back into the race camera or set parameters by name.
 */
#include "race/presentation/camera/RaceCameraAnimator.h"

#include <algorithm>

#include "core/Log.h"
#include "race/presentation/camera/RaceCamera.h"

// Like the other getters, gives a zero value for a name that was never set.
float RaceCameraAnimator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int RaceCameraAnimator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

bool RaceCameraAnimator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Null when nothing is playing, no table is set or the state has no clip; callers treat that as no
// animation.
const RaceCameraClip* RaceCameraAnimator::clip() const {
  if (!clips || state_.empty()) return nullptr;
  auto it = clips->find(state_);
  return it == clips->end() ? nullptr : &it->second;
}

void RaceCameraAnimator::Play(const std::string& state, float normalizedTime) {
  state_ = state;
  const RaceCameraClip* c = clip();
  const float length = c ? c->length : 0.0f;
  time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * length;
  nextEvent_ = 0;
  if (!c) return;
  // Jumping to the end raises nothing; starting midway raises what lies ahead.
  const bool atEnd = normalizedTime >= 1;
  // Relies on events sorted by time. In a 4 s clip started at 0.5, an event at 1 s is skipped,
  // while those at 2 and 3 s are still raised.
  while (nextEvent_ < c->events.size() &&
         (atEnd ? c->events[nextEvent_].time <= time_ : c->events[nextEvent_].time < time_))
    ++nextEvent_;
}

bool RaceCameraAnimator::isPlaying() const {
  const RaceCameraClip* c = clip();
  return animatorEnabled && c && (time_ < c->length || nextEvent_ < c->events.size());
}

void RaceCameraAnimator::Advance(float deltaTime) {
  if (!animatorEnabled) return;
  // Finish takes over from any other state, but only if its clip exists; otherwise the current
  // clip would be cut off for nothing.
  if (GetBool(RaceCamera::kFinishState) && state_ != RaceCamera::kFinishState && clips &&
      clips->count(RaceCamera::kFinishState))
    Play(RaceCamera::kFinishState);
  const RaceCameraClip* c = clip();
  if (!c) return;
  // Time stops at the clip's end and never runs backwards, even with a negative speed.
  time_ = std::min(c->length, time_ + std::max(0.0f, deltaTime * speed));
  const std::string playing = state_;
  while (state_ == playing && nextEvent_ < c->events.size() && c->events[nextEvent_].time <= time_) {
    // Copied and counted before the call, because a handler may start another clip; the loop then
    // ends.
    const RaceCameraClipEvent event = c->events[nextEvent_++];
    Raise(event);
  }
}

engine::Vector3 RaceCameraAnimator::PositionOffset() const {
  const RaceCameraClip* c = animatorEnabled ? clip() : nullptr;
  if (!c) return {};
  return {c->x.Evaluate(time_), c->y.Evaluate(time_), c->z.Evaluate(time_)};
}

float RaceCameraAnimator::FieldOfViewOffset() const {
  const RaceCameraClip* c = animatorEnabled ? clip() : nullptr;
  return c ? c->fieldOfView.Evaluate(time_) : 0.0f;
}

void RaceCameraAnimator::SetRaceCamAnimStyle(int style) {
  SetFloat("Blend", 0);
  SetInteger("AnimType", style);
}

void RaceCameraAnimator::ShowHUD() {
  if (raceCamera) raceCamera->ShowHUD();
}

void RaceCameraAnimator::ShowNameTagOnFocusedPlayer(int focusOnLocalPlayer) {
  if (raceCamera) raceCamera->ShowNameTagOnFocusedPlayer(focusOnLocalPlayer == 1, true);
}

// Checked when the event fires, so opponents who load later do not change the blend until it fires
// again.
void RaceCameraAnimator::CheckForLoadedOpponents() {
  const bool focus = GetInteger("AnimType") >= static_cast<int>(RaceCamAnimationType::FocusOnYou);
  SetFloat("Blend", focus && raceCamera && raceCamera->GetHasLoadedOpponents() ? 1.0f : 0.0f);
}

void RaceCameraAnimator::Raise(const RaceCameraClipEvent& event) {
  if (event.function == "ShowHUD") {
    ShowHUD();
  } else if (event.function == "ShowNameTagOnFocusedPlayer") {
    ShowNameTagOnFocusedPlayer(event.intParameter);
  } else if (event.function == "CheckForLoadedOpponents") {
    CheckForLoadedOpponents();
  } else if (event.function == "SetRaceCamAnimStyle") {
    SetRaceCamAnimStyle(event.intParameter);
  } else {
    engine::Log::Warning("race camera clip event without a receiver: " + event.function);
  }
}
