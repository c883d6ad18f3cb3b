#pragma once
// What a race mode's own developer-mode driver shares with DevMode.cpp: failing, racing, the
// result lines (printed; done once a script has run to its end), the uploads by board.
#include <optional>
#include <string>
#include <vector>

#include "app/dev/DevMenu.h"
#include "core/GameObject.h"
#include "foundation/promise/Promise.h"

namespace engine {
class Component;
}
class GameMode;
class UserTrackResult;
namespace DevMenuHarness {
class ScriptPlayer;
}

namespace DevMode::harness {

void Fail(const std::string& text);
void SetRacing();
bool IsRacing();
void Conclude(const std::vector<std::string>& lines);
// How the upload to the board ended (true: uploaded); none while it has not.
std::optional<bool> UploadEnded(const std::string& boardId);
// The input script, none for "hold" or the player's own input.
DevMenuHarness::ScriptPlayer* script();
// The harness's scene object, a listener for requests.
engine::Component* host();

// What every kind's driver does alike.
// A rejection's text.
std::string ReasonText(const Tessolt::Value& reason);
// The whole text as a number.
bool ParseInt(const std::string& text, int& out);
// Presses the loading screen's race button when headless; false while the screen shows.
bool RaceEntered();
// The player's input from now on: the throttle held for "hold", else the script begun (if any).
void StartInput(GameMode& mode, const std::string& input, DevMenuHarness::ScriptPlayer* script);
// After the finish settled: the scores synced at the first call, then true while an upload to one
// of `boards` has not ended (signed in, and for 30 s at the most).
bool UploadsPending(std::optional<double>& settledAt, const std::vector<std::string>& boards);
// "place P of N time T", then one line a result row: rank, "player" or "ghost", name and time.
std::vector<std::string> ResultLines(UserTrackResult result, float raceTime);

// A kind's driver on a scene object of its own that outlives scene loads, given the input and
// script; the script's end marks it `scriptDone`, a script's problem fails the run.
template <class Driver>
Driver* MakeDriver(const char* name, const std::string& input, DevMenuHarness::ScriptPlayer* script) {
  auto host = engine::GameObject::Create(name);
  engine::DontDestroyOnLoad(*host);
  auto* driver = host->template AddComponent<Driver>();
  driver->input = input;
  driver->script = script;
  engine::Handle<engine::Component> alive(driver);
  if (script)
    script->finished = [alive](const std::optional<std::string>& problem) {
      if (problem) {
        Fail("Developer mode: " + *problem);
        return;
      }
      if (auto* d = static_cast<Driver*>(alive.Get())) d->scriptDone = true;
    };
  return driver;
}

}  // namespace DevMode::harness
