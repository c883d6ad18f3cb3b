/*
 * The base class owns the timing and the subclasses only decide which events feed it. Each one
 * routes its trick's ongoing frames to Performing and the trick's end to Ending, so a new timed
 * trick needs little more than that pair of calls, a name and an icon. The lean has no end event
 * and makes the choice itself on each frame.
 */
#pragma once
// Holding a trick for a time: a rider lean, a scrub, a wheelie (rear or front) or a whip. One
// state machine: performing frames add time, the trick's end starts the window (or loses a try
// too short unless the time accumulates), a crash falls back to the verified time.
#include "progression/challenges/TrackChallenge.h"

class TrickTimeChallenge : public TrackChallenge {
 public:
  // The duration divides the gained time, so it must be above zero.
  TrickTimeChallenge(float duration, bool isAccumulating);

  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  std::string GetProgressText(float progress) const override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float duration;
  // When true, separate holds add up; when false, a single hold must last the whole duration.
  bool isAccumulating;
  // Includes unverified seconds and may run past duration; only the progress made from it is
  // clamped.
  float time = 0;  // the time gained
  // Taken from the duration given, so the texts show the target with matching precision.
  int32_t targetDecimals = 0;

 protected:
  void Performing(float deltaTime);
  // Must tolerate repeated calls, since the lean challenge calls it on each frame that doesn't
  // match.
  void Ending();
};

class RiderLeanDurationChallenge : public TrickTimeChallenge {
 public:
  // Compared as a plain integer with the frame's leaning value, so these numbers must stay in step
  // with it.
  enum class Leaning : int32_t { None = 0, Right = 1, Left = 2 };
  enum class ProgressType : int32_t { Both = 0, OnGround = 1, InAir = 2 };
  RiderLeanDurationChallenge(Leaning state, ProgressType progressType, float duration, bool isAccumulating)
      : TrickTimeChallenge(duration, isAccumulating), state(state), progressType(progressType) {}
  const char* kindName() const override { return "RiderLeanDuration"; }
  // Anything but Left, None included, gets the right lean's icon.
  Icon icon() const override { return state == Leaning::Left ? Icon::Leanleft : Icon::Leanright; }
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;

  Leaning state;
  ProgressType progressType;
};

class ScrubDurationChallenge : public TrickTimeChallenge {
 public:
  using TrickTimeChallenge::TrickTimeChallenge;
  const char* kindName() const override { return "ScrubDuration"; }
  Icon icon() const override { return Icon::Trickcombo; }
  void OnScrub(float, float deltaTime) override { Performing(deltaTime); }
  void OnScrubCompleted(float) override { Ending(); }
};

class WheelieDurationChallenge : public TrickTimeChallenge {
 public:
  enum class State : int32_t { Rear = 0, Front = 1 };
  WheelieDurationChallenge(State state, float duration, bool isAccumulating)
      : TrickTimeChallenge(duration, isAccumulating), state(state) {}
  const char* kindName() const override { return "WheelieDuration"; }
  Icon icon() const override { return state == State::Front ? Icon::Frontwheelie : Icon::Rearwheelie; }
  // Wheelie and nosie events both arrive here; the state check keeps the one not asked for from
  // adding time or ending the hold.
  void OnWheelie(float, float deltaTime) override {
    if (state == State::Rear) Performing(deltaTime);
  }
  void OnWheelieCompleted(float) override {
    if (state == State::Rear) Ending();
  }
  void OnNosie(float, float deltaTime) override {
    if (state == State::Front) Performing(deltaTime);
  }
  void OnNosieCompleted(float) override {
    if (state == State::Front) Ending();
  }

  State state;
};

class WhipDurationChallenge : public TrickTimeChallenge {
 public:
  using TrickTimeChallenge::TrickTimeChallenge;
  const char* kindName() const override { return "WhipDuration"; }
  Icon icon() const override { return Icon::Trickcombo; }
  void OnWhip(float, float deltaTime) override { Performing(deltaTime); }
  void OnWhipCompleted(float) override { Ending(); }
};
