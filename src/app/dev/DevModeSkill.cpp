// `--dev-mode skill SKILL TRACK [SKILLS_FILE]`: the skill-school track raced as its track card
// starts it: the skills of <content>/Drillyard/Skills.json (or SKILLS_FILE), the level by the
// track's levelID, the card's race equipment. Once the end menu is up the lines add "layout
// challenge-only|challenge-and-teacher|teacher-only", a "challenge KIND completed|open" line per
// challenge and "completed yes|no" (the save section's).
#include <algorithm>

#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/DevModeHarness.h"
#include "app/dev/DevRace.h"
#include "app/dev/DevModeKinds.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/SharedRandom.h"
#include "level/manager/LevelManager.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/skillschool/DrillyardTeacherPopup.h"
#include "race/core/hud/HUD.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "race/participant/Player.h"
#include "race/presentation/graphics/NickCanvas.h"
#include "race/replay/PlayerReplay.h"
#include "ui/framework/LoadingScreen.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DrillyardInfo.h"
#include "userdata/sections/Equipment.h"
#include "race/RaceObjects.h"

namespace {

constexpr float kMaxRaceSeconds = 600;
// The teacher's line goes after a few seconds; a watched race that has not started by then never will.
constexpr double kWatchStartSeconds = 60;

std::string SkillsFile(const std::vector<std::string>& args) {
  if (args.size() == 4) return args[3];
  return ZarnothUtils::PathUtil::Combine({ZarnothUtils::PathUtil::StreamingAssetsPath(), "Drillyard", "Skills.json"});
}

const char* LayoutName(const DrillyardMode& mode) {
  if (!mode.teacher) return "challenge-only";
  return mode.trackChallenges.empty() ? "teacher-only" : "challenge-and-teacher";
}

// "watch": the teacher's run alone; a recording of it ends the run itself.
bool gWatchStarted = false;
bool gWatchRecorded = false;

class SkillDriver : public engine::Component {
 public:
  std::string input;
  DevMenuHarness::ScriptPlayer* script = nullptr;
  engine::Handle<engine::Component> mode;
  bool racing = false, entered = false, concluded = false, scriptDone = false;

 protected:
  void Update() override {
    if (!racing) return;
    if (concluded) {
      if (scriptDone) {
        racing = false;
        DevMode::kinds::Done();
      }
      return;
    }
    auto* skill = dynamic_cast<DrillyardMode*>(mode.Get());
    if (!skill) {
      racing = false;
      DevMode::kinds::Fail("Developer mode: the race went away before its end");
      return;
    }
    if (!entered) {
      entered = true;
      DevMode::harness::StartInput(*skill, input, script);
    }
    // Holding the throttle, the player taps the teacher's line away as soon as it lets them.
    if (input == "hold" || input == "watch")
      if (auto* popup = dynamic_cast<DrillyardTeacherPopup*>(Popup<>::current()))
        if (popup->aliveTimer >= popup->canQuitAfterTime) popup->OnClickClose();
    if (skill->gameCore && skill->gameCore->raceClock.pausableTime >= kMaxRaceSeconds && !skill->finish) {
      racing = false;
      DevMode::kinds::Fail(fmt::format("Developer mode: no finish in {} s of race time", kMaxRaceSeconds));
      return;
    }
    if (input == "watch") {
      Watch(*skill);
      return;
    }
    if (!skill->finish || !skill->finish->settled) return;
    Conclude(*skill);
  }

 private:
  // The teacher's run watched: "teacher finished time T" a second after its finish line.
  void Watch(DrillyardMode& m) {
    if (!m.gameCore) return;
    // Nobody's throttle starts the race: it starts once the teacher's line is gone, as the
    // player's first throttle would.
    GameCore& core = *m.gameCore;
    if (!core.hasRaceStarted && !m.teacherPopupOpen && core.allowPlayerInput && core.allowPlayerToThrottle) {
      // The teacher's fall after its line (its ragdoll) draws from the shared generator: the same
      // every time, as a developer race's.
      ZarnothUtils::SharedRandom::InitState(DevRace::kSeed);
      core.StartRace();
    }
    if (watchSince < 0) watchSince = engine::Time::timeAsDouble();
    if (!core.hasRaceStarted && engine::Time::timeAsDouble() - watchSince > kWatchStartSeconds) {
      racing = false;
      DevMode::kinds::Fail(fmt::format("Developer mode: the watched race did not start in {} s", kWatchStartSeconds));
      return;
    }
    if (core.hasRaceStarted) {
      gWatchStarted = true;
      // Nobody drives: the racing HUD's buttons, clock and toasts stay out of the picture.
      if (HUD::hasInstance())
        if (HUDGame* racing = HUD::instance()->existingGame(); racing && !racing->isHidden()) racing->SetHidden(true);
    }
    Player* t = m.teacher;
    if (!t || !t->finished() || gWatchRecorded) return;
    if (finishedAt < 0) finishedAt = engine::Time::timeAsDouble();
    if (engine::Time::timeAsDouble() - finishedAt < 1) return;
    const float time = t->replay && t->replay->replay ? t->replay->replay->finishTime() : t->raceTime();
    concluded = scriptDone = true;
    racing = false;
    DevMode::kinds::Conclude({fmt::format("teacher finished time {:.3f}", time)}, false);
  }
  double finishedAt = -1, watchSince = -1;

  void Conclude(DrillyardMode& m) {
    struct Row {
      bool player;
      std::string name;
      float time;
    };
    std::vector<Row> rows;
    Player* me = m.currentPlayer();
    const float raceTime = m.finish->raceTime;
    if (me) rows.push_back({true, me->username, raceTime});
    if (m.teacher) {
      const float t = m.teacher->replay && m.teacher->replay->replay ? m.teacher->replay->replay->finishTime()
                                                                     : m.teacher->raceTime();
      rows.push_back({false, m.teacher->username, t});
    }
    // A tie with the teacher is the player's.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
    std::vector<std::string> lines;
    const int place = m.finish->placement + 1;
    lines.push_back(fmt::format("place {} of {} time {:.3f}", place, rows.size(), raceTime));
    for (size_t i = 0; i < rows.size(); ++i)
      lines.push_back(
          fmt::format("{}\t{}\t{}\t{:.3f}", i + 1, rows[i].player ? "player" : "ghost", rows[i].name, rows[i].time));
    lines.push_back(std::string("layout ") + LayoutName(m));
    for (const auto& c : m.trackChallenges)
      if (c) lines.push_back(fmt::format("challenge {} {}", c->kindName(), c->isCompleted() ? "completed" : "open"));
    const bool completed =
        PlayerData().drillyardInfo.data.HasCompletedSkillTrack(m.skill.skillID, m.trackInfo.trackInfoID);
    lines.push_back(std::string("completed ") + (completed ? "yes" : "no"));
    concluded = true;
    const bool scriptRuns = script && !scriptDone;
    if (!scriptRuns) racing = false;
    DevMode::kinds::Conclude(lines, scriptRuns);
  }
};

}  // namespace

namespace DevMode::kinds {

bool WatchedRunStarted() { return gWatchStarted; }
void SetWatchRecorded(bool recorded) { gWatchRecorded = recorded; }

std::optional<std::string> CheckSkillArgs(const std::vector<std::string>& args) {
  if ((args.size() != 3 && args.size() != 4) || args[1].empty() || args[2].empty())
    return std::string("--dev-mode skill: expected SKILL and TRACK (and a skills file)");
  return std::nullopt;
}

void StartSkill(const std::vector<std::string>& args, const std::string& input, DevMenuHarness::ScriptPlayer* script) {
  auto skills = DrillyardSkills::Load(SkillsFile(args));
  if (!skills) {
    Fail("Developer mode: " + skills.error());
    return;
  }
  const DrillyardSkill* skill = skills->Find(args[1]);
  if (!skill) {
    Fail("Developer mode: no skill " + args[1]);
    return;
  }
  const DrillyardSkill::TrackInfo* track = skill->FindTrack(args[2]);
  if (!track) {
    Fail("Developer mode: skill " + args[1] + " has no track " + args[2]);
    return;
  }
  Race().watchRace = input == "watch";
  // The teacher's made-up name differs from one data folder to the next: a watched run shows none.
  if (input == "watch") Race().hidePlayerNames = true;
  gWatchStarted = false;
  auto* driver = DevMode::harness::MakeDriver<SkillDriver>("DevModeSkill", input, script);
  engine::Handle<engine::Component> alive(driver);
  Menu<MainMenu>::OpenImmediate();
  const DrillyardSkill skillCopy = *skill;
  const DrillyardSkill::TrackInfo trackCopy = *track;
  const int32_t index = skill->TrackIndex(*track);
  auto race = [alive, skillCopy, trackCopy, index](std::shared_ptr<LevelMeta> meta) {
    const auto equipment = DrillyardMode::RaceEquipment(PlayerData().equipment.data, trackCopy.forcedBike.rarity,
                                                        trackCopy.forcedBike.bikeTier);
    DrillyardMode::StartRace(std::move(meta), equipment, skillCopy, trackCopy, index)
        .Then([alive](DrillyardMode* mode) {
          auto* d = static_cast<SkillDriver*>(alive.Get());
          if (!d || !mode) {
            Fail("Developer mode: the skill-school race started without its mode");
            return;
          }
          d->mode = engine::Handle<engine::Component>(mode);
          d->racing = true;
          SetRacing();
        })
        .Fail([](const Tessolt::Value& r) {
          const auto* s = std::any_cast<std::string>(&r);
          Fail("Developer mode: the skill-school race did not start: " + (s ? *s : Tessolt::ValueText(r)));
        });
  };
  // A level without its record still goes to the race, whose start fails as a track card's would.
  LevelManager::LoadLevelMeta(alive, track->levelID)
      .Then([race](const std::shared_ptr<LevelMeta>& meta) { race(meta); })
      .Fail([race, id = track->levelID](const Tessolt::Value&) {
        auto meta = std::make_shared<LevelMeta>();
        meta->id = id;
        race(meta);
      });
}

}  // namespace DevMode::kinds
