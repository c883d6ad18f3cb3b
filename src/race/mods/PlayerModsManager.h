#pragma once
// The local participant's mods: turns the equipment's mods record into live mods (track, ski,
// frame), initialises them against the sled's physics front end and steps them every fixed
// step. The garage asks it, without a race, what attribute bonus a mod gives at a level.
// Replays, computer riders and dummies have no manager, so their sleds carry no mod effects.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModTypes.h"
#include "race/mods/PlayerMod.h"
#include "race/mods/PlayerModSettings.h"
#include "race/sled/TrackMaterials.h"
#include "userdata/sections/Equipment.h"

class ModsGameMode;

// The manager template's four material tables (content file "Player/PlayerModsManager.json"):
// the sled's plain table and one working table per material mod.
struct PlayerModsManagerTemplate {
  TrackMaterials studdedTrackTrackMaterials, floatingSkisTrackMaterials, wideSkisTrackMaterials, originalTrackMaterials;

  // Each table as TrackMaterials::FromJson reads it; anything else throws ZarnothUtils::FormatError.
  static PlayerModsManagerTemplate FromJson(const nlohmann::ordered_json& object, const char* what);
  // A missing or unreadable file throws ZarnothUtils::IOError, a malformed one FormatError.
  static PlayerModsManagerTemplate Load(const std::filesystem::path& file);
};

class PlayerModsManager : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "Player/PlayerModsManager";

  using TrackMod = ModKinds::TrackMod;
  using SkiMod = ModKinds::SkiMod;
  using FrameMod = ModKinds::FrameMod;
  using ModsRecord = ZarnNet::Glimra::UserData::Equipment::Mods;
  // A mod class's constructor from its level.
  using ModClass = std::unique_ptr<PlayerMod> (*)(int level);

  TrackMaterials studdedTrackTrackMaterials, floatingSkisTrackMaterials, wideSkisTrackMaterials, originalTrackMaterials;
  ModsParticipantView* player = nullptr;
  ModsGameMode* gameMode = nullptr;
  std::optional<ModsRecord> modsEquipment;
  PlayerMod* currentTrackMod = nullptr;
  PlayerMod* currentSkiMod = nullptr;
  PlayerMod* currentFrameMod = nullptr;
  // Track, ski, frame.
  std::vector<std::unique_ptr<PlayerMod>> playerMods;

  // The settings asset, read on first use from the content folder's "Player/PlayerModSettings.json"
  // and kept for the rest of the run. An unreadable asset is logged as an error and the sled
  // races without mods (garage queries then read zeros).
  static const PlayerModSettings& settings();
  // Whether the asset was read (tests may put settings of their own in RaceState first).
  static bool hasSettings();

  void ApplyTemplate(const PlayerModsManagerTemplate& tables);
  // A new manager on its own object from the template resource kTemplatePath. Unless something
  // registered it first, the resource reads the content folder's "Player/PlayerModsManager.json"
  // once; an unreadable template is logged as an error and its managers fit no mods.
  static PlayerModsManager* Instantiate(engine::Transform* parent = nullptr);
  bool hasTemplate = false;

  // Stores the four; without a game mode, when it allows no mods, without the settings asset or
  // the template's tables the live list stays empty.
  // Otherwise AddMods, then each live mod's Init in list order. `mods` null: the saved equipment's.
  void Init(ModsParticipantView* player, const ModsRecord* mods, PlayerPhysics* playerPhysics, ModsGameMode* gameMode);
  void AddMods();
  // Each live mod's step; nothing without a game mode (the stored one, else the player's).
  void UpdateMods(double deltaTime);

  bool isTrackVisualsActive() const { return currentTrackMod && currentTrackMod->isVisualActive(); }
  bool isSkiVisualsActive() const { return currentSkiMod && currentSkiMod->isVisualActive(); }
  bool isFrameVisualsActive() const { return currentFrameMod && currentFrameMod->isVisualActive(); }

  // The mod of a catalogue item at a level, not initialised; none for an unknown slot or an id
  // naming no kind of its slot.
  static std::unique_ptr<PlayerMod> GetPlayerMod(const ModItem& item, int level);
  // That mod's bonus (fractions of the sled's attributes); all zeros without a mod. The second
  // form uses the item's own level.
  static BikePartAttributes GetAttributeBonusPercentages(const ModItem& item, int level);
  static BikePartAttributes GetAttributeBonusPercentages(const ModItem& item);
  static std::unique_ptr<PlayerMod> CreateMod(FrameMod kind, int level);
  static std::unique_ptr<PlayerMod> CreateMod(SkiMod kind, int level);
  static std::unique_ptr<PlayerMod> CreateMod(TrackMod kind, int level);
  static std::unique_ptr<PlayerMod> CreateModInstanceFromType(ModClass type, int level) {
    return type ? type(level) : nullptr;
  }
  // The class of a kind; null for None and values outside the enumeration.
  static ModClass ClassOf(TrackMod kind);
  static ModClass ClassOf(SkiMod kind);
  static ModClass ClassOf(FrameMod kind);

 private:
  PlayerPhysics* physics_ = nullptr;
};
