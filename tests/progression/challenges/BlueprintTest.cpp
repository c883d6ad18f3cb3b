// The blueprint assets: every kind read and made, the rejections naming the value's path, and
// the career set's lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progression/challenges/CareerChallenges.h"
#include "progression/challenges/TrackChallengeBlueprint.h"
#include "shared/TempDir.h"

using nlohmann::json;

namespace {

// The least blueprint of each kind.
json Least(const std::string& kind) {
  // This flip serves as the child wherever a composite kind needs one.
  const json flip = {{"kind", "Flip"}, {"amount", 1}};
  if (kind == "Bounds") return {{"kind", kind}, {"leftBound", 1}, {"rightBound", 2}, {"trackChallengeBlueprint", flip}};
  if (kind == "Lap") return {{"kind", kind}, {"missionBlueprint", flip}};
  if (kind == "And") return {{"kind", kind}, {"challengeBlueprint1", flip}, {"challengeBlueprint2", flip}};
  // The inner braces make a JSON list with one element, whereas braces holding pairs that start
  // with a text make an object.
  if (kind == "Chain" || kind == "MultipleAnd") return {{"kind", kind}, {"challengeBlueprints", {flip}}};
  if (kind == "Repeat") return {{"kind", kind}, {"trackChallengeBlueprint", flip}, {"amount", 2}};
  if (kind == "FlipsInARow") return {{"kind", kind}, {"flips", {{{"flipType", "Back"}}}}};
  if (kind == "JumpWithRamp") return {{"kind", kind}, {"jumpDistance", 10}};
  if (kind == "WaterSubmerge") return {{"kind", kind}, {"depth", 1.5}};
  // Matching on a part of the name covers every kind with "Duration" in it, so a new one needs no
  // line of its own here.
  if (kind.find("Duration") != std::string::npos || kind == "FinishByTime") return {{"kind", kind}, {"duration", 2}};
  // The remaining kinds have no required field beyond the kind itself. A new kind that does
  // require one needs a branch above, or the test over all kinds fails on it.
  return {{"kind", kind}};
}

TEST(Blueprints, EveryKindIsReadAndMakesItsChallenge) {
  // Adding or removing a kind fails here until the count is changed. The loop takes its names from
  // the same list, so a new kind is then tested without further work.
  ASSERT_EQ(BlueprintKinds().size(), 28u);
  for (const std::string& kind : BlueprintKinds()) {
    SCOPED_TRACE(kind);
    json j = Least(kind);
    j["description"] = "CareerChallenges/DoBackflips";
    const BlueprintRef b = ParseBlueprint(j, "x");
    EXPECT_EQ(b->kind(), kind);
    const auto c = b->Create();
    EXPECT_EQ(c->kindName(), kind);
    EXPECT_EQ(c->descriptionLocalizationKey, "CareerChallenges/DoBackflips");
  }
  // A composite's children carry their own terms.
  json chain = Least("Chain");
  // Only the child gets a description. The chain must not borrow it and ends up with the bare
  // "CareerChallenges/" prefix.
  chain["challengeBlueprints"][0]["description"] = "CareerChallenges/DoTotalBackflips";
  const auto made = ParseBlueprint(chain, "x")->Create();
  EXPECT_EQ(made->descriptionLocalizationKey, "CareerChallenges/");
  // The cast is unchecked and relies on the "Chain" kind making a ChainChallenge.
  EXPECT_EQ(static_cast<ChainChallenge&>(*made).challenges[0]->descriptionLocalizationKey,
            "CareerChallenges/DoTotalBackflips");
}

TEST(Blueprints, BadValuesAreRejectedNamingTheirPath) {
  struct Case {
    const char* name;
    json blueprint;
    std::string path;
  };
  // These blueprints start out valid and have one value spoiled, so the reported path can come
  // only from that value.
  json unknownInner = Least("Bounds");
  unknownInner["trackChallengeBlueprint"] = {{"kind", "Teleport"}};
  json negative = Least("AirDuration");
  negative["duration"] = -1;
  json badGoal = Least("AirDuration");
  badGoal["goal"] = "Maybe";
  json typo = Least("Flip");
  // A misspelt field has to be refused: "amount" is optional for a flip, so ignoring the typo
  // would quietly give the default.
  typo["amout"] = 3;
  json flipsEntry = Least("FlipsInARow");
  flipsEntry["flips"][0]["flipsRequiredInOneJump"] = 0;
  // Each path starts with "b" because that is the root name handed to ParseBlueprint below.
  const std::vector<Case> cases = {
      {"unknown kind", {{"kind", "Teleport"}}, "b.kind"},
      {"no kind", json::object(), "b.kind"},
      {"not an object", json::array(), "b"},
      {"unknown inner kind", unknownInner, "b.trackChallengeBlueprint.kind"},
      {"a duration of -1", negative, "b.duration"},
      {"an unknown goal", badGoal, "b.goal"},
      {"an unknown field", typo, "b.amout"},
      {"an empty multiple-and",
       {{"kind", "MultipleAnd"}, {"challengeBlueprints", json::array()}},
       "b.challengeBlueprints"},
      {"a repeat of 0", {{"kind", "Repeat"}, {"trackChallengeBlueprint", Least("Flip")}, {"amount", 0}}, "b.amount"},
      {"a flip count of 0", {{"kind", "Whip"}, {"amount", 0}}, "b.amount"},
      {"a flips entry of 0", flipsEntry, "b.flips[0].flipsRequiredInOneJump"},
      {"a stretch backwards",
       {{"kind", "Bounds"}, {"leftBound", 5}, {"rightBound", 2}, {"trackChallengeBlueprint", Least("Flip")}},
       "b.rightBound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseBlueprint(c.blueprint, "b");
      // Reached only when ParseBlueprint did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const BlueprintError& e) {
      // The whole path is compared, so naming only the parent of the bad value is not enough.
      EXPECT_EQ(e.path, c.path) << e.what();
    }
  }
}

// A nullptr argument becomes a JSON null, which stands for an empty slot.
json Track(json a, json b) { return {{"trackChallengeBlueprints", {std::move(a), std::move(b)}}}; }

TEST(CareerChallenges, LookupsAndEmptySlots) {
  const json asset = {
      {"zoneChallenges",
       {{{"trackChallenges", {Track(Least("Flip"), Least("AvoidCrash")), Track(Least("Whip"), nullptr)}}}}}};
  const CareerChallenges set = CareerChallenges::Parse(asset);
  struct Case {
    int zone, track;
    bool first, second;
  };
  // Zones and tracks count from 1. A pair outside the set gives two empty slots, just like a track
  // without challenges, and is not an error.
  for (const Case& c : {Case{1, 1, true, true}, Case{1, 2, true, false}, Case{0, 1, false, false},
                        Case{1, 0, false, false}, Case{2, 1, false, false}, Case{1, 3, false, false}}) {
    const auto slots = set.GetTrackChallengeBlueprints(c.zone, c.track);
    EXPECT_EQ(slots[0] != nullptr, c.first) << c.zone << " " << c.track;
    EXPECT_EQ(slots[1] != nullptr, c.second) << c.zone << " " << c.track;
  }
  const auto made = set.GetTrackChallenges(1, 2);
  // The empty slot stays in the list as a null, so a challenge's position still tells its slot.
  ASSERT_EQ(made.size(), 2u);
  ASSERT_TRUE(made[0]);
  EXPECT_FALSE(made[1]);
  // The id is zone, track and slot joined by underscores, with the slot also counted from 1: the
  // first slot of zone 1, track 2 is "1_2_1".
  EXPECT_EQ(made[0]->id, "1_2_1");
  EXPECT_EQ(made[0]->challengeNumber, 1);
  // An unknown zone gives an empty list here, not two nulls, so callers must check the size before
  // indexing.
  EXPECT_TRUE(set.GetTrackChallenges(3, 1).empty());
  EXPECT_EQ(CareerChallenges::GetTrackChallengeId(3, 12, 2), "3_12_2");
}

TEST(CareerChallenges, AnAssetWithABadValueGivesNoChallengesAndSaysWhere) {
  struct Case {
    const char* name;
    json asset;
    std::string mentions;
  };
  // A track holds at most two slots, and a written track number must match the track's place: 4 on
  // the first track is refused. Paths count from 0, so trackChallenges[1] is track 2.
  const std::vector<Case> cases = {
      {"three slots",
       {{"zoneChallenges",
         {{{"trackChallenges", {{{"trackChallengeBlueprints", {Least("Flip"), nullptr, Least("Flip")}}}}}}}}},
       "zoneChallenges[0].trackChallenges[0].trackChallengeBlueprints"},
      {"an unknown kind in zone 1, track 2",
       {{"zoneChallenges",
         {{{"trackChallenges", {Track(Least("Flip"), nullptr), Track(nullptr, {{"kind", "Fly"}})}}}}}},
       "zoneChallenges[0].trackChallenges[1].trackChallengeBlueprints[1].kind: unknown kind \"Fly\""},
      {"a track number out of place",
       {{"zoneChallenges",
         {{{"trackChallenges", {{{"trackNumber", 4}, {"trackChallengeBlueprints", json::array()}}}}}}}},
       "trackChallenges[0].trackNumber"},
  };
  testkit::TempDir dir{"challenges"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = (dir.path() / "CareerChallenges.json").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it. Each case overwrites the same file.
    std::ofstream(file) << c.asset.dump();
    // Load hands the failure back as a value, where ParseBlueprint throws. One bad value fails the
    // whole asset, even when its other tracks are valid.
    const auto read = CareerChallenges::Load(file);
    EXPECT_FALSE(read);
    // The message has to name the file as well as the place inside it.
    EXPECT_NE(read.error().find(file), std::string::npos) << read.error();
    EXPECT_NE(read.error().find(c.mentions), std::string::npos) << read.error();
  }
  EXPECT_FALSE(CareerChallenges::Load((dir.path() / "none.json").string()));
  // The list is never closed, so this text fails as JSON before any blueprint is looked at.
  std::ofstream((dir.path() / "broken.json").string()) << "{\"zoneChallenges\": [";
  EXPECT_FALSE(CareerChallenges::Load((dir.path() / "broken.json").string()));
}

}  // namespace
