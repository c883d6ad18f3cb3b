// One UI frame on the CPU: a HUD-sized overlay canvas (scaled into the safe area, two layout
// groups, 40 images from one atlas, a mask, 12 outlined texts of which two change every frame)
// laid out and rebuilt into its draw list, as the draw path does before it draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "shared/HeapCount.h"

using namespace engine;

static void BM_UICanvasFrame(benchmark::State& state) {
  Engine::Reset();
  Canvas::SetScreenSize(1280, 720);
  auto root = CreateUIObject("HUD");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  auto atlas = std::make_shared<SpriteAtlas>(std::make_shared<Texture2D>(64, 64));
  auto icon = atlas->Add("icon", {0, 0, 32, 32}, {4, 4, 4, 4});
  auto* rowRt = AsRect(*CreateUIObject("row", &root->transform()));
  rowRt->SetSizeDelta({1800, 120});
  rowRt->gameObject().AddComponent<HorizontalLayoutGroup>()->spacing = 8;
  auto* colRt = AsRect(*CreateUIObject("column", &root->transform()));
  colRt->SetSizeDelta({300, 800});
  colRt->gameObject().AddComponent<VerticalLayoutGroup>()->spacing = 4;
  colRt->gameObject().AddComponent<RectMask2D>();
  for (int i = 0; i < 40; ++i) {
    auto* img = CreateUIObject("image", i < 20 ? &rowRt->transform() : &colRt->transform())->AddComponent<Image>();
    img->sprite = icon;
    img->type = i % 3 ? Image::Type::Sliced : Image::Type::Filled;
    img->fillAmount = 0.6f;
  }
  Text* live[2] = {};
  for (int i = 0; i < 12; ++i) {
    auto* rt = AsRect(*CreateUIObject("text", &root->transform()));
    rt->SetSizeDelta({400, 80});
    rt->SetAnchoredPosition({0, -300.0f + 50 * i});
    auto* t = rt->gameObject().AddComponent<Text>();
    t->bold = i < 2;
    t->outlineWidth = 2;
    t->fontSize = i < 2 ? 64 : 28;
    t->SetText(i < 2 ? "<color=#FFCC00>00:00.000</color>" : "Lap 2/3  <b>P4</b>");
    if (i < 2) live[i] = t;
  }
  Canvas::ForceUpdateCanvases();
  char buf[64];
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    std::snprintf(buf, sizeof buf, "<color=#FFCC00>00:%02d.%03d</color>", (frame / 60) % 60, (frame * 16) % 1000);
    live[0]->SetText(buf);
    live[1]->SetText(buf);
    Canvas::ForceUpdateCanvases();
    benchmark::DoNotOptimize(root->GetComponent<Canvas>()->build().indices.data());
  }
  state.counters["quads"] = static_cast<double>(root->GetComponent<Canvas>()->build().indices.size() / 6);
  Engine::Reset();
}
BENCHMARK(BM_UICanvasFrame)->Unit(benchmark::kMicrosecond);

// One race frame of the racing HUD on the CPU: the race core's time, lap and place pushed in, the
// widgets' per-frame moves, then the canvas laid out and rebuilt into its draw list. Once running
// it allocates nothing ("allocs" counts operator new per frame).
static void BM_RacingHudFrame(benchmark::State& state) {
  Engine::Reset();
  Canvas::SetScreenSize(1280, 720);
  auto modeObject = GameObject::Create("mode");
  struct BenchMode : TypedGameMode<BenchMode> {
    void OnBackButton() override {}
  };
  auto* mode = modeObject->AddComponent<BenchMode>();
  HUD::instance()->game()->ApplySettings();
  HUD::instance()->ShowGame(mode);
  HUDGame& game = *HUD::instance()->game();
  game.SetGravity(1.5f, 0, 0);
  game.opponentArrows->SetLeadArrows(HUDGameOpponentArrows::Side::Right, 42, {30, 4});
  int frame = 0;
  auto step = [&] {
    ++frame;
    const float t = static_cast<float>(frame) / 60.0f;
    game.SetTime(t);
    game.SetLap(1 + frame / 600 % 3, 3);
    if (frame % 15 == 0) game.SetPosition(1 + frame / 15 % 7, 7);
    game.nitroBar->UpdateNitroBar(static_cast<float>(frame % 100) / 100.0f);
    game.nitroBar->Tick(1.0f / 60);
    game.opponentArrows->Tick(1.0f / 60);
    game.gravityDisplay->Tick();
    Canvas::ForceUpdateCanvases();
  };
  for (int i = 0; i < 1200; ++i) step();  // every text's buffers grown
  const long long before = testkit::HeapAllocations();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(game.hudCanvas->build().indices.data());
  }
  const long long allocations = testkit::HeapAllocations() - before;  // before the counters' own
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["quads"] = static_cast<double>(game.hudCanvas->build().indices.size() / 6);
  Engine::Reset();
}
BENCHMARK(BM_RacingHudFrame)->Unit(benchmark::kMicrosecond);
