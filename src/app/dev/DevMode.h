#pragma once
// The race modes' developer harness (`--dev-mode KIND ARGS`): the start-up chain with the stored
// credential, then the mode started as its menu starts it, driven by an input script (the
// developer menu's lines, T unscaled seconds from the mode's start) or "hold" (full throttle).
// Headless, the loading screen's start button is pressed as soon as it works. Once the end
// screen is interactable and the scores have settled (uploads waited for 30 s at most) it
// prints
//   "place P of N time T", then a row per rider ("I\tplayer|ghost\tNAME\tT"),
//   "highscore BOARD uploaded|kept|none" per board,
// and by kind:
//   career Z K: "level ID", "won yes|no", "reward soft S [ITEM...]", "unlocked Z K|none";
//   with printChallenges, "challenge ID completed|failed|open TEXT" per slot of the track
//   (completed also when saved before, as the racing HUD shows it), then "saved ID ..." (the
//   ids this race added to the Missions section).
// A race not finished in 10 minutes of race time, or a start that fails, ends with exit 1.
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"

namespace DevMode {

struct Options {
  std::vector<std::string> args;  // KIND and its arguments
  std::string input;              // a script file, "hold", or empty (the player's own input)
  bool printChallenges = false;   // the track challenges' lines at the end
};

enum class State { Idle, Starting, Racing, Done, Failed };

// The KIND's arguments checked; a text saying what is wrong, none when they are good.
std::optional<std::string> CheckArgs(const std::vector<std::string>& args);

// The race begins once `startup` has resolved. False when the script cannot be read.
bool Start(const Options& options, Tessolt::Promise<> startup);
State state();
bool IsDone();
int exitCode();
// The printed lines once done (none after a failure).
const std::vector<std::string>& lines();

}  // namespace DevMode
