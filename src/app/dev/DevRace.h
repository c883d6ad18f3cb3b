#pragma once
// The race's developer harness (`--dev-race ID`): a play mode with the generic finish, rewind
// and nitro on and name tags shown, racing the local rider against the level's ghosts (all by
// default) with the shared generator seeded with a fixed value. It is playable in the window
// (it says what starts it, pauses to the pause popup, and at the finish shows the end screen's
// table until Enter or Escape); an input script (or "hold") drives it headless. It ends once the
// finished sled has stopped (in the window, once the end screen is left), with the end screen's
// lines, or after 10 minutes of race time without a finish.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputCodes.h"
#include "foundation/promise/Promise.h"

namespace DevRace {

// One line of an input script: "T key down|up NAME", "T touch ID down|move|up X Y" (screen
// pixels of 1280x720, origin bottom left), "T pad button|axis NAME V", "T click NAME" (a tap at
// the centre of the active object NAME, as the menu harness's click; the race waits up to
// kClickWaitSeconds for it to show, then fails); T is seconds of frames since the level loaded
// (each at most the race clock's longest frame), counted on while the race is paused or
// rewound; '#' starts a comment. Lines are applied in time order.
struct Event {
  enum class Kind { Key, Touch, PadButton, PadAxis, Click };
  double time = 0;
  Kind kind = Kind::Key;
  engine::KeyCode key{};
  bool down = false;
  int finger = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  float x = 0, y = 0;
  engine::PadButton button{};
  engine::PadAxis axis{};
  float value = 0;
  std::string name;  // Click
};
struct Script {
  std::vector<Event> events;
  // Throws std::runtime_error naming the bad line.
  static Script Parse(const std::string& text);
  // One line: none for a blank or comment line; throws std::runtime_error saying what is wrong.
  static std::optional<Event> ParseLine(std::string line);
  bool usesPad() const;
};
constexpr double kClickWaitSeconds = 5.0;
// Hands the event to engine input (pad events as pad `pad`'s); a click is the race harness's.
void Inject(const Event& e, int pad);
// The key, finger, pad button or axis an event belongs to: one event of each a frame.
std::pair<int, int> SourceOf(const Event& e);

struct Options {
  std::string levelId;
  // Ghosts raced: the level's first N (none given: all).
  std::optional<int> ghosts;
  // "hold" (full throttle), a script file, or empty (the player's keys, pads and touches).
  std::string input;
  std::string saveReplay;
  std::string cacheReplay;
  std::string cacheGhost;
  std::string cameraLog;  // the race camera's CSV log, one line a fixed step
  // The ghost generator's: the local rider's sled tier (default the level's target, a basic
  // sled) and the shared generator's seed (default kSeed).
  std::optional<int> tier;
  std::optional<int> seed;
  // Raced from the menus: the level and riders load under the loading screen, which the race
  // leaves by its start button; the finish and the pause popup's exit go back to the menus.
  bool fromMenu = false;
};

enum class State { Idle, Loading, Racing, Finished, NotFinished, Failed };

constexpr int kSeed = 20231;
constexpr float kMaxRaceSeconds = 600;

// Registers the mode's template; the race begins once `startup` has settled and the level has
// been built. False when the input script cannot be read.
bool Start(const Options& options, Tessolt::Promise<> startup);
// The menus' race (`fromMenu`), once the loading screen has faded in: the same mode, its end
// back to the menus. False when it could not be made (logged).
bool StartFromMenu(const std::string& levelId);
State state();
bool IsDone();
// The end screen ("place P of N time T", then a row per participant), or the failure.
const std::string& resultText();
int exitCode();

}  // namespace DevRace
