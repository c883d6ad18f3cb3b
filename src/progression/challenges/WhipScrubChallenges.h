#pragma once
// Whip and scrub counts: a number during the race, a number in consecutive jumps, and one ended
// after the finish line. Each pair's two kinds differ only in the trick's completion event they
// count (OnWhipCompleted or OnScrubCompleted).
#include "progression/challenges/TrackChallenge.h"

enum class CountedTrick : int32_t { Whip = 0, Scrub = 1 };

// A number of tricks over the race (WhipChallenge, ScrubChallenge).
class TrickCountChallenge : public TrackChallenge {
 public:
  TrickCountChallenge(CountedTrick trick, int32_t amount);
  const char* kindName() const override { return trick == CountedTrick::Whip ? "Whip" : "Scrub"; }

  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnWhipCompleted(float) override {
    if (trick == CountedTrick::Whip) OnTrick();
  }
  void OnScrubCompleted(float) override {
    if (trick == CountedTrick::Scrub) OnTrick();
  }
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return Icon::Trickcombo; }
  std::string GetProgressText(float progress) const override;
  void OnReset() override { currentCompleted = storedCompleted = 0; }
  void OnVerifyTrick() override;
  void OnVerifySuccess() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  const CountedTrick trick;
  int32_t amount;
  int32_t currentCompleted = 0, storedCompleted = 0;
  bool hasLanded = false;

 private:
  void OnTrick();
};

// A number of tricks in consecutive jumps (WhipsInARowChallenge, ScrubsInARowChallenge).
class TricksInARowChallenge : public TrackChallenge {
 public:
  TricksInARowChallenge(CountedTrick trick, int32_t amount) : trick(trick), totalRequired(amount) {}
  const char* kindName() const override { return trick == CountedTrick::Whip ? "WhipsInARow" : "ScrubsInARow"; }

  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnWhipCompleted(float) override {
    if (trick == CountedTrick::Whip) OnTrick();
  }
  void OnScrubCompleted(float) override {
    if (trick == CountedTrick::Scrub) OnTrick();
  }
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return Icon::Trickcombo; }
  std::string GetProgressText(float progress) const override;
  void OnReset() override { totalCompleted = 0; }
  void OnVerifyTrick() override;
  void OnVerifySuccess() override;

  const CountedTrick trick;
  int32_t totalRequired;
  int32_t totalCompleted = 0;
  bool hasLanded = false;
  bool hasTrickedThisJump = false;

 private:
  void OnTrick();
  void CheckRow();
};

// A trick ended after the finish line, judged when the finish times are collected
// (WhipOverTheFinishLineChallenge, ScrubOverTheFinishLineChallenge).
class TrickOverTheFinishLineChallenge : public TrackChallenge {
 public:
  explicit TrickOverTheFinishLineChallenge(CountedTrick trick) : trick(trick) {}
  const char* kindName() const override {
    return trick == CountedTrick::Whip ? "WhipOverTheFinishLine" : "ScrubOverTheFinishLine";
  }

  void OnWhipCompleted(float) override {
    if (trick == CountedTrick::Whip) OnTrick();
  }
  void OnScrubCompleted(float) override {
    if (trick == CountedTrick::Scrub) OnTrick();
  }
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) override;
  void OnCrashAfterFinishLine() override;
  Icon icon() const override { return Icon::Trickcombo; }
  std::string GetProgressText(float) const override { return {}; }
  void OnReset() override { hasCrossedFinishLine = hasTrickedOverTheFinishLine = false; }

  const CountedTrick trick;
  bool hasCrossedFinishLine = false;
  bool hasTrickedOverTheFinishLine = false;

 private:
  void OnTrick();
};
