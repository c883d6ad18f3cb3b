/*
 * Routes the accessors to members of one shared catalogue set, which is created empty on the first
 * call if none is installed.
 */
#include "garage/GarageCatalogues.h"

GarageCatalogues& Garage() {
  // The returned reference shares no ownership: it lasts only while some shared_ptr, normally the
  // one in the record, still holds this set.
  if (const auto& installed = GarageObjects::Get().catalogues) return *installed;
  GarageObjects::Edit([](GarageObjects& r) { r.catalogues = std::make_shared<GarageCatalogues>(); });
  return *GarageObjects::Get().catalogues;
}

BikeUpgradeManager& BikeUpgrades() { return Garage().bikeUpgrades; }
BikeUpgradeCosts& UpgradeCosts() { return Garage().upgradeCosts; }
ItemColorManager& ItemColors() { return Garage().itemColors; }
GarageStoreManager& GarageStore() { return Garage().store; }
RiderGearManager& RiderGears() { return Garage().riderGear; }
EffectManager& Effects() { return Garage().effects; }
ProfileFrameManager& ProfileFrames() { return Garage().profileFrames; }
ModItemManager& ModItems() { return Garage().mods; }
std::shared_ptr<const GarageArt>& CurrentGarageArt() { return Garage().art; }
ContentIssues& GarageContentIssues() { return Garage().contentIssues; }
