#pragma once
// A chest held in one of the player's four chest slots, and its rules: the timed chests' states
// on server time (idle, counting down, ready), one countdown at a time, the open-now price, the
// card texts, and the victory chest's keys and re-arming at the next server midnight. Nothing
// runs on a timer: every query reads the server time afresh (GarageServices.serverTime).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/time/DateTime.h"
#include "userdata/sections/ModsUserData.h"

class ModChestData;

// The stored fields of a held chest and the slots belong to the player's mods section.
using ModChestInstance = ZarnNet::Glimra::UserData::ModChestInstance;
using ModChestSlots = ZarnNet::Glimra::UserData::ModChestSlots;

// The rules of held chests. The slots belong to the player's mods section, reached through
// GarageServices.modChestSlots (none: the section has not loaded).
class ModChestRules {
 public:
  static constexpr int32_t victoryChestSlot = ZarnNet::Glimra::UserData::ModsUserData::victoryChestSlot;
  static constexpr int32_t victoryChestKeys = ZarnNet::Glimra::UserData::ModsUserData::victoryChestKeys;

  static int32_t GetChestSlot(const std::shared_ptr<ModChestInstance>& chest);
  static bool isVictoryChest(const std::shared_ptr<ModChestInstance>& chest);
  static std::shared_ptr<ModChestData> chestData(const ModChestInstance& chest);
  static bool isOnboardingChest(const ModChestInstance& chest);
  static std::string displayName(const ModChestInstance& chest);
  static std::string notificationID(const std::shared_ptr<ModChestInstance>& chest);
  static bool isBeingUnlocked(const std::shared_ptr<ModChestInstance>& chest);
  static bool canBeOpened(const std::shared_ptr<ModChestInstance>& chest);
  static bool isVictoryChestEnabled(const std::shared_ptr<ModChestInstance>& chest);
  static bool CanStartUnlocking(const std::shared_ptr<ModChestInstance>& chest);
  // Starts the countdown, saves the section and schedules the ready notification.
  static bool StartUnlocking(const std::shared_ptr<ModChestInstance>& chest);
  static int32_t GetGoldCostToUnlock(const std::shared_ptr<ModChestInstance>& chest);
  static std::string GetTimeToUnlockText(const std::shared_ptr<ModChestInstance>& chest);
  static std::string GetStatusText(const std::shared_ptr<ModChestInstance>& chest);
  // Victory chest: adds keys up to the requirement while it is enabled, and saves.
  static void GainChestKey(const std::shared_ptr<ModChestInstance>& chest, int32_t amount);
  static void ClearChestNotifications(const std::shared_ptr<ModChestInstance>& chest);

  // The victory slot's chest re-armed after opening: no keys, waiting until the next server
  // midnight, with a notification at that time. Without server time only the keys go (false).
  static bool ReArmVictoryChest(const std::shared_ptr<ModChestInstance>& chest);

  // The server time, none while it is not known.
  static std::optional<ZarnothUtils::DateTime> ServerTime();
  static ModChestSlots* Slots();
};
