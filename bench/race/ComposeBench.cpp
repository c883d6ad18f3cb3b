// The sled and rider looks, headless on the shipped content:
// - BM_ComposeRaceSled: one race composition (lod 1, 512 x 512 atlas) of a sled whose meshes and
//   textures were loaded before: the loaders' frames, the rig photograph and the read-back.
// - BM_RiderSkin: one rider's three textures at 512 (normal and glow at 256): the eight slots'
//   loads, the booth's three photographs and read-backs.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/compose/SledGraphicsComposer.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

struct Setup {
  std::unique_ptr<engine::Graphics> graphics;
  SledGraphicsComposer* sled = nullptr;
  Equipment equipment;
  bool ok = false;

  Setup() {
    engine::Engine::Reset();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    auto files = GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR);
    if (!GarageContent::Load(files).empty()) return;
    compose::RegisterComposeResources(GLIMRA_SOURCE_DATA_DIR);
    graphics = engine::Graphics::CreateHeadless(64, 64);
    if (!graphics) return;
    equipment.bikeTier = 6;
    equipment.bikes[6] = BikeTools::CreateWithRarity(BikePartRarity::Common, 6, 6);
    sled = compose::BuildComposerSled("Sled");
    ok = Compose();
  }
  int frames = 0;
  bool Compose() {
    bool settled = false;
    sled->Compose(sled, 512, false, 1, nullptr, equipment).Finally([&settled] { settled = true; });
    frames = 0;
    return engine::Engine::StepUntil([&] { return settled || (++frames, false); }, 60);
  }
};

void BM_ComposeRaceSled(benchmark::State& state) {
  Setup s;
  if (!s.ok) {
    state.SkipWithError("no headless GL context or content");
    return;
  }
  for (auto _ : state)
    if (!s.Compose()) state.SkipWithError("the composition did not finish");
  state.counters["frames"] = s.frames;
}
BENCHMARK(BM_ComposeRaceSled)->Unit(benchmark::kMillisecond);

void BM_RiderSkin(benchmark::State& state) {
  Setup s;
  if (!s.ok) {
    state.SkipWithError("no headless GL context or content");
    return;
  }
  SkinGenerator* g = SkinGenerator::Create(&s.sled->transform(), 512, 256);
  const auto rider = RiderTools::CreateBasic();
  engine::TextureRef diffuse, normal, glow;
  auto skin = [&] {
    bool settled = false;
    g->GetRiderTexture(g, rider, 1, diffuse, normal, glow, true).Then([&](const RiderTextures& t) {
      diffuse = t.diffuse, normal = t.normal, glow = t.glow;
      settled = true;
    });
    return engine::Engine::StepUntil([&] { return settled; }, 60);
  };
  if (!skin()) state.SkipWithError("the skin did not finish");
  for (auto _ : state)
    if (!skin()) state.SkipWithError("the skin did not finish");
}
BENCHMARK(BM_RiderSkin)->Unit(benchmark::kMillisecond);

}  // namespace
