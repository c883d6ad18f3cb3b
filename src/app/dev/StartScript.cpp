/*
 * Loads a menu script, plays it through a DevMenuHarness player and remembers whether it ended
 * with a problem.
 */
#include "app/dev/StartScript.h"

#include <stdexcept>

#include "app/dev/DevMenu.h"
#include "core/Log.h"

namespace StartScript {

namespace {
bool gFailed = false;
}  // namespace

bool Start(const std::string& path) {
  // Clears an earlier run's result. A script that fails to load returns false and leaves this
  // false.
  gFailed = false;
  DevMenuHarness::Script script;
  try {
    script = DevMenuHarness::Script::Load(path);
  } catch (const std::runtime_error& e) {
    engine::Log::Error(std::string("Start script: ") + e.what());
    return false;
  }
  DevMenuHarness::ScriptPlayer* player = DevMenuHarness::CreatePlayer(std::move(script), "StartScript");
  player->missingClickWait = kClickWaitSeconds;
  player->missingClickWaitFrames = kClickWaitFrames;
  // Set before Begin, so no ending is missed; no problem leaves the flag alone.
  player->finished = [](const std::optional<std::string>& problem) {
    if (!problem) return;
    engine::Log::Error("Start script: " + *problem);
    gFailed = true;
  };
  player->AddPad();
  player->Begin();
  return true;
}

bool failed() { return gFailed; }

}  // namespace StartScript
