/*
 * Reads and writes the mods record and applies the changes to its cards, levels and chests. Earned
 * cards can raise a mod to its first level, while chests move through a slot array whose first
 * place is kept for the victory chest. hasLoaded gates the lookups, earning, upgrading and chest
 * moves, so a fresh record needs OnLoad before they do anything. Chest kinds and card costs are
 * asked of hooks in UserDataServices, and each use has its own fallback for an unset hook.
 */
#include "userdata/sections/ModsUserData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/files/PathUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/notifications/Notifications.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
using ZarnothUtils::Log;

// ---------------------------------------------------------------- JSON

USERDATA_RECORD_JSON(ModChestInstance, ID, unlockTime, requiredKeysToOpen, ownedKeys)

namespace {

// None is written as an explicit null, not left out, so that reading it back clears a member that
// held something.
template <class T>
void WriteOptional(Json& j, const char* key, const std::optional<T>& value) {
  if (value)
    j[key] = *value;
  else
    j[key] = nullptr;
}

// Tells three cases apart: a missing key keeps the current value, null resets it, and anything
// else replaces it.
template <class T>
void ReadOptional(const Json& j, const char* key, std::optional<T>& value) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null())
    value.reset();
  else
    value = it->template get<T>();
}

Json SlotsToJson(const ModChestSlots& slots) {
  Json array = Json::array();
  // An empty slot is written as null to keep its place, because a chest's index decides its role
  // and its notification id.
  for (const auto& chest : slots) array.push_back(chest ? Json(*chest) : Json(nullptr));
  return array;
}

// Accepts an array of any length, because OnLoad pads a short one later. A bad entry throws before
// from_json assigns the result, so the record's slots are not half replaced.
ModChestSlots SlotsFromJson(const Json& j) {
  if (!j.is_array())
    throw ZarnothUtils::JsonTypeError("Expected an array for modChestInstances, got " + std::string(j.type_name()) +
                                      ".");
  ModChestSlots slots;
  for (const auto& entry : j)
    slots.push_back(entry.is_null() ? nullptr : std::make_shared<ModChestInstance>(entry.get<ModChestInstance>()));
  return slots;
}

}  // namespace

void to_json(Json& j, const ModsUserData& t) {
  j = Json::object();
  WriteOptional(j, "modUpgrades", t.modUpgrades);
  WriteOptional(j, "ownedModCards", t.ownedModCards);
  if (t.modChestInstances)
    j["modChestInstances"] = SlotsToJson(*t.modChestInstances);
  else
    j["modChestInstances"] = nullptr;
  j["timeAtLastViewAdToEarnModChestInStore"] = t.timeAtLastViewAdToEarnModChestInStore;
  j["timeAtLastViewAdToUnlockChest"] = t.timeAtLastViewAdToUnlockChest;
}

void from_json(const Json& j, ModsUserData& t) {
  RequireRecordObject(j, ModsUserData::kTypeName);
  ReadOptional(j, "modUpgrades", t.modUpgrades);
  ReadOptional(j, "ownedModCards", t.ownedModCards);
  if (const auto it = j.find("modChestInstances"); it != j.end()) {
    if (it->is_null())
      t.modChestInstances.reset();
    else
      t.modChestInstances = SlotsFromJson(*it);
  }
  if (const auto it = j.find("timeAtLastViewAdToEarnModChestInStore"); it != j.end())
    it->get_to(t.timeAtLastViewAdToEarnModChestInStore);
  if (const auto it = j.find("timeAtLastViewAdToUnlockChest"); it != j.end())
    it->get_to(t.timeAtLastViewAdToUnlockChest);
}

// ---------------------------------------------------------------- helpers

namespace {

constexpr const char* kIntent = "modBoxes";

// Saves the registered mods section, whichever object the calling method ran on.
void SaveSection() { PlayerData().mods.Save(); }

const UserDataServices& Services() { return UserDataServices::Get(); }

void ReportReceived(const std::string& modId, int32_t amount, const std::string& source) {
  // The hook replaces the analytics event instead of adding to it, so one gain is not reported
  // twice.
  if (const auto& report = Services().reportReceivedItem) {
    report(modId, amount, source);
    return;
  }
  Analytics::EventReceivedItem("", modId, "", amount, "", source);
}

}  // namespace

std::string ModsUserData::ChestNotificationId(int32_t slot) { return "mod-box-" + std::to_string(slot) + "-ready"; }

// ---------------------------------------------------------------- loading

void ModsUserData::OnLoad() {
  // A collection that is present stays as it is, even when empty; only a missing one is created.
  if (!modUpgrades) modUpgrades.emplace();
  if (!ownedModCards) ownedModCards.emplace();
  if (!modChestInstances) modChestInstances.emplace();
  // A short array (from a file or the backend) would leave the victory slot or timed slots
  // out of reach; a longer one keeps what it holds.
  ModChestSlots& slots = *modChestInstances;
  // Two saved slots, for example, become four with the last two empty. Indexing the victory slot
  // below relies on this.
  if (slots.size() < static_cast<size_t>(chestSlotCount)) slots.resize(chestSlotCount);

  const auto& known = Services().isKnownModChest;
  for (size_t i = 0; i < slots.size(); ++i) {
    auto& chest = slots[i];
    if (!chest) continue;
    // Without the hook no kind can be judged, so every chest passes this test.
    if (known && !known(chest->ID)) {
      Log::Warning("Mods: dropped a held chest of the unknown kind " + chest->ID);
      chest.reset();
    } else if (static_cast<int32_t>(i) == victoryChestSlot && chest->ID != victoryChestId) {
      chest.reset();
    }
  }
  auto& victory = slots[victoryChestSlot];
  // This must follow the loop, which may just have emptied the victory slot; a chest dropped there
  // is replaced here.
  if (!victory) {
    victory = std::make_shared<ModChestInstance>();
    victory->ID = victoryChestId;
    victory->requiredKeysToOpen = victoryChestKeys;
  }
}

// emplace discards what is there and creates what is missing, so this also works on a record that
// OnLoad has not seen. The time of the store advert is left alone.
void ModsUserData::DebugClearProgress() {
  modUpgrades.emplace();
  ownedModCards.emplace();
  modChestInstances.emplace(chestSlotCount);
  timeAtLastViewAdToUnlockChest = ZarnothUtils::DateTime();
  auto victory = std::make_shared<ModChestInstance>();
  victory->ID = victoryChestId;
  victory->requiredKeysToOpen = victoryChestKeys;
  (*modChestInstances)[victoryChestSlot] = std::move(victory);
}

// ---------------------------------------------------------------- levels and cards

int32_t ModsUserData::GetModLevel(const std::string& modId) const {
  if (!hasLoaded()) return 0;
  const auto it = modUpgrades->find(modId);
  return it == modUpgrades->end() ? 0 : it->second;
}

int32_t ModsUserData::GetCardCount(const std::string& modId) const {
  if (!hasLoaded()) return 0;
  const auto it = ownedModCards->find(modId);
  return it == ownedModCards->end() ? 0 : it->second;
}

// The cards are added before the level is checked, because UpgradeMod counts the cards held. If
// level 1 asks for 10 cards and 6 are held, earning 4 makes 10 and raises the mod from 0 to 1,
// with all 10 still held.
void ModsUserData::EarnModCards(const std::string& modId, int32_t amount, const std::string& source) {
  if (amount <= 0 || !hasLoaded()) return;
  (*ownedModCards)[modId] += amount;
  ReportReceived(modId, amount, source);
  // At most one level is gained here, however many cards arrive; a mod already at level 1 or above
  // waits for an explicit UpgradeMod.
  if (GetModLevel(modId) < 1) UpgradeMod(modId);
  SaveSection();
}

bool ModsUserData::UpgradeMod(const std::string& modId) {
  if (!hasLoaded()) return false;
  const auto& cardsFor = Services().modCardsForLevel;
  // No hook and no row for the next level both end as nullopt, which refuses the upgrade; this is
  // also how the last level is recognised.
  const auto need = cardsFor ? cardsFor(GetModLevel(modId) + 1) : std::nullopt;
  if (!need || GetCardCount(modId) < *need) return false;
  ++(*modUpgrades)[modId];
  return true;
}

// ---------------------------------------------------------------- chests

int32_t ModsUserData::GetNumFreeChestSlots() const {
  if (!hasLoaded()) return 0;
  int32_t free = 0;
  // The victory slot is not counted, so an array of four gives at most 3.
  for (size_t i = 0; i < modChestInstances->size(); ++i)
    if (static_cast<int32_t>(i) != victoryChestSlot && !(*modChestInstances)[i]) ++free;
  return free;
}

void ModsUserData::GainChest(const std::string& chestId) {
  // Zero also means that the collections are not present, so this one test guards the dereference
  // below. With no free slot the chest is not stored, the onboarding is not marked and nothing is
  // saved.
  if (GetNumFreeChestSlots() == 0) return;
  ModChestSlots& slots = *modChestInstances;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (static_cast<int32_t>(i) == victoryChestSlot || slots[i]) continue;
    slots[i] = std::make_shared<ModChestInstance>();
    slots[i]->ID = chestId;
    break;
  }
  if (chestId == onboardingChestId) {
    if (const auto& mark = Services().markOnboardingChestReceived) mark();
  }
  SaveSection();
}

void ModsUserData::ConsumeChest(const std::shared_ptr<ModChestInstance>& chest) {
  if (!chest || !hasLoaded()) return;
  ModChestSlots& slots = *modChestInstances;
  // Compares pointers, not IDs: two chests of one kind are different chests, and a copy of a held
  // chest is not found.
  const auto it = std::find(slots.begin(), slots.end(), chest);
  if (it == slots.end()) return;
  const int32_t slot = static_cast<int32_t>(it - slots.begin());
  const std::string id = ChestNotificationId(slot);
  using platform::Notifications;
  if (slot == victoryChestSlot) {
    // The keys go with the opening even without a clock, so the same keys never open it twice.
    chest->ownedKeys = 0;
    if (ZarnothUtils::TimeUtil::hasServerTime()) {
      // Midnight is taken on the server's date: a chest opened at 15:30 on the 4th takes keys
      // again from 00:00 on the 5th. The notification gets the same moment in local time.
      chest->unlockTime = ZarnothUtils::TimeUtil::serverTime().Date().AddDays(1);
      Notifications::Schedule(id, chest->unlockTime.ToLocalTime().Ticks(),
                              LocalizationManager::GetTranslation("Notifications/Local/NewVictoryChest"), kIntent);
    }
  } else {
    // The parameter may be a reference to this very slot, in which case the reset empties it too,
    // so chest must not be used from here on.
    it->reset();
    if (Notifications::HaveScheduledNotification(id)) Notifications::Unschedule(id);
  }
  SaveSection();
}

std::shared_ptr<ModChestInstance> ModsUserData::GetVictoryChest() const {
  // The emptiness test matters when a record has been read but not yet padded by OnLoad.
  if (!hasLoaded() || modChestInstances->empty()) return nullptr;
  return (*modChestInstances)[victoryChestSlot];
}

}  // namespace ZarnNet::Glimra::UserData
