#pragma once
// The mods' tuning, one data asset ("Player/PlayerModSettings.json" in the content folder):
// passive attribute bonuses, effect sizes, override materials and the roll cage's hit points.
// Attribute records are fractions of the sled's own attributes (0.03: 3 %).
#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "race/sled/BikePartAttributes.h"
#include "race/sled/TrackMaterialSettings.h"

struct PlayerModSettings {
  BikePartAttributes comebackBoostPassiveAttributeBonus, comebackBoostEffectAttributePercentage,
      comebackBoostEffectAttributeAdditive;
  TrackMaterialSettings studdedTrackOverrideIceMaterial;
  BikePartAttributes studdedTrackPassiveAttributeBonus;
  BikePartAttributes fastTrackPassiveAttributeBonus, fastTrackEffectAttributePercentage,
      fastTrackEffectAttributeAdditive;
  BikePartAttributes uphillBoostPassiveAttributeBonus, uphillBoostEffectAttributePercentage,
      uphillBoostEffectAttributeAdditive;
  float uphillBoostStartTimer = 0;
  TrackMaterialSettings floatingSkisOverrideWaterMaterial;
  BikePartAttributes floatingSkisPassiveAttributeBonus;
  float landingBoostEffectMultiplierPercentage = 1;
  BikePartAttributes landingBoostPassiveAttributeBonus;
  float flipBoostSingleFlipTime = 0;
  BikePartAttributes flipBoostPassiveAttributeBonus, flipBoostEffectAttributePercentage,
      flipBoostEffectAttributeAdditive;
  TrackMaterialSettings wideSkisOverridePowderMaterial;
  BikePartAttributes wideSkisPassiveAttributeBonus;
  BikePartAttributes downhillBoostPassiveAttributeBonus, downhillBoostEffectAttributePercentage,
      downhillBoostEffectAttributeAdditive;
  float xlNitroTankSizeMultiplier = 1;
  BikePartAttributes xlNitroTankPassiveAttributeBonus;
  float carbonFiberChassisMaxLevelLeanDragMultiplier = 1, carbonFiberChassisMinLevelLeanDragMultiplier = 1;
  BikePartAttributes carbonFiberChassisPassiveAttributeBonus;
  float aerodynamicChassisStartBonusSeconds = 0, aerodynamicChassisBoostMagnitude = 0;
  BikePartAttributes aerodynamicChassisPassiveAttributeBonus;
  int rollCageMaximumHitPoints = 1;
  float rollCageCollisionCooldownTimer = 0;
  BikePartAttributes rollCagePassiveAttributeBonus;

  // Every field must be present and finite, materials with their six numbers and
  // rollCageMaximumHitPoints a whole number of at least 1; else ZarnothUtils::FormatError naming
  // the field.
  static PlayerModSettings FromJson(const nlohmann::ordered_json& object, const char* what);
  // A missing or unreadable file throws ZarnothUtils::IOError, a malformed one FormatError.
  static PlayerModSettings Load(const std::filesystem::path& file);
};
