#pragma once
// Time upside down in the air, time in water and depth under the water surface. Nothing counts
// while the rider is a ragdoll or in the first 0.5 s after a respawn; an Avoid goal fails at the
// limit for the rest of the race and completes at the finish line otherwise.
#include "progression/challenges/TrackChallenge.h"

enum class ChallengeScope : int32_t { Total = 0, Current = 1 };
enum class ChallengeGoal : int32_t { Reach = 0, Avoid = 1 };

// The shared per-frame reads and guard.
class GuardedChallenge : public TrackChallenge {
 public:
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override {
    hasCrashed = frame.isRagdolling;
    timeSinceRespawn = frame.timeSinceRespawn;
  }
  bool hasCrashed = false;
  float timeSinceRespawn = 0;
};

class UpsideDownDurationChallenge : public GuardedChallenge {
 public:
  UpsideDownDurationChallenge(float duration, ChallengeScope scope)
      : duration(duration), scope(scope), targetDecimals(challengetext::CountDecimals(duration)) {}
  const char* kindName() const override { return "UpsideDownDuration"; }

  void OnBeforeTrickDetection(const ChallengeFrame& frame) override {
    GuardedChallenge::OnBeforeTrickDetection(frame);
    bikeAngle = frame.bikeAngle;
  }
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return Icon::Backflip; }
  std::string GetProgressText(float progress) const override;
  void OnSetCompleted() override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float duration;
  ChallengeScope scope;
  float timer = 0;
  int32_t targetDecimals;
  float bikeAngle = 0;  // the frame's sled angle, radians

 private:
  bool Guarded() const { return isCompleted() || hasFailed() || hasCrashed; }
};

class WaterDurationChallenge : public GuardedChallenge {
 public:
  WaterDurationChallenge(float duration, ChallengeGoal goal, ChallengeScope scope)
      : duration(duration), goal(goal), scope(scope), targetDecimals(challengetext::CountDecimals(duration)) {}
  const char* kindName() const override { return "WaterDuration"; }
  bool isAvoidType() const { return goal == ChallengeGoal::Avoid; }

  void OnWaterTime(float seconds, const MissionPlayer& player) override;
  void OnWaterTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return isAvoidType() ? Icon::AvoidWatertime : Icon::Watertime; }
  std::string GetProgressText(float progress) const override;
  void OnSetCompleted() override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float duration;
  ChallengeGoal goal;
  ChallengeScope scope;
  float timer = 0, totalTimer = 0;
  int32_t targetDecimals;

 private:
  bool Guarded() const { return (isCompleted() && !isAvoidType()) || hasFailed() || hasCrashed; }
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
