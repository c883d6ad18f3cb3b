// The reward tables: the general tables' entries and rows, duplicate keys across files, the
// keys resolved without a table (generated items, the premium pass, trails, profile frames,
// custom currency settings, the pro-pass keys), the daily goal and career challenge tables,
// failed loads, and the shipped tables against the shipped product sources.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TablesFixture.h"
#include "core/Log.h"
#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "shared/FreshRemoteSettings.h"

namespace {

using RewardTables = economytest::TablesTest;

// A bundle as one line: the non-zero counters, then the items in order.
std::string Text(const std::optional<Reward>& r) {
  // "none" means that the lookup found no bundle, while "empty" means that it found one with
  // nothing in it. The cases below rely on telling the two apart.
  if (!r) return "none";
  std::ostringstream out;
  const std::pair<const char*, int32_t> counters[] = {{"soft", r->soft},     {"hard", r->hard},   {"xp", r->xp},
                                                      {"rewind", r->rewind}, {"nitro", r->nitro}, {"mod", r->modCoin}};
  for (const auto& [name, value] : counters)
    if (value) out << name << "=" << value << " ";
  for (const auto& [id, count] : r->itemRewards) out << id << "x" << count << " ";
  std::string s = out.str();
  // The check matters: pop_back on an empty string is undefined, and an empty bundle leaves the
  // text empty.
  if (!s.empty()) s.pop_back();
  return s.empty() ? "empty" : s;
}

// Rows without a key belong to the named entry above them. The text also holds a blank amount, a
// key in mixed case and one item spelled in two ways, each for a check of its own.
const char* kPacks =
    "Reward Key,Item,Amount\n"
    ",orphan_item,9\n"  // before the first name: belongs to no entry
    "RWD_Mixed,Hard_Currency,50\n"
    ",soft_currency,\n"
    "rwd_all,soft_currency,1\n"
    ",hard_currency,2\n"
    ",xp_item,3\n"
    ",rewind,4\n"
    ",nitro,5\n"
    ",mod_coin,6\n"
    ",Helmet_A,1\n"
    ",helmet_a,2\n"
    "rwd_custom_soft,soft_currency,77\n";
// Written as the second general table, so its rwd_all meets the entry already read from the first.
const char* kBundled =
    "Reward Key,Item,Amount\n"
    "rwd_all,soft_currency,999\n"  // a key of the other table: logged and dropped
    ",dropped_item,1\n"
    "rwd_bundle,nitro,10\n";

TEST_F(RewardTables, GeneralTablesResolveKeysInAnyCaseWithTheirRows) {
  WriteRewardTables(kPacks, kBundled);
  // The capture has to start before the load, because the duplicate key is reported while the
  // tables are being read.
  engine::LogCapture log;
  ASSERT_EQ(LoadRewards(), "resolved");
  struct Case {
    const char* key;
    const char* bundle;
  };
  // Helmet_A with 1 and helmet_a with 2 fall under one lower-case id and add up to 3. The blank
  // soft amount of rwd_mixed adds nothing, which leaves 50 hard. The pro-pass keys do resolve, but
  // to a bundle without contents.
  for (const Case& c :
       {Case{"rwd_mixed", "hard=50"}, Case{"Rwd_MIXED", "hard=50"},
        Case{"rwd_all", "soft=1 hard=2 xp=3 rewind=4 nitro=5 mod=6 helmet_ax3"}, Case{"rwd_bundle", "nitro=10"},
        Case{"rwd_unknown", "none"}, Case{"", "none"}, Case{"rwd_subscription_pro_pass_regular", "empty"},
        Case{"rwd_subscription_pro_pass_elite", "empty"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Text(CSVRewardManager::GetReward(c.key)), c.bundle);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "An Item with the same key has already been added: key: rwd_all, fileName: "));
  // An entry counts its rows before they are merged: six currencies and two helmet rows make 8.
  // For the same reason RWD_MIXED has 2, its blank row included.
  EXPECT_EQ(CSVRewardManager::GetCsvReward("rwd_all")->numItems(), 8);
  EXPECT_EQ(CSVRewardManager::GetCsvReward("RWD_MIXED")->numItems(), 2);
  EXPECT_EQ(CSVRewardManager::GetCsvReward("rwd_subscription_pro_pass_regular")->numItems(), 0);
  const auto keys = CSVRewardManager::Keys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "orphan_item"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), ""), 0) << "rows before the first name register nothing";
}

TEST_F(RewardTables, CustomCurrencyKeysAnswerTheSaleSettingsWithinTheirRanges) {
  WriteRewardTables(kPacks);
  ASSERT_EQ(LoadRewards(), "resolved");
  struct Case {
    int soft, hard;
    const char *customSoft, *customHard, *both;
  };
  // Soft is accepted from 1 to 10000 and hard from 1 to 5000, both ends included. The combined key
  // needs both amounts in range: with 500 and 0 the soft key still answers but the combined one
  // gives none.
  for (const Case& c :
       {Case{0, 0, "none", "none", "none"}, Case{10000, 5000, "soft=10000", "hard=5000", "soft=10000 hard=5000"},
        Case{10001, 5001, "none", "none", "none"}, Case{500, 0, "soft=500", "none", "none"},
        Case{1, 1, "soft=1", "hard=1", "soft=1 hard=1"}, Case{-3, 20, "none", "hard=20", "none"}}) {
    SCOPED_TRACE(std::to_string(c.soft) + "/" + std::to_string(c.hard));
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues("{\"store_sale_soft_currency_amount\":\"" + std::to_string(c.soft) +
                                                   "\",\"store_sale_hard_currency_amount\":\"" +
                                                   std::to_string(c.hard) + "\"}"));
    // The table's own row under the custom key never answers: the settings do.
    EXPECT_EQ(Text(CSVRewardManager::GetReward("rwd_custom_soft")), c.customSoft);
    EXPECT_EQ(Text(CSVRewardManager::GetCustomCurrencyReward("rwd_custom_hard")), c.customHard);
    EXPECT_EQ(Text(CSVRewardManager::GetCustomCurrencyReward("rwd_custom_soft_hard")), c.both);
  }
  EXPECT_EQ(Text(CSVRewardManager::GetAllRewards("rwd_custom_soft")), "soft=77") << "the all-rewards form reads rows";
  // This test of the key is sensitive to case, unlike the lookup in the general tables.
  EXPECT_FALSE(CSVRewardManager::IsCustomCurrencyReward("RWD_CUSTOM_SOFT"));
  EXPECT_EQ(Text(CSVRewardManager::GetCustomCurrencyReward("rwd_other")), "none");
}

TEST_F(RewardTables, KeysWithoutTableRows) {
  WriteRewardTables();
  ASSERT_EQ(LoadRewards(), "resolved");
  // Two trails, two frames and a season name are put in place, since the keys below are answered
  // from these sources and not from table rows.
  ASSERT_TRUE(Effects().LoadFromText(R"({"trailList": [{"id": "default_trail", "effect": {"name": "Dust"}},
                                                  {"id": "cyber_trail", "effect": {"name": "Grid"}}]})"));
  ASSERT_TRUE(ProfileFrames().LoadFromText(R"({"frameList": [{"id": "none", "frameReference": "ProfileFrames/none"},
                                                              {"id": "gold", "frameReference": "ProfileFrames/gold"}]})"));
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"battle_pass_name":"winter24"})"));
  struct Case {
    const char* key;
    const char* reward;
    const char* allRewards;
  };
  // The generate prefix is matched in any case and removed even when repeated, and with nothing
  // after it there is no reward. The premium key builds its item from the remote season name, and
  // only in the plain lookup. The default trail and the frame called none give nothing.
  for (const Case& c : {
           Case{"generate_reward_Helmet_X", "helmet_xx1", "helmet_xx1"},
           Case{"GENERATE_REWARD_generate_reward_part", "partx1", "partx1"},
           Case{"generate_reward_", "none", "none"},
           Case{"rwd_battle_pass_premium", "winter24_premiumx1", "none"},
           Case{"RWD_Battle_Pass_Premium", "winter24_premiumx1", "none"},
           Case{"rwd_cyber_trail", "cyber_trailx1", "cyber_trailx1"},
           Case{"rwd_default_trail", "none", "none"},
           Case{"gold", "goldx1", "goldx1"},
           Case{"none", "none", "none"},
       }) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Text(CSVRewardManager::GetReward(c.key)), c.reward);
    EXPECT_EQ(Text(CSVRewardManager::GetAllRewards(c.key)), c.allRewards);
  }
  const auto generated = CSVRewardManager::GetCsvReward("generate_reward_Decal_Q");
  ASSERT_NE(generated, nullptr);
  // The cast is to a reference, so an entry of another type throws and fails the test. The pointer
  // was asserted first because it is dereferenced here.
  const auto& entry = dynamic_cast<const CSVRewardManager::CSVReward&>(*generated);
  EXPECT_EQ(entry.name, "Generated_reward");
  ASSERT_EQ(entry.itemList.size(), 1u);
  EXPECT_EQ(entry.itemList[0].itemName, "decal_q");
  EXPECT_EQ(CSVRewardManager::GetCsvReward("rwd_battle_pass_premium"), nullptr) << "no premium rule for entries";
  EXPECT_EQ(CSVRewardManager::GetCsvReward("rwd_default_trail"), nullptr);
  EXPECT_EQ(CSVRewardManager::GetCsvReward("gold")->numItems(), 1);
}

TEST_F(RewardTables, AMissingKeyInTheAllRewardsFormLogsEveryKnownKey) {
  WriteRewardTables("Reward Key,Item,Amount\nrwd_b,nitro,1\nrwd_a,nitro,2\n");
  ASSERT_EQ(LoadRewards(), "resolved");
  // Capturing begins after the load, so messages from reading the tables cannot disturb the count
  // of errors.
  engine::LogCapture log;
  EXPECT_FALSE(CSVRewardManager::GetReward("rwd_missing"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the plain lookup does not log";
  EXPECT_FALSE(CSVRewardManager::GetAllRewards("rwd_missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No reward found with key: rwd_missing"));
  // The file lists rwd_b first, yet rwd_a is item 0: the known keys are logged in sorted order.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Item 0: <color=orange>rwd_a</color>"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Item 1: <color=orange>rwd_b</color>"));
}

TEST_F(RewardTables, CreateFromRewardListsCurrenciesThenItems) {
  Reward r;
  r.xp = 4;
  r.nitro = 3;
  r.hard = 2;
  r.soft = 1;
  r.rewind = 9;  // rewinds are not listed
  // The ids are added in reverse alphabetical order, so the expected text proves that items keep
  // the order in which they were added.
  r.AddItem("b_item", 2);
  r.AddItem("a_item", 1);
  const auto entry = CSVRewardManager::CreateFromReward(r);
  std::string rows;
  for (const auto& row : entry->itemList) rows += row.itemName + ":" + std::to_string(row.amount) + " ";
  EXPECT_EQ(rows, "soft_currency:1 hard_currency:2 nitro:3 xp_item:4 b_item:2 a_item:1 ");
  // A currency has to be above zero to get a row. With soft at -1 the list starts at
  // hard_currency.
  r.soft = -1;
  EXPECT_EQ(CSVRewardManager::CreateFromReward(r)->itemList.front().itemName, "hard_currency");
}

TEST_F(RewardTables, DailyGoalRewardsByZoneAndDifficulty) {
  WriteRewardTables("Reward Key,Item,Amount\n", "Reward Key,Item,Amount\n",
                    "Zone,Regular,Difficult,Complete all\n1,100,200,300\n2,5,6,7\n2,50,60,70\n");
  ASSERT_EQ(LoadRewards(), "resolved");
  struct Case {
    int zone, difficulty;
    const char* bundle;
  };
  // Difficulty 0, 1 and 2 pick the Regular, Difficult and Complete all columns. Zone 2 is in the
  // table twice and the later row wins, so 60 and not 6. A zone or difficulty outside the table
  // gives an empty bundle, not none.
  for (const Case& c : {Case{1, 0, "soft=100"}, Case{1, 1, "soft=200"}, Case{1, 2, "soft=300"}, Case{2, 1, "soft=60"},
                        Case{1, 3, "empty"}, Case{3, 0, "empty"}, Case{1, -1, "empty"}}) {
    SCOPED_TRACE(std::to_string(c.zone) + "/" + std::to_string(c.difficulty));
    EXPECT_EQ(Text(CSVRewardManager::GetDailyGoalsReward(c.zone, c.difficulty)), c.bundle);
  }
}

TEST_F(RewardTables, ChallengeTableZonesEndWhereTheirLabelCellIsEmpty) {
  // Nine tracks (two lines each); zone 3's label is empty from track 8 on; zone 2 ends after
  // challenge 1 of track 2; zones 4 to 6 have no rows at all.
  std::string table = economytest::kChallengesHeader;
  for (int track = 1; track <= 9; ++track)
    for (int challenge = 1; challenge <= 2; ++challenge) {
      // Each amount tells where it came from: track 7, challenge 2 is 72, and zone 3 adds 2000 to
      // make 2072. A mix-up of zone, track or challenge would thus show in the number.
      const int soft = track * 10 + challenge;
      // Zone 2 gets three rows only: both challenges of track 1 and the first of track 2.
      const bool zone2 = track == 1 || (track == 2 && challenge == 1);
      const bool zone3 = track < 8;
      table += "c," + std::to_string(soft) + "," + (zone2 ? "c," + std::to_string(soft + 1000) : std::string(",")) +
               "," + (zone3 ? "c," + std::to_string(soft + 2000) : std::string(",")) + ",,\n";
    }
  WriteRewardTables("Reward Key,Item,Amount\n", "Reward Key,Item,Amount\n", "Zone,Regular,Difficult,Complete all\n",
                    table);
  ASSERT_EQ(LoadRewards(), "resolved");
  struct Case {
    int zone, track, challenge;
    const char* bundle;
  };
  // Positions beyond the table, such as track 10, zone 7 or challenge 3, give an empty bundle, and
  // so does track 8 of zone 3, which that zone never starts. Zone 2, track 2, challenge 2 gives
  // none: its track has begun but ends one challenge earlier.
  for (const Case& c :
       {Case{1, 1, 1, "soft=11"}, Case{1, 9, 2, "soft=92"}, Case{3, 7, 2, "soft=2072"}, Case{3, 8, 1, "empty"},
        Case{2, 2, 1, "soft=1021"}, Case{2, 2, 2, "none"}, Case{1, 1, 3, "empty"}, Case{1, 1, 0, "empty"},
        Case{1, 10, 1, "empty"}, Case{7, 1, 1, "empty"}, Case{4, 1, 1, "empty"}}) {
    SCOPED_TRACE(std::to_string(c.zone) + "/" + std::to_string(c.track) + "/" + std::to_string(c.challenge));
    EXPECT_EQ(Text(CSVRewardManager::GetTrackChallengeReward(c.zone, c.track, c.challenge)), c.bundle);
  }
}

TEST_F(RewardTables, ALoadFailsWhenATableIsMissingOrUnreadable) {
  WriteRewardTables();
  std::remove((dir_ / "Color Rewards.csv").string().c_str());
  EXPECT_EQ(LoadRewards(), "rejected");
  WriteRewardTables("Reward Key,Item,Amount\nrwd_a,nitro,lots\n");
  EXPECT_EQ(LoadRewards(), "rejected") << "an amount that is not a whole number";
}

TEST_F(RewardTables, BadTablesAreRefusedNamingFileAndLine) {
  using File = CSVRewardManager::TableFile;
  // The text is a std::string because the last case is joined at run time; a plain pointer to that
  // temporary would dangle.
  struct Case {
    File file;
    std::string text;
    const char* error;
  } cases[] = {
      {CSVRewardManager::generalFiles[0], "Key,Item,Amount\nrwd_a,nitro,1\n",
       "Resource Packs Rewards.csv line 1: no column \"Reward Key\""},
      {CSVRewardManager::generalFiles[1], "Reward Key,Item,Amount\nrwd_a,nitro,1\n,soft_currency,2\nrwd_a,nitro,3\n",
       "Bundled Offers.csv line 4: Reward Key \"rwd_a\" is on line 2 already"},
      {CSVRewardManager::generalFiles[2], "Reward Key,Item,Amount\nrwd_a,nitro,1\n,nitro,lots\n",
       "Achievements Rewards.csv line 3: column \"Amount\": "},
      {CSVRewardManager::dailyGoalsFile, "Zone,Regular,Difficult\n1,2,3\n",
       "Daily goals Rewards.csv line 1: no column \"Complete all\""},
      {CSVRewardManager::challengesFile, "Zone 1,\nChallenge,Soft\n1_1_1,100\n",
       "Career challenges Rewards.csv line 2: no column \"Zone 2/Challenge\""},
      {CSVRewardManager::challengesFile, std::string(economytest::kChallengesHeader) + "1_1_1,many\n",
       "Career challenges Rewards.csv line 3: column \"Zone 1/Soft\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    engine::LogCapture log;
    // ReadTable is called directly with the bytes, which shows the error text that the load only
    // reports as a rejection. A key repeated within one file is refused here, whereas a key
    // repeated across files is logged and dropped.
    const auto ran = CSVRewardManager::ReadTable(c.file, {c.text.begin(), c.text.end()});
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().rfind(std::string("Error when loading file ") + c.file.fileName + ": " + c.error, 0), 0u)
        << ran.error();
  }
}

// The shipped tables read as the game reads them: every product's reward resolves to what its
// source says, and the pack sizes are those of the store's checks.
TEST_F(RewardTables, ShippedTablesResolveEveryProductReward) {
  // The path has to point at the source data before the load, or the tables would come from the
  // test's own directory.
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  ASSERT_EQ(LoadRewards(), "resolved");
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/Store/src/products.json");
  const auto products = nlohmann::json::parse(in).at("products");
  // Without this check an empty product list would let the loop pass without testing anything.
  ASSERT_FALSE(products.empty());
  for (const auto& product : products) {
    SCOPED_TRACE(product.at("key").get<std::string>());
    // This asks only that each key resolves; the three lines after the loop check actual contents.
    EXPECT_TRUE(CSVRewardManager::GetReward(product.at("reward").get<std::string>()));
  }
  EXPECT_EQ(Text(CSVRewardManager::GetReward("rwd_medal_0")), "hard=50");
  EXPECT_EQ(Text(CSVRewardManager::GetReward("rwd_forever_ads_removal")), "ad_removal_foreverx1");
  EXPECT_EQ(Text(CSVRewardManager::GetReward("rwd_battle_pass_experience_boost_50_3h")), "battle_pass_xp_boost_50x3");
}

TEST_F(RewardTables, ReferralRewardsByReferralNumber) {
  Write("Friend Referral Rewards.csv", "Referral,Hard currency\nfirst,10\nsecond,\nthird,50\n");
  ASSERT_EQ(Settle(ReferralRewards::Load(listener_)), "resolved");
  EXPECT_EQ(ReferralRewards::GetRewardsSize(), 3);
  struct Case {
    int referral, hard;
  };
  // Rewards go by position, and the labels in the first column play no part. The blank amount pays
  // 0. A number past the end takes the last row, so 7 pays 50, and -1 takes the first row and pays
  // 10.
  for (const Case& c : {Case{0, 10}, Case{1, 0}, Case{2, 50}, Case{7, 50}, Case{-1, 10}}) {
    SCOPED_TRACE(c.referral);
    EXPECT_EQ(ReferralRewards::GetReward(c.referral), c.hard);
  }
  // A second load starts from an empty list.
  Write("Friend Referral Rewards.csv", "Referral,Hard currency\nonly,5\n");
  ASSERT_EQ(Settle(ReferralRewards::Load(listener_)), "resolved");
  EXPECT_EQ(ReferralRewards::rewards(), (std::vector<int32_t>{5}));
  std::remove((dir_ / "Friend Referral Rewards.csv").string().c_str());
  EXPECT_EQ(Settle(ReferralRewards::Load(listener_)), "rejected");
  // The failed load has also dropped the earlier list. Had the 5 been kept, number 3 would have
  // taken that last row and paid 5.
  EXPECT_EQ(ReferralRewards::GetReward(3), 0) << "an empty table pays nothing";
}

}  // namespace
