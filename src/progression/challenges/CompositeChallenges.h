/*
 * Routes race events from a composite down to the challenges it holds. A shared event reaches
 * PassOn as a callable, and each concrete class supplies its own PassOn to pick the children that
 * get it. Events outside the shared set, such as whips and the finish line, reach a child only
 * where a class overrides them. Children are held by unique_ptr from construction on, and most
 * icons are read straight from a child, so a composite needs real children from the start.
 */
#pragma once
// Challenges made of other challenges, which they own and pass a fixed set of events to: one in
// every lap or in one lap (Lap), two in one race (And), a list one after the other in one
// combination (Chain), a list in one race (MultipleAnd), one a number of times (Repeat).
#include <functional>
#include <memory>
#include <vector>

#include "progression/challenges/TrackChallenge.h"

// The events every composite passes on go through PassOn, which says which children hear them
// and what follows; a composite overrides the events it treats otherwise.
class CompositeChallenge : public TrackChallenge {
 public:
  void OnOtherMissionCompleted() override;
  void OnCareerRaceWon() override;
  void OnDuelMatchFinished(bool won) override;
  void OnEventRaceWon(const RaceEvent& e) override;
  void OnPartBoxOpened() override;
  void OnAirTime(float s, const MissionPlayer& p) override;
  void OnAirTimeCompleted(float s, const MissionPlayer& p) override;
  void OnWaterTime(float s, const MissionPlayer& p) override;
  void OnWaterTimeCompleted(float s, const MissionPlayer& p) override;
  void OnWaterSubmerge(float d, const MissionPlayer& p) override;
  void OnWheelie(float t, float dt) override;
  void OnWheelieCompleted(float s) override;
  void OnNosie(float t, float dt) override;
  void OnNosieCompleted(float s) override;
  void OnBackflipCompleted() override;
  void OnFrontflipCompleted() override;
  void OnCrash() override;
  void OnLap(int32_t lap, int32_t totalLaps) override;
  void OnFinishTimesCollected(float p, float b) override;
  // The children hear no placement and no track.
  void OnFinishRace(bool won, MissionRaceType t, float d, int32_t placement, const std::string& track) override;
  // A child such as a GuardedChallenge takes its ragdoll flag and respawn time from this call; if
  // it were not passed on, the child would time its stretches against stale values.
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void OnAfterTrickDetection() override;

 protected:
  using Delivery = std::function<void(TrackChallenge&)>;
  // An override may run the callable on one child, several or none, so a delivery must not count
  // on being run exactly once.
  virtual void PassOn(const Delivery& deliver) = 0;
};

class LapChallenge : public CompositeChallenge {
 public:
  enum class Goal : int32_t { EveryLap = 0, SameLap = 1 };
  // Takes over the child, which must not be null: icon() and SetLocalizationParams() use it
  // without a test.
  LapChallenge(std::unique_ptr<TrackChallenge> inner, Goal goal) : trackChallenge(std::move(inner)), goal(goal) {}
  const char* kindName() const override { return "Lap"; }

  // Whips are not among the shared events, so without these two overrides the child would never
  // hear of one.
  void OnWhip(float t, float dt) override;
  void OnWhipCompleted(float s) override;
  void OnLap(int32_t lap, int32_t totalLaps) override;
  void OnFinishTimesCollected(float p, float b) override;
  void OnCrossFinishLine(const MissionPlayer& p) override;
  void OnFinishRace(bool won, MissionRaceType t, float d, int32_t placement, const std::string& track) override;

  Icon icon() const override { return trackChallenge->icon(); }
  std::string GetProgressText(float progress) const override;
  // No other composite here hands this call to a child, so a lap goal's text is filled with the
  // child's own numbers.
  void SetLocalizationParams(LocalizationParamsManager& params) const override {
    trackChallenge->SetLocalizationParams(params);
  }
  void OnReset() override;
  void OnAfterTrickDetection() override;

  // Compares two counters that both start at 0: with completedLaps at 2, currentLap 2 passes and 3
  // does not, so one lap left uncompleted puts them out of step.
  bool IsOnRightLap() const { return currentLap == completedLaps; }
  void CheckCompletion();

  std::unique_ptr<TrackChallenge> trackChallenge;
  Goal goal;
  int32_t totalLaps = 0;
  int32_t currentLap = 0;
  int32_t completedLaps = 0;

 protected:
  void PassOn(const Delivery& deliver) override;
};

class AndChallenge : public CompositeChallenge {
 public:
  AndChallenge(std::unique_ptr<TrackChallenge> a, std::unique_ptr<TrackChallenge> b)
      : challenge1(std::move(a)), challenge2(std::move(b)) {}
  const char* kindName() const override { return "And"; }

  void OnAbortCurrentRace(float d, MissionRaceType t, bool restart) override;

  // The first child's icon stands for the pair, so the order of the constructor arguments is
  // visible to the player.
  Icon icon() const override { return challenge1->icon(); }
  // The 2 is the number of children and has to change with it.
  std::string GetProgressText(float progress) const override { return challengetext::CountText(2, progress); }
  void OnReset() override;
  void CheckCompletion();

  std::unique_ptr<TrackChallenge> challenge1, challenge2;

 protected:
  void PassOn(const Delivery& deliver) override;
};

class ChainChallenge : public CompositeChallenge {
 public:
  explicit ChainChallenge(std::vector<std::unique_ptr<TrackChallenge>> list) : challenges(std::move(list)) {}
  const char* kindName() const override { return "Chain"; }

  void OnWhip(float t, float dt) override;
  void OnWhipCompleted(float s) override;
  void OnCrash() override;
  void OnAbortCurrentRace(float d, MissionRaceType t, bool restart) override;
  void OnInsideBounds(float x, float l, float r) override;

  Icon icon() const override { return Icon::Trickcombo; }
  std::string GetProgressText(float progress) const override {
    // Progress is shown in whole children, so a chain of three counts out of 3 whatever the
    // targets inside it are.
    return challengetext::CountText(static_cast<int32_t>(challenges.size()), progress);
  }
  void OnReset() override;
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void CheckCompletion();

  // Const only for the chain itself: the child comes back mutable, because a unique_ptr does not
  // pass its constness on to what it owns.
  TrackChallenge& currentChallenge() const;
  // The size is cast to a signed type before 1 is taken off, so an empty list gives -1 and the
  // test holds instead of wrapping round. With three children it holds from index 2.
  bool isLastChallenge() const { return currentChallengeIndex >= static_cast<int32_t>(challenges.size()) - 1; }

  std::vector<std::unique_ptr<TrackChallenge>> challenges;
  int32_t currentChallengeIndex = 0;
  bool hasCurrentChallengeStarted = false;
  bool isTouchingGround = false;

 protected:
  void PassOn(const Delivery& deliver) override;
};

class MultipleAndChallenge : public CompositeChallenge {
 public:
  explicit MultipleAndChallenge(std::vector<std::unique_ptr<TrackChallenge>> list) : challenges(std::move(list)) {}
  const char* kindName() const override { return "MultipleAnd"; }

  void OnAbortCurrentRace(float d, MissionRaceType t, bool restart) override;

  // Needs at least one child, since front() on an empty vector is undefined.
  Icon icon() const override { return challenges.front()->icon(); }
  std::string GetProgressText(float) const override;
  void OnReset() override;
  void CheckCompletion();

  std::vector<std::unique_ptr<TrackChallenge>> challenges;
  int32_t completedChallenges = 0;

 protected:
  void PassOn(const Delivery& deliver) override;
};

class RepeatChallenge : public CompositeChallenge {
 public:
  RepeatChallenge(std::unique_ptr<TrackChallenge> inner, int32_t amount)
      : trackChallenge(std::move(inner)), amount(amount) {}
  const char* kindName() const override { return "Repeat"; }

  void OnCrossFinishLine(const MissionPlayer& p) override {
    // The child settles first, so a completion it reaches at the line is there when
    // CheckCompletion looks; in the other order that look would miss it.
    trackChallenge->OnCrossFinishLine(p);
    CheckCompletion();
  }

  Icon icon() const override { return trackChallenge->icon(); }
  // Counts repeats and not the child's own target: a child wanted three times is shown out of 3.
  std::string GetProgressText(float progress) const override { return challengetext::CountText(amount, progress); }
  void OnReset() override;
  void OnAfterTrickDetection() override;
  void CheckCompletion();

  std::unique_ptr<TrackChallenge> trackChallenge;
  int32_t amount;
  int32_t counter = 0;

 protected:
  // Checks only at the finish line and after detection.
  void PassOn(const Delivery& deliver) override { deliver(*trackChallenge); }
};
