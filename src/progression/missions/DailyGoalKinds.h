/*
 * Turns events from races, duels, upgrades and part boxes into progress on daily goals. Each class
 * overrides the DailyGoal callbacks that concern it, and these move its own count or seconds, from
 * which progress, completion and display text follow. CounterDailyGoal and TimedDailyGoal hold the
 * shared bookkeeping, while their subclasses supply the differences through small protected
 * virtuals. Goals with a pending race value depend on the finish or abort callback coming after
 * the counting ones, because that is where a race's share is kept or dropped. WriteFields and
 * ReadFields carry a goal's own fields through JSON.
 */
#pragma once
// The seventeen daily goal kinds. Counters count one event at a time and commit at once;
// FlipDailyGoal, PerfectLandingDailyGoal and WinUsingNitroDailyGoal keep what a race counted only
// when it is won; the timed goals measure seconds of air, upside-down air or wheelie in one jump,
// one race or in total; CompleteAllDailyGoal is done when every other goal of its day is.
// DailyGoalBlueprint::Create makes fourteen of them from the table's trigger texts; the
// championship, duel and wheelie goals exist only when read back from a saved set.
#include <cstdint>
#include <string>

#include "progression/challenges/FlipTargets.h"
#include "progression/missions/DailyGoal.h"

// ---- counters: a target and a count; progress count / target, committed at once.
class CounterDailyGoal : public DailyGoal {
 public:
  int32_t target = 1;
  int32_t count = 0;

  int32_t triggerAmount() const override { return target; }
  // The cast comes before the division, so 2 of 4 gives 0.5 instead of an integer 0. A target of
  // zero or less yields 0 and avoids the division.
  float storedProgress() const override { return target > 0 ? static_cast<float>(count) / target : 0; }
  // Progress is computed from count on each call, so a value pushed in from outside is ignored;
  // otherwise the two could disagree. To move the progress, change count.
  void SetStoredProgress(float) override {}
  // A counter has no pending race share, so current and stored progress are the same number.
  float currentProgress() const override { return storedProgress(); }
  void SetCurrentProgress(float) override {}
  // By default the count must match the target exactly. With target 3, a count of 4 is complete
  // only for kinds whose completesAtOrAbove returns true.
  bool isCompleted() const override { return completesAtOrAbove() ? count >= target : count == target; }
  std::string GetProgressText(float progress) const override;
  void SetCompleted() override;
  // Clears only the count; the target stays, so the goal can be played again as it was set up.
  void Reset() override { count = 0; }
  void OnDeserialized() override;
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  // The JSON names of the target and the count.
  virtual const char* targetField() const = 0;
  // Both strings are keys in the saved JSON. Renaming one would leave the value in sets saved
  // earlier unread under the new name.
  virtual const char* countField() const = 0;
  virtual bool completesAtOrAbove() const { return false; }
  // SetCompleted also raises completion.
  virtual bool raisesOnSetCompleted() const { return false; }
  // One counted event: count + 1 up to the target, completion raised when reached.
  void Count();
};

class CompeteInChampionshipDailyGoal : public CounterDailyGoal {
 public:
  CompeteInChampionshipDailyGoal() = default;
  // target belongs to the base class, so it cannot stand in this constructor's initializer list
  // and is assigned in the body. The default constructor leaves it at 1 until ReadFields supplies
  // the saved value.
  explicit CompeteInChampionshipDailyGoal(int32_t championshipsToComplete) { target = championshipsToComplete; }
  std::string kindName() const override { return "CompeteInChampionshipDailyGoal"; }
  bool isDisabled() const override;
  void OnFinishAllChampionshipTracks() override { Count(); }

 protected:
  const char* targetField() const override { return "championshipsToComplete"; }
  const char* countField() const override { return "championshipsCompleted"; }
  bool raisesOnSetCompleted() const override { return true; }
};

class CompleteDuelDailyGoal : public CounterDailyGoal {
 public:
  CompleteDuelDailyGoal() = default;
  explicit CompleteDuelDailyGoal(int32_t duelsToComplete) { target = duelsToComplete; }
  std::string kindName() const override { return "CompleteDuelDailyGoal"; }
  bool isDisabled() const override;
  // The result flag is ignored, so a lost duel counts as much as a won one.
  // WinVersusRacesDailyGoal listens to the same callback but tests the flag.
  void OnDuelMatchFinished(bool) override { Count(); }
  std::function<void()> onClickActionButton() override;

 protected:
  const char* targetField() const override { return "duelsToComplete"; }
  const char* countField() const override { return "duelsCompleted"; }
  bool raisesOnSetCompleted() const override { return true; }
};

class CompleteEventSessionsDailyGoal : public CounterDailyGoal {
 public:
  CompleteEventSessionsDailyGoal() = default;
  explicit CompleteEventSessionsDailyGoal(int32_t sessionsToComplete) { target = sessionsToComplete; }
  std::string kindName() const override { return "CompleteEventSessionsDailyGoal"; }
  void OnEventRaceWon(const RaceEvent& raceEvent) override;
  std::function<void()> onClickActionButton() override;

 protected:
  const char* targetField() const override { return "sessionsToComplete"; }
  const char* countField() const override { return "sessionsCompleted"; }
};

// Uses the same callback and the same two JSON names as CompleteEventSessionsDailyGoal, so those
// fields alone cannot tell a saved goal of one kind from the other; kindName does.
class CompleteJamSessionsDailyGoal : public CounterDailyGoal {
 public:
  CompleteJamSessionsDailyGoal() = default;
  explicit CompleteJamSessionsDailyGoal(int32_t sessionsToComplete) { target = sessionsToComplete; }
  std::string kindName() const override { return "CompleteJamSessionsDailyGoal"; }
  void OnEventRaceWon(const RaceEvent& raceEvent) override;
  std::function<void()> onClickActionButton() override;

 protected:
  const char* targetField() const override { return "sessionsToComplete"; }
  const char* countField() const override { return "sessionsCompleted"; }
};

class CompleteTrackChallengesDailyGoal : public CounterDailyGoal {
 public:
  CompleteTrackChallengesDailyGoal() = default;
  explicit CompleteTrackChallengesDailyGoal(int32_t challengesToComplete) { target = challengesToComplete; }
  std::string kindName() const override { return "CompleteTrackChallengesDailyGoal"; }
  void OnTrackChallengeCompleted() override { Count(); }
  // The function's address is returned, not called. It converts to std::function<void()> without
  // an object, so GoToCareerMenu has to remain a static member taking no arguments.
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }

 protected:
  const char* targetField() const override { return "challengesToComplete"; }
  const char* countField() const override { return "challengesCompleted"; }
  // Opts into count >= target, so a count that is already past the target still reads as complete.
  bool completesAtOrAbove() const override { return true; }
};

class OpenPartBoxesDailyGoal : public CounterDailyGoal {
 public:
  OpenPartBoxesDailyGoal() = default;
  explicit OpenPartBoxesDailyGoal(int32_t boxesToOpen) { target = boxesToOpen; }
  std::string kindName() const override { return "OpenPartBoxesDailyGoal"; }
  void OnPartBoxOpened() override { Count(); }

 protected:
  const char* targetField() const override { return "boxesToOpen"; }
  const char* countField() const override { return "boxesOpened"; }
};

class UpgradeSledDailyGoal : public CounterDailyGoal {
 public:
  UpgradeSledDailyGoal() = default;
  explicit UpgradeSledDailyGoal(int32_t partsToUpgrade) { target = partsToUpgrade; }
  std::string kindName() const override { return "UpgradeSledDailyGoal"; }
  void OnBikeUpgraded() override { Count(); }
  std::function<void()> onClickActionButton() override;
  std::string actionButtonText() const override { return "General/Button/Garage"; }

 protected:
  const char* targetField() const override { return "partsToUpgrade"; }
  const char* countField() const override { return "partsUpgraded"; }
  bool completesAtOrAbove() const override { return true; }
};

class WinCareerRacesDailyGoal : public CounterDailyGoal {
 public:
  MissionRaceType raceType = MissionRaceType::Qualify;
  int32_t requiredPlacement = 2;  // the worst 0-based placement that counts

  WinCareerRacesDailyGoal() = default;
  // The placement is 0-based: 2 accepts first, second and third place, while 0 accepts first place
  // alone.
  WinCareerRacesDailyGoal(int32_t racesToComplete, MissionRaceType type, int32_t placement)
      : raceType(type), requiredPlacement(placement) {
    target = racesToComplete;
  }
  std::string kindName() const override { return "WinCareerRacesDailyGoal"; }
  void OnFinishRace(bool didPlayerWin, MissionRaceType type, float, int32_t placement, const std::string&) override;
  std::function<void()> onClickActionButton() override;
  // Overridden along with ReadFields because raceType and requiredPlacement come on top of the
  // target and count that CounterDailyGoal handles. A new field has to be added to both methods to
  // survive a save and load.
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  const char* targetField() const override { return "racesToComplete"; }
  const char* countField() const override { return "racesCompleted"; }
};

class WinOnTrackDailyGoal : public CounterDailyGoal {
 public:
  // Zero lies outside the 1-based numbering, so a newly built goal names no track yet. The
  // constructor takes only the number of races; the track comes from RandomizeTrackIfNotSet or
  // from saved fields.
  int32_t goalTrack = 0;  // 1-based career track number
  int32_t goalZone = 0;

  WinOnTrackDailyGoal() = default;
  explicit WinOnTrackDailyGoal(int32_t racesToComplete) { target = racesToComplete; }
  std::string kindName() const override { return "WinOnTrackDailyGoal"; }
  void OnFinishRace(bool, MissionRaceType, float, int32_t placement, const std::string& trackID) override;
  void RandomizeTrackIfNotSet(bool isDifficultGoal);
  // Static, so it judges a candidate from its arguments alone and can be asked before goalZone and
  // goalTrack are set.
  static bool IsValidTrack(int32_t zone, int32_t track, bool difficult);
  // The track's display name, or "Track Z - T" without its metadata.
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override;
  // Differs from the override above only in the case of its first letter: that one returns a
  // callable for the button, this one returns nothing and does the work when run.
  void OnClickActionButton();
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  const char* targetField() const override { return "racesToComplete"; }
  const char* countField() const override { return "racesCompleted"; }
};

class WinVersusRacesDailyGoal : public CounterDailyGoal {
 public:
  WinVersusRacesDailyGoal() = default;
  explicit WinVersusRacesDailyGoal(int32_t racesToComplete) { target = racesToComplete; }
  std::string kindName() const override { return "WinVersusRacesDailyGoal"; }
  // A lost duel leaves the count untouched instead of resetting it. With target 3, a win, a loss
  // and a win give a count of 2.
  void OnDuelMatchFinished(bool won) override {
    if (won) Count();
  }
  // Replaces the whole base method instead of using the raisesOnSetCompleted hook, so check this
  // body too when changing CounterDailyGoal::SetCompleted.
  void SetCompleted() override;
  std::function<void()> onClickActionButton() override;
  // A duel when the player has no current duel challenge.
  void StartVersusRace();
  void StartVersus();

 protected:
  const char* targetField() const override { return "racesToComplete"; }
  const char* countField() const override { return "racesCompleted"; }
};

// ---- race-committed counts
class FlipDailyGoal : public DailyGoal {
 public:
  using State = FlipKind;
  enum class Scope : int32_t { Race = 0, Total = 1 };

  State state = State::Backflips;
  int32_t amount = 1;
  int32_t amount2 = 0;  // the front-flip part of a Both goal
  // Each direction has a target, a current count that moves during a race, and a stored count that
  // changes when a race is won. With 4 stored and 3 more flips in a race, losing that race leaves
  // 4 stored.
  int32_t backflipAmount = 0;
  int32_t currentBackflipsCompleted = 0;
  int32_t storedBackflipsCompleted = 0;
  int32_t frontflipAmount = 0;
  int32_t currentFrontflipsCompleted = 0;
  int32_t storedFrontflipsCompleted = 0;
  Scope scope = Scope::Total;

  FlipDailyGoal() = default;
  FlipDailyGoal(State s, int32_t a, int32_t a2, Scope sc);
  std::string kindName() const override { return "FlipDailyGoal"; }
  void Init();
  // The counts come in as arguments instead of being read from fields, so one formula can serve
  // both the current and the stored counts.
  float GetProgress(int32_t backflips, int32_t frontflips) const;
  bool GetIsCompleted(int32_t backflips, int32_t frontflips) const;
  // Current progress is a value that is set, unlike in the counters, where it is computed on
  // demand. Call this after changing either current count, or the progress shown will lag behind.
  void UpdateCurrentProgress() {
    SetCurrentProgress(GetProgress(currentBackflipsCompleted, currentFrontflipsCompleted));
  }
  // Reports the first amount only. A Both goal of 5 backflips and 3 front flips gives 5, not 8.
  int32_t triggerAmount() const override { return amount; }
  void OnBackflipCompleted() override;
  void OnFrontflipCompleted() override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) override;
  // An aborted race is not a won one, so its flips must not reach the stored counts.
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  // The race-committed goals override OnReset, whereas counters and timed goals override Reset
  // itself. Keep the two apart when adding a kind.
  void OnReset() override;
  void OnDeserialized() override;
  std::string GetProgressText(float progress) const override;
  std::string GetMenuProgressText(float progress) const override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;
};

class PerfectLandingDailyGoal : public DailyGoal {
 public:
  int32_t perfectLandingsToComplete = 1;
  int32_t currentPerfectLandingsCompleted = 0;
  // Holds the landings kept from won races; the current count above is the one that feeds
  // UpdateCurrentProgress.
  int32_t storedPerfectLandingsCompleted = 0;

  PerfectLandingDailyGoal() = default;
  explicit PerfectLandingDailyGoal(int32_t amount);
  std::string kindName() const override { return "PerfectLandingDailyGoal"; }
  void Init();
  float GetProgress(int32_t completed) const { return static_cast<float>(completed) / perfectLandingsToComplete; }
  // Uses >= because one race can bring several landings and carry the count past the target before
  // it is checked.
  bool GetIsCompleted(int32_t completed) const { return completed >= perfectLandingsToComplete; }
  void UpdateCurrentProgress() { SetCurrentProgress(GetProgress(currentPerfectLandingsCompleted)); }
  int32_t triggerAmount() const override { return perfectLandingsToComplete; }
  void OnPerfectLandingCompleted() override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  void OnReset() override;
  void OnDeserialized() override;
  std::string GetProgressText(float progress) const override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;
};

class WinUsingNitroDailyGoal : public DailyGoal {
 public:
  int32_t amount = 1;
  int32_t currentAmount = 0;
  // The pending part of this goal. Being a flag, it lets a race add at most one to currentAmount
  // however often nitro is used, and it must be cleared between races so that one race's nitro
  // cannot count for the next.
  bool haveUsedNitroThisRace = false;

  WinUsingNitroDailyGoal() = default;
  explicit WinUsingNitroDailyGoal(int32_t a);
  std::string kindName() const override { return "WinUsingNitroDailyGoal"; }
  void Init();
  float GetProgress(int32_t completed) const { return static_cast<float>(completed) / amount; }
  bool GetIsCompleted(int32_t completed) const { return completed >= amount; }
  void UpdateCurrentProgress() { SetCurrentProgress(GetProgress(currentAmount)); }
  int32_t triggerAmount() const override { return amount; }
  void OnNitroCompleted() override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t placement, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  void OnReset() override { haveUsedNitroThisRace = false; }
  void OnDeserialized() override;
  std::string GetProgressText(float progress) const override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;
};

// ---- timed goals: seconds in one jump (or wheelie), one race, or in total over won races.
class TimedDailyGoal : public DailyGoal {
 public:
  float duration = 0;
  // storedTime is what has been kept, currentTime what the running attempt shows; both are seconds
  // measured against duration.
  float storedTime = 0;
  float currentTime = 0;

  // Returns a whole number although duration is a float, so do not use it for exact comparisons of
  // time.
  int32_t triggerAmount() const override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  void Reset() override;
  void OnDeserialized() override;
  std::string GetProgressText(float progress) const override;

 protected:
  // Each timed kind has its own Scope enum with its own numbering, so the shared code asks this
  // question instead of reading a scope value.
  virtual bool isTotalScope() const = 0;
  // Adds one jump's (or wheelie's) seconds by the scope.
  void AddSeconds(float seconds, bool singleScope);
  // Takes the time as an argument so that stored and current time can share one formula.
  float Fraction(float time) const;
};

class AirDurationDailyGoal : public TimedDailyGoal {
 public:
  // With a duration of 5 seconds, two jumps of 3 seconds in one race fail Jump, since neither is
  // long enough alone, but satisfy Race with 6. Total goes on adding across won races.
  enum class Scope : int32_t { Jump = 0, Race = 1, Total = 2 };
  Scope scope = Scope::Total;

  AirDurationDailyGoal() = default;
  AirDurationDailyGoal(float seconds, Scope s) : scope(s) { duration = seconds; }
  std::string kindName() const override { return "AirDurationDailyGoal"; }
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  std::string GetMenuProgressText(float progress) const override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  bool isTotalScope() const override { return scope == Scope::Total; }
};

class UpsideDownDailyGoal : public TimedDailyGoal {
 public:
  // The numbers do not match the other scopes: Total is 0 here, 1 for flips and 2 for air time and
  // wheelies. Never carry a raw value from one enum to another.
  enum class Scope : int32_t { Total = 0, SingleJump = 1 };
  Scope scope = Scope::Total;
  float timer = 0;  // upside-down seconds of the jump in progress; never saved

  UpsideDownDailyGoal() = default;
  UpsideDownDailyGoal(float seconds, Scope s) : scope(s) { duration = seconds; }
  std::string kindName() const override { return "UpsideDownDailyGoal"; }
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  // AirDurationDailyGoal gets its air time from this same callback, so the upside-down share has
  // to come from timer. The timer must start each jump at 0, or seconds from an earlier jump would
  // count again.
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::function<void()> onClickActionButton() override { return &DailyGoal::GoToCareerMenu; }
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  bool isTotalScope() const override { return scope == Scope::Total; }
};

class WheelieDurationDailyGoal : public TimedDailyGoal {
 public:
  enum class State : int32_t { Rear = 0, Front = 1 };
  enum class Scope : int32_t { Single = 0, Race = 1, Total = 2 };
  State state = State::Rear;
  Scope scope = Scope::Total;

  WheelieDurationDailyGoal() = default;
  WheelieDurationDailyGoal(State st, float seconds, Scope s) : state(st), scope(s) { duration = seconds; }
  std::string kindName() const override { return "WheelieDurationDailyGoal"; }
  void OnWheelieCompleted(float seconds) override;
  void OnNosieCompleted(float seconds) override;
  // Declaring this name hides inherited overloads of OnWheelie; the using line below makes them
  // visible again. An inherited one with the same parameters still gives way to this one.
  void OnWheelie(float seconds);
  using TimedDailyGoal::OnWheelie;
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;

 protected:
  bool isTotalScope() const override { return scope == Scope::Total; }
};

// Driven by the other goals of its day instead of by race events. Its target is not stored but
// asked for on each call, so the answer can change once the set is loaded.
class CompleteAllDailyGoal : public DailyGoal {
 public:
  int32_t missionsCompleted = 0;

  std::string kindName() const override { return "CompleteAllDailyGoal"; }
  // The other goals received the same day; -1 while the set is not loaded.
  int32_t GetMissionsToCompletedCount() const;
  int32_t missionsToComplete() const { return GetMissionsToCompletedCount(); }
  // Counts this goal as one of the day's goals. Four others display as 5, and the -1 of a set that
  // is not loaded becomes 0.
  int32_t GetDisplayMissionsToComplete() const { return GetMissionsToCompletedCount() + 1; }
  // The goal adds itself once it is complete. With four others, three done shows 3 of 5, and the
  // fourth takes the display straight to 5 of 5.
  int32_t GetDisplayMissionsCompleted() const { return missionsCompleted + (isCompleted() ? 1 : 0); }
  // No fixed amount exists to report, since the target depends on how many goals the day holds.
  int32_t triggerAmount() const override { return 0; }
  // A goal alone on its day counts as complete, progress 1 (its text reads 0/0).
  float storedProgress() const override;
  // Progress follows from missionsCompleted and the day's goals, so values set from outside are
  // dropped, as in the counters.
  void SetStoredProgress(float) override {}
  float currentProgress() const override { return storedProgress(); }
  void SetCurrentProgress(float) override {}
  bool isCompleted() const override;
  void OnOtherMissionCompleted() override;
  void SetCompleted() override;
  void Reset() override;
  void OnDeserialized() override;
  std::string GetProgressText(float progress) const override;
  void WriteFields(ZarnothUtils::Json& j) const override;
  void ReadFields(const ZarnothUtils::Json& j) override;
};
