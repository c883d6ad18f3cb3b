// The wallet, the mods catalogue and the player's sections wired as start-up wires them: chests
// earned land in the slots, chests bought are opened and credited, mod upgrades are paid in
// coins, and the onboarding chest and zone unlocks reach the sections the garage reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/FreshGarage.h"
#include "app/ServiceWiring.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "platform/PlatformServices.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/UserDataFixture.h"

namespace {

class WalletModsWired : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    garage_ = GarageServices::Get();
    userdata_ = UserDataServices::Get();
    glimra::app::WireServices();
    glimra::testkit::FreshGarage();
    ASSERT_TRUE(LoadAll());

    auto common = ModItems().GetModChestData(ModItemManager::commonChestId, true);
    common->minCoins = common->maxCoins = 30;
    ModItems().GetModChestData(ModItemManager::onboardingChestId, true);
    auto mod = std::make_shared<ModItem>();
    mod->ID = "RollCage";
    mod->slot = ModSlot::Frame;
    ModItems().modItems.push_back(mod);
    ModItems().modUpgradeCost = {{1, 10, 0}, {2, 16, 50}};
  }
  void TearDown() override {
    glimra::testkit::FreshGarage();
    GarageServices::Install(garage_);
    UserDataServices::Install(userdata_);
    udtest::UserDataTest::TearDown();
  }
  static ZarnNet::Glimra::UserData::ModsUserData& Mods() { return PlayerData().mods.data; }
  static int HeldChests(const std::string& id) {
    int n = 0;
    for (const auto& chest : *Mods().modChestInstances)
      if (chest && chest->ID == id) ++n;
    return n;
  }

 private:
  GarageServices garage_;
  UserDataServices userdata_;
};

TEST_F(WalletModsWired, EarnedChestsFillFreeSlotsAndBoughtChestsAreOpened) {
  Wallet& wallet = PlayerData().wallet();
  ASSERT_TRUE(Mods().hasLoaded());
  const int freeBefore = ModItems().GetNumFreeChestSlots();
  ASSERT_GE(freeBefore, 2);

  wallet.EarnItems(ModItemManager::commonChestId, 1, std::string("test"));
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), 1);
  EXPECT_EQ(wallet.NumItems(ModItemManager::commonChestId), 0) << "a chest is no wallet item";

  // More chests than free slots: the rest are not granted, nothing overwrites a held chest.
  wallet.EarnItems(ModItemManager::commonChestId, 10, std::string("test"));
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), freeBefore);
  EXPECT_EQ(ModItems().GetNumFreeChestSlots(), 0);
  Settle();
  const auto saved = ReadJson(FileOf(PlayerData().mods)).dump();
  EXPECT_NE(saved.find(ModItemManager::commonChestId), std::string::npos) << "the held chests are saved";

  // A bought chest is opened at once: its coins reach the wallet, no slot is needed, and each
  // chest's content goes to the unboxing popup's entry.
  ASSERT_TRUE(platform::PlatformServices::Get().showModUnboxingPopup) << "start-up fills the entry";
  std::vector<int32_t> unboxedCoins;
  const platform::PlatformServices wired = platform::PlatformServices::Get();
  platform::PlatformServices::Edit([&](platform::PlatformServices& p) {
    p.showModUnboxingPopup = [&](const std::string& chestId, const platform::UnboxedChest& content) {
      EXPECT_EQ(chestId, ModItemManager::commonChestId);
      unboxedCoins.push_back(content.modCoins);
    };
  });
  Reward reward;
  reward.AddItem(ModItemManager::commonChestId, 2);
  wallet.BuyReward(&reward, Price::zero(), "chest_offer", std::string("store"));
  EXPECT_EQ(wallet.modCoinAmount(), 60);
  platform::PlatformServices::Install(wired);
  EXPECT_EQ(unboxedCoins, (std::vector<int32_t>{30, 30}));
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), freeBefore);
}

TEST_F(WalletModsWired, ModUpgradeIsPaidInCoinsAndRefusedWhenShort) {
  Wallet& wallet = PlayerData().wallet();
  GarageServices::Get().earnModCards("RollCage", 15, "test");
  ASSERT_EQ(Mods().GetModLevel("RollCage"), 1);

  // One card short: no price, and coins are not spent on an upgrade the cards refuse.
  wallet.EarnModCoins(100, std::string("test"));
  EXPECT_FALSE(wallet.PurchaseModUpgrade("RollCage"));
  EXPECT_EQ(wallet.modCoinAmount(), 100);
  wallet.SpendModCoins(100);
  GarageServices::Get().earnModCards("RollCage", 1, "test");

  // Unknown mods and mods without a next row have no price.
  EXPECT_FALSE(UserDataServices::Get().modUpgradeCost("NoSuchMod"));
  ASSERT_EQ(UserDataServices::Get().modUpgradeCost("RollCage"), 50);

  wallet.EarnModCoins(49, std::string("test"));
  EXPECT_FALSE(wallet.CanAffordModUpgrade("RollCage"));
  // Short of coins: the store's mod-coin offers are asked for with the price.
  ASSERT_TRUE(platform::PlatformServices::Get().initBuyMoreModCoins) << "start-up fills the entry";
  std::vector<int64_t> offered;
  const platform::PlatformServices wired = platform::PlatformServices::Get();
  platform::PlatformServices::Edit(
      [&](platform::PlatformServices& p) { p.initBuyMoreModCoins = [&](int64_t n) { offered.push_back(n); }; });
  EXPECT_FALSE(wallet.PurchaseModUpgrade("RollCage"));
  platform::PlatformServices::Install(wired);
  EXPECT_EQ(offered, (std::vector<int64_t>{50}));
  EXPECT_EQ(wallet.modCoinAmount(), 49) << "a refused upgrade spends nothing";
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 1);

  wallet.EarnModCoins(1, std::string("test"));
  ASSERT_TRUE(wallet.CanAffordModUpgrade("RollCage"));
  std::filesystem::remove(platform::AnalyticsSink::FilePath());
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  EXPECT_TRUE(wallet.PurchaseModUpgrade("RollCage"));
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  EXPECT_EQ(wallet.modCoinAmount(), 0);
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
  // The purchase is reported under the mod's analytics id: its id and its new level.
  const std::string events = ReadText(platform::AnalyticsSink::FilePath());
  EXPECT_NE(events.find("\"RollCage_2\""), std::string::npos) << events;
  EXPECT_EQ(events.find("\"RollCage\""), std::string::npos) << events;
  EXPECT_FALSE(UserDataServices::Get().modUpgradeCost("RollCage")) << "the last row was reached";
  EXPECT_FALSE(wallet.PurchaseModUpgrade("RollCage"));
}

TEST_F(WalletModsWired, TheOnboardingChestIsGivenOnceAndMarkedInTheOnboardingSection) {
  ASSERT_FALSE(GarageServices::Get().haveReceivedOnboardingChest());
  EXPECT_EQ(ModItems().GetRandomChestId(1), ModItemManager::onboardingChestId);

  ASSERT_TRUE(ModItems().GainRandomChest());
  EXPECT_EQ(HeldChests(ModItemManager::onboardingChestId), 1);
  EXPECT_TRUE(PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
  EXPECT_TRUE(GarageServices::Get().haveReceivedOnboardingChest());
  Settle();
  const auto record =
      nlohmann::ordered_json::parse(ReadJson(FileOf(PlayerData().onboarding))["savedValue"].get<std::string>());
  bool markSaved = false;
  for (const auto& [key, group] : record.items())
    if (group.is_object() && group.value("haveRecievedOnboardingChest", false)) markSaved = true;
  EXPECT_TRUE(markSaved) << record.dump();

  // The section's own way in marks it too.
  PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest = false;
  Mods().GainChest(ModItemManager::onboardingChestId);
  EXPECT_TRUE(PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
}

TEST_F(WalletModsWired, ChestRollsFollowTheLastZoneTheWalletUnlocked) {
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 1);
  PlayerData().wallet().UnlockZone(1, std::string("test"));
  PlayerData().wallet().UnlockZone(2, std::string("test"));
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 2);
  // A gap stops the count: zone 4 without zone 3 is not reached.
  PlayerData().wallet().UnlockZone(4, std::string("test"));
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 2);
}

// The developer reset leaves the player as before the first chest: the mod unequipped, no levels
// or cards, a new victory chest alone in its slot, and the mods onboarding to do again.
TEST_F(WalletModsWired, DebugClearModProgressStartsTheModsAfresh) {
  GarageServices::Get().earnModCards("RollCage", 15, "test");
  ASSERT_EQ(Mods().GetModLevel("RollCage"), 1);
  ModItems().GetModItem("RollCage")->Equip();
  ASSERT_EQ(PlayerData().equipment.data.mods.frameModLevel, 1);
  ModItems().GainRandomChest();
  ASSERT_TRUE(PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
  Mods().timeAtLastViewAdToUnlockChest = ZarnothUtils::DateTime::UtcNow();
  Settle();
  const int64_t modsSaved = PlayerData().mods.savedTime;

  ModItems().DebugClearModProgress();
  EXPECT_FALSE(ModItems().GetModItem("RollCage")->IsEquipped());
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 0);
  EXPECT_EQ(Mods().GetCardCount("RollCage"), 0);
  EXPECT_FALSE(PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
  EXPECT_EQ(Mods().timeAtLastViewAdToUnlockChest, ZarnothUtils::DateTime());
  const auto& slots = *Mods().modChestInstances;
  ASSERT_EQ(slots.size(), 4u);
  ASSERT_TRUE(slots[0]);
  EXPECT_EQ(slots[0]->ID, "victory_chest");
  EXPECT_EQ(slots[0]->requiredKeysToOpen, 5);
  EXPECT_EQ(slots[0]->ownedKeys, 0);
  for (size_t i = 1; i < slots.size(); ++i) EXPECT_FALSE(slots[i]) << "slot " << i;
  Settle();
  EXPECT_EQ(PlayerData().mods.savedTime, modsSaved) << "the reset saves nothing itself";
}

TEST_F(WalletModsWired, TeamGoalGrantsReachTheWallet) {
  const auto& s = UserDataServices::Get();
  s.earnSoft(120, "team_goal_7");
  s.earnHard(3, "team_goal_7");
  auto& progression = PlayerData().playerProgression.data;
  const auto levelBefore = progression.Level();
  const int64_t xpBefore = progression.currentXp;
  // The experience goes through the wallet's EarnReward, which grants none.
  s.earnExperienceReward(40, "team_goal_7");
  s.saveAndSyncWallet();
  EXPECT_EQ(PlayerData().wallet().softAmount(), 120);
  EXPECT_EQ(PlayerData().wallet().hardAmount(), 3);
  EXPECT_EQ(progression.Level(), levelBefore);
  EXPECT_EQ(progression.currentXp, xpBefore) << "an earned reward grants no experience";
}

}  // namespace
