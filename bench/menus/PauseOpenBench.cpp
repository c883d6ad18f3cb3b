// BM_PauseOpen: a pause answered. The developer race on forest_first_tracks, headless at
// 1280x720 and drawn, a few seconds past the start; each iteration presses Escape and steps and
// draws frames until the first frame that draws the pause popup, then resumes (outside the
// timing). The wall time from the key to the end of that frame is the figure (at most 100 ms);
// the frames it took are reported too.
#include <benchmark/benchmark.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/dev/DevRace.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "menus/pause/PausePopup.h"
#include "race/core/GameMode.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"

namespace {

constexpr const char* kLevel = "forest_first_tracks";

struct Race {
  std::unique_ptr<engine::Graphics> graphics;
  std::string error;
};

Race& RunningRace() {
  static Race race = [] {
    Race r;
    static testkit::TempDir dir{"bench-pauseopen"};
    using engine::Application;
    Application::SetHeadless(true);
    Application::SetPersistentDataPath((dir.path() / "data").string());
    Application::SetTemporaryCachePath((dir.path() / "cache").string());
    r.graphics = engine::Graphics::CreateHeadless(1280, 720);
    if (!r.graphics) {
      r.error = "no GL context";
      return r;
    }
    glimra::app::WireServices();
    glimra::app::RegisterRaceResources(Application::ContentPath());
    glimra::app::RegisterInterfaceResources();
    if (auto problem = glimra::app::LoadLevelTable(Application::ContentPath())) {
      r.error = *problem;
      return r;
    }
    Tessolt::Promise<> startup = glimra::app::StartDeveloperStartup();
    startup.Fail([] {});
    engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
    Audio::EnsureExistance();
    DevRace::Options options;
    options.levelId = kLevel;
    options.input = "hold";
    if (!DevRace::Start(options, startup) ||
        !engine::Engine::StepUntil([] { return DevRace::state() == DevRace::State::Racing; }, 3000)) {
      r.error = "the race did not start: " + DevRace::resultText();
      return r;
    }
    engine::Engine::StepFrames(180);
    return r;
  }();
  return race;
}

void Press(SDL_Keycode key) {
  engine::Input::InjectKey(static_cast<engine::KeyCode>(key), true);
  engine::Engine::StepFrame();
  engine::Input::InjectKey(static_cast<engine::KeyCode>(key), false);
}

bool PopupDrawnThisFrame() {
  const Popup<>* top = Popup<>::current();
  return dynamic_cast<const PausePopup*>(top) && top->gameObject().activeInHierarchy();
}

void BM_PauseOpen(benchmark::State& state) {
  Race& r = RunningRace();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  engine::Graphics& g = *r.graphics;
  auto frame = [&] {
    g.BeginFrame();
    g.DrawScene();
    g.EndFrame();
    g.Finish();
  };
  std::vector<double> millis;
  double frames = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_ESCAPE), true);
    int n = 0;
    for (; n < 120; ++n) {
      engine::Engine::StepFrame();
      frame();
      if (PopupDrawnThisFrame()) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    state.PauseTiming();
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_ESCAPE), false);
    if (n == 120) {
      state.SkipWithError("the pause popup never showed");
      break;
    }
    millis.push_back(ms);
    frames += n + 1;
    // Resumed: the popup closes, a touch of the throttle takes the race on.
    Press(SDLK_ESCAPE);
    engine::Engine::StepUntil([] { return !Popup<>::current(); }, 120);
    if (GameMode* mode = GameMode::current()) mode->gameInput.Unpause();
    engine::Engine::StepFrames(30);
    state.ResumeTiming();
  }
  if (millis.empty()) return;
  std::sort(millis.begin(), millis.end());
  state.counters["open_ms_median"] = millis[millis.size() / 2];
  state.counters["open_ms_worst"] = millis.back();
  state.counters["frames"] = frames / static_cast<double>(millis.size());
}
BENCHMARK(BM_PauseOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
