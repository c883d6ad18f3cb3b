/*
 * Turns JSON into a tree of blueprints, and a blueprint tree into live challenges. ParseBlueprint
 * looks up the kind in a table of parsers; the parser reads its values through Fields, and kinds
 * that wrap others come back to ParseBlueprint for each child. Any bad input throws a
 * BlueprintError holding the path of the field at fault, so a caller gets a whole tree or none.
 * Create later walks the tree and builds new challenges without changing it. WhyNoRaceCompletes
 * inspects a parsed tree for combinations that cannot be finished.
 */
#include "progression/challenges/TrackChallengeBlueprint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

using nlohmann::json;

std::unique_ptr<TrackChallenge> TrackChallengeBlueprint::Create() const {
  // The kind's hook must return an object, since it is used at once. The description key is set
  // here for every kind, and wrapped children also come through Create, so each keeps its own.
  std::unique_ptr<TrackChallenge> c = OnCreateTrackChallenge();
  c->descriptionLocalizationKey = descriptionLocalizationKey;
  return c;
}

// ---- creation

std::unique_ptr<TrackChallenge> BoundsChallengeBlueprint::OnCreateTrackChallenge() const {
  // The inner blueprint has to be set by now. Parsing ensures that, because Child rejects an
  // absent one; a blueprint filled in by code must do the same.
  auto c = std::make_unique<BoundsChallenge>(trackChallengeBlueprint->Create(), settings);
  c->lapIndexPreviousCheck = 1;
  return c;
}
std::unique_ptr<TrackChallenge> LapChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<LapChallenge>(missionBlueprint->Create(), goal);
}
std::unique_ptr<TrackChallenge> AndChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<AndChallenge>(challengeBlueprint1->Create(), challengeBlueprint2->Create());
}
namespace {
// Shared by the kinds that hold a list. The challenges come out in list order, and the caller
// takes ownership of them.
std::vector<std::unique_ptr<TrackChallenge>> CreateAll(const std::vector<BlueprintRef>& list) {
  std::vector<std::unique_ptr<TrackChallenge>> out;
  for (const BlueprintRef& b : list) out.push_back(b->Create());
  return out;
}
}  // namespace
std::unique_ptr<TrackChallenge> ChainChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<ChainChallenge>(CreateAll(challengeBlueprints));
}
std::unique_ptr<TrackChallenge> MultipleAndChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<MultipleAndChallenge>(CreateAll(challengeBlueprints));
}
std::unique_ptr<TrackChallenge> RepeatChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<RepeatChallenge>(trackChallengeBlueprint->Create(), amount);
}
std::unique_ptr<TrackChallenge> FlipChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<FlipChallenge>(state, amount, amount2);
}
std::unique_ptr<TrackChallenge> MultiFlipChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<MultiFlipChallenge>(state, consecutiveAmount);
}
std::unique_ptr<TrackChallenge> FlipsInARowChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<FlipsInARowChallenge>(flips);
}
std::unique_ptr<TrackChallenge> AirDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<AirDurationChallenge>(duration, goal, scope);
}
std::unique_ptr<TrackChallenge> JumpWithRampChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<JumpWithRampChallenge>(jumpDistance);
}
std::unique_ptr<TrackChallenge> FinishByTimeChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<FinishByTimeChallenge>(duration, isRelative, hasToWin);
}
std::unique_ptr<TrackChallenge> AvoidCrashChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<AvoidCrashChallenge>(startWithFullProgressBar);
}
std::unique_ptr<TrackChallenge> AvoidGroundChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<AvoidGroundChallenge>(failCondition);
}
std::unique_ptr<TrackChallenge> AvoidMaterialChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<AvoidMaterialChallenge>(failCondition, avoid);
}
std::unique_ptr<TrackChallenge> RiderLeanDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<RiderLeanDurationChallenge>(leanType, progressType, duration, isAccumulating);
}
std::unique_ptr<TrackChallenge> ScrubDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<ScrubDurationChallenge>(duration, isAccumulating);
}
std::unique_ptr<TrackChallenge> WheelieDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<WheelieDurationChallenge>(state, duration, isAccumulating);
}
std::unique_ptr<TrackChallenge> WhipDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<WhipDurationChallenge>(duration, isAccumulating);
}
std::unique_ptr<TrackChallenge> UpsideDownDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<UpsideDownDurationChallenge>(duration, scope);
}
std::unique_ptr<TrackChallenge> WaterDurationChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<WaterDurationChallenge>(duration, goal, scope);
}
std::unique_ptr<TrackChallenge> WaterSubmergeChallengeBlueprint::OnCreateTrackChallenge() const {
  return std::make_unique<WaterSubmergeChallenge>(depth, goal);
}

// One blueprint class stands for six kinds, so the name is worked out from trick and rule: Whip
// with InARow gives "WhipsInARow". The names must match those in Parsers and in the checks at the
// end, which compare text.
const char* TrickCountChallengeBlueprint::kind() const {
  const bool whip = trick == CountedTrick::Whip;
  switch (rule) {
    case Rule::InARow:
      return whip ? "WhipsInARow" : "ScrubsInARow";
    case Rule::OverTheFinishLine:
      return whip ? "WhipOverTheFinishLine" : "ScrubOverTheFinishLine";
    // Leaves the switch for the plain names below. Without a default label, a compiler can warn
    // when a new Rule is not handled.
    case Rule::Count:
      break;
  }
  return whip ? "Whip" : "Scrub";
}
std::unique_ptr<TrackChallenge> TrickCountChallengeBlueprint::OnCreateTrackChallenge() const {
  switch (rule) {
    case Rule::InARow:
      return std::make_unique<TricksInARowChallenge>(trick, amount);
    // The amount is not passed on, as TrickCount does not read one for this rule.
    case Rule::OverTheFinishLine:
      return std::make_unique<TrickOverTheFinishLineChallenge>(trick);
    case Rule::Count:
      break;
  }
  return std::make_unique<TrickCountChallenge>(trick, amount);
}

// ---- reading

namespace {

// Being noreturn lets callers use a pointer right after testing it, and lets Enum and
// ParseBlueprint end without a return.
[[noreturn]] void Reject(const std::string& path, const std::string& message) { throw BlueprintError{path, message}; }

// A vector keeps the names in written order, which is also the order in which the error text lists
// them.
template <class E>
using Names = std::vector<std::pair<const char*, E>>;

// One JSON object's fields: each read marks its key; Done rejects any key left over.
class Fields {
 public:
  Fields(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    // Checked before any lookup, so the readers below can rely on having an object.
    if (!j_.is_object()) Reject(path_, "a blueprint must be an object");
  }
  // Under path "a", the key "duration" becomes "a.duration". Each level adds one dot, which
  // ParseBlueprint counts to limit nesting.
  std::string At(const std::string& key) const { return path_ + "." + key; }
  const json* Find(const std::string& key) {
    // Marked even when absent, so Done knows every key the parser asked for. A null value counts
    // as absent, so optional fields then take their default.
    used_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() || it->is_null() ? nullptr : &*it;
  }
  float Float(const std::string& key, float def, bool positive) {
    const json* v = Find(key);
    if (!v) {
      // A default of 0 together with positive is how a parser makes a field required: there is no
      // valid value to fall back on.
      if (positive && def <= 0) Reject(At(key), "missing");
      return def;
    }
    if (!v->is_number()) Reject(At(key), "not a number");
    const double d = v->get<double>();
    // The range is checked on the double, before narrowing to float, and holds for both signs.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Reject(At(key), "out of range");
    if (positive && !(d > 0)) Reject(At(key), "must be above 0");
    return static_cast<float>(d);
  }
  float RequiredFloat(const std::string& key) {
    // Bounds may be 0 or negative, so no default could stand for absence as it does in Float; the
    // key itself is looked up instead.
    if (!j_.contains(key)) Reject(At(key), "missing");
    return Float(key, 0, false);
  }
  // The default is returned without being held against atLeast, so a parser can pass one below the
  // minimum to recognise an absent field, as Repeat does.
  int32_t Int(const std::string& key, int32_t def, int32_t atLeast) {
    const json* v = Find(key);
    if (!v) return def;
    // A number written as 2.0 is stored as a floating value and is refused here, even though it is
    // whole.
    if (!v->is_number_integer()) Reject(At(key), "not a whole number");
    // Read as 64 bits, so the limits are applied before the value is narrowed.
    const int64_t n = v->get<int64_t>();
    if (n < atLeast) Reject(At(key), "must be at least " + std::to_string(atLeast));
    if (n > 1000000) Reject(At(key), "out of range");
    return static_cast<int32_t>(n);
  }
  bool Bool(const std::string& key, bool def) {
    const json* v = Find(key);
    if (!v) return def;
    // Numbers are not converted: 1 or 0 is an error.
    if (!v->is_boolean()) Reject(At(key), "not true or false");
    return v->get<bool>();
  }
  template <class E>
  E Enum(const std::string& key, E def, const Names<E>& names) {
    const json* v = Find(key);
    if (!v) return def;
    // Names match exactly, including case. A value of another type skips the loop and gets the
    // same error as an unknown name.
    if (v->is_string())
      for (const auto& [name, value] : names)
        if (v->get<std::string>() == name) return value;
    // For a goal of "reach" the message reads: unknown value "reach" (one of Reach, Avoid).
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + std::string(n.first);
    Reject(At(key), "unknown value " + v->dump() + " (one of " + known + ")");
  }
  BlueprintRef Child(const std::string& key) {
    const json* v = Find(key);
    if (!v) Reject(At(key), "missing");
    // The recursion step: the child is parsed in full, with its own check for unknown fields,
    // before the parent reads on.
    return ParseBlueprint(*v, At(key));
  }
  std::vector<BlueprintRef> Children(const std::string& key, size_t atLeast) {
    const json* v = Find(key);
    if (!v || !v->is_array()) Reject(At(key), "must be a list of blueprints");
    // The length is checked before any entry is parsed, so a short list is reported ahead of
    // faults inside it.
    if (v->size() < atLeast) Reject(At(key), "must hold at least " + std::to_string(atLeast));
    std::vector<BlueprintRef> out;
    // The index goes into the path, as in "a.challengeBlueprints[2]", so an error names the entry.
    // Brackets add no dot, so a list costs one level of depth like a single child.
    for (size_t i = 0; i < v->size(); ++i)
      out.push_back(ParseBlueprint((*v)[i], At(key) + "[" + std::to_string(i) + "]"));
    return out;
  }
  // Has to run after the last read, since any key not asked for by then is an error. That way a
  // misspelt optional field such as "ammount" is reported instead of quietly taking its default.
  void Done() const {
    for (const auto& [key, value] : j_.items())
      if (!used_.count(key)) Reject(At(key), "unknown field");
  }

 private:
  // Borrowed, not copied: the JSON must outlive this reader, as must the pointers that Find
  // returns into it.
  const json& j_;
  std::string path_;
  std::set<std::string> used_;
};

// These tables are shared by several kinds. An enum value cannot be read from JSON until its name
// is listed here.
const Names<ChallengeGoal> kGoals = {{"Reach", ChallengeGoal::Reach}, {"Avoid", ChallengeGoal::Avoid}};
const Names<ChallengeScope> kScopes = {{"Total", ChallengeScope::Total}, {"Current", ChallengeScope::Current}};
const Names<FailCondition> kFailConditions = {{"AnyWheelTouch", FailCondition::AnyWheelTouch},
                                              {"BothWheelsTouch", FailCondition::BothWheelsTouch},
                                              {"FrontWheelTouch", FailCondition::FrontWheelTouch},
                                              {"RearWheelTouch", FailCondition::RearWheelTouch}};

using Parser = std::function<std::shared_ptr<TrackChallengeBlueprint>(Fields&)>;

template <class B>
std::shared_ptr<B> Make() {
  // Gives back the concrete type, so a parser can fill in the kind's own fields before the pointer
  // converts to the base type.
  return std::make_shared<B>();
}

std::shared_ptr<TrackChallengeBlueprint> TrickCount(Fields& f, CountedTrick trick,
                                                    TrickCountChallengeBlueprint::Rule rule) {
  auto b = Make<TrickCountChallengeBlueprint>();
  b->trick = trick;
  b->rule = rule;
  // The finish line rule never asks for an amount, so a blueprint that gives one is rejected by
  // Done as having an unknown field.
  if (rule != TrickCountChallengeBlueprint::Rule::OverTheFinishLine) b->amount = f.Int("amount", 1, 1);
  return b;
}

// The table is built on the first call and then reused. It is a list rather than a map, so
// BlueprintKinds can report the kinds in this order. A new kind needs an entry here to be
// readable; its "kind" and "description" are handled by ParseBlueprint.
const std::vector<std::pair<std::string, Parser>>& Parsers() {
  using BR = BoundsChallenge::BoundsRelation;
  using Rule = TrickCountChallengeBlueprint::Rule;
  // Static, so the lambdas below can name it without capturing it, and it lives as long as they
  // do.
  static const Names<BR> relations = {{"Anywhere", BR::Anywhere},
                                      {"LeftOfBounds", BR::LeftOfBounds},
                                      {"InsideBounds", BR::InsideBounds},
                                      {"RightOfBounds", BR::RightOfBounds},
                                      {"LeftOrInsideOfBounds", BR::LeftOrInsideOfBounds},
                                      {"RightOrInsideOfBounds", BR::RightOrInsideOfBounds}};
  static const std::vector<std::pair<std::string, Parser>> parsers = {
      {"Bounds",
       [](Fields& f) {
         using AS = BoundsChallenge::AttemptStyle;
         using TM = BoundsChallenge::TrackMaterial;
         auto b = Make<BoundsChallengeBlueprint>();
         b->trackChallengeBlueprint = f.Child("trackChallengeBlueprint");
         auto& s = b->settings;
         s.leftBound = f.RequiredFloat("leftBound");
         s.rightBound = f.RequiredFloat("rightBound");
         // Equal bounds pass: 50 and 50 is accepted, while 50 and 40 is reported at rightBound.
         if (s.rightBound < s.leftBound) Reject(f.At("rightBound"), "lies left of leftBound");
         // Both relations fall back to Anywhere, so a blueprint that gives just the two bounds
         // sets no condition on where to start or complete.
         s.mustStartAt = f.Enum("mustStartAt", BR::Anywhere, relations);
         s.mustCompleteAt = f.Enum("mustCompleteAt", BR::Anywhere, relations);
         s.attemptStyle = f.Enum<AS>("attemptStyle", AS::OneAttemptPerLap,
                                     {{"OneAttemptPerLap", AS::OneAttemptPerLap},
                                      {"MultipleAttemptsPerLap", AS::MultipleAttemptsPerLap},
                                      {"MultipleAttemptsAcrossLevel", AS::MultipleAttemptsAcrossLevel}});
         s.repeatEveryLap = f.Bool("repeatEveryLap", false);
         s.scaleProgressWithBounds = f.Bool("scaleProgressWithBounds", false);
         s.allowProgressOutsideOfBounds = f.Bool("allowProgressOutsideOfBounds", false);
         s.mustStartFromGround = f.Bool("mustStartFromGround", false);
         s.resetFailToTryAgainNextLap = f.Bool("resetFailToTryAgainNextLap", false);
         s.avoidTrackMaterial = f.Enum<TM>("avoidTrackMaterial", TM::Void,
                                           {{"Void", TM::Void},
                                            {"Packed", TM::Packed},
                                            {"Powder", TM::Powder},
                                            {"Ice", TM::Ice},
                                            {"Ramp", TM::Ramp},
                                            {"Water", TM::Water}});
         return b;
       }},
      {"Lap",
       [](Fields& f) {
         auto b = Make<LapChallengeBlueprint>();
         b->missionBlueprint = f.Child("missionBlueprint");
         b->goal = f.Enum<LapChallenge::Goal>(
             "goal", LapChallenge::Goal::EveryLap,
             {{"EveryLap", LapChallenge::Goal::EveryLap}, {"SameLap", LapChallenge::Goal::SameLap}});
         return b;
       }},
      {"And",
       [](Fields& f) {
         auto b = Make<AndChallengeBlueprint>();
         // Exactly two children, both required; MultipleAnd takes a list of one or more instead.
         b->challengeBlueprint1 = f.Child("challengeBlueprint1");
         b->challengeBlueprint2 = f.Child("challengeBlueprint2");
         return b;
       }},
      {"Chain",
       [](Fields& f) {
         auto b = Make<ChainChallengeBlueprint>();
         // An empty list is an error, but a single child is accepted.
         b->challengeBlueprints = f.Children("challengeBlueprints", 1);
         return b;
       }},
      {"MultipleAnd",
       [](Fields& f) {
         auto b = Make<MultipleAndChallengeBlueprint>();
         b->challengeBlueprints = f.Children("challengeBlueprints", 1);
         return b;
       }},
      {"Repeat",
       [](Fields& f) {
         auto b = Make<RepeatChallengeBlueprint>();
         b->trackChallengeBlueprint = f.Child("trackChallengeBlueprint");
         // Zero cannot come from the JSON, as the minimum is 1, so it marks an absent field.
         // Writing 0 gives "must be at least 1", leaving the field out gives "missing".
         b->amount = f.Int("amount", 0, 1);
         if (b->amount < 1) Reject(f.At("amount"), "missing");
         return b;
       }},
      {"Flip",
       [](Fields& f) {
         using S = FlipChallenge::State;
         auto b = Make<FlipChallengeBlueprint>();
         b->state = f.Enum<S>(
             "state", S::Either,
             {{"Backflips", S::Backflips}, {"Frontflips", S::Frontflips}, {"Either", S::Either}, {"Both", S::Both}});
         b->amount = f.Int("amount", 1, 1);
         // Depends on the state read above, so the order matters. With Both, the second count
         // defaults to 1 and may not be lower; with the other states it defaults to 0, and 0 may
         // also be written.
         b->amount2 = f.Int("amount2", b->state == S::Both ? 1 : 0, b->state == S::Both ? 1 : 0);
         return b;
       }},
      {"MultiFlip",
       [](Fields& f) {
         using S = MultiFlipChallenge::State;
         auto b = Make<MultiFlipChallengeBlueprint>();
         // Both is not offered here, so that name is refused as unknown although Flip accepts it.
         b->state = f.Enum<S>("state", S::Either,
                              {{"Backflips", S::Backflips}, {"Frontflips", S::Frontflips}, {"Either", S::Either}});
         b->consecutiveAmount = f.Int("consecutiveAmount", 1, 1);
         return b;
       }},
      {"FlipsInARow",
       [](Fields& f) {
         using T = FlipsInARowChallenge::FlipType;
         auto b = Make<FlipsInARowChallengeBlueprint>();
         const json* list = f.Find("flips");
         // Read by hand rather than through Children, because the entries are plain objects
         // without a kind.
         if (!list || !list->is_array() || list->empty()) Reject(f.At("flips"), "must be a list of flips");
         for (size_t i = 0; i < list->size(); ++i) {
           // Each entry gets its own reader, with a path such as "a.flips[1]". The outer Done sees
           // only the key "flips", so the entry needs its own Done to catch unknown fields.
           Fields e((*list)[i], f.At("flips") + "[" + std::to_string(i) + "]");
           FlipsInARowChallenge::FlipInfo info;
           // An empty object is a valid entry: it means one back flip in one jump.
           info.flipType = e.Enum<T>("flipType", T::Back, {{"Back", T::Back}, {"Front", T::Front}, {"Any", T::Any}});
           info.flipsRequiredInOneJump = e.Int("flipsRequiredInOneJump", 1, 1);
           e.Done();
           b->flips.push_back(info);
         }
         return b;
       }},
      {"AirDuration",
       [](Fields& f) {
         auto b = Make<AirDurationChallengeBlueprint>();
         // The 0 is not a usable default: with positive set, leaving the field out is an error.
         // The other durations, the jump distance and the depth are read the same way.
         b->duration = f.Float("duration", 0, true);
         b->goal = f.Enum("goal", ChallengeGoal::Reach, kGoals);
         b->scope = f.Enum("scope", ChallengeScope::Total, kScopes);
         return b;
       }},
      {"JumpWithRamp",
       [](Fields& f) {
         auto b = Make<JumpWithRampChallengeBlueprint>();
         // Kept above 0 because the jump's progress is the flown distance divided by this.
         b->jumpDistance = f.Float("jumpDistance", 0, true);
         return b;
       }},
      {"FinishByTime",
       [](Fields& f) {
         auto b = Make<FinishByTimeChallengeBlueprint>();
         b->duration = f.Float("duration", 0, true);
         b->isRelative = f.Bool("isRelative", false);
         // Left out, this is true, and a slower player then fails even under the limit: with a
         // limit of 60, a player at 55 and a best opponent at 50, the test is not made. With
         // false, the 55 passes. A relative target passes the same either way, as a positive
         // margin already means being ahead.
         b->hasToWin = f.Bool("hasToWin", true);
         return b;
       }},
      {"AvoidCrash",
       [](Fields& f) {
         auto b = Make<AvoidCrashChallengeBlueprint>();
         b->startWithFullProgressBar = f.Bool("startWithFullProgressBar", false);
         return b;
       }},
      {"AvoidGround",
       [](Fields& f) {
         auto b = Make<AvoidGroundChallengeBlueprint>();
         b->failCondition = f.Enum("failCondition", FailCondition::AnyWheelTouch, kFailConditions);
         return b;
       }},
      {"AvoidMaterial",
       [](Fields& f) {
         auto b = Make<AvoidMaterialChallengeBlueprint>();
         b->failCondition = f.Enum("failCondition", FailCondition::AnyWheelTouch, kFailConditions);
         // The first four surfaces are avoided unless switched off, while water is avoided only
         // when asked for. A blueprint with none of these fields therefore avoids four.
         b->avoid.packedSnow = f.Bool("avoidPackedSnow", true);
         b->avoid.powderSnow = f.Bool("avoidPowderSnow", true);
         b->avoid.ice = f.Bool("avoidIce", true);
         b->avoid.ramp = f.Bool("avoidRamp", true);
         b->avoid.water = f.Bool("avoidWater", false);
         return b;
       }},
      {"RiderLeanDuration",
       [](Fields& f) {
         using L = RiderLeanDurationChallenge::Leaning;
         using P = RiderLeanDurationChallenge::ProgressType;
         auto b = Make<RiderLeanDurationChallengeBlueprint>();
         // The default is Left; None has to be written out.
         b->leanType = f.Enum<L>("leanType", L::Left, {{"None", L::None}, {"Right", L::Right}, {"Left", L::Left}});
         b->progressType =
             f.Enum<P>("progressType", P::Both, {{"Both", P::Both}, {"OnGround", P::OnGround}, {"InAir", P::InAir}});
         b->duration = f.Float("duration", 0, true);
         // Off by default here and in the scrub, wheelie and whip durations. These kinds take this
         // flag rather than a scope.
         b->isAccumulating = f.Bool("isAccumulating", false);
         return b;
       }},
      {"ScrubDuration",
       [](Fields& f) {
         auto b = Make<ScrubDurationChallengeBlueprint>();
         b->duration = f.Float("duration", 0, true);
         b->isAccumulating = f.Bool("isAccumulating", false);
         return b;
       }},
      {"WheelieDuration",
       [](Fields& f) {
         using S = WheelieDurationChallenge::State;
         auto b = Make<WheelieDurationChallengeBlueprint>();
         b->state = f.Enum<S>("state", S::Rear, {{"Rear", S::Rear}, {"Front", S::Front}});
         b->duration = f.Float("duration", 0, true);
         b->isAccumulating = f.Bool("isAccumulating", false);
         return b;
       }},
      {"WhipDuration",
       [](Fields& f) {
         auto b = Make<WhipDurationChallengeBlueprint>();
         b->duration = f.Float("duration", 0, true);
         b->isAccumulating = f.Bool("isAccumulating", false);
         return b;
       }},
      {"UpsideDownDuration",
       [](Fields& f) {
         auto b = Make<UpsideDownDurationChallengeBlueprint>();
         b->duration = f.Float("duration", 0, true);
         // This kind has a scope but no goal, so a "goal" field is refused as unknown, unlike in
         // AirDuration and WaterDuration.
         b->scope = f.Enum("scope", ChallengeScope::Total, kScopes);
         return b;
       }},
      {"WaterDuration",
       [](Fields& f) {
         auto b = Make<WaterDurationChallengeBlueprint>();
         b->duration = f.Float("duration", 0, true);
         b->goal = f.Enum("goal", ChallengeGoal::Reach, kGoals);
         b->scope = f.Enum("scope", ChallengeScope::Total, kScopes);
         return b;
       }},
      {"WaterSubmerge",
       [](Fields& f) {
         auto b = Make<WaterSubmergeChallengeBlueprint>();
         b->depth = f.Float("depth", 0, true);
         // Here it is the other way round: a goal can be chosen, but a "scope" field is refused.
         b->goal = f.Enum("goal", ChallengeGoal::Reach, kGoals);
         return b;
       }},
      {"Whip", [](Fields& f) { return TrickCount(f, CountedTrick::Whip, Rule::Count); }},
      {"Scrub", [](Fields& f) { return TrickCount(f, CountedTrick::Scrub, Rule::Count); }},
      {"WhipsInARow", [](Fields& f) { return TrickCount(f, CountedTrick::Whip, Rule::InARow); }},
      {"ScrubsInARow", [](Fields& f) { return TrickCount(f, CountedTrick::Scrub, Rule::InARow); }},
      {"WhipOverTheFinishLine", [](Fields& f) { return TrickCount(f, CountedTrick::Whip, Rule::OverTheFinishLine); }},
      {"ScrubOverTheFinishLine", [](Fields& f) { return TrickCount(f, CountedTrick::Scrub, Rule::OverTheFinishLine); }},
  };
  return parsers;
}

}  // namespace

const std::vector<std::string>& BlueprintKinds() {
  // Built once from the parser table, so the list cannot drift from what ParseBlueprint accepts,
  // and the returned reference stays valid.
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> k;
    for (const auto& p : Parsers()) k.push_back(p.first);
    return k;
  }();
  return kinds;
}

BlueprintRef ParseBlueprint(const json& j, const std::string& path) {
  // Children nest; a limit keeps a hostile asset from exhausting the stack.
  const size_t depth = static_cast<size_t>(std::count(path.begin(), path.end(), '.'));
  // Tested before anything of this level is read. Dots in the caller's own path count too:
  // starting from "a", a blueprint 64 levels down is still parsed and the next one is rejected.
  if (depth > 64) Reject(path, "nested too deeply");
  Fields f(j, path);
  const json* kind = f.Find("kind");
  // A kind that is present but not a string is also reported as missing.
  if (!kind || !kind->is_string()) Reject(f.At("kind"), "missing");
  const std::string name = kind->get<std::string>();
  for (const auto& [k, parse] : Parsers()) {
    // The comparison is exact and runs down the table in order, ending at the first match.
    if (k != name) continue;
    std::shared_ptr<TrackChallengeBlueprint> b = parse(f);
    // Read after the kind's own fields, so faults in those are reported first. Without it, the key
    // stays as the new blueprint has it.
    if (const json* d = f.Find("description")) {
      if (!d->is_string()) Reject(f.At("description"), "not a text");
      b->descriptionLocalizationKey = d->get<std::string>();
    }
    // Must follow the description lookup; otherwise a valid "description" would be refused as
    // unknown.
    f.Done();
    return b;
  }
  // Reached only when no entry matched, since a match returns from inside the loop.
  Reject(f.At("kind"), "unknown kind \"" + name + "\"");
}

namespace {

// Gives the first reason found for this blueprint or anything nested in it, or nullopt when there
// is none. It looks through wrappers, so AvoidCrash inside a Lap inside an And is still found.
std::optional<std::string> UnreachableInAnd(const TrackChallengeBlueprint& b) {
  const std::string kind = b.kind();
  // These kinds are decided by name alone. The duration and depth kinds further down also depend
  // on their goal, so they need a cast to read it.
  static const std::set<std::string> atTheFinish = {"AvoidCrash", "AvoidGround", "AvoidMaterial",
                                                    "WhipOverTheFinishLine", "ScrubOverTheFinishLine"};
  static const std::set<std::string> tricks = {"Whip",  "WhipsInARow",  "WhipDuration",
                                               "Scrub", "ScrubsInARow", "ScrubDuration"};
  // Tested before the tricks, so a trick over the finish line is explained by the crossing.
  if (atTheFinish.count(kind)) return kind + " completes only at the finish crossing";
  if (tricks.count(kind)) return kind + " counts whips or scrubs";
  const auto avoids = [&](ChallengeGoal goal) -> std::optional<std::string> {
    if (goal == ChallengeGoal::Avoid) return kind + " with goal Avoid completes only at the finish crossing";
    return std::nullopt;
  };
  // The cast gives null for any other kind. For this one the goal settles the answer, so
  // AirDuration with goal Reach returns nullopt.
  if (const auto* a = dynamic_cast<const AirDurationChallengeBlueprint*>(&b)) return avoids(a->goal);
  if (const auto* w = dynamic_cast<const WaterDurationChallengeBlueprint*>(&b)) return avoids(w->goal);
  if (const auto* s = dynamic_cast<const WaterSubmergeChallengeBlueprint*>(&b)) return avoids(s->goal);
  for (const BlueprintRef& child : b.children())
    if (child)
      if (auto why = UnreachableInAnd(*child)) return why;
  return std::nullopt;
}

// Appends to the list and carries on, so one call gathers the reasons of the whole tree, with a
// parent's before its children's.
void NoRaceCompletes(const TrackChallengeBlueprint& b, std::vector<std::string>& why) {
  const std::string kind = b.kind();
  // Holds wherever the kind stands in the tree. A Scrub inside an And therefore gives two lines:
  // one as the And's child, then this one when the walk reaches it.
  if (kind == "Scrub" || kind == "ScrubsInARow" || kind == "ScrubDuration" || kind == "ScrubOverTheFinishLine")
    why.push_back(kind + ": no control gives the scrub input");
  // Adds at most one reason per direct child. With an And inside a MultipleAnd, the same nested
  // AvoidCrash is reported once for each of them, as it blocks both.
  if (kind == "And" || kind == "MultipleAnd")
    for (const BlueprintRef& child : b.children())
      if (child)
        if (auto unreachable = UnreachableInAnd(*child))
          why.push_back(kind + " child: " + *unreachable + ", which " + kind +
                        " does not pass on (it never completes)");
  for (const BlueprintRef& child : b.children())
    if (child) NoRaceCompletes(*child, why);
}

}  // namespace

// An empty result means none of the causes checked above applies, not that a race is certain to
// complete the challenge.
std::vector<std::string> WhyNoRaceCompletes(const TrackChallengeBlueprint& blueprint) {
  std::vector<std::string> why;
  NoRaceCompletes(blueprint, why);
  return why;
}
