// The duel catalogues: the tier table and its faults, the rank-up reward table's season blocks,
// the next-reward search, granting (owned items left out, a second grant empty), and bot names
// drawn without disturbing the shared generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TablesFixture.h"
#include "core/Log.h"
#include "foundation/util/SharedRandom.h"
#include "progression/ProgressionServices.h"
#include "progression/duels/VersusBotNames.h"
#include "progression/duels/VersusRanking.h"
#include "progression/duels/VersusRewards.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

// Three tiers in order, so maxRank is 3. The second row leaves its Term cell empty on purpose, to
// check that no prefix is added to an empty key.
constexpr const char* kRanks =
    "Tier,Name,Term,Badge,Floor,Win,Loss\n"
    "1,Rookie,Versus_Rank_1,duel_rank_1,0,30,5\n"
    "2,Racer,,duel_rank_2,50,30,10\n"
    "3,Rider,Versus_Rank_3,duel_rank_3,150,28,12\n";

// Season 1: ranks 1-3 (rank 2 two items, rank 3 one item then a gap); season 2 one rank.
constexpr const char* kRewards =
    "Season 1,,,,,,,,,\n"
    "Rank,Item 1,Item 2,Item 3,,,,,,\n"
    "Rank 1,helmet_a,,,,,,,,\n"
    "Rank 2,goggles_a,gloves_a,,,,,,,\n"
    "Rank 3,jersey_a,,boots_ignored,,,,,,\n"
    ",,,,,,,,,\n"
    "Season 2,,,,,,,,,\n"
    "Rank,Item 1,,,,,,,,\n"
    "Rank 1,helmet_b,,,,,,,,\n";

// Keeps the order of the reward's items, so the comparisons below also check the order of the
// cells.
std::vector<std::string> Ids(const Reward& reward) {
  std::vector<std::string> ids;
  for (const auto& item : reward.itemRewards) ids.push_back(item.first);
  return ids;
}

class DuelCataloguesTest : public economytest::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // The two tables are static and would otherwise carry rows from one test into the next, so
    // they are reset both before and after each test.
    VersusRanking::Reset();
    VersusRewards::Reset();
    glimra::testkit::FreshUserData();
    // Marks the sections and the manager as loaded by hand, since no load is run in this fixture.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    ProgressionServices::Edit([this](ProgressionServices& s) {
      // The callback holds this fixture's address. TearDown has to remove it before the fixture is
      // destroyed, or a later grant would call into freed memory.
      s.showStorePurchasePopup = [this](const std::string& title, const Reward&) { popups_.push_back(title); };
    });
  }
  void TearDown() override {
    ProgressionServices::Edit([](ProgressionServices& s) { s.showStorePurchasePopup = nullptr; });
    VersusRanking::Reset();
    VersusRewards::Reset();
    glimra::testkit::FreshUserData();
    TablesTest::TearDown();
  }
  std::string LoadRanks(const std::string& text) {
    Write(VersusRanking::fileName, text);
    return Settle(VersusRanking::LoadRankings(listener_));
  }
  // The assertion in this helper ends the helper and not the test that called it. The conversion
  // follows the load because it works on the rows just read.
  void LoadSeasons(const std::string& text = kRewards) {
    Write(VersusRewards::fileName, text);
    ASSERT_EQ(Settle(VersusRewards::LoadRewards(listener_)), "resolved");
    VersusRewards::ConvertItemGroupsRewardsToActualItems();
  }

  // The title of each purchase popup shown. The tests use its size to tell whether a grant gave
  // anything.
  std::vector<std::string> popups_;
};

TEST_F(DuelCataloguesTest, TheTierTableReadsItsRowsAndFallsBackToTheTopTier) {
  ASSERT_EQ(LoadRanks(kRanks), "resolved");
  EXPECT_EQ(VersusRanking::maxRank(), 3);
  ASSERT_EQ(VersusRanking::allRankings().size(), 3u);
  const auto two = VersusRanking::GetRanking(2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->name, "Racer");
  EXPECT_EQ(two->localizationKey, "") << "an empty term cell gets no prefix";
  EXPECT_EQ(VersusRanking::GetRanking(1)->localizationKey, "CSV/Versus_Rank_1");

  // The capture has to exist before the lookup, because the error is logged during that call.
  engine::LogCapture log;
  const auto missing = VersusRanking::GetRanking(9);
  ASSERT_TRUE(missing);
  // An unknown tier gives the highest tier, 3, together with an error in the log, and not an empty
  // answer.
  EXPECT_EQ(missing->tierNumber, 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find versus rank 9"));
}

TEST_F(DuelCataloguesTest, ABadTierTableFailsTheLoadAndLeavesNoTiers) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"a repeated tier", std::string(kRanks) + "2,Again,,,0,0,0\n"},
      {"a tier that is not a number", "Tier,Name,Term,Badge,Floor,Win,Loss\nfirst,Rookie,,,0,0,0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case has three good rows before the repeated tier 2. They must be dropped too:
    // after a failed load maxRank is 0, with no half-read table behind it.
    EXPECT_EQ(LoadRanks(c.text), "rejected");
    EXPECT_EQ(VersusRanking::maxRank(), 0);
    EXPECT_FALSE(VersusRanking::GetRanking(1)) << "nothing to fall back to";
  }
}

TEST_F(DuelCataloguesTest, UnreadRewardsAnswerEmptyEverywhere) {
  // Only the tiers are loaded here, so the empty answers below come from the missing rewards
  // alone.
  ASSERT_EQ(LoadRanks(kRanks), "resolved");
  EXPECT_TRUE(VersusRewards::GetRankUpRewardFromTier(1, 1).isEmpty());
  EXPECT_TRUE(VersusRewards::GetNextRankUpReward(1, 1).isEmpty());
  EXPECT_FALSE(VersusRewards::GetRewardFromTier(1));
  // Granting with no reward table has to be harmless: no popup is shown.
  VersusRewards::GiveRankUpRewards(3, 1);
  EXPECT_TRUE(popups_.empty());
}

TEST_F(DuelCataloguesTest, SeasonBlocksNumberTheirRankRows) {
  LoadSeasons();
  ASSERT_EQ(VersusRewards::seasonRewards().size(), 2u);
  // The first argument is the tier and the second the season.
  EXPECT_EQ(Ids(VersusRewards::GetRankUpRewardFromTier(2, 1)), (std::vector<std::string>{"goggles_a", "gloves_a"}));
  EXPECT_EQ(Ids(VersusRewards::GetRankUpRewardFromTier(3, 1)), std::vector<std::string>{"jersey_a"})
      << "a row stops at its first empty cell";
  EXPECT_EQ(Ids(VersusRewards::GetRankUpRewardFromTier(1, 2)), std::vector<std::string>{"helmet_b"});
  // Season 2 has one rank row and season 3 does not exist. Both lookups give an empty reward and
  // do not fall back to another season.
  EXPECT_TRUE(VersusRewards::GetRankUpRewardFromTier(2, 2).isEmpty());
  EXPECT_TRUE(VersusRewards::GetRankUpRewardFromTier(1, 3).isEmpty());
}

TEST_F(DuelCataloguesTest, TheNextRewardSearchWrapsThroughTierZero) {
  ASSERT_EQ(LoadRanks(kRanks), "resolved");  // maxRank 3
  LoadSeasons();
  struct Case {
    int32_t season, tier;
    std::vector<std::string> items;
  };
  // The search begins at the tier modulo maxRank, here 3, and steps upward until it finds a row.
  // Tier 1 therefore answers with its own row, and season 4, which has no rows, gives nothing.
  const Case cases[] = {
      {1, 1, {"helmet_a"}},
      {1, 2, {"goggles_a", "gloves_a"}},
      // 3 % 3 is 0 (no row), then 1: the top tier's own reward is never the answer.
      {1, 3, {"helmet_a"}},
      // Season 2 holds only tier 1: from 2 the search goes 2, 0, 1.
      {2, 2, {"helmet_b"}},
      {4, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("season " + std::to_string(c.season) + " tier " + std::to_string(c.tier));
    // The call takes the tier first, the opposite order to the fields of Case.
    EXPECT_EQ(Ids(VersusRewards::GetNextRankUpReward(c.tier, c.season)), c.items);
  }
}

TEST_F(DuelCataloguesTest, GrantingGivesTheTiersUpToTheCurrentOneThatAreNotOwned) {
  LoadSeasons();
  Wallet& wallet = PlayerData().wallet();
  // Owned before the grant, so the rank 2 row with goggles_a and gloves_a is only partly new to
  // the wallet.
  wallet.EarnItems("gloves_a", 1, std::nullopt);

  // Granting tier 3 also catches up ranks 1 and 2. The three new items come with a single popup.
  VersusRewards::GiveRankUpRewards(3, 1);
  for (const char* id : {"jersey_a", "helmet_a", "goggles_a"}) EXPECT_TRUE(wallet.OwnsItem(id)) << id;
  EXPECT_EQ(wallet.NumItems("gloves_a"), 1) << "an owned item is not granted again";
  ASSERT_EQ(popups_.size(), 1u);

  VersusRewards::GiveRankUpRewards(3, 1);
  EXPECT_EQ(popups_.size(), 1u) << "a second grant of the same tier has nothing left to give";
  EXPECT_EQ(wallet.NumItems("helmet_a"), 1);

  // Season 2 does have a rank 1 row with helmet_b, so the empty result comes from the tier 1 rule
  // and not from a missing reward.
  VersusRewards::GiveRankUpRewards(1, 2);
  EXPECT_FALSE(wallet.OwnsItem("helmet_b")) << "tier 1 grants nothing";
  EXPECT_EQ(popups_.size(), 1u);
}

TEST_F(DuelCataloguesTest, SeededNamesRepeatAndLeaveTheSharedSequenceAlone) {
  std::vector<std::string> names;
  for (int i = 0; i < VersusBotNames::nameCount; ++i) names.push_back("Bot" + std::to_string(i));
  VersusBotNames::SetNamesForTest(names);

  ZarnothUtils::SharedRandom::InitState(7);
  // The first two numbers after seed 7 are the reference. Any draw that disturbs the generator
  // shifts what is read after the second InitState.
  const uint32_t expectedFirst = ZarnothUtils::SharedRandom::NextUInt();
  const uint32_t expectedSecond = ZarnothUtils::SharedRandom::NextUInt();

  ZarnothUtils::SharedRandom::InitState(7);
  const std::string a = VersusBotNames::GetRandomName(true, 1234);
  EXPECT_EQ(ZarnothUtils::SharedRandom::NextUInt(), expectedFirst) << "a seeded draw restores the generator";
  // The same seed gives the same name, although the shared generator moved on by one number
  // between the two draws.
  const std::string b = VersusBotNames::GetRandomName(true, 1234);
  EXPECT_EQ(a, b);
  (void)VersusBotNames::GetRandomName(false, 0);
  // The reference run would give expectedSecond here. The unseeded draw just before has used up
  // that number, so a different one follows.
  EXPECT_NE(ZarnothUtils::SharedRandom::NextUInt(), expectedSecond) << "an unseeded draw advances it";
  // Removes the made-up names, which are static and would stay for later tests.
  VersusBotNames::SetNamesForTest({});
}

TEST_F(DuelCataloguesTest, TheNameListRefusesWhatAPlayerNameCouldNotBe) {
  std::string good;
  for (int i = 0; i < VersusBotNames::nameCount; ++i) good += "Bot_" + std::to_string(i) + "\n";
  EXPECT_EQ(VersusBotNames::ParseNames(good).size(), 978u);
  struct Case {
    const char* what;
    std::string text;
  };
  // The substr call drops the first line of the good list. Putting one bad line in its place keeps
  // the count right, so each case has a single fault. The name in the last case is 16 characters
  // long.
  const Case cases[] = {
      {"one short", good.substr(good.find('\n') + 1)},
      {"a repeat", "Bot_1\n" + good.substr(good.find('\n') + 1)},
      {"a space", "Bot 0\n" + good.substr(good.find('\n') + 1)},
      {"too long", "Bot_0123456789ab\n" + good.substr(good.find('\n') + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(VersusBotNames::ParseNames(c.text), ZarnothUtils::FormatError);
  }
}

TEST_F(DuelCataloguesTest, TheShippedTablesAndNamesRead) {
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  EXPECT_EQ(Settle(VersusRanking::LoadRankings(listener_)), "resolved");
  EXPECT_EQ(VersusRanking::maxRank(), 8);
  EXPECT_EQ(Settle(VersusRewards::LoadRewards(listener_)), "resolved");
  EXPECT_EQ(VersusRewards::seasonRewards().size(), 3u);
  VersusBotNames::SetNamesForTest({});
  // With no names set for the test, a name that is not empty has to come from the shipped list.
  EXPECT_FALSE(VersusBotNames::GetRandomName(true, 1).empty());
}

}  // namespace
