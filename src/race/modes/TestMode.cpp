/*
 * Builds a race on a generated or given level, adds the local rider, and resolves the caller's
 * promise once level and riders are in and the HUD shows. From then on the frame update starts the
 * race at the first input and, after a finish, carries out a timed return to the menus. The
 * loading callbacks hold a handle to the mode, because it can be destroyed while they are still
 * pending. A failed load destroys the mode before the promise is rejected.
 */
#include "race/modes/TestMode.h"

#include "core/GameObject.h"
#include "foundation/util/SharedRandom.h"
#include "core/Time.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "race/ai/FuzzyAI.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "ui/framework/Menu.h"

void TestMode::RegisterTemplate() { GameModeTemplates::Register<TestMode>(kTemplateName); }

Tessolt::Promise<TestMode*> TestMode::LoadGame(bool randomEnvironment) {
  auto meta = std::make_shared<LevelMeta>();
  LevelDataRef data = LevelManager::GenerateLevelData(meta);
  if (data && randomEnvironment) {
    static const char* const kEnvironments[] = {"Forest", "Sweden", "Norway"};
    // The draw indexes a three-entry array, so it has to give 0, 1 or 2; a new environment needs
    // the upper bound raised with it.
    data->meta->environment = kEnvironments[ZarnothUtils::SharedRandom::Range(0, 3)];
  }
  return LoadGame(data);
}

Tessolt::Promise<TestMode*> TestMode::LoadGame(const LevelDataRef& levelData) {
  Tessolt::Deferred<TestMode*> result;
  // Null level data, such as a failed generation passed on by the other overload, ends in the same
  // rejection as a mode that could not be created.
  TestMode* mode = levelData ? Create(kTemplateName) : nullptr;
  if (!mode) {
    result.Reject(Tessolt::Value());
    return result.Promise();
  }
  engine::Handle<TestMode> alive(mode);
  mode->gameCore->LoadLevel(levelData, -1)
      .Then([alive, result](Level* level) {
        TestMode* m = alive.Get();
        if (!m) return result.Reject(Tessolt::Value());
        m->level = level;
        std::vector<Tessolt::Promise<>> riders;
        riders.push_back(m->AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
                             .Then([alive](Player* p) {
                               if (TestMode* t = alive.Get(); t && p) t->currentPlayer(p);
                             })
                             .Untyped());
        // The target counts computer riders besides the local one: none are added.
        for (int added = 0; added < kTargetComputerRiders; ++added) riders.push_back(m->AddAI<FuzzyAI>().Untyped());
        Tessolt::Promise<>::All(alive, std::move(riders))
            .Then([alive, result] {
              TestMode* t = alive.Get();
              if (!t) return result.Reject(Tessolt::Value());
              Menu<>::Stash();
              if (HUD* hud = HUD::instance()) hud->ShowGameWithSettings(t);
              t->isLoaded = true;
              result.Resolve(t);
            })
            .Fail([alive, result](const Tessolt::Value& reason) {
              if (TestMode* t = alive.Get()) engine::Destroy(&t->gameObject());
              result.Reject(reason);
            });
      })
      .Fail([alive, result](const Tessolt::Value&) {
        if (TestMode* m = alive.Get()) engine::Destroy(&m->gameObject());
        result.Reject(Tessolt::Value());
      });
  return result.Promise();
}

void TestMode::Update() {
  GameMode::Update();
  if (!isLoaded) return;
  // Checked against hasRaceStarted so that holding the throttle does not start the race again
  // every frame.
  if (!gameCore->hasRaceStarted && (gameInput.throttle() || gameInput.go())) gameCore->StartRace();
  if (finishStepAt_ && engine::Time::realtimeSinceStartup() >= *finishStepAt_) {
    // Cleared before the exit, so the step runs once even if the mode is still updated while
    // leaving.
    finishStepAt_.reset();
    if (HUD* hud = HUD::instance())
      if (HUDGame* game = hud->game()) game->SetHidden(true);
    ExitToMenu();
  }
}

void TestMode::OnRestart(float) {
  // The HUD again, nothing of the base's restart.
  finishStepAt_.reset();
  if (HUD* hud = HUD::instance()) hud->ShowGame(this);
}

void TestMode::OnCrossedFinishLine(Player& player) {
  GameMode::OnCrossedFinishLine(player);
  // Only the first finish sets the time: riders crossing at 40 s and 41 s still leave at 42 s, not
  // 43 s.
  if (!finishStepAt_) finishStepAt_ = engine::Time::realtimeSinceStartup() + kFinishStepSeconds;
}
