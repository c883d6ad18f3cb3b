/*
 * Plays a timed script of input, clicks and printouts against the menus and keeps the run's state
 * and exit code in two variables shared by the whole harness. Script text is parsed into steps
 * ordered by time, and a ScriptRunner component on an object kept across scenes plays them frame
 * by frame. Start opens the named screen once start-up has resolved, and its runner ends the run;
 * StartWithGame plays from the first frame and does not end it. Failures go through Fail, which
 * logs them and stops the runner by changing the state.
 */
#include "app/DevMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"

namespace {

using DevMenuHarness::State;
using DevMenuHarness::Step;

State gState = State::Idle;
// Begins as a failure, so a run cut short before it is done reports 1. Only the runner's normal
// end and Stop set it to 0.
int gExit = 1;

constexpr int kScriptPad = 0;
// The finger a click presses with: apart from those a script's touch lines use.
constexpr int kClickFinger = 9;
// How long a click of the ordinary start's script waits for its object.
constexpr double kStartClickWait = 5.0;

void Fail(const std::string& text) {
  gState = State::Failed;
  gExit = 1;
  engine::Log::Error("Developer menu: " + text);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Flushed after each line, so a program reading the output through a pipe sees an answer when it
  // is printed and not when a buffer fills.
  std::fflush(stdout);
}

// Carriage returns count as blanks, so script files with Windows line ends parse the same. Text of
// blanks alone gives an empty string.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The active object of that name drawn last (a popup's button over the menu's of one name).
engine::RectTransform* FindActive(const std::string& name) {
  engine::RectTransform* found = nullptr;
  for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>(false))
    if (rt->gameObject().name == name && rt->gameObject().activeInHierarchy()) found = rt;
  return found;
}

// The centre of the object's rectangle on the screen (pixels, origin bottom left).
engine::Vector2 ScreenCentre(const engine::RectTransform& rt) {
  // The corners are read right after a layout pass; without it, a screen opened or moved in this
  // frame could still give its old rectangle.
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 corners[4];
  rt.GetWorldCorners(corners);
  const engine::Canvas* canvas = rt.gameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? const_cast<engine::Canvas*>(canvas)->rootCanvas()->eventCamera() : nullptr;
  // Opposite corners give the middle even of a rotated rectangle: (100, 40) and (300, 80) give
  // (200, 60).
  const engine::Vector3 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2,
                            (corners[0].z + corners[2].z) / 2};
  return engine::RectTransform::WorldToScreenPoint(camera, mid);
}

// `next` is the first step not yet played and `seconds` the unscaled time since the script began.
// `release` holds the point of a press until the following frame, so at most one click is under
// way at a time.
class ScriptRunner : public engine::Component {
 public:
  DevMenuHarness::Script script;
  size_t next = 0;
  double seconds = 0;
  double end = DevMenuHarness::kEndDelay;
  // A click's release, the frame after its press.
  std::optional<engine::Vector2> release;
  bool opening = false;
  // The ordinary start's script: it runs from the first frame and leaves the run's end to
  // --frames.
  bool endsRun = true;

 protected:
  void Update() override {
    // The script's clock starts as the screens asked for begin to open.
    if (opening) {
      opening = false;
      gState = State::Running;
      engine::Log::Debug(fmt::format("Developer menu: the script starts at frame {}", engine::Time::frameCount()));
      // This frame's time is not counted, so a slow opening does not eat into the script; a step
      // at time 0 plays in the next frame.
      return;
    }
    if (gState != State::Running) return;
    seconds += engine::Time::unscaledDeltaTime();
    // Sent before the steps are looked at, and at the point that was pressed even if the object
    // has moved since. Clearing it lets the next click press in this same frame.
    if (release) {
      engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Ended, *release);
      release.reset();
    }
    // One input event a frame for each key, finger, pad button or axis, as the race harness
    // does; clicks and prints wait behind an input line held back, keeping the script's order.
    std::vector<std::pair<int, int>> sources;
    while (next < script.steps.size() && script.steps[next].time <= seconds) {
      const Step& step = script.steps[next];
      if (step.kind == Step::Kind::Input) {
        const auto source = DevRace::SourceOf(step.input);
        // Breaking off leaves `next` on the held line, which is tried first in the next frame,
        // when `sources` starts empty again. Two lines for one key, both due at 1.0, thus go out
        // in successive frames, and a print behind them waits as well.
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) break;
        sources.push_back(source);
        DevRace::Inject(step.input, kScriptPad);
      } else if (step.kind == Step::Kind::Click) {
        // Set here only when a click has already pressed in this very frame; the second click
        // waits until the first is released.
        if (release) break;
        const std::optional<engine::Vector2> point = DevMenuHarness::ClickPoint(step.name);
        if (!point && !endsRun) {
          // The ordinary start's script may meet a screen still on its way, or a folder where it
          // is never shown (the terms already accepted): the click waits a while, then is
          // skipped.
          if (seconds - step.time < kStartClickWait) break;
          // The clock runs on during the wait: a click due at 3.0 is given up once 8.0 is reached,
          // and steps that fell due meanwhile then play at once, one input per source a frame as
          // usual.
          engine::Log::Warning(fmt::format("Start script: {:.3f} click {}: no active object of that name (skipped)",
                                           step.time, step.name));
          ++next;
          continue;
        }
        if (!point) {
          Fail(fmt::format("{:.3f} click {}: no active object of that name", step.time, step.name));
          return;
        }
        const engine::Vector2 at = *point;
        engine::Log::Debug(fmt::format("Developer menu: click {} at {:.1f},{:.1f}", step.name, at.x, at.y));
        engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Began, at);
        release = at;
      } else if (step.kind == Step::Kind::Print) {
        Say(DevMenuHarness::StackLine());
      } else {
        Say(DevMenuHarness::MarginsLine());
      }
      ++next;
    }
    // A step held back past `end` delays the finish, and so does a finger still down. With a last
    // line at 4.0 the run ends at 5.0 at the earliest.
    if (endsRun && next >= script.steps.size() && !release && seconds >= end) {
      gState = State::Done;
      gExit = 0;
    }
  }
};

}  // namespace

namespace DevMenuHarness {

// Click and print lines are read here, and any other line goes to the race harness's parser.
// Parsing stops at the first bad line; its number counts blank and comment lines too, so it
// matches the file in an editor.
Script Script::Parse(const std::string& text) {
  Script s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    auto bad = [n](const std::string& what) { return std::runtime_error(fmt::format("line {}: {}", n, what)); };
    std::string bare = line;
    // The cut comes before the line is split, so an object whose name contains # cannot be
    // clicked.
    if (auto hash = bare.find('#'); hash != std::string::npos) bare.resize(hash);
    bare = Trim(bare);
    if (bare.empty()) continue;
    std::istringstream fields(bare);
    double time = 0;
    std::string verb;
    fields >> time >> verb;
    Step step;
    // The extraction fails when a line does not begin with a number and a word; such a line falls
    // through to the race parser, which accepts it or supplies the error text.
    if (fields && (verb == "click" || verb == "print")) {
      if (!std::isfinite(time) || time < 0) throw bad("T must be seconds, 0 or more");
      step.time = time;
      std::string rest;
      // The whole rest of the line is the name, so "2.5 click Play Button" presses the object
      // "Play Button".
      std::getline(fields, rest);
      rest = Trim(rest);
      if (verb == "click") {
        if (rest.empty()) throw bad("expected \"T click NAME\"");
        step.kind = Step::Kind::Click;
        step.name = rest;
      } else if (rest.empty()) {
        step.kind = Step::Kind::Print;
      } else if (rest == "margins") {
        step.kind = Step::Kind::PrintMargins;
      } else {
        throw bad("expected \"T print\" or \"T print margins\"");
      }
    } else {
      try {
        step.input = *DevRace::Script::ParseLine(bare);
      } catch (const std::runtime_error& e) {
        throw bad(std::string(e.what()) + ", or \"T click NAME\", \"T print\", \"T print margins\"");
      }
      step.time = step.input.time;
    }
    // The runner looks only at the step at `next`, so a step with an earlier time further down
    // would play late. Equal times are allowed and keep the order of the file.
    if (!s.steps.empty() && step.time < s.steps.back().time) throw bad("time goes back");
    s.steps.push_back(std::move(step));
  }
  return s;
}

// Asked by both starts to decide whether to announce a pad; a script without pad lines brings none
// in.
bool Script::usesPad() const {
  return std::any_of(steps.begin(), steps.end(), [](const Step& s) {
    return s.kind == Step::Kind::Input &&
           (s.input.kind == DevRace::Event::Kind::PadButton || s.input.kind == DevRace::Event::Kind::PadAxis);
  });
}

double Script::endTime() const { return (steps.empty() ? 0 : steps.back().time) + kEndDelay; }

std::string StackLine() {
  std::string line = "menus";
  for (const std::string& name : DevMenuScreens::MenuNames()) line += " " + name;
  line += " | popups";
  for (const std::string& name : DevMenuScreens::PopupNames()) line += " " + name;
  return line;
}

std::string MarginsLine() {
  const DevMenuScreens::Margins m = DevMenuScreens::MenuCanvasMargins();
  // Halves round away from zero, so a margin of 43.5 prints as 44.
  return fmt::format("margins {} {} {} {}", std::lround(m.left), std::lround(m.right), std::lround(m.bottom),
                     std::lround(m.top));
}

std::optional<engine::Vector2> ClickPoint(const std::string& name) {
  engine::RectTransform* target = FindActive(name);
  if (!target) return std::nullopt;
  return ScreenCentre(*target);
}

std::string ResultLine(const std::string& popupType, int result) {
  return fmt::format("result {} {}", popupType, result);
}

namespace {

std::optional<Script> ReadScript(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    Fail("--input: cannot read " + path);
    return std::nullopt;
  }
  std::stringstream text;
  text << f.rdbuf();
  try {
    return Script::Parse(text.str());
  } catch (const std::exception& e) {
    Fail("--input " + path + ": " + e.what());
    return std::nullopt;
  }
}

}  // namespace

// The state is Running at once, so the clock starts with the runner's first Update and `opening`
// is not used. When the script cannot be read, false comes back with the state left at Failed.
bool StartWithGame(const std::string& input) {
  std::optional<Script> script = ReadScript(input);
  if (!script) return false;
  gState = State::Running;
  auto host = engine::GameObject::Create("StartScript");
  engine::DontDestroyOnLoad(*host);
  auto* runner = host->AddComponent<ScriptRunner>();
  runner->endsRun = false;
  runner->script = std::move(*script);
  if (runner->script.usesPad()) engine::Input::InjectPadAdded(kScriptPad, "Script pad");
  return true;
}

// An unreadable script and a type name unknown after registration are both refused here with
// false, before anything opens. The runner is created now but idles while the state is Starting,
// until the promise resolves and sets `opening`.
bool Start(const Options& options, Tessolt::Promise<> startup) {
  gState = State::Starting;
  gExit = 1;
  Script script;
  if (!options.input.empty()) {
    std::ifstream f(options.input);
    if (!f) {
      Fail("--input: cannot read " + options.input);
      return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    try {
      script = Script::Parse(text.str());
    } catch (const std::exception& e) {
      Fail("--input " + options.input + ": " + e.what());
      return false;
    }
  }
  // Only while the script runs: popups torn down with the program settle too, unanswered.
  DevMenuScreens::Register([](const std::string& type, int result) {
    if (gState == State::Running) Say(ResultLine(type, result));
  });
  if (!DevMenuScreens::IsKnownType(options.name)) {
    Fail("--dev-menu: no menu or popup type \"" + options.name + "\"");
    return false;
  }
  auto host = engine::GameObject::Create("DevMenuScript");
  engine::DontDestroyOnLoad(*host);
  auto* runner = host->AddComponent<ScriptRunner>();
  // The end time and the pad check are taken before the script is moved into the runner;
  // afterwards the local copy can no longer be relied on.
  runner->end = script.endTime();
  const bool pad = script.usesPad();
  runner->script = std::move(script);
  // The callback checks this handle and not the raw pointer, so a start-up that resolves after the
  // runner is gone opens nothing.
  engine::Handle<engine::Component> alive(runner);
  const std::string name = options.name;
  startup
      .Then([alive, name, pad] {
        if (!alive) return;
        if (pad) engine::Input::InjectPadAdded(kScriptPad, "Script pad");
        if (auto problem = DevMenuScreens::OpenOverMainMenu(name)) {
          Fail(*problem);
          return;
        }
        static_cast<ScriptRunner*>(alive.Get())->opening = true;
      })
      .Fail([](const Tessolt::Value& reason) { Fail("start-up failed: " + Tessolt::ValueText(reason)); });
  return true;
}

void Stop() {
  // A run that has failed keeps its state and its exit code; only one still starting or running
  // turns into a success.
  if (gState == State::Running || gState == State::Starting) gState = State::Done, gExit = 0;
}

State state() { return gState; }

bool IsDone() { return gState == State::Done || gState == State::Failed; }

int exitCode() { return gExit; }

}  // namespace DevMenuHarness
