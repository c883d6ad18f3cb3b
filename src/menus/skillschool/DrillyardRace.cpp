/*
 * Builds the race equipment at once, then starts the race directly or after the advert hook has
 * settled. Both outcomes of the hook lead to the same start, so an advert failure does not hold
 * the race back.
 */
#include "menus/skillschool/DrillyardRace.h"

#include "core/Log.h"
#include "race/RaceServices.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace DrillyardRace {

void Start(std::shared_ptr<LevelMeta> level, BikePartRarity rarity, int32_t tier, const DrillyardSkill& skill,
           const DrillyardSkill::TrackInfo& track, int32_t index) {
  // Taken before the advert wait, so the race uses the saved equipment as it stood when Start was
  // called.
  auto equipment = DrillyardMode::RaceEquipment(PlayerData().equipment.data, rarity, tier);
  // Copies: the card and its menu go when the menus are stashed.
  auto begin = [level, equipment, skill, track, index] {
    DrillyardMode::StartRace(level, equipment, skill, track, index).Fail([](const Tessolt::Value&) {});
  };
  const auto& ads = RaceServices::Get().adsRaceStarting;
  if (!ads) {
    begin();
    return;
  }
  ads(kAdsGameMode).Then(begin).Fail([begin](const Tessolt::Value&) { begin(); });
}

}  // namespace DrillyardRace
