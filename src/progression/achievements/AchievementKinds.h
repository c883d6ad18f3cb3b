/*
 * Turns race, championship and collection events into achievement progress, one class per kind,
 * each derived from Achievement. An object is set up with a variant and a target, and game
 * callbacks then feed it. In the race kinds, callbacks during the race gather plain member values,
 * and landing, finishing, aborting or resetting decides what becomes of them. What an abort or
 * OnReset clears differs by class, so check both before adding a field. triggerAmount() and
 * GetProgressText() expose the target for display.
 */
#pragma once
// The fifteen kinds of achievement: tricks and mishaps in races (flips, air time, upside-down
// time, wheelies and nosies, crashes, whips, passing while whipping) and results and possessions
// (wins of several sorts, finished races, the Christmas race, daily goals, skills, zone sweeps,
// part collections, championships). Each runs its initialisation at the end of construction and
// again in ReInit; unless said otherwise it does nothing there once completed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Math.h"
#include "foundation/time/DateTime.h"
#include "progression/achievements/Achievement.h"
#include "progression/achievements/AchievementManager.h"

namespace achievements {

class FlipAchievement : public Achievement {
 public:
  // Even values are backflips and odd ones frontflips. Back() and Multiple() name their values one
  // by one, so a new value left out of them would be treated as a frontflip of the non-multiple
  // sort.
  enum class State : int32_t {
    TotalBackflips = 0,
    TotalFrontflips = 1,
    RaceBackflips = 2,
    RaceFrontflips = 3,
    MultipleBackflips = 4,
    MultipleFrontflips = 5
  };
  FlipAchievement(State state, int32_t amount);
  State state;
  int32_t amount;
  float inverseAmount;
  // The second counter covers the jump in progress, the first a longer span. An abort and OnReset
  // zero both together, so no flips of a jump remain without their total.
  int32_t currentFlipCount = 0, currentFlipCountThisJump = 0;
  bool multiFlipCompleted = false, hasLanded = false;

  int32_t triggerAmount() const override { return amount; }
  std::string GetProgressText(float progress) const override { return CountText(amount, progress); }
  void ReInit() override;
  // Both directions share the private Flip and are told apart by its flag: true here, false for a
  // frontflip.
  void OnBackflipCompleted() override { Flip(true); }
  void OnFrontflipCompleted() override { Flip(false); }
  // An air time report means the bike is off the ground, so the landed mark drops whatever the
  // reported time is.
  void OnAirTime(float, const MissionPlayer&) override { hasLanded = false; }
  void OnAirTimeCompleted(float, const MissionPlayer&) override;
  void OnCrash() override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { currentFlipCount = currentFlipCountThisJump = 0; }

 protected:
  void OnReset() override { currentFlipCount = currentFlipCountThisJump = 0; }

 private:
  bool Multiple() const { return state == State::MultipleBackflips || state == State::MultipleFrontflips; }
  bool Back() const {
    return state == State::TotalBackflips || state == State::RaceBackflips || state == State::MultipleBackflips;
  }
  void Flip(bool back);
  void Refresh();
};

class AirtimeAchievement : public Achievement {
 public:
  enum class Scope : int32_t { TotalAirtime = 0, SingleJump = 1 };
  AirtimeAchievement(Scope scope, float duration);
  Scope scope;
  // The target is fractional while triggerAmount() returns a whole number. The progress text is
  // therefore built from this field and not from triggerAmount().
  float duration;
  float currentTime = 0;
  int32_t triggerAmount() const override;
  std::string GetProgressText(float progress) const override { return DurationText(duration, progress); }
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  void ReInit() override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  // Dropping the gathered time here keeps an abandoned race from carrying over into the next one.
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { currentTime = 0; }

 protected:
  void OnReset() override { currentTime = 0; }
};

class UpsideDownAchievement : public Achievement {
 public:
  enum class Scope : int32_t { Total = 0, SingleJump = 1 };
  UpsideDownAchievement(Scope scope, float duration);
  Scope scope;
  float duration;
  float currentTime = 0, timer = 0;
  int32_t triggerAmount() const override;
  std::string GetProgressText(float progress) const override { return DurationText(duration, progress); }
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  void ReInit() override;
  // The completed call reports air time, not time spent inverted, so this kind also listens during
  // the flight, where it is handed the player. AirtimeAchievement manages with the completed call
  // alone.
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { currentTime = 0; }

 protected:
  void OnReset() override { currentTime = 0; }
};

class WheelieDurationAchievement : public Achievement {
 public:
  enum class State : int32_t { Rear = 0, Front = 1 };
  // Independent of State: two wheels times three spans give six variants of this one class.
  enum class Scope : int32_t { Single = 0, Race = 1, Total = 2 };
  WheelieDurationAchievement(State state, Scope scope, float duration);
  State state;
  Scope scope;
  float duration;
  float currentTime = 0;
  int32_t triggerAmount() const override;
  std::string GetProgressText(float progress) const override { return DurationText(duration, progress); }
  void ReInit() override;
  // The wheel is filtered here, so Balance needs no check of its own. With State::Front,
  // OnWheelieCompleted(3) does nothing, while OnNosieCompleted(3) calls Balance(3).
  void OnWheelieCompleted(float seconds) override {
    if (state == State::Rear) Balance(seconds);
  }
  void OnNosieCompleted(float seconds) override {
    if (state == State::Front) Balance(seconds);
  }
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { currentTime = 0; }

 protected:
  void OnReset() override { currentTime = 0; }

 private:
  void Balance(float seconds);
};

class CrashAchievement : public Achievement {
 public:
  enum class Scope : int32_t { TotalCrashes = 0, FinishLineCrash = 1, CrashWin = 2 };
  CrashAchievement(int32_t crashes, Scope scope);
  int32_t crashes;
  Scope scope;
  // Borrowed, never owned. Rely on it only while playerSet is true: OnReset lowers that flag but
  // leaves the old address in place.
  const MissionPlayer* player = nullptr;
  // The finish line's position, taken with the player (none: the level has no finish line).
  bool hasFinishLine = false;
  // Meaningful only when hasFinishLine is true; a level without a finish line has no position to
  // put here.
  engine::Vector3 finishLine;
  int32_t currentCrashes = 0;
  bool hasCrashed = false, playerSet = false, crashedIntoFinishLine = false;

  int32_t triggerAmount() const override { return crashes; }
  std::string GetProgressText(float progress) const override { return CountText(crashes, progress); }
  void ReInit() override;
  void OnCrash() override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  void OnFinishChampionshipRace(bool didPlayerWin) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;

 protected:
  // The player arrives by reference and the class holds a pointer, so the player object must
  // outlive every use of that pointer.
  void OnBeforeTrickDetection(const MissionPlayer& player, const Level& level) override;
  void OnReset() override {
    currentCrashes = 0;
    playerSet = false;
  }

 private:
  void EndRace();
};

class WhipAchievement : public Achievement {
 public:
  explicit WhipAchievement(int32_t amount);
  int32_t amount;
  float inverseAmount;
  // whipCountThisJump holds whips that are not landed yet; currentWhipCount holds the landed ones
  // and is left alone by an abort and by OnReset.
  int32_t currentWhipCount = 0, whipCountThisJump = 0;
  int32_t triggerAmount() const override { return amount; }
  std::string GetProgressText(float progress) const override { return CountText(amount, progress); }
  void ReInit() override;
  // Counted provisionally, and the strength or length passed in is ignored. Two whips followed by
  // an abort take whipCountThisJump from 0 to 2 and back to 0, with currentWhipCount unchanged.
  void OnWhipCompleted(float) override { ++whipCountThisJump; }
  void OnAirTimeCompleted(float, const MissionPlayer&) override;
  void OnCrash() override { Reset(); }
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  // An abort keeps the landed whips of the race (as the table's rule says).
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { whipCountThisJump = 0; }

 protected:
  void OnReset() override { whipCountThisJump = 0; }
};

class WhipPassingOpponentAchievement : public Achievement {
 public:
  // A virtual call made in a constructor reaches this class's own ReInit, even if a further
  // derived class overrides it.
  WhipPassingOpponentAchievement() { ReInit(); }
  // isWhipping is true from OnWhip until OnWhipCompleted, so a rank change can be matched to a
  // whip only between those two calls.
  bool isWhipping = false, hasWhippedPassingOpponent = false, success = false;
  int32_t triggerAmount() const override { return 1; }
  std::string GetProgressText(float) const override { return {}; }
  void ReInit() override;
  void OnWhip(float, float) override { isWhipping = true; }
  void OnWhipCompleted(float) override { isWhipping = false; }
  void OnRankUpdated(int32_t oldRank, int32_t newRank) override;
  void OnAirTimeCompleted(float, const MissionPlayer&) override;
  // A crash cancels the whip and the pass made during it but keeps success, which was reached
  // before. An abort or OnReset uses Clear() and drops all three.
  void OnCrash() override { isWhipping = hasWhippedPassingOpponent = false; }
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { Clear(); }

 protected:
  void OnReset() override { Clear(); }

 private:
  void Clear() { isWhipping = hasWhippedPassingOpponent = success = false; }
};

class RaceWinsAchievement : public Achievement {
 public:
  enum class State : int32_t {
    TotalWins = 0,
    DailyWins = 1,
    JamsWon = 2,
    CloseWin = 3,
    DistanceWin = 4,
    WeekWins = 5,
    MonthWins = 6
  };
  // time defaults to zero so that variants without a time limit can leave it out.
  RaceWinsAchievement(State state, MissionRaceType raceType, int32_t wins, float time = 0);
  int32_t wins;
  float time;
  State state;
  bool hadCloseWin = false, playerSet = false;
  const MissionPlayer* player = nullptr;
  bool hasFinishLine = false;
  float finishLineX = 0;
  bool didPassBeforeGoal = false;
  MissionRaceType raceType;

  int32_t triggerAmount() const override { return wins; }
  std::string GetProgressText(float progress) const override;
  void ReInit() override;
  void OnRankUpdated(int32_t oldRank, int32_t newRank) override;
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType type, float, int32_t, const std::string&) override;
  void OnEventRaceWon(const RaceEvent& raceEvent) override;
  // The pointer is dropped along with its flag, so no address from the abandoned race lingers.
  // OnReset lowers the flag alone, which makes playerSet the thing to test.
  void OnAbortCurrentRace(float, MissionRaceType, bool) override {
    playerSet = false;
    player = nullptr;
  }
  // The days of the month streak: from the streak's start to the same day a month later.
  int32_t MonthDays() const;

 protected:
  void OnBeforeTrickDetection(const MissionPlayer& player, const Level& level) override;
  void OnReset() override { playerSet = false; }

 private:
  // One routine serves both streak lengths, with the flag choosing week or month.
  void Streak(bool week);
};

class CompleteRacesAchievement : public Achievement {
 public:
  explicit CompleteRacesAchievement(int32_t requiredRaces);
  int32_t requiredRaces;
  int32_t triggerAmount() const override { return requiredRaces; }
  std::string GetProgressText(float progress) const override { return CountText(requiredRaces, progress); }
  void ReInit() override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
};

class HolidayRaceAchievement : public Achievement {
 public:
  explicit HolidayRaceAchievement(int32_t wins);
  int32_t wins;
  // christmasEve is the lower bound and christmasDay the upper, and both are excluded: 24 December
  // 00:00:01 itself is outside, 00:00:02 is inside. Neither holds a usable window until windowSet
  // is true.
  ZarnothUtils::DateTime christmasDay, christmasEve;
  bool windowSet = false;
  int32_t triggerAmount() const override { return wins; }
  std::string GetProgressText(float progress) const override { return CountText(wins, progress); }
  void ReInit() override;
  void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) override;
  // Strictly inside 24 December 00:00:01 .. 25 December 23:59:59 of the window's year.
  bool InWindow(const ZarnothUtils::DateTime& now) const { return now > christmasEve && now < christmasDay; }

 private:
  void SetWindow(const ZarnothUtils::DateTime& today);
};

// Inert: never progresses or completes.
class DailyGoalAchievement : public Achievement {
 public:
  explicit DailyGoalAchievement(int32_t amount) : amount_(amount) {}
  int32_t triggerAmount() const override { return amount_; }
  std::string GetProgressText(float) const override { return "N/A"; }

 private:
  int32_t amount_;
};

class SkillsCompleteAchievement : public Achievement {
 public:
  SkillsCompleteAchievement(SkillInfo skill);
  int32_t numberOfCompletedTracks = 0;
  SkillInfo skill;
  // Zero because no fixed target is stored here; the progress text does not use a count passed in
  // either.
  int32_t triggerAmount() const override { return 0; }
  std::string zone() const override { return skill.skillID; }
  std::string GetProgressText(float) const override;
  void ReInit() override;
  // Runs the whole initialisation again instead of adding one to numberOfCompletedTracks at this
  // point.
  void OnDrylChallengeCompleted() override { ReInit(); }
};

class SweepAchievement : public Achievement {
 public:
  SweepAchievement(std::string zoneName, int32_t careerWins, int32_t challengesCompleted);
  std::string zoneName;
  // careerWins and challengesCompleted are the requirements given at construction; the two current
  // fields below are what the player has reached. Members are initialised in declaration order, so
  // zoneName is ready before zoneNr.
  int32_t zoneNr, careerWins, challengesCompleted;
  int32_t currentWins = 0, currentChallengesCompleted = 0;
  int32_t triggerAmount() const override { return 0; }
  std::string zone() const override { return zoneName; }
  std::string GetProgressText(float) const override;
  void ReInit() override;
  void OnCareerRaceEnded() override;

 private:
  bool Evaluate();
};

class BikeCollectAchievement : public Achievement {
 public:
  BikeCollectAchievement(const std::string& name, std::vector<std::string> parts);
  int32_t bikeTier = 0, numberOfParts = 0;
  std::vector<std::string> parts;
  // Keyed by part, so a part listed twice in parts still has a single entry here. Indexing with an
  // unknown key would insert it as false; use find when only asking.
  std::map<std::string, bool> partsOwned;
  int32_t numberOfPartsOwned = 0;
  std::string rarity;
  // The achievement's name doubles as its zone, so renaming one changes the other.
  std::string zone() const override { return achievementName; }
  int32_t triggerAmount() const override { return numberOfParts; }
  std::string GetProgressText(float progress) const override { return CountText(numberOfParts, progress); }
  void CheckCompletion();
  void ReInit() override;
  void OnBikePartUnlocked(const BikePart& part) override;

 private:
  bool AllOwned() const;
};

class ChampionshipAchievement : public Achievement {
 public:
  // From Top25 on, a higher value means a stricter rank.
  enum class State : int32_t { FirstChampionship = 0, Top25 = 1, Top10 = 2, Top3 = 3, Top1 = 4 };
  ChampionshipAchievement(State state, int32_t amount, std::string zone);
  State state;
  int32_t amount;
  std::string championshipZone;
  int32_t zoneNr;
  int32_t triggerAmount() const override { return amount; }
  std::string zone() const override { return championshipZone; }
  // No other kind declared here overrides this; the rest keep the base's answer.
  bool hearsEventOfItsUnlock() const override { return true; }
  std::string GetProgressText(float progress) const override { return CountText(amount, progress); }
  void ReInit() override;
  // The rank is 64 bits wide, unlike the 32-bit ranks of OnRankUpdated. Compare it before any
  // narrowing: 4294967297 cut to 32 bits becomes 1 and would pass for first place.
  void OnChampionshipFinished(int32_t zoneNumber, int64_t playerRank) override;
};

}  // namespace achievements
