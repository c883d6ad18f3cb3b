#pragma once
// The ModsUserData save section's record: each mod's level and cards, the four chest slots and
// the two advert times around chests. The rules that give them meaning live in the garage's
// mods catalogue; what this record needs of it (upgrade rows, chest kinds) comes through
// UserDataServices.
//
// Every operation refuses quietly (0, false, nothing changed) until the three collections are
// present; OnLoad creates them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// A chest held in one of the slots (its rules: the garage's ModChestRules).
struct ModChestInstance {
  std::string ID;
  // Timed chest: zero until its countdown starts, then the server time it is ready at.
  // Victory chest: the server time from which it takes keys.
  ZarnothUtils::DateTime unlockTime;
  int32_t requiredKeysToOpen = 0;
  int32_t ownedKeys = 0;
};
USERDATA_DECLARE_RECORD_JSON(ModChestInstance)

// The slots; an empty pointer is an empty slot.
using ModChestSlots = std::vector<std::shared_ptr<ModChestInstance>>;

struct ModsUserData : public IUserData {
  static constexpr std::string_view kTypeName = "ModsUserData";
  static constexpr int32_t victoryChestSlot = 0;
  static constexpr int32_t chestSlotCount = 4;
  static constexpr int32_t victoryChestKeys = 5;
  static constexpr const char* victoryChestId = "victory_chest";
  static constexpr const char* onboardingChestId = "onboarding_chest";

  std::optional<std::map<std::string, int32_t>> modUpgrades;
  std::optional<std::map<std::string, int32_t>> ownedModCards;
  std::optional<ModChestSlots> modChestInstances;
  ZarnothUtils::DateTime timeAtLastViewAdToEarnModChestInStore;
  ZarnothUtils::DateTime timeAtLastViewAdToUnlockChest;

  bool hasLoaded() const { return modUpgrades && ownedModCards && modChestInstances; }

  // Creates missing collections, pads a short slot array to four (a longer one keeps its
  // chests), drops chests of unknown kinds and a stranger in the victory slot, and puts a
  // fresh victory chest there when it is empty. Does not save.
  void OnLoad() override;

  int32_t GetModLevel(const std::string& modId) const;
  bool OwnsMod(const std::string& modId) const { return GetModLevel(modId) > 0; }
  int32_t GetCardCount(const std::string& modId) const;
  // Adds the cards, reports them, raises a mod below level 1 when the cards allow, and saves.
  void EarnModCards(const std::string& modId, int32_t amount, const std::string& source);
  // Raises the level by one when the cards held meet the next row; cards stay. Does not save.
  bool UpgradeMod(const std::string& modId);

  int32_t GetNumFreeChestSlots() const;
  // Puts a new chest of the kind into the first free slot after the victory slot and saves;
  // the onboarding chest also marks the onboarding as having received it.
  void GainChest(const std::string& chestId);
  // An opened chest: the victory chest is re-armed for the next server midnight, any other
  // slot is emptied and its notification removed. Saves; a chest in no slot changes nothing.
  void ConsumeChest(const std::shared_ptr<ModChestInstance>& chest);
  std::shared_ptr<ModChestInstance> GetVictoryChest() const;
  // Developer reset: no levels, no cards, four empty slots but for a new victory chest, and
  // the advert unlock time at zero. Does not save.
  void DebugClearProgress();

  // "mod-box-{slot}-ready".
  static std::string ChestNotificationId(int32_t slot);
};
USERDATA_DECLARE_RECORD_JSON(ModsUserData)

}  // namespace ZarnNet::Glimra::UserData
