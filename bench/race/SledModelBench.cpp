// The sled model's costs: one fixed step of a full sled (frame, ski, band with its wheels,
// rider, roll cage, end gate) with engine, brakes, gyro, ground collisions and materials on
// "norway_fjord", the 560-step settle of a new sled, and one local participant's whole fixed
// step there (race clock, input, physics, laps, crash checks, materials, snapshot, recording),
// and the rewind state pool: one recorded state, its bytes, and the pool after 10 minutes.
#include <benchmark/benchmark.h>

#include "SledSim.h"
#include "level/builder/Level.h"
#include "race/RaceObjects.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/participant/Player.h"
#include "race/participant/PlayerPhysicsStatePool.h"

namespace {

struct Fjord {
  Fjord()
      : levels(GLIMRA_SLEDSIM_DATA_DIR),
        content(SledContent::Load(std::filesystem::path(GLIMRA_SLEDSIM_DATA_DIR) / "Player")) {
    std::string error;
    level = levels.Build("norway_fjord", error);
    if (level) track = std::make_unique<LevelSledTrack>(*level);
  }
  sledsim::Levels levels;
  SledContent content;
  Level* level = nullptr;
  std::unique_ptr<LevelSledTrack> track;
};

Fjord& World() {
  static Fjord fjord;
  return fjord;
}

void BM_SledStepOnLevel(benchmark::State& state) {
  Fjord& f = World();
  if (!f.level) {
    state.SkipWithError("norway_fjord did not build");
    return;
  }
  const float start = f.level->levelData->startLinePosition() - 4;
  sledsim::Ride ride(*f.track, f.content, BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, true, start);
  Snowmobile& sled = ride.sled();
  if (!sled.endgateCollision) {
    const double m = SledTrack::meters2Verlet, x = f.level->levelData->finishLineWorldPosition() + 20;
    sled.SetEndgateCollision(VerletPhysics::Vector2d(x * m, 40 * m), VerletPhysics::Vector2d((x + 5) * m, -40 * m));
  }
  PlayerPhysics& p = ride.physics();
  PhysicsInput in;
  in.throttle = true;
  int steps = 0;
  for (auto _ : state) {
    p.UpdateMaterial();
    p.HandleInput(in);
    p.UpdatePhysics(1.0 / 60);
    benchmark::DoNotOptimize(sled.centerOfMass());
    // Back to the start now and then, so the sled rides the level rather than beyond it.
    if (++steps == 1800 || sled.isBroken()) {
      state.PauseTiming();
      p.Restart(start * SledTrack::meters2Verlet, f.track->GroundAt(start) * SledTrack::meters2Verlet);
      steps = 0;
      state.ResumeTiming();
    }
  }
  int particles = 0, constraints = 0;
  for (const auto& body : sled.physicsObjects()) {
    particles += static_cast<int>(body->particles.size());
    constraints += static_cast<int>(body->constraints.size());
  }
  state.counters["particles"] = particles;
  state.counters["constraints"] = constraints;
  state.counters["bodies"] = static_cast<double>(sled.physicsObjects().size());
}
BENCHMARK(BM_SledStepOnLevel)->Unit(benchmark::kMicrosecond);

void BM_SledSettle(benchmark::State& state) {
  Fjord& f = World();
  if (!f.level) {
    state.SkipWithError("norway_fjord did not build");
    return;
  }
  for (auto _ : state) {
    auto object = engine::GameObject::Create("sled");
    auto* p = object->AddComponent<PlayerPhysics>();
    p->playerPhysicsSettings = f.content.playerPhysicsSettings;
    p->trackMaterials = f.content.trackMaterials;
    p->Init(*f.track, f.content.rig, false, true);
    benchmark::DoNotOptimize(p->snowmobile->centerOfMass());
    state.PauseTiming();
    engine::Destroy(object.Get());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SledSettle)->Unit(benchmark::kMillisecond);

class BenchMode : public GameMode {
 public:
  void OnBackButton() override {}
};

void BM_ParticipantFixedTick(benchmark::State& state) {
  Fjord& f = World();
  if (!f.level) {
    state.SkipWithError("norway_fjord did not build");
    return;
  }
  Race().playerPhysicsTemplate = std::make_shared<SledContent>(f.content);
  auto object = engine::GameObject::Create("mode");
  BenchMode* mode = object->AddComponent<BenchMode>();
  GameCore& core = *mode->gameCore;
  core.UseTrack(std::make_unique<LevelRaceTrack>(*f.level));
  mode->isLoaded = true;
  Player* player =
      Player::InstantiateLocalPlayer(Tessolt::Deferred<>(), Player::Equipment{}, *core.track, true, false, {}, mode);
  mode->AddPlayer(player);
  mode->currentPlayer(player);
  mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  core.StartRace();
  int steps = 0;
  for (auto _ : state) {
    core.FixedTick(1.0f / 60.0f);
    benchmark::DoNotOptimize(player->snapshot.centerOfMass);
    // A new attempt now and then, so the sled rides the level and the recording stays short.
    if (++steps == 1800 || player->hasCrossedFinishLine() || player->isRagdolling()) {
      state.PauseTiming();
      mode->Restart();
      core.StartRace();
      steps = 0;
      state.ResumeTiming();
    }
  }
  engine::Destroy(object.Get());
}
BENCHMARK(BM_ParticipantFixedTick)->Unit(benchmark::kMicrosecond);

}  // namespace

// One state recorded into the rewind's pool (one flat block per state), and what the pool holds
// after 10 minutes of riding at ten states a second.
void BM_StatePoolRecord(benchmark::State& state) {
  Fjord& f = World();
  if (!f.level) {
    state.SkipWithError("norway_fjord did not build");
    return;
  }
  const float start = f.level->levelData->startLinePosition() - 4;
  sledsim::Ride ride(*f.track, f.content, BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, true, start);
  constexpr int kTenMinutes = 6000;
  PlayerPhysicsStatePool pool;
  float t = 0;
  for (auto _ : state) {
    pool.Record(ride.physics(), t, {}, 0);
    t += PlayerPhysicsStatePool::timestep;
    if (pool.states.size() == kTenMinutes) {
      state.PauseTiming();
      pool.Restart(-1);
      t = 0;
      state.ResumeTiming();
    }
  }
  PlayerPhysicsStatePool full;
  // Each record at the moment the pool is next due, so none is skipped.
  for (int i = 0; i < kTenMinutes; ++i) full.Record(ride.physics(), full.nextFrameTime, {}, 0);
  const double perState = static_cast<double>(PlayerPhysicsStatePool::StateSize(ride.physics()) * sizeof(double) +
                                              sizeof(PlayerPhysicsStatePool::PhysicsState));
  state.counters["bytes_per_state"] = perState;
  state.counters["states_after_10_min"] = static_cast<double>(full.states.size());
  state.counters["MiB_after_10_min"] = static_cast<double>(full.memoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StatePoolRecord)->Unit(benchmark::kMicrosecond);
