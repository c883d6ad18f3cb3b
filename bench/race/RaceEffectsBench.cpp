// The race's effects per step. BM_SledEffectsFrame: six sleds' particle effects from the shipped
// data (the snow model, its systems and renderers' particles) for one mid-race frame, the
// systems already at their steady particle counts (target 0.5 ms). BM_PlayerAudioStep: six
// participants' sound objects from the shipped template, one fixed step headless (target 15 µs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/audio/AudioSystem.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/audio/PlayerAudio.h"
#include "race/presentation/graphics/effects/SledEffects.h"

namespace {

const std::filesystem::path kData = GLIMRA_SOURCE_DATA_DIR;

class MixedTrack : public ParticleTrack {
 public:
  TrackMaterialProportions MaterialAt(float x) const override {
    const float p = 0.5f + 0.5f * std::sin(x * 0.05f);
    return TrackMaterialProportions(p, 1 - p, 0, 0, 0);
  }
  TrackMaterial MaterialKindAt(float) const override { return TrackMaterial::Packed; }
  float SlopeAt(float x) const override { return 0.5f + 0.3f * std::sin(x * 0.01f); }
  float ElevationAt(float x) const override { return 0.2f * std::sin(x * 0.1f); }
  float WaterSurfaceAt(float) const override { return 0; }
};

void BM_SledEffectsFrame(benchmark::State& state) {
  engine::Engine::Reset();
  const SledEffectsContent content = SledEffectsContent::Load(kData / "Player");
  std::vector<BikeParticlesController*> sleds;
  std::vector<engine::Handle<engine::GameObject>> holders;
  for (int i = 0; i < 6; ++i) {
    holders.push_back(engine::GameObject::Create("player"));
    BikeParticlesController* c = SledEffects::Attach(*holders.back(), content);
    c->Init(std::make_unique<MixedTrack>(), ParticleColours{}, true, static_cast<uint32_t>(i));
    sleds.push_back(c);
  }
  float x = 0;
  auto frame = [&] {
    x += 20.0f / 60.0f;
    for (size_t i = 0; i < sleds.size(); ++i) {
      SledParticleInputs& in = sleds[i]->inputs;
      const float at = x + static_cast<float>(i) * 4;
      in.frontSkiHubPosition = {at + 1.5f, 1};
      in.rearBandHubPosition = {at, 1};
      in.hasFrontSkiContact = in.hasRearBandContact = true;
      in.speed = 0.6f;
      in.isThrottling = true;
      in.isProtagonist = i == 0;
      in.landingBonusAmount = 0.5f;
    }
    engine::Engine::StepFrame();  // the controllers, then every system and trail
  };
  for (int i = 0; i < 180; ++i) frame();  // steady particle counts
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations());
  int live = 0;
  for (auto& h : holders)
    for (auto* ps : h->GetComponentsInChildren<engine::ParticleSystem>(true)) live += ps->particleCount();
  state.counters["particles"] = live;  // live at the end, all six sleds
  holders.clear();
  engine::Engine::Reset();
}
BENCHMARK(BM_SledEffectsFrame)->Unit(benchmark::kMicrosecond);

class BenchRider : public AudioParticipant {
 public:
  BenchRider() : object(engine::GameObject::Create("rider")) {}
  engine::GameObject& audioParentObject() override { return *object; }
  engine::Vector2 audioSledPosition() const override { return snapshot.snowmobile.frame.position; }
  int audioRacePlace() const override { return 1; }
  const PlayerSnapshot* audioSnapshot() const override { return &snapshot; }
  int audioStartIndex() const override { return lane; }
  TrackMaterialProportions audioMaterialAt(float x) const override {
    return x > 50 ? TrackMaterialProportions::AllPacked() : TrackMaterialProportions(0, 1, 0, 0, 0);
  }
  float audioImpactSpeed(bool) const override { return 8; }
  engine::Handle<engine::GameObject> object;
  PlayerSnapshot snapshot;
  int lane = 0;
};

void BM_PlayerAudioStep(benchmark::State& state) {
  engine::Engine::Reset();
  engine::audio::AudioSystem::Start({false, (kData / "Audio").string(), {}});
  Audio::EnsureExistance();
  auto content = std::make_shared<const PlayerAudioTemplate>(PlayerAudioTemplate::Load(kData / "Player"));
  std::vector<std::unique_ptr<BenchRider>> riders;
  std::vector<engine::Handle<engine::GameObject>> objects;
  std::vector<PlayerAudio*> sounds;
  for (int i = 0; i < 6; ++i) {
    riders.push_back(std::make_unique<BenchRider>());
    riders.back()->lane = i;
    objects.push_back(PlayerAudio::MakeObject(content));
    sounds.push_back(objects.back()->GetComponent<PlayerAudio>());
  }
  sounds[0]->StartContinousSounds(*riders[0]);
  int64_t step = 0;
  for (auto _ : state) {
    ++step;
    for (size_t i = 0; i < sounds.size(); ++i) {
      PlayerSnapshot& s = riders[i]->snapshot;
      s.snowmobile.frame.position = {static_cast<float>(step % 2000) * 0.3f, 1};
      s.snowmobile.frame.velocity = {18, static_cast<float>(step % 7) - 3};
      s.snowmobile.rearBand.rotationSpeed = 16 + static_cast<float>(step % 11);
      s.input.throttle = (step / 90) % 3 != 0;  // presses and releases now and then
      s.hasRearBandContact = s.hasFrontSkiContact = (step / 40) % 4 != 0;
      s.airborneForTime = s.hasRearBandContact ? 0 : static_cast<float>(step % 40) / 60;
      sounds[i]->FixedTick(1.0f / 60, *riders[i], nullptr, static_cast<int>(i) + 1);
    }
    if (step % 60 == 0) {
      // A second of the game clock: ended one-shots leave the voice list, as in a race.
      state.PauseTiming();
      engine::audio::AudioSystem::Step(1.0, 1.0);
      Audio::ClearPlayedSounds();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  objects.clear();
  engine::Engine::Reset();
  engine::audio::AudioSystem::Shutdown();
}
BENCHMARK(BM_PlayerAudioStep)->Unit(benchmark::kMicrosecond);

}  // namespace
