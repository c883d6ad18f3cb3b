/*
 * Puts a bought reward to use: its item ids are split by kind, the matching pieces go onto the
 * player's saved equipment, and the result is written once something has changed. EquipReward is
 * the centre and works in a fixed order, sleds before cosmetics, because decals and trails go onto
 * whichever bike is current at that moment. Cosmetics may wait for the player's answer in a popup,
 * so they then save on their own, apart from sleds and parts. The remaining functions test offers
 * or start the currency flight before equipping.
 */
#include "menus/store/StoreRewardEquip.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/files/AssetCatalogue.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "menuscene/MenuBackground.h"
#include "progression/economy/StoreManager.h"
#include "progression/missions/MissionManager.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

struct Split {
  std::vector<std::string> parts, decals, colors, gear, unknown, sleds, trails, frames, chests;
};

// GetIndividualParts fills nine lists of the same type, so the argument order is the sole link
// between a list and its kind; the compiler would accept two swapped ones.
Split SplitItems(const Reward& reward) {
  Split s;
  reward.GetIndividualParts(s.parts, s.decals, s.colors, s.gear, s.unknown, s.sleds, s.trails, s.frames, s.chests);
  return s;
}

// Skips five characters and needs the rest to be a whole number: "bike_12" gives 12, while "bike_"
// (nothing left) and "bike_3x" (parsing stops before the end) give no tier.
std::optional<int32_t> SledTier(const std::string& id) {
  // Sled ids are "bike_" and the tier.
  if (id.size() <= 5) return std::nullopt;
  int32_t tier = 0;
  const char* first = id.data() + 5;
  const char* last = id.data() + id.size();
  const auto [end, error] = std::from_chars(first, last, tier);
  if (error != std::errc() || end != last) return std::nullopt;
  return tier;
}

void SaveEquipment() {
  PlayerData().equipment.Save();
  if (MenuBackground* bg = MenuBackground::current()) bg->UpdateEquipment(true);
}

// Decals, gear and owned trails onto the saved equipment; true when it changed.
bool ApplyCosmetics(const Split& items) {
  auto& equipment = PlayerData().equipment.data;
  bool changed = false;
  for (const std::string& id : items.decals) {
    const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id);
    if (!decal) {
      engine::Log::Error("Could not find BikePart decal with id \"" + id + "\"");
      continue;
    }
    Equipment::Bike& bike = equipment.currentBike();
    // A sled without a part of that type takes nothing, silently.
    const std::string* partId = bike.PartId(static_cast<int32_t>(decal->type));
    if (!partId) continue;
    BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, -1);
    changed = true;
  }
  for (const std::string& id : items.gear) {
    const RiderGearDecal* decal = RiderGears().GetRiderGearDecal(id);
    if (!decal) {
      engine::Log::Error("Could not find RiderGear decal with id \"" + id + "\"");
      continue;
    }
    RiderTools::SetRiderGearDecal(equipment.rider, decal->type, *decal);
    changed = true;
  }
  const EffectHandler* effects = Effects().effectHandler.get();
  for (const std::string& id : items.trails) {
    if (!effects || effects->trailList.empty()) break;
    const EffectHandler::BikeTrails& trail = effects->GetTrailEffectObject(id);
    // The returned trail's id is compared with the requested one, so a different trail handed back
    // is not equipped, nor is one the player does not own.
    if (trail.id != id || !trail.isOwned()) continue;
    equipment.currentBike().equippedTrailId = id;
    // Saved with the rest, or an equipped trail would be lost at the next start.
    changed = true;
  }
  return changed;
}

}  // namespace

void StoreMenuStatics::EquipReward(const Reward& reward, bool showPermissionPopup) {
  const Split items = SplitItems(reward);
  auto& equipment = PlayerData().equipment.data;
  bool changed = false;
  bool tookSled = false;
  for (const std::string& id : items.sleds) {
    const auto tier = SledTier(id);
    if (!tier) continue;
    BikeUpgrades().OnAquireBike(*tier);
    // With several sleds in one reward, the last one with a readable tier ends up current.
    equipment.storedEquippedBikeTier = *tier;
    equipment.bikeTier = *tier;
    changed = tookSled = true;
  }
  if (tookSled)
    if (MenuBackground* bg = MenuBackground::current()) bg->ReturnToCurrentBike();
  for (const std::string& id : items.parts) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    if (!part) {
      engine::Log::Error("Could not find BikePart with id \"" + id + "\"");
      continue;
    }
    // A part goes to the bike of its own tier, which need not be the current one: a tier 3 part
    // lands on bike 3 while bike 5 is ridden.
    BikeTools::TryEquipBikePart(equipment.GetBike(part->tier), *part);
    changed = true;
    if (MissionManager::hasInstance()) MissionManager::instance().OnBikePartUnlocked(*part);
  }
  if (!items.decals.empty() || !items.gear.empty()) {
    if (showPermissionPopup) {
      // The answer arrives after this function has returned, so the callback holds its own copy of
      // the items and saves by itself; refusing leaves the cosmetics off but keeps sleds and
      // parts.
      GenericPopup::ShowNonLocalized(DialogType::YesNo, LocalizationManager::GetTranslation("General/Button/Equip"),
                                     LocalizationManager::GetTranslation("Popup/EquipPopup/EquipItems"),
                                     LocalizationManager::GetTranslation("General/Yes"),
                                     LocalizationManager::GetTranslation("General/No"))
          .Then([items](int32_t answer) {
            if (answer == static_cast<int32_t>(DialogResult::Yes) && ApplyCosmetics(items)) SaveEquipment();
          });
    } else {
      // ApplyCosmetics stands first so that an earlier change cannot short-circuit it away.
      changed = ApplyCosmetics(items) || changed;
    }
  }
  if (changed) SaveEquipment();
}

bool StoreMenuStatics::IsOnlyColorsOffer(const Reward& reward) {
  // Without this an empty reward would pass the loop below and count as colours only.
  if (reward.itemRewards.empty()) return false;
  for (const auto& [id, count] : reward.itemRewards)
    if (StoreManager::GetItemType(id) != StoreManager::ItemType::Color) return false;
  return true;
}

Tessolt::Promise<> StoreMenuStatics::IsOfferThatCanUseGeneralPurchaseConfirmationPopup(const StoreOffer& offer) {
  const std::string address = "Purchase Confirmation/" + offer.offerName;
  return Tessolt::PromiseFactory::StartNewDeferred([address](Tessolt::Deferred<> done) {
    if (!ZarnothUtils::AssetCatalogue::ResourceLocations(address).empty())
      done.Resolve();
    else
      done.Reject(std::string("No purchase confirmation picture for ") + address);
  });
}

void StoreMenuStatics::FlyCurrenciesAndEquip(const engine::Transform* from, const Reward& reward) {
  Reward flown;
  flown.soft = reward.soft;
  flown.hard = reward.hard;
  flown.nitro = reward.nitro;
  flown.rewind = reward.rewind;
  flown.modCoin = reward.modCoin;
  CurrencyParticlesToTopBar::PlayRewardToTopBar(from, &flown);
  EquipReward(reward, true);
}
