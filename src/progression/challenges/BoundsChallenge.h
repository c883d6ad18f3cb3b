#pragma once
// Restricts an inner challenge to a stretch of the track: the inner challenge counts only while
// an attempt is under way; the relations say where an attempt may start and where a finished one
// counts, the attempt style what a failed attempt leads to, and the stretch may repeat every lap.
#include <memory>

#include "progression/challenges/TrackChallenge.h"

class BoundsChallenge : public TrackChallenge {
 public:
  enum class BoundsRelation : int32_t {
    Anywhere = 0,
    LeftOfBounds = 1,
    InsideBounds = 2,
    RightOfBounds = 3,
    LeftOrInsideOfBounds = 4,
    RightOrInsideOfBounds = 5
  };
  enum class AttemptStyle : int32_t {
    OneAttemptPerLap = 0,
    MultipleAttemptsPerLap = 1,
    MultipleAttemptsAcrossLevel = 2
  };
  enum class TrackMaterial : int32_t { Void = 0, Packed = 1, Powder = 2, Ice = 3, Ramp = 4, Water = 5 };
  struct LocalBounds {
    float left = 0, right = 0;
  };
  struct Settings {
    float leftBound = 0, rightBound = 0;
    BoundsRelation mustStartAt = BoundsRelation::Anywhere;
    BoundsRelation mustCompleteAt = BoundsRelation::Anywhere;
    AttemptStyle attemptStyle = AttemptStyle::OneAttemptPerLap;
    bool repeatEveryLap = false;
    bool scaleProgressWithBounds = false;
    bool allowProgressOutsideOfBounds = false;
    bool mustStartFromGround = false;
    bool resetFailToTryAgainNextLap = false;
    TrackMaterial avoidTrackMaterial = TrackMaterial::Void;
  };

  BoundsChallenge(std::unique_ptr<TrackChallenge> inner, const Settings& settings);
  const char* kindName() const override { return "Bounds"; }

  void OnOtherMissionCompleted() override;
  void OnCareerRaceWon() override;
  void OnDuelMatchFinished(bool won) override;
  void OnEventRaceWon(const RaceEvent& e) override;
  void OnPartBoxOpened() override;
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) override;
  void OnLap(int32_t lap, int32_t totalLaps) override;
  void OnAbortCurrentRace(float raceDuration, MissionRaceType raceType, bool dueToRestart) override;
  void OnCrossFinishLine(const MissionPlayer& player) override;
  void OnFinishRace(bool didPlayerWin, MissionRaceType raceType, float raceDuration, int32_t placement,
                    const std::string& trackId) override;
  void OnAirTime(float seconds, const MissionPlayer& player) override;
  void OnAirTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnWaterTime(float seconds, const MissionPlayer& player) override;
  void OnWaterTimeCompleted(float seconds, const MissionPlayer& player) override;
  void OnWaterSubmerge(float depth, const MissionPlayer& player) override;
  void OnWheelie(float time, float deltaTime) override;
  void OnWheelieCompleted(float seconds) override;
  void OnNosie(float time, float deltaTime) override;
  void OnNosieCompleted(float seconds) override;
  void OnWhip(float time, float deltaTime) override;
  void OnWhipCompleted(float seconds) override;
  void OnBackflipCompleted() override;
  void OnFrontflipCompleted() override;
  void OnCrash() override;

  Icon icon() const override;
  std::string GetProgressText(float) const override { return {}; }
  void OnReset() override;
  void OnBeforeTrickDetection(const ChallengeFrame& frame) override;
  void OnAfterTrickDetection() override { trackChallenge->AfterTrickDetection(); }
  void SetLocalizationParams(LocalizationParamsManager& params) const override {
    trackChallenge->SetLocalizationParams(params);
  }
  // One box a stretch of DebugAreas, "TrackChallenge_" + id + "_Area" (+ "_lap" + i when it
  // repeats), under the level's object; made once, while the level has a track.
  void DrawBoundsOnTrack(const Level& level) override;

  bool IsEvaluating() const { return isEvaluatingChallenge; }
  bool IsAvoidTimeChallenge() const;
  LocalBounds GetLocalBounds();
  bool CanStartEvaluation(float left, float right) const { return Holds(settings.mustStartAt, left, right); }
  bool CanEndEvaluation(float left, float right) const { return Holds(settings.mustCompleteAt, left, right); }
  bool BeginEvaluating();
  void CheckCompletion();
  void UpdateProgress(float left, float right);
  void TryToFail();
  void SoftReset();

  // The debug drawing's boxes, as (left, right) in track x from the start line, one per lap.
  std::vector<LocalBounds> DebugAreas() const;

  std::unique_ptr<TrackChallenge> trackChallenge;
  Settings settings;
  float playerX = 0;
  int32_t currentLapIndex = 0;
  bool isEvaluatingChallenge = false;
  bool hasLevel = false;
  float lapLength = 0;
  int32_t laps = 1;
  bool wasInsideBounds = false;
  bool hasTouchedGroundInStartArea = false;
  int32_t lapIndexPreviousCheck = 1;
  bool areasDrawn = false;

 private:
  // A lap of no length cannot repeat: the stretch then stays where it is.
  bool Repeats() const { return settings.repeatEveryLap && lapLength > 0; }
  bool Holds(BoundsRelation r, float left, float right) const;
  void Complete();
  // An event that reaches the inner challenge only during an attempt.
  template <class F>
  void Gated(F&& pass) {
    if (!BeginEvaluating()) return;
    pass(*trackChallenge);
    CheckCompletion();
  }
};
