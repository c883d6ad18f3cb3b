/*
 * Joins the garage, the player's saved mods section and the mods catalogue through two service
 * records. The garage's entries mostly read and change the section, while the player data's
 * entries mostly ask the catalogue for prices, chests and upgrades. Everything is looked up at
 * call time, so the lambdas keep no references to player data.
 */
#include "app/ModsWiring.h"

#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/UserDataServices.h"

namespace glimra::app {

namespace {

ZarnNet::Glimra::UserData::ModsUserData& Mods() { return PlayerData().mods.data; }

std::optional<int64_t> ModUpgradeCoins(const std::string& modId) {
  // No price while the cards fall short: the wallet would spend the coins on a refused upgrade.
  const auto mod = ModItems().GetModItem(modId);
  // An unknown mod and one that cannot be upgraded yet both give no price, so a caller sees
  // nullopt rather than a cost of 0.
  if (!mod || !mod->CanUpgrade()) return std::nullopt;
  const auto row = ModItems().GetModUpgradeCost(*mod);
  if (!row) return std::nullopt;
  return row->coinCost;
}

// A chest the catalogue does not open gives a default UnboxedChest instead of an error.
platform::UnboxedChest OpenModChestContent(const std::string& chestId) {
  const auto content = ModItems().OpenChest(chestId);
  if (!content) return {};
  return {content->modCoins, content->mods};
}

void MarkOnboardingChestReceived() {
  // Set before Save, so that the saved section includes the mark.
  PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest = true;
  PlayerData().onboarding.Save();
}

}  // namespace

void WireModsServices() {
  GarageServices::Edit([](GarageServices& s) {
    s.modLevel = [](const std::string& modId) { return Mods().GetModLevel(modId); };
    s.modCardCount = [](const std::string& modId) { return Mods().GetCardCount(modId); };
    s.earnModCards = [](const std::string& modId, int32_t amount, const std::string& source) {
      Mods().EarnModCards(modId, amount, source);
    };
    s.upgradeMod = [](const std::string& modId) { return Mods().UpgradeMod(modId); };
    s.modChestSlots = []() -> ModChestSlots* {
      auto& mods = Mods();
      // Null until the section has loaded, so callers must check. The pointer refers to slots
      // owned by the player data; the caller must not free it.
      return mods.hasLoaded() ? &*mods.modChestInstances : nullptr;
    };
    s.timeAtLastViewAdToUnlockChest = [] { return Mods().timeAtLastViewAdToUnlockChest; };
    s.saveMods = [] { PlayerData().mods.Save(); };
    s.debugClearModProgress = [] {
      // The received-chest mark lives in the onboarding section, apart from the mods. Without this
      // reset a cleared player would still count as having had the onboarding chest.
      PlayerData().onboarding.data.modsOnboarding = {};
      Mods().DebugClearProgress();
    };
    // One mark for both ways a chest is gained (the garage's and the section's).
    s.markOnboardingChestReceived = [] {
      // Looked up when called, so it does not matter that the other record is edited further down.
      // An empty entry is skipped.
      if (const auto& mark = UserDataServices::Get().markOnboardingChestReceived) mark();
    };
    s.haveReceivedOnboardingChest = [] {
      return PlayerData().onboarding.data.modsOnboarding.haveRecievedOnboardingChest;
    };
    s.lastUnlockedZone = [] { return PlayerData().career.data.lastUnlockedZone(); };
  });
  UserDataServices::Edit([](UserDataServices& s) {
    s.modCardsForLevel = [](int32_t level) -> std::optional<int32_t> {
      // The first row for the level wins. A level without a row gives nullopt, which is distinct
      // from a requirement of 0 cards.
      for (const auto& row : ModItems().modUpgradeCost)
        if (row.level == level) return row.cardReq;
      return std::nullopt;
    };
    // Before the catalogue has loaded (tools that read only the save folder) nothing is unknown,
    // so no held chest is dropped for want of the tables.
    s.isKnownModChest = [](const std::string& chestId) {
      // With an empty catalogue every id passes; once it has chests, only ids with chest data do.
      return ModItems().modChests.empty() || ModItems().GetModChestData(chestId) != nullptr;
    };
    s.markOnboardingChestReceived = MarkOnboardingChestReceived;
    s.reportReceivedItem = [](const std::string& itemId, int32_t amount, const std::string& source) {
      Analytics::EventReceivedItem("", itemId, "", amount, "", source);
    };
    s.isModChest = [](const std::string& itemId) { return ModItems().IsModChestId(itemId); };
    // Reports whether a chest was actually gained: a null result from the catalogue becomes false.
    s.gainModChest = [](const std::string& chestId) { return ModItems().GainChest(chestId) != nullptr; };
    s.openModChest = OpenModChestContent;
    s.saveMods = [] { PlayerData().mods.Save(); };
    s.modUpgradeCost = ModUpgradeCoins;
    s.performModUpgrade = [](const std::string& modId) {
      // An unknown id does nothing, and the caller is not told. The price check is separate, in
      // ModUpgradeCoins.
      if (const auto mod = ModItems().GetModItem(modId)) mod->Upgrade();
    };
  });
}

}  // namespace glimra::app
