/*
 * Rides one level without anybody at the controls and keeps the outcome in file-wide values for
 * the state, the result line and the exit code. Start resets them, reads the script and chains
 * promises: start-up settles, the level list loads, the level is built and BeginRide puts a player
 * into the mode. From then on the mode feeds script keys to the input and watches for the finish
 * or the limits. Start does not wait for the ride, so callers poll the state.
 */
#include "app/dev/DevRide.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/dev/ScriptFile.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/util/SharedRandom.h"
#include "core/Transform.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"

namespace {

using DevRide::State;

State gState = State::Idle;
std::string gLine;
// Only a finish turns this to 0, so a ride that is still loading or under way reads as 1 too.
int gExit = 1;

void Fail(const std::string& text) {
  gState = State::Failed;
  gLine = text;
  gExit = 1;
  engine::Log::Error(text);
}

std::string ReasonText(const Tessolt::Value& reason) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so reasons
  // that are not strings fall through to the general text form.
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// The harness's mode: one local participant, no ghosts; it ends the ride at the finish or when
// the race clock reaches 10 minutes.
class DevRideMode : public GameMode {
 public:
  std::string levelId;
  DevRide::Script script;
  // Fixed steps since the ride began: a script that never starts the race still ends.
  long long steps = 0;

  void OnBackButton() override {}

  void OnCrossedFinishLine(Player& player) override {
    GameMode::OnCrossedFinishLine(player);
    // Only the ridden player's first crossing counts. Once a result stands, a later crossing
    // cannot replace it.
    if (&player != currentPlayer() || IsDoneState()) return;
    gState = State::Finished;
    gExit = 0;
    gLine = fmt::format("finish-time {} {:.6f}", levelId, player.raceTime());
  }

  void FixedUpdate() override {
    GameMode::FixedUpdate();
    // BeginRide sets isLoaded near its end, so the time spent loading does not count towards the
    // step limit.
    if (!isLoaded || IsDoneState() || !currentPlayer()) return;
    ++steps;
    const float t = gameCore->raceClock.pausableTime;
    // The step limit is 600 * 60 + 600 = 36600. It backs up the clock limit because the race clock
    // can stand still, while steps grows on each call that gets this far.
    if (t >= DevRide::kMaxRaceSeconds || steps > static_cast<long long>(DevRide::kMaxRaceSeconds * 60) + 600) {
      gState = State::NotFinished;
      gExit = 1;
      gLine = fmt::format("not-finished {} distance {:.6f}", levelId, currentPlayer()->distanceTraveled());
    }
  }

  static bool IsDoneState() {
    return gState == State::Finished || gState == State::NotFinished || gState == State::Failed;
  }
};

DevRideMode* gMode = nullptr;

// Needs a built level, since the track is dereferenced. The order matters: the generator is seeded
// before the player is made, because a draw in between would change the sled, and the input hook
// is in place before Restart, so the race does not start without it.
void BeginRide(DevRideMode* mode) {
  // The same sled and the same run every time.
  ZarnothUtils::SharedRandom::InitState(DevRide::kSeed);
  ZarnNet::Glimra::UserData::Equipment equipment;
  Tessolt::Deferred<> loaded;
  Player* player = Player::InstantiateLocalPlayer(loaded, equipment, *mode->gameCore->track, false, true,
                                                  PlayerGravity::GravitySettings{}, mode);
  mode->AddPlayer(player);
  mode->currentPlayer(player);
  HUD::instance()->ShowGame(mode);
  mode->harnessInput = [mode](GameInput& input) {
    // The key is looked up by the race clock on each call. Before the first key's time there is
    // none, and the input stays as it came.
    const DevRide::Key* k = mode->script.At(mode->gameCore->raceClock.pausableTime);
    if (!k) return;
    input.SetThrottle(k->throttle);
    input.SetBrake(k->brake);
    input.SetLean({k->leanX, k->leanY});
  };
  mode->gameCore->Restart();
  mode->isLoaded = true;
  RaceEscape::SetRaceRunning(true);
  gState = State::Riding;
}

}  // namespace

namespace DevRide {

Script Script::Parse(const std::string& text) {
  Script s;
  s.keys = ScriptFile::ParseLines<Key>(
      text,
      [](const ScriptFile::Line& line) {
        std::istringstream fields(line.text);
        Key k;
        int throttle = 0, brake = 0;
        std::string rest;
        // The second read succeeds only if a sixth field follows, which is an error as well. "1.5
        // 1 0 -0.5 0" becomes throttle on, brake off and a lean of -0.5 at 1.5 seconds; "1.5 2 0 0
        // 0" throws because the throttle is neither 0 nor 1.
        if (!(fields >> k.time >> throttle >> brake >> k.leanX >> k.leanY) || (fields >> rest) ||
            !std::isfinite(k.time) || !std::isfinite(k.leanX) || !std::isfinite(k.leanY) ||
            (throttle != 0 && throttle != 1) || (brake != 0 && brake != 1) || std::abs(k.leanX) > 1 ||
            std::abs(k.leanY) > 1 || k.time < 0)
          throw std::runtime_error("expected \"time throttle(0|1) brake(0|1) leanX leanY\" with leans in -1..1");
        k.throttle = throttle != 0;
        k.brake = brake != 0;
        return std::optional<Key>(k);
      },
      [](const Key& k) { return k.time; });
  return s;
}

Script Script::Hold() {
  Script s;
  s.keys.push_back(Key{0, true, false, 0, 0});
  return s;
}

// Relies on keys standing in ascending time, since the scan stops at the first later key. With
// keys at 0, 1.5 and 3, a time of 2 gives the key at 1.5, and a time of exactly 3 gives the last.
// The pointer goes into keys, so it holds only while that vector is unchanged.
const Key* Script::At(double time) const {
  const Key* key = nullptr;
  for (const Key& k : keys) {
    if (k.time > time) break;
    key = &k;
  }
  return key;
}

bool Start(const std::string& levelId, const std::string& scriptArg, Tessolt::Promise<> startup) {
  // Clears what an earlier ride left, so its result cannot be read as this one's.
  gState = State::Loading;
  gLine.clear();
  gExit = 1;
  Script script = Script::Hold();
  if (scriptArg != "hold") {
    auto loaded = ScriptFile::Load<Script>("--dev-ride", scriptArg, Script::Parse);
    if (!loaded.script) {
      Fail(loaded.error);
      return false;
    }
    script = std::move(*loaded.script);
  }
  LevelEnvironments::RegisterAll();
  LevelManager* manager = LevelManager::instance();
  if (!manager) {
    Fail("Developer ride '" + levelId + "': the level manager could not be made");
    return false;
  }
  // Keeps the manager's object alive across scene changes, as the promise chain below still works
  // with it.
  engine::DontDestroyOnLoad(manager->gameObject());
  auto object = engine::GameObject::Create("DevRideMode");
  gMode = object->AddComponent<DevRideMode>();
  gMode->levelId = levelId;
  gMode->script = std::move(script);
  engine::Handle<engine::Component> host(manager);
  DevRideMode* mode = gMode;
  auto load = [host, mode, levelId] {
    mode->gameCore->LoadLevel(levelId, -1)
        .Then([mode](Level* level) {
          mode->level = level;
          level->Batch();
          BeginRide(mode);
        })
        .Fail([levelId](const Tessolt::Value& r) { Fail("Developer ride '" + levelId + "': " + ReasonText(r)); });
  };
  // The sled is drawn from the catalogues, which the start-up chain loads; a failed chain is
  // logged there and the ride goes on with what loaded.
  startup.Finally([host, load, levelId] {
    LevelManager::instance()->LoadBundledLevelMetas(host).Then(load).Fail([levelId](const Tessolt::Value& r) {
      Fail("Developer ride '" + levelId + "': the built-in level list could not be read: " + ReasonText(r));
    });
  });
  // True means only that loading has been set going. Later failures come through state() and
  // resultLine().
  return true;
}

State state() { return gState; }

bool IsDone() { return gState == State::Finished || gState == State::NotFinished || gState == State::Failed; }

const std::string& resultLine() { return gLine; }

int exitCode() { return gExit; }

}  // namespace DevRide
