// The mods manager: level scales, which mods a record makes, game modes without mods, the
// garage's bonus queries, and the two content files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ModsTestKit.h"
#include "core/Application.h"
#include "core/Resources.h"
#include "foundation/util/Errors.h"
#include "shared/TempDir.h"

namespace {

using modstest::ModsRig;
using TrackMod = PlayerModsManager::TrackMod;
using SkiMod = PlayerModsManager::SkiMod;
using FrameMod = PlayerModsManager::FrameMod;

// Keeps the keys in file order. A missing file leaves the text empty, and parsing that throws, so
// a wrong path can't pass for an empty document.
nlohmann::ordered_json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::ordered_json::parse(text.str());
}

struct ScaleCase {
  int level;
  float expected;
};

TEST(PlayerModLevelScale, GrowsLinearlyInSinglePrecisionAndClampsOutsideOneToTen) {
  // The scale is min + (max - min) * (level - 1) / 9: level 5 gives 0.2 + 0.8 * 4 / 9 = 0.556.
  // Levels 0 and -3 are treated as 1, and 12 as 10.
  const ScaleCase cases[] = {{1, 0.2f}, {5, 0.2f + 0.8f * (4.0f / 9.0f)}, {10, 1.0f}, {0, 0.2f}, {12, 1.0f},
                             {-3, 0.2f}};
  for (const auto& c : cases) {
    // Exact: the single-precision sum, not a double one rounded afterwards.
    EXPECT_EQ(PlayerMod::LevelScale(0.2f, 1.0f, c.level), c.expected) << "level " << c.level;
    // The studded track's effect range is 0.2 to 1, the same as in the direct call, so the member
    // has to give the identical float.
    PlayerModStuddedTrack studded(c.level);
    EXPECT_EQ(studded.effectLevelScale(), c.expected) << "level " << c.level;
  }
  // Each level in between adds one ninth of the range.
  for (int level = 1; level < 10; ++level)
    EXPECT_NEAR(PlayerMod::LevelScale(0.5f, 1.5f, level + 1) - PlayerMod::LevelScale(0.5f, 1.5f, level), 1.0f / 9.0f,
                1e-6f);
}

TEST(PlayerModLevelScale, EachClassDeclaresItsScales) {
  // The ends of the two ranges a mod scales with: one for its effect, one for its passive
  // attribute bonus.
  struct Row {
    std::unique_ptr<PlayerMod> mod;
    float minEffect, maxEffect, minBonus, maxBonus;
  };
  // Made by CreateMod alone, without Init, so the rows show what a mod reports before it has been
  // given settings or a sled.
  Row rows[] = {
      {PlayerModsManager::CreateMod(TrackMod::ComebackBoost, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(TrackMod::StuddedTrack, 1), 0.2f, 1.0f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(TrackMod::FastTrack, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(TrackMod::UphillBoost, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(SkiMod::FloatingSkis, 1), 0.5f, 1.0f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(SkiMod::LandingBoost, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(SkiMod::FlipBoost, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(SkiMod::WideSkis, 1), 0.3f, 1.0f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(SkiMod::DownhillBoost, 1), 0.5f, 1.5f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(FrameMod::XlNitroTank, 1), 0.1f, 1.0f, 0.5f, 1.5f},
      // Before Init the chassis and the cage have no settings: 1 and 1.
      {PlayerModsManager::CreateMod(FrameMod::CarbonFiberChassis, 1), 1.0f, 1.0f, 0.5f, 1.5f},
      {PlayerModsManager::CreateMod(FrameMod::AerodynamicChassis, 1), 0.5f, 1.5f, 0.5f, 1.0f},
      {PlayerModsManager::CreateMod(FrameMod::RollCage, 1), 1.0f, 1.0f, 0.5f, 1.5f},
  };
  for (const auto& r : rows) {
    // Has to stop the test, because the next line dereferences the mod.
    ASSERT_NE(r.mod, nullptr);
    // The cast to a reference throws if a mod doesn't derive from PlayerModCommon, so the loop
    // also requires that base of each kind listed.
    const char* key = dynamic_cast<PlayerModCommon&>(*r.mod).key();
    EXPECT_EQ(r.mod->minEffectScale(), r.minEffect) << key;
    EXPECT_EQ(r.mod->maxEffectScale(), r.maxEffect) << key;
    EXPECT_EQ(r.mod->minAttributeBonusScale(), r.minBonus) << key;
    EXPECT_EQ(r.mod->maxAttributeBonusScale(), r.maxBonus) << key;
  }
  // Numbers outside the enum give null just as None does, so a caller has to check the result
  // before using it.
  EXPECT_EQ(PlayerModsManager::CreateMod(TrackMod::None, 3), nullptr);
  EXPECT_EQ(PlayerModsManager::CreateMod(static_cast<TrackMod>(9), 3), nullptr);
  EXPECT_EQ(PlayerModsManager::CreateMod(static_cast<SkiMod>(-1), 3), nullptr);
}

TEST(PlayerModsManager, ARecordMakesItsModsInSlotOrderAndEmptySlotsStayEmpty) {
  ModsRig rig;
  // Track kind at level 4, no ski mod, frame kind at level 7. For the passive bonus checked
  // further down, level 4 scales by 0.5 + 3 / 9 = 0.833.
  rig.Start(ModsRig::Record{static_cast<int32_t>(TrackMod::ComebackBoost), 0, static_cast<int32_t>(FrameMod::RollCage),
                            4, 0, 7});
  // The list is packed: the empty ski slot takes no place, so the frame mod sits at index 1 and
  // not 2. The lines below index into it, hence ASSERT.
  ASSERT_EQ(rig.manager->playerMods.size(), 2u);
  EXPECT_NE(dynamic_cast<PlayerModComebackBoost*>(rig.manager->playerMods[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<PlayerModRollCage*>(rig.manager->playerMods[1].get()), nullptr);
  // The three current pointers refer to the mods owned by playerMods, and an empty slot's pointer
  // is null.
  EXPECT_EQ(rig.manager->currentTrackMod, rig.manager->playerMods[0].get());
  EXPECT_EQ(rig.manager->currentSkiMod, nullptr);
  EXPECT_EQ(rig.manager->currentFrameMod, rig.manager->playerMods[1].get());
  EXPECT_EQ(rig.manager->playerMods[0]->level, 4);
  EXPECT_EQ(rig.manager->playerMods[1]->level, 7);
  EXPECT_FALSE(rig.manager->isSkiVisualsActive());
  // The cage is shown from the start; the comeback boost only while it acts.
  EXPECT_TRUE(rig.manager->isFrameVisualsActive());
  EXPECT_FALSE(rig.manager->isTrackVisualsActive());
  // Initialised: the passive entries are set.
  EXPECT_EQ(rig.Multiplicative("comebackBoost"), rig.settings.comebackBoostPassiveAttributeBonus *
                                                     static_cast<double>(PlayerMod::LevelScale(0.5f, 1.5f, 4)));
  EXPECT_TRUE(rig.physics->multiplicativeBikePartAttributes.count("RollCage"));
}

TEST(PlayerModsManager, NoModsWithoutAGameModeThatAllowsThemOrWithoutSettings) {
  // Fills all three slots at level 10, so an empty list in the blocks below can't come from the
  // record.
  const ModsRig::Record record{static_cast<int32_t>(TrackMod::FastTrack),
                               static_cast<int32_t>(SkiMod::FlipBoost),
                               static_cast<int32_t>(FrameMod::RollCage),
                               10,
                               10,
                               10};
  {
    ModsRig rig;
    // Has to be set before Start, since the mods are made or refused during Init.
    rig.mode.mods = false;
    rig.Start(record);
    EXPECT_TRUE(rig.manager->playerMods.empty());
    EXPECT_TRUE(rig.physics->multiplicativeBikePartAttributes.empty());
  }
  {
    ModsRig rig;
    // Start would pass the rig's own mode, so the settings are published by hand and Init is
    // called directly with none.
    modstest::UseModSettings(std::make_shared<const PlayerModSettings>(rig.settings));
    rig.manager->Init(&rig.view, &record, rig.physics, nullptr);
    EXPECT_TRUE(rig.manager->playerMods.empty());
    rig.Steps(3);  // no game mode stored, the player's is used
  }
  {
    // An unreadable settings asset: logged, and the sled races without mods.
    testkit::TempDir content;
    std::filesystem::create_directories(content.path() / "Player");
    // Well-formed JSON with one valid field; the load fails because the other fields are missing.
    std::ofstream(content.path() / "Player" / "PlayerModSettings.json") << "{ \"rollCageMaximumHitPoints\": 3 }";
    // The content path is shared by the whole process, so it is kept here and put back at the end
    // of the block.
    const std::string saved = engine::Application::ContentPath();
    engine::Application::SetContentPath(content.path().string());
    // Null makes the next use read the settings again. It has to follow SetContentPath, or the
    // read could still go to the usual folder.
    modstest::UseModSettings(nullptr);
    EXPECT_FALSE(PlayerModsManager::hasSettings());
    // The rig reads its own tables and settings from the source data folder, so the broken content
    // path doesn't affect it.
    ModsRig rig;
    // Not Start, which would publish the rig's good settings and clear modsOff, undoing the failed
    // load this block is about.
    rig.manager->Init(&rig.view, &record, rig.physics, &rig.mode);
    EXPECT_TRUE(rig.manager->playerMods.empty());
    // Restored before the rig goes out of scope. Its destructor clears the settings once more, so
    // the next test reads them from the usual folder.
    engine::Application::SetContentPath(saved);
  }
}

TEST(PlayerModsManager, TheTemplateResourceGivesTheContentsTablesOrAManagerWithoutMods) {
  const std::string saved = engine::Application::ContentPath();
  const ModsRig::Record record{static_cast<int32_t>(TrackMod::StuddedTrack), 0, 0, 10, 0, 0};
  {
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    // Drops a template that an earlier use may have registered, so that Instantiate looks under
    // the content path just set.
    engine::Resources::Unregister(PlayerModsManager::kTemplatePath);
    ModsRig rig;
    PlayerModsManager* manager = PlayerModsManager::Instantiate();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->hasTemplate);
    // Index 2 is ice. One figure that matches the rig's separately loaded tables shows that the
    // template was applied.
    EXPECT_EQ(manager->originalTrackMaterials.physicsSettings[2].friction,
              rig.tables.originalTrackMaterials.physicsSettings[2].friction);
    modstest::UseModSettings(std::make_shared<const PlayerModSettings>(rig.settings));
    manager->Init(&rig.view, &record, rig.physics, &rig.mode);
    EXPECT_EQ(manager->playerMods.size(), 1u);
    // This manager sits on its own game object, which the rig's destructor doesn't know. It goes
    // while the rig, whose view, physics and mode it was given, is still alive.
    engine::Destroy(&manager->gameObject());
  }
  {
    testkit::TempDir empty;
    engine::Application::SetContentPath(empty.path().string());
    engine::Resources::Unregister(PlayerModsManager::kTemplatePath);
    ModsRig rig;
    // With no template file Instantiate still returns a manager; hasTemplate tells the two cases
    // apart.
    PlayerModsManager* manager = PlayerModsManager::Instantiate();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->hasTemplate);
    // Good settings, a full record and a mode that allows mods: the missing tables alone have to
    // keep the list empty.
    modstest::UseModSettings(std::make_shared<const PlayerModSettings>(rig.settings));
    manager->Init(&rig.view, &record, rig.physics, &rig.mode);
    EXPECT_TRUE(manager->playerMods.empty());
    engine::Destroy(&manager->gameObject());
  }
  // Removes what the empty folder registered, or a later Instantiate could still get the manager
  // without tables.
  engine::Resources::Unregister(PlayerModsManager::kTemplatePath);
  engine::Application::SetContentPath(saved);
}

TEST(PlayerModsManager, UpdateModsStepsOnlyWithAGameMode) {
  ModsRig rig;
  rig.Start(FrameMod::CarbonFiberChassis, 10);
  // Init stored the mode in the manager, and the view offers it as a fallback. Both have to be
  // cleared for the step to find none.
  rig.manager->gameMode = nullptr;
  rig.view.gameMode = nullptr;
  rig.Steps(1);
  // 1.0 is the neutral multiplier: the chassis is fitted, but the skipped step hasn't written its
  // value yet.
  EXPECT_EQ(rig.physics->gyro->lean2DLeanDragMultiplierViaModCarbonFiberChassis, 1.0);
  rig.view.gameMode = &rig.mode;
  rig.Steps(1);
  // The step took the mode from the view and stored it, so from now on the manager has its own
  // pointer again.
  EXPECT_EQ(rig.manager->gameMode, &rig.mode);
  EXPECT_FLOAT_EQ(static_cast<float>(rig.physics->gyro->lean2DLeanDragMultiplierViaModCarbonFiberChassis),
                  rig.settings.carbonFiberChassisMaxLevelLeanDragMultiplier);
}

TEST(PlayerModsManager, GarageBonusQueriesReadTheItemsSlotAndIdIgnoringCase) {
  const auto settings = std::make_shared<const PlayerModSettings>(
      PlayerModSettings::Load(modstest::PlayerDir() + "/PlayerModSettings.json"));
  modstest::UseModSettings(settings);
  // The item's level stays at its default. The last query below relies on that: level 0 is clamped
  // to 1, which gives the scale 0.5.
  auto item = [](ModSlot slot, std::string id) {
    ModItem m;
    m.slot = slot;
    m.ID = std::move(id);
    return m;
  };
  const BikePartAttributes zero{};
  // A valid name isn't enough: without a known slot the bonus is zero, not an error.
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Unknown, "FastTrack"), 5), zero);
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Track, "NoSuchMod"), 5), zero);
  // A ski kind's name in the track slot names nothing there.
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Track, "WideSkis"), 5), zero);
  EXPECT_EQ(PlayerModsManager::GetPlayerMod(item(ModSlot::Frame, "None"), 5), nullptr);

  // Level 1 is the low end of the bonus range 0.5 to 1.5.
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Track, "fasttrack"), 1),
            settings->fastTrackPassiveAttributeBonus * 0.5);
  // The aerodynamic chassis's bonus range ends at 1 instead of 1.5, so level 10 gives the plain
  // setting.
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Frame, "AERODYNAMICCHASSIS"), 10),
            settings->aerodynamicChassisPassiveAttributeBonus * 1.0);
  auto wide = PlayerModsManager::GetPlayerMod(item(ModSlot::Skis, "wideSkis"), 3);
  ASSERT_NE(wide, nullptr);
  EXPECT_NE(dynamic_cast<PlayerModWideSkis*>(wide.get()), nullptr);
  EXPECT_EQ(wide->level, 3);
  // The item's own level (0: not owned) when none is given.
  EXPECT_EQ(PlayerModsManager::GetAttributeBonusPercentages(item(ModSlot::Skis, "FlipBoost")),
            settings->flipBoostPassiveAttributeBonus * 0.5);
  // No ModsRig lives in this test to clear the shared settings, so it is done by hand.
  modstest::UseModSettings(nullptr);
}

// --- content --------------------------------------------------------------------------------------

TEST(PlayerModContent, ShippedSettingsSetEveryFieldWithSensibleSizes) {
  const std::string path = modstest::PlayerDir() + "/PlayerModSettings.json";
  const PlayerModSettings s = PlayerModSettings::Load(path);
  EXPECT_GE(s.rollCageMaximumHitPoints, 1);
  // Leaving out any field is refused with its name.
  const auto json = ReadJson(path);
  // Walks the shipped file itself, so a field added to it is covered without a change here. The
  // help entry isn't a setting and may be left out.
  for (const auto& [name, value] : json.items()) {
    if (name == "help") continue;
    auto without = json;
    without.erase(name);
    try {
      PlayerModSettings::FromJson(without, "settings");
      // Reached only when FromJson didn't throw.
      ADD_FAILURE() << name << " left out was accepted";
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    // Passives a few per cent, effects up to some tens.
    if (value.is_object() && value.contains("speed")) {
      // The field's name picks the limit: at most 0.05 for each attribute of a passive set, 0.5
      // for an effect.
      const double limit = name.find("Passive") != std::string::npos ? 0.05 : 0.5;
      for (const auto& [f, v] : value.items()) {
        EXPECT_GE(v.get<double>(), 0.0) << name << "." << f;
        EXPECT_LE(v.get<double>(), limit) << name << "." << f;
      }
    }
  }
  // Overrides change their material plainly: studs grip ice, floating skis ride water higher,
  // wide skis sink less in powder.
  const TrackMaterials plain =
      TrackMaterials::FromJson(ReadJson(modstest::PlayerDir() + "/TrackMaterials.json"), "plain");
  // The indices follow the material order Packed, Powder, Ice, Ramp, Water: 1 is powder, 2 ice and
  // 4 water.
  EXPECT_GT(s.studdedTrackOverrideIceMaterial.friction, plain.physicsSettings[2].friction + 0.3);
  EXPECT_GT(s.floatingSkisOverrideWaterMaterial.surfaceTension, plain.physicsSettings[4].surfaceTension);
  EXPECT_LT(s.floatingSkisOverrideWaterMaterial.maxSinkDepth, plain.physicsSettings[4].maxSinkDepth);
  EXPECT_LT(s.wideSkisOverridePowderMaterial.maxSinkDepth, plain.physicsSettings[1].maxSinkDepth);
  EXPECT_LT(s.wideSkisOverridePowderMaterial.fluidDrag, plain.physicsSettings[1].fluidDrag);
}

TEST(PlayerModContent, BadSettingsAreRefusedWithTheirName) {
  auto json = ReadJson(modstest::PlayerDir() + "/PlayerModSettings.json");
  struct Case {
    const char* field;
    nlohmann::ordered_json value;
  };
  // In turn: below the minimum of 1, a fraction for a whole number, a string for a number, text
  // for a time, an attribute set with one of its five values, and a material with one of its
  // fields.
  const Case cases[] = {{"rollCageMaximumHitPoints", 0},
                        {"rollCageMaximumHitPoints", 2.5},
                        {"rollCageMaximumHitPoints", "3"},
                        {"uphillBoostStartTimer", "soon"},
                        {"fastTrackPassiveAttributeBonus", {{"speed", 0.1}}},
                        {"studdedTrackOverrideIceMaterial", {{"friction", 1.0}}}};
  for (const auto& c : cases) {
    // Each case starts from the intact document, so the exception can only come from the one field
    // changed.
    auto bad = json;
    bad[c.field] = c.value;
    try {
      PlayerModSettings::FromJson(bad, "settings");
      ADD_FAILURE() << c.field << " = " << c.value.dump() << " was accepted";
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  testkit::TempDir dir;
  // An absent file and an unreadable text are told apart: IOError here, FormatError for the
  // cut-off file below.
  EXPECT_THROW(PlayerModSettings::Load(dir.path() / "missing.json"), ZarnothUtils::IOError);
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(dir.path() / "broken.json") << "{ \"rollCage";
  EXPECT_THROW(PlayerModSettings::Load(dir.path() / "broken.json"), ZarnothUtils::FormatError);
}

TEST(PlayerModContent, TemplateTablesListTheFiveMaterialsAndThePlainOneIsTheSledsOwn) {
  const auto t = PlayerModsManagerTemplate::Load(modstest::PlayerDir() + "/PlayerModsManager.json");
  const TrackMaterials sled =
      TrackMaterials::FromJson(ReadJson(modstest::PlayerDir() + "/TrackMaterials.json"), "plain");
  // Mods address materials by index, as 2 for ice, so a table in another order would change the
  // wrong ground. All four tables have to keep this one.
  const char* names[] = {"Packed", "Powder", "Ice", "Ramp", "Water"};
  for (const TrackMaterials* table : {&t.studdedTrackTrackMaterials, &t.floatingSkisTrackMaterials,
                                      &t.wideSkisTrackMaterials, &t.originalTrackMaterials})
    for (int i = 0; i < TrackMaterials::kMaterialCount; ++i) EXPECT_EQ(table->physicsSettings[i].name, names[i]);
  // The two content files hold the same figures twice: a change to a material in
  // TrackMaterials.json has to be made in the template's original table too. Both are parsed from
  // text, so the comparison is exact.
  for (int i = 0; i < TrackMaterials::kMaterialCount; ++i) {
    const auto& a = t.originalTrackMaterials.physicsSettings[i];
    const auto& b = sled.physicsSettings[i];
    EXPECT_EQ(a.friction, b.friction) << names[i];
    EXPECT_EQ(a.tracksRollDamp, b.tracksRollDamp) << names[i];
    EXPECT_EQ(a.density, b.density) << names[i];
    EXPECT_EQ(a.maxSinkDepth, b.maxSinkDepth) << names[i];
    EXPECT_EQ(a.surfaceTension, b.surfaceTension) << names[i];
    EXPECT_EQ(a.fluidDrag, b.fluidDrag) << names[i];
  }
  auto json = ReadJson(modstest::PlayerDir() + "/PlayerModsManager.json");
  // One missing table is enough to refuse the whole template.
  json.erase("wideSkisTrackMaterials");
  EXPECT_THROW(PlayerModsManagerTemplate::FromJson(json, "template"), ZarnothUtils::FormatError);
}

}  // namespace
