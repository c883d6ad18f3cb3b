// Which events each composite passes on, to which children, and the reads of its completion check
// that follow: each composite hears each event once while its children write what reached them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progression/challenges/ChallengeTestKit.h"
#include "progression/challenges/CompositeChallenges.h"
#include "userdata/RaceEvent.h"

using namespace challengetest;

namespace {

// Writes "<name>.<what>" for every event and every read of its state a parent can make.
class Recorder : public TrackChallenge {
 public:
  // The log is held by reference and shared by all children of a composite, so it keeps the order
  // of calls across them, such as a before b. It has to outlive the recorder.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  const char* kindName() const override { return "Recorder"; }
  // Writes nothing to the log, so a composite that asks a child for its text leaves no trace in
  // the results.
  std::string GetProgressText(float) const override { return {}; }

  // The qualified call takes the base class's answer; an unqualified one would come back to this
  // override without end. No event override calls the base or completes the child, so a recorder
  // stays unfinished whatever it hears, and the composites are seen on the path they take with
  // unfinished children.
  bool isCompleted() const override { return Read("isCompleted", TrackChallenge::isCompleted()); }
  float storedProgress() const override { return Read("storedProgress", TrackChallenge::storedProgress()); }
  float currentProgress() const override { return Read("currentProgress", TrackChallenge::currentProgress()); }
  // Not fired by the test itself, yet it appears in the results: a chain resets both children on a
  // crash, and a lap challenge with the same-lap goal resets its child after OnFinishRace.
  void OnReset() override { Heard("OnReset"); }

  // From here on each event is written down and nothing more. Arguments are dropped except in
  // OnFinishRace, so the table proves which children an event reaches and in what order, but not
  // that its values arrive unchanged.
  void OnOtherMissionCompleted() override { Heard("OnOtherMissionCompleted"); }
  void OnDailyGoalCompleted() override { Heard("OnDailyGoalCompleted"); }
  void OnCareerRaceWon() override { Heard("OnCareerRaceWon"); }
  void OnDuelMatchFinished(bool) override { Heard("OnDuelMatchFinished"); }
  void OnEventRaceWon(const RaceEvent&) override { Heard("OnEventRaceWon"); }
  void OnChampionshipFinished(int32_t, int64_t) override { Heard("OnChampionshipFinished"); }
  void OnPartBoxOpened() override { Heard("OnPartBoxOpened"); }
  void OnScheduledUpdate() override { Heard("OnScheduledUpdate"); }
  void OnAirTime(float, const MissionPlayer&) override { Heard("OnAirTime"); }
  void OnAirTimeCompleted(float, const MissionPlayer&) override { Heard("OnAirTimeCompleted"); }
  void OnWaterTime(float, const MissionPlayer&) override { Heard("OnWaterTime"); }
  void OnWaterTimeCompleted(float, const MissionPlayer&) override { Heard("OnWaterTimeCompleted"); }
  void OnWaterSubmerge(float, const MissionPlayer&) override { Heard("OnWaterSubmerge"); }
  void OnWheelie(float, float) override { Heard("OnWheelie"); }
  void OnWheelieCompleted(float) override { Heard("OnWheelieCompleted"); }
  void OnNosie(float, float) override { Heard("OnNosie"); }
  void OnWhip(float, float) override { Heard("OnWhip"); }
  void OnWhipCompleted(float) override { Heard("OnWhipCompleted"); }
  void OnScrub(float, float) override { Heard("OnScrub"); }
  void OnScrubCompleted(float) override { Heard("OnScrubCompleted"); }
  void OnNosieCompleted(float) override { Heard("OnNosieCompleted"); }
  void OnPerfectLandingCompleted() override { Heard("OnPerfectLandingCompleted"); }
  void OnNitroCompleted() override { Heard("OnNitroCompleted"); }
  void OnBackflipCompleted() override { Heard("OnBackflipCompleted"); }
  void OnDoubleBackflipCompleted() override { Heard("OnDoubleBackflipCompleted"); }
  void OnTripleBackflipCompleted() override { Heard("OnTripleBackflipCompleted"); }
  void OnFrontflipCompleted() override { Heard("OnFrontflipCompleted"); }
  void OnDoubleFrontflipCompleted() override { Heard("OnDoubleFrontflipCompleted"); }
  void OnTripleFrontflipCompleted() override { Heard("OnTripleFrontflipCompleted"); }
  void OnRankUpdated(int32_t, int32_t) override { Heard("OnRankUpdated"); }
  void OnCrossFinishLine(const MissionPlayer&) override { Heard("OnCrossFinishLine"); }
  void OnCrossFinishLineCareerMode(const MissionPlayer&, float) override { Heard("OnCrossFinishLineCareerMode"); }
  void OnFinishTimesCollected(float, float) override { Heard("OnFinishTimesCollected"); }
  // The one event that also records arguments. The test fires it with placement 0 and the name
  // "track", while the table expects "(-1,)" from each composite that passes it on, which means
  // that these two values do not travel through to the child.
  void OnFinishRace(bool, MissionRaceType, float, int32_t placement, const std::string& track) override {
    Heard("OnFinishRace(" + std::to_string(placement) + "," + track + ")");
  }
  void OnRaceStarted(MissionRaceType) override { Heard("OnRaceStarted"); }
  void OnFinishChampionshipRace(bool) override { Heard("OnFinishChampionshipRace"); }
  void OnFinishAllChampionshipTracks() override { Heard("OnFinishAllChampionshipTracks"); }
  void OnAbortCurrentRace(float, MissionRaceType, bool) override { Heard("OnAbortCurrentRace"); }
  void OnLap(int32_t, int32_t) override { Heard("OnLap"); }
  void OnCrash() override { Heard("OnCrash"); }
  void OnCrashAfterFinishLine() override { Heard("OnCrashAfterFinishLine"); }
  void OnTeamGoalCompleted() override { Heard("OnTeamGoalCompleted"); }
  void OnFreeStoreBagClaimed() override { Heard("OnFreeStoreBagClaimed"); }
  void OnBikeUpgraded() override { Heard("OnBikeUpgraded"); }
  void OnTrackChallengeCompleted() override { Heard("OnTrackChallengeCompleted"); }
  // In each child that this hook reaches, the table expects an isCompleted read directly after it
  // and before the next child is called. OnAfterTrickDetection has no such read of its own, so the
  // two hooks are not symmetrical in the log.
  void OnBeforeTrickDetection(const ChallengeFrame&) override { Heard("OnBeforeTrickDetection"); }
  void OnAfterTrickDetection() override { Heard("OnAfterTrickDetection"); }
  // Among the composites here only the chain hands this on, and only to its current step. For the
  // others the table has no entry, so an empty log is expected.
  void OnInsideBounds(float, float, float) override { Heard("OnInsideBounds"); }

 private:
  // Const so that the const state reads can log too. That works because log_ is a reference: the
  // constness of the recorder does not extend to the vector behind it.
  void Heard(const std::string& what) const { log_.push_back(name_ + "." + what); }
  // Serves both the bool and the float reads. The value is worked out before the call, as an
  // argument, so the entry is written after the base class has answered and just before the
  // composite gets the result.
  template <class T>
  T Read(const char* what, T value) const {
    Heard(what);
    return value;
  }
  std::string name_;
  std::vector<std::string>& log_;
};

using Event = std::function<void(TrackChallenge&)>;

// Maps a label to a call that fires the event on any challenge. The labels must match the keys
// used in kHeard, because the test finds its expectation by them: a label spelled differently
// would be treated as an event that reaches no child. A new event therefore needs an override in
// Recorder, an entry here, and entries in kHeard for the composites that pass it on.
const std::map<std::string, Event>& Events() {
  // Static, so the lambdas can use the player and the race event without capturing them, and both
  // still exist whenever a stored lambda runs later.
  static const FakePlayer player;
  static const RaceEvent raceEvent;
  // The calls go through TrackChallenge references and so reach the composite's overrides. The two
  // detection hooks are called directly, not through BeforeTrickDetection and AfterTrickDetection
  // as in the test kit, which keeps the log to what the composite's own hook does.
  static const std::map<std::string, Event> events = {
      {"OnOtherMissionCompleted", [](TrackChallenge& c) { c.OnOtherMissionCompleted(); }},
      {"OnDailyGoalCompleted", [](TrackChallenge& c) { c.OnDailyGoalCompleted(); }},
      {"OnCareerRaceWon", [](TrackChallenge& c) { c.OnCareerRaceWon(); }},
      {"OnDuelMatchFinished", [](TrackChallenge& c) { c.OnDuelMatchFinished(true); }},
      {"OnEventRaceWon", [](TrackChallenge& c) { c.OnEventRaceWon(raceEvent); }},
      {"OnChampionshipFinished", [](TrackChallenge& c) { c.OnChampionshipFinished(2, 3); }},
      {"OnPartBoxOpened", [](TrackChallenge& c) { c.OnPartBoxOpened(); }},
      {"OnScheduledUpdate", [](TrackChallenge& c) { c.OnScheduledUpdate(); }},
      {"OnAirTime", [](TrackChallenge& c) { c.OnAirTime(kFrame, player); }},
      {"OnAirTimeCompleted", [](TrackChallenge& c) { c.OnAirTimeCompleted(1, player); }},
      {"OnWaterTime", [](TrackChallenge& c) { c.OnWaterTime(kFrame, player); }},
      {"OnWaterTimeCompleted", [](TrackChallenge& c) { c.OnWaterTimeCompleted(1, player); }},
      {"OnWaterSubmerge", [](TrackChallenge& c) { c.OnWaterSubmerge(1, player); }},
      {"OnWheelie", [](TrackChallenge& c) { c.OnWheelie(1, kFrame); }},
      {"OnWheelieCompleted", [](TrackChallenge& c) { c.OnWheelieCompleted(1); }},
      {"OnNosie", [](TrackChallenge& c) { c.OnNosie(1, kFrame); }},
      {"OnWhip", [](TrackChallenge& c) { c.OnWhip(1, kFrame); }},
      {"OnWhipCompleted", [](TrackChallenge& c) { c.OnWhipCompleted(1); }},
      {"OnScrub", [](TrackChallenge& c) { c.OnScrub(1, kFrame); }},
      {"OnScrubCompleted", [](TrackChallenge& c) { c.OnScrubCompleted(1); }},
      {"OnNosieCompleted", [](TrackChallenge& c) { c.OnNosieCompleted(1); }},
      {"OnPerfectLandingCompleted", [](TrackChallenge& c) { c.OnPerfectLandingCompleted(); }},
      {"OnNitroCompleted", [](TrackChallenge& c) { c.OnNitroCompleted(); }},
      {"OnBackflipCompleted", [](TrackChallenge& c) { c.OnBackflipCompleted(); }},
      {"OnDoubleBackflipCompleted", [](TrackChallenge& c) { c.OnDoubleBackflipCompleted(); }},
      {"OnTripleBackflipCompleted", [](TrackChallenge& c) { c.OnTripleBackflipCompleted(); }},
      {"OnFrontflipCompleted", [](TrackChallenge& c) { c.OnFrontflipCompleted(); }},
      {"OnDoubleFrontflipCompleted", [](TrackChallenge& c) { c.OnDoubleFrontflipCompleted(); }},
      {"OnTripleFrontflipCompleted", [](TrackChallenge& c) { c.OnTripleFrontflipCompleted(); }},
      {"OnRankUpdated", [](TrackChallenge& c) { c.OnRankUpdated(5, 4); }},
      {"OnCrossFinishLine", [](TrackChallenge& c) { c.OnCrossFinishLine(player); }},
      {"OnCrossFinishLineCareerMode", [](TrackChallenge& c) { c.OnCrossFinishLineCareerMode(player, 30); }},
      {"OnFinishTimesCollected", [](TrackChallenge& c) { c.OnFinishTimesCollected(30, 31); }},
      {"OnFinishRace", [](TrackChallenge& c) { c.OnFinishRace(true, MissionRaceType::Qualify, 30, 0, "track"); }},
      {"OnRaceStarted", [](TrackChallenge& c) { c.OnRaceStarted(MissionRaceType::Qualify); }},
      {"OnFinishChampionshipRace", [](TrackChallenge& c) { c.OnFinishChampionshipRace(true); }},
      {"OnFinishAllChampionshipTracks", [](TrackChallenge& c) { c.OnFinishAllChampionshipTracks(); }},
      {"OnAbortCurrentRace", [](TrackChallenge& c) { c.OnAbortCurrentRace(10, MissionRaceType::Qualify, true); }},
      {"OnLap", [](TrackChallenge& c) { c.OnLap(0, 2); }},
      {"OnCrash", [](TrackChallenge& c) { c.OnCrash(); }},
      {"OnCrashAfterFinishLine", [](TrackChallenge& c) { c.OnCrashAfterFinishLine(); }},
      {"OnTeamGoalCompleted", [](TrackChallenge& c) { c.OnTeamGoalCompleted(); }},
      {"OnFreeStoreBagClaimed", [](TrackChallenge& c) { c.OnFreeStoreBagClaimed(); }},
      {"OnBikeUpgraded", [](TrackChallenge& c) { c.OnBikeUpgraded(); }},
      {"OnTrackChallengeCompleted", [](TrackChallenge& c) { c.OnTrackChallengeCompleted(); }},
      {"OnBeforeTrickDetection", [](TrackChallenge& c) { c.OnBeforeTrickDetection(Air()); }},
      {"OnAfterTrickDetection", [](TrackChallenge& c) { c.OnAfterTrickDetection(); }},
      {"OnInsideBounds", [](TrackChallenge& c) { c.OnInsideBounds(5, 0, 10); }},
  };
  return events;
}

using Make = std::function<std::unique_ptr<TrackChallenge>(std::vector<std::string>&)>;

// The name becomes the prefix of all entries, which is how a result such as "a.OnLap b.OnLap"
// tells the children apart.
std::unique_ptr<TrackChallenge> Child(const char* name, std::vector<std::string>& log) {
  return std::make_unique<Recorder>(name, log);
}
// The order matters: a is index 0 and b is index 1, so a chain starts with a, and composites that
// pass an event to both are expected to call a first.
std::vector<std::unique_ptr<TrackChallenge>> Two(std::vector<std::string>& log) {
  // Filled by push_back because unique_ptr can only be moved, while an initializer list would have
  // to copy its elements.
  std::vector<std::unique_ptr<TrackChallenge>> list;
  list.push_back(Child("a", log));
  list.push_back(Child("b", log));
  return list;
}

// Holds factories rather than finished objects, so each event can be fired at a new composite with
// its own log. A shared one would carry state from one event to the next, such as a chain's
// current step. The keys name a setup, not just a class: the lap challenge appears in three setups
// and the chain in two.
const std::map<std::string, Make>& Composites() {
  static const std::map<std::string, Make> composites = {
      {"LapEvery",
       [](auto& log) { return std::make_unique<LapChallenge>(Child("a", log), LapChallenge::Goal::EveryLap); }},
      {"LapSame",
       [](auto& log) { return std::make_unique<LapChallenge>(Child("a", log), LapChallenge::Goal::SameLap); }},
      // Between laps: the child waits for the lap it is judged on.
      {"LapEveryOffLap",
       [](auto& log) {
         // With two laps in total, lap 1 current and no lap completed, the child is not listening.
         // Most events then give just the completion check. OnCrossFinishLine,
         // OnFinishTimesCollected and OnFinishRace still reach it, and OnLap is expected to leave
         // no entry at all.
         auto c = std::make_unique<LapChallenge>(Child("a", log), LapChallenge::Goal::EveryLap);
         c->totalLaps = 2;
         c->currentLap = 1;
         return c;
       }},
      {"And", [](auto& log) { return std::make_unique<AndChallenge>(Child("a", log), Child("b", log)); }},
      {"Chain", [](auto& log) { return std::make_unique<ChainChallenge>(Two(log)); }},
      {"ChainSecond",
       [](auto& log) {
         auto c = std::make_unique<ChainChallenge>(Two(log));
         // The index is set by hand because a recorder never completes, so the chain could not get
         // to b through events. Now b alone hears most events, but OnAbortCurrentRace still goes
         // to both. OnCrash resets both and takes the chain back to its first step, which is why
         // that entry spells out reads of a instead of using the "+", which would stand for reads
         // of b.
         c->currentChallengeIndex = 1;
         return c;
       }},
      {"MultipleAnd", [](auto& log) { return std::make_unique<MultipleAndChallenge>(Two(log)); }},
      {"Repeat", [](auto& log) { return std::make_unique<RepeatChallenge>(Child("a", log), 3); }},
  };
  return composites;
}

// An empty log gives an empty string, which is also what Expected returns for an event without an
// entry, so the two can be compared directly.
std::string Join(const std::vector<std::string>& log) {
  std::string s;
  for (const auto& w : log) s += (s.empty() ? "" : " ") + w;
  return s;
}

// What the children write for each event: a trailing "+" is the composite's completion check,
// the reads in `check`; an event not listed reaches no child.
struct Heard {
  // Kept apart from the events because the same reads follow nearly all of them within one
  // composite. A change to a completion check then needs one edit here, not one for each event.
  std::string check;
  // Values list the entries in call order, separated by single spaces as Join writes them. A value
  // of just "+" means that no child hears the event but the composite still runs its check.
  std::map<std::string, std::string> events;
};
// As an example, And with OnLap expands to "a.OnLap b.OnLap a.storedProgress b.storedProgress
// a.isCompleted". The composites differ in what they let through: the finish line reaches the
// children of the lap and repeat challenges but not those of And, Chain or MultipleAnd, while an
// aborted race does the reverse. Repeat runs its check after two events only, and that check
// itself calls OnAfterTrickDetection on the child, so for that event the child hears the hook
// twice.
const std::map<std::string, Heard> kHeard = {
    {"And",
     {"a.storedProgress b.storedProgress a.isCompleted",
      {
          {"OnAbortCurrentRace", "a.OnAbortCurrentRace b.OnAbortCurrentRace +"},
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection b.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime b.OnAirTime +"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted b.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted b.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted b.OnBeforeTrickDetection b.isCompleted +"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon b.OnCareerRaceWon +"},
          {"OnCrash", "a.OnCrash b.OnCrash +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished b.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "a.OnEventRaceWon b.OnEventRaceWon +"},
          {"OnFinishRace", "a.OnFinishRace(-1,) b.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected b.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted b.OnFrontflipCompleted +"},
          {"OnLap", "a.OnLap b.OnLap +"},
          {"OnNosie", "a.OnNosie b.OnNosie +"},
          {"OnNosieCompleted", "a.OnNosieCompleted b.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted b.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened b.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge b.OnWaterSubmerge +"},
          {"OnWaterTime", "a.OnWaterTime b.OnWaterTime +"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted b.OnWaterTimeCompleted +"},
          {"OnWheelie", "a.OnWheelie b.OnWheelie +"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted b.OnWheelieCompleted +"},
      }}},
    {"Chain",
     {"a.currentProgress a.isCompleted a.currentProgress",
      {
          {"OnAbortCurrentRace", "a.OnAbortCurrentRace b.OnAbortCurrentRace +"},
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime +"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted +"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon +"},
          {"OnCrash", "a.OnReset b.OnReset +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "a.OnEventRaceWon +"},
          {"OnFinishRace", "a.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted +"},
          {"OnInsideBounds", "a.OnInsideBounds +"},
          {"OnLap", "a.OnLap +"},
          {"OnNosie", "a.OnNosie +"},
          {"OnNosieCompleted", "a.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge +"},
          {"OnWaterTime", "a.OnWaterTime +"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted +"},
          {"OnWheelie", "a.OnWheelie +"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted +"},
          {"OnWhip", "a.OnWhip +"},
          {"OnWhipCompleted", "a.OnWhipCompleted +"},
      }}},
    {"ChainSecond",
     {"b.currentProgress b.isCompleted",
      {
          {"OnAbortCurrentRace", "a.OnAbortCurrentRace b.OnAbortCurrentRace +"},
          {"OnAfterTrickDetection", "b.OnAfterTrickDetection +"},
          {"OnAirTime", "b.OnAirTime +"},
          {"OnAirTimeCompleted", "b.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "b.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "b.OnBeforeTrickDetection b.isCompleted +"},
          {"OnCareerRaceWon", "b.OnCareerRaceWon +"},
          {"OnCrash", "a.OnReset b.OnReset a.currentProgress a.isCompleted a.currentProgress"},
          {"OnDuelMatchFinished", "b.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "b.OnEventRaceWon +"},
          {"OnFinishRace", "b.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "b.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "b.OnFrontflipCompleted +"},
          {"OnInsideBounds", "b.OnInsideBounds +"},
          {"OnLap", "b.OnLap +"},
          {"OnNosie", "b.OnNosie +"},
          {"OnNosieCompleted", "b.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "b.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "b.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "b.OnWaterSubmerge +"},
          {"OnWaterTime", "b.OnWaterTime +"},
          {"OnWaterTimeCompleted", "b.OnWaterTimeCompleted +"},
          {"OnWheelie", "b.OnWheelie +"},
          {"OnWheelieCompleted", "b.OnWheelieCompleted +"},
          {"OnWhip", "b.OnWhip +"},
          {"OnWhipCompleted", "b.OnWhipCompleted +"},
      }}},
    {"LapEvery",
     {"a.isCompleted",
      {
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime +"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted +"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon +"},
          {"OnCrash", "a.OnCrash +"},
          {"OnCrossFinishLine", "a.OnCrossFinishLine +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "a.OnEventRaceWon +"},
          {"OnFinishRace", "a.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted +"},
          {"OnLap", "a.OnLap"},
          {"OnNosie", "a.OnNosie +"},
          {"OnNosieCompleted", "a.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge +"},
          {"OnWaterTime", "a.OnWaterTime +"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted +"},
          {"OnWheelie", "a.OnWheelie +"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted +"},
          {"OnWhip", "a.OnWhip +"},
          {"OnWhipCompleted", "a.OnWhipCompleted +"},
      }}},
    {"LapEveryOffLap",
     {"a.currentProgress a.isCompleted",
      {
          {"OnAfterTrickDetection", "+"},
          {"OnAirTime", "+"},
          {"OnAirTimeCompleted", "+"},
          {"OnBackflipCompleted", "+"},
          {"OnBeforeTrickDetection", "+"},
          {"OnCareerRaceWon", "+"},
          {"OnCrash", "+"},
          {"OnCrossFinishLine", "a.OnCrossFinishLine +"},
          {"OnDuelMatchFinished", "+"},
          {"OnEventRaceWon", "+"},
          {"OnFinishRace", "a.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "+"},
          {"OnNosie", "+"},
          {"OnNosieCompleted", "+"},
          {"OnOtherMissionCompleted", "+"},
          {"OnPartBoxOpened", "+"},
          {"OnWaterSubmerge", "+"},
          {"OnWaterTime", "+"},
          {"OnWaterTimeCompleted", "+"},
          {"OnWheelie", "+"},
          {"OnWheelieCompleted", "+"},
          {"OnWhip", "+"},
          {"OnWhipCompleted", "+"},
      }}},
    {"LapSame",
     {"a.storedProgress a.currentProgress a.isCompleted",
      {
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime +"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted +"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon +"},
          {"OnCrash", "a.OnCrash +"},
          {"OnCrossFinishLine", "a.OnCrossFinishLine +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "a.OnEventRaceWon +"},
          {"OnFinishRace", "a.OnFinishRace(-1,) a.OnReset +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted +"},
          {"OnLap", "a.OnLap"},
          {"OnNosie", "a.OnNosie +"},
          {"OnNosieCompleted", "a.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge +"},
          {"OnWaterTime", "a.OnWaterTime +"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted +"},
          {"OnWheelie", "a.OnWheelie +"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted +"},
          {"OnWhip", "a.OnWhip +"},
          {"OnWhipCompleted", "a.OnWhipCompleted +"},
      }}},
    {"MultipleAnd",
     {"a.isCompleted a.isCompleted a.storedProgress a.currentProgress b.isCompleted b.storedProgress b.currentProgress",
      {
          {"OnAbortCurrentRace", "a.OnAbortCurrentRace b.OnAbortCurrentRace +"},
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection b.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime b.OnAirTime +"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted b.OnAirTimeCompleted +"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted b.OnBackflipCompleted +"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted b.OnBeforeTrickDetection b.isCompleted +"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon b.OnCareerRaceWon +"},
          {"OnCrash", "a.OnCrash b.OnCrash +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished b.OnDuelMatchFinished +"},
          {"OnEventRaceWon", "a.OnEventRaceWon b.OnEventRaceWon +"},
          {"OnFinishRace", "a.OnFinishRace(-1,) b.OnFinishRace(-1,) +"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected b.OnFinishTimesCollected +"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted b.OnFrontflipCompleted +"},
          {"OnLap", "a.OnLap b.OnLap +"},
          {"OnNosie", "a.OnNosie b.OnNosie +"},
          {"OnNosieCompleted", "a.OnNosieCompleted b.OnNosieCompleted +"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted b.OnOtherMissionCompleted +"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened b.OnPartBoxOpened +"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge b.OnWaterSubmerge +"},
          {"OnWaterTime", "a.OnWaterTime b.OnWaterTime +"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted b.OnWaterTimeCompleted +"},
          {"OnWheelie", "a.OnWheelie b.OnWheelie +"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted b.OnWheelieCompleted +"},
      }}},
    {"Repeat",
     {"a.OnAfterTrickDetection a.currentProgress a.isCompleted",
      {
          {"OnAfterTrickDetection", "a.OnAfterTrickDetection +"},
          {"OnAirTime", "a.OnAirTime"},
          {"OnAirTimeCompleted", "a.OnAirTimeCompleted"},
          {"OnBackflipCompleted", "a.OnBackflipCompleted"},
          {"OnBeforeTrickDetection", "a.OnBeforeTrickDetection a.isCompleted"},
          {"OnCareerRaceWon", "a.OnCareerRaceWon"},
          {"OnCrash", "a.OnCrash"},
          {"OnCrossFinishLine", "a.OnCrossFinishLine +"},
          {"OnDuelMatchFinished", "a.OnDuelMatchFinished"},
          {"OnEventRaceWon", "a.OnEventRaceWon"},
          {"OnFinishRace", "a.OnFinishRace(-1,)"},
          {"OnFinishTimesCollected", "a.OnFinishTimesCollected"},
          {"OnFrontflipCompleted", "a.OnFrontflipCompleted"},
          {"OnLap", "a.OnLap"},
          {"OnNosie", "a.OnNosie"},
          {"OnNosieCompleted", "a.OnNosieCompleted"},
          {"OnOtherMissionCompleted", "a.OnOtherMissionCompleted"},
          {"OnPartBoxOpened", "a.OnPartBoxOpened"},
          {"OnWaterSubmerge", "a.OnWaterSubmerge"},
          {"OnWaterTime", "a.OnWaterTime"},
          {"OnWaterTimeCompleted", "a.OnWaterTimeCompleted"},
          {"OnWheelie", "a.OnWheelie"},
          {"OnWheelieCompleted", "a.OnWheelieCompleted"},
      }}},
};

// Turns a table entry into the exact text that Join should produce for one event. The event name
// is the key from Events.
std::string Expected(const Heard& heard, const std::string& event) {
  const auto it = heard.events.find(event);
  // A missing entry is a claim of its own, namely that the event causes neither a call nor a read
  // in any child. Leaving an event out by mistake therefore fails the test as soon as a child
  // hears it.
  if (it == heard.events.end()) return {};
  std::string s = it->second;
  // Only a "+" in last place is replaced, so it cannot stand in the middle of an entry. The
  // emptiness test comes first because back must not be called on an empty string. For
  // LapEveryOffLap a lone "+" becomes "a.currentProgress a.isCompleted".
  if (!s.empty() && s.back() == '+') s.replace(s.size() - 1, 1, heard.check);
  return s;
}

// Runs each composite setup against each event, so a change in forwarding shows up as a difference
// in text under the composite and event names printed with the failure. The comparison is exact:
// an additional read, a second call or a different order of children fails just as a lost event
// does.
TEST(CompositeEvents, EachCompositePassesItsEventsToItsChildrenAndThenChecks) {
  for (const auto& [kind, make] : Composites()) {
    // Throws if a setup has no entry in kHeard, so a composite added to Composites cannot go
    // unchecked. In the other direction nothing is enforced: a kHeard entry without a matching
    // setup is never looked at.
    const auto& heard = kHeard.at(kind);
    for (const auto& [event, fire] : Events()) {
      // Declared before the composite, so it is destroyed after it and the reference held by the
      // recorders stays valid throughout.
      std::vector<std::string> log;
      auto composite = make(log);
      // Drops anything the children wrote while the composite was built and set up, so that the
      // comparison covers this one event alone.
      log.clear();
      fire(*composite);
      EXPECT_EQ(Join(log), Expected(heard, event)) << kind << " " << event;
    }
  }
}

}  // namespace
