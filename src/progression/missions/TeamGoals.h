/*
 * Pairs each saved team goal record with the rules that measure it against a target. A concrete
 * goal has two separate bases, the record and TeamGoal, and record() is how shared code in
 * TeamGoal reaches the saved half. Race, trick, bag and ticket handlers are the inputs, and a
 * counting goal is done once its saved counter reaches triggerAmount(). The goal over all others
 * has no counter handler and looks at the rest of its week instead. Progress from the server is
 * written by ServerProgress, which a kind overrides when it saves a second counter.
 */
#pragma once
// The weekly team goals' behaviour over the team section's stored kinds: each class derives from
// its userdata record (the saved fields) and from TeamGoal (the events, texts and toasts). The
// section reads "$type" into these classes once RegisterTeamGoalKinds ran, and MakeTeamGoal builds
// them from the backend's week. Teams are switched off here: the manager delivers no event to a
// team goal and nothing sets their completion callback; the handlers below are what a delivery
// would run.
#include <cstdint>
#include <functional>
#include <string>

#include "progression/missions/Mission.h"
#include "userdata/sections/Teams.h"

namespace UDTeams = ZarnNet::Glimra::UserData;

class TeamGoal : public Mission, public IToastableMission {
 public:
  // Where the goal's button leads. A kind that overrides GetGotoDestination should override
  // GetGotoDescriptionTerm with it, or the label and the target disagree.
  enum class TeamGotoDestination : int32_t {
    Goto_team = 0,
    Goto_career = 1,
    Goto_store = 2,
    Goto_duel = 3,
    Goto_jam = 4,
    Goto_teamJam = 5,
    Goto_championship = 6
  };

  // The stored record under this goal.
  virtual UDTeams::TeamGoal& record() = 0;
  // Casts const away so that each kind has to override only the non-const version; this holds as
  // long as an override merely returns the record and changes nothing. A kind's own record() hides
  // this overload, so a const goal has to be reached through a TeamGoal reference to use it.
  const UDTeams::TeamGoal& record() const { return const_cast<TeamGoal*>(this)->record(); }

  // The target in the kind's own unit, such as flips, seconds, races or bags. It is a whole number
  // and is reached at equality, not only when passed.
  virtual int64_t triggerAmount() const = 0;
  // Kinds with one saved counter override both progress getters and return the same value from
  // each. The flip and whip goals override only the current one, and the wheelie goal overrides
  // neither, so for those the protected members below still matter.
  float currentProgress() const override { return currentProgress_; }
  float storedProgress() const override { return storedProgress_; }
  // The eight counting kinds override this with a comparison of their saved counter, so setting
  // completed_ alone does not make one of them report completion.
  bool isCompleted() const override { return completed_; }
  float lastDisplayedCurrentProgress() const override { return lastCurrent_; }
  // The last displayed values are kept in this object and not in the record, so a newly built goal
  // starts again from 0.
  void lastDisplayedCurrentProgress(float v) override { lastCurrent_ = v; }
  float lastDisplayedStoredProgress() const override { return lastStored_; }
  void lastDisplayedStoredProgress(float v) override { lastStored_ = v; }
  std::string descriptionLocalizationKey() const override { return descriptionKey; }
  std::string nameLocalizationKey() const override { return {}; }
  Reward reward() const override { return {}; }
  bool isTeamGoal() const override { return true; }
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::string GetProgressText(float progress) const override;
  // CompleteAllOtherTeamGoals is the one kind here that keeps this version and the base Reset; the
  // others override both because they have counters of their own.
  virtual void SetCompleted() { completed_ = true; }
  virtual void Reset();
  virtual TeamGotoDestination GetGotoDestination() const { return TeamGotoDestination::Goto_team; }
  virtual std::string GetGotoDescriptionTerm() const { return "Teams/Teams_goals_goToTeam"; }
  // The translated description with its parameters, and with the tier and engine requirements
  // when asked.
  std::string GetGoalDescriptionText(bool includeTierAndEngineRequirements) const;
  // "+N" of the last commit, or empty.
  virtual std::string GetProgressForToastText() const;
  void SetProgressCountAccordingToDataFromServer(int64_t progress);

  std::string descriptionKey;
  // Never set while teams are off.
  std::function<void(TeamGoal&)> onMissionCompleted;

 protected:
  // Shows the goal in the mission toast (nothing shows one while teams are off).
  void Toast();
  // Calling an empty std::function throws, so the test is needed whenever no callback has been
  // set.
  void RaiseCompletion() {
    if (onMissionCompleted) onMissionCompleted(*this);
  }
  // Writes only the record's progressCount. A kind whose isCompleted reads another saved counter
  // must override this: with a target of 10 and 12 from the server, the flip goal would otherwise
  // keep its old storedFlipsCompleted and stay unfinished.
  virtual void ServerProgress(int64_t progress) { record().progressCount = progress; }
  // Both start at 0 whatever the record holds, because they are not saved fields; code that loads
  // or changes a counter has to bring them up to date for the kinds that read them.
  float currentProgress_ = 0, storedProgress_ = 0;
  bool completed_ = false;
  float lastCurrent_ = 0, lastStored_ = 0;
};

// The race-type rule of the kinds: Any matches every race; Jam of the attempt and win goals also
// team jams; Qualify and Career match career races.
bool TeamRaceTypeMatches(int32_t goalType, const char* family, MissionRaceType race);

// Two counts live side by side: flipCount covers only the race under way, while
// storedFlipsCompleted is the saved one that decides completion. Flips held only in flipCount
// therefore do not finish the goal.
class FlipTeamGoal : public UDTeams::FlipTeamGoal, public TeamGoal {
 public:
  enum class State : int32_t { Backflips = 0, Frontflips = 1 };
  // The handlers below pass only the first three values. A back-to-back, same-race or flip-and-win
  // goal has no event of its own and has to be judged from those same flips and the race result.
  enum class Variant : int32_t {
    normal_flip = 0,
    double_flip = 1,
    triple_flip = 2,
    backToBack_flip = 3,
    multiple_in_same_race = 4,
    flip_and_win = 5
  };
  int32_t flipCount = 0;  // flips of the race in progress

  // Both bases are built by now, but the record still has its default values. Describe is public
  // so that it can run again once the real fields are in place.
  FlipTeamGoal() { Describe(); }
  // The implicit upcast selects the record half of the object, so the caller works on the saved
  // fields themselves and not on a copy.
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return amount; }
  // With an amount of 10, a stored count of 9 is unfinished and 10 is done. An amount of 0 is met
  // at once by a stored count of 0.
  bool isCompleted() const override { return storedFlipsCompleted >= amount; }
  float currentProgress() const override;
  void Describe();
  // The six flip events are reduced to a direction and a size, so the rules for matching a goal
  // sit in Flip alone.
  void OnBackflipCompleted() override { Flip(State::Backflips, Variant::normal_flip); }
  void OnFrontflipCompleted() override { Flip(State::Frontflips, Variant::normal_flip); }
  void OnDoubleBackflipCompleted() override { Flip(State::Backflips, Variant::double_flip); }
  void OnDoubleFrontflipCompleted() override { Flip(State::Frontflips, Variant::double_flip); }
  void OnTripleBackflipCompleted() override { Flip(State::Backflips, Variant::triple_flip); }
  void OnTripleFrontflipCompleted() override { Flip(State::Frontflips, Variant::triple_flip); }
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  void Reset() override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  TeamGotoDestination GetGotoDestination() const override { return TeamGotoDestination::Goto_career; }
  std::string GetGotoDescriptionTerm() const override { return "Teams/Teams_goals_goToCareer"; }
  std::string GetProgressText(float progress) const override;

 protected:
  // Sets both saved counters to the same value, so isCompleted and the record's general progress
  // agree afterwards. The flips of the race in progress are left alone.
  void ServerProgress(int64_t progress) override { progressCount = storedFlipsCompleted = progress; }

 private:
  void Flip(State direction, Variant kind);
  void RollBack();
};

// Whips and scrubs share one counter, so a target of 5 can be met by any mix of the two. As with
// flips, the count of the running race is kept apart from the saved storedWhipsCompleted.
class WhipOrScrubTeamGoal : public UDTeams::WhipOrScrubTeamGoal, public TeamGoal {
 public:
  enum class RaceType : int32_t { Jam = 0, Championship = 1, TeamJam = 2, Any = 3 };
  int32_t count = 0;  // whips and scrubs of the race in progress

  WhipOrScrubTeamGoal() { Describe(); }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return amount; }
  bool isCompleted() const override { return storedWhipsCompleted >= amount; }
  float currentProgress() const override;
  void Describe();
  // The float is ignored: a whip or scrub of any measure makes exactly one Count() call.
  void OnWhipCompleted(float) override { Count(); }
  void OnScrubCompleted(float) override { Count(); }
  void OnFinishRace(bool didPlayerWin, MissionRaceType raceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType, bool) override;
  void SetCompleted() override;
  void Reset() override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  TeamGotoDestination GetGotoDestination() const override;
  std::string GetGotoDescriptionTerm() const override;
  std::string GetProgressText(float progress) const override;

 protected:
  void ServerProgress(int64_t progress) override { progressCount = storedWhipsCompleted = progress; }

 private:
  void Count();
  void RollBack();
};

// Measures wheelies or nosies, by time or by number depending on the duration type. Completion
// reads storedProgressCount and not progressCount, so both need updating when progress is saved.
class WheelieDurationTeamGoal : public UDTeams::WheelieDurationTeamGoal, public TeamGoal {
 public:
  // These numbers are compared with the integer in the saved record, so renumbering them would
  // change the meaning of goals already stored.
  enum class State : int32_t { Rear = 0, Front = 1 };
  enum class DurationType : int32_t { duration = 0, count_min_time_per_wheelie = 1, count_min_time_total = 2 };

  WheelieDurationTeamGoal() { Describe(); }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override;
  // Asks triggerAmount() and not a field, so the comparison follows whatever target that method
  // works out.
  bool isCompleted() const override { return storedProgressCount >= triggerAmount(); }
  void Describe();
  // A rear-wheel goal accepts only this event and a front-wheel goal only the next one; a record
  // whose state is neither 0 nor 1 ignores both.
  void OnWheelieCompleted(float seconds) override {
    if (state == static_cast<int32_t>(State::Rear)) Wheelie(seconds);
  }
  void OnNosieCompleted(float seconds) override {
    if (state == static_cast<int32_t>(State::Front)) Wheelie(seconds);
  }
  void OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) override;
  // Rolls back on every abort, whatever the race type and whether or not it was a restart, since
  // all three arguments are ignored.
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { RollBack(); }
  void SetCompleted() override;
  void Reset() override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  TeamGotoDestination GetGotoDestination() const override { return TeamGotoDestination::Goto_career; }
  std::string GetGotoDescriptionTerm() const override { return "Teams/Teams_goals_goToCareer"; }
  std::string GetProgressText(float progress) const override;

 protected:
  void ServerProgress(int64_t progress) override;

 private:
  void Wheelie(float seconds);
  void RollBack();
};

// Listens to the start of a race as well as its finish and abort, and is told whether an abort was
// a restart. Completion depends on progressCount alone; attemptCounter is not part of that test.
class AttemptRacesTeamGoal : public UDTeams::AttemptRacesTeamGoal, public TeamGoal {
 public:
  int32_t attemptCounter = 0;
  AttemptRacesTeamGoal() { Describe(); }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return racesToAttempt; }
  bool isCompleted() const override { return progressCount >= racesToAttempt; }
  float currentProgress() const override;
  // There is no separate in-race share to show, so stored and current progress are one value. The
  // call is virtual, so a change to currentProgress changes both.
  float storedProgress() const override { return currentProgress(); }
  void Describe();
  void OnRaceStarted(MissionRaceType raceType) override;
  void OnFinishRace(bool, MissionRaceType raceType, float, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float, MissionRaceType raceType, bool dueToRestart) override;
  void SetCompleted() override;
  void Reset() override;
  TeamGotoDestination GetGotoDestination() const override;
  std::string GetGotoDescriptionTerm() const override;
  std::string GetProgressText(float progress) const override;
};

// The target is in whole seconds while race durations arrive as floats, and both the finish and
// the abort handler receive one. With secondsToReach at 600, a progressCount of 599 is unfinished
// and 600 is done.
class RaceTimeTeamGoal : public UDTeams::RaceTimeTeamGoal, public TeamGoal {
 public:
  bool ignoreNextRestart = false;
  RaceTimeTeamGoal() { Describe(); }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return secondsToReach; }
  bool isCompleted() const override { return progressCount >= secondsToReach; }
  float currentProgress() const override;
  float storedProgress() const override { return currentProgress(); }
  void Describe();
  void OnRaceStarted(MissionRaceType raceType) override;
  void OnFinishRace(bool, MissionRaceType raceType, float raceDuration, int32_t, const std::string&) override;
  void OnAbortCurrentRace(float raceDuration, MissionRaceType raceType, bool dueToRestart) override;
  void SetCompleted() override;
  void Reset() override;
  void SetLocalizationParams(std::map<std::string, std::string>& params) const override;
  std::string GetProgressForToastText() const override;
  TeamGotoDestination GetGotoDestination() const override;
  std::string GetGotoDescriptionTerm() const override;
  std::string GetProgressText(float progress) const override;

 private:
  void Add(float raceDuration);
};

// Overrides only the finish event, so this class does nothing of its own when a race starts or is
// aborted.
class WinRacesTeamGoal : public UDTeams::WinRacesTeamGoal, public TeamGoal {
 public:
  WinRacesTeamGoal() { Describe(); }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return racesToComplete; }
  bool isCompleted() const override { return progressCount >= racesToComplete; }
  float currentProgress() const override;
  float storedProgress() const override { return currentProgress(); }
  void Describe();
  void OnFinishRace(bool didPlayerWin, MissionRaceType raceType, float, int32_t, const std::string&) override;
  void SetCompleted() override;
  void Reset() override;
  TeamGotoDestination GetGotoDestination() const override;
  std::string GetGotoDescriptionTerm() const override;
  std::string GetProgressText(float progress) const override;
};

// The description is the same for every goal of this kind, so the constructor sets the key
// directly and there is no Describe to rerun after loading.
class OpenFreeBagsTeamGoal : public UDTeams::OpenFreeBagsTeamGoal, public TeamGoal {
 public:
  OpenFreeBagsTeamGoal() { descriptionKey = "Teams/Teams_goals_claimFreeBags"; }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return bagsToClaim; }
  bool isCompleted() const override { return progressCount >= bagsToClaim; }
  float currentProgress() const override;
  float storedProgress() const override { return currentProgress(); }
  void OnFreeStoreBagClaimed() override;
  void SetCompleted() override;
  void Reset() override;
  TeamGotoDestination GetGotoDestination() const override { return TeamGotoDestination::Goto_store; }
  std::string GetGotoDescriptionTerm() const override { return "Teams/Teams_goals_goToStore"; }
  std::string GetProgressText(float progress) const override;
};

class TicketsTeamGoal : public UDTeams::TicketsTeamGoal, public TeamGoal {
 public:
  TicketsTeamGoal() { descriptionKey = "Teams/Teams_goals_team_tickets"; }
  UDTeams::TeamGoal& record() override { return *this; }
  int64_t triggerAmount() const override { return ticketsToGift; }
  bool isCompleted() const override { return progressCount >= ticketsToGift; }
  float currentProgress() const override;
  float storedProgress() const override { return currentProgress(); }
  // Not marked override, unlike the other event handlers here, so the compiler does not check it
  // against a base method and a caller needs the concrete type.
  void OnTicketGifted();
  void SetCompleted() override;
  void Reset() override;
  std::string GetProgressText(float progress) const override;
};

// Keeps no count from events: progress comes from the other goals of its week. With six goals in
// the week the target is five, and leaving itself out matters because it could otherwise never be
// finished.
class CompleteAllOtherTeamGoals : public UDTeams::CompleteAllOtherTeamGoals, public TeamGoal {
 public:
  CompleteAllOtherTeamGoals() { descriptionKey = "Teams/Teams_goals_completeAllGoals"; }
  UDTeams::TeamGoal& record() override { return *this; }
  // Goals of its week minus itself.
  int64_t triggerAmount() const override;
  bool isCompleted() const override;
  float currentProgress() const override;
  // Deliberately empty, so the base version does not add parameters to this goal's text.
  void SetLocalizationParams(std::map<std::string, std::string>&) const override {}
  // An empty text replaces the "+N" of the base, as this goal commits no amount of its own.
  std::string GetProgressForToastText() const override { return {}; }
  std::string GetProgressText(float progress) const override;
  int64_t CompletedOthers() const;

 private:
  const UDTeams::TeamGoalList* Week() const;
};

// Makes the team section read and build these classes (idempotent).
void RegisterTeamGoalKinds();
