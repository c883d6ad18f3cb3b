// A popup's blurred backdrop on a 1280x720 headless output, each step alone and finished on the
// GPU (glFinish) per iteration, in wall time (the rasteriser has worker threads):
//  - BM_ReadBack: the drawn frame read back into a 16-bit texture (RGB565) or kept in 32 (arg 0);
//  - BM_Halve: that texture uploaded and halved into a 640x360 RGB565 target;
//  - BM_BlurPass: one nine-tap pass over 640x360, across (arg 0) or up and down (arg 1);
//  - BM_Capture: a whole capture, five drawn frames of a canvas, less the same five frames
//    without one (reported as "capture_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "engine/render/BlurShaders.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/framework/BlurBackground.h"

namespace {

constexpr int kW = 1280, kH = 720;

// A screen of coloured stripes under one canvas, drawn once.
std::unique_ptr<engine::Graphics> Screen() {
  engine::Engine::Reset();
  auto g = engine::Graphics::CreateHeadless(kW, kH);
  if (!g) return nullptr;
  auto go = engine::CreateUIObject("behind");
  go->AddComponent<engine::Canvas>();
  for (int i = 0; i < 8; ++i) {
    auto stripe = engine::CreateUIObject("stripe", &go->transform());
    engine::AsRect(*stripe)->SetAnchors({i / 8.0f, 0}, {(i + 1) / 8.0f, 1});
    engine::AsRect(*stripe)->SetSizeDelta({0, 0});
    stripe->AddComponent<engine::Image>()->color = engine::Color(i & 1, (i >> 1) & 1, (i >> 2) & 1, 1);
  }
  engine::Engine::StepFrame();
  g->BeginFrame();
  g->DrawScene();
  g->EndFrame();
  g->Finish();
  return g;
}

void BM_ReadBack(benchmark::State& state) {
  auto g = Screen();
  if (!g) return state.SkipWithError("no GL context");
  const auto format = state.range(0) ? engine::TextureFormat::RGB565 : engine::TextureFormat::RGBA32;
  for (auto _ : state) {
    engine::TextureRef t = engine::FrameCapture::ReadScreen(*g, format, "textureScreenDump");
    if (!t) return state.SkipWithError("nothing read");
    benchmark::DoNotOptimize(t);
  }
  engine::Engine::Reset();
}

void BM_Halve(benchmark::State& state) {
  auto g = Screen();
  if (!g) return state.SkipWithError("no GL context");
  engine::TextureRef dump = engine::FrameCapture::ReadScreen(*g, engine::TextureFormat::RGB565, "textureScreenDump");
  engine::MaterialRef copy = BlurBackground::MakeTexturedUnlit();
  copy->SetTexture("_Texture", dump);
  auto small = std::make_shared<engine::RenderTexture>(kW / 2, kH / 2, 1, engine::TextureFormat::RGB565);
  for (auto _ : state) {
    dump->Apply();  // each capture's screen is a new texture: uploaded again
    if (!ZarnothUtils::GraphicsUtil::DrawTexture(copy.get(), *small, kW / 2, kH / 2, *dump, {0, 0, 1, 1}))
      return state.SkipWithError("not drawn");
    g->Finish();
  }
  engine::Engine::Reset();
}

void BM_BlurPass(benchmark::State& state) {
  auto g = Screen();
  if (!g) return state.SkipWithError("no GL context");
  engine::TextureRef dump = engine::FrameCapture::ReadScreen(*g, engine::TextureFormat::RGB565, "textureScreenDump");
  auto small = std::make_shared<engine::RenderTexture>(kW / 2, kH / 2, 1, engine::TextureFormat::RGB565);
  ZarnothUtils::GraphicsUtil::DrawTexture(*small, kW / 2, kH / 2, *dump, {0, 0, 1, 1});
  engine::MaterialRef pass =
      state.range(0) ? BlurBackground::MakeBlurVertically() : BlurBackground::MakeBlurHorizontally();
  pass->SetTexture("_Raw", small);
  engine::RenderTexture out(kW / 2, kH / 2, 1, engine::TextureFormat::RGB565);
  ZarnothUtils::GraphicsUtil::DrawMaterial(*pass, out);  // the program
  g->Finish();
  for (auto _ : state) {
    if (!ZarnothUtils::GraphicsUtil::DrawMaterial(*pass, out)) return state.SkipWithError("not drawn");
    g->Finish();
  }
  engine::Engine::Reset();
}

void BM_Capture(benchmark::State& state) {
  auto g = Screen();
  if (!g) return state.SkipWithError("no GL context");
  auto go = engine::CreateUIObject("PopupCanvas");
  go->AddComponent<engine::Canvas>()->sortingOrder = 1;
  auto* blur = go->AddComponent<BlurBackground>();
  auto frame = [&] {
    engine::Engine::StepFrame();
    g->BeginFrame();
    g->DrawScene();
    g->EndFrame();
    g->Finish();
  };
  using Clock = std::chrono::steady_clock;
  double extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto plain0 = Clock::now();
    for (int i = 0; i < 5; ++i) frame();
    const double plain = std::chrono::duration<double>(Clock::now() - plain0).count();
    state.ResumeTiming();
    const auto with0 = Clock::now();
    blur->Capture(true, nullptr);
    for (int i = 0; i < 5; ++i) frame();
    extra += std::chrono::duration<double>(Clock::now() - with0).count() - plain;
    if (blur->step() != BlurBackground::Step::Done) return state.SkipWithError("the capture did not finish");
  }
  state.counters["capture_ms"] = benchmark::Counter(extra * 1000.0 / static_cast<double>(state.iterations()));
  engine::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_ReadBack)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Halve)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurPass)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture)->UseRealTime()->Unit(benchmark::kMillisecond);
