/*
 * Declares the events a mission can listen to and the little it may read of a racer. Each handler
 * has an empty body, so a kind overrides the ones it counts and ignores the rest. Overrides have
 * to repeat the parameter list exactly, and marking them override makes the compiler check that.
 */
#pragma once
// The mission base the challenges derive from, until the mission system's own header lands.
#include <cstdint>
#include <string>

// A forward declaration is enough, because the handler takes the event by reference.
struct RaceEvent;

// The race participant as the missions read it.
class MissionPlayer {
 public:
  virtual ~MissionPlayer() = default;
  virtual float raceTime() const = 0;
};

// The numbers are written out, so moving a line does not change a value.
enum class MissionRaceType : int32_t {
  Unknown = 0,
  Qualify = 1,
  Championship = 2,
  Jam = 3,
  TeamJam = 4,
  Duel = 5,
  DailyDash = 6,
  Any = 7
};

class Mission {
 public:
  // Challenges are owned through base class pointers, so the destructor has to be virtual for the
  // derived part to be destroyed.
  virtual ~Mission() = default;
  virtual void OnOtherMissionCompleted() {}
  virtual void OnDailyGoalCompleted() {}
  virtual void OnCareerRaceWon() {}
  virtual void OnDuelMatchFinished(bool) {}
  virtual void OnEventRaceWon(const RaceEvent&) {}
  virtual void OnChampionshipFinished(int32_t, int64_t) {}
  virtual void OnPartBoxOpened() {}
  virtual void OnScheduledUpdate() {}
  // Air time comes as a pair: AirDurationChallenge adds the seconds of this call to a stretch and
  // closes the stretch on the completed call.
  virtual void OnAirTime(float, const MissionPlayer&) {}
  virtual void OnAirTimeCompleted(float, const MissionPlayer&) {}
  virtual void OnWaterTime(float, const MissionPlayer&) {}
  virtual void OnWaterTimeCompleted(float, const MissionPlayer&) {}
  virtual void OnWaterSubmerge(float, const MissionPlayer&) {}
  virtual void OnWheelie(float, float) {}
  virtual void OnWheelieCompleted(float) {}
  virtual void OnNosie(float, float) {}
  virtual void OnWhip(float, float) {}
  virtual void OnWhipCompleted(float) {}
  virtual void OnScrub(float, float) {}
  virtual void OnScrubCompleted(float) {}
  virtual void OnNosieCompleted(float) {}
  virtual void OnPerfectLandingCompleted() {}
  virtual void OnNitroCompleted() {}
  virtual void OnBackflipCompleted() {}
  virtual void OnDoubleBackflipCompleted() {}
  virtual void OnTripleBackflipCompleted() {}
  virtual void OnFrontflipCompleted() {}
  virtual void OnDoubleFrontflipCompleted() {}
  virtual void OnTripleFrontflipCompleted() {}
  virtual void OnRankUpdated(int32_t, int32_t) {}
  // The finish is told in three forms. The ramp jump settles on this one, while the finish time
  // goal uses the next two, which also carry the best opponent's time.
  virtual void OnCrossFinishLine(const MissionPlayer&) {}
  virtual void OnCrossFinishLineCareerMode(const MissionPlayer&, float) {}
  virtual void OnFinishTimesCollected(float, float) {}
  virtual void OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {}
  virtual void OnRaceStarted(MissionRaceType) {}
  virtual void OnFinishChampionshipRace(bool) {}
  virtual void OnFinishAllChampionshipTracks() {}
  virtual void OnAbortCurrentRace(float, MissionRaceType, bool) {}
  virtual void OnLap(int32_t, int32_t) {}
  // Separate from the crash after the finish line: JumpWithRampChallenge overrides just this one,
  // so the other leaves its progress alone.
  virtual void OnCrash() {}
  virtual void OnCrashAfterFinishLine() {}
  virtual void OnTeamGoalCompleted() {}
  virtual void OnFreeStoreBagClaimed() {}
  virtual void OnBikeUpgraded() {}
  virtual void OnTrackChallengeCompleted() {}
};
