/*
 * Builds the sled mods named by a mods record, initialises them and steps them. A kind number
 * picks a constructor from one of three tables, and both the race path (Init, AddMods) and the
 * garage queries go through that same lookup. Init has to run before UpdateMods, because it fills
 * the live list that UpdateMods walks. The mod settings sit in the shared RaceState and serve
 * every manager, while the material tables are copied into each manager when it is instantiated.
 */
#include "race/mods/PlayerModsManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "race/RaceObjects.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "race/mods/PlayerMods.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"

using Json = nlohmann::ordered_json;
using ZarnothUtils::Log;

namespace {

// C++ gives no address for a constructor, so this wraps one in a plain function whose address fits
// ModClass and can sit in a constexpr table.
template <class T>
std::unique_ptr<PlayerMod> Make(int level) {
  return std::make_unique<T>(level);
}

// Indexed by kind; entry 0 is None.
constexpr PlayerModsManager::ModClass kTrackClasses[] = {nullptr, Make<PlayerModComebackBoost>,
                                                         Make<PlayerModStuddedTrack>, Make<PlayerModFastTrack>,
                                                         Make<PlayerModUphillBoost>};
// The order has to follow the numeric values of SkiMod, since the lookup sees only the number: 4
// gives PlayerModWideSkis. Swapping two entries would still compile but fit the wrong mod.
constexpr PlayerModsManager::ModClass kSkiClasses[] = {nullptr,
                                                       Make<PlayerModFloatingSkis>,
                                                       Make<PlayerModLandingBoost>,
                                                       Make<PlayerModFlipBoost>,
                                                       Make<PlayerModWideSkis>,
                                                       Make<PlayerModDownhillBoost>};
constexpr PlayerModsManager::ModClass kFrameClasses[] = {nullptr, Make<PlayerModXlNitroTank>,
                                                         Make<PlayerModCarbonFiberChassis>,
                                                         Make<PlayerModAerodynamicChassis>, Make<PlayerModRollCage>};

// N is deduced from the array, so a table can grow without a change here. The track table has five
// entries: kind 4 gives PlayerModUphillBoost, while 5 and -1 give null.
template <size_t N>
PlayerModsManager::ModClass Lookup(const PlayerModsManager::ModClass (&table)[N], int32_t kind) {
  return kind >= 0 && static_cast<size_t>(kind) < N ? table[kind] : nullptr;
}

}  // namespace

// --- template -----------------------------------------------------------------------------------

PlayerModsManagerTemplate PlayerModsManagerTemplate::FromJson(const Json& o, const char* what) {
  if (!o.is_object()) throw ZarnothUtils::FormatError(fmt::format("{}: not an object", what));
  // Reads one named table. The error text carries both the source and the table name, so a bad
  // entry can be traced to its place in the content file.
  auto table = [&](const char* name) {
    auto it = o.find(name);
    if (it == o.end()) throw ZarnothUtils::FormatError(fmt::format("{}: \"{}\" is missing", what, name));
    const std::string where = fmt::format("{} {}", what, name);
    return TrackMaterials::FromJson(*it, where.c_str());
  };
  // The first table that fails throws out of the function, so a caller gets all four tables or
  // none.
  PlayerModsManagerTemplate t;
  t.studdedTrackTrackMaterials = table("studdedTrackTrackMaterials");
  t.floatingSkisTrackMaterials = table("floatingSkisTrackMaterials");
  t.wideSkisTrackMaterials = table("wideSkisTrackMaterials");
  t.originalTrackMaterials = table("originalTrackMaterials");
  return t;
}

PlayerModsManagerTemplate PlayerModsManagerTemplate::Load(const std::filesystem::path& file) {
  const std::string what = file.string();
  return FromJson(ZarnothUtils::ReadContentOrderedJson(file), what.c_str());
}

// --- manager ------------------------------------------------------------------------------------

const PlayerModSettings& PlayerModsManager::settings() {
  // A non-null modSettings means that loading was already attempted, whether or not it worked. The
  // returned reference points into the object RaceState holds, so it must not be kept beyond a
  // replacement of modSettings.
  RaceState& race = Race();
  if (!race.modSettings) {
    const auto file = std::filesystem::path(engine::Application::ContentPath()) / "Player" / "PlayerModSettings.json";
    try {
      race.modSettings = std::make_shared<const PlayerModSettings>(PlayerModSettings::Load(file));
      race.modsOff = false;
    } catch (const std::exception& e) {
      Log::Error(std::string("Sled mods are off: ") + e.what());
      // Default settings are stored after a failure too, which stops later calls from reading the
      // file and logging the error again. Only modsOff tells the two outcomes apart.
      race.modSettings = std::make_shared<const PlayerModSettings>();
      race.modsOff = true;
    }
  }
  return *race.modSettings;
}

bool PlayerModsManager::hasSettings() {
  // Called for its side effect: modsOff reflects the file only once a load has been attempted.
  settings();
  return !Race().modsOff;
}

PlayerModsManager* PlayerModsManager::Instantiate(engine::Transform* parent) {
  if (!engine::Resources::Has(kTemplatePath)) {
    // Read on the first instantiation of this registration.
    struct Cache {
      std::shared_ptr<const PlayerModsManagerTemplate> tables;
      bool tried = false;
    };
    // The factory may be copied and run many times. The shared pointer makes every copy use the
    // same Cache, so the file is read once for them all.
    engine::Resources::Register(kTemplatePath, [cache = std::make_shared<Cache>()] {
      auto& tables = cache->tables;
      if (!cache->tried) {
        // Set before the load, so that a failed read is not repeated by the next instantiation.
        cache->tried = true;
        const auto file =
            std::filesystem::path(engine::Application::ContentPath()) / "Player" / "PlayerModsManager.json";
        try {
          tables = std::make_shared<const PlayerModsManagerTemplate>(PlayerModsManagerTemplate::Load(file));
        } catch (const std::exception& e) {
          Log::Error(std::string("Sled mods are off: ") + e.what());
        }
      }
      auto object = engine::GameObject::Create("PlayerModsManager");
      auto* manager = object->AddComponent<PlayerModsManager>();
      // Without tables the manager is still created, but hasTemplate stays false and Init then
      // leaves it without mods.
      if (tables) manager->ApplyTemplate(*tables);
      return object;
    });
  }
  return engine::Resources::Instantiate<PlayerModsManager>(kTemplatePath, parent);
}

void PlayerModsManager::ApplyTemplate(const PlayerModsManagerTemplate& t) {
  hasTemplate = true;
  studdedTrackTrackMaterials = t.studdedTrackTrackMaterials;
  floatingSkisTrackMaterials = t.floatingSkisTrackMaterials;
  wideSkisTrackMaterials = t.wideSkisTrackMaterials;
  originalTrackMaterials = t.originalTrackMaterials;
}

void PlayerModsManager::Init(ModsParticipantView* participant, const ModsRecord* mods, PlayerPhysics* playerPhysics,
                             ModsGameMode* mode) {
  player = participant;
  // The record is copied, so the caller's need not outlive the call. Null clears any earlier
  // record, which makes AddMods fall back to the saved equipment.
  if (mods)
    modsEquipment = *mods;
  else
    modsEquipment.reset();
  physics_ = playerPhysics;
  gameMode = mode;
  // Without the settings asset every mod would act on made-up values.
  if (!gameMode || !gameMode->allowMods() || !hasSettings() || !hasTemplate) {
    // Clearing the list destroys the mods, so the three raw pointers into it must be nulled along
    // with it.
    playerMods.clear();
    currentTrackMod = currentSkiMod = currentFrameMod = nullptr;
    return;
  }
  AddMods();
  const PlayerModSettings& s = settings();
  // Runs after AddMods has finished, so all three current pointers are already set when a mod
  // receives this manager.
  for (auto& mod : playerMods) mod->Init(player, physics_, s, this);
}

void PlayerModsManager::AddMods() {
  if (!modsEquipment) modsEquipment = PlayerData().equipment.data.mods;
  playerMods.clear();
  const ModsRecord& r = *modsEquipment;
  auto add = [this](std::unique_ptr<PlayerMod> mod, PlayerMod*& slot) {
    // The raw pointer is taken before the move and stays valid when the vector grows, because the
    // mod itself lives on the heap. An empty slot becomes null and adds nothing to the list, so
    // the loops over playerMods need no null check.
    slot = mod.get();
    if (mod) playerMods.push_back(std::move(mod));
  };
  add(CreateMod(static_cast<TrackMod>(r.trackMod), r.trackModLevel), currentTrackMod);
  add(CreateMod(static_cast<SkiMod>(r.skiMod), r.skiModLevel), currentSkiMod);
  add(CreateMod(static_cast<FrameMod>(r.frameMod), r.frameModLevel), currentFrameMod);
}

void PlayerModsManager::UpdateMods(double deltaTime) {
  if (!gameMode && player) gameMode = player->gameMode;
  if (!gameMode) return;
  for (auto& mod : playerMods) mod->UpdateMod(deltaTime);
}

std::unique_ptr<PlayerMod> PlayerModsManager::GetPlayerMod(const ModItem& item, int level) {
  // Kind numbers are counted separately for each slot, so the cast must match the slot: 1 is
  // PlayerModComebackBoost for the track, PlayerModFloatingSkis for the skis and
  // PlayerModXlNitroTank for the frame.
  const int32_t kind = ModKinds::Parse(item.slot, item.ID);
  switch (item.slot) {
    case ModSlot::Track:
      return CreateMod(static_cast<TrackMod>(kind), level);
    case ModSlot::Skis:
      return CreateMod(static_cast<SkiMod>(kind), level);
    case ModSlot::Frame:
      return CreateMod(static_cast<FrameMod>(kind), level);
    default:
      return nullptr;
  }
}

BikePartAttributes PlayerModsManager::GetAttributeBonusPercentages(const ModItem& item, int level) {
  auto mod = GetPlayerMod(item, level);
  // The settings are only fetched when a mod exists, so an item without one never triggers the
  // file read.
  return mod ? mod->GetAttributeBonusPercentages(settings()) : BikePartAttributes{};
}

BikePartAttributes PlayerModsManager::GetAttributeBonusPercentages(const ModItem& item) {
  return GetAttributeBonusPercentages(item, item.level());
}

// The enum type of the argument selects the overload and with it the table.
PlayerModsManager::ModClass PlayerModsManager::ClassOf(TrackMod kind) {
  return Lookup(kTrackClasses, static_cast<int32_t>(kind));
}
PlayerModsManager::ModClass PlayerModsManager::ClassOf(SkiMod kind) {
  return Lookup(kSkiClasses, static_cast<int32_t>(kind));
}
PlayerModsManager::ModClass PlayerModsManager::ClassOf(FrameMod kind) {
  return Lookup(kFrameClasses, static_cast<int32_t>(kind));
}

std::unique_ptr<PlayerMod> PlayerModsManager::CreateMod(FrameMod kind, int level) {
  return CreateModInstanceFromType(ClassOf(kind), level);
}
std::unique_ptr<PlayerMod> PlayerModsManager::CreateMod(SkiMod kind, int level) {
  return CreateModInstanceFromType(ClassOf(kind), level);
}
std::unique_ptr<PlayerMod> PlayerModsManager::CreateMod(TrackMod kind, int level) {
  return CreateModInstanceFromType(ClassOf(kind), level);
}
