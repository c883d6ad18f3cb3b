#pragma once
// Starting a skill-school race from a track card: the race's own equipment (a new sled of the
// forced rarity at the chosen tier carrying the partner's decal set, with the player's saved
// rider) and the hand-over to the skill-school mode once the advert manager has heard of it.
#include <cstdint>
#include <memory>

#include "garage/BikePartTypes.h"
#include "level/LevelMeta.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "userdata/sections/Equipment.h"

namespace DrillyardRace {

// The decal set every skill-school sled carries.
inline constexpr const char* kDecalSet = "tier7_dryxcarbon_set";
// The game mode the advert manager is told of.
inline constexpr const char* kAdsGameMode = "drillyard";

ZarnNet::Glimra::UserData::Equipment RaceEquipment(BikePartRarity rarity, int32_t tier);

void Start(std::shared_ptr<LevelMeta> level, ZarnNet::Glimra::UserData::Equipment equipment,
           const DrillyardSkill& skill, const DrillyardSkill::TrackInfo& track, int32_t index);

}  // namespace DrillyardRace
