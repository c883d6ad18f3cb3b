#pragma once
// A quantity against a target: time in the air (reached or avoided, in one jump or over the race),
// the distance flown off a ramp, and the race time (under a limit or ahead of the best opponent).
#include "progression/challenges/WaterChallenges.h"

class AirDurationChallenge : public DurationChallenge {
 public:
  using DurationChallenge::DurationChallenge;
  const char* kindName() const override { return "AirDuration"; }

  void OnAirTime(float seconds, const MissionPlayer&) override { AddStretchTime(seconds); }
  void OnAirTimeCompleted(float, const MissionPlayer&) override { EndStretch(); }
  Icon icon() const override { return isAvoidType() ? Icon::Stayonground : Icon::Airtime; }
};

class JumpWithRampChallenge : public TrackChallenge {
 public:
  explicit JumpWithRampChallenge(float jumpDistance) : jumpDistance(jumpDistance) {}
  const char* kindName() const override { return "JumpWithRamp"; }

  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return Icon::Airtime; }
  std::string GetProgressText(float progress) const override;
  void OnSetCompleted() override;
  void OnReset() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  float jumpDistance;
  float startX = 0;
  int32_t targetDecimals = 0;
};

class FinishByTimeChallenge : public TrackChallenge {
 public:
  FinishByTimeChallenge(float duration, bool isRelative, bool hasToWin)
      : duration(duration),
        isRelative(isRelative),
        hasToWin(hasToWin),
        targetDecimals(challengetext::CountDecimals(duration)) {}
  const char* kindName() const override { return "FinishByTime"; }

  void OnCrossFinishLineCareerMode(const MissionPlayer& player, float bestEnemyFinishTime) override;
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) override;
  Icon icon() const override { return Icon::Wininlessthan; }
  std::string GetProgressText(float progress) const override { return progress >= 1.0f ? "1/1" : "0/1"; }
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  // Whether the test is made for these times, and its result.
  bool IsTestMade(float playerTime, float bestEnemyTime) const { return playerTime <= bestEnemyTime || !hasToWin; }
  bool Passes(float playerTime, float bestEnemyTime) const {
    return isRelative ? bestEnemyTime - playerTime >= duration : playerTime < duration;
  }

  float duration;
  bool isRelative;
  bool hasToWin;
  int32_t targetDecimals;
};
