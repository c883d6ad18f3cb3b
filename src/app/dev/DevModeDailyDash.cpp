// `--dev-mode dailydash LEVEL DATE`: the daily dash menu opened over the main menu and the hub,
// the day shown with its level and raced; the lines add "attempts left N".
#include <cstdio>

#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/DevModeHarness.h"
#include "app/dev/DevModeKinds.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/time/DateTime.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "race/modes/DailyDashMode.h"
#include "ui/framework/LoadingScreen.h"

namespace {

constexpr float kMaxRaceSeconds = 600;

// The length must be ten because the scan alone would take "2024-1-5". The trailing %c catches
// leftovers: "2024-1-05x" is ten long but fills four fields, so it is refused. The month is tested
// before DaysInMonth is asked, so that call only sees 1 to 12; "2024-02-30" scans well and fails
// there.
std::optional<ZarnothUtils::DateTime> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char end = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3) return std::nullopt;
  if (y < 2000 || y > 9999 || m < 1 || m > 12 || d < 1 || d > ZarnothUtils::DateTime::DaysInMonth(y, m))
    return std::nullopt;
  return ZarnothUtils::DateTime(y, m, d);
}

class DailyDashDriver : public engine::Component {
 public:
  std::string input;
  DevMenuHarness::ScriptPlayer* script = nullptr;
  engine::Handle<engine::Component> mode;
  // racing stays false until the mode is stored, so Update idles while the race loads. scriptDone
  // is set from outside, by the callback MakeDriver hangs on the script.
  bool racing = false, entered = false, concluded = false, scriptDone = false;
  std::optional<double> settledAt;

 protected:
  void Update() override {
    if (!racing) return;
    // Tested before the mode is looked at: a script may go on after the lines are out, and a mode
    // that goes away by then is no failure.
    if (concluded) {
      if (scriptDone) {
        racing = false;
        DevMode::kinds::Done();
      }
      return;
    }
    // The handle is read afresh each frame, and racing is cleared before Fail so that the loss is
    // reported once.
    auto* dash = dynamic_cast<DailyDashMode*>(mode.Get());
    if (!dash) {
      racing = false;
      DevMode::kinds::Fail("Developer mode: the race went away before its end");
      return;
    }
    if (!entered) {
      if (!DevMode::harness::RaceEntered()) return;
      entered = true;
      DevMode::harness::StartInput(*dash, input, script);
    }
    // Counted on the race clock, and a race with a finish is exempt, so waiting for the scores or
    // uploads cannot trip the limit.
    if (dash->gameCore && dash->gameCore->raceClock.pausableTime >= kMaxRaceSeconds && !dash->finish) {
      racing = false;
      DevMode::kinds::Fail(fmt::format("Developer mode: no finish in {} s of race time", kMaxRaceSeconds));
      return;
    }
    if (!dash->finish || !dash->finish->settled) return;
    if (DevMode::harness::UploadsPending(settledAt, dash->finish->submittedBoards)) return;
    Conclude(*dash);
  }

 private:
  void Conclude(DailyDashMode& dash) {
    const DailyDashMode::Finish& f = *dash.finish;
    std::vector<std::string> lines =
        DevMode::harness::ResultLines(dash.lastResult.value_or(UserTrackResult{}), f.raceTime);
    const std::string board = ZarnNet::Glimra::BoardId::GetDailyDashBoardId(dash.dailyDashDay.key()).ToString();
    // Without a submission the day's own board is still named, so at least one highscore line is
    // printed.
    if (f.submittedBoards.empty()) lines.push_back("highscore " + board + " none");
    for (const std::string& submitted : f.submittedBoards) {
      // An upload with no outcome yet counts the same as a failed one: both print "kept".
      const auto uploaded = DevMode::kinds::UploadResult(submitted);
      lines.push_back("highscore " + submitted + (uploaded && *uploaded ? " uploaded" : " kept"));
    }
    lines.push_back(fmt::format("attempts left {}", dash.dailyDashAttemptsLeft().value_or(0)));
    concluded = true;
    // With a script still going, racing stays true so that Update can call Done later; otherwise
    // the Conclude call ends the run itself.
    const bool scriptRuns = script && !scriptDone;
    if (!scriptRuns) racing = false;
    DevMode::kinds::Conclude(lines, scriptRuns);
  }
};

}  // namespace

namespace DevMode::kinds {

std::optional<std::string> CheckDailyDashArgs(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[1].empty() || !ParseDate(args[2]))
    return std::string("--dev-mode dailydash: expected LEVEL and DATE (YYYY-MM-DD)");
  return std::nullopt;
}

// Expects arguments that passed CheckDailyDashArgs, since the parsed date is used without another
// test.
void StartDailyDash(const std::vector<std::string>& args, const std::string& input,
                    DevMenuHarness::ScriptPlayer* script) {
  auto* driver = DevMode::harness::MakeDriver<DailyDashDriver>("DevModeDailyDash", input, script);
  engine::Handle<engine::Component> alive(driver);
  const auto date = ParseDate(args[2]);
  Menu<MainMenu>::OpenImmediate();
  Menu<GameModeMenu>::OpenImmediate();
  DailyDashMenu* menu = Menu<DailyDashMenu>::Create();
  if (!menu) {
    Fail("Developer mode: the daily dash menu could not be made");
    return;
  }
  menu->ShowDay(*date, args[1]);
  Menu<DailyDashMenu>::OpenImmediate(menu);
  menu->StartRace(driver)
      .Then([alive](DailyDashMode* mode) {
        auto* d = static_cast<DailyDashDriver*>(alive.Get());
        if (!d || !mode) {
          Fail("Developer mode: the daily dash race started without its mode");
          return;
        }
        // The mode goes in before racing is raised, as Update takes a racing driver without a mode
        // for a lost race.
        d->mode = engine::Handle<engine::Component>(mode);
        d->racing = true;
        SetRacing();
      })
      .Fail([](const Tessolt::Value& r) {
        const auto* s = std::any_cast<std::string>(&r);
        Fail("Developer mode: the daily dash race did not start: " + (s ? *s : Tessolt::ValueText(r)));
      });
}

}  // namespace DevMode::kinds
