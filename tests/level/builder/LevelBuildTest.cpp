// Building levels headless: from the built-in set and the disk cache, the collision height map,
// lines, water tiles, queries at the edges, the snow trace, strips, colliders, the batcher, what
// the camera shows, the background bands cut below what it can see, and rebuilding in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "core/Application.h"
#include "core/Engine.h"
#include "level/LevelObjects.h"
#include "engine/Graphics.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "foundation/files/GamePaths.h"
#include "level/LevelDataFormat.h"
#include "level/builder/Batcher.h"
#include "level/builder/LapLine.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/builder/LevelTrack.h"
#include "level/builder/StartingLine.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/LevelEffects.h"
#include "level/effects/WeatherParticles.h"
#include "level/environments/Environments.h"
#include "level/environments/Props.h"
#include "level/manager/LevelManager.h"
#include "level/manager/LevelSource.h"
#include "shared/TempDir.h"

namespace fs = std::filesystem;
using engine::Vector3;

namespace {

// Builds whole levels without a window and checks the resulting objects, numbers and drawn pixels
// against what the track data implies. The fixture sets the paths and registers environments and
// props once for the suite, and resets the engine before each test. Loading and building are
// promises that progress with engine frames, so the helpers step the engine until a callback sets
// a flag, or give up at a limit. Data is loaded first, then the environment, then the level is
// built in it. The tests for the lap line, track collider and batcher set up their objects by hand
// instead.
const fs::path kData = GLIMRA_SOURCE_DATA_DIR;

// The temporary directories and the registrations are shared by the whole suite, so what one test
// caches on disk is still there for the next. Engine objects are not shared: SetUp resets the
// engine, and no test may keep pointers from an earlier one.
class LevelBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<testkit::TempDir>("builder-test");
    const fs::path& tmp = tmp_->path();
    fs::create_directories(tmp / "data");
    fs::create_directories(tmp / "cache");
    engine::Application::SetContentPath(kData.string());
    engine::Application::SetPersistentDataPath((tmp / "data").string());
    engine::Application::SetTemporaryCachePath((tmp / "cache").string());
    engine::Application::SetBackendUrl("");
    LevelEnvironments::RegisterAll();
    LevelProps::InstallSpawner();
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  void SetUp() override { engine::Engine::Reset(); }

  // Loads a level's data through the manager.
  static LevelDataRef LoadData(const std::string& id) {
    auto* manager = LevelManager::instance();
    engine::Handle<engine::Component> host(manager);
    bool metas = false;
    // The list of bundled levels has to be in before a level is asked for by its id, hence the two
    // waits in a row. If a wait runs out, the EXPECT marks the test as failed and the function
    // goes on, so callers must check the result for null.
    manager->LoadBundledLevelMetas(host).Then([&] { metas = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return metas; }, 30));
    LevelDataRef data;
    LevelManager::LoadLevelData(host, id).Then([&](const LevelDataRef& d) { data = d; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return data != nullptr; }, 30)) << id;
    return data;
  }
  // Loads the data's environment through the manager and builds the data in it.
  static Level* BuildFrom(const LevelData& data) {
    Level* level = nullptr;
    // A flag separate from the pointer, because the promise may resolve with a null level. The
    // wait then ends at once and null is returned, instead of stepping until the limit.
    bool loaded = false;
    LevelManager::LoadLevel(data, nullptr).Then([&](Level* l) {
      level = l;
      loaded = true;
    });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 10));
    if (!level) return nullptr;
    bool built = false;
    level->Build(data, true, true).Then([&] { built = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
    return built ? level : nullptr;
  }
  // Through out the caller also gets the loaded source data, which lets a test build the same data
  // a second time in the same level.
  static Level* BuildLevel(const std::string& id, LevelDataRef* out = nullptr) {
    LevelDataRef data = LoadData(id);
    if (!data) return nullptr;
    if (out) *out = data;
    return BuildFrom(*data);
  }

  static std::unique_ptr<testkit::TempDir> tmp_;
};

std::unique_ptr<testkit::TempDir> LevelBuild::tmp_;

const std::vector<std::string> kBuiltIn = {"forest_first_tracks", "forest_loop",    "forest_ramp_park",
                                           "sweden_lakes",        "sweden_ice_run", "sweden_night_powder",
                                           "norway_drops",        "norway_fjord"};

// Counts runs of neighbouring water points, not the points themselves: Packed, Water, Water,
// Packed, Water gives 2. The test for i == 0 lets a pool begin at the first point and keeps i - 1
// from wrapping below zero.
int WaterStretches(const TrackData& t) {
  int n = 0;
  for (size_t i = 0; i < t.points.size(); ++i)
    if (t.points[i]->material == TrackMaterial::Water && (i == 0 || t.points[i - 1]->material != TrackMaterial::Water))
      ++n;
  return n;
}

}  // namespace

TEST_F(LevelBuild, EveryBuiltInLevelBuildsWithItsHeightMapLinesAndWater) {
  for (const auto& id : kBuiltIn) {
    SCOPED_TRACE(id);
    // SetUp ran only once for the whole loop, so each level needs its own reset, or the objects of
    // the previous level would still be in the scene.
    engine::Engine::Reset();
    LevelDataRef source;
    Level* level = BuildLevel(id, &source);
    ASSERT_NE(level, nullptr);
    const TrackData& t = *level->levelData->trackData;
    EXPECT_FLOAT_EQ(t.startExtentLength(), 100.0f);
    // One sample every 0.2, rounded up so that the track's end is covered, plus one for the sample
    // at 0. A length of 250.1 gives ceil(1250.5) + 1 = 1252.
    const auto samples = static_cast<int>(std::ceil(t.totalTrackLength() / 0.2f)) + 1;
    EXPECT_EQ(level->heightMap.count, samples);
    EXPECT_FLOAT_EQ(level->heightMap.scale.x, 0.461574f);
    EXPECT_FLOAT_EQ(level->heightMap.scale.y, 2.30787f);
    ASSERT_EQ(static_cast<int>(level->lapLines.size()), t.laps);
    for (int k = 0; k < t.laps; ++k) {
      EXPECT_EQ(level->lapLines[static_cast<size_t>(k)]->gameObject().name, "Lap Line " + std::to_string(k));
      EXPECT_FLOAT_EQ(level->lapLines[static_cast<size_t>(k)]->transform().localPosition().x,
                      level->levelData->GetNextLapLinePositionX(k - 1));
    }
    // One water tile per pool in every lap, entry and exit paired.
    const int pools = WaterStretches(t) * t.laps;
    // Each tile adds an entry and an exit point. Three pools on a two-lap track make 6 tiles and
    // 12 points.
    EXPECT_EQ(static_cast<int>(level->waterPoints().size()), 2 * pools);
    auto* water = level->transform().Find("Water");
    if (pools == 0) {
      // A dry level must not get an empty holder object either.
      EXPECT_EQ(water, nullptr);
    } else {
      ASSERT_NE(water, nullptr);
      EXPECT_EQ(water->childCount(), pools);
      EXPECT_EQ(water->GetChild(0)->gameObject().name, "waterTile_000");
      EXPECT_EQ(water->GetChild(0)->childCount(), 3);
    }
    // Bounds extents are half sizes, hence the factor 2. The count is the length in tile widths,
    // rounded to nearest, plus one: a length of 1000 with tiles 30 wide gives 33 + 1 = 34
    // instances.
    const float w = 2.0f * level->trackTile->trackBounds.extents.x;
    EXPECT_EQ(static_cast<int>(level->trackInstances.size()),
              static_cast<int>(std::nearbyint(t.totalTrackLength() / w)) + 1);
    EXPECT_FLOAT_EQ(level->startingLine->transform().localPosition().x, 100.0f);
    // Every placement once a lap, standing on the ground where its lap puts it.
    const std::vector<TrackPropDataRef>& placements = t.trackProps;
    EXPECT_FALSE(placements.empty()) << "every built-in level carries props";
    ASSERT_EQ(level->levelProps.size(), placements.size() * static_cast<size_t>(t.laps));
    // Props are stored lap after lap in the order of the placements, so k % size picks the
    // placement and k / size the lap. With 5 placements, k = 7 is placement 2 in lap 1, one lap
    // length further along than in lap 0.
    for (size_t k = 0; k < level->levelProps.size(); ++k) {
      const TrackPropData& placement = *placements[k % placements.size()];
      TrackProp* prop = level->levelProps[k].Get();
      ASSERT_NE(prop, nullptr);
      EXPECT_EQ(prop->ID, placement.propID);
      const float x =
          t.startExtentLength() + t.lapLength() * static_cast<float>(k / placements.size()) + placement.position.x;
      EXPECT_FLOAT_EQ(prop->transform().position().x, x);
      EXPECT_NEAR(prop->runtimeCollisionData().position.y, level->GetCachedElevation(x), 0.05f) << "prop " << k;
    }
    EXPECT_FALSE(level->isBuilding);
    ASSERT_NE(level->endgateCollider(), nullptr);
    // The end gate has to stand behind the finish line, or it would stop riders before they
    // finish.
    EXPECT_GT(level->endgateCollider()->transform().position().x, level->levelData->finishLineWorldPosition());
  }
}

// The shipped data files carry the track caches, so a built-in build samples nothing again; what
// it stands on must be exactly what sampling the track would give.
TEST_F(LevelBuild, RebuildingALevelInPlaceKeepsOneSetOfWater) {
  LevelDataRef data;
  Level* level = BuildLevel("sweden_lakes", &data);
  ASSERT_NE(level, nullptr);
  const int pools = WaterStretches(*data->trackData) * data->trackData->laps;
  ASSERT_GT(pools, 0);
  bool built = false;
  // The second build runs on the same Level object, so it has to remove the water the first one
  // made before it adds its own.
  level->Build(*data, true, true).Then([&] { built = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
  engine::Engine::StepFrame();  // destroyed objects go at the end of a frame
  // Holders and tiles are counted separately: a second holder would show in the first number, and
  // tiles added twice to a single holder would show only in the second.
  int waters = 0, tiles = 0;
  for (engine::Transform* child : level->transform().children())
    if (child->gameObject().name == "Water") {
      ++waters;
      tiles += child->childCount();
    }
  EXPECT_EQ(waters, 1);
  EXPECT_EQ(tiles, pools);
}

// Builds each level twice, once with the caches from its file and once with them dropped so that
// the track is sampled anew, and demands equal results. The checks before the first build make
// sure the caches are really used; otherwise the test would compare sampling with itself.
TEST_F(LevelBuild, ShippedCachesBuildTheSameGroundAsSamplingTheTrack) {
  for (const auto& id : kBuiltIn) {
    SCOPED_TRACE(id);
    engine::Engine::Reset();
    const LevelDataRef shipped = LoadData(id);
    ASSERT_NE(shipped, nullptr);
    const TrackData& file = *shipped->trackData;
    ASSERT_TRUE(file.hasCache()) << "regenerate the level files with glimra-levelgen";
    TrackData laidOut(file);
    // The cache covers the track with its start and end extents. The file's own points lack them
    // here, so the expected number of samples is taken from a copy that has been extended first.
    laidOut.AddExtents();
    EXPECT_EQ(file.cachedHeightsStep, Level::vertexSpacing);
    ASSERT_EQ(static_cast<int64_t>(file.cachedHeights.size()), laidOut.SampleCountFor(file.cachedHeightsStep))
        << "sampled without the builder's extents: the build would drop the cache";

    Level* cachedLevel = BuildFrom(*shipped);
    ASSERT_NE(cachedLevel, nullptr);
    const TrackData& cached = *cachedLevel->levelData->trackData;
    EXPECT_EQ(cached.cachedBackgroundHeights, file.cachedBackgroundHeights) << "the build kept the file's profile";
    // These are copies, not references, because the reset before the second build destroys the
    // first level and its data.
    const std::vector<float> heightMap = cachedLevel->heightMap.heightData;
    const std::vector<float> heights = cached.cachedHeights, background = cached.cachedBackgroundHeights;
    const float lowest = cached.lowestHeight;
    // The control point left of each sample, as the point's place and material: each build
    // makes its own extents.
    auto leftPoints = [](const TrackData& track) {
      std::vector<std::tuple<float, float, TrackMaterial>> out;
      for (const TrackPointRef& p : track.cachedTrackPoints)
        out.emplace_back(p->position.x, p->position.y, p->material);
      return out;
    };
    const auto left = leftPoints(cached);

    engine::Engine::Reset();
    LevelData dropped(*shipped);
    // Without its caches the data forces the build to sample the track itself.
    dropped.trackData->InvalidateCache();
    Level* fresh = BuildFrom(dropped);
    ASSERT_NE(fresh, nullptr);
    const TrackData& sampled = *fresh->levelData->trackData;
    // Exact comparisons: any drift between the tool and the builder shows here.
    EXPECT_EQ(fresh->heightMap.heightData, heightMap);
    EXPECT_EQ(sampled.cachedHeights, heights);
    EXPECT_EQ(sampled.cachedBackgroundHeights, background);
    EXPECT_EQ(sampled.lowestHeight, lowest) << "the background layers' base offset";
    EXPECT_EQ(leftPoints(sampled), left) << "the left point of each sample";
  }
}

// The commons bring the finish celebration and the weather; the build puts the flares on the
// track and hands the weather to the environment's effects. The shipped night level shows the
// night, whose sky decorations keep following the camera once the level is batched.
TEST_F(LevelBuild, TheCommonsBringFinishEffectsOnTheGroundAndTheWeather) {
  Level* level = BuildLevel("sweden_night_powder");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->effects, nullptr);
  EXPECT_EQ(level->effects->currentVariation(), "night");

  FinishLineFxHandler* fx = level->finishLineFX;
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->transform().IsChildOf(level->finishLine->transform()));
  const float finishX = level->levelData->finishLineWorldPosition();
  const float ground = level->GetCachedElevation(finishX);
  std::vector<engine::Transform*> flares = fx->effectsInSequenceWinning;
  flares.insert(flares.end(), fx->effectsInSequenceSecondOrThird.begin(), fx->effectsInSequenceSecondOrThird.end());
  // Both sequences together hold 9 flares. Checking the number first keeps the loop below from
  // passing on an empty list.
  ASSERT_EQ(flares.size(), 9u);
  for (engine::Transform* flare : flares) {
    SCOPED_TRACE(flare->gameObject().name);
    const Vector3 p = flare->position();
    EXPECT_NEAR(p.x, finishX, 1e-3f);
    // Made half a unit above the line; the drop lands on the track's collider.
    EXPECT_NEAR(p.y, ground, 0.1f);
    EXPECT_GE(p.z, -17.0f);  // across the track's depth, none beside it
    EXPECT_LE(p.z, -1.0f);
  }
  // Place 0 plays the winning sequence. The flares come on one after another, so the last one
  // being active after 40 frames shows that the sequence ran to its end.
  fx->ActivateFinishEffects(0);
  engine::Engine::StepFrames(40);
  EXPECT_TRUE(fx->effectsInSequenceWinning.back()->gameObject().activeSelf());

  WeatherParticles* weather = level->weatherParticles;
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(level->effects->weatherParticles, weather);
  EXPECT_EQ(weather->transform().parent(), &level->transform());
  EXPECT_EQ(weather->raceCamera, level->raceCamera);
  level->raceCamera->transform().SetPosition({300, 20, -42});
  engine::Engine::StepFrame();
  // The weather takes x and y from the camera plus its offset, but z from the offset alone: the
  // camera's -42 does not enter.
  EXPECT_EQ(weather->transform().position(),
            Vector3(300 + weather->weatherOffset.x, 20 + weather->weatherOffset.y, weather->weatherOffset.z));
  EXPECT_EQ(weather->snowStormParticles->particleCount(), 0) << "the night asks for no weather";

  // The decorations are checked only after batching, since it is batching that could merge them
  // into a mesh that no longer moves.
  level->Batch();
  int decorations = 0;
  for (auto* r : level->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
    const std::string& name = r->gameObject().name;
    if (name != "Sky" && name != "Stars" && name != "Aurora" && name != "Aurora glow") continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(r->enabled());
    EXPECT_FALSE(r->isPartOfStaticBatch()) << "a merged copy would stay where the sky was";
    ++decorations;
  }
  // The loop passes over names it does not know, so a renamed or missing decoration would go
  // unnoticed without this count.
  EXPECT_EQ(decorations, 4);

  // The weather switch finds the weather by its tag.
  LevelRun().enableWeather = false;
  level->UpdateEnabled();
  // The switch belongs to the shared run state, so it is set back before the check. The weather
  // object keeps the state that UpdateEnabled gave it.
  LevelRun().enableWeather = true;
  EXPECT_FALSE(weather->gameObject().activeSelf());
}

TEST_F(LevelBuild, HeightMapFollowsTheTrackAndTheColliderCarriesTheGround) {
  Level* level = BuildLevel("norway_drops");
  ASSERT_NE(level, nullptr);
  const TrackData& t = *level->levelData->trackData;
  for (float x : {0.0f, 101.3f, 240.0f, 777.7f, t.totalTrackLength()}) {
    // Rounds down to a sample and then compares at that sample's own x, so the distance between
    // samples adds no error: 101.3 gives sample 506, compared at 101.2.
    const int i = static_cast<int>(x / 0.2f);
    EXPECT_NEAR(level->heightMap.GetHeightAt(i), t.GetElevation(static_cast<float>(i) * 0.2f), 0.05f) << x;
  }
  // A ray straight down at the track's middle depth lands on the trough floor at the ground.
  const float x = 333.3f;
  engine::RaycastHit hit;
  // Depth -9 is midway between the track's edges at -17 and -1. Starting 20 above the ground keeps
  // the origin outside the collider, and 100 is ample reach to hit it.
  ASSERT_TRUE(engine::Physics::Raycast({x, t.GetElevation(x) + 20, -9}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, t.GetCachedElevation(x), 0.6f);
}

TEST_F(LevelBuild, ALevelInTheDiskCacheLoadsWithoutTheBackend) {
  auto data =
      LevelSource::FromFile((kData / "Levels" / "src" / "sweden_ice_run.json").string(), LevelProps::Registry().get());
  // Under a new id the level cannot be answered by the built-in one it was made from. Two things
  // then have to be in place: the data file named after the id in the cache directory, and the
  // meta registered through Cache.
  data->meta->id = "cached_loop";
  const auto path = GamePaths::cachedLevelData().WithFileName("cached_loop.data.glmx");
  fs::create_directories(path.dir);
  ASSERT_TRUE(LevelManager::SaveLevelDataFile(*data, path.unsafePath()));
  LevelManager::Cache(data->meta);
  Level* level = BuildLevel("cached_loop");
  ASSERT_NE(level, nullptr);
  // One lap line per lap: the source level has two laps, so the lap count came through saving and
  // loading.
  EXPECT_EQ(level->lapLines.size(), 2u);
}

TEST_F(LevelBuild, ATrackTileTooNarrowFailsTheBuildInsteadOfHanging) {
  LevelDataRef data;
  Level* level = BuildLevel("forest_first_tracks", &data);
  ASSERT_NE(level, nullptr);
  // Half sizes again, so the tile is now 0.02 wide. A track 1000 long would need about 50000 of
  // them, which is why the build has to refuse.
  level->trackTile->trackBounds.extents.x = 0.01f;
  bool failed = false, resolved = false;
  std::string reason;
  // Either outcome ends the wait, so a build that wrongly succeeds is reported by the checks below
  // at once and not by running into the limit.
  level->Build(*data, true, true).Then([&] { resolved = true; }).Fail([&](const Tessolt::Value& r) {
    failed = true;
    // The pointer form of any_cast gives null for another type and does not throw. The reason then
    // stays empty and the comparison below fails with a readable message.
    if (auto* s = std::any_cast<std::string>(&r)) reason = *s;
  });
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return failed || resolved; }, 400));
  EXPECT_TRUE(failed);
  EXPECT_EQ(reason, "Track bounds are too small");
  // A failed build must drop its building flag too, or the level would look busy for good.
  EXPECT_FALSE(level->isBuilding);
}

TEST_F(LevelBuild, QueriesAnswerAtTheEdges) {
  Level* level = BuildLevel("forest_first_tracks");
  ASSERT_NE(level, nullptr);
  const TrackData& t = *level->levelData->trackData;
  // Outside the track the slope is held at the first or last value, so a rider slightly past
  // either end still gets an answer.
  EXPECT_FLOAT_EQ(level->GetSlope(-10), level->trackSlope.front());
  EXPECT_FLOAT_EQ(level->GetSlope(t.totalTrackLength() + 50), level->trackSlope.back());
  const auto n = level->GetNormal(50.0f);  // the flat start extent
  EXPECT_NEAR(n.x, 0.0f, 1e-5f);
  EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  // A zero slope vector has no direction; the answer is zero instead of the NaN that dividing by
  // its length would give.
  EXPECT_EQ(Level::GetNormalFormSlopeVector({0, 0}), level::Vec2::zero());
  float margin = -1;
  EXPECT_FLOAT_EQ(level->FindGoodRespawnPosition(100.0f, margin), 100.0f);
  // The margin is left alone when the position is returned as it came, which the -1 put in
  // beforehand shows.
  EXPECT_EQ(margin, -1);
  // The end extent is flat: 24 samples back from the search x, then 3 ahead.
  const float x = t.totalTrackLength() - 10;
  // The 24 samples include the one at x itself, so the last lies 23 steps of 0.25 back: x - 5.75,
  // and 3 ahead of that is x - 2.75.
  EXPECT_NEAR(level->FindGoodRespawnPosition(x, margin), x - 23 * 0.25f + 3, 1e-3f);
  EXPECT_FLOAT_EQ(margin, 0.0f);
  // The grid is 0.2 wide and ties go to the even multiple, so 0.3 is rounded up and 0.5 down, both
  // to the same line.
  EXPECT_FLOAT_EQ(Level::SnapToGridPositionX(0.3f), 0.4f);  // 1.5 rounds to 2
  EXPECT_FLOAT_EQ(Level::SnapToGridPositionX(0.5f), 0.4f);  // 2.5 rounds to 2
}

TEST_F(LevelBuild, SnowTraceRaisesAndClearsWithinItsBounds) {
  Level* level = BuildLevel("forest_first_tracks");
  ASSERT_NE(level, nullptr);
  const float L = level->levelData->trackData->totalTrackLength();
  // One trace column for each 0.4 of track, rounded down.
  EXPECT_EQ(level->traceResolution, static_cast<int>(L / 0.4f));
  using C = Level::TraceChannel;
  const float x = 200.0f;
  // The column that x falls into, with x as a fraction of the track's length. The values are read
  // back by column, so the test has to arrive at the same one as the level.
  const int k = static_cast<int>(std::floor(level->traceResolution * x / L));
  level->TouchTrace(x, 1, 0.8f, C::band);
  level->TouchTrace(x, 1, 0.5f, C::band);  // lower: no change
  EXPECT_FLOAT_EQ(level->TraceValue(k, 1, C::band), 0.8f);
  // Appending adds and stops at 1, so 0.8 + 0.3 gives 1.0. Touching only raises: the 0.5 before it
  // left 0.8 in place.
  level->AppendTrace(x, 1, 0.3f, C::band);
  EXPECT_FLOAT_EQ(level->TraceValue(k, 1, C::band), 1.0f);
  // None of the next four calls may mark a pixel: a row out of range, an x past the end, an x
  // before the start, and an amount of zero.
  const auto before = level->touchedTracePixels;
  level->TouchTrace(x, 5, 1.0f, C::ski);
  level->TouchTrace(L + 1, 0, 1.0f, C::ski);
  level->TouchTrace(-1, 0, 1.0f, C::ski);
  level->AppendTrace(x, 0, 0.0f, C::ski);
  EXPECT_EQ(level->touchedTracePixels, before);
  level->TouchTrace(x - 50, 1, 0.7f, C::ski);
  // Clears from x - 10 = 190 onwards. The mark at 200 goes, while the one at 150, behind that
  // position, keeps its 0.7.
  level->ResetTraceToCurrentPosition(x - 10, 1);
  EXPECT_FLOAT_EQ(level->TraceValue(k, 1, C::band), 0.0f);
  EXPECT_FLOAT_EQ(level->TraceValue(static_cast<int>(std::floor(level->traceResolution * (x - 50) / L)), 1, C::ski),
                  0.7f);
}

TEST_F(LevelBuild, TrackMaterialDrawsTheSnowTraceWhereItWasPainted) {
  Level* level = BuildLevel("forest_first_tracks");
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->trackTile->trackLayers.empty());
  const auto material = level->trackTile->trackLayers[0]->material();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetTexture("_TraceMask"), level->traceTexture);
  // An orthographic camera just above the track looks straight down at its middle.
  auto graphics = engine::Graphics::CreateHeadless(32, 32);
  ASSERT_NE(graphics, nullptr);
  // The level brings its own cameras. They are switched off so that the picture comes from the
  // camera made here alone.
  for (auto* cam : engine::FindObjectsOfType<engine::Camera>()) cam->SetEnabled(false);
  auto camGo = engine::GameObject::Create("top view");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 0.4f;
  cam->nearClipPlane = 0.05f;
  cam->farClipPlane = 3.0f;
  camGo->transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
  const auto look = [&](float x) {
    // The camera hangs 0.35 above the ground, between the near plane at 0.05 and the far plane at
    // 3, and at the middle of the track's depth. The pixel read is in the middle of the 32 by 32
    // picture, right below it.
    camGo->transform().SetPosition({x, level->GetCachedElevation(x) + 0.35f, -9.0f});
    engine::RenderSystem::Render(*graphics);
    return graphics->ReadPixel(16, 16);
  };
  // Unmarked snow looks the same up to the slope's shading.
  const auto same = [](engine::Color32 a, engine::Color32 b) {
    // Up to 4 steps in each channel count as equal, which allows for the different slopes at the
    // places compared.
    return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
  };
  using C = Level::TraceChannel;
  const engine::Color32 clean = look(150.2f);
  EXPECT_GT(clean.r + clean.g + clean.b, 3 * 150) << "snow seen from above";
  EXPECT_TRUE(same(look(60.2f), clean));
  level->TouchTrace(150.2f, 3, 1.0f, C::ski);
  level->TouchTrace(60.2f, 0, 1.0f, C::blood);
  // Touching changes the trace values; the picture is taken only after ApplyTrace has brought them
  // to the texture the material reads.
  level->ApplyTrace();
  const engine::Color32 furrow = look(150.2f);
  EXPECT_LT(furrow.r + 10, clean.r);
  EXPECT_LT(furrow.g + 10, clean.g);
  const engine::Color32 blood = look(60.2f);
  // Compares how far red leads green, before and after. A mark that merely darkens the snow would
  // lower both channels and not pass.
  EXPECT_GT(blood.r - blood.g, clean.r - clean.g + 50);
  EXPECT_TRUE(same(look(130.2f), clean));  // unmarked track between them
  level->ResetTrace();
  // No ApplyTrace is called after the reset, so ResetTrace has to bring the cleared trace to the
  // texture by itself.
  EXPECT_TRUE(same(look(150.2f), clean));
}

TEST(LapLineStrip, ColumnsFollowTheTemplateWidthAndLieOnTheGround) {
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("line");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto tmpl = std::make_shared<engine::Mesh>();
  // Only the template's bounds matter: 1.1 wide and from -8 to 8 in depth. Init puts its own strip
  // in place of this mesh.
  tmpl->SetVertices({{-0.55f, 0, -8}, {0.55f, 0, 8}});
  tmpl->RecalculateBounds();
  filter->sharedMesh = tmpl;
  go->AddComponent<engine::MeshRenderer>();
  auto* line = go->AddComponent<LapLine>();
  auto levelObject = engine::GameObject::Create("level");
  auto* level = levelObject->AddComponent<Level>();
  level->levelData = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->levelData->trackData->points = {MakeTrackPoint({0, 2, 0}), MakeTrackPoint({100, 2, 0})};
  // The position has to be set before Init, which lays the strip on the ground around it. With
  // holder and track both at height 2, the local heights come out as 0.
  go->transform().SetPosition({50, 2, 0});
  line->Init(*level);
  const auto& v = filter->sharedMesh->vertices();
  ASSERT_EQ(v.size(), 14u);  // floor(1.1 / 0.2) + 2 = 7 columns
  // The outer columns sit on the template's edges and the inner ones on multiples of 0.2, so the
  // first and last gaps are 0.15 wide and the others 0.2.
  const float xs[] = {-0.55f, -0.4f, -0.2f, 0.0f, 0.2f, 0.4f, 0.55f};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(v[static_cast<size_t>(2 * i)].x, xs[i], 1e-5f);
    EXPECT_NEAR(v[static_cast<size_t>(2 * i)].y, 0.0f, 1e-5f);  // flat ground at the holder's height
    EXPECT_FLOAT_EQ(v[static_cast<size_t>(2 * i)].z, -8.0f);
    EXPECT_FLOAT_EQ(v[static_cast<size_t>(2 * i + 1)].z, 8.0f);
  }
  // Six gaps between seven columns, with two triangles of three indices each: 36 in all.
  EXPECT_EQ(filter->sharedMesh->GetTriangles().size(), 6u * 6u);
}

TEST(TrackCollider, ColumnsMatchTheWalkForEveryWidth) {
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("tile");
  auto* track = go->AddComponent<LevelTrack>();
  track->collider = go->AddComponent<engine::MeshCollider>();
  struct Case {
    float width;
    int columns;
  };
  // Widths where floor(w / 0.4) + 1 and the accumulated walk part ways are the ones that used
  // to write past the arrays.
  for (const Case c : {Case{2.0f, 6}, Case{4.0f, 11}, Case{1.2f, 3}, Case{2.8f, 8}, Case{0.4f, 2}, Case{6.0f, 16}}) {
    SCOPED_TRACE(c.width);
    int walk = 0;
    // Adds up the step in float just as a builder walking along the tile would, so rounding
    // decides about a last column right at the width. Computing the number by division could
    // differ by one.
    for (float x = 0; x <= c.width; x += 0.4f) ++walk;
    EXPECT_EQ(LevelTrack::CollisionColumnCount(c.width, 0.4f), walk);
    // Heights come every 0.2, twice as dense as the collision columns at 0.4.
    std::vector<float> heights(static_cast<size_t>(std::nearbyint(c.width / 0.2f)) + 1, 1.0f);
    std::vector<engine::Vector3> vertices(static_cast<size_t>(4 * (static_cast<int>(c.width / 0.4f) + 1)));
    std::vector<int> indices(static_cast<size_t>(18 * static_cast<int>(c.width / 0.4f)));
    track->BuildCollisionMesh(heights, vertices, indices, 0.4f, c.width, -17, -1);
    // The arrays go in sized by division and must come out sized by the walk: 4 vertices per
    // column and 18 indices per gap. For width 2 that is 6 columns, 5 gaps, 90 indices and 30
    // triangles.
    EXPECT_EQ(static_cast<int>(vertices.size()), 4 * walk);
    EXPECT_EQ(static_cast<int>(indices.size()), 18 * (walk - 1));
    if (c.width == 2.0f) {
      EXPECT_EQ(indices.size() / 3, 30u);
    }
    EXPECT_EQ(vertices[1], engine::Vector3(0, 1, -17));
    // A column's fourth vertex stands 10 above the ground height of 1 and 3 behind the back edge
    // at -1, which makes a wall behind the track.
    EXPECT_EQ(vertices[3], engine::Vector3(0, 11, 2));
  }
}

TEST(LevelBatcher, OrdersMergesAndSplitsStaticBatches) {
  engine::Engine::Reset();
  auto root = engine::GameObject::Create("level");
  auto* batcher = root->AddComponent<Batcher>();
  auto opaque = std::make_shared<engine::Material>("Glimra/Unlit");
  auto glass = std::make_shared<engine::Material>("Glimra/Unlit");
  // All vertices of a mesh lie in one point at depth z, so its bounds sit exactly there. The depth
  // used for sorting thus comes from the mesh, as every object stays at the origin.
  auto add = [&](const engine::MaterialRef& m, float z, int vertices, bool transparent) {
    auto go = engine::GameObject::Create("r");
    go->transform().SetParent(&root->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::vector<engine::Vector3>(static_cast<size_t>(vertices), engine::Vector3(0, 0, z)));
    mesh->RecalculateBounds();
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(m);
    if (transparent) go->AddComponent<BatchSettings>()->isTransparent = true;
    return r;
  };
  // Created as far, near, middle, so that the order of creation cannot pass for the order by
  // depth.
  auto* far = add(opaque, 30, 10000, false);
  auto* near = add(opaque, 10, 10000, false);
  auto* mid = add(opaque, 20, 10000, false);
  auto* pane = add(glass, 5, 4, true);
  batcher->Batch(Batcher::Mode::SortCombine);
  EXPECT_EQ(near->sortingOrder, 0);
  EXPECT_EQ(mid->sortingOrder, 1);
  EXPECT_EQ(far->sortingOrder, 2);
  // The transparent pane comes after all opaque renderers, although at depth 5 it is nearer than
  // any of them.
  EXPECT_EQ(pane->sortingOrder, 3);
  EXPECT_TRUE(near->isPartOfStaticBatch());
  EXPECT_EQ(near->staticBatch(), far->staticBatch());
  EXPECT_FALSE(pane->isPartOfStaticBatch());  // alone in its batch
  // A second pass leaves the marked renderers alone.
  near->sortingOrder = 42;
  batcher->Batch(Batcher::Mode::SortCombine);
  EXPECT_EQ(near->sortingOrder, 42);

  engine::Engine::Reset();
  auto big = engine::GameObject::Create("big");
  auto* b2 = big->AddComponent<Batcher>();
  std::vector<engine::MeshRenderer*> seven;
  auto m = std::make_shared<engine::Material>("Glimra/Unlit");
  for (int i = 0; i < 7; ++i) {
    auto go = engine::GameObject::Create("m");
    go->transform().SetParent(&big->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::vector<engine::Vector3>(10000, engine::Vector3(static_cast<float>(i), 0, 0)));
    mesh->RecalculateBounds();
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    seven.push_back(go->GetComponent<engine::MeshRenderer>());
  }
  b2->Batch(Batcher::Mode::SortCombine);
  std::set<const engine::StaticBatch*> chunks;
  for (auto* r : seven) chunks.insert(r->staticBatch());
  // Seven meshes of 10000 vertices do not fit in one batch. Five make 50000 and stay together; the
  // sixth would bring it to 60000 and opens the next batch.
  EXPECT_EQ(chunks.size(), 2u);
  EXPECT_EQ(seven[0]->staticBatch(), seven[4]->staticBatch());
  EXPECT_NE(seven[4]->staticBatch(), seven[5]->staticBatch());
  // All seven lie at the same depth, and their order runs on from 0 to 6 across the border between
  // the two batches.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(seven[static_cast<size_t>(i)]->sortingOrder, i);
}

TEST_F(LevelBuild, TheStartGateCameraShowsSkyGroundAndWater) {
  Level* level = BuildLevel("sweden_lakes");
  ASSERT_NE(level, nullptr);
  level->raceCamera->FrameStartGate();
  auto graphics = engine::Graphics::CreateHeadless(640, 360);
  ASSERT_NE(graphics, nullptr);
  auto pixel = [&](engine::Vector3 world) {
    engine::Camera* cam = level->raceCamera->camera();
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    // Screen y counts up from the bottom and picture rows count down from the top, so y = 0
    // becomes row 359.
    return std::pair<int, int>(static_cast<int>(s.x), 360 - 1 - static_cast<int>(s.y));
  };
  auto read = [&](int x, int y) {
    const engine::Color32 p = graphics->ReadPixel(x, y);
    return std::array<int, 3>{p.r, p.g, p.b};
  };
  auto frame = [&] {
    engine::Engine::StepFrame();  // the sky follows the camera after the frame's updates
    graphics->BeginFrame();
    graphics->DrawScene();
  };
  frame();
  // The sky at the top: the Sweden sky is warm (red over blue).
  const auto sky = read(320, 2);
  EXPECT_GT(sky[0], sky[2]);
  // The snow in front of the gate: bright and nearly grey.
  const float x = 110.0f;
  // The point lies 10 past the start line at 100 and 2 below the ground on the front face at z
  // -17, so the pixel shows the face and not the edge against the sky.
  const auto [gx, gy] = pixel({x, level->GetCachedElevation(x) - 2.0f, -17.0f});
  const auto snow = read(gx, gy);
  EXPECT_GT(snow[0] + snow[1] + snow[2], 3 * 120);
  EXPECT_LT(std::abs(snow[0] - snow[2]), 80);
  // Over the first pool the water shows blue.
  const float pool = 100.0f + 120.0f;
  level->raceCamera->transform().SetPosition({pool, 5.0f, -42.0f});
  // The camera has moved, so a new frame is drawn before pixels are read; the position below is
  // worked out with the same camera.
  frame();
  const float surface = level->levelData->trackData->GetWaterSurfaceLevel(pool);
  const auto [wx, wy] = pixel({pool, surface - 1.0f, -17.0f});
  const auto water = read(wx, wy);
  EXPECT_GT(water[2], water[0] + 40);
}

// The band bottoms are cut below what the race camera can see over the track: from anywhere
// within its reach the picture is the one of uncut bands (within a step of colour, where the
// bands' shading is spread over a shorter column).
TEST_F(LevelBuild, CutBandBottomsLookTheSameFromEveryCameraWithinReach) {
  struct Shots {
    std::vector<std::vector<engine::Color32>> pictures;
    float bandBottoms = 0;  // the bands' lowest points, summed
    int bands = 0;
  };
  // Builds the level afresh with the race camera's reach at `height` and photographs it from
  // along the track, low and at that reach.
  auto shoot = [&](float height) {
    Shots out;
    engine::Engine::Reset();
    LevelDataRef data = LoadData("norway_drops");
    if (!data) return out;
    Level* level = nullptr;
    LevelManager::LoadLevel(*data, nullptr).Then([&](Level* l) { level = l; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return level != nullptr; }, 10));
    if (!level || !level->raceCamera) return out;
    // The bands are cut during the build according to this reach, so it has to be set between
    // loading and building. That is why the level is not made with BuildFrom here.
    level->raceCamera->maxHeightAboveTrack = height;
    bool built = false;
    level->Build(*data, true, true).Then([&] { built = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
    for (auto* b : level->gameObject().GetComponentsInChildren<LevelBendableMesh>(true))
      if (b->gameObject().activeInHierarchy()) {
        out.bandBottoms += b->GetComponent<engine::MeshRenderer>()->bounds().min().y;
        ++out.bands;
      }
    auto graphics = engine::Graphics::CreateHeadless(640, 360);
    EXPECT_NE(graphics, nullptr);
    if (!graphics) return out;
    const TrackData& track = *data->trackData;
    // Five places along the track at two heights each give the 10 pictures expected below.
    for (float f : {0.05f, 0.3f, 0.55f, 0.8f, 0.97f})
      for (float h : {0.5f, RaceCameraBase::kFramingHeight}) {
        const float x = f * track.totalTrackLength();
        auto& t = level->raceCamera->transform();
        t.SetPosition({x, track.GetCachedElevation(x) + h, RaceCameraBase::kFramingZ});
        t.SetRotation(engine::Quaternion::Euler(RaceCameraBase::kFramingPitch, 0, 0));
        engine::Engine::StepFrame();  // the sky follows the camera
        graphics->BeginFrame();
        graphics->DrawScene();
        engine::Texture2D shot(640, 360);
        EXPECT_TRUE(graphics->ReadPixels(shot));
        out.pictures.push_back(shot.pixels());
      }
    return out;
  };
  const Shots cut = shoot(RaceCameraBase::kFramingHeight);
  // A reach too high to hide anything leaves the bands whole.
  const Shots whole = shoot(1000.0f);
  // With the same number of bands in both builds, the average bottoms can be compared. The cut
  // ones must lie more than 10 higher, or equal pictures would prove nothing.
  ASSERT_EQ(cut.bands, whole.bands);
  ASSERT_GT(cut.bands, 0);
  EXPECT_GT(cut.bandBottoms / cut.bands, whole.bandBottoms / whole.bands + 10.0f) << "the bands were cut";
  ASSERT_EQ(cut.pictures.size(), 10u);
  ASSERT_EQ(whole.pictures.size(), 10u);
  for (size_t k = 0; k < cut.pictures.size(); ++k) {
    int differ = 0;
    for (size_t i = 0; i < cut.pictures[k].size(); ++i) {
      const engine::Color32 a = cut.pictures[k][i], b = whole.pictures[k][i];
      // A pixel differs when its worst channel is more than 3 steps off, and not a single such
      // pixel is allowed in a view.
      differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 3;
    }
    EXPECT_EQ(differ, 0) << "view " << k;
  }
}

// The sky, and the background bands and trees behind the track, are left out under the track's
// far edge, where the track hides them: from along the track, low and high, over water and at
// the ends, the picture is the one drawn without the cut.
TEST_F(LevelBuild, TheSkyCutUnderTheTrackLooksTheSameAsTheWholeSky) {
  for (const char* name : {"norway_fjord", "norway_drops"}) {
    SCOPED_TRACE(name);
    engine::Engine::Reset();
    LevelDataRef data = LoadData(name);
    ASSERT_TRUE(data);
    Level* level = nullptr;
    LevelManager::LoadLevel(*data, nullptr).Then([&](Level* l) { level = l; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return level != nullptr; }, 10));
    ASSERT_NE(level->raceCamera, nullptr);
    bool built = false;
    level->Build(*data, true, true).Then([&] { built = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
    engine::MeshRenderer* sky = nullptr;
    for (auto* r : level->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
      if (r->gameObject().name == "Sky") sky = r;
    ASSERT_NE(sky, nullptr);
    auto graphics = engine::Graphics::CreateHeadless(640, 360);
    ASSERT_NE(graphics, nullptr);
    const TrackData& track = *data->trackData;
    int cut = 0;
    // Nine places, including both ends, at three heights make 27 views per level. The highest is
    // three times the framing height, where the camera sees most over the track.
    for (float f : {0.0f, 0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.97f, 1.0f})
      for (float h : {0.5f, RaceCameraBase::kFramingHeight, 3 * RaceCameraBase::kFramingHeight}) {
        SCOPED_TRACE(testing::Message() << "at " << f << " of the track, " << h << " above it");
        const float x = f * track.totalTrackLength();
        auto& t = level->raceCamera->transform();
        t.SetPosition({x, track.GetCachedElevation(x) + h, RaceCameraBase::kFramingZ});
        t.SetRotation(engine::Quaternion::Euler(RaceCameraBase::kFramingPitch, 0, 0));
        engine::Engine::StepFrame();            // the sky follows the camera
        // Works out the cut now, so that it can be read and compared before anything is drawn.
        engine::RenderSystem::RunBeforeDraw();  // its cut is worked out for a drawn frame
        const float hidden = sky->viewHiddenBelow;
        EXPECT_EQ(hidden, level->ViewHiddenBelow(*engine::Camera::main())) << "for the camera as the frame left it";
        cut += hidden > 0.05f;
        auto shoot = [&] {
          graphics->BeginFrame();
          graphics->DrawScene();
          engine::Texture2D shot(640, 360);
          EXPECT_TRUE(graphics->ReadPixels(shot));
          return shot.pixels();
        };
        const auto withCut = shoot();
        // Level, camera and frame stay the same for both pictures; only the sky's cut is taken
        // away, so any difference comes from it.
        sky->viewHiddenBelow = 0.0f;
        const auto whole = shoot();
        int differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
          const engine::Color32 a = withCut[i], b = whole[i];
          differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 3;
        }
        EXPECT_EQ(differ, 0) << "hidden below " << hidden;
      }
    // Where nothing is cut, both pictures are alike anyway. At least 4 of the 27 views need a real
    // cut for the comparison to say something.
    EXPECT_GT(cut, 3) << "the sky was cut in most views";
  }
}
