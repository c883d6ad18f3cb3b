/*
 * Runs one scripted race of computer riders and keeps its outcome in file-level state: the stage,
 * the error text, the results and the current mode. Start checks the config, creates the mode,
 * then chains start-up, the level list, the level build, the riders and their looks before the
 * gate opens. From there the mode's FixedUpdate watches the riders and, on the step that ends the
 * race, writes the results and sets Done. Rerun goes back to the gate with the same riders, while
 * Stop and ResetScene drop the mode. Callbacks hold handles, because the mode can be gone by the
 * time they run.
 */
#include "app/dev/DevAi.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/EntryPoint.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/util/SharedRandom.h"
#include "garage/SledEquipment.h"
#include "level/builder/Level.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "race/ai/FuzzyAI.h"
#include "race/ai/NeuralAI.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/participant/Player.h"

namespace {

using DevAi::State;

State gState = State::Idle;
std::string gError;
std::vector<DevAi::RiderResult> gResults;

// Failed also satisfies IsDone, so a caller stepping frames stops here instead of using up its
// frame limit.
void Fail(const std::string& text) {
  gState = State::Failed;
  gError = text;
  engine::Log::Error(text);
}

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// Metres a rider must gain to count as moving on.
constexpr float kStallProgress = 0.5f;

// A rider that can still change its result.
bool StillRacing(const Player& p) { return !p.laps.hasCrossedFinishLine && !(p.hasNeuralAI() && p.isRagdolling()); }

// The harness's mode: computer riders only; the race ends when none can still change its result
// or the race clock reaches the limit.
class DevAiMode : public GameMode {
 public:
  DevAi::Config config;
  // Start order; `players` is kept in race order.
  std::vector<Player*> riders;
  // True from Go until the step that writes the results, so the results are gathered once a run
  // although FixedUpdate keeps being called.
  bool racing = false;
  // Per rider: the furthest distance and the race time it was reached (stall check).
  std::vector<float> bestX, bestAt;

  void OnBackButton() override {}

  void FixedUpdate() override {
    GameMode::FixedUpdate();
    if (!isLoaded || !racing) return;
    const float now = gameCore->raceClock.pausableTime;
    bool any = false;
    for (size_t i = 0; i < riders.size(); ++i) {
      const Player& p = *riders[i];
      // Progress is measured from the last recorded best, not from the previous step, so slow
      // gains add up: with a best of 100 m, 100.3 changes nothing and 100.6 becomes the new best.
      if (p.distanceTraveled() > bestX[i] + kStallProgress) {
        bestX[i] = p.distanceTraveled();
        bestAt[i] = now;
      }
      // With stallSeconds 5 and a best set at 20 s, the rider stops holding the race open once the
      // clock passes 25 s. It counts again if it later gains ground, provided another rider has
      // kept the race going.
      const bool stalled = config.stallSeconds > 0 && now - bestAt[i] > config.stallSeconds;
      any = any || (StillRacing(p) && !stalled);
    }
    // One rider still in play is enough to continue, but the time limit ends the race regardless.
    // Riders cut off this way are reported by distance, as neither finished nor crashed out.
    if (any && gameCore->raceClock.pausableTime < config.maxRaceSeconds) return;
    racing = false;
    gResults.clear();
    for (const Player* p : riders) {
      DevAi::RiderResult r;
      r.finished = p->laps.hasCrossedFinishLine;
      r.finishTime = p->raceTime();
      r.distance = p->distanceTraveled();
      r.crashedOut = !r.finished && p->hasNeuralAI() && p->isRagdolling();
      gResults.push_back(r);
    }
    gState = State::Done;
  }

  void ApplyGenomes(const std::vector<Genome>& genomes) {
    // An empty list leaves the riders' networks as they are, and also keeps the modulo below from
    // dividing by zero. Three genomes over eight riders are dealt 0, 1, 2, 0, 1, 2, 0, 1; riders
    // without a NeuralAI are passed over.
    if (genomes.empty()) return;
    for (size_t i = 0; i < riders.size(); ++i)
      if (auto* ai = dynamic_cast<NeuralAI*>(riders[i]->playerAI)) ai->SetGenome(genomes[i % genomes.size()]);
  }

  // Behind the gate, then the gate open at once.
  void Go() {
    // Seeded again although BeginRace did so, because building the sleds draws from the same
    // generator. A Rerun builds no sleds, so without this its race would start from a different
    // random state.
    ZarnothUtils::SharedRandom::InitState(DevAi::kSeed);
    gameCore->Restart();
    gameCore->StartRace();
    racing = true;
    // Far below any real distance, so the first step records each rider's starting position and
    // time as its first best.
    bestX.assign(riders.size(), -1e30f);
    bestAt.assign(riders.size(), 0.0f);
    gState = State::Racing;
  }
};

// Null while there is no race. Start sets it; Stop and ResetScene clear it, and late callbacks
// compare against it to see whether their race is still the current one.
DevAiMode* gMode = nullptr;
std::optional<Tessolt::Promise<>> gStartup;

// Opens the race once every rider's looks stand (or failed to), as the game's add operations
// wait for them: no racing frame composes a rider's looks.
void GoWhenLoaded(DevAiMode* mode, const std::vector<Tessolt::Promise<>>& loaded) {
  // Shared by the copies of the handler, one arrival per rider: with eight riders the first seven
  // only count down and the eighth opens the race. An empty list would never open it, which Start
  // rules out by refusing fewer than one rider.
  auto pending = std::make_shared<size_t>(loaded.size());
  engine::Handle<DevAiMode> handle(mode);
  auto arrived = [handle, pending] {
    if (--*pending > 0) return;
    DevAiMode* m = handle.Get();
    // Looks can arrive after Stop or after another Start; such a late arrival must not open a gate
    // for a race that was replaced.
    if (!m || gMode != m || gState != State::Loading) return;
    // Until this is set, FixedUpdate ignores the riders and mode() returns null.
    m->isLoaded = true;
    RaceEscape::SetRaceRunning(true);
    m->Go();
  };
  for (const Tessolt::Promise<>& p : loaded) {
    // A handler added to a settled promise never runs.
    if (p.State() == Tessolt::DeferredState::Pending)
      p.Finally(arrived);
    else
      arrived();
  }
}

void BeginRace(DevAiMode* mode) {
  // The same sleds and the same race every time.
  ZarnothUtils::SharedRandom::InitState(DevAi::kSeed);
  const int tier = mode->gameCore->track->targetSnowmobileTier();
  std::vector<Tessolt::Promise<>> loaded;
  for (int i = 0; i < mode->config.riders; ++i) {
    // Each rider a common sled of the level's tier, as a developer ride's local rider gets.
    ZarnNet::Glimra::UserData::Equipment equipment;
    equipment.bikeTier = tier;
    equipment.bikes[tier] = BikeTools::CreateRandom(tier, BikePartRarity::Common, BikePartRarity::Common, false, -1);
    Tessolt::Deferred<> looks;
    Player* p = mode->config.kind == DevAi::Kind::Neural
                    ? Player::InstantiateAI<NeuralAI>(looks, equipment, *mode->gameCore->track)
                    : Player::InstantiateAI<FuzzyAI>(looks, equipment, *mode->gameCore->track);
    loaded.push_back(looks.Promise());
    mode->AddPlayer(p);
    mode->riders.push_back(p);
  }
  // front() needs at least one rider, which the range check in Start guarantees.
  mode->currentPlayer(mode->riders.front());
  mode->ApplyGenomes(mode->config.genomes);
  GoWhenLoaded(mode, loaded);
}

}  // namespace

namespace DevAi {

std::optional<Kind> ParseKind(const std::string& text) {
  if (text == "fuzzy") return Kind::Fuzzy;
  if (text == "neural") return Kind::Neural;
  return std::nullopt;
}

bool Start(const Config& configIn, Tessolt::Promise<> startup) {
  // Comes before the checks, so even a refused config ends the earlier race.
  Stop();
  gState = State::Loading;
  gError.clear();
  gResults.clear();
  Config config = configIn;
  if (config.riders < 1 || config.riders > kMaxRiders) {
    Fail(fmt::format("--dev-ai: {} riders; a race holds 1 to {}", config.riders, kMaxRiders));
    return false;
  }
  // Only network riders without genomes of their own read the file; a missing or unreadable one
  // refuses the start here, before any scene object is made.
  if (config.kind == Kind::Neural && config.genomes.empty()) {
    const auto path = std::filesystem::path(engine::Application::ContentPath()) / Genome::kNeuralGenomeFile;
    try {
      config.genomes.push_back(Genome::Load(path));
    } catch (const std::exception& e) {
      Fail(std::string("--dev-ai: the network riders' genome: ") + e.what());
      return false;
    }
  }
  // Covers the genome just loaded from the file as well as those the caller passed.
  for (const Genome& g : config.genomes)
    if (g.chromosomes.empty()) {
      Fail("--dev-ai: a genome without chromosomes");
      return false;
    }
  LevelEnvironments::RegisterAll();
  LevelManager* manager = LevelManager::instance();
  if (!manager) {
    Fail("Developer race '" + config.levelId + "': the level manager could not be made");
    return false;
  }
  engine::DontDestroyOnLoad(manager->gameObject());
  auto object = engine::GameObject::Create("DevAiMode");
  gMode = object->AddComponent<DevAiMode>();
  gMode->config = config;
  engine::Handle<engine::Component> host(manager);
  engine::Handle<DevAiMode> modeHandle(gMode);
  const std::string levelId = config.levelId;
  auto load = [modeHandle, levelId] {
    DevAiMode* mode = modeHandle.Get();
    // The mode may have been destroyed while the level list was loading; the chain then ends
    // quietly.
    if (!mode) return;
    mode->gameCore->LoadLevel(levelId, -1)
        .Then([modeHandle](Level* level) {
          DevAiMode* m = modeHandle.Get();
          if (!m) return;
          m->level = level;
          level->Batch();
          BeginRace(m);
        })
        .Fail([levelId](const Tessolt::Value& r) { Fail("Developer race '" + levelId + "': " + ReasonText(r)); });
  };
  auto afterStartup = [host, load, levelId] {
    LevelManager::instance()->LoadBundledLevelMetas(host).Then(load).Fail([levelId](const Tessolt::Value& r) {
      Fail("Developer race '" + levelId + "': the built-in level list could not be read: " + ReasonText(r));
    });
  };
  // A settled chain goes on at once: its promise may belong to a scene a reset dropped.
  const auto stage = glimra::app::EntryPoint::stage();
  // A failed start-up goes on as well, matching Finally below, which runs on either outcome.
  if (stage == glimra::app::StartupStage::Done || stage == glimra::app::StartupStage::Failed)
    afterStartup();
  else
    startup.Finally(afterStartup);
  return true;
}

bool Rerun(const std::vector<Genome>& genomes) {
  if (gState != State::Done || !gMode) return false;
  // All genomes are checked before one is applied, so a refused call leaves the riders and the
  // last results untouched.
  for (const Genome& g : genomes)
    if (g.chromosomes.empty()) return false;
  gMode->ApplyGenomes(genomes);
  gResults.clear();
  gMode->Go();
  return true;
}

State state() { return gState; }

bool IsDone() { return gState == State::Done || gState == State::Failed; }

const std::string& error() { return gError; }

const std::vector<RiderResult>& results() { return gResults; }

std::vector<std::string> ResultLines() {
  std::vector<std::string> lines;
  for (size_t i = 0; i < gResults.size(); ++i) {
    const RiderResult& r = gResults[i];
    // Numbers count from 1, so the first rider finishing at 42.5 s gives "rider 1 finish-time
    // 42.500000".
    lines.push_back(r.finished ? fmt::format("rider {} finish-time {:.6f}", i + 1, r.finishTime)
                               : fmt::format("rider {} distance {:.6f}", i + 1, r.distance));
  }
  return lines;
}

GameMode* mode() { return gMode && gMode->isLoaded ? gMode : nullptr; }

// The results and error text survive a stop; the next Start clears them.
void Stop() {
  if (gMode) {
    gMode->Unload();
    gMode = nullptr;
  }
  gState = State::Idle;
}

// The order matters: the paths are set first, then the data folder is checked and locked and the
// content folder checked, before services are wired. The start-up chain begins last, once the
// level table has loaded. Each refusal returns at once with its reason in `error`.
bool PrepareOffline(const std::string& contentDir, const std::string& dataDir, std::string& error) {
  using engine::Application;
  Application::SetHeadless(true);
  Application::SetContentPath(contentDir);
  Application::SetPersistentDataPath(dataDir);
  Application::SetBackendUrl("");
  if (auto problem = glimra::app::CheckDataFolder(dataDir)) {
    error = *problem;
    return false;
  }
  if (auto problem = glimra::app::LockDataFolder(dataDir, glimra::app::kToolLockWaitSeconds)) {
    error = *problem;
    return false;
  }
  if (auto problem = glimra::app::CheckContentFolder(contentDir)) {
    error = *problem;
    return false;
  }
  glimra::app::WireServices();
  glimra::app::RegisterRaceResources(contentDir);
  if (auto problem = glimra::app::LoadLevelTable(contentDir)) {
    error = *problem;
    return false;
  }
  gStartup = glimra::app::StartDeveloperStartup();
  gStartup->Fail([] {});  // start-up logs why it stopped
  return true;
}

void ResetScene() {
  if (!gMode) return;
  // Cleared before the reset, so code running during the teardown finds no current race. Unlike
  // Stop, this does not call Unload, hence the explicit SetRaceRunning(false) below.
  gMode = nullptr;
  gState = State::Idle;
  RaceEscape::SetRaceRunning(false);
  engine::Engine::Reset();
}

// Without a prior PrepareOffline this gives an already resolved promise, so a caller can wait on
// it either way.
Tessolt::Promise<> offlineStartup() {
  if (gStartup) return *gStartup;
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}

// False covers both a failed race and running out of frames; state() tells them apart.
bool StepToEnd(int maxFrames) {
  engine::Engine::StepUntil([] { return IsDone(); }, maxFrames);
  return gState == State::Done;
}

}  // namespace DevAi
