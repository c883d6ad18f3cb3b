// Content gates by career progress, and the opponents' sleds: tiers with their fallbacks, rarities
// and the power of one part per type.
#include <gtest/gtest.h>

#include <memory>

#include "garage/BikePart.h"
#include "progression/career/CareerFixture.h"
#include "progression/career/ContentGating.h"
#include "progression/career/OpponentsPower.h"

namespace {

// Checks which career content is open at a given progress and how strong the opponents' sleds are.
// The gating tests build player progress with the fixture's helpers and then read the static
// unlock queries, so the order of wiping, marking loaded, winning and owning matters. The sled
// tests need no fixture: they fill an asset by hand, or pass parts straight to the static power
// sum. The last one sends an asset through its JSON form and back, then checks the refusals and
// the colours.
class ContentGatingTest : public careertest::CareerFixture {};

TEST_F(ContentGatingTest, GatesOpenWithWonZoneOneTracksOrZoneTwo) {
  struct Case {
    const char* name;
    bool loaded;
    int32_t won;
    bool zone2;
    bool mods, dash, goals, events;
  };
  // The goals open at 1 won track, the mods at 4 and the daily dash at 5, while the events wait
  // for zone 2. Owning zone 2 opens all four with 0 wins. The first row has 9 wins and zone 2 but
  // no loaded data, and everything in it stays shut.
  for (const Case& c : {Case{"before the data loaded", false, 9, true, false, false, false, false},
                        Case{"fresh", true, 0, false, false, false, false, false},
                        Case{"one won", true, 1, false, false, false, true, false},
                        Case{"three won", true, 3, false, false, false, true, false},
                        Case{"four won", true, 4, false, true, false, true, false},
                        Case{"five won", true, 5, false, true, true, true, false},
                        Case{"zone 2 without wins", true, 0, true, true, true, true, true}}) {
    SCOPED_TRACE(c.name);
    // Without fresh data the wins and zones of the previous row would still count in this one.
    glimra::testkit::FreshUserData();
    if (c.loaded) MarkLoaded();
    WinTracks(1, 9, c.won);
    if (c.zone2) OwnZone(2);
    EXPECT_EQ(ContentGating::AreModsUnlocked(), c.mods);
    EXPECT_EQ(ContentGating::IsDailyDashUnlocked(), c.dash);
    EXPECT_EQ(ContentGating::AreDailyGoalsUnlocked(), c.goals);
    EXPECT_EQ(ContentGating::AreEventsUnlocked(), c.events);
    // Versus has no column because it is open in every row, even before the data has loaded.
    EXPECT_TRUE(ContentGating::IsVersusUnlocked());
    EXPECT_EQ(ContentGating::maxLevel(), 0);
  }
  // The developer switch opens only the daily goals.
  glimra::testkit::FreshUserData();
  MarkLoaded();
  // Loaded data without wins keeps the goals shut, as in the "fresh" row, so only the switch can
  // open them here.
  CareerManager::SetDebugUnlockDailyGoals(true);
  EXPECT_TRUE(ContentGating::AreDailyGoalsUnlocked());
  EXPECT_FALSE(ContentGating::AreModsUnlocked());
}

TEST_F(ContentGatingTest, FirstTwoSledTiersAreAlwaysOpen) {
  // Tiers 1 and 2 need no sled at all, while tier 3 asks for the one a tier below it.
  EXPECT_TRUE(ContentGating::IsBikeUnlocked(1));
  EXPECT_TRUE(ContentGating::IsBikeUnlocked(2));
  EXPECT_FALSE(ContentGating::IsBikeUnlocked(3)) << "the tier-2 sled is not owned";
}

TEST(OpponentsPowerTest, RecommendedTierFallsBackByZone) {
  OpponentsPower asset;
  // One zone with one track, written as engine rarity, track rarity, tier. Any other zone or track
  // has no entry and takes the fallback.
  asset.zonesOpponentsPowers.push_back({{{BikePartRarity::Rare, BikePartRarity::Epic, 3}}});
  EXPECT_EQ(asset.GetSledRecommendedTier(1, 1), 3);
  EXPECT_EQ(asset.GetSledEnginePartRarity(1, 1), BikePartRarity::Rare);
  EXPECT_EQ(asset.GetSledTrackPartRarity(1, 1), BikePartRarity::Epic);
  struct Case {
    int32_t zone, track, tier;
  };
  // The expected fallback is twice the zone number less one, held between 1 and 12: zone 4 gives 2
  // * 3 = 6, zone 7 gives 12 and so does zone 9. Zones 0 and -2 give 1 and must not be used as
  // list positions. Case 1-2 lies in a listed zone but past its only track, so it falls back too.
  for (const Case& c : {Case{1, 2, 1}, Case{2, 1, 2}, Case{3, 1, 4}, Case{4, 9, 6}, Case{5, 1, 8}, Case{6, 24, 10},
                        Case{7, 1, 12}, Case{9, 1, 12}, Case{0, 1, 1}, Case{-2, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.zone << "-" << c.track);
    EXPECT_EQ(asset.GetSledRecommendedTier(c.zone, c.track), c.tier);
    // Unlike the tier, the fallback rarity does not grow with the zone.
    EXPECT_EQ(asset.GetSledEnginePartRarity(c.zone, c.track), BikePartRarity::Common);
    EXPECT_EQ(asset.GetSledTrackPartRarity(c.zone, c.track), BikePartRarity::Common);
  }
}

// The speeds passed in differ between rival parts, so the total shows which of them was picked.
std::shared_ptr<BikePart> Part(BikePartType type, int32_t tier, BikePartRarity rarity, int32_t speed) {
  auto part = std::make_shared<BikePart>();
  part->type = type;
  part->tier = tier;
  part->rarity = rarity;
  part->speed = speed;
  return part;
}

TEST(OpponentsPowerTest, PowerCountsOnePartOfEachType) {
  using T = BikePartType;
  using R = BikePartRarity;
  // Two common bars come first: only the first counts, so the skis behind them still count.
  const std::vector<std::shared_ptr<BikePart>> parts = {
      Part(T::Bar, 2, R::Common, 5),      Part(T::Bar, 2, R::Common, 50),   Part(T::Seat, 2, R::Common, 1),
      Part(T::Ecu, 2, R::Common, 1),      Part(T::Skis, 1, R::Common, 900), Part(T::Hood, 2, R::Common, 1),
      Part(T::Engine, 2, R::Common, 700), Part(T::Engine, 2, R::Epic, 20),  Part(T::Track, 2, R::Rare, 10),
      Part(T::Skis, 2, R::Common, 2),     Part(T::Seat, 2, R::Common, 300)};
  // The sum is 140. The skis of 900 are of tier 1, the engine of 700 is Common where Epic is asked
  // for, and the bar of 50 and the seat of 300 come after another match of their type. The
  // requested rarities apply to the engine and the track; the other types count here with Common
  // parts.
  EXPECT_EQ(OpponentsPower::CalculateTotalSledPower(parts, 2, R::Epic, R::Rare), 100 + 5 + 1 + 1 + 1 + 20 + 10 + 2);
  // A tier with no parts is the base power alone.
  EXPECT_EQ(OpponentsPower::CalculateTotalSledPower(parts, 7, R::Common, R::Common), 100);
}

TEST(OpponentsPowerTest, AssetJsonRoundTripsAndRefusalsNameThePath) {
  OpponentsPower asset;
  asset.zonesOpponentsPowers.push_back(
      {{{BikePartRarity::Common, BikePartRarity::Rare, 1}, {BikePartRarity::Legendary, BikePartRarity::Epic, 2}}});
  // A zone without tracks has to survive the round trip, because zones are found by position and
  // dropping one would renumber those after it.
  asset.zonesOpponentsPowers.push_back({});
  auto back = OpponentsPower::FromJson(asset.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->zonesOpponentsPowers, asset.zonesOpponentsPowers);
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is matched as a part of the message, so some rows give the path alone. The
  // positions in a path count from 0: zones[1] is zone 2. A tier of 0, an unknown rarity name and
  // an extra field are all refused, not replaced by defaults.
  for (const Case& c :
       {Case{"[]", "$: not an object"}, Case{"{}", "$.zones: missing"}, Case{"{\"zones\": 3}", "$.zones: not a list"},
        Case{R"({"zones":[{"tracks":[{"tier":0,"engine":"Common","track":"Common"}]}]})", "$.zones[0].tracks[0].tier"},
        Case{R"({"zones":[{"tracks":[]},{"tracks":[{"tier":1,"engine":"Shiny","track":"Common"}]}]})",
             "$.zones[1].tracks[0].engine"},
        Case{R"({"zones":[{"tracks":[{"tier":1,"engine":"Rare","track":"Rare","x":1}]}]})",
             "$.zones[0].tracks[0].x: unknown"},
        Case{"{", "$: not JSON"}}) {
    SCOPED_TRACE(c.text);
    auto refused = OpponentsPower::FromJson(c.text);
    // This stops the test on an accepted text, as there would be no error to read below.
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(c.error), std::string::npos) << refused.error();
  }
  // Colours by rarity.
  OpponentsPower::TrackOpponentsPower legendary{BikePartRarity::Legendary, BikePartRarity::Common, 1};
  // The engine and track colours each follow their own rarity, here Legendary and Common.
  EXPECT_EQ(legendary.GetColorEngine()->b, 0.015686275f);
  EXPECT_EQ(legendary.GetColorTrack()->r, 0.5f);
  // A value that names no rarity gives no colour, so callers have to check the result before using
  // it.
  legendary.engineRarity = static_cast<BikePartRarity>(9);
  EXPECT_FALSE(legendary.GetColorEngine());
}

}  // namespace
