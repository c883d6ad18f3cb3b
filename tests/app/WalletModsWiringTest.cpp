// The wallet, the mods catalogue and the player's sections wired as start-up wires them: chests
// earned land in the slots, chests bought are opened and credited, mod upgrades are paid in
// coins, and the onboarding chest and zone unlocks reach the sections the garage reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ServiceWiring.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "userdata/UserDataManager.h"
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
    ModItemManager::Clear();
    ASSERT_TRUE(LoadAll());
    Wallet::ResetForTests();

    auto common = ModItemManager::GetModChestData(ModItemManager::commonChestId, true);
    common->minCoins = common->maxCoins = 30;
    ModItemManager::GetModChestData(ModItemManager::onboardingChestId, true);
    auto mod = std::make_shared<ModItem>();
    mod->ID = "RollCage";
    mod->slot = ModSlot::Frame;
    ModItemManager::modItems.push_back(mod);
    ModItemManager::modUpgradeCost = {{1, 10, 0}, {2, 16, 50}};
  }
  void TearDown() override {
    ModItemManager::Clear();
    Wallet::ResetForTests();
    GarageServices::Install(garage_);
    UserDataServices::Install(userdata_);
    udtest::UserDataTest::TearDown();
  }
  static ZarnNet::Glimra::UserData::ModsUserData& Mods() { return UserDataManager::mods.data; }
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
  Wallet& wallet = Wallet::instance();
  ASSERT_TRUE(Mods().hasLoaded());
  const int freeBefore = ModItemManager::GetNumFreeChestSlots();
  ASSERT_GE(freeBefore, 2);

  wallet.EarnItems(ModItemManager::commonChestId, 1, std::string("test"));
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), 1);
  EXPECT_EQ(wallet.NumItems(ModItemManager::commonChestId), 0) << "a chest is no wallet item";

  // More chests than free slots: the rest are not granted, nothing overwrites a held chest.
  wallet.EarnItems(ModItemManager::commonChestId, 10, std::string("test"));
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), freeBefore);
  EXPECT_EQ(ModItemManager::GetNumFreeChestSlots(), 0);
  Settle();
  const auto saved = ReadJson(FileOf(UserDataManager::mods)).dump();
  EXPECT_NE(saved.find(ModItemManager::commonChestId), std::string::npos) << "the held chests are saved";

  // A bought chest is opened at once: its coins reach the wallet, no slot is needed.
  Reward reward;
  reward.AddItem(ModItemManager::commonChestId, 2);
  wallet.BuyReward(&reward, Price::zero(), "chest_offer", std::string("store"));
  EXPECT_EQ(wallet.modCoinAmount(), 60);
  EXPECT_EQ(HeldChests(ModItemManager::commonChestId), freeBefore);
}

TEST_F(WalletModsWired, ModUpgradeIsPaidInCoinsAndRefusedWhenShort) {
  Wallet& wallet = Wallet::instance();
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
  EXPECT_FALSE(wallet.PurchaseModUpgrade("RollCage"));
  EXPECT_EQ(wallet.modCoinAmount(), 49) << "a refused upgrade spends nothing";
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 1);

  wallet.EarnModCoins(1, std::string("test"));
  ASSERT_TRUE(wallet.CanAffordModUpgrade("RollCage"));
  EXPECT_TRUE(wallet.PurchaseModUpgrade("RollCage"));
  EXPECT_EQ(wallet.modCoinAmount(), 0);
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
  EXPECT_FALSE(UserDataServices::Get().modUpgradeCost("RollCage")) << "the last row was reached";
  EXPECT_FALSE(wallet.PurchaseModUpgrade("RollCage"));
}

TEST_F(WalletModsWired, TheOnboardingChestIsGivenOnceAndMarkedInTheOnboardingSection) {
  ASSERT_FALSE(GarageServices::Get().haveReceivedOnboardingChest());
  EXPECT_EQ(ModItemManager::GetRandomChestId(1), ModItemManager::onboardingChestId);

  ASSERT_TRUE(ModItemManager::GainRandomChest());
  EXPECT_EQ(HeldChests(ModItemManager::onboardingChestId), 1);
  EXPECT_TRUE(UserDataManager::onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
  EXPECT_TRUE(GarageServices::Get().haveReceivedOnboardingChest());
  Settle();
  const auto record = nlohmann::ordered_json::parse(
      ReadJson(FileOf(UserDataManager::onboarding))["savedValue"].get<std::string>());
  bool markSaved = false;
  for (const auto& [key, group] : record.items())
    if (group.is_object() && group.value("haveRecievedOnboardingChest", false)) markSaved = true;
  EXPECT_TRUE(markSaved) << record.dump();

  // The section's own way in marks it too.
  UserDataManager::onboarding.data.modsOnboarding.haveRecievedOnboardingChest = false;
  Mods().GainChest(ModItemManager::onboardingChestId);
  EXPECT_TRUE(UserDataManager::onboarding.data.modsOnboarding.haveRecievedOnboardingChest);
}

TEST_F(WalletModsWired, ChestRollsFollowTheLastZoneTheWalletUnlocked) {
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 1);
  Wallet::instance().UnlockZone(1, std::string("test"));
  Wallet::instance().UnlockZone(2, std::string("test"));
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 2);
  // A gap stops the count: zone 4 without zone 3 is not reached.
  Wallet::instance().UnlockZone(4, std::string("test"));
  EXPECT_EQ(GarageServices::Get().lastUnlockedZone(), 2);
}

TEST_F(WalletModsWired, TeamGoalGrantsReachTheWallet) {
  const auto& s = UserDataServices::Get();
  s.earnSoft(120, "team_goal_7");
  s.earnHard(3, "team_goal_7");
  auto& progression = UserDataManager::playerProgression.data;
  const auto levelBefore = progression.Level();
  const int64_t xpBefore = progression.currentXp;
  s.earnXp(40, "team_goal_7");
  s.saveAndSyncWallet();
  EXPECT_EQ(Wallet::instance().softAmount(), 120);
  EXPECT_EQ(Wallet::instance().hardAmount(), 3);
  EXPECT_TRUE(progression.Level() != levelBefore || progression.currentXp != xpBefore) << "the xp was credited";
}

}  // namespace
