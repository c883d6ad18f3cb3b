#pragma once
// The developer harness's league qualification and leaderboard watching kinds (DevMode.h):
//   league FILE TRACK: the event read from FILE (JSON as the event list sends it), its tracks
//     given 1,200 free seconds and track TRACK (0-based) raced on the league's loan sled as its
//     track card starts it; the end lines as for every kind once the end screen is up.
//   watch BOARD LEVEL [N]: the top N rows (5) of BOARD watched on LEVEL as the career's track
//     information starts it; "ghost NAME T" (its recorded time) as each ghost finishes, done
//     once every ghost has.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/DevMenu.h"

namespace DevModeLeague {

bool Handles(const std::string& kind);
std::optional<std::string> CheckArgs(const std::vector<std::string>& args);

struct Run {
  std::vector<std::string> args;
  std::string input;  // "hold", a script (already made into `script`) or empty
  DevMenuHarness::ScriptPlayer* script = nullptr;
  // Once racing; then done with the printed lines and exit 0, or failed with the text.
  std::function<void()> racing;
  std::function<void(const std::vector<std::string>& lines)> done;
  std::function<void(const std::string& text)> failed;
};
// Starts the kind; start-up has resolved.
void Start(Run run);

}  // namespace DevModeLeague
