// The career's challenge objects: made from the sets, the alternative pack's slots, the saved
// list, a race's selection, delivery and collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progression/challenges/CareerTrackChallenges.h"

using nlohmann::json;

namespace {

json Flip(int amount) { return {{"kind", "Flip"}, {"state", "Backflips"}, {"amount", amount}}; }

// Zone 1: track 1 with two flips, track 2 with one; zone 2: track 1 with one.
CareerChallenges Regular() {
  return CareerChallenges::Parse(
      {{"zoneChallenges",
        {{{"trackChallenges",
           {{{"trackChallengeBlueprints", {Flip(1), Flip(2)}}}, {{"trackChallengeBlueprints", {Flip(3), nullptr}}}}}},
         {{"trackChallenges", {{{"trackChallengeBlueprints", {Flip(4), Flip(5)}}}}}}}}});
}

// Zone 2, track 1: a whip count in slot 2 only.
CareerChallenges Alternative() {
  return CareerChallenges::Parse(
      {{"zoneChallenges",
        {{{"trackChallenges", json::array()}},
         {{"trackChallenges", {{{"trackChallengeBlueprints", {nullptr, {{"kind", "Whip"}, {"amount", 2}}}}}}}}}}});
}

int Amount(const TrackChallenge* c) { return c ? static_cast<const FlipChallenge*>(c)->amount : 0; }

TEST(CareerTrackChallenges, SetUpWithTheAlternativePacksSlots) {
  for (bool alternative : {false, true}) {
    SCOPED_TRACE(alternative);
    CareerTrackChallenges set;
    set.SetupTrackChallenges(Regular(), Alternative(), [&](int32_t zone) { return alternative && zone == 2; });
    auto& z2 = set.GetTrack(2, 1);
    ASSERT_TRUE(z2.challenges[0] && z2.challenges[1]);
    EXPECT_EQ(Amount(z2.challenges[0]), 4);  // an empty alternative slot keeps the regular one
    EXPECT_EQ(std::string(z2.challenges[1]->kindName()), alternative ? "Whip" : "Flip");
    EXPECT_EQ(z2.challenges[1]->id, "2_1_2");
    EXPECT_EQ(set.alternativeTrackPacks, alternative ? std::vector<int32_t>{2} : std::vector<int32_t>{});
    EXPECT_EQ(Amount(set.GetTrack(1, 2).challenges[0]), 3);
    EXPECT_FALSE(set.GetTrack(1, 2).challenges[1]);
    for (auto [zone, track] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 31}})
      EXPECT_FALSE(set.GetTrack(zone, track).challenges[0]) << zone << " " << track;
  }
}

TEST(CareerTrackChallenges, ARaceOnATrackAndItsCollection) {
  CareerTrackChallenges set;
  set.SetupTrackChallenges(Regular(), CareerChallenges{}, {});
  std::vector<std::string> saved = {"1_1_2"};
  set.LoadTrackProgress(saved);
  EXPECT_TRUE(set.Find("1_1_2")->isCompleted());

  std::vector<std::string> heard;
  const auto collect = [&](TrackChallenge& c) { heard.push_back(c.id); };
  set.NotifyCareerTrackChallenges(collect, saved);
  EXPECT_TRUE(heard.empty()) << "nothing before the first career race";

  set.InitializeCurrentCareerTrackChallenges(1, 1);
  EXPECT_FALSE(set.Find("1_1_2")->isCompleted()) << "preparing the race resets it";
  set.NotifyCareerTrackChallenges(collect, saved);
  EXPECT_EQ(heard, std::vector<std::string>{"1_1_1"}) << "a saved challenge hears nothing";

  set.Find("1_1_1")->SetCompleted();
  set.Find("1_1_2")->SetCompleted();
  EXPECT_EQ(set.completedMissionsOnCurrentTrackCount(), 2);
  std::vector<TrackChallenge*> added;
  EXPECT_TRUE(set.CalculateCurrentCompletedCareerTrackChallenges(saved, added));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->id, "1_1_1");
  EXPECT_EQ(saved, (std::vector<std::string>{"1_1_2", "1_1_1"}));
  EXPECT_FALSE(set.CalculateCurrentCompletedCareerTrackChallenges(saved, added)) << "once only";

  // A track of no zone selects an empty record.
  set.InitializeCurrentCareerTrackChallenges(9, 1);
  heard.clear();
  set.NotifyCareerTrackChallenges(collect, {});
  EXPECT_TRUE(heard.empty());
}

TEST(CareerTrackChallenges, MoreThanThirtyTracksStopTheZone) {
  json tracks = json::array();
  for (int i = 0; i < 31; ++i) tracks.push_back({{"trackChallengeBlueprints", {Flip(1), nullptr}}});
  CareerTrackChallenges set;
  set.SetupTrackChallenges(CareerChallenges::Parse({{"zoneChallenges", {{{"trackChallenges", tracks}}}}}),
                           CareerChallenges{}, {});
  EXPECT_TRUE(set.Find("1_30_1"));
  EXPECT_FALSE(set.Find("1_31_1"));
}

}  // namespace
