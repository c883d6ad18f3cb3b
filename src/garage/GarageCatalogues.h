#pragma once
// The garage's catalogues in one object: sled parts and decals, upgrade costs, colours, garage
// prices, rider gear, trails and effects, profile frames, mods and chests, the garage art and the
// content issues the table readers found. Start-up (src/app) installs the program's into the
// GarageObjects record; the accessors each catalogue's header declares (BikeUpgrades(),
// ModItems(), ...) reach it; a test makes a fresh one.
#include <memory>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ContentIssues.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"

struct GarageCatalogues {
  BikeUpgradeManager bikeUpgrades;
  BikeUpgradeCosts upgradeCosts;
  ItemColorManager itemColors;
  GarageStoreManager store;
  RiderGearManager riderGear;
  EffectManager effects;
  ProfileFrameManager profileFrames;
  ModItemManager mods;
  // The shipped garage art once read (GarageContent), else null.
  std::shared_ptr<const GarageArt> art;
  ContentIssues contentIssues;
};

// Where the layers reach the garage catalogues.
struct GarageObjects : engine::ServicesRecord<GarageObjects> {
  // Empty: the accessors make one on first use (a tool, a benchmark).
  std::shared_ptr<GarageCatalogues> catalogues;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed catalogues.
GarageCatalogues& Garage();
