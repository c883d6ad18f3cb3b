// The mods save section: its JSON, the repairs after loading (short, empty and long slot
// arrays, strangers in the victory slot, kinds the catalogue dropped), cards and levels, gaining
// and consuming chests with their notifications.

#include <cctype>
#include <set>

#include "shared/FreshUserData.h"
#include "UserDataFixture.h"
#include "foundation/time/DateTimeJson.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/notifications/Notifications.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/MyUserData.h"
#include "platform/PlatformServices.h"

namespace {

using ZarnNet::Glimra::UserData::ModChestInstance;
using ZarnNet::Glimra::UserData::ModsUserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

// One call of the reportReceivedItem hook; the defaulted comparison lets a test check all three
// values at once.
struct Report {
  std::string item;
  int32_t amount;
  std::string source;
  bool operator==(const Report&) const = default;
};

// Loads a new player's data with the catalogue, level table and reporting replaced by hooks, so
// each test starts from known slots and can read what was reported from reports and
// onboardingMarks.
class ModsSection : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    // The device clock before the chests' times, so their reminders are in the future.
    platform::PlatformServices::Edit(
        [](auto& s) { s.localNow = [] { return DateTime(2026, 3, 14, 0, 0, 0).Ticks(); }; });
    // Kept so that TearDown can put the services back. The hooks below capture this and must not
    // outlive the fixture.
    saved_ = UserDataServices::Get();
    UserDataServices::Edit([this](UserDataServices& s) {
      // Level 1 needs 10 cards, level 2 needs 16 (running totals); there is no level 3.
      s.modCardsForLevel = [](int32_t level) -> std::optional<int32_t> {
        if (level == 1) return 10;
        if (level == 2) return 16;
        return std::nullopt;
      };
      // Kinds are found whatever their case, as the catalogue finds them.
      s.isKnownModChest = [](std::string id) {
        static const std::set<std::string> known{"victory_chest", "common_chest", "rare_chest", "onboarding_chest"};
        // tolower is undefined for negative values, hence the cast to unsigned char. Because of
        // the lower-casing, "Victory_Chest" is a known kind here, so the repair test for that
        // spelling exercises the exact id comparison and not the removal of unknown kinds.
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return known.count(id) > 0;
      };
      s.markOnboardingChestReceived = [this] { ++onboardingMarks; };
      s.reportReceivedItem = [this](const std::string& item, int32_t amount, const std::string& source) {
        reports.push_back({item, amount, source});
      };
    });
    // Comes after the hooks, so loading already sees this catalogue. A failed assertion here keeps
    // the test body from running.
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    platform::PlatformServices::Install({});
    UserDataServices::Install(saved_);
    UserDataTest::TearDown();
  }

  static ModsUserData& Mods() { return PlayerData().mods.data; }
  // Replaces the live record with the text and runs the repairs by hand, with no file or saved
  // time involved. The result is a copy; changes meant to last go through Mods().
  static ModsUserData Read(const std::string& text) {
    PlayerData().mods.SetRecordText(text);
    Mods().OnLoad();
    return Mods();
  }
  // Shows an empty slot as "-". The slot array must exist, since the optional is dereferenced
  // unchecked.
  static std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& chest : *Mods().modChestInstances) ids.push_back(chest ? chest->ID : "-");
    return ids;
  }
  // Each call makes a new object, which matters to ConsumeChest: two chests of one kind are still
  // different chests.
  static std::shared_ptr<ModChestInstance> Chest(const std::string& id) {
    auto chest = std::make_shared<ModChestInstance>();
    chest->ID = id;
    return chest;
  }
  // The text held in memory by the last save, so it can be checked without Settle, unlike the
  // file.
  static std::optional<std::string> SavedText() { return PlayerData().mods.savedValue; }
  // Reads the notifications back from their file; when nothing can be read, the list counts as
  // empty.
  std::vector<platform::Notifications::Notification> Notifications() const {
    return platform::Notifications::ReadFile(engine::Application::PersistentDataPath() + "/notifications.glmx")
        .value_or(std::vector<platform::Notifications::Notification>{});
  }

  std::vector<Report> reports;
  int onboardingMarks = 0;

 private:
  UserDataServices saved_;
};

TEST_F(ModsSection, ANewPlayerStartsWithFourSlotsAndAFreshVictoryChestInKeyOrder) {
  ASSERT_TRUE(Mods().hasLoaded());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "-", "-", "-"}));
  const auto victory = Mods().GetVictoryChest();
  EXPECT_EQ(victory->requiredKeysToOpen, 5);
  EXPECT_EQ(victory->ownedKeys, 0);
  EXPECT_EQ(victory->unlockTime.Ticks(), 0);

  // Gaining a chest saves the section, and Settle lets the write finish before the file is read.
  Mods().GainChest("common_chest");
  Settle();
  const auto saved = ReadJson(FileOf(PlayerData().mods));
  // savedValue is itself JSON text inside the file's JSON, so it needs a second parse.
  const auto value = nlohmann::ordered_json::parse(saved["savedValue"].get<std::string>());
  // ordered_json keeps the keys as written. Plain nlohmann::json would sort them, and this check
  // of the order would prove nothing.
  std::vector<std::string> keys;
  for (const auto& [key, _] : value.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"modUpgrades", "ownedModCards", "modChestInstances",
                                            "timeAtLastViewAdToEarnModChestInStore", "timeAtLastViewAdToUnlockChest"}));
  const auto& slots = value["modChestInstances"];
  ASSERT_EQ(slots.size(), 4u);
  std::vector<std::string> chestKeys;
  for (const auto& [key, _] : slots[1].items()) chestKeys.push_back(key);
  EXPECT_EQ(chestKeys, (std::vector<std::string>{"ID", "unlockTime", "requiredKeysToOpen", "ownedKeys"}));
  EXPECT_TRUE(slots[2].is_null());
  // Zero ticks is the start of year 1, the unlock time of a chest that has not been given one.
  EXPECT_EQ(DateTime::ParseRoundTrip(slots[1]["unlockTime"].get<std::string>()).Ticks(), 0);

  // The text reads back into the same record.
  const std::string text = *SavedText();
  // Loading the saved text and writing it again must give the same characters, so reading and
  // writing have to agree on key order, empty slots and time format.
  Read(text);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "common_chest", "-", "-"}));
  EXPECT_EQ(ZarnothUtils::Json(Mods()).dump(), text);
}

TEST_F(ModsSection, RepairsAfterLoading) {
  // The key counts show which chest survived: 3 means this one was kept, 0 means a fresh one took
  // its place, and the differently cased chest below carries 4 to be told apart from both.
  const std::string victory =
      R"({"ID":"victory_chest","unlockTime":"0001-01-01T00:00:00.0000000","requiredKeysToOpen":5,"ownedKeys":3})";
  const std::string common =
      R"({"ID":"common_chest","unlockTime":"0001-01-01T00:00:00.0000000","requiredKeysToOpen":0,"ownedKeys":0})";
  const std::string gone =
      R"({"ID":"golden_chest","unlockTime":"0001-01-01T00:00:00.0000000","requiredKeysToOpen":0,"ownedKeys":0})";
  const std::string shouting =
      R"({"ID":"Victory_Chest","unlockTime":"0001-01-01T00:00:00.0000000","requiredKeysToOpen":5,"ownedKeys":4})";
  // One row of input and its expected state after repair. freeSlots leaves out the victory slot,
  // so a new player has 3 of 4.
  struct Case {
    const char* what;
    std::string slots;  // the "modChestInstances" value; empty: the key is absent
    std::vector<std::string> ids;
    int32_t victoryKeys;
    int32_t freeSlots;
  };
  // Short arrays are padded to four slots, while longer ones keep their length: the five-slot row
  // has gaps at 1 and 3 and so 2 free slots. Dropping an unknown kind leaves its slot empty in
  // place, so the common chest in that row stays at index 2.
  const std::vector<Case> cases = {
      {"absent", "", {"victory_chest", "-", "-", "-"}, 0, 3},
      {"null", "null", {"victory_chest", "-", "-", "-"}, 0, 3},
      {"empty array", "[]", {"victory_chest", "-", "-", "-"}, 0, 3},
      {"only the victory chest", "[" + victory + "]", {"victory_chest", "-", "-", "-"}, 3, 3},
      {"two slots", "[" + victory + "," + common + "]", {"victory_chest", "common_chest", "-", "-"}, 3, 2},
      {"longer array kept",
       "[" + victory + ",null," + common + ",null," + common + "]",
       {"victory_chest", "-", "common_chest", "-", "common_chest"},
       3,
       2},
      {"timed chest in the victory slot",
       "[" + common + "," + common + ",null,null]",
       {"victory_chest", "common_chest", "-", "-"},
       0,
       2},
      {"victory id compared exactly", "[" + shouting + ",null,null,null]", {"victory_chest", "-", "-", "-"}, 0, 3},
      {"kind no longer in the catalogue",
       "[" + victory + "," + gone + "," + common + "," + gone + "]",
       {"victory_chest", "-", "common_chest", "-"},
       3,
       2},
      {"victory chest in a timed slot stays",
       "[" + victory + "," + victory + ",null,null]",
       {"victory_chest", "victory_chest", "-", "-"},
       3,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = R"({"modUpgrades":{"RollCage":2})";
    // An absent key and an explicit null are different inputs, so the key is added only when the
    // row gives a value.
    if (!c.slots.empty()) text += R"(,"modChestInstances":)" + c.slots;
    text += "}";
    Read(text);
    ASSERT_TRUE(Mods().hasLoaded());
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(Mods().GetVictoryChest()->ownedKeys, c.victoryKeys);
    EXPECT_EQ(Mods().GetVictoryChest()->requiredKeysToOpen, 5);
    EXPECT_EQ(Mods().GetNumFreeChestSlots(), c.freeSlots);
    EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
    // None of the texts has ownedModCards, so an empty collection must have been created in
    // loading.
    EXPECT_TRUE(Mods().ownedModCards && Mods().ownedModCards->empty());
    // The repaired slots take chests at once: the first free one after the victory slot.
    if (c.freeSlots > 0) {
      Mods().GainChest("rare_chest");
      const auto& slots = *Mods().modChestInstances;
      // The search starts after the victory slot, and no row contains a rare chest beforehand, so
      // the one found is the one just gained.
      const auto first =
          std::find_if(slots.begin() + 1, slots.end(), [](const auto& s) { return s && s->ID == "rare_chest"; });
      ASSERT_NE(first, slots.end());
      // No gap may lie before the chosen slot. In the "two slots" row the chest lands at index 2,
      // and only the common chest at index 1 comes before it.
      EXPECT_EQ(std::count(c.ids.begin() + 1, c.ids.begin() + (first - slots.begin()), "-"), 0);
      EXPECT_EQ(Mods().GetNumFreeChestSlots(), c.freeSlots - 1);
    }
  }
}

TEST_F(ModsSection, AShortSlotArrayInTheFileIsPaddedAtStartUp) {
  const std::string value =
      R"({"modUpgrades":{},"ownedModCards":{"XlNitroTank":4},"modChestInstances":[null,{"ID":"rare_chest","unlockTime":"0001-01-01T00:00:00.0000000","requiredKeysToOpen":0,"ownedKeys":0}]})";
  nlohmann::ordered_json file{{"savedValue", value}, {"syncedTime", 0}, {"savedTime", 5}};
  const std::string path = FileOf(PlayerData().mods);
  // The order matters: the path is taken from the loaded section, then the state is made fresh,
  // then the file is planted, so that LoadAll starts from this file and not from what SetUp
  // loaded.
  glimra::testkit::FreshUserData();
  WriteText(path, file.dump());
  ASSERT_TRUE(LoadAll());
  // The null in slot 0 becomes a new victory chest, the rare chest keeps index 1, and two empty
  // slots bring the array to four.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "rare_chest", "-", "-"}));
  EXPECT_EQ(Mods().GetCardCount("XlNitroTank"), 4);
  // The repair is written by the next save, not by loading.
  EXPECT_EQ(ReadJson(path)["savedValue"].get<std::string>(), value);
}

TEST_F(ModsSection, ANewerBackendCopyWithAnEmptySlotArrayIsRepairedBeforeUse) {
  // Saves a local copy first, so that the download has something to replace.
  Mods().GainChest("common_chest");
  ZarnNet::API::GetUserDataUpdatesResponse answer;
  // This section travels as one value under a single id, so the newer copy replaces the whole
  // record, common chest included. Its time is 60 seconds ahead of the device clock, which makes
  // it newer than the save above.
  answer.fields["ModsUserData+Data"] = {
      R"({"modUpgrades":{"RollCage":1},"ownedModCards":{"RollCage":10},"modChestInstances":[]})",
      udtest::DeviceMillis() + 60'000};
  answer.timestamp = udtest::DeviceMillis() + 60'005;
  PlayerData().DidDownloadUserData(answer);
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 1) << "the backend copy replaced the local one";
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "-", "-", "-"}));
  // Goes straight to slot 1, which exists only if the empty array was padded while the download
  // was applied.
  Mods().GainChest("rare_chest");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "rare_chest", "-", "-"}));
}

TEST_F(ModsSection, CardsAndLevels) {
  // The steps build on one another, and the last three numbers are totals after the step: 6 and
  // then 3 cards give 9 at level 0, and 1 more reaches 10 and level 1.
  struct Step {
    int32_t amount;
    int32_t cards;
    int32_t level;
    size_t reports;
  };
  // First cards make level 1 only once they reach its 10; later cards never raise the level,
  // even past level 2's 16; nothing and negative amounts change nothing and report nothing.
  const std::vector<Step> steps = {{0, 0, 0, 0},  {-3, 0, 0, 0},  {6, 6, 0, 1}, {3, 9, 0, 2},
                                   {1, 10, 1, 3}, {20, 30, 1, 4}, {0, 30, 1, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.amount);
    Mods().EarnModCards("RollCage", s.amount, "Open chest: common_chest");
    EXPECT_EQ(Mods().GetCardCount("RollCage"), s.cards);
    EXPECT_EQ(Mods().GetModLevel("RollCage"), s.level);
    EXPECT_EQ(reports.size(), s.reports);
  }
  EXPECT_EQ(reports.front(), (Report{"RollCage", 6, "Open chest: common_chest"}));
  Settle();
  // The record is a JSON string inside the file's JSON, so its quotes appear escaped in the raw
  // text.
  EXPECT_NE(ReadText(FileOf(PlayerData().mods)).find(R"(\"ownedModCards\":{\"RollCage\":30})"), std::string::npos);

  // Upgrades keep the cards, stop at the last row, and go by exact ids.
  EXPECT_TRUE(Mods().UpgradeMod("RollCage"));
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
  EXPECT_TRUE(Mods().OwnsMod("RollCage"));
  EXPECT_EQ(Mods().GetCardCount("RollCage"), 30);
  EXPECT_FALSE(Mods().UpgradeMod("RollCage"));
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
  EXPECT_EQ(Mods().GetModLevel("rollcage"), 0);
  EXPECT_FALSE(Mods().OwnsMod("rollcage"));

  // Level 2 needs 16 cards in all: 15 are one short.
  Mods().EarnModCards("UphillBoost", 15, "test");
  EXPECT_EQ(Mods().GetModLevel("UphillBoost"), 1);
  EXPECT_FALSE(Mods().UpgradeMod("UphillBoost"));
  Mods().EarnModCards("UphillBoost", 1, "test");
  EXPECT_EQ(Mods().GetModLevel("UphillBoost"), 1);
  EXPECT_TRUE(Mods().UpgradeMod("UphillBoost"));
  EXPECT_EQ(Mods().GetModLevel("UphillBoost"), 2);
}

TEST_F(ModsSection, WithoutAReportHookEarnedCardsGoToTheAnalyticsSink) {
  // With the hook cleared, the report has to take the path to the sink's file.
  UserDataServices::Edit([](UserDataServices& s) { s.reportReceivedItem = nullptr; });
  std::filesystem::create_directories(engine::Application::PersistentDataPath());
  // Both switches are on only around the one call. They are shared by the whole process, so they
  // are reset before the assertions, where a failed ASSERT would leave the test early and keep
  // them on.
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  Mods().EarnModCards(std::string(120, 'M'), 3, "Open chest: rare_chest");
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  std::ifstream in(platform::AnalyticsSink::FilePath());
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const auto event = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(event["event"], "received_item");
  EXPECT_EQ(event["params"]["item_id"], std::string(100, 'M')) << "ids are cut to 100 characters";
  EXPECT_EQ(event["params"]["amount"], 3);
  EXPECT_EQ(event["params"]["source"], "Open chest: rare_chest");
  EXPECT_FALSE(event["params"].contains("race_id"));
}

TEST_F(ModsSection, WithoutTheCollectionsEveryOperationRefuses) {
  // Never loaded, so its collections are absent, not merely empty.
  ModsUserData bare;
  bare.EarnModCards("RollCage", 50, "test");
  bare.GainChest("common_chest");
  bare.ConsumeChest(Chest("common_chest"));
  EXPECT_FALSE(bare.hasLoaded());
  EXPECT_FALSE(bare.UpgradeMod("RollCage"));
  EXPECT_EQ(bare.GetModLevel("RollCage"), 0);
  EXPECT_EQ(bare.GetCardCount("RollCage"), 0);
  EXPECT_EQ(bare.GetNumFreeChestSlots(), 0);
  EXPECT_EQ(bare.GetVictoryChest(), nullptr);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(onboardingMarks, 0);
  // Refusing also means not creating the collection: GainChest must leave the record as unloaded
  // as it was.
  EXPECT_FALSE(bare.modChestInstances.has_value());
}

TEST_F(ModsSection, GainingChests) {
  // A reference to the live array. Writing to slots directly sets up the layout without going
  // through GainChest.
  auto& slots = *Mods().modChestInstances;
  slots[1] = Chest("common_chest");
  slots[3] = Chest("common_chest");
  // The only gap is slot 2, between two chests, so the new chest must fill it without moving its
  // neighbours.
  Mods().GainChest("rare_chest");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "common_chest", "rare_chest", "common_chest"}));
  EXPECT_EQ(slots[2]->unlockTime.Ticks(), 0);
  EXPECT_EQ(slots[2]->ownedKeys, 0);
  EXPECT_EQ(slots[2]->requiredKeysToOpen, 0);
  EXPECT_EQ(Mods().GetNumFreeChestSlots(), 0);
  const auto saved = SavedText();
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("rare_chest"), std::string::npos);

  // With every slot taken the chest is turned away, and the onboarding mark must wait until one is
  // really placed.
  Mods().GainChest("onboarding_chest");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "common_chest", "rare_chest", "common_chest"}));
  EXPECT_EQ(onboardingMarks, 0);

  // Frees slot 1, so the same call now succeeds and marks exactly once.
  slots[1].reset();
  Mods().GainChest("onboarding_chest");
  EXPECT_EQ(slots[1]->ID, "onboarding_chest");
  EXPECT_EQ(onboardingMarks, 1);
}

TEST_F(ModsSection, ConsumingTheVictoryChestAtOneMinuteToMidnightReArmsItForMidnight) {
  // The new unlock time follows the server's clock. At 23:59 the next midnight is one minute away,
  // which tells "next midnight" apart from "24 hours later".
  TimeUtil::UpdateServerTime(DateTime(2026, 3, 14, 23, 59, 0));
  const auto victory = Mods().GetVictoryChest();
  victory->ownedKeys = 5;
  Mods().ConsumeChest(victory);
  // The same object stays in slot 0 with its keys cleared; the victory chest is re-armed in place,
  // not removed like a timed chest.
  EXPECT_EQ(Mods().GetVictoryChest(), victory);
  EXPECT_EQ(victory->ownedKeys, 0);
  EXPECT_EQ(victory->unlockTime, DateTime(2026, 3, 15, 0, 0, 0));
  const auto list = Notifications();
  ASSERT_EQ(list.size(), 1u);
  // The number in the id is the slot index, 0 for the victory slot.
  EXPECT_EQ(list[0].id, "mod-box-0-ready");
  EXPECT_EQ(list[0].intent, "modBoxes");
  // unlockTime is converted to local time for the reminder, so the two are compared after the same
  // conversion.
  EXPECT_EQ(list[0].localTime, victory->unlockTime.ToLocalTime().Ticks());
  ASSERT_TRUE(SavedText());
  EXPECT_NE(SavedText()->find("2026-03-15T00:00:00"), std::string::npos);
}

TEST_F(ModsSection, ConsumingATimedChestEmptiesItsSlotAndDropsOnlyItsNotification) {
  auto& slots = *Mods().modChestInstances;
  slots[1] = Chest("common_chest");
  slots[2] = Chest("rare_chest");
  // Planted by hand under the ids of slots 1 and 2, so that opening one chest can be seen to leave
  // the other's reminder alone.
  platform::Notifications::Schedule("mod-box-1-ready", DateTime(2026, 3, 15, 1, 0, 0).Ticks(), "ready", "modBoxes");
  platform::Notifications::Schedule("mod-box-2-ready", DateTime(2026, 3, 15, 2, 0, 0).Ticks(), "ready", "modBoxes");
  // Copies the shared pointer, which keeps the chest alive after its slot is emptied and lets it
  // be passed in again below.
  const auto opened = slots[2];
  Mods().ConsumeChest(opened);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "common_chest", "-", "-"}));
  const auto left = Notifications();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, "mod-box-1-ready");

  // A chest in no slot (the same kind, another object) changes and saves nothing.
  const auto before = SavedText();
  // Slot 1 holds a chest of this kind, so a match by ID would empty it. The match is by object,
  // and so neither this chest, nor the one already opened, nor null finds a slot.
  Mods().ConsumeChest(Chest("common_chest"));
  Mods().ConsumeChest(opened);
  Mods().ConsumeChest(nullptr);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"victory_chest", "common_chest", "-", "-"}));
  // The saved text and the remaining reminder must both be untouched by the three refused calls.
  EXPECT_EQ(SavedText(), before);
  EXPECT_EQ(Notifications().size(), 1u);
}

}  // namespace
