// BM_BootToMainMenu: a returning player's launch as the game runs it headless (the frames drawn
// on the headless surface, the audio silent), from the first frame to "main_menu_opened" on the
// shipped content. The first launch, which makes the player's files, is not measured; each
// iteration is a new launch over them. It reports the frames the start took and the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "ads/consent/ConsentManager.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "race/presentation/audio/Audio.h"
#include "shared/FreshGarage.h"
#include "shared/FreshStartup.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Onboarding.h"

namespace {

constexpr int kMaxFrames = 600;

// Runs one launch; the frames it took, or -1 when the menu did not open.
int Launch(engine::Graphics& graphics) {
  using glimra::app::EntryPoint;
  EntryPoint* entry = EntryPoint::Create();
  engine::Handle<EntryPoint> handle(entry);
  for (int frame = 1; frame <= kMaxFrames; ++frame) {
    engine::Engine::StepFrame();
    graphics.BeginFrame();
    graphics.DrawScene();
    graphics.EndFrame();
    if (handle.Get() && handle.Get()->didEnterMainMenu) return frame;
  }
  return -1;
}

// The next launch in the same process starts as a new process would.
void NewProcess() {
  engine::Engine::Reset();
  glimra::testkit::FreshStartup();
  glimra::testkit::FreshUserDataRun();
  glimra::testkit::FreshGarage();
  glimra::testkit::FreshUserData();
  glimra::app::WireServices();
  Audio::EnsureExistance();
}

void BM_BootToMainMenu(benchmark::State& state) {
  testkit::TempDir dir{"bench-boot"};
  using engine::Application;
  Application::SetHeadless(true);
  Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  Application::SetPersistentDataPath((dir.path() / "data").string());
  Application::SetTemporaryCachePath((dir.path() / "cache").string());
  if (auto problem = glimra::app::CheckDataFolder(Application::PersistentDataPath())) {
    state.SkipWithError(problem->c_str());
    return;
  }
  glimra::app::WireServices();
  glimra::app::RegisterRaceResources(Application::ContentPath());
  if (auto problem = glimra::app::LoadLevelTable(Application::ContentPath())) {
    state.SkipWithError(problem->c_str());
    return;
  }
  std::unique_ptr<engine::Graphics> graphics = engine::Graphics::CreateHeadless();
  engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
  Audio::EnsureExistance();
  // The first launch makes the player's files; the player has accepted the terms and given an age.
  engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
  engine::Preferences::SetInt(ConsentManager::playerAgeKey, 30);
  // A returning player has been sent into the first race before: the launch opens the menu.
  PlayerData().onboarding.data.mainOnboarding.hasStartedDirectlyInRace = true;
  // Saved as a loaded section is, so the file holds the record (a bare file write would
  // hold none and be moved aside as unreadable).
  PlayerData().onboarding.isLoaded = true;
  PlayerData().didLoadAll = true;
  PlayerData().onboarding.Save();
  engine::Engine::StepFrames(4);
  glimra::testkit::FreshUserData();
  if (Launch(*graphics) < 0) {
    state.SkipWithError("the first launch did not reach the main menu");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NewProcess();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    frames = Launch(*graphics);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (frames < 0) {
      state.SkipWithError("a launch did not reach the main menu");
      break;
    }
  }
  state.counters["frames"] = frames;
  engine::Engine::Reset();
  engine::audio::AudioSystem::Shutdown();
}

BENCHMARK(BM_BootToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
