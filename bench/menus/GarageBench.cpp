// The sled garage headless at 1280x720 over the main menu and its background, a fresh player
// with 4,900 soft currency:
//   BM_BikeMenuOpen   the top bar's garage button tapped to the end of the first finished frame
//                     that draws the garage (target: at most 100 ms of the game's own CPU, the
//                     main thread's); beside it the wall time, the garage's own first frame, the
//                     frames to its sleds in place (ready_*) and to its entry's end (settled_*).
//                     An untimed first opening compiles the programs; it is reported as cold_*.
//   BM_BikeMenuFrame  one frame's CPU with the garage up while the engine's next rarity is
//                     delivering (the panel's timer and cut price ticking): the step and the
//                     canvases' layout and draw lists (target 1 ms, the screen's share of a
//                     60 Hz frame); the whole frame's submission and the wall times beside it.
//   BM_DecalListFrame one frame's CPU with the seat's Drift Kings decals listed and their icons
//                     loading (the list rebuilt with its icons dropped every 30 frames): the step
//                     and the layout (target 1 ms); the submission, where the icons' pictures are
//                     drawn, reported apart, with the icons shown.
//   BM_CustomizationMenuOpen  the top bar's rider button tapped to the end of the first frame
//                     drawing the rider menu's list (target 100 ms own CPU; the cold first
//                     opening, with its program compiles, apart).
//   BM_CustomizationMenuFrame  a frame with the helmets' icons arriving (target 1 ms: update,
//                     layout and draw lists of frames drawing no icon; the icon frames apart).
//   BM_UnboxingFrame  one frame's CPU over the main menu while an opened chest's ten cards count
//                     and its 1,000 mod coins pour out and fly (target 1 ms: the step, layout and
//                     draw lists); the submission and wall times beside it.
#include <benchmark/benchmark.h>
#include <time.h>

#include "HeadlessGame.h"

#include <optional>
#include <string>
#include <vector>

#include "app/dev/DevMenu.h"
#include "core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/time/DateTime.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/BikeCustomizationLists.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/CustomizationMenu.h"
#include "menus/garage/RiderGearScroller.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageSkipDeliveryTimePopup.h"
#include "menus/garage/GarageSledCustomizationPanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/ModUnboxingAnimations.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/mainmenu/MainMenu.h"
#include "menuscene/GearIconRenderer.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/TopBarView.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Deliveries.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

constexpr int kFinger = 9;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

BikeMenu* Garage() { return dynamic_cast<BikeMenu*>(Menu<>::current()); }

// The garage drawn at all (its entry under way), then with its sleds in place.
bool GarageDrawn() {
  BikeMenu* menu = Garage();
  return menu && menu->gameObject().activeInHierarchy();
}
bool GarageReady() { return GarageDrawn() && !Garage()->waitingForSledsToLoad(); }

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-garage") {
    if (!Start("MainMenu")) return;
    // The top bar comes up with the main menu, as the game's own start brings it.
    TopBarView::Activate(true);
    PlayerData().wallet().EarnSoft(4900, std::string("bench"));
    if (!ToMainMenu()) problem = "the main menu did not open";
    graphics->Finish();
  }

  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
  bool ToMainMenu() {
    for (int i = 0; i < 600 && !dynamic_cast<MainMenu*>(Menu<>::current()); ++i) Frame();
    Settle();
    for (int i = 0; i < 30; ++i) Frame();
    return dynamic_cast<MainMenu*>(Menu<>::current()) && DevMenuHarness::ClickPoint("GarageButton");
  }
  // A tap as a finger makes it: down one frame, up the next.
  bool Tap(const std::string& name) {
    const std::optional<engine::Vector2> at = DevMenuHarness::ClickPoint(name);
    if (!at) return false;
    engine::Input::InjectTouch(kFinger, engine::TouchPhase::Began, *at);
    Frame();
    engine::Input::InjectTouch(kFinger, engine::TouchPhase::Ended, *at);
    return true;
  }

  struct Mark {
    double wall = 0, cpu = 0;
    int frames = 0;
  };
  struct Opening {
    Mark drawn, ready, settled;
    double drawnFrameWall = 0, drawnFrameCpu = 0;  // the garage's first frame alone
    bool shown = false;
  };
  // The garage button tapped, then frames (each finished) until the garage's entry is over.
  Opening OpenByClick() {
    Opening o;
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    if (!Tap("GarageButton")) return o;
    int frames = 1;
    bool drawn = false, ready = false;
    auto mark = [&](Mark& m) { m = {Seconds(t0), CpuSeconds() - c0, frames}; };
    do {
      const auto f0 = Clock::now();
      const double fc0 = CpuSeconds();
      Frame();
      graphics->Finish();
      ++frames;
      if (!drawn && GarageDrawn()) {
        drawn = true;
        mark(o.drawn);
        o.drawnFrameWall = Seconds(f0);
        o.drawnFrameCpu = CpuSeconds() - fc0;
      }
      if (!ready && GarageReady()) {
        ready = true;
        mark(o.ready);
      }
    } while (frames < 600 && !(ready && !MenuTransition::isTransitioning()));
    mark(o.settled);
    o.shown = ready && !MenuTransition::isTransitioning();
    return o;
  }
  // The top bar's back button, as the player leaves.
  bool CloseGarage() {
    if (!Tap("BackButton")) return false;
    Frame();
    return ToMainMenu();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_BikeMenuOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  // The first opening compiles the garage's programs and loads its sprites.
  const Screen::Opening cold = screen.OpenByClick();
  if (!cold.shown || !screen.CloseGarage()) {
    state.SkipWithError("the garage button did not open the garage");
    return;
  }
  std::vector<double> drawnWall, drawnCpu, frameWall, frameCpu, readyWall, readyCpu, settledWall, settledCpu;
  Screen::Opening last;
  for (auto _ : state) {
    const Screen::Opening o = screen.OpenByClick();
    state.SetIterationTime(o.drawn.cpu);
    drawnWall.push_back(o.drawn.wall);
    drawnCpu.push_back(o.drawn.cpu);
    frameWall.push_back(o.drawnFrameWall);
    frameCpu.push_back(o.drawnFrameCpu);
    readyWall.push_back(o.ready.wall);
    readyCpu.push_back(o.ready.cpu);
    settledWall.push_back(o.settled.wall);
    settledCpu.push_back(o.settled.cpu);
    last = o;
    state.PauseTiming();
    if (!o.shown) {
      state.SkipWithError("the garage did not open");
      break;
    }
    if (!screen.CloseGarage()) {
      state.SkipWithError("the garage did not close to the main menu");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["cpu_median_ms"] = Median(drawnCpu);
  state.counters["wall_median_ms"] = Median(drawnWall);
  state.counters["frames"] = last.drawn.frames;
  state.counters["garage_frame_cpu_ms"] = Median(frameCpu);
  state.counters["garage_frame_wall_ms"] = Median(frameWall);
  state.counters["ready_cpu_ms"] = Median(readyCpu);
  state.counters["ready_wall_ms"] = Median(readyWall);
  state.counters["ready_frames"] = last.ready.frames;
  state.counters["settled_cpu_ms"] = Median(settledCpu);
  state.counters["settled_wall_ms"] = Median(settledWall);
  state.counters["settled_frames"] = last.settled.frames;
  state.counters["cold_cpu_ms"] = cold.drawn.cpu * 1000;
  state.counters["cold_wall_ms"] = cold.drawn.wall * 1000;
}

// The engine upgraded twice as a player does: the first rarity's 10 s delivery waited out and
// fitted, then the next one bought, whose 900 s delivery the skip popup offers to cut ("No").
bool StartLongDelivery(Screen& screen, BikeMenu& menu) {
  if (!menu.sledPartButtons || !menu.upgradePanel) return false;
  GarageBikePartUpgradePanel& panel = *menu.upgradePanel;
  menu.sledPartButtons->SelectPart(BikePartType::Engine);
  screen.Frame();
  panel.OnClickSoft();
  screen.Frame();
  if (panel.status() != GarageBikePartUpgradePanel::Status::Delivering) return false;
  auto& deliveries = PlayerData().deliveries;
  for (auto& [id, shipment] : deliveries.data.shipment)
    shipment.arrivalDate = shipment.arrivalDate - ZarnothUtils::TimeSpan::FromSeconds(60);
  deliveries.Save();
  // The garage's delivery check runs every 3 s.
  for (int i = 0; i < 600 && panel.status() != GarageBikePartUpgradePanel::Status::FitPart; ++i) screen.Frame();
  if (panel.status() != GarageBikePartUpgradePanel::Status::FitPart) return false;
  panel.OnClickFitPart();
  screen.Frame();
  panel.OnClickSoft();
  for (int i = 0; i < 120 && !dynamic_cast<GarageSkipDeliveryTimePopup*>(Popup<>::current()); ++i) screen.Frame();
  if (auto* popup = dynamic_cast<GarageSkipDeliveryTimePopup*>(Popup<>::current())) popup->OnClickNo();
  for (int i = 0; i < 120 && Popup<>::IsOpen<GarageSkipDeliveryTimePopup>(); ++i) screen.Frame();
  return panel.status() == GarageBikePartUpgradePanel::Status::Delivering &&
         !Popup<>::IsOpen<GarageSkipDeliveryTimePopup>();
}

struct FrameCpu {
  double update = 0, layout = 0, wall = 0, submit = 0;  // wall: update and layout
};
// One measured frame, in a function of its own so that a profiler can collect it alone
// (callgrind --toggle-collect).
[[gnu::noinline]] FrameCpu MeasuredFrame(Screen& screen) {
  FrameCpu f;
  const auto w = Clock::now();
  double t = CpuSeconds();
  engine::Engine::StepFrame();
  f.update = CpuSeconds() - t;
  t = CpuSeconds();
  engine::Canvas::ForceUpdateCanvases();
  f.layout = CpuSeconds() - t;
  f.wall = Seconds(w);
  t = CpuSeconds();
  screen.Draw();
  f.submit = CpuSeconds() - t;
  return f;
}

void BM_BikeMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  if (!screen.OpenByClick().shown) {
    state.SkipWithError("the garage button did not open the garage");
    return;
  }
  BikeMenu& menu = *Garage();
  if (!StartLongDelivery(screen, menu)) {
    state.SkipWithError("no part delivering in the garage");
    return;
  }
  // The panel's and the part icons' first pictures are over by then.
  for (int i = 0; i < 60; ++i) screen.Frame();
  screen.graphics->Finish();
  std::vector<double> update, layout, submit, wall, frameWall;
  for (auto _ : state) {
    const auto w = Clock::now();
    const FrameCpu f = MeasuredFrame(screen);
    update.push_back(f.update);
    layout.push_back(f.layout);
    wall.push_back(f.wall);
    submit.push_back(f.submit);
    state.SetIterationTime(f.update + f.layout);
    state.PauseTiming();
    screen.graphics->Finish();
    frameWall.push_back(Seconds(w));
    state.ResumeTiming();
  }
  if (menu.upgradePanel->status() != GarageBikePartUpgradePanel::Status::Delivering)
    state.SkipWithError("the delivery ended while measuring");
  const auto& stats = engine::RenderSystem::lastStats();
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  state.counters["wall_median_ms"] = Median(wall);
  state.counters["frame_wall_ms"] = Median(frameWall);
  state.counters["triangles"] = stats.triangles;
  state.counters["draw_calls"] = stats.drawCalls;
  screen.CloseGarage();
}

void BM_DecalListFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  if (!screen.OpenByClick().shown) {
    state.SkipWithError("the garage button did not open the garage");
    return;
  }
  BikeMenu& menu = *Garage();
  auto frames = [&screen](int n) {
    for (int i = 0; i < n; ++i) screen.Frame();
  };
  if (!screen.Tap("PartToggle_Seat")) return state.SkipWithError("no seat button");
  frames(10);
  if (!screen.Tap("CustomizeTab")) return state.SkipWithError("no customise tab");
  frames(10);
  if (!screen.Tap("Brand_Drift Kings")) return state.SkipWithError("no Drift Kings brand");
  frames(10);
  GarageSledCustomizationPanel& panel = *menu.customizationPanel;
  if (panel.decalScroller->decals.empty()) return state.SkipWithError("no decals listed");
  std::vector<double> update, layout, submit;
  int frame = 0;
  size_t iconsShown = 0;
  for (auto _ : state) {
    // Each 30 frames the icons are dropped and the list rebuilt, so they load again.
    if (frame++ % 30 == 0) {
      panel.decalScroller->ResetIcons();
      panel.OnSelectBrand(panel.brand);
    }
    const FrameCpu f = MeasuredFrame(screen);
    update.push_back(f.update);
    layout.push_back(f.layout);
    submit.push_back(f.submit);
    state.SetIterationTime(f.update + f.layout);
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  for (const auto& [id, texture] : panel.decalScroller->decalsIcons) iconsShown += texture ? 1 : 0;
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  state.counters["decals"] = static_cast<double>(panel.decalScroller->decals.size());
  state.counters["icons_cached"] = static_cast<double>(iconsShown);
  screen.CloseGarage();
}

void BM_UnboxingFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  ModChestContent content;
  content.modCoins = 1000;
  for (const auto& mod : ModItems().modItems)
    if (content.mods.size() < 10) content.mods.emplace_back(mod->ID, 2);
  ModUnboxingPopup* popup = ModUnboxingPopup::ShowPopup(ModItemManager::commonChestId, content);
  if (!popup || popup->cards.size() != 10 || !popup->coinsAnimation) {
    state.SkipWithError("no unboxing of ten cards");
    return;
  }
  for (int i = 0; i < 900 && !popup->coinsAnimation->started(); ++i) screen.Frame();
  if (!popup->coinsAnimation->started()) {
    state.SkipWithError("the coins never poured");
    return;
  }
  screen.graphics->Finish();
  std::vector<double> update, layout, submit, wall;
  for (auto _ : state) {
    const FrameCpu f = MeasuredFrame(screen);
    update.push_back(f.update);
    layout.push_back(f.layout);
    submit.push_back(f.submit);
    wall.push_back(f.wall);
    state.SetIterationTime(f.update + f.layout);
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  state.counters["wall_median_ms"] = Median(wall);
  popup->CloseImmediate();
  for (int i = 0; i < 30; ++i) screen.Frame();
}

// ---- the rider's customisation menu (the top bar's rider button)

CustomizationMenu* RiderMenu() { return dynamic_cast<CustomizationMenu*>(Menu<>::current()); }
bool RiderMenuDrawn() {
  CustomizationMenu* menu = RiderMenu();
  return menu && menu->gameObject().activeInHierarchy() && menu->gearScroller &&
         menu->gearScroller->GetNumberOfCells() > 0;
}

// The rider button tapped to the end of the first finished frame drawing the menu.
Screen::Mark OpenRiderMenu(Screen& screen) {
  Screen::Mark m;
  const auto t0 = Clock::now();
  const double c0 = CpuSeconds();
  if (!screen.Tap("RiderButton")) return m;
  int frames = 1;
  do {
    screen.Frame();
    screen.graphics->Finish();
    ++frames;
  } while (frames < 600 && !RiderMenuDrawn());
  if (RiderMenuDrawn()) m = {Seconds(t0), CpuSeconds() - c0, frames};
  return m;
}

void BM_CustomizationMenuOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) return state.SkipWithError(screen.problem.c_str());
  // The first opening compiles the programs and draws the first icons.
  const Screen::Mark cold = OpenRiderMenu(screen);
  if (!cold.frames) return state.SkipWithError("the rider button did not open the menu");
  // The entry's transition takes no taps.
  screen.Settle();
  if (!screen.CloseGarage()) return state.SkipWithError("the rider menu did not close to the main menu");
  std::vector<double> cpu, wall;
  Screen::Mark last;
  for (auto _ : state) {
    const Screen::Mark m = OpenRiderMenu(screen);
    state.SetIterationTime(m.cpu);
    cpu.push_back(m.cpu);
    wall.push_back(m.wall);
    last = m;
    state.PauseTiming();
    if (!m.frames) {
      state.SkipWithError("the rider menu did not open");
      break;
    }
    screen.Settle();
    if (!screen.CloseGarage()) {
      state.SkipWithError("the rider menu did not close to the main menu");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
  state.counters["frames"] = last.frames;
  state.counters["cold_cpu_ms"] = cold.cpu * 1000;
  state.counters["cold_wall_ms"] = cold.wall * 1000;
}

// Frames with the helmet tab up while its icons arrive (the cache emptied and the list rebuilt
// every 60 frames): update and layout per frame without an icon's drawing, the frames that
// drew one reported apart, and the submission apart.
void BM_CustomizationMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) return state.SkipWithError(screen.problem.c_str());
  if (!OpenRiderMenu(screen).frames) return state.SkipWithError("the rider button did not open the menu");
  CustomizationMenu& menu = *RiderMenu();
  auto cache = RiderGearIconCacheManager::Shared();
  std::vector<double> plain, iconFrames, layout, submit;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      cache->ResetIcons();
      menu.UpdateFilteredItemsRiderGear();
    }
    const int32_t before = cache->GetIconsCachingNumber();
    const FrameCpu f = MeasuredFrame(screen);
    (cache->GetIconsCachingNumber() != before ? iconFrames : plain).push_back(f.update + f.layout);
    layout.push_back(f.layout);
    submit.push_back(f.submit);
    state.SetIterationTime(f.update + f.layout);
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = Median(plain);
  state.counters["layout_ms"] = Median(layout);
  state.counters["icon_frame_ms"] = Median(iconFrames);
  state.counters["icon_frames"] = static_cast<double>(iconFrames.size());
  state.counters["submit_ms"] = Median(submit);
  screen.Settle();
  screen.CloseGarage();
}

BENCHMARK(BM_BikeMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// 240 frames: the garage's 3 s delivery check and the panel's refreshes fall inside.
BENCHMARK(BM_BikeMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_DecalListFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
// 90 frames: the 1.3 s pour of 1,000 coins and the coins' flight after it.
BENCHMARK(BM_UnboxingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(90);
BENCHMARK(BM_CustomizationMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// 240 frames: four rounds of the helmets' icons arriving.
BENCHMARK(BM_CustomizationMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
