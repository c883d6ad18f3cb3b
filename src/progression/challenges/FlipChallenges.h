/*
 * Declares three flip goals driven by the same calls: flip events raise a count, air time events
 * say whether the rider is up or down, and the verification hooks make the result final. Air time
 * has to be reported before its completion for each jump, because the landing flag depends on that
 * order. The classes share no state, and each resets its own counters in OnReset.
 */
#pragma once
// Flip counts: flips over the race, flips of a run of jumps landed back to back, and a set
// sequence of flips. Progress is committed only when the window after a landing ends without a
// crash.
#include <vector>

#include "progression/challenges/FlipTargets.h"
#include "progression/challenges/TrackChallenge.h"

class FlipChallenge : public TrackChallenge {
 public:
  using State = FlipKind;
  FlipChallenge(State state, int32_t amount, int32_t amount2);
  const char* kindName() const override { return "Flip"; }

  void OnBackflipCompleted() override;
  void OnFrontflipCompleted() override;
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return state == State::Frontflips ? Icon::Frontflip : Icon::Backflip; }
  std::string GetProgressText(float progress) const override;
  void OnReset() override;
  void OnVerifyTrick() override;
  void OnVerifySuccess() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  State state;
  // The second amount matters only when both kinds are wanted; it is then the frontflip target.
  int32_t amount, amount2;
  // The current count runs ahead of the stored one until a verification succeeds, and falls back
  // to it on a crash.
  int32_t backflipAmount = 0, currentBackflipsCompleted = 0, storedBackflipsCompleted = 0;
  int32_t frontflipAmount = 0, currentFrontflipsCompleted = 0, storedFrontflipsCompleted = 0;
  bool hasLanded = false;

 private:
  void Init();
  float ProgressOf(int32_t backflips, int32_t frontflips) const;
};

class MultiFlipChallenge : public TrackChallenge {
 public:
  enum class State : int32_t { Backflips = 0, Frontflips = 1, Either = 2 };
  // Seconds from a landing to the next completed flip before an unfinished run is reset.
  static constexpr float failDuration = 1.0f;
  MultiFlipChallenge(State state, int32_t consecutiveAmount) : state(state), consecutiveAmount(consecutiveAmount) {}
  const char* kindName() const override { return "MultiFlip"; }

  void OnBackflipCompleted() override;
  void OnFrontflipCompleted() override;
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override { return state == State::Frontflips ? Icon::Frontflip : Icon::Backflip; }
  std::string GetProgressText(float progress) const override;
  void OnReset() override;
  void OnAfterTrickDetection() override;
  void OnVerifyTrick() override;
  void OnVerifySuccess() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  State state;
  // Must be above zero, since progress is divided by it.
  int32_t consecutiveAmount;
  int32_t amountCompleted = 0;
  // hasStarted marks a flip not yet judged by a landing; isFailing marks a running countdown.
  bool hasStarted = false, hasLanded = false, isFailing = false;
  float failTimer = 0;

 private:
  void OnFlip();
};

class FlipsInARowChallenge : public TrackChallenge {
 public:
  enum class FlipType : int32_t { Back = 0, Front = 1, Any = 2 };
  struct FlipInfo {
    FlipType flipType = FlipType::Back;
    // Flips of this entry belong in one jump: 2 means a double, while two entries of 1 may be done
    // in one jump or in two.
    int32_t flipsRequiredInOneJump = 1;
  };
  explicit FlipsInARowChallenge(std::vector<FlipInfo> flips);
  const char* kindName() const override { return "FlipsInARow"; }

  void OnBackflipCompleted() override { OnFlip(false); }
  void OnFrontflipCompleted() override { OnFlip(true); }
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnCrash() override;
  Icon icon() const override;
  std::string GetProgressText(float progress) const override;
  void OnReset() override;
  void OnVerifyTrick() override;
  void OnVerifySuccess() override;
  void SetLocalizationParams(LocalizationParamsManager& params) const override;

  FlipType currentFlip() const;
  int32_t currentRequiredFlips() const;

  // Sum over all entries, fixed at construction, and the total that progress is measured against.
  int32_t totalFlipsRequired = 0;
  int32_t totalFlipsCompleted = 0;
  std::vector<FlipInfo> flips;
  // Entry now being worked on; it can pass the end of the list, so entries are read through
  // currentFlip and currentRequiredFlips, which clamp it.
  int32_t flipIndex = 0;
  int32_t currentFlipCountThisJump = 0;
  // Running sum of the entries reached in this jump, with 0 for not loaded.
  int32_t currentRequiredFlipsThisJump = 0;
  bool hasLanded = false;

 private:
  void OnFlip(bool front);
  void CheckCompletion();
};
