// Shared by the screen benchmarks: the game started headless at 1280x720 on a fresh folder (a
// 4,000 MB device), the way `glimra --headless --dev-menu MENU` starts it, and the figures'
// arithmetic.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/dev/DevMenu.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/render/DeviceInfo.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"

namespace benchgame {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The median of seconds, in milliseconds.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2] * 1000;
}

// Clocks for the figures, in seconds: the wall's and the process's own CPU.
inline double WallNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
inline double ProcessCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calling thread's own CPU time in seconds: the main thread's share, without the software
// rasteriser's worker threads.
inline double ThreadCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct HeadlessGame;

// A screen's frames split into the step, the layout and the draw list's submission.
struct FrameSplits {
  std::vector<double> update, layout, submit;
  // One frame of `game`, each part timed by `now`; the three's sum.
  double Time(HeadlessGame& game, double (*now)());
  // The medians as "update_ms", "layout_ms" and "submit_ms".
  void Report(benchmark::State& state) const {
    state.counters["update_ms"] = Median(update);
    state.counters["layout_ms"] = Median(layout);
    state.counters["submit_ms"] = Median(submit);
  }
};

struct HeadlessGame {
  testkit::TempDir dir;
  std::unique_ptr<engine::Graphics> graphics;
  std::string problem;  // empty while every step worked

  explicit HeadlessGame(const std::string& folderName) : dir(folderName) {}

  // Start-up up to the developer menu harness on MENU (or the track editor on the level file
  // `editor`), stepped until the harness runs (at most 20 s of frames). `beforeMenu` runs just
  // before the harness starts. False with `problem` set when a step failed.
  bool Start(const std::string& menu, const std::function<void()>& beforeMenu = {}, const std::string& editor = {}) {
    using engine::Application;
    Application::SetHeadless(true);
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = 4000;
    engine::DeviceInfo::Override(info);
    Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    Application::SetPersistentDataPath((dir.path() / "data").string());
    Application::SetTemporaryCachePath((dir.path() / "cache").string());
    if (auto p = glimra::app::CheckDataFolder(Application::PersistentDataPath())) {
      problem = *p;
      return false;
    }
    glimra::app::WireServices();
    glimra::app::RegisterRaceResources(Application::ContentPath());
    if (auto p = glimra::app::LoadLevelTable(Application::ContentPath())) {
      problem = *p;
      return false;
    }
    Tessolt::Promise<> startup = glimra::app::StartDeveloperStartup();
    graphics = engine::Graphics::CreateHeadless(1280, 720);
    engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
    Audio::EnsureExistance();
    if (beforeMenu) beforeMenu();
    if (!DevMenuHarness::Start({menu, "", "", editor}, startup)) {
      problem = "the developer menu " + menu + " did not start";
      return false;
    }
    auto opened = [] {
      const auto s = DevMenuHarness::state();
      return s == DevMenuHarness::State::Running || s == DevMenuHarness::State::Done;
    };
    for (int frame = 0; frame < 1200 && !opened(); ++frame) Frame();
    if (!opened()) {
      problem = "the developer menu " + menu + " did not open";
      return false;
    }
    return true;
  }

  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  void Frame() {
    engine::Engine::StepFrame();
    Draw();
  }
};

inline double FrameSplits::Time(HeadlessGame& game, double (*now)()) {
  double t = now();
  engine::Engine::StepFrame();
  update.push_back(now() - t);
  t = now();
  engine::Canvas::ForceUpdateCanvases();
  layout.push_back(now() - t);
  t = now();
  game.Draw();
  submit.push_back(now() - t);
  return update.back() + layout.back() + submit.back();
}

}  // namespace benchgame
