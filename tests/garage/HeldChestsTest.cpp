// Held chests on server time: the open-now price, the time and status texts (whole hours past a
// day), one countdown at a time, the victory chest's keys and its re-arming at the next server
// midnight, the ready notifications in the data folder, giving chests to free slots and opening
// a held chest.
#include <filesystem>
#include <fstream>

#include "ModsFixture.h"
#include "core/Application.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "shared/TempDir.h"
#include "platform/PlatformServices.h"

using namespace modstest;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

namespace {

// These helpers take fractions, so Hours(1.5) is one hour and thirty minutes.
TimeSpan Hours(double h) { return TimeSpan::FromHours(h); }
TimeSpan Minutes(double m) { return TimeSpan::FromMinutes(m); }
TimeSpan Seconds(double s) { return TimeSpan::FromSeconds(s); }

class HeldChestsTest : public ModsTest {
 protected:
  // The old paths are read before they are replaced, so TearDown can restore them. The data path
  // has to point to the temporary folder before a countdown starts, because starting one writes
  // the notification list there.
  void SetUp() override {
    ModsTest::SetUp();
    oldData_ = engine::Application::PersistentDataPath();
    oldContent_ = engine::Application::ContentPath();
    engine::Application::SetPersistentDataPath(data_.string());
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    LocalizationManager::Reset();
    LoadShipped();
    // The device's clock: the morning of the tests' server times, so no ready time is past.
    platform::PlatformServices::Edit(
        [](auto& s) { s.localNow = [] { return DateTime(2026, 3, 14, 0, 0, 0).Ticks(); }; });
    // Four empty slots. Slot 0 belongs to the victory chest, and the other three take timed
    // chests.
    slots.assign(4, nullptr);
    GarageServices::Edit([this](GarageServices& s) {
      // With loaded set to false the services return no slots at all, which differs from having
      // four empty ones. An empty now likewise means that the server time is unknown.
      s.modChestSlots = [this] { return loaded ? &slots : nullptr; };
      s.serverTime = [this] { return now; };
      s.saveMods = [this] { ++saves; };
    });
  }
  void TearDown() override {
    platform::PlatformServices::Install({});
    LocalizationManager::Reset();
    engine::Application::SetPersistentDataPath(oldData_);
    engine::Application::SetContentPath(oldContent_);
    ModsTest::TearDown();
  }

  // Places a chest directly, without a save or a countdown, and replaces what the slot held. The
  // number of keys needed is kept on the chest itself, so a victory chest has to be given it here.
  std::shared_ptr<ModChestInstance> Put(int32_t slot, const std::string& id) {
    auto chest = std::make_shared<ModChestInstance>();
    chest->ID = id;
    if (slot == ModChestRules::victoryChestSlot) chest->requiredKeysToOpen = ModChestRules::victoryChestKeys;
    slots[static_cast<size_t>(slot)] = chest;
    return chest;
  }
  // A four-hour chest opening at once for 80.
  void FourHoursFor80() {
    // kind is the shared catalogue entry, so the new time and price apply to all common chests of
    // the test, including ones placed earlier.
    auto kind = ModItems().GetModChestData("common_chest");
    kind->unlockTime = Hours(4);
    kind->goldCostToUnlock = 80;
  }
  // Reads the file again on each call, so the tests see what was really written. If no list can be
  // read, the result is empty.
  std::vector<platform::Notifications::Notification> Notifications() const {
    return platform::Notifications::ReadFile((data_ / "notifications.glmx").string())
        .value_or(std::vector<platform::Notifications::Notification>{});
  }

  ModChestSlots slots;
  bool loaded = true;
  std::optional<DateTime> now = DateTime(2026, 3, 14, 12, 0, 0, 0, DateTimeKind::Utc);
  int saves = 0;

 private:
  testkit::TempDir data_{"held-chests"};
  std::string oldData_, oldContent_;
};

}  // namespace

TEST_F(HeldChestsTest, OpenNowPriceShrinksWithTheTimeLeft) {
  FourHoursFor80();
  auto chest = Put(1, "common_chest");
  EXPECT_EQ(ModChestRules::GetGoldCostToUnlock(chest), 80) << "before its start";
  EXPECT_EQ(ModChestRules::GetStatusText(chest), "Unlock");
  ASSERT_TRUE(ModChestRules::StartUnlocking(chest));
  // The price is the full cost times the share of time left, rounded up. 240 of 240 minutes give
  // 80, 60 give 20, and the last minute gives 1, because a third of a coin is not rounded down to
  // nothing.
  EXPECT_EQ(ModChestRules::GetGoldCostToUnlock(chest), 80);
  *now = *now + Hours(3);
  EXPECT_EQ(ModChestRules::GetGoldCostToUnlock(chest), 20) << "ceil(0.25 x 80)";
  EXPECT_EQ(ModChestRules::GetStatusText(chest), "Open now: 20");
  *now = *now + Minutes(59);
  EXPECT_EQ(ModChestRules::GetGoldCostToUnlock(chest), 1) << "a minute left: ceil(80 / 240)";
  *now = *now + Minutes(1) + Seconds(1);
  EXPECT_TRUE(ModChestRules::canBeOpened(chest));
  EXPECT_EQ(ModChestRules::GetGoldCostToUnlock(chest), 0);
  EXPECT_EQ(ModChestRules::GetStatusText(chest), "Open");
  EXPECT_EQ(ModChestRules::GetTimeToUnlockText(chest), "Ready!");
}

TEST_F(HeldChestsTest, TimeTextsCountWholeHours) {
  auto chest = Put(1, "common_chest");
  struct Running {
    TimeSpan left;
    const char* text;
  };
  // From an hour up the text shows hours and minutes, even "24h 0m", and does not turn to days.
  // From ten minutes up the seconds are dropped; below that they are shown, and under a minute
  // they stand alone.
  for (const Running& c :
       {Running{Hours(2) + Minutes(5), "2h 5m"}, Running{Minutes(25), "25m"}, Running{Minutes(10), "10m"},
        Running{Minutes(7) + Seconds(30), "7m 30s"}, Running{Minutes(1), "1m 0s"}, Running{Seconds(40), "40s"},
        Running{Hours(24), "24h 0m"}, Running{Hours(30), "30h 0m"}, Running{Hours(49) + Minutes(59), "49h 59m"}}) {
    // The end is set directly instead of through StartUnlocking. The server time stands still in
    // the test, so the time left is exactly c.left.
    chest->unlockTime = *now + c.left;
    EXPECT_EQ(ModChestRules::GetTimeToUnlockText(chest), c.text) << c.text;
  }
  // A default DateTime marks a chest whose countdown has not begun. The text then comes from the
  // chest kind's full duration, and there whole hours are written without "0m".
  chest->unlockTime = DateTime();
  auto kind = ModItems().GetModChestData("common_chest");
  struct Idle {
    TimeSpan span;
    const char* text;
  };
  for (const Idle& c : {Idle{Hours(8), "8h"}, Idle{Hours(1.5), "1h 30m"}, Idle{Hours(24), "24h"},
                        Idle{Hours(30) + Minutes(15), "30h 15m"}}) {
    kind->unlockTime = c.span;
    EXPECT_EQ(ModChestRules::GetTimeToUnlockText(chest), c.text) << c.text;
  }
}

TEST_F(HeldChestsTest, OneCountdownAtATime) {
  FourHoursFor80();
  auto first = Put(1, "common_chest");
  auto second = Put(3, "rare_chest");
  ASSERT_TRUE(ModChestRules::StartUnlocking(first));
  // The chest stores the moment it will be ready, not the time remaining, so nothing has to be
  // updated while the countdown runs.
  EXPECT_EQ(first->unlockTime, *now + Hours(4));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(ModChestRules::isBeingUnlocked(first));
  EXPECT_FALSE(ModChestRules::CanStartUnlocking(second));
  EXPECT_FALSE(ModChestRules::StartUnlocking(second));
  // A refused start must leave the chest untouched; a changed time would make it look as if it
  // were being unlocked.
  EXPECT_EQ(second->unlockTime, DateTime());

  const auto notes = Notifications();
  ASSERT_EQ(notes.size(), 1u);
  // The id contains the slot number, so a reminder can be found again and removed when the chest
  // of that slot is opened.
  EXPECT_EQ(notes[0].id, "mod-box-1-ready");
  EXPECT_EQ(notes[0].intent, "modBoxes");
  // The unlock time is in UTC while the notification is kept in the device's local time, hence the
  // conversion.
  EXPECT_EQ(notes[0].localTime, first->unlockTime.ToLocalTime().Ticks());
  EXPECT_EQ(notes[0].text, "Your mod chest is ready to open!");

  *now = *now + Hours(4) + Seconds(1);
  EXPECT_TRUE(ModChestRules::StartUnlocking(second)) << "a ready chest no longer blocks";
  EXPECT_FALSE(ModChestRules::StartUnlocking(first)) << "a ready chest is not sent back into a countdown";
  // The first chest is ready but not opened, so its reminder is still in the list beside the new
  // one.
  EXPECT_EQ(Notifications().size(), 2u);
  // The victory chest opens with keys, so it has no countdown for the player to start.
  EXPECT_FALSE(ModChestRules::CanStartUnlocking(Put(0, "victory_chest")));

  now.reset();
  auto third = Put(2, "common_chest");
  EXPECT_FALSE(ModChestRules::StartUnlocking(third)) << "no server time";
  // This chest was ready a moment ago. Without a server time that cannot be confirmed, so it does
  // not open.
  EXPECT_FALSE(ModChestRules::canBeOpened(first));
  loaded = false;
  // Without the slots no chest can be located, and -1 stands for "in no slot".
  EXPECT_EQ(ModChestRules::GetChestSlot(first), -1);
  EXPECT_FALSE(ModChestRules::CanStartUnlocking(third));
}

TEST_F(HeldChestsTest, VictoryChestTakesKeysAndReArmsAtTheNextServerMidnight) {
  // The first call creates the chest in its slot and saves. The second returns the same object and
  // must not replace it, or the keys collected so far would be lost.
  const auto victory = ModItems().GetVictoryChest();
  ASSERT_TRUE(victory);
  EXPECT_EQ(victory->ID, "victory_chest");
  EXPECT_EQ(victory->requiredKeysToOpen, 5);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ModItems().GetVictoryChest(), victory) << "made once";
  EXPECT_TRUE(ModChestRules::isVictoryChestEnabled(victory)) << "a fresh chest takes keys at once";
  EXPECT_EQ(ModChestRules::GetStatusText(victory), "0/5");

  ModChestRules::GainChestKey(victory, 3);
  EXPECT_EQ(ModChestRules::GetStatusText(victory), "3/5");
  ModChestRules::GainChestKey(victory, 4);
  // 3 + 4 would be 7; the count stops at the five keys required.
  EXPECT_EQ(victory->ownedKeys, 5) << "keys beyond five are not counted";
  EXPECT_TRUE(ModChestRules::canBeOpened(victory));

  int32_t coins = 0;
  GarageServices::Edit([&](GarageServices& s) { s.earnModCoins = [&](int32_t c, auto&, auto&) { coins += c; }; });
  *now = DateTime(2026, 3, 14, 23, 59, 0, 0, DateTimeKind::Utc);
  ASSERT_TRUE(ModItems().OpenChest(victory));
  EXPECT_GT(coins, 0);
  EXPECT_EQ(slots[0], victory) << "the victory chest stays in its slot";
  EXPECT_EQ(victory->ownedKeys, 0);
  // The chest waits until the next midnight in UTC, not for a full day. Opened at 23:59, it is
  // available again one minute later.
  EXPECT_EQ(victory->unlockTime, DateTime(2026, 3, 15, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(ModChestRules::GetStatusText(victory), "Available soon");
  EXPECT_EQ(ModChestRules::GetTimeToUnlockText(victory), "1m 0s");
  const auto notes = Notifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].id, "mod-box-0-ready");
  EXPECT_EQ(notes[0].intent, "modBoxes");
  EXPECT_EQ(notes[0].localTime, victory->unlockTime.ToLocalTime().Ticks());

  ModChestRules::GainChestKey(victory, 1);
  // A key gained during the wait is lost and not saved up: after midnight the count starts from 0,
  // and the next key makes it 1.
  EXPECT_EQ(victory->ownedKeys, 0) << "no keys while it waits";
  *now = *now + Minutes(1) + Seconds(1);
  ModChestRules::GainChestKey(victory, 1);
  EXPECT_EQ(victory->ownedKeys, 1);

  // Opened while the clock is unknown: the keys still go, so they cannot open it again.
  victory->ownedKeys = 5;
  now.reset();
  ModItems().OpenChest(victory);
  EXPECT_EQ(victory->ownedKeys, 0);
}

TEST_F(HeldChestsTest, OpeningATimedChestCreditsItAndEmptiesItsSlot) {
  FourHoursFor80();
  std::vector<std::string> credits;
  GarageServices::Edit([&](GarageServices& s) {
    s.earnModCoins = [&](int32_t c, const std::string& source, const std::string& race) {
      credits.push_back("coins " + std::to_string(c) + " " + source + " [" + race + "]");
    };
    s.earnModCards = [&](const std::string& id, int32_t n, const std::string& source) {
      credits.push_back(id + " " + std::to_string(n) + " " + source);
    };
  });
  auto chest = Put(2, "common_chest");
  ASSERT_TRUE(ModChestRules::StartUnlocking(chest));
  *now = *now + Hours(5);
  // Taken after the start, which saves as well, so the difference below counts just the save made
  // by opening.
  const int savesBefore = saves;
  const auto content = ModItems().OpenChest(chest);
  ASSERT_TRUE(content);
  EXPECT_FALSE(slots[2]);
  EXPECT_EQ(saves, savesBefore + 1);
  EXPECT_TRUE(Notifications().empty()) << "its ready notification is removed";
  // One credit for the coins and one for each kind of card. The ASSERT also protects the indexing
  // that follows.
  ASSERT_EQ(credits.size(), content->mods.size() + 1);
  // The coins come first, and their race argument is empty because they come from a chest.
  EXPECT_EQ(credits[0], "coins " + std::to_string(content->modCoins) + " Open chest: common_chest []");
  for (size_t i = 0; i < content->mods.size(); ++i)
    EXPECT_EQ(credits[i + 1], content->mods[i].first + " " + std::to_string(content->mods[i].second) + " common_chest");

  // A chest in no slot opens but changes no slot and saves nothing.
  auto loose = std::make_shared<ModChestInstance>();
  loose->ID = "rare_chest";
  EXPECT_TRUE(ModItems().OpenChest(loose));
  EXPECT_EQ(saves, savesBefore + 1);
  // An unknown id and a null pointer both give an empty result, so callers have to test it before
  // using the content.
  EXPECT_FALSE(ModItems().OpenChest("no_such_chest"));
  EXPECT_FALSE(ModItems().OpenChest(std::shared_ptr<ModChestInstance>()));
}

TEST_F(HeldChestsTest, GainedChestsFillFreeSlotsInOrder) {
  bool onboardingMarked = false;
  GarageServices::Edit([&](GarageServices& s) { s.markOnboardingChestReceived = [&] { onboardingMarked = true; }; });
  Put(0, "victory_chest");
  Put(2, "rare_chest");
  EXPECT_EQ(ModItems().GetNumFreeChestSlots(), 2);
  EXPECT_FALSE(ModItems().GainChest(""));
  EXPECT_FALSE(ModItems().GainChest("no_such_chest"));
  // Neither the empty nor the unknown id took a slot, so there was nothing to save.
  EXPECT_EQ(saves, 0);

  ASSERT_TRUE(ModItems().GainChest("Common_Chest"));
  ASSERT_TRUE(slots[1]);
  // The id is matched without regard to case, and the chest stores the catalogue's spelling. Slot
  // 1 is the lowest free one; the next chest goes to 3 because 2 is taken.
  EXPECT_EQ(slots[1]->ID, "common_chest");
  // A gained chest does not start its countdown by itself.
  EXPECT_EQ(slots[1]->unlockTime, DateTime());
  EXPECT_FALSE(onboardingMarked);
  ASSERT_TRUE(ModItems().GainChest("onboarding_chest"));
  EXPECT_EQ(slots[3]->ID, "onboarding_chest");
  EXPECT_TRUE(onboardingMarked);
  EXPECT_EQ(saves, 2);

  EXPECT_EQ(ModItems().GetNumFreeChestSlots(), 0);
  EXPECT_FALSE(ModItems().GainChest("common_chest"));
  // With all slots full, a random chest is refused like a named one, and neither attempt saves.
  EXPECT_FALSE(ModItems().GainRandomChest(1));
  EXPECT_EQ(saves, 2);

  loaded = false;
  // While the slots are not loaded, none counts as free and no victory chest is made.
  EXPECT_EQ(ModItems().GetNumFreeChestSlots(), 0);
  EXPECT_FALSE(ModItems().GetVictoryChest());
}

TEST_F(HeldChestsTest, AnUnreadableNotificationListIsKeptAsideAndTheCountdownStillStarts) {
  const std::string path = engine::Application::PersistentDataPath() + "/notifications.glmx";
  { std::ofstream(path) << "{not json"; }
  // Has to exist before StartUnlocking, or the error logged there would not be captured.
  engine::LogCapture capture;
  auto chest = Put(1, "common_chest");
  EXPECT_TRUE(ModChestRules::StartUnlocking(chest));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "is unreadable"));
  std::ifstream in(path + ".unreadable");
  // The old content is kept unchanged under a second name, so writing the new list does not
  // destroy it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{not json");
  ASSERT_EQ(Notifications().size(), 1u) << "a new list holds the chest's reminder";
  EXPECT_EQ(Notifications()[0].id, "mod-box-1-ready");
}

TEST_F(HeldChestsTest, ChestTextsAndTermsResolve) {
  EXPECT_EQ(ModItems().GetLocalizedChestName("rare_chest"), "Rare Mod Chest");
  // An id without a name of its own gets the name of the common chest instead of an empty text.
  EXPECT_EQ(ModItems().GetLocalizedChestName("anything"), "Common Mod Chest");
  EXPECT_EQ(ModItems().GetLocalizedChestRarityWithColor("free_chest"), "<color=#ffffff>Free</color>");
  EXPECT_EQ(ModItems().GetLocalizedPayToUnlockAccept(35), "Open for 35");
  // The colour is written as six hex digits, so full red gives ff0000 and the alpha value is left
  // out. The tag encloses just the first word.
  EXPECT_EQ(ModItems().GetLocalizedModBoxTitle(engine::Color(1, 0, 0, 1)), "<color=#ff0000>Mod</color> Chests");
  EXPECT_EQ(ModItems().GetLocalizedModRarity(ModRarity::Unknown), "--invalid--");
  for (const auto& mod : ModItems().modItems) {
    // A name equal to "Mods/" plus its key would mean that the term was shown instead of a
    // translation.
    EXPECT_NE(mod->displayName(), "Mods/" + mod->nameLocalizationKey) << mod->ID;
    EXPECT_NE(mod->modDescriptionText(), "Mods/" + mod->descLocalizationKey) << mod->ID;
  }
  for (const char* term : {"Mods/pay_to_unlock_description", "Mods/box_state_available_soon", "Mods/mod_box_ready",
                           "Notifications/Local/ModChestReady", "Notifications/Local/NewVictoryChest",
                           "Notifications/Local/NewFreeChest", "Mods/chest_rarity_victory"}) {
    std::string text;
    EXPECT_TRUE(LocalizationManager::TryGetTranslation(term, text)) << term;
  }
}
