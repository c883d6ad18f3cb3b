#pragma once
// Time upside down in the air, time in water and depth under the water surface. Nothing counts
// while the rider is a ragdoll or in the first 0.5 s after a respawn; an Avoid goal fails at the
// limit for the rest of the race and completes at the finish line otherwise.
#include "progression/challenges/DurationChallenge.h"

class UpsideDownDurationChallenge : public DurationChallenge {
 public:
  UpsideDownDurationChallenge(float duration, ChallengeScope scope)
      : DurationChallenge(duration, ChallengeGoal::Reach, scope) {}
  const char* kindName() const override { return "UpsideDownDuration"; }

  void OnBeforeTrickDetection(const ChallengeFrame& frame) override {
    DurationChallenge::OnBeforeTrickDetection(frame);
    bikeAngle = frame.bikeAngle;
  }
  // Only the air time with the sled past a quarter turn counts.
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float, const MissionPlayer&) override { EndStretch(); }
  Icon icon() const override { return Icon::Backflip; }

  float bikeAngle = 0;  // the frame's sled angle, radians
};

class WaterDurationChallenge : public DurationChallenge {
 public:
  using DurationChallenge::DurationChallenge;
  const char* kindName() const override { return "WaterDuration"; }

  void OnWaterTime(float seconds, const MissionPlayer&) override { AddStretchTime(seconds); }
  void OnWaterTimeCompleted(float, const MissionPlayer&) override { EndStretch(); }
  Icon icon() const override { return isAvoidType() ? Icon::AvoidWatertime : Icon::Watertime; }
};

class WaterSubmergeChallenge : public GuardedChallenge {
 public:
  WaterSubmergeChallenge(float targetDepth, ChallengeGoal goal) : targetDepth(targetDepth), goal(goal) {}
  const char* kindName() const override { return "WaterSubmerge"; }
  bool isAvoidType() const { return goal == ChallengeGoal::Avoid; }

  void OnWaterSubmerge(float depth, const MissionPlayer& player) override;
  void OnWaterTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return isAvoidType() ? Icon::AvoidWatertime : Icon::Sink; }
  std::string GetProgressText(float progress) const override;
  void OnSetCompleted() override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float targetDepth;
  ChallengeGoal goal;
  float depth = 0;
  static constexpr int32_t targetDecimals = 2;

 private:
  bool Guarded() const { return (isCompleted() && !isAvoidType()) || hasFailed() || hasCrashed; }
};
