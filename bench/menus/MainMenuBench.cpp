// The main menu's store entries headless at 1280x720 over the menu background, as
// `glimra --headless --dev-menu MainMenu` shows them once its offers are in:
//   BM_MainMenuOffersFrame  the store button's poll, the two slots' cards' countdowns, the
//                           shelf's check, the carousel's step and the folder's check, each frame
//                           as the menu runs them, with a refresh of the
//                           two slots every 420th frame (7 s at 60 frames a second): their own CPU
//                           a frame (cpu_ms, median; target at most 1 ms; max_cpu_ms the worst frame,
//                           a refresh's); wall_ms the same work's wall time (reported).
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/offers/MainMenuStoreButton.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/offers/StoreOfferMainMenuFolder.h"
#include "menus/offers/StoreOfferScrollerController.h"
#include "ui/framework/Menu.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Screen : benchgame::HeadlessGame {
  MainMenu* menu = nullptr;
  Screen() : HeadlessGame("bench-main-menu") {
    // The offline harness has no backend: the store's clock is this machine's.
    if (!Start("MainMenu", [] {
          ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime::UtcNow());
          ZarnothUtils::TimeUtil::SetHasServerTime(true);
        }))
      return;
    for (int frame = 0; frame < 240; ++frame) Frame();
    menu = dynamic_cast<MainMenu*>(Menu<>::current());
    if (!menu || !menu->storeButton || !menu->storeOfferDisplay || !menu->storeOfferShelf ||
        !menu->storeOfferCarousel || !menu->storeOfferFolder)
      problem = "the main menu did not open with its store entries";
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_MainMenuOffersFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  MainMenuStoreButton* button = screen.menu->storeButton.Get();
  StoreOfferMainMenuDisplay* display = screen.menu->storeOfferDisplay.Get();
  MainMenuStoreOfferShelf* shelf = screen.menu->storeOfferShelf.Get();
  StoreOfferScrollerController* carousel = screen.menu->storeOfferCarousel.Get();
  StoreOfferMainMenuFolder* folder = screen.menu->storeOfferFolder.Get();
  // Their frame's work runs below, timed, instead of in the engine's step.
  carousel->SetEnabled(false);
  folder->SetEnabled(false);
  std::vector<double> cpu, wall;
  int64_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::StepFrame();
    display->updatedThisFrame = false;
    state.ResumeTiming();
    const double c = ThreadCpuSeconds();
    const auto t = Clock::now();
    button->Poll();
    if (frame++ % 420 == 0) display->UpdateOffers();
    for (StoreOfferMainMenuBuffer* slot : {&display->firstOffer, &display->secondOffer})
      for (StoreOfferMainMenu* card : slot->offers)
        if (card) card->UpdateTimer(1.0f / 60);
    shelf->UpdateStoreOffers();
    if (!StoreOfferScrollerController::isBlocked()) carousel->Step(1.0f / 60);
    folder->UpdateStoreOffers();
    wall.push_back(Seconds(t));
    cpu.push_back(ThreadCpuSeconds() - c);
  }
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["max_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()) * 1000;
  state.counters["wall_ms"] = Median(wall);
  state.counters["refreshes"] = display->refreshes;
  state.counters["carousel_cards"] = static_cast<double>(carousel->readyCards.size());
  state.counters["folder_tiles"] = static_cast<double>(folder->displayedOffers.size());
  state.counters["main_assets"] = DownloadableAssetManager::hasDownloadedMainAssets() ? 1 : 0;
}

BENCHMARK(BM_MainMenuOffersFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
