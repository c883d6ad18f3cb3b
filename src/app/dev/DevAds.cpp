/*
 * Plays a timed script of advert calls against the running game and prints how each call ended.
 * Parse turns the text into lines, Start stores them and adds a Runner that survives scene
 * changes, and the Runner starts its clock when the main menu opens. Calls settle through
 * promises, so a counter of pending ones decides when the script is finished. The shared state
 * holds the result, which the host polls through IsDone, exitCode and TakeKeptFrame.
 */
#include "app/dev/DevAds.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/EntryPoint.h"
#include "app/dev/ScriptFile.h"
#include "ads/AdsManager.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Time.h"
#include "platform/ads/Mediation.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/Settings.h"

namespace DevAds {

namespace {

struct State {
  std::vector<Line> lines;
  size_t next = 0;
  // Calls made whose promise has neither resolved nor rejected yet.
  int pending = 0;
  bool started = false;  // the main menu opened
  bool done = false;
  int exitCode = 0;
  double clock = 0;   // since the main menu opened
  double waited = 0;  // for the main menu, or past the last line
  bool keptFrameTaken = false;
  // Set once the kept frame is wanted and left set; keptFrameTaken records that it was handed out.
  bool keptFrameDue = false;
  bool sawAdvert = false;
};
State& S() {
  static State state;
  return state;
}

// Gives an empty text when nothing follows the verb, so the caller has to test for that.
std::string Words(const std::string& rest) {
  std::istringstream in(rest);
  std::string word, extra;
  in >> word;
  if (in >> extra) throw std::runtime_error("one word expected after the verb, got '" + rest + "'");
  return word;
}

void Print(const Line& line, const std::string& outcome) {
  std::string what;
  switch (line.kind) {
    case Line::Kind::LevelComplete:
      what = "level_complete";
      break;
    case Line::Kind::RaceStarting:
      what = "race_starting";
      break;
    // Only interstitial and rewarded lines are printed, so what is left here is the rewarded kind.
    default:
      what = "rewarded";
      break;
  }
  std::string arg = line.arg + (line.noPool ? " nopool" : "");
  std::printf("%s %s %s %s\n", line.timeText.c_str(), what.c_str(), arg.c_str(), outcome.c_str());
  // Flushed line by line, so a reader on a pipe sees each outcome as it happens.
  std::fflush(stdout);
}

void Settled(const Line& line, const std::string& outcome) {
  Print(line, outcome);
  --S().pending;
}

void RunInterstitial(const Line& line) {
  AdsManager* ads = AdsManager::instance();
  // The promise does not tell whether an advert appeared, so the manager's counter and flag are
  // compared around the call. A counter going from 2 to 3 prints "shown"; a flag newly set prints
  // "owed"; a flag that was already set prints "none".
  const int64_t startedBefore = ads->interstitialsStarted();
  const bool owedBefore = ads->showAdAsSoonAsTimerAllows;
  const auto& race = RaceServices::Get();
  Tessolt::Promise<> call =
      line.kind == Line::Kind::LevelComplete ? race.adsLevelCompleted(line.arg) : race.adsRaceStarting(line.arg);
  const bool shown = ads->interstitialsStarted() > startedBefore;
  const bool owed = !owedBefore && ads->showAdAsSoonAsTimerAllows;
  // Counted before the handlers are attached, because a promise that has already settled may run
  // them at once and lower the count.
  ++S().pending;
  // The line is captured by value, since the handler can run long after this function returned.
  call.Then([line, shown, owed] { Settled(line, shown  ? "shown"
                                                : owed ? "owed"
                                                       : "none"); }).Fail([line] {
    Settled(line, "rejected");
  });
}

void RunRewarded(const Line& line) {
  const auto& ui = UIServices::Get();
  Tessolt::Promise<> call =
      line.noPool ? ui.showRewardedAdFromPoolNoAdConsumed(line.arg) : ui.showRewardedAdFromPool(line.arg);
  ++S().pending;
  call.Then([line] { Settled(line, "earned"); }).Fail([line](const Tessolt::Value& reason) {
    // The rejection's own text is printed when it has one, which tells apart the ways a rewarded
    // call can fail.
    const std::string text = reason.has_value() ? Tessolt::ValueText(reason) : "";
    Settled(line, text.empty() ? "rejected" : text);
  });
}

void Run(const Line& line) {
  switch (line.kind) {
    case Line::Kind::LevelComplete:
    case Line::Kind::RaceStarting:
      RunInterstitial(line);
      break;
    case Line::Kind::Rewarded:
      RunRewarded(line);
      break;
    case Line::Kind::Close:
      platform::Mediation::Current().Dismiss();
      break;
    case Line::Kind::Session: {
      auto& settings = PlayerData().settings;
      // The callback may be unset, and it runs before the count goes up, so it still sees the old
      // number.
      if (const auto& started = UserDataServices::Get().newSessionStarted) started();
      ++settings.data.totalSessionCount;
      settings.Save();
      break;
    }
  }
}

// Records the exit code and stops the Runner; a problem text is logged as well.
void Finish(int code, const std::string& problem = "") {
  if (!problem.empty()) engine::Log::Error("Developer adverts: " + problem);
  S().exitCode = code;
  S().done = true;
}

class Runner : public engine::Component {
 protected:
  void Update() override {
    State& s = S();
    if (s.done) return;
    const double dt = engine::Time::unscaledDeltaTime();
    if (!s.started) {
      const glimra::app::EntryPoint* entry = glimra::app::EntryPoint::current();
      // Script times count from the menu, so a slow start does not shift them. Waiting longer than
      // the limit ends with code 1.
      if (!entry || !entry->didEnterMainMenu) {
        s.waited += dt;
        if (s.waited > kGiveUpSeconds) Finish(1, "the main menu did not open");
        return;
      }
      s.started = true;
      // The same counter later times the wait for unsettled calls, so the time spent on the menu
      // must not be carried over.
      s.waited = 0;
      s.clock = 0;
    } else {
      // Summing frame lengths can fall just short of a line's time: ten steps of 0.1 give slightly
      // less than 1. The small tolerance in the loop below still runs a line set for 1 on that
      // frame.
      s.clock += dt;
    }
    // Looked at before the due lines run, so a "close" in this frame cannot remove the advert
    // first.
    WatchAdvert();
    while (s.next < s.lines.size() && s.lines[s.next].time <= s.clock + 1e-9) Run(s.lines[s.next++]);
    if (s.next < s.lines.size()) return;
    // Past the last line, the script ends as soon as no call is pending; otherwise the wait grows
    // until the limit and ends with code 1.
    if (s.pending == 0) return Finish(0);
    s.waited += dt;
    if (s.waited > kGiveUpSeconds) Finish(1, std::to_string(s.pending) + " call(s) never settled");
  }

 private:
  // The first advert's middle frame is the one a screenshot keeps.
  void WatchAdvert() {
    State& s = S();
    if (s.keptFrameTaken || s.keptFrameDue) return;
    const platform::Mediation& mediation = platform::Mediation::Current();
    const auto view = mediation.showing();
    if (!view) return;
    s.sawAdvert = true;
    // A 30 s advert becomes due at the first frame with 15 s or less left.
    if (mediation.secondsLeft() <= view->seconds / 2) s.keptFrameDue = true;
  }
};

}  // namespace

std::vector<Line> Parse(const std::string& text) {
  auto parse = [](const ScriptFile::Line& raw) -> std::optional<Line> {
    const auto timed = ScriptFile::SplitTimed(raw.text);
    if (!timed || !ScriptFile::ValidTime(timed->time)) throw std::runtime_error("expected 'T WHAT [ARG]'");
    Line line;
    line.time = timed->time;
    // The time is kept as written, so "1.50" is printed back as "1.50" and not reformatted.
    line.timeText = raw.text.substr(0, raw.text.find_first_of(" \t"));
    const std::string& verb = timed->verb;
    if (verb == "level_complete" || verb == "race_starting") {
      line.kind = verb == "level_complete" ? Line::Kind::LevelComplete : Line::Kind::RaceStarting;
      line.arg = Words(timed->rest);
      if (line.arg.empty()) throw std::runtime_error(verb + " needs a race mode");
    } else if (verb == "rewarded") {
      line.kind = Line::Kind::Rewarded;
      std::istringstream in(timed->rest);
      std::string option, extra;
      in >> line.arg >> option;
      if (line.arg.empty()) throw std::runtime_error("rewarded needs a placement");
      if (!option.empty() && option != "nopool") throw std::runtime_error("unknown option '" + option + "'");
      if (in >> extra) throw std::runtime_error("too many words");
      // "rewarded shop nopool" gives the placement "shop" with noPool set; any other second word
      // was refused above.
      line.noPool = option == "nopool";
    } else if (verb == "close" || verb == "session") {
      if (!timed->rest.empty()) throw std::runtime_error(verb + " takes nothing more");
      line.kind = verb == "close" ? Line::Kind::Close : Line::Kind::Session;
    } else {
      throw std::runtime_error("unknown line '" + verb + "'");
    }
    return line;
  };
  return ScriptFile::ParseLines<Line>(text, parse, [](const Line& l) { return l.time; });
}

bool Start(const std::string& path) {
  auto loaded = ScriptFile::Load<std::vector<Line>>("--dev-ads", path, Parse);
  // A script that fails to load leaves the state untouched and adds no Runner.
  if (!loaded.script) {
    engine::Log::Error(loaded.error);
    return false;
  }
  // Replacing the whole state clears the result and counters of an earlier script before the new
  // lines go in.
  S() = State{};
  S().lines = std::move(*loaded.script);
  auto host = engine::GameObject::Create("DevAds");
  engine::DontDestroyOnLoad(*host);
  host->AddComponent<Runner>();
  return true;
}

bool IsDone() { return S().done; }
// Reads 0 until the script finishes, so it means something only once IsDone is true.
int exitCode() { return S().exitCode; }

// Returns true once per script, so a caller asking every frame keeps a single screenshot.
bool TakeKeptFrame() {
  State& s = S();
  if (!s.keptFrameDue || s.keptFrameTaken) return false;
  s.keptFrameTaken = true;
  return true;
}

bool keptFrameTaken() { return S().keptFrameTaken; }

}  // namespace DevAds
