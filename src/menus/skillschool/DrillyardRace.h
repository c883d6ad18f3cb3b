#pragma once
// Starting a skill-school race from a track card: the race's own equipment (the mode's: a new
// sled of the forced rarity at the chosen tier with the partner's decals, the saved rider), then,
// once the advert manager has heard of it (answered or failed), the skill-school mode's start.
#include <cstdint>
#include <memory>

#include "garage/BikePartTypes.h"
#include "level/LevelMeta.h"
#include "progression/skillschool/DrillyardSkill.h"

namespace DrillyardRace {

// The game mode the advert manager is told of.
inline constexpr const char* kAdsGameMode = "drillyard";

void Start(std::shared_ptr<LevelMeta> level, BikePartRarity rarity, int32_t tier, const DrillyardSkill& skill,
           const DrillyardSkill::TrackInfo& track, int32_t index);

}  // namespace DrillyardRace
