#pragma once
// The blueprints the challenges are made from: data assets read from JSON, one "kind" per
// challenge class from a closed list, composites holding their children's blueprints. They are
// shared and never changed at run time; every race-time state lives in the challenge objects.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "progression/challenges/AvoidChallenges.h"
#include "progression/challenges/BoundsChallenge.h"
#include "progression/challenges/CompositeChallenges.h"
#include "progression/challenges/FlipChallenges.h"
#include "progression/challenges/MeasureChallenges.h"
#include "progression/challenges/TrickTimeChallenges.h"
#include "progression/challenges/WaterChallenges.h"
#include "progression/challenges/WhipScrubChallenges.h"

class TrackChallengeBlueprint;
using BlueprintRef = std::shared_ptr<const TrackChallengeBlueprint>;

class TrackChallengeBlueprint {
 public:
  virtual ~TrackChallengeBlueprint() = default;
  // The kind's name in the data ("AirDuration").
  virtual const char* kind() const = 0;
  // A new challenge of the blueprint's kind with its settings copied in.
  virtual std::unique_ptr<TrackChallenge> OnCreateTrackChallenge() const = 0;
  // The blueprints of the children, for composites.
  virtual std::vector<BlueprintRef> children() const { return {}; }

  // OnCreateTrackChallenge with the description's term copied onto the challenge.
  std::unique_ptr<TrackChallenge> Create() const;

  std::string descriptionLocalizationKey = "CareerChallenges/";
};

// A blueprint rejected: the path of the offending value inside the asset and why.
struct BlueprintError {
  std::string path;
  std::string message;
  std::string what() const { return path + ": " + message; }
};

// Reads one blueprint; path names its place in the asset (for errors). Throws BlueprintError.
BlueprintRef ParseBlueprint(const nlohmann::json& j, const std::string& path);
// The kinds the data may name, in a fixed order.
const std::vector<std::string>& BlueprintKinds();

// ---- the kinds' blueprints

#define GLIMRA_BLUEPRINT_KIND(Name)                   \
  const char* kind() const override { return #Name; } \
  std::unique_ptr<TrackChallenge> OnCreateTrackChallenge() const override;

class BoundsChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(Bounds)
  std::vector<BlueprintRef> children() const override { return {trackChallengeBlueprint}; }
  BlueprintRef trackChallengeBlueprint;
  BoundsChallenge::Settings settings;
};

class LapChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(Lap)
  std::vector<BlueprintRef> children() const override { return {missionBlueprint}; }
  BlueprintRef missionBlueprint;
  LapChallenge::Goal goal = LapChallenge::Goal::EveryLap;
};

class AndChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(And)
  std::vector<BlueprintRef> children() const override { return {challengeBlueprint1, challengeBlueprint2}; }
  BlueprintRef challengeBlueprint1, challengeBlueprint2;
};

class ChainChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(Chain)
  std::vector<BlueprintRef> children() const override { return challengeBlueprints; }
  std::vector<BlueprintRef> challengeBlueprints;
};

class MultipleAndChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(MultipleAnd)
  std::vector<BlueprintRef> children() const override { return challengeBlueprints; }
  std::vector<BlueprintRef> challengeBlueprints;
};

class RepeatChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(Repeat)
  std::vector<BlueprintRef> children() const override { return {trackChallengeBlueprint}; }
  BlueprintRef trackChallengeBlueprint;
  int32_t amount = 1;
};

class FlipChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(Flip)
  FlipChallenge::State state = FlipChallenge::State::Either;
  int32_t amount = 1, amount2 = 1;
};

class MultiFlipChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(MultiFlip)
  MultiFlipChallenge::State state = MultiFlipChallenge::State::Either;
  int32_t consecutiveAmount = 1;
};

class FlipsInARowChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(FlipsInARow)
  std::vector<FlipsInARowChallenge::FlipInfo> flips;
};

class AirDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(AirDuration)
  float duration = 1;
  ChallengeGoal goal = ChallengeGoal::Reach;
  ChallengeScope scope = ChallengeScope::Total;
};

class JumpWithRampChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(JumpWithRamp)
  float jumpDistance = 1;
};

class FinishByTimeChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(FinishByTime)
  float duration = 1;
  bool isRelative = false;
  bool hasToWin = true;
};

class AvoidCrashChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(AvoidCrash)
  bool startWithFullProgressBar = false;
};

class AvoidGroundChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(AvoidGround)
  FailCondition failCondition = FailCondition::AnyWheelTouch;
};

class AvoidMaterialChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(AvoidMaterial)
  FailCondition failCondition = FailCondition::AnyWheelTouch;
  AvoidMaterialChallenge::Avoided avoid;
};

class RiderLeanDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(RiderLeanDuration)
  RiderLeanDurationChallenge::Leaning leanType = RiderLeanDurationChallenge::Leaning::Left;
  RiderLeanDurationChallenge::ProgressType progressType = RiderLeanDurationChallenge::ProgressType::Both;
  float duration = 1;
  bool isAccumulating = false;
};

class ScrubDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(ScrubDuration)
  float duration = 1;
  bool isAccumulating = false;
};

class WheelieDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(WheelieDuration)
  WheelieDurationChallenge::State state = WheelieDurationChallenge::State::Rear;
  float duration = 1;
  bool isAccumulating = false;
};

class WhipDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(WhipDuration)
  float duration = 1;
  bool isAccumulating = false;
};

class UpsideDownDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(UpsideDownDuration)
  float duration = 1;
  ChallengeScope scope = ChallengeScope::Total;
};

class WaterDurationChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(WaterDuration)
  float duration = 1;
  ChallengeGoal goal = ChallengeGoal::Reach;
  ChallengeScope scope = ChallengeScope::Total;
};

class WaterSubmergeChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  GLIMRA_BLUEPRINT_KIND(WaterSubmerge)
  float depth = 1;
  ChallengeGoal goal = ChallengeGoal::Reach;
};

// The whip and scrub counts: the twins share a class and differ in the trick.
class TrickCountChallengeBlueprint : public TrackChallengeBlueprint {
 public:
  const char* kind() const override;
  std::unique_ptr<TrackChallenge> OnCreateTrackChallenge() const override;
  enum class Rule : int32_t { Count = 0, InARow = 1, OverTheFinishLine = 2 };
  CountedTrick trick = CountedTrick::Whip;
  Rule rule = Rule::Count;
  int32_t amount = 1;
};

#undef GLIMRA_BLUEPRINT_KIND

// What keeps a race from completing the tree, one line a part: a kind no control drives (the
// scrubs), or a child of an and or a multiple-and that completes only at the finish crossing or
// counts whips or scrubs (neither event reaches those children). Empty when every part can.
std::vector<std::string> WhyNoRaceCompletes(const TrackChallengeBlueprint& blueprint);
