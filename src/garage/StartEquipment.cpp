/*
 * Tops up a player's saved equipment and wallet with whatever start items are absent. Take goes
 * through zone, decals, rider, sled, currencies, colours and the looked-at list in turn, and saves
 * last. Two flags in its result collect the changes along the way and decide which of the two
 * saves run. The grants are guarded by tests of ownership, of a valid rider or sled, or of
 * currencies that have not moved yet, which is why a repeat adds nothing.
 */
#include "garage/StartEquipment.h"

#include "foundation/util/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageWallet.h"
#include "garage/SledEquipment.h"
#include "foundation/remote/GameABTests.h"

using ZarnothUtils::Log;
using Equipment = ZarnNet::Glimra::UserData::Equipment;

namespace {

void EarnCurrency(const char* currency, int64_t amount, const std::string& source) {
  // A gift amount of zero or less ends here, so it neither reaches the wallet nor logs the warning
  // below.
  if (amount < 1) return;
  if (const auto& earn = GarageServices::Get().earnCurrency)
    earn(currency, amount, source);
  else
    Log::Warning("No wallet to earn " + std::to_string(amount) + " " + currency + " (" + source + ")");
}

}  // namespace

const std::vector<std::string>& StartEquipment::DefaultDecals() {
  static const std::vector<std::string> ids = {"mesh1_tier1_vantrel_focus_hood_decal",
                                               "mesh1_tier1_vantrel_focus_seat_decal",
                                               "mesh1_tier1_vantrel_focus_bar_decal"};
  return ids;
}

const std::vector<std::string>& StartEquipment::DefaultColors() {
  static const std::vector<std::string> ids = {"pumped_blue", "autumn_green", "asphalt", "dark_gray", "smoky_white"};
  return ids;
}

StartEquipment::Result StartEquipment::Take(Equipment& equipment) {
  Result result;
  const auto& services = GarageServices::Get();
  const auto gift = GameABTests::wallet().GetStartupGifts();

  if (!GarageWallet::Owns("Zone_1")) GarageWallet::Earn("Zone_1", 1, source);

  // Matched by index with DefaultDecals: hood, seat, bar. Reordering one list alone would put a
  // decal on the wrong kind of part.
  const BikePartType decalTypes[] = {BikePartType::Hood, BikePartType::Seat, BikePartType::Bar};
  for (const std::string& id : DefaultDecals()) {
    if (GarageWallet::Owns(id)) continue;
    GarageWallet::Earn(id, 1, source);
    result.walletChanged = true;
  }

  bool newRider = false;
  if (equipment.hasValidRiderAndGearSet()) {
    RiderTools::ReplaceUnknownDecals(equipment.rider);
  } else {
    Equipment::Rider rider = RiderTools::CreateBasic();
    // Worn and stashed decals are both granted, so the wallet owns the new rider's set as well as
    // the pieces.
    for (const auto& [type, id] : rider.riderGearDecal) GarageWallet::Earn(id, 1, source);
    for (const auto& [type, id] : rider.riderGearSetDecalStashed) GarageWallet::Earn(id, 1, source);
    equipment.rider = std::move(rider);
    newRider = true;
    result.walletChanged = true;
  }

  if (equipment.hasValidBike()) {
    result.equipmentChanged = newRider;
  } else {
    Equipment::Bike bike = BikeTools::CreateBasic(1);
    for (const auto& [slot, id] : bike.bikePartsIds) GarageWallet::Earn(id, 1, source);
    // The inner loop already visits the tier-1 parts of the type, so tier -1 limits each write to
    // that one part. This has to happen before the sled is moved into the record below.
    for (size_t i = 0; i < DefaultDecals().size(); ++i)
      for (BikePart* part : BikeUpgrades().GetAllBikePartsOfTypeForTier(decalTypes[i], 1))
        BikeTools::SetOverrideBikePartDecalId(bike, part->id, DefaultDecals()[i], -1);
    EquipmentTools::SetCurrentBike(equipment, std::move(bike));
    result.equipmentChanged = true;
    result.walletChanged = true;
  }

  // With the hook unset, no currency is given.
  if (services.currenciesNeverMoved && services.currenciesNeverMoved()) {
    EarnCurrency("hard", gift.hard, source);
    EarnCurrency("soft", gift.soft, source);
    EarnCurrency("rewind", gift.rewind, source);
    EarnCurrency("nitro", gift.nitro, source);
    result.walletChanged = true;
  }

  for (const std::string& id : DefaultColors())
    if (!GarageWallet::Owns(id)) GarageWallet::Earn(id, 1, source);

  if (!equipment.didLookAtAllOwnedItems) {
    // Asked after the grants above, so that the start items can be among the keys marked as looked
    // at.
    if (services.ownedItemKeys)
      for (const std::string& id : services.ownedItemKeys()) equipment.AddItemToLookedAtList(id);
    equipment.didLookAtAllOwnedItems = true;
    // Saved with the rest: left unsaved, the list would be rebuilt at every start.
    result.equipmentChanged = true;
  }

  if (result.equipmentChanged && services.saveEquipment) services.saveEquipment();
  if (result.walletChanged) GarageWallet::Save();
  return result;
}
