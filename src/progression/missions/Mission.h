#pragma once
// Every goal the player works towards (daily goals, achievements, track challenges, team goals)
// is a Mission: a fixed list of game events, one virtual handler each, empty here, so a kind
// overrides exactly the events it counts. Only MissionManager calls them, on the main thread, one
// event at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "userdata/Reward.h"

class MissionPlayer;
struct RaceEvent;

// The race classification passed with race start, finish and abort events. Any is never passed
// by a race; a kind that asks for Any accepts every race type.
enum class MissionRaceType : int32_t {
  Unknown = 0,  // skill-school races
  Qualify = 1,  // career races
  Championship = 2,
  Jam = 3,
  TeamJam = 4,
  Duel = 5,
  DailyDash = 6,
  Any = 7,
};

class Mission {
 public:
  virtual ~Mission() = default;

  virtual void OnOtherMissionCompleted() {}
  virtual void OnDailyGoalCompleted() {}
  virtual void OnCareerRaceWon() {}
  virtual void OnDuelMatchFinished(bool /*won*/) {}
  virtual void OnEventRaceWon(const RaceEvent& /*raceEvent*/) {}
  virtual void OnChampionshipFinished(int32_t /*zoneNumber*/, int64_t /*playerRank*/) {}
  virtual void OnPartBoxOpened() {}
  virtual void OnScheduledUpdate() {}
  virtual void OnAirTime(float /*seconds*/, const MissionPlayer& /*player*/) {}
  virtual void OnAirTimeCompleted(float /*seconds*/, const MissionPlayer& /*player*/) {}
  virtual void OnWaterTime(float /*seconds*/, const MissionPlayer& /*player*/) {}
  virtual void OnWaterTimeCompleted(float /*seconds*/, const MissionPlayer& /*player*/) {}
  virtual void OnWaterSubmerge(float /*depth*/, const MissionPlayer& /*player*/) {}
  virtual void OnWheelie(float /*wheelieTime*/, float /*deltaTime*/) {}
  virtual void OnWheelieCompleted(float /*seconds*/) {}
  virtual void OnNosie(float /*nosieTime*/, float /*deltaTime*/) {}
  virtual void OnWhip(float /*whipTime*/, float /*deltaTime*/) {}
  virtual void OnWhipCompleted(float /*seconds*/) {}
  virtual void OnScrub(float /*scrubTime*/, float /*deltaTime*/) {}
  virtual void OnScrubCompleted(float /*seconds*/) {}
  virtual void OnNosieCompleted(float /*seconds*/) {}
  virtual void OnPerfectLandingCompleted() {}
  virtual void OnNitroCompleted() {}
  virtual void OnBackflipCompleted() {}
  virtual void OnDoubleBackflipCompleted() {}
  virtual void OnTripleBackflipCompleted() {}
  virtual void OnFrontflipCompleted() {}
  virtual void OnDoubleFrontflipCompleted() {}
  virtual void OnTripleFrontflipCompleted() {}
  virtual void OnRankUpdated(int32_t /*oldRank*/, int32_t /*newRank*/) {}
  virtual void OnCrossFinishLine(const MissionPlayer& /*player*/) {}
  virtual void OnCrossFinishLineCareerMode(const MissionPlayer& /*player*/, float /*bestEnemyFinishTime*/) {}
  virtual void OnFinishTimesCollected(float /*playerFinishTime*/, float /*bestEnemyTime*/) {}
  // placement is 0-based, -1 where the race has none; trackID is empty where it has none.
  virtual void OnFinishRace(bool /*didPlayerWin*/, MissionRaceType /*raceType*/, float /*raceDuration*/,
                            int32_t /*placement*/, const std::string& /*trackID*/) {}
  virtual void OnRaceStarted(MissionRaceType /*raceType*/) {}
  virtual void OnFinishChampionshipRace(bool /*didPlayerWin*/) {}
  virtual void OnFinishAllChampionshipTracks() {}
  virtual void OnAbortCurrentRace(float /*raceDuration*/, MissionRaceType /*raceType*/, bool /*dueToRestart*/) {}
  virtual void OnLap(int32_t /*lap*/, int32_t /*totalLaps*/) {}
  virtual void OnCrash() {}
  virtual void OnCrashAfterFinishLine() {}
  virtual void OnTeamGoalCompleted() {}
  virtual void OnFreeStoreBagClaimed() {}
  virtual void OnBikeUpgraded() {}
  virtual void OnTrackChallengeCompleted() {}
};

// What the mission toast and the goal lists show of a mission (daily goals, achievements, team
// goals; track challenges have their own race toast).
class IToastableMission {
 public:
  IToastableMission() = default;
  // A copy is another mission: it gets its own lifetime.
  IToastableMission(const IToastableMission&) {}
  IToastableMission& operator=(const IToastableMission&) { return *this; }
  virtual ~IToastableMission() = default;
  // Expires when the mission goes (the toast's queue holds missions it does not own).
  std::weak_ptr<const void> lifetime() const { return alive_; }
  virtual float currentProgress() const = 0;
  virtual float lastDisplayedCurrentProgress() const = 0;
  virtual void lastDisplayedCurrentProgress(float value) = 0;
  virtual float lastDisplayedStoredProgress() const = 0;
  virtual void lastDisplayedStoredProgress(float value) = 0;
  virtual float storedProgress() const = 0;
  virtual std::string GetProgressText(float progress) const = 0;
  virtual bool isCompleted() const = 0;
  virtual std::string descriptionLocalizationKey() const = 0;
  virtual std::string nameLocalizationKey() const = 0;
  virtual Reward reward() const = 0;
  // The description's parameters by name ("0" is a daily goal's target amount).
  virtual void SetLocalizationParams(std::map<std::string, std::string>& params) const = 0;
  // What the toast shows as the kind line: a daily goal's or an achievement's.
  virtual bool isDailyGoal() const { return false; }
  virtual bool isTeamGoal() const { return false; }

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};
