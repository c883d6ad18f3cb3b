// The developer menu headless at 1280x720, as `glimra --headless --dev-menu DevMenu` runs it:
//   BM_PopupOpen   a click on "Alert" to the first drawn frame that shows the popup over its
//                  blurred backdrop: wall time per opening (target: at most 100 ms), and the
//                  frames it took (the press's frame included);
//   BM_MenuFrame   that screen with the alert open: one frame's drawing (median; target 8 ms),
//                  with the framework's CPU beside it as counters: the frame's update
//                  (update_ms) and the canvases' layout and draw lists (layout_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/dev/DevMenu.h"
#include "app/dev/DevMenuScreens.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "shared/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The harness's screen, made once for every benchmark of the program.
struct Screen {
  testkit::TempDir dir{"bench-ui"};
  std::unique_ptr<engine::Graphics> graphics;
  std::string problem;

  Screen() {
    using engine::Application;
    Application::SetHeadless(true);
    Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    Application::SetPersistentDataPath((dir.path() / "data").string());
    Application::SetTemporaryCachePath((dir.path() / "cache").string());
    if (auto p = glimra::app::CheckDataFolder(Application::PersistentDataPath())) {
      problem = *p;
      return;
    }
    glimra::app::WireServices();
    glimra::app::RegisterRaceResources(Application::ContentPath());
    if (auto p = glimra::app::LoadLevelTable(Application::ContentPath())) {
      problem = *p;
      return;
    }
    Tessolt::Promise<> startup = glimra::app::StartDeveloperStartup();
    graphics = engine::Graphics::CreateHeadless(1280, 720);
    engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
    Audio::EnsureExistance();
    if (!DevMenuHarness::Start({"DevMenu", "", "", ""}, startup)) {
      problem = "the developer menu did not start";
      return;
    }
    // Start-up, the main menu and the developer menu's opening (the harness's run, without a
    // script, ends a second in: the screens stay).
    auto opened = [] {
      const auto s = DevMenuHarness::state();
      return s == DevMenuHarness::State::Running || s == DevMenuHarness::State::Done;
    };
    for (int frame = 0; frame < 600 && !opened(); ++frame) Frame();
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!opened()) problem = "the developer menu did not open";
    graphics->Finish();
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
  // A press and release on the object, through engine input and the event system.
  bool Click(const char* name) {
    const std::optional<engine::Vector2> at = DevMenuHarness::ClickPoint(name);
    if (!at) return false;
    engine::Input::InjectTouch(9, engine::TouchPhase::Began, *at);
    Frame();
    engine::Input::InjectTouch(9, engine::TouchPhase::Ended, *at);
    return true;
  }
  // Frames until the alert shows over its blurred backdrop (each drawn frame finished); false
  // after two seconds. `frames` counts them, the press's included.
  bool OpenAlert(int* frames = nullptr) {
    if (!Click(DevMenu::kAlert)) return false;
    graphics->Finish();
    for (int frame = 0; frame < 120; ++frame) {
      Frame();
      graphics->Finish();
      if (DevMenuScreens::TopPopupShowsBlur()) {
        if (frames) *frames = frame + 2;
        return true;
      }
    }
    return false;
  }
  // The alert answered (its cancel, as the back key does) and faded out.
  void CloseAlert() {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Frame();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    for (int frame = 0; frame < 120 && (!DevMenuScreens::PopupNames().empty() || PopupTransition::isTransitioning() ||
                                        MenuTransition::isTransitioning());
         ++frame)
      Frame();
    for (int frame = 0; frame < 30; ++frame) Frame();
    // The GPU drains the closing's frames here, untimed, so the next opening starts from idle.
    graphics->Finish();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_PopupOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    const bool shown = screen.OpenAlert(&frames);
    state.SetIterationTime(Seconds(begin));
    if (!shown) {
      state.SkipWithError("the alert did not show over a blurred backdrop within two seconds");
      break;
    }
    state.PauseTiming();
    screen.CloseAlert();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}

void BM_MenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  if (!screen.OpenAlert()) {
    state.SkipWithError("the alert did not show over a blurred backdrop");
    return;
  }
  std::vector<double> draw, update, layout;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = Clock::now();
    engine::Engine::StepFrame();
    update.push_back(Seconds(t));
    t = Clock::now();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(Seconds(t));
    state.ResumeTiming();
    t = Clock::now();
    // Drawn and finished: the frame's whole drawing, not only its submission.
    screen.Draw();
    screen.graphics->Finish();
    const double spent = Seconds(t);
    draw.push_back(spent);
    state.SetIterationTime(spent);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2] * 1000;
  };
  state.counters["draw_median_ms"] = median(draw);
  state.counters["update_ms"] = median(update);
  state.counters["layout_ms"] = median(layout);
  screen.CloseAlert();
}

BENCHMARK(BM_PopupOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
