#include "menus/skillschool/DrillyardRace.h"

#include "core/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "race/RaceServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace DrillyardRace {


ZarnNet::Glimra::UserData::Equipment RaceEquipment(BikePartRarity rarity, int32_t tier) {
  ZarnNet::Glimra::UserData::Equipment race;
  race.bikeTier = tier;
  race.storedEquippedBikeTier = tier;
  race.bikes.clear();
  BikeTools::Bike bike = BikeTools::CreateWithRarity(rarity, tier, -1);
  const auto& sets = BikeUpgrades().decalBySet;
  if (auto set = sets.find(kDecalSet); set != sets.end()) {
    for (const auto& decal : set->second) {
      if (!decal) continue;
      if (const std::string* partId = bike.PartId(static_cast<int32_t>(decal->type)))
        BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, tier);
    }
  } else {
    engine::Log::Warning(std::string("Skill school: the decal set ") + kDecalSet + " is not in the catalogue");
  }
  race.bikes[tier] = std::move(bike);
  race.rider = PlayerData().equipment.data.rider;
  return race;
}

void Start(std::shared_ptr<LevelMeta> level, ZarnNet::Glimra::UserData::Equipment equipment,
           const DrillyardSkill& skill, const DrillyardSkill::TrackInfo& track, int32_t index) {
  (void)level;
  (void)equipment;
  (void)index;
  engine::Log::Warning("Skill school: the race of " + skill.skillID + " track " + track.trackInfoID +
                       " cannot start yet");
}

}  // namespace DrillyardRace
