// Props in built levels: placements spawned once a lap, the ground, shadow and material raised
// over them, boost zones under a riding sled; the shipped registry and its templates; refused
// registry entries; props in the readable track sources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "level/TrackProp.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/environments/Environments.h"
#include "level/environments/Props.h"
#include "level/manager/LevelManager.h"
#include "level/manager/LevelSource.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Data directory of the source tree. The broken-registry test points the content path elsewhere
// for a while and comes back to this value.
const fs::path kData = GLIMRA_SOURCE_DATA_DIR;
// The rear wheel's centre rides this far above the ground (scene units).
constexpr float kRearWheelRadius = 0.3314745f;

// Three laps of 200: flat, a straight climb to a plateau at 4, flat, down again, flat.
json YardSource() {
  // One lap is 200 long. The kicker at 20 stands on the flat start at height 0, the boost ramp at
  // 110 on the plateau between 100 and 140, so its expected height is 4. The tests' expected
  // numbers depend on these points.
  json points = json::array();
  for (auto [x, y] :
       std::initializer_list<std::pair<float, float>>{{0, 0}, {60, 0}, {100, 4}, {140, 4}, {180, 0}, {200, 0}})
    points.push_back({{"x", x}, {"y", y}, {"material", "Packed"}, {"corner", true}});
  return {{"id", "prop_yard"},
          {"name", "Prop Yard"},
          {"environment", "Forest"},
          {"laps", 3},
          {"points", points},
          {"props", json::array({{{"prop", "Kicker"}, {"x", 20}}, {{"prop", "Boost Ramp"}, {"x", 110}}})}};
}

// Shared fixture. Paths, environments and the prop spawner are set up once for the suite, while
// the engine is reset before each test, so a test must not rely on objects another one left in the
// scene.
class PropsInLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folders;
    // anything left from an earlier process with the same id is removed first.
    const fs::path tmp = fs::temp_directory_path() / ("glimra-props-test-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "data");
    fs::create_directories(tmp / "cache");
    engine::Application::SetContentPath(kData.string());
    engine::Application::SetPersistentDataPath((tmp / "data").string());
    engine::Application::SetTemporaryCachePath((tmp / "cache").string());
    engine::Application::SetBackendUrl("");
    LevelEnvironments::RegisterAll();
    LevelProps::InstallSpawner();
  }
  // Clears the scene between tests; otherwise the scene-wide count of TrackProp objects could
  // include those of an earlier test.
  void SetUp() override { engine::Engine::Reset(); }

  // Loads a level and then builds it through Rebuild, stepping the engine until each promise
  // resolves. Gives null when loading yields no level or the build does not finish, so callers
  // assert on the result before using it.
  static Level* Build(const LevelData& data) {
    Level* level = nullptr;
    bool loaded = false;
    LevelManager::LoadLevel(data, nullptr).Then([&](Level* l) {
      level = l;
      loaded = true;
    });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 10));
    if (!level) return nullptr;
    return Rebuild(*level, data) ? level : nullptr;
  }
  // Runs the build on a level that already exists. Build uses it for the first pass, and a test
  // calls it again to check that a second pass leaves no duplicates.
  static bool Rebuild(Level& level, const LevelData& data) {
    bool built = false;
    level.Build(data, true, true).Then([&] { built = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
    return built;
  }
  // Height of the built ground, props included, at the vertex nearest to x; there is no
  // interpolation between vertices. Rounding instead of truncating keeps an x that falls a hair
  // below a vertex from reading the one before it. The track's own height without props comes from
  // GetCachedElevation.
  static float Ground(const Level& level, float x) {
    return level.heightMap.GetHeightAt(static_cast<int32_t>(std::lround(x / Level::vertexSpacing)));
  }
};

// Looks up a registry entry by display name. Throwing on an unknown name makes the test fail with
// that name instead of dereferencing null.
const TrackPropDef& Def(const std::string& name) {
  const TrackPropDef* def = LevelProps::Registry()->FindByName(name);
  if (!def) throw std::runtime_error("no prop " + name);
  return *def;
}

}  // namespace

TEST_F(PropsInLevels, PlacementsStandOnceALapAndRaiseTheGroundWithoutEverLoweringIt) {
  auto data = LevelSource::FromJson(YardSource(), LevelProps::Registry().get());
  // Added to the track data directly because LevelSource refuses unknown names while reading. Id
  // 99 therefore gets as far as spawning, where it must be logged and skipped without stopping the
  // other props.
  data->trackData->trackProps.push_back(std::make_shared<TrackPropData>(99, level::Vec2{40, 0}, 0.0f));
  engine::LogCapture log;
  Level* level = Build(*data);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to spawn prop 99, it doesn't exist"));
  const TrackData& t = *level->levelData->trackData;
  ASSERT_FLOAT_EQ(t.lapLength(), 200.0f);

  // An assertion, since the loop below indexes up to 2 * 2 + 1 = 5. Had prop 99 been spawned too,
  // there would be nine.
  ASSERT_EQ(level->levelProps.size(), 6u) << "two known placements in each of three laps";
  const int kicker = Def("Kicker").uniqueID, boost = Def("Boost Ramp").uniqueID;
  for (int lap = 0; lap < 3; ++lap) {
    SCOPED_TRACE(lap);
    // The first lap begins at x = 100 in the built level, so the kickers stand at 120, 320 and 520
    // and the boost ramps at 210, 410 and 610.
    const float lapX = 100.0f + 200.0f * static_cast<float>(lap);
    // Props are stored lap by lap in the order of their placements: indices 0 and 1 for the first
    // lap, 2 and 3 for the second, 4 and 5 for the third.
    TrackProp* k = level->levelProps[static_cast<size_t>(2 * lap)].Get();
    TrackProp* b = level->levelProps[static_cast<size_t>(2 * lap + 1)].Get();
    ASSERT_TRUE(k && b);
    EXPECT_EQ(k->ID, kicker);
    EXPECT_EQ(b->ID, boost);
    EXPECT_TRUE(k->transform().IsChildOf(level->transform()));
    EXPECT_FLOAT_EQ(k->transform().position().x, lapX + 20);
    EXPECT_NEAR(b->transform().position().y, 4.0f, 1e-4f) << "on the plateau";

    // The kicker: raised towards its lip, its end eased back to the ground past it.
    const PropCollisionData& o = k->runtimeCollisionData();
    // The track is at height 0 here, so these limits are heights of the prop itself. Just past the
    // lip the ground is still above 0.5, and 1.2 past it the ground must equal the track exactly.
    EXPECT_GT(Ground(*level, o.R() - 0.4f), 0.5f);
    const float tail = Ground(*level, o.R() + 0.4f);
    EXPECT_GT(tail, 0.5f);
    EXPECT_LT(tail, 1.2f);
    EXPECT_EQ(Ground(*level, o.R() + 1.2f), t.GetCachedElevation(o.R() + 1.2f));
    // GetShadowElevation writes alpha. Starting from 1 proves that the call at the lip sets 0, and
    // the 0 left by it proves that the next call sets 1.
    float alpha = 1;
    level->GetShadowElevation(o.R(), alpha);
    EXPECT_EQ(alpha, 0.0f) << "the shadow vanishes at the drop";
    EXPECT_NEAR(level->GetShadowElevation(o.L() + 3.5f, alpha), Ground(*level, o.L() + 3.5f), 0.15f);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_TRUE(level->GetTrackMaterialProportions(o.L() + 2) == TrackMaterialProportions::AllRamp());
    // 80 into the lap is on the climb, clear of both props, so the ramp material must not reach
    // that far.
    EXPECT_FALSE(level->GetTrackMaterialProportions(lapX + 80) == TrackMaterialProportions::AllRamp());
  }
  // Compares the whole height map with the track at each vertex, so a dip beside or under a prop
  // is caught wherever it lies.
  for (int i = 0; i < level->heightMap.count; ++i) {
    const float x = static_cast<float>(i) * Level::vertexSpacing;
    ASSERT_GE(level->heightMap.GetHeightAt(i), t.GetCachedElevation(x)) << x;
  }
  EXPECT_EQ(Ground(*level, 100 + 80), t.GetCachedElevation(180)) << "away from props the track's own ground";

  // A rebuild (the editor's) replaces the props instead of adding to them.
  ASSERT_TRUE(Rebuild(*level, *data));
  // levelProps alone would not reveal old props left behind in the scene, so after one frame the
  // objects themselves are counted too. Adding instead of replacing would give twelve.
  engine::Engine::StepFrame();
  EXPECT_EQ(level->levelProps.size(), 6u);
  EXPECT_EQ(engine::FindObjectsOfType<TrackProp>().size(), 6u);
}

TEST_F(PropsInLevels, ABoostZoneTakesTheRearWheelOfASledRidingIt) {
  // The temporary level data lives until the end of this full expression, which covers the whole
  // of Build.
  Level* level = Build(*LevelSource::FromJson(YardSource(), LevelProps::Registry().get()));
  ASSERT_NE(level, nullptr);
  // Centre of a rear wheel resting on the built ground at x, the position a riding sled would
  // report to the boost check.
  auto wheelAt = [&](float x) { return level::Vec2{x, Ground(*level, x) + kRearWheelRadius}; };
  for (int lap = 0; lap < 3; ++lap) {
    SCOPED_TRACE(lap);
    const PropCollisionData& ramp = level->levelProps[static_cast<size_t>(2 * lap + 1)]->runtimeCollisionData();
    // Stops 0.8 before the right end because the zone leaves out the last 0.75; the extra 0.05
    // keeps the samples off the boundary. The check 0.5 before the end then falls in the part left
    // out.
    for (float x = ramp.L() + 0.05f; x < ramp.R() - 0.8f; x += 0.25f)
      EXPECT_TRUE(level->CheckBoostZone(wheelAt(x))) << x;
    EXPECT_FALSE(level->CheckBoostZone(wheelAt(ramp.R() - 0.5f))) << "the last 0.75 of the ramp";
    EXPECT_FALSE(level->CheckBoostZone(wheelAt(ramp.R() + 1)));
    EXPECT_FALSE(level->CheckBoostZone(wheelAt(ramp.L() - 0.5f)));
    // Same x as a point inside the zone but 3 higher, so only the height can make the check fail.
    const level::Vec2 high = wheelAt(ramp.L() + 2);
    EXPECT_FALSE(level->CheckBoostZone({high.x, high.y + 3})) << "flying over it";
    const PropCollisionData& kicker = level->levelProps[static_cast<size_t>(2 * lap)]->runtimeCollisionData();
    EXPECT_FALSE(level->CheckBoostZone(wheelAt(kicker.L() + 2))) << "a plain kicker";
  }
}

// The race camera beside the boost ramp sees its dark face over the snow of the track.
TEST_F(PropsInLevels, ARampIsDrawnOverTheTrackWhereItStands) {
  Level* level = Build(*LevelSource::FromJson(YardSource(), LevelProps::Registry().get()));
  ASSERT_NE(level, nullptr);
  const PropCollisionData& ramp = level->levelProps[1]->runtimeCollisionData();
  engine::Camera* cam = level->raceCamera->camera();
  // The camera stands 42 in front of the track at height 9 and is pitched 6 degrees down. Its line
  // of view drops about 4.4 over that distance, to roughly 4.6 at z = 0, close to the ramp
  // standing at 4.
  level->raceCamera->transform().SetPosition({ramp.L() + 3, 9.0f, -42.0f});
  level->raceCamera->transform().SetRotation(engine::Quaternion::Euler(6.0f, 0.0f, 0.0f));
  auto graphics = engine::Graphics::CreateHeadless(640, 360);
  ASSERT_NE(graphics, nullptr);
  engine::Engine::StepFrame();
  graphics->BeginFrame();
  graphics->DrawScene();
  // Sum of the three colour channels, 0 to 765, at the pixel a world point projects to. Screen y
  // counts from the bottom and pixel rows from the top, so y = 0 reads row 359. The point must lie
  // within the 640 by 360 picture, as nothing here clamps it.
  auto brightness = [&](engine::Vector3 world) {
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    const engine::Color32 p = graphics->ReadPixel(static_cast<int>(s.x), 360 - 1 - static_cast<int>(s.y));
    return static_cast<int>(p.r) + static_cast<int>(p.g) + static_cast<int>(p.b);
  };
  // The face towards the camera, halfway up the ramp's end, and the snow left of the ramp at
  // the same depth.
  const float nearZ = level->levelProps[1]->transform().position().z - 6.4f;
  // The limits are averages per channel: below 110 for the ramp's face, above 150 for the snow.
  // The gap between them keeps a picture of one even shade from passing both checks.
  EXPECT_LT(brightness({ramp.R() - 1.0f, ramp.position.y + 0.6f, nearZ}), 3 * 110);
  EXPECT_GT(brightness({ramp.L() - 2.0f, ramp.position.y - 0.05f, nearZ}), 3 * 150);
}

// What the shipped registry promises: a template per entry with its id, a small mesh over its
// outline on the track's depth, and boost zones that a sled on them is inside of.
TEST_F(PropsInLevels, EveryShippedPropIsASmallMeshOverItsOutline) {
  const auto registry = LevelProps::Registry();
  ASSERT_EQ(engine::Resources::Load<TrackPropList>("TrackPropList"), registry);
  ASSERT_FALSE(registry->propList.empty());
  int boostZones = 0;
  for (const TrackPropDef& def : registry->propList) {
    SCOPED_TRACE(def.displayName);
    TrackProp* prop = engine::Resources::Instantiate<TrackProp>(def.Template);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->ID, def.uniqueID);
    auto* filter = prop->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    // The triangle list holds three indices per triangle.
    EXPECT_LE(mesh.triangles().size() / 3, 80u) << "a race frame draws many of these";
    // This prop is instantiated directly, not spawned by a level, so its collision data has to be
    // built by hand before it is read. It has not been moved either, which lets the outline be
    // compared with the mesh's own bounds.
    prop->BuildRuntimeCollisionData();
    const PropCollisionData& o = prop->runtimeCollisionData();
    const engine::Bounds b = mesh.bounds();
    EXPECT_LE(b.min().x, o.L() + 0.01f);
    EXPECT_GE(b.max().x, o.R() - 0.01f);
    // Starts at 0, so parts of an outline below the ground do not count. Samples where EvaluateAt
    // finds no surface are skipped.
    float top = 0;
    for (float x = o.L(); x <= o.R(); x += 0.1f) {
      float h = 0;
      if (o.EvaluateAt(x, h)) top = std::max(top, h);
    }
    EXPECT_GE(b.max().y, top - 0.02f) << "what a sled rides on is shown";
    EXPECT_GE(b.min().z, -8.0f) << "within the track's depth";
    EXPECT_LE(b.max().z, 8.0f);
    if (!prop->isBoostZone) continue;
    ++boostZones;
    for (float x = o.L(); x < o.R() - 0.8f; x += 0.1f) {
      float h = 0;
      ASSERT_TRUE(o.EvaluateAt(x, h));
      // Where the outline dips below 0 the wheel rests on the ground instead, hence the lower
      // limit on h.
      EXPECT_TRUE(prop->IsInsideSpeedBoostZone({x, std::max(h, 0.0f) + kRearWheelRadius})) << x;
    }
  }
  // Guards against the zone checks above being skipped for the whole registry.
  EXPECT_GE(boostZones, 1);
}

TEST_F(PropsInLevels, BuiltInLevelsRideOverRampsAndThroughBoostZones) {
  int levelsWithBoost = 0, levelsWithRamps = 0;
  for (const char* id : {"forest_first_tracks", "forest_loop", "forest_ramp_park", "sweden_lakes", "sweden_ice_run",
                         "sweden_night_powder", "norway_drops", "norway_fjord"}) {
    SCOPED_TRACE(id);
    // SetUp runs once for the whole test, so the loop has to clear the previous level itself.
    engine::Engine::Reset();
    auto* manager = LevelManager::instance();
    engine::Handle<engine::Component> host(manager);
    bool metas = false;
    // The bundled metas are awaited before a level's data is requested by id.
    manager->LoadBundledLevelMetas(host).Then([&] { metas = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return metas; }, 30));
    LevelDataRef data;
    LevelManager::LoadLevelData(host, id).Then([&](const LevelDataRef& d) { data = d; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return data != nullptr; }, 30));
    Level* level = Build(*data);
    ASSERT_NE(level, nullptr);
    bool boost = false, ramp = false;
    for (const auto& prop : level->levelProps) {
      const PropCollisionData& o = prop->runtimeCollisionData();
      float raised = 0;
      // Largest difference between built ground and bare track over the prop's length. More than
      // 0.1 shows that the placement really changes what a sled rides on.
      for (float x = o.L(); x <= o.R(); x += Level::vertexSpacing)
        raised = std::max(raised, Ground(*level, x) - level->GetCachedElevation(x));
      EXPECT_GT(raised, 0.1f) << prop->gameObject().name;
      if (prop->isBoostZone) {
        boost = true;
        EXPECT_TRUE(level->CheckBoostZone({o.L() + 1, Ground(*level, o.L() + 1) + kRearWheelRadius}));
      } else if (o.top > 1.0f) {
        ramp = true;
      }
    }
    // Adds at most one per level, however many such props it has. The limits below ask for three
    // of the eight levels.
    levelsWithBoost += boost;
    levelsWithRamps += ramp;
  }
  EXPECT_GE(levelsWithBoost, 3);
  EXPECT_GE(levelsWithRamps, 3);
}

namespace {

// A minimal entry that passes. It has exactly the four surface points required, look 0 is a
// surface and look 1 a polygon; the cases below edit it by these indices, so its layout must stay
// in step with them.
json ValidEntry() {
  return json::parse(R"({"uniqueID": 5, "displayName": "Test", "Template": "Props/Test",
        "surface": [[0, 0], [1, 0], [2, 0.5], [3, 1]],
        "look": [{"shape": "surface", "z": [-1, 1], "side": [0.5, 0.5, 0.5]},
                 {"shape": "polygon", "z": [1, 2], "points": [[0, 0], [1, 0], [1, 1]], "side": [1, 1, 1]}]})");
}

// One way of spoiling a valid list: change edits the whole list in place, and reason is a piece of
// text the exception's message must contain.
struct Refusal {
  const char* name;
  std::function<void(json& list)> change;
  const char* reason;
};

}  // namespace

TEST_F(PropsInLevels, RefusedRegistryEntriesSayWhy) {
  const std::vector<Refusal> cases = {
      {"NoList", [](json& l) { l = json::object(); }, "\"propList\""},
      {"NoTemplate", [](json& l) { l["propList"][0].erase("Template"); }, "a prop entry"},
      {"RepeatedId",
       [](json& l) {
         // The copy gets another name so that only the id repeats; the next case changes the id
         // and repeats only the name.
         l["propList"].push_back(l["propList"][0]);
         l["propList"][1]["displayName"] = "Other";
       },
       "used twice"},
      {"RepeatedName",
       [](json& l) {
         l["propList"].push_back(l["propList"][0]);
         l["propList"][1]["uniqueID"] = 6;
       },
       "used twice"},
      {"ThreePoints", [](json& l) { l["propList"][0]["surface"].erase(3); }, "four control points"},
      {"SurfaceTurnsBack", [](json& l) { l["propList"][0]["surface"][2][0] = 0.5; }, "rise in x"},
      {"HugeNumber", [](json& l) { l["propList"][0]["surface"][3][1] = 1e9; }, "out of range"},
      {"NoLook", [](json& l) { l["propList"][0]["look"] = json::array(); }, "\"look\""},
      {"UnknownShape", [](json& l) { l["propList"][0]["look"][0]["shape"] = "sphere"; }, "unknown look shape"},
      {"DepthBackwards",
       [](json& l) {
         l["propList"][0]["look"][0]["z"] = {1, -1};
       },
       "near to far"},
      {"BrightColour",
       [](json& l) {
         l["propList"][0]["look"][0]["side"] = {2, 0, 0};
       },
       "outside 0..1"},
      {"ClockwisePolygon",
       [](json& l) {
         // The valid triangle's corners in reverse order, which turns its signed area from 0.5 to
         // -0.5.
         l["propList"][0]["look"][1]["points"] = {{0, 0}, {1, 1}, {1, 0}};
       },
       "counter-clockwise"},
      {"ConcavePolygon",
       [](json& l) {
         // Still counter-clockwise as a whole, with a signed area of 2.5, but the corner at (1,
         // 0.5) turns inwards. Only the convexity check can refuse it.
         l["propList"][0]["look"][1]["points"] = {{0, 0}, {2, 0}, {2, 2}, {1, 0.5}, {0, 2}};
       },
       "convex"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    json list = {{"propList", json::array({ValidEntry()})}};
    // The untouched entry must build first, so that a later refusal can only come from the change.
    ASSERT_NO_THROW(LevelProps::MakeTemplate(list["propList"][0]));
    c.change(list);
    try {
      (void)TrackPropList::FromJson(list);
      // Checks are split between reading the list and making each template; either may throw, and
      // reaching the line after both means the change was accepted.
      for (const json& e : list["propList"]) (void)LevelProps::MakeTemplate(e);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A file that cannot be parsed must leave an empty registry, not a null one or the entries loaded
// before, and must log the path.
TEST_F(PropsInLevels, ABrokenRegistryFileLeavesLevelsWithoutPropsAndSaysSo) {
  const fs::path content = fs::temp_directory_path() / ("glimra-props-content-" + std::to_string(::getpid()));
  fs::create_directories(content / "Props");
  // JSON cut off in the middle. The temporary stream closes at the end of the statement, so the
  // text is on disk before RegisterAll reads it.
  std::ofstream(content / "Props" / "props.json") << "{\"propList\": [";
  engine::Application::SetContentPath(content.string());
  {
    engine::LogCapture log;
    LevelProps::RegisterAll();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Props: " + LevelProps::RegistryPath()));
  }
  EXPECT_TRUE(LevelProps::Registry()->propList.empty());
  EXPECT_TRUE(engine::Resources::Load<TrackPropList>("TrackPropList")->propList.empty());
  // The content path and registry outlast this test, so the shipped ones are put back for the
  // tests that follow. The checks above are EXPECTs, which do not return early and skip this.
  engine::Application::SetContentPath(kData.string());
  LevelProps::RegisterAll();
  fs::remove_all(content);
  EXPECT_FALSE(LevelProps::Registry()->propList.empty());
}

namespace {
// One props array to put into the yard source, with or without a registry to resolve its names,
// and the text expected in the refusal.
struct SourceCase {
  const char* name;
  json props;
  bool withRegistry;
  const char* reason;  // null: accepted
};
}  // namespace

TEST_F(PropsInLevels, TrackSourcesPlacePropsOnTheGroundByName) {
  const std::vector<SourceCase> cases = {
      {"Placed", json::parse(R"([{"prop": "Kicker", "x": 80, "lift": 0.5, "rotation": 90}])"), true, nullptr},
      {"UnknownName", json::parse(R"([{"prop": "Trampoline", "x": 80}])"), true, "unknown prop \"Trampoline\""},
      {"NoRegistry", json::parse(R"([{"prop": "Kicker", "x": 80}])"), false, "need the prop registry"},
      {"PastTheLap", json::parse(R"([{"prop": "Kicker", "x": 200}])"), true, "outside the lap"},
      {"BeforeTheLap", json::parse(R"([{"prop": "Kicker", "x": -1}])"), true, "outside the lap"},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    json source = YardSource();
    source["points"][0]["y"] = 1;  // heights count from the lap's first point
    source["props"] = c.props;
    // Null stands for reading a source with no registry; a source that names props must then be
    // refused, even if the name is a shipped one.
    const TrackPropList* registry = c.withRegistry ? LevelProps::Registry().get() : nullptr;
    if (c.reason) {
      try {
        (void)LevelSource::FromJson(source, registry);
        ADD_FAILURE() << "accepted";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      }
      continue;
    }
    auto data = LevelSource::FromJson(source, registry);
    ASSERT_EQ(data->trackData->trackProps.size(), 1u);
    const TrackPropData& p = *data->trackData->trackProps[0];
    EXPECT_EQ(p.propID, Def("Kicker").uniqueID);
    EXPECT_NEAR(p.position.x, 80, 1e-5);
    // Worked through: x = 80 is halfway up the climb from 0 to 4, so the ground is at 2. Less the
    // start height of 1 and plus the lift of 0.5, the prop is stored at 1.5.
    EXPECT_NEAR(p.position.y, data->trackData->GetElevation(80) - 1 + 0.5f, 1e-5) << "from the lap's start height";
    // Sources give degrees and the track data holds radians: 90 becomes about 1.5708.
    EXPECT_NEAR(p.rotation, std::numbers::pi_v<float> / 2, 1e-6);
    // Placing a kicker is enough to mark the level's meta as having ramps.
    EXPECT_TRUE(data->meta->hasRamps);
  }
}
