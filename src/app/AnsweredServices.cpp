/*
 * Fills in service entries of lower layers with functions that read the player data, garage and
 * race code, so those layers can ask without depending on it directly. WireAnsweredServices only
 * stores the functions; the state behind them is read at each call, so wiring may come before the
 * player data has loaded. Many entries therefore return an empty optional or null while their
 * source is not ready, and callers must be prepared for that.
 */
#include "app/AnsweredServices.h"

#include <cmath>
#include <optional>

#include "foundation/FoundationServices.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/RandomExt.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "level/LevelServices.h"
#include "level/builder/Level.h"
#include "net/NetServices.h"
#include "net/UserRecords.h"
#include "race/RaceServices.h"
#include "race/core/GameMode.h"
#include "race/mods/PlayerModsManager.h"
#include "ui/framework/SafeArea.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Teams.h"
#include "userdata/sections/Versus.h"
#include "userdata/UserDataServices.h"
#include "userdata/nations/UserNation.h"

namespace glimra::app {

using ZarnNet::Glimra::UserData::Equipment;

// The bonuses are used as fractions of the sled's stat: 0.25 on a speed of 50 is 12.5, written as
// "speed:12". The test is on the bonus and not on the result, so 0.25 on a stat of 2 still writes
// a 0.
std::string SledPowerBoostString(const std::string& modId, int32_t level) {
  const Equipment& equipment = PlayerData().equipment.data;
  const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier);
  const auto mod = ModItems().GetModItem(modId);
  if (!bike || !mod) return {};
  const BikePartAttributes bonus = PlayerModsManager::GetAttributeBonusPercentages(*mod, level);
  std::string text;
  auto add = [&text](const char* name, double percent, int32_t stat) {
    if (percent > 0) text += std::string(name) + ":" + std::to_string(static_cast<int64_t>(std::floor(percent * stat)));
  };
  add("speed", bonus.speed, bike->speed);
  add("acceleration", bonus.acceleration, bike->acceleration);
  add("handling", bonus.handling, bike->handling);
  add("traction", bonus.traction, bike->traction);
  add("weight", bonus.weight, bike->weight);
  return text;
}

void WireAnsweredServices() {
  ZarnothUtils::FoundationServices::Edit(
      [](ZarnothUtils::FoundationServices& s) { s.deviceUniqueIdentifier = ZarnothUtils::RandomExt::MachineId; });

  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    // The entry copies the id out of the profile, so the caller holds no reference into player
    // data. A profile without a nation gives none.
    s.nation = []() -> std::optional<std::string> {
      const auto& nation = PlayerData().profile.data.nation;
      return nation ? std::optional<std::string>(nation->id) : std::nullopt;
    };
    s.region = []() -> std::optional<std::string> {
      const auto& region = PlayerData().profile.data.region;
      return region ? std::optional<std::string>(region->id) : std::nullopt;
    };
    s.profileFrameId = []() -> std::optional<std::string> {
      // Without this check, the section's value from before loading would pass for the player's
      // frame.
      if (!PlayerData().profile.isLoaded) return std::nullopt;
      return PlayerData().profile.data.profileFrameId;
    };
    s.savedTeam = []() -> std::optional<ZarnNet::SavedTeam> {
      // Needs both the full load and the team section; either one missing gives none instead of a
      // team of unloaded fields.
      if (!PlayerData().didLoadAll || !PlayerData().teams.isLoaded) return std::nullopt;
      const auto& teams = PlayerData().teams.data;
      // The values are matched by position, so this order must follow the fields of SavedTeam.
      return ZarnNet::SavedTeam{teams.teamId.str(),        teams.teamName.str(),
                                teams.teamLogo.str(),      teams.teamLogoBackground.str(),
                                teams.teamLogoColor.str(), teams.teamLogoBackgroundColor.str()};
    };
    // None means either that the nation list is not loaded yet or that the id is unknown; the
    // caller cannot tell which.
    s.nationName = [](const std::string& nationId) -> std::optional<std::string> {
      if (!UserNation::IsLoaded()) return std::nullopt;
      const auto nation = UserNation::GetNation(nationId);
      return nation ? std::optional<std::string>(nation->name) : std::nullopt;
    };
    s.duelSeason = []() -> std::optional<int> {
      // An unloaded section gives none, so a default season is not taken for a real one.
      if (!PlayerData().didLoadAll || !PlayerData().versus.isLoaded) return std::nullopt;
      return PlayerData().versus.data.season;
    };
  });

  LevelServices::Edit([](LevelServices& s) {
    s.currentLevelData = []() -> std::shared_ptr<LevelData> {
      const GameMode* mode = GameMode::current();
      // Each link is tested before the next is followed, as the mode, its core or the level may
      // not exist at the time of the call.
      if (!mode || !mode->gameCore || !mode->gameCore->level) return nullptr;
      return mode->gameCore->level->levelData;
    };
  });

  UserDataServices::Edit([](UserDataServices& s) {
    // The manager is looked up inside the lambda on each call, so no reference to it is kept here.
    s.bikeId = [](int32_t tier) { return BikeUpgrades().BikeId(tier); };
    s.bestOwnedBikeTier = [] { return BikeUpgrades().GetBestOwnedBikeTier(); };
    // The menu canvas's fit (its expand scaler on 1920 x 1080).
    s.safeAreaWidth = ui::MenuSafeAreaWidth;
    s.updateSafeArea = ui::UpdateMenuSafeArea;
  });

  GarageServices::Edit([](GarageServices& s) {
    s.sledPowerBoostString = SledPowerBoostString;
    s.serverTime = []() -> std::optional<ZarnothUtils::DateTime> {
      // Tells the garage that the server clock is not known yet, instead of passing on a time that
      // does not come from it.
      if (!ZarnothUtils::TimeUtil::hasServerTime()) return std::nullopt;
      return ZarnothUtils::TimeUtil::serverTime();
    };
  });

  RaceServices::Edit([](RaceServices& s) {
    s.repairEquipment = EquipmentTools::RepairReplayEquipment;
    // Works on the record in place: it is read into an Equipment, rebuilt with the bot number
    // taken from the user id, and written back as JSON. An empty record stays empty.
    s.botEquipment = [](const ZarnNet::API::User& bot, std::optional<nlohmann::ordered_json>& record) {
      if (!record) return;
      Equipment equipment;
      record->get_to(equipment);
      *record =
          nlohmann::ordered_json(EquipmentTools::CreateBotEquipment(equipment, ZarnNet::API::GetBotNumber(bot.userId)));
    };
    s.createRandomBike = [](int tier) -> std::optional<nlohmann::ordered_json> {
      // The sled as the equipment record writes it.
      Equipment holder;
      // The random sled goes into an otherwise default Equipment so that the record's own
      // serialiser decides its JSON layout.
      EquipmentTools::SetCurrentBike(
          holder, BikeTools::CreateRandom(tier, BikePartRarity::Common, BikePartRarity::Common, false, -1));
      // Only the sled's part is returned; it is copied into the optional before the temporary JSON
      // is destroyed.
      return nlohmann::ordered_json(holder)["currentBike"];
    };
  });
}

}  // namespace glimra::app
