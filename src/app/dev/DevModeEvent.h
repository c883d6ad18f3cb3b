#pragma once
// `--dev-mode event ID TRACK`: the event of that id from the backend's event list, its track
// (0-based) started from the event's tracks menu over the main menu and the hub, as a player
// does. Once the end screen is open and the score has settled (uploads waited for 30 s at most)
// it prints "place P of N time T", a row per rider ("I\tplayer|ghost\tNAME\tT") and
// "highscore BOARD uploaded|kept|none". A refused start prints "failed TEXT" and exits 1.
#include <optional>
#include <string>
#include <vector>

namespace DevModeEvent {

std::optional<std::string> CheckArgs(const std::vector<std::string>& args);
// After start-up: the race begins; the outcome goes through DevModeHarness.h.
void Start(const std::vector<std::string>& args, const std::string& input);

}  // namespace DevModeEvent
