#pragma once
// What the developer mode's kinds beyond the career share with its harness (DevMode.cpp): the
// state, the printed lines and the uploads seen; and each kind's own start.
#include <optional>
#include <string>
#include <vector>

namespace DevMenuHarness {
class ScriptPlayer;
}

namespace DevMode::kinds {

void Fail(const std::string& text);
// The mode is loaded: the race is driven from now on.
void SetRacing();
// The result lines printed and kept; the run ends (exit 0) unless a script is still going.
void Conclude(const std::vector<std::string>& lines, bool scriptStillRunning);
// The run ends with exit 0 (a script that ran on after the lines).
void Done();
// How the upload to the board ended: true uploaded, false failed; none while it runs.
std::optional<bool> UploadResult(const std::string& board);

// `dailydash LEVEL DATE`: a text saying what is wrong with the arguments, none when good.
std::optional<std::string> CheckDailyDashArgs(const std::vector<std::string>& args);
// The day of DATE on LEVEL raced as the daily dash menu starts it, once start-up has finished.
void StartDailyDash(const std::vector<std::string>& args, const std::string& input,
                    DevMenuHarness::ScriptPlayer* script);

// `skill SKILL TRACK [SKILLS_FILE]`: a text saying what is wrong with the arguments, none when good.
std::optional<std::string> CheckSkillArgs(const std::vector<std::string>& args);
// The skill's track raced as its track card starts it, once start-up has finished. With the input
// "watch" only the teacher rides (the race camera follows it), and the run ends a second after its
// finish with "teacher finished time T", unless a recording of it ends the run.
void StartSkill(const std::vector<std::string>& args, const std::string& input, DevMenuHarness::ScriptPlayer* script);
// The watched teacher's race has started (its recording may begin).
bool WatchedRunStarted();
// A recording of the watched run ends the run, not the teacher's finish.
void SetWatchRecorded(bool recorded);

// `testtrack LEVEL`: a text saying what is wrong with the arguments, none when good.
std::optional<std::string> CheckTestTrackArgs(const std::vector<std::string>& args);
// The editor's test race of the level started from the main menu, once start-up has finished;
// the lines come once the mode has gone back to the menus.
void StartTestTrack(const std::vector<std::string>& args, const std::string& input,
                    DevMenuHarness::ScriptPlayer* script);

}  // namespace DevMode::kinds
