/*
 * Declares a shared base that wins at the finish line and three kinds that differ in how they
 * notice a failure. The base ends a win with full progress, while each kind overrides the frame
 * check, its reset and whichever event can fail it.
 */
#pragma once
// Won by not doing something until the finish line: crashing, touching the ground inside a
// stretch (told by an enclosing bounds challenge), or touching chosen track materials.
#include "progression/challenges/TrackChallenge.h"

// Front means the ski and rear the band. With only the ski down, AnyWheelTouch and FrontWheelTouch
// are met, the other two are not.
enum class FailCondition : int32_t { AnyWheelTouch = 0, BothWheelsTouch = 1, FrontWheelTouch = 2, RearWheelTouch = 3 };

class AvoidChallenge : public TrackChallenge {
 public:
  void OnCrossFinishLine(const MissionPlayer& player) override;
  std::string GetProgressText(float) const override { return {}; }
  void OnSetCompleted() override;
};

class AvoidCrashChallenge : public AvoidChallenge {
 public:
  explicit AvoidCrashChallenge(bool startWithFullProgressBar) : startWithFullProgressBar(startWithFullProgressBar) {}
  const char* kindName() const override { return "AvoidCrash"; }
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void OnCrash() override;
  Icon icon() const override { return Icon::Avoidcrash; }
  void OnReset() override;

  // True shows a full bar that a crash empties; false shows an empty one that fills on completion.
  bool startWithFullProgressBar;
};

class AvoidGroundChallenge : public AvoidChallenge {
 public:
  explicit AvoidGroundChallenge(FailCondition failCondition) : failCondition(failCondition) {}
  const char* kindName() const override { return "AvoidGround"; }
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void OnInsideBounds(float playerX, float leftBound, float rightBound) override;
  Icon icon() const override { return Icon::Avoidtracksection; }
  void OnReset() override;

  FailCondition failCondition;
  // Written by the frame check and read by OnInsideBounds in the same frame.
  bool isTouchingGround = false;
  bool isInsideBounds = false;
};

class AvoidMaterialChallenge : public AvoidChallenge {
 public:
  struct Avoided {
    // By default all but water is avoided. With all five off, CheckMaterial is always false and
    // the challenge cannot fail.
    bool packedSnow = true, powderSnow = true, ice = true, ramp = true, water = false;
  };
  AvoidMaterialChallenge(FailCondition failCondition, Avoided avoided) : failCondition(failCondition), avoid(avoided) {}
  const char* kindName() const override { return "AvoidMaterial"; }
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  Icon icon() const override;
  void OnReset() override;

  // Whether the material at the ski or the band (or both) is one avoided.
  bool CheckMaterial(const ChallengeFrame& frame, bool checkSki, bool checkTracks) const;

  FailCondition failCondition;
  Avoided avoid;
  bool isTouchingGround = false;
};
