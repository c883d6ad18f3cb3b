#pragma once
// The menus' developer harness (`--dev-menu NAME`): the start routine as the other harnesses run
// it, then the main menu and NAME (a menu or a popup type, opened by its type name through the
// menus' and popups' own paths). `DevMenu` is a menu of this harness with one button per
// standard popup and a race started as a player starts one. An input script drives it: the race
// harness's lines (`DevRace::Script`), with T unscaled seconds since NAME was opened (a pause
// stops no script), and
//   "T click NAME"    a press and release at the centre of the active object NAME, through the
//                     engine's event system (engine input's touches);
//   "T print"         prints "menus A B | popups X": the menus bottom first, the popups oldest
//                     first;
//   "T print margins" prints "margins L R B T": the menu canvas's safe-area margins.
// A standard popup prints "result TYPE N" as it settles. The run ends 1 s after the last line.
#include <optional>
#include <string>
#include <vector>

#include "app/DevRace.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"

namespace DevMenuHarness {

struct Step {
  enum class Kind { Input, Click, Print, PrintMargins };
  double time = 0;
  Kind kind = Kind::Input;
  DevRace::Event input;  // Input
  std::string name;      // Click: the object's name
};

struct Script {
  std::vector<Step> steps;
  // Throws std::runtime_error naming the bad line.
  static Script Parse(const std::string& text);
  bool usesPad() const;
  // When the run ends: 1 s after the last line (1 s without lines).
  double endTime() const;
};

struct Options {
  std::string name;   // the menu or popup type opened over the main menu
  std::string input;  // a script file, or empty (the player's own input)
};

enum class State { Idle, Starting, Running, Done, Failed };

constexpr double kEndDelay = 1.0;

// Registers the harness; the menus open once `startup` has resolved. False when the script
// cannot be read.
bool Start(const Options& options, Tessolt::Promise<> startup);
// The ordinary start's `--input FILE`: the same lines, T seconds since the game started; a click
// waits up to 5 s for its object, then is skipped (logged); the run ends as --frames says. False when the script cannot be read (logged).
bool StartWithGame(const std::string& input);
// The run stops here (out of frames): nothing more is printed.
void Stop();
State state();
bool IsDone();
int exitCode();

// The lines "T print" and "T print margins" write (also for tests).
std::string StackLine();
std::string MarginsLine();
// Where "T click NAME" presses: the centre of the active object NAME drawn last, in screen
// pixels (origin bottom left); none without one.
std::optional<engine::Vector2> ClickPoint(const std::string& name);
// What a standard popup writes as it settles.
std::string ResultLine(const std::string& popupType, int result);

}  // namespace DevMenuHarness
