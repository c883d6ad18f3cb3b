// The skill school's tracks menu headless at 1280x720 over the main menu and its background, the
// skill's lesson playing in its panel (Leaning's, as the build makes it in <build>/content):
//   BM_TracksMenuFrame  one frame's CPU with the menu up and the lesson playing: the step (the
//                       lesson's new picture taken and uploaded, the subtitles, the cards) and the
//                       canvases' layout (target 1 ms, the screen's share of a 60 Hz frame). The
//                       draw list's submission of the whole frame is counted apart (software
//                       drawing); the GPU's finish is outside the timing.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <memory>
#include <string>
#include <vector>

#include "app/dev/DevSkillSchool.h"
#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "menus/MenuObjects.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "menus/skillschool/DrillyardVideoManager.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

constexpr const char* kSkill = "Drillyard_Skill_Leaning";

// The shipped skill, or one like it on built-in levels where the content has no skills yet.
DrillyardSkill BenchSkill(std::vector<DrillyardSkill>& all) {
  all = DrillyardSkillMenu::ShippedSkills();
  for (const DrillyardSkill& s : all)
    if (s.skillID == kSkill) return s;
  DrillyardSkill s;
  s.skillID = kSkill;
  s.title = "Leaning";
  s.videoUrl = std::string("Drillyard/Videos/") + kSkill + ".webm";
  s.lowQualityVideoUrl = std::string("Drillyard/Videos/") + kSkill + "_low.webm";
  s.levelPack = "bench_pack";
  for (const char* level : {"forest_first_tracks", "forest_loop", "forest_ramp_park"}) {
    DrillyardSkill::TrackInfo track;
    track.trackInfoID = std::to_string(s.tracksInfo.size() + 1);
    track.levelID = level;
    s.tracksInfo.push_back(track);
  }
  all.push_back(s);
  return s;
}

struct Screen : benchgame::HeadlessGame {
  DrillyardTracksMenu* menu = nullptr;

  Screen() : HeadlessGame("bench-skillschool") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    PlayerData().onboarding.data.hasSeenDrylTutorial = true;
    std::vector<DrillyardSkill> all;
    const DrillyardSkill skill = BenchSkill(all);
    MenuObjects::Edit([&](MenuObjects& r) { r.drillyardLevels = std::make_shared<ShippedLevelSource>(all); });
    menu = DrillyardTracksMenu::Open();
    if (!menu || !menu->videoManager) {
      problem = "the tracks menu did not open";
      return;
    }
    menu->Initialize(skill);
    Settle();
    for (int i = 0; i < 30; ++i) Frame();
    menu->videoManager->OnClick_PlayPause();
    for (int i = 0; i < 600 && !Playing(); ++i) Frame();
    if (!Playing()) problem = "the lesson did not play";
    graphics->Finish();
  }

  bool Playing() const { return menu && menu->videoManager->isPlaying() && menu->videoManager->GetCurrentTime() > 0; }
  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_TracksMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  DrillyardVideoManager* panel = screen.menu->videoManager;
  std::vector<double> update, layout, submit;
  int64_t stalls = 0;
  for (auto _ : state) {
    // The lesson lasts 15 s: past its end it starts again, so every frame is one of playing.
    if (!panel->isPlaying()) {
      state.PauseTiming();
      ++stalls;
      panel->OnClick_PlayPause();
      for (int i = 0; i < 600 && !screen.Playing(); ++i) screen.Frame();
      state.ResumeTiming();
    }
    auto t = Clock::now();
    engine::Engine::StepFrame();
    update.push_back(Seconds(t));
    t = Clock::now();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(Seconds(t));
    t = Clock::now();
    screen.Draw();
    submit.push_back(Seconds(t));
    state.SetIterationTime(update.back() + layout.back());
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  std::vector<double> total(update.size());
  for (size_t i = 0; i < total.size(); ++i) total[i] = update[i] + layout[i];
  state.counters["cpu_median_ms"] = Median(total);
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  state.counters["restarts"] = static_cast<double>(stalls);
}

BENCHMARK(BM_TracksMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
