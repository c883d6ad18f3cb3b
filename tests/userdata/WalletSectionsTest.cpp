// The sections beside the wallet: settings repairs, layouts and sessions; the level table and
// experience; the nitro tank; the events log; race-event ranks and prizes; the store record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WalletFixture.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/PlayerLevels.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/EventsLog.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/WalletCurrencies.h"

using udtest::DeviceMillis;

namespace {

// Checks the user-data sections beside the wallet by changing their data in place or feeding them
// a record text, then reading back fields, balances, UI calls and analytics lines. The base
// fixture loads a fresh registry before each test, so references taken from PlayerData() point at
// loaded sections. Outside services are swapped through UserDataServices::Edit, and time moves
// through DeviceMillis(). The level table is static: PlayerLevels::ParseTable installs it, so a
// test that depends on exact XP amounts parses its own table first.
class Sections : public udtest::WalletTest {
 protected:
  static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  // A table of 99 levels where every level below the top needs `xp`, each reached level
  // giving 10 soft.
  static std::string FlatTable(int xp) {
    std::string t = "Level,XP For Next Level,Soft,Hard,Rewind,Nitro\n";
    // Level 99 gets 0 XP because no level follows it: FlatTable(100) gives 100 to levels 1 to 98
    // and 0 to the last row.
    for (int l = 1; l <= 99; ++l) t += std::to_string(l) + "," + std::to_string(l == 99 ? 0 : xp) + ",10,0,0,0\n";
    return t;
  }
};

}  // namespace

TEST_F(Sections, SettingsAreRepairedOnLoadAndKeepOtherDevicesLayouts) {
  // The override must stand before OnLoad runs, because the current layout is picked by device
  // model and takes its systemMemory from the device: the stored 0 becomes 4096.
  engine::DeviceInfo device;
  device.deviceModel = "Pixel Test";
  device.systemMemoryMB = 4096;
  engine::DeviceInfo::Override(device);
  auto& s = PlayerData().settings;
  // Loading this version 0 record raises the master volume from 0.2 to 1 and the effects volume
  // from 0.1 to 0.8. Both stored values lie within 0 to 1, so that is not clamping, unlike the
  // menu music's 3, which is cut to 1.
  s.SetRecordText(R"({"version":0,"audioMasterVolume":0.2,"audioEffectsVolume":0.1,"audioMenuMusicVolume":3,
    "controlsLayouts":{"Other Phone":{"scaleLevel":0,"systemMemory":1},
                       "Pixel Test":{"scaleLevel":2,"nitroButtonPosition":{"x":0,"y":0},
                                     "throttleButtonPosition":{"x":-1,"y":2},"systemMemory":0}}})");
  s.FinishLoading();  // already loaded: the repair runs as for a pulled value
  s.data.OnLoad();
  EXPECT_EQ(s.data.version, 1);
  EXPECT_FLOAT_EQ(s.data.audioMasterVolume, 1);
  EXPECT_FLOAT_EQ(s.data.audioEffectsVolume, 0.8f);
  EXPECT_FLOAT_EQ(s.data.audioMenuMusicVolume, 1) << "clamped";
  const auto& current = s.data.controlsCurrentLayout;
  EXPECT_EQ(current.scaleLevel, 0);
  // The nitro button was stored at exactly (0, 0), which counts as not placed, so it receives the
  // default position; the throttle button at (-1, 2) is kept.
  EXPECT_FLOAT_EQ(current.nitroButtonPosition.x, -730);
  EXPECT_FLOAT_EQ(current.nitroButtonPosition.y, 120);
  EXPECT_FLOAT_EQ(current.throttleButtonPosition.x, -1) << "a placed button stays";
  EXPECT_EQ(current.systemMemory, 4096);
  // The entry of another model keeps its stored 1 instead of taking this device's 4096, so a
  // record shared between devices does not lose their layouts.
  EXPECT_EQ(s.data.controlsLayouts.at("Other Phone").systemMemory, 1);
  // The record text holds no graphics options; after loading there is an entry under the current
  // device's model.
  EXPECT_EQ(s.data.graphicsOptions.count("Pixel Test"), 1u);
  EXPECT_FALSE(s.data.firstVersion.empty());
  EXPECT_EQ(s.data.firstInstallDateUTC, 0) << "no server time yet";
  // AddAbTest returns whether the name was newly added, so the repeated name and the empty one
  // both give false.
  EXPECT_TRUE(s.data.AddAbTest("costs_b"));
  EXPECT_FALSE(s.data.AddAbTest("costs_b"));
  EXPECT_FALSE(s.data.AddAbTest(""));
  // The override is static state that the fixture does not reset, so the test removes it itself.
  engine::DeviceInfo::ClearOverride();
}

TEST_F(Sections, LayoutsWidenWithTheSafeArea) {
  struct Case {
    float width;
    bool mirrored;
    float throttleX, restartX, rewindX, rewindY;
  };
  // The outer buttons move out by half the width beyond 1920: at 2100 that is (2100 - 1920) / 2 =
  // 90, so -530 becomes -620 and 760 becomes 850. Mirroring flips the sign of the throttle and
  // rewind x but leaves restart on its side, and rewind drops from y 855 to 670.
  const std::vector<Case> cases = {
      {1920, false, -530, 760, 760, 855},
      {2100, false, -620, 850, 850, 855},
      {1600, false, -530, 760, 760, 855},  // narrower: nothing moves
      {2100, true, 620, 850, -850, 670},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.mirrored ? " mirrored" : ""));
    // The width is replaced before the layout is built, because the button positions are worked
    // out from it.
    UserDataServices::Edit([&](auto& s) { s.safeAreaWidth = [w = c.width] { return w; }; });
    UD::ControlLayout layout;
    if (c.mirrored)
      layout.SetMirroredButtonPositions();
    else
      layout.SetDefaultButtonPositions();
    EXPECT_EQ(layout.isMirrored, c.mirrored);
    EXPECT_FLOAT_EQ(layout.throttleButtonPosition.x, c.throttleX);
    EXPECT_FLOAT_EQ(layout.restartButtonPosition.x, c.restartX);
    EXPECT_FLOAT_EQ(layout.rewindButtonPosition.x, c.rewindX);
    EXPECT_FLOAT_EQ(layout.rewindButtonPosition.y, c.rewindY);
  }
}

TEST_F(Sections, ASessionBeginsAfterMoreThanTheConfiguredGap) {
  auto& s = PlayerData().settings.data;
  // Later counts build on this 1: the load in SetUp has already counted a session before the test
  // body starts.
  EXPECT_EQ(s.totalSessionCount, 1) << "the first load found no activity time: session 1";
  int resets = 0;
  UserDataServices::Edit([&](auto& r) { r.newSessionStarted = [&] { ++resets; }; });
  DeviceMillis() += 30'000;
  EXPECT_FALSE(s.PokeSessionCount(true)) << "30 s is not more than 30 s";
  DeviceMillis() += 30'001;
  // The poke before this one returned false but still refreshed the activity time, so the gap
  // measured here is 30,001 ms, one more than the limit, and not the sum of both steps.
  EXPECT_TRUE(s.PokeSessionCount(true));
  EXPECT_EQ(s.totalSessionCount, 2);
  EXPECT_EQ(resets, 1);
  // Exact equality works because the device clock stands still between the poke and this line.
  EXPECT_EQ(UD::Settings::lastSessionStartedTimeUtc(), ZarnothUtils::DateTime::UtcNow());
  // Going to the background only refreshes the activity time.
  DeviceMillis() += 600'000;
  EXPECT_FALSE(s.PokeSessionCount(false));
  DeviceMillis() += 10'000;
  EXPECT_FALSE(s.PokeSessionCount(true));
  EXPECT_EQ(s.totalSessionCount, 2);
  // A poke that starts no session still stores the current time, so the stored value includes the
  // last 10 seconds and not just the earlier move to the background.
  EXPECT_EQ(engine::Preferences::GetString(UD::Settings::kLastSessionActiveKey),
            std::to_string(ZarnothUtils::DateTime::UtcNow().ToFileTimeUtc()));
  // A later load of the section does not count a session.
  DeviceMillis() += 600'000;
  s.OnLoad();
  EXPECT_EQ(s.totalSessionCount, 2);
}

TEST_F(Sections, TheShippedLevelTableClimbsSteadilyAndAZeroXpTableIsRefused) {
  // ParseTable takes the raw bytes and on success also installs the table, which is why
  // levelTable() is read next without another call.
  const auto bytes = Bytes(ReadText(engine::Application::ContentPath() + "/" + PlayerLevels::fileName));
  const auto parsed = PlayerLevels::ParseTable(bytes);
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& table = UD::PlayerProgression::levelTable();
  // At least 98 rows must exist before the checks below read index 97; index i holds level i + 1.
  ASSERT_GE(table.size(), 98u);
  // The climb is checked up to level 98 only, since a top level may need 0 XP and would then break
  // the order.
  for (size_t i = 1; i < 98; ++i) EXPECT_GE(table[i].xpForNextLevel, table[i - 1].xpForNextLevel) << i + 1;
  EXPECT_LE(table[0].xpForNextLevel, 150);
  EXPECT_GE(table[97].xpForNextLevel, 1000);
  // Starts at index 1 because rewards are given for levels reached, and level 1 is where a player
  // begins.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_TRUE(table[i].reward.has_value()) << "level " << i + 1;

  auto& p = PlayerData().playerProgression.data;
  const auto result = p.AddXp(250, false);
  EXPECT_EQ(result.levelBefore, 1);
  EXPECT_LT(result.levelAfter, 10);

  struct Refused {
    const char* name;
    std::string text;
    const char* says;
  };
  const Refused refused[] = {
      {"level 40 needs no XP",
       [] {
         std::string t = FlatTable(100);
         const auto at = t.find("\n40,100,");
         return t.replace(at, 8, "\n40,0,");
       }(),
       "Player Levels.csv line 41: level 40 needs no XP for the next level"},
      {"the configured empty table", FlatTable(0), "Player Levels.csv line 2: level 1 needs no XP"},
      {"a table that stops early", "Level,XP For Next Level,Soft,Hard,Rewind,Nitro\n1,100,0,0,0,0\n",
       "Player Levels.csv: the table ends at level 1, before level 98"},
      {"a level out of order", "Level,XP For Next Level,Soft,Hard,Rewind,Nitro\n1,100,0,0,0,0\n3,100,0,0,0,0\n",
       "Player Levels.csv line 3: level 3 is out of order (expected 2)"},
      {"no XP column", "Level,XP,Soft,Hard,Rewind,Nitro\n1,100,0,0,0,0\n",
       "Player Levels.csv line 1: no column \"XP For Next Level\""},
  };
  for (const auto& [name, text, says] : refused) {
    // A one-row table is put in place anew for each case, so a refused parse that still replaced
    // the table would show in the size check, whichever case did it.
    UD::PlayerProgression::levelTable() = {{100, std::nullopt}};
    const auto parsed = PlayerLevels::ParseTable(Bytes(text));
    EXPECT_FALSE(parsed) << name;
    // The message is searched for the expected part and not compared whole, so text after it may
    // differ.
    EXPECT_NE(parsed.error().find(says), std::string::npos) << name << ": " << parsed.error();
    EXPECT_EQ(UD::PlayerProgression::levelTable().size(), 1u) << name << ": the table in use stays";
  }
}

TEST_F(Sections, AddXpClimbsLevelsWithTheirRewards) {
  ASSERT_TRUE(PlayerLevels::ParseTable(Bytes(FlatTable(100))));
  platform::UiHooks::SetTopBarHasInstance(true);
  int levelUps = 0;
  UserDataServices::Edit([&](auto& s) { s.storeOnLevelUp = [&](int32_t) { ++levelUps; }; });
  auto& p = PlayerData().playerProgression.data;
  // Starting at 40, a gain of 250 makes 290: 100 goes to reach level 2, another 100 to reach level
  // 3, and 90 remains as the XP within level 3.
  p.currentXp = 40;
  const auto r = p.AddXp(250, true);
  EXPECT_EQ(r.levelBefore, 1);
  EXPECT_EQ(r.levelAfter, 3);
  EXPECT_EQ(r.levelXpAfter, 90);
  EXPECT_EQ(r.xpGained, 250);
  EXPECT_TRUE(r.didLevelUp());
  ASSERT_TRUE(r.popup.has_value());
  EXPECT_EQ(r.popup->newLevel, 3);
  // The service is called once per AddXp call, not once per level: two levels were climbed here.
  EXPECT_EQ(levelUps, 1);
  // Levels 2 and 3 pay 10 soft each; the reward of the starting level is not paid.
  EXPECT_EQ(wallet().softAmount(), 20) << "one reward per level reached";
  // Each level's reward is reported under its own name, so the last report carries the highest
  // level reached.
  EXPECT_EQ(Events("earn_virtual_currency").back()["params"]["source"], "Level 3");
  EXPECT_EQ(CountUi("xpProgress"), 1);

  p.SetLevel(99);
  p.currentXp = 0;
  const auto top = p.AddXp(1000, true);
  // At the top level the XP is refused rather than stored, so the gain reads 0 although 1000 was
  // passed in.
  EXPECT_EQ(top.xpGained, 0);
  EXPECT_EQ(top.levelAfter, 99);
  EXPECT_FALSE(top.popup.has_value());

  // A stored level of 0 reads as 1 and is written back as 1; "Level" follows the fields.
  PlayerData().playerProgression.SetRecordText(R"({"level":0,"currentXp":5})");
  EXPECT_EQ(PlayerData().playerProgression.data.Level(), 1);
  nlohmann::ordered_json j = PlayerData().playerProgression.data;
  EXPECT_EQ(j["level"], 1);
  // ordered_json keeps insertion order, so the last key is the one written last, after the stored
  // fields.
  EXPECT_EQ((--j.end()).key(), "Level");
}

// The level-up popup's reward text: currencies with their sprites before any item; else the
// first item's store title; nothing for no reward or one of other amounts only.
TEST_F(Sections, TheRewardTextShowsCurrenciesElseTheFirstItemsTitle) {
  // Collects the ids in the order they are asked for, so the check after the loop shows which
  // rewards reached the title lookup.
  std::vector<std::string> titled;
  UserDataServices::Edit([&](auto& s) {
    s.itemStoreTitle = [&](const std::string& id) {
      titled.push_back(id);
      return "title of " + id;
    };
  });
  struct Case {
    const char* name;
    Reward reward;
    std::optional<std::string> text;
  };
  auto make = [](int32_t soft, int32_t hard, std::vector<std::string> items, int32_t nitro = 0) {
    Reward r;
    r.soft = soft;
    r.hard = hard;
    r.nitro = nitro;
    for (const auto& id : items) r.AddItem(id, 1);
    return r;
  };
  // Negative amounts depend on what stands beside them: hard -2 next to soft 10 is printed, while
  // soft -5 with no other currency gives way to the item's title.
  const Case cases[] = {
      {"soft", make(250, 0, {}), "<sprite name=currency soft> 250"},
      {"hard", make(0, 5, {}), "<sprite name=currency hard> 5"},
      {"both, soft first", make(250, 5, {}), "<sprite name=currency soft> 250 <sprite name=currency hard> 5"},
      {"currencies before items", make(10, 0, {"helmet_a"}), "<sprite name=currency soft> 10"},
      {"a negative hard is still shown", make(10, -2, {}),
       "<sprite name=currency soft> 10 <sprite name=currency hard> -2"},
      {"items: the first one's title", make(0, 0, {"helmet_a", "part_b"}, 3), "title of helmet_a"},
      {"a negative soft and an item", make(-5, 0, {"part_b"}), "title of part_b"},
      {"other amounts only", make(0, 0, {}, 3), std::nullopt},
      {"empty", Reward{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UD::PlayerProgression::GetRewardText(&c.reward), c.text) << c.name;
  // The "currencies before items" case also holds helmet_a, yet that id appears once here: with a
  // currency to show, the title is not looked up.
  EXPECT_EQ(titled, (std::vector<std::string>{"helmet_a", "part_b"})) << "only rewards without currencies ask";
  EXPECT_EQ(UD::PlayerProgression::GetRewardText(nullptr), std::nullopt);

  UserDataServices::Edit([](auto& s) { s.itemStoreTitle = nullptr; });
  const Reward item = make(0, 0, {"helmet_a"});
  // An empty string is a present value, unlike the nullopt given for a reward with nothing to
  // show.
  EXPECT_EQ(UD::PlayerProgression::GetRewardText(&item), "") << "no catalogue: an empty title";
}

TEST_F(Sections, TheNitroTankFillsFromTheWallet) {
  struct Case {
    const char* name;
    float tank;
    int64_t walletNitro;
    float capacity;
    float tankAfter;
    int64_t walletAfter;
    bool changed;
  };
  // With 40.6 in the tank the refill counts from 40 and needs 60: a wallet of 80 keeps 20, and one
  // of 30 is emptied for a tank of 70. The fraction is dropped only when something is added, so an
  // empty wallet leaves 40.6.
  const std::vector<Case> cases = {
      {"the fraction is dropped before adding", 40.6f, 80, 100, 100, 20, true},
      {"the wallet gives what it has", 40.6f, 30, 100, 70, 0, true},
      {"an empty wallet changes nothing", 40.6f, 0, 100, 40.6f, 0, false},
      {"a full tank needs nothing", 100, 50, 100, 100, 50, false},
      {"a surplus goes back to the wallet as bought", 130, 0, 100, 100, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wallet counters add up over earnings, so each case needs its own reset; the section
    // reference is taken after it, not kept across it.
    ASSERT_TRUE(FreshSections());
    auto& nitro = PlayerData().nitro.data;
    if (c.walletNitro) wallet().EarnNitro(c.walletNitro, std::nullopt);
    PlayerData().nitroTank().maxNitro = c.capacity;
    nitro.nitroLeftInTank = c.tank;
    EXPECT_EQ(nitro.RefillNitroTank(false), c.changed);
    EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, c.tankAfter);
    EXPECT_EQ(wallet().nitroAmount(), c.walletAfter);
    if (c.tank > c.capacity) {
      // The 30 above capacity is booked as bought and not as earned.
      EXPECT_EQ(PlayerData().walletCurrencies.data.nitro.bought, 30);
      EXPECT_FLOAT_EQ(nitro.GetNitroSpentInLastAttempt(), 30) << "counted from 130";
    }
  }
  // For free the wallet is not touched.
  auto& nitro = PlayerData().nitro.data;
  nitro.nitroLeftInTank = 10;
  EXPECT_TRUE(nitro.RefillNitroTank(true));
  // The capacity is still the 100 set by the last case of the loop.
  EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, 100);
}

TEST_F(Sections, TheBoostMultiplierLastsAsLongAsItsObject) {
  auto& nitro = PlayerData().nitro.data;
  {
    auto mod = engine::GameObject::Create("LargeTankMod");
    UD::Nitro::SetBoostAmountMultiplier(engine::Handle<engine::Object>(mod), 1.5f);
    // The base size of 100 is multiplied by the boost: 100 × 1.5 = 150.
    EXPECT_FLOAT_EQ(UD::Nitro::GetFullTankSize(), 150);
    nitro.nitroLeftInTank = 150;
    nitro.BurnNitro(1.0f);  // a full tank lasts 5 × 1.5 s
    // A boosted tank holds more and lasts longer at the same rate: 150 over 7.5 s is 20 per
    // second, so one second leaves 130.
    EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, 130);
    // A newer copy pulled from the server replaces the record, not the tank's boost.
    ZarnNet::API::GetUserDataUpdatesResponse answer;
    // A time one past the local savedTime makes the answer newer, so it is adopted.
    answer.fields[PlayerData().nitro.GetUserDataId()] = {R"({"nitroLeftInTank":40})", PlayerData().nitro.savedTime + 1};
    PlayerData().nitro.DidDownloadUserData(answer);
    // The reference taken at the start still reads the new value, so a download fills the data in
    // place.
    EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, 40);
    EXPECT_FLOAT_EQ(UD::Nitro::GetFullTankSize(), 150);
    engine::Destroy(mod);
    // One frame is stepped after Destroy before the multiplier is read, so the handle is seen as
    // dead.
    engine::Engine::StepFrames(1);
  }
  EXPECT_FLOAT_EQ(UD::Nitro::GetNitroMultiplier(), 1) << "a dead object's boost is gone";
  EXPECT_FLOAT_EQ(UD::Nitro::GetFullTankSize(), 100);
  nitro.nitroLeftInTank = 0;
  nitro.BurnNitro(1.0f);
  // Burning stops at 0 and does not go below it.
  EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, 0);
  nitro.RefillNitroTankUsingPickup(0.25f);
  // The pickup's amount is a share of the full tank: 0.25 of 100 adds 25.
  EXPECT_FLOAT_EQ(nitro.nitroLeftInTank, 25);
  EXPECT_FLOAT_EQ(nitro.GetNitroLeftAsPercentage(), 0.25f);
}

TEST_F(Sections, TheEventsLogIsBoundedAndSkipsRoutineEarnings) {
  auto& log = PlayerData().eventsLog.data;
  for (int i = 0; i < 201; ++i) log.AddLog(false, "line " + std::to_string(i));
  ASSERT_EQ(log.regularLogs.size(), 200u);
  EXPECT_EQ(log.regularLogs.front(), "line 1");
  EXPECT_EQ(log.regularLogs.back(), "line 200");

  // Remembered as a starting point, so the checks below count only what the earnings add.
  const size_t important = log.importantLogs.size();
  wallet().EarnSoft(500, std::string("career_completed_track_12"));
  EXPECT_EQ(log.importantLogs.size(), important);
  EXPECT_EQ(log.regularLogs.back(), "line 200") << "a career-track reward of 500 soft is not logged";
  EXPECT_FALSE(Events("earn_virtual_currency").empty()) << "but it is reported";
  wallet().EarnSoft(1000, std::string("career_completed_track_12"));
  // rfind with position 0 matches only at the start, which makes this a prefix test. The same
  // source with 1000 soft is logged, so the amount decides and not the source alone.
  EXPECT_EQ(log.regularLogs.back().rfind("EARNINGS from career_completed_track_12 | ", 0), 0u);
  wallet().EarnHard(3, std::string("gift"));
  ASSERT_EQ(log.importantLogs.size(), important + 1);
  EXPECT_NE(log.importantLogs.back().find(", hard_currency, 3, "), std::string::npos) << log.importantLogs.back();

  // While collection is off nothing is reported or logged.
  platform::AnalyticsSink::SetCollectionEnabled(false);
  // Collection is not switched back on here because SetUp does that for the next test.
  wallet().EarnHard(3, std::string("gift"));
  EXPECT_EQ(log.importantLogs.size(), important + 1);
}

TEST_F(Sections, RankImprovementsOnTrackCardsAndPrizes) {
  auto& events = PlayerData().events.data;
  auto& stats = events.GetEventStats(7, "g1");
  EXPECT_EQ(stats.trackAnimationSeen, -1);
  // With no earlier rank the answer is 1. After that it is old minus new: 7 to 4 gives 3, and 4 to
  // 9 gives -5. Asking again with 9 repeats -5 instead of giving 0.
  EXPECT_EQ(stats.GetRankImprovement(0, 7, false), 1) << "a first rank";
  EXPECT_EQ(stats.GetRankImprovement(0, 4, false), 3);
  EXPECT_EQ(stats.GetRankImprovement(0, 9, false), -5);
  EXPECT_EQ(stats.GetRankImprovement(0, 9, false), -5) << "unchanged repeats";
  // Track 1 uses percentages. 35 to 100 gives -65, but going back to 35 gives 1 and not 65, since
  // 100 % is treated like having had no rank.
  EXPECT_EQ(stats.GetRankImprovement(1, 35, true), 1);
  EXPECT_EQ(stats.GetRankImprovement(1, 100, true), -65);
  EXPECT_EQ(stats.GetRankImprovement(1, 35, true), 1) << "from 100 % counts as a first rank";

  // Prize ranks follow the same pattern, 12 to 5 giving 7, except that -1 always yields -1 here
  // and not 5 - (-1) = 6.
  EXPECT_EQ(stats.GetPrizeRankImprovement(12), 1);
  EXPECT_EQ(stats.GetPrizeRankImprovement(5), 7);
  EXPECT_EQ(stats.GetPrizeRankImprovement(-1), -1);
  EXPECT_EQ(stats.GetPrizeRankImprovement(-1), -1);

  // The setters return whether the stored value changed, so writing the same value again gives
  // false.
  EXPECT_TRUE(stats.SetUsedSeconds(0, 12.5f));
  EXPECT_FALSE(stats.SetUsedSeconds(0, 12.5f));
  EXPECT_FALSE(stats.SetBoughtSeconds(0, 0)) << "absent counts as 0";
  EXPECT_TRUE(stats.SetStartedTrackIndex(0));
  EXPECT_FALSE(stats.SetStartedTrackIndex(0));
  // The call returns the rank stored before and stores the new one: the first call finds 0, and
  // the second finds the 3 passed just before.
  EXPECT_EQ(stats.GetLastRankForLeaderboard(0, 3), 0);
  EXPECT_EQ(stats.GetLastRankForLeaderboard(0, 2), 3);
  // A new group starts from scratch.
  auto& regrouped = events.GetEventStats(7, "g2");
  // The 12.5 seconds stored under "g1" are gone, because the event keeps one group's stats at a
  // time.
  EXPECT_EQ(regrouped.GetUsedSeconds(0), 0);
  EXPECT_EQ(regrouped.startedTrackIndex, 0);
  const nlohmann::ordered_json j = events;
  EXPECT_EQ(j["eventStats"]["7"]["groupId"], "g2");
}

TEST_F(Sections, TheStoreRecordCreatesMissingListsAndSkipsThePowerUpPack) {
  auto& store = PlayerData().storeInfo;
  store.SetRecordText(R"({"didPurchaseStarterPack":true,"seenDailyDealOfferIds":null})");
  EXPECT_TRUE(store.data.didPurchaseStarterPack);
  // A null list in the record loads as an empty one, so later additions have a list to go to.
  EXPECT_TRUE(store.data.seenDailyDealOfferIds.empty());
  store.data.AddSeenDailyDeal("Daily Deal Power Up Pack");
  EXPECT_TRUE(store.data.seenDailyDealOfferIds.empty());
  store.data.AddSeenDailyDeal("Mega Deal");
  store.data.AddSeenDailyDeal("Mega Deal");
  // Repeated offers are kept as separate entries; the list is not a set.
  EXPECT_EQ(store.data.seenDailyDealOfferIds, (std::vector<std::string>{"Mega Deal", "Mega Deal"}));
}
