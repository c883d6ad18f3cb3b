/*
 * Derives the state of a held chest from its stored unlock time and the server time, and carries
 * out the changes between states. For a timed chest a zero unlockTime means idle, a later one
 * counting down and a passed one ready; the victory chest opens by keys and uses the same field as
 * the moment its key gathering begins. Slots, clock and save callback are fetched from
 * GarageServices at the time of use. StartUnlocking and GainChestKey save their change themselves,
 * while ReArmVictoryChest leaves that to its caller.
 */
#include "garage/mods/ModChestInstance.h"

#include <algorithm>
#include <cmath>

#include "foundation/files/PathUtil.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "platform/notifications/Notifications.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::Log;
using ZarnothUtils::TimeSpan;
using Chest = std::shared_ptr<ModChestInstance>;

namespace {

constexpr const char* kIntent = "modBoxes";

// A notification that cannot be stored is logged by the list; the chest's own state still changes.
void Schedule(const std::string& id, const DateTime& at, const char* textTerm) {
  // The notification list is given local time, while the log line below keeps the unconverted
  // server time.
  platform::Notifications::Schedule(id, at.ToLocalTime().Ticks(), LocalizationManager::GetTranslation(textTerm),
                                    kIntent);
  Log::Verbose("Local notification " + id + " scheduled at " + at.ToInvariantString());
}

void Save() {
  if (const auto& save = GarageServices::Get().saveMods) save();
}

bool IsZero(const DateTime& time) { return time.Ticks() == 0; }

std::string WholeHours(TimeSpan span) { return std::to_string(span.ticks / TimeSpan::TicksPerHour); }

}  // namespace

// A clock set in GarageServices has the last word: when it answers none, TimeUtil is not asked
// instead.
std::optional<DateTime> ModChestRules::ServerTime() {
  if (const auto& time = GarageServices::Get().serverTime) return time();
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return std::nullopt;
  return ZarnothUtils::TimeUtil::serverTime();
}

ModChestSlots* ModChestRules::Slots() {
  const auto& slots = GarageServices::Get().modChestSlots;
  return slots ? slots() : nullptr;
}

// Compares pointers, not IDs, so two held chests of one kind keep their own slots and a copy of a
// chest gives -1.
int32_t ModChestRules::GetChestSlot(const Chest& chest) {
  const ModChestSlots* slots = Slots();
  if (!slots || !chest) return -1;
  for (size_t i = 0; i < slots->size(); ++i)
    if ((*slots)[i] == chest) return static_cast<int32_t>(i);
  return -1;
}

bool ModChestRules::isVictoryChest(const Chest& chest) { return GetChestSlot(chest) == victoryChestSlot; }

std::shared_ptr<ModChestData> ModChestRules::chestData(const ModChestInstance& chest) {
  return ModItems().GetModChestData(chest.ID);
}

bool ModChestRules::isOnboardingChest(const ModChestInstance& chest) {
  const auto kind = chestData(chest);
  return kind && kind->isOnboardingChest();
}

std::string ModChestRules::displayName(const ModChestInstance& chest) {
  return ModItems().GetLocalizedChestRarityWithColor(chest.ID);
}

// The slot number is part of the id, so ask for it while the chest still sits in its slot;
// afterwards the slot reads as -1 and the id no longer matches the scheduled one.
std::string ModChestRules::notificationID(const Chest& chest) {
  return "mod-box-" + std::to_string(GetChestSlot(chest)) + "-ready";
}

// Stays true once the time has passed; a caller that means a running countdown must also check
// canBeOpened.
bool ModChestRules::isBeingUnlocked(const Chest& chest) {
  return chest && ServerTime() && !IsZero(chest->unlockTime) && !isVictoryChest(chest);
}

bool ModChestRules::canBeOpened(const Chest& chest) {
  const auto now = ServerTime();
  if (!chest || !now) return false;
  if (isVictoryChest(chest)) return chest->ownedKeys >= chest->requiredKeysToOpen;
  // Strictly later: at the exact unlock time the chest still counts down.
  return !IsZero(chest->unlockTime) && *now > chest->unlockTime;
}

bool ModChestRules::isVictoryChestEnabled(const Chest& chest) {
  const auto now = ServerTime();
  // A zero unlock time lies in the past, so a victory chest that was never re-armed takes keys at
  // once.
  return chest && isVictoryChest(chest) && now && *now > chest->unlockTime;
}

bool ModChestRules::CanStartUnlocking(const Chest& chest) {
  const ModChestSlots* slots = Slots();
  if (!chest || !slots || isVictoryChest(chest)) return false;
  // Only an idle chest starts: a ready one would otherwise be sent back into a countdown.
  if (!IsZero(chest->unlockTime)) return false;
  // A ready chest waiting to be opened does not block a new countdown, hence the second test.
  for (const auto& other : *slots)
    if (other && isBeingUnlocked(other) && !canBeOpened(other)) return false;
  return true;
}

bool ModChestRules::StartUnlocking(const Chest& chest) {
  const auto now = ServerTime();
  const auto kind = chest ? chestData(*chest) : nullptr;
  // All refusals come before the first write, so a refused start leaves the chest as it was.
  if (!now || !kind || !CanStartUnlocking(chest)) return false;
  chest->unlockTime = *now + kind->unlockTime;
  Save();
  Schedule(notificationID(chest), chest->unlockTime, "Notifications/Local/ModChestReady");
  return true;
}

int32_t ModChestRules::GetGoldCostToUnlock(const Chest& chest) {
  if (!chest || canBeOpened(chest)) return 0;
  const auto kind = chestData(*chest);
  if (!kind) return 0;
  // An idle chest costs the full price, and so does a waiting one while the server time is
  // unknown. Past this line the time is known, because isBeingUnlocked requires it.
  if (!isBeingUnlocked(chest)) return kind->goldCostToUnlock;
  const auto now = ServerTime();
  // A kind without a waiting time would divide by zero below.
  if (kind->unlockTime.ticks <= 0) return 0;
  float f = static_cast<float>(chest->unlockTime.Ticks() - now->Ticks()) / static_cast<float>(kind->unlockTime.ticks);
  // Keeps the price within the full one when more time is left than the kind's present unlock
  // time.
  f = std::clamp(f, 0.0f, 1.0f);
  // Rounded up: with 3 of 8 hours left and a price of 100, 0.375 gives 37.5 and so 38.
  return static_cast<int32_t>(std::ceil(f * static_cast<float>(kind->goldCostToUnlock)));
}

std::string ModChestRules::GetTimeToUnlockText(const Chest& chest) {
  if (!chest) return std::string();
  if (canBeOpened(chest)) return LocalizationManager::GetTranslation("Mods/mod_box_ready");
  const auto now = ServerTime();
  if (now && (isBeingUnlocked(chest) || isVictoryChest(chest))) {
    // An enabled victory chest has nothing left to wait for.
    const TimeSpan d = std::max(chest->unlockTime - *now, TimeSpan(0));
    // 90 minutes give "1h 30m", 12 minutes 30 seconds give "12m", and 5 minutes 7 seconds give "5m
    // 7s".
    const int64_t M = static_cast<int64_t>(std::floor(static_cast<float>(d.TotalMinutes())));
    if (M >= 60) return WholeHours(d) + "h " + std::to_string(d.Minutes()) + "m";
    if (M >= 10) return std::to_string(M) + "m";
    if (M >= 1) return std::to_string(M) + "m " + std::to_string(d.Seconds()) + "s";
    return std::to_string(d.Seconds()) + "s";
  }
  // An idle chest shows its kind's whole waiting time; an unknown kind reads "0h".
  const auto kind = chestData(*chest);
  const TimeSpan span = kind ? kind->unlockTime : TimeSpan(0);
  if (span.Minutes() == 0) return WholeHours(span) + "h";
  return WholeHours(span) + "h " + std::to_string(span.Minutes()) + "m";
}

std::string ModChestRules::GetStatusText(const Chest& chest) {
  if (!chest) return std::string();
  if (canBeOpened(chest)) return LocalizationManager::GetTranslation("Mods/box_state_open");
  if (isVictoryChest(chest)) {
    if (!isVictoryChestEnabled(chest)) return LocalizationManager::GetTranslation("Mods/box_state_available_soon");
    return std::to_string(chest->ownedKeys) + "/" + std::to_string(chest->requiredKeysToOpen);
  }
  if (isBeingUnlocked(chest)) return ModItems().GetLocalizedPayToOpen(GetGoldCostToUnlock(chest));
  return LocalizationManager::GetTranslation("Mods/box_state_unlock");
}

void ModChestRules::GainChestKey(const Chest& chest, int32_t amount) {
  if (!isVictoryChestEnabled(chest)) return;
  // Surplus keys are lost: 9 owned plus 3 with 10 required gives 10.
  chest->ownedKeys = std::min(chest->ownedKeys + amount, chest->requiredKeysToOpen);
  Save();
}

void ModChestRules::ClearChestNotifications(const Chest& chest) {
  const std::string id = notificationID(chest);
  if (platform::Notifications::HaveScheduledNotification(id)) platform::Notifications::Unschedule(id);
}

bool ModChestRules::ReArmVictoryChest(const Chest& chest) {
  if (!chest) return false;
  // The keys go with the opening even without a clock, so the same keys never open it twice.
  chest->ownedKeys = 0;
  const auto now = ServerTime();
  if (!now) return false;
  // Opened at 15:30 on the 4th, the chest waits until 00:00 on the 5th.
  chest->unlockTime = now->Date().AddDays(1);
  Schedule(notificationID(chest), chest->unlockTime, "Notifications/Local/NewVictoryChest");
  return true;
}
