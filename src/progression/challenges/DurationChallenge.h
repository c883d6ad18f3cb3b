#pragma once
// Time in the air or in water against a target: reached or avoided, in one stretch or over the
// race. Nothing counts while the rider is a ragdoll or in the first 0.5 s after a respawn; an
// Avoid goal fails at the limit for the rest of the race and completes at the finish line otherwise.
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

 protected:
  // At the finish line the progress is stored; an Avoid goal completes short of its limit, a
  // Reach goal at it.
  void SettleAtFinish(bool avoid);
};

// The kinds say which stretch they time: each frame of it goes to AddStretchTime (a frame that
// does not count still keeps the stretch going), its end to EndStretch.
class DurationChallenge : public GuardedChallenge {
 public:
  DurationChallenge(float duration, ChallengeGoal goal, ChallengeScope scope)
      : duration(duration), goal(goal), scope(scope), targetDecimals(challengetext::CountDecimals(duration)) {}
  bool isAvoidType() const { return goal == ChallengeGoal::Avoid; }

  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  std::string GetProgressText(float progress) const override;
  void OnSetCompleted() override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float duration;
  ChallengeGoal goal;
  ChallengeScope scope;
  float timer = 0, totalTimer = 0;
  int32_t targetDecimals;

 protected:
  void AddStretchTime(float seconds, bool counts = true);
  void EndStretch();

 private:
  bool Guarded() const { return (!isAvoidType() && isCompleted()) || hasFailed() || hasCrashed; }
};
