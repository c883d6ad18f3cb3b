#pragma once
// Whip and scrub counts: a number during the race, a number in consecutive jumps, and one ended
// after the finish line. Each pair's two kinds differ only in the trick's completion event they
// count (OnWhipCompleted or OnScrubCompleted).
#include "progression/challenges/TrackChallenge.h"

enum class CountedTrick : int32_t { Whip = 0, Scrub = 1 };

// A challenge over one trick: only that trick's completion event reaches OnTrick.
class CountedTrickChallenge : public TrackChallenge {
 public:
  explicit CountedTrickChallenge(CountedTrick trick) : trick(trick) {}
  void OnWhipCompleted(float) override {
    if (trick == CountedTrick::Whip) OnTrick();
  }
  void OnScrubCompleted(float) override {
    if (trick == CountedTrick::Scrub) OnTrick();
  }
  Icon icon() const override { return Icon::Trickcombo; }

  const CountedTrick trick;

 protected:
  virtual void OnTrick() = 0;
};

// Tricks counted through jumps: verified only after the landing, and the progress at the finish
// line kept (completed when full).
class JumpTrickChallenge : public CountedTrickChallenge {
 public:
  using CountedTrickChallenge::CountedTrickChallenge;
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnVerifyTrick() override;
  void OnCrossFinishLine(const MissionPlayer& player) override;

  bool hasLanded = false;
};

// A number of tricks over the race (WhipChallenge, ScrubChallenge).
class TrickCountChallenge : public JumpTrickChallenge {
 public:
  TrickCountChallenge(CountedTrick trick, int32_t amount);
  const char* kindName() const override { return trick == CountedTrick::Whip ? "Whip" : "Scrub"; }

  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrash() override;
  std::string GetProgressText(float progress) const override;
  void OnReset() override { currentCompleted = storedCompleted = 0; }
  void OnVerifySuccess() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  int32_t amount;
  int32_t currentCompleted = 0, storedCompleted = 0;

 private:
  void OnTrick() override;
};

// A number of tricks in consecutive jumps (WhipsInARowChallenge, ScrubsInARowChallenge).
class TricksInARowChallenge : public JumpTrickChallenge {
 public:
  TricksInARowChallenge(CountedTrick trick, int32_t amount) : JumpTrickChallenge(trick), totalRequired(amount) {}
  const char* kindName() const override { return trick == CountedTrick::Whip ? "WhipsInARow" : "ScrubsInARow"; }

  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrash() override;
  std::string GetProgressText(float progress) const override;
  void OnReset() override { totalCompleted = 0; }
  void OnVerifySuccess() override;

  int32_t totalRequired;
  int32_t totalCompleted = 0;
  bool hasTrickedThisJump = false;

 private:
  void OnTrick() override;
  void CheckRow();
};

// A trick ended after the finish line, judged when the finish times are collected
// (WhipOverTheFinishLineChallenge, ScrubOverTheFinishLineChallenge).
class TrickOverTheFinishLineChallenge : public CountedTrickChallenge {
 public:
  explicit TrickOverTheFinishLineChallenge(CountedTrick trick) : CountedTrickChallenge(trick) {}
  const char* kindName() const override {
    return trick == CountedTrick::Whip ? "WhipOverTheFinishLine" : "ScrubOverTheFinishLine";
  }

  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) override;
  void OnCrashAfterFinishLine() override;
  std::string GetProgressText(float) const override { return {}; }
  void OnReset() override { hasCrossedFinishLine = hasTrickedOverTheFinishLine = false; }

  bool hasCrossedFinishLine = false;
  bool hasTrickedOverTheFinishLine = false;

 private:
  void OnTrick() override;
};
