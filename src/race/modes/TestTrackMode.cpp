/*
 * Runs an editor test race from the menus and back again. Starting goes through a chain of
 * callbacks: background unloaded, loading screen faded in, menus stashed, level loaded, riders
 * added, and then the gate. The gate is a routine that alone starts the race, and each restart
 * begins it anew. Leaving takes the same road backwards under a loading screen. Since each stage
 * can outlive the mode, the callbacks reach it through a handle and check that first.
 */
#include "race/modes/TestTrackMode.h"

#include <utility>
#include <vector>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/builder/Level.h"
#include "net/NetObjects.h"
#include "race/RaceObjects.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "race/modes/ModeSteps.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "race/participant/Player.h"
#include "race/presentation/audio/Audio.h"
#include "race/replay/Replay.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace LevelEditor {

namespace {

HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }

}  // namespace

void TestTrackMode::RegisterTemplate() { GameModeTemplates::Register<TestTrackMode>(kTemplateName); }

void TestTrackMode::StartGame(const std::shared_ptr<LevelMeta>& meta, const Equipment& equipment) {
  const std::string name = meta ? meta->name.value_or("") : std::string();
  // The callbacks run after this call has returned, so they share a copy instead of the caller's
  // reference.
  auto kept = std::make_shared<Equipment>(equipment);
  // Finally goes on whether or not the unloading worked, so a background that fails to unload does
  // not keep the test from starting.
  ModeSteps::UnloadBackground().Finally([meta, name, kept] {
    LoadingScreen& screen = LoadingScreen::Open().InitStandard(true);
    if (screen.gameModeLabel) screen.gameModeLabel->SetText(kModeLabel);
    screen.SetTrackName(name);
    screen.fadeInCompletePromise().Done([meta, kept](LoadingScreen*) {
      auto close = [] {
        if (LoadingScreen* loading = LoadingScreen::weakInstance()) loading->Close();
      };
      Menu<>::Stash([meta, kept, close] {
        LoadGame(meta, *kept).Then(close).Fail([close](const Tessolt::Value& reason) {
          const std::string message = ModeSteps::ReasonText(reason);
          // The menus come back before the popup opens, and the loading screen goes last, so the
          // player sees neither an empty scene nor a half-restored menu.
          Menu<>::Unstash();
          if (auto* popup = GenericErrorPopup::Open())
            popup->Init(LocalizationManager::GetTranslation("General/Error"), message, nullptr);
          close();
        });
      });
    });
  });
}

Tessolt::Promise<> TestTrackMode::LoadGame(const std::shared_ptr<LevelMeta>& meta, const Equipment& equipment) {
  Tessolt::Deferred<> result;
  TestTrackMode* mode = meta && meta->id ? Create(kTemplateName) : nullptr;
  if (!mode) {
    // Metadata without an id ends here too, as the level is loaded by that id. The message reaches
    // the player through the popup in StartGame.
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("No level to test")));
    return result.Promise();
  }
  mode->equipment = std::make_unique<Equipment>(equipment);
  engine::Handle<TestTrackMode> alive(mode);
  mode->gameCore->LoadLevel(*meta->id, -1)
      .Then([alive, result](Level* level) {
        TestTrackMode* m = alive.Get();
        if (!m) return result.Reject(Tessolt::Value(std::string("The test race was gone before its level came")));
        m->level = level;
        m->FinishLoading(result);
      })
      .Fail([alive, result](const Tessolt::Value& reason) {
        if (TestTrackMode* m = alive.Get()) engine::Destroy(&m->gameObject());
        result.Reject(Tessolt::Value(ModeSteps::ReasonText(reason)));
      });
  return result.Promise();
}

void TestTrackMode::FinishLoading(Tessolt::Deferred<> result) {
  engine::Handle<TestTrackMode> alive(this);
  if (Audio::hasInstance()) {
    Audio::OnEnterRace(level);
    Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 0);
  }
  // When watching, no local rider is added and currentPlayer is not set here; the replays are the
  // whole field.
  const bool watching = Race().watchRace;
  isWatchingReplay = watching;
  std::vector<Tessolt::Promise<>> riders;
  if (!watching)
    riders.push_back(AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
                         .Then([alive](Player* p) {
                           if (TestTrackMode* m = alive.Get(); m && p) m->currentPlayer(p);
                         })
                         .Untyped());
  if (level && level->levelData)
    for (const LevelReplayRef& stored : level->levelData->replays)
      if (auto replay = std::dynamic_pointer_cast<Replay>(stored))
        riders.push_back(AddReplay(std::make_shared<Replay>(*replay), true).Untyped());
  // Held back while the riders load; GateRoutine gives the throttle free once the gate time is
  // over.
  gameCore->allowPlayerToThrottle = false;
  ZarnNet::Net().isSyncingAllowed = false;
  ZarnNet::Net().isAdDownloadingEnabled = false;
  Tessolt::Promise<>::All(alive, std::move(riders))
      .Then([alive, result] {
        TestTrackMode* m = alive.Get();
        if (!m) return result.Reject(Tessolt::Value(std::string("The test race was gone before its riders came")));
        if (HUD* hud = HUD::instance()) hud->ShowGameWithSettings(m);
        auto names = std::make_shared<RandomProfileGenerator>();
        // Every replay gets a generated name in place of the one it had, and this happens before
        // the name tags are set up.
        for (Player* p : m->players)
          if (p && p->type == Player::Type::Replay) {
            p->username = names->NextName();
            names->NextPicture();
          }
        names->Save();
        m->InitNameTags();
        if (m->level) m->level->Batch();
        m->StartGate();
        m->isLoaded = true;
        result.Resolve();
      })
      .Fail([alive, result](const Tessolt::Value& reason) {
        if (TestTrackMode* m = alive.Get()) engine::Destroy(&m->gameObject());
        result.Reject(Tessolt::Value(ModeSteps::ReasonText(reason)));
      });
}

void TestTrackMode::StartGate() {
  // Without the stop, a restart during the wait would leave two routines running, and the older
  // one could start the new race too early.
  if (waitForGateDropRoutine) StopRoutine(waitForGateDropRoutine);
  waitForGateDropRoutine = StartRoutine(GateRoutine());
}

engine::Routine TestTrackMode::GateRoutine() {
  gameCore->allowPlayerToThrottle = false;
  co_await engine::WaitForSeconds{kGateSeconds};
  if (!Race().watchRace) {
    gameCore->allowPlayerToThrottle = true;
    // A local rider may take any time after the first 0.25 s. A watched race has nobody to ask and
    // starts after 0.25 + 1 = 1.25 s, with the throttle still barred.
    auto asked = [this] { return gameInput.throttle() || gameInput.go() || gameInput.nitro(); };
    co_await engine::WaitUntil{asked};
  } else {
    co_await engine::WaitForSeconds{kWatchedStartSeconds};
  }
  gameCore->StartRace();
  // Emptied at the end, so StartGate does not try to stop a routine that has already run out.
  waitForGateDropRoutine = {};
}

void TestTrackMode::OnRestart(float distanceTraveled) {
  PlayMode::OnRestart(distanceTraveled);
  if (HUD::hasInstance()) HUD::instance()->ShowGame(this);
  StartGate();
  if (HUDGame* racing = RacingHud()) racing->AnimateRestartButton(false);
}

engine::Routine TestTrackMode::DelayedFinishRace() {
  while (!CurrentPlayerHasStopped(*this)) co_await engine::NextFrame{};
  finishRaceRoutine = {};
  ExitToMenu();
}

void TestTrackMode::ExitToMenu() {
  // The pause menu and the finish routine can both ask to leave; only the first call opens the
  // loading screen and unloads.
  if (isExiting) return;
  isExiting = true;
  gameInput.Unpause();
  pausePopup.Reset();
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(true);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 4, false, 0);
  engine::Handle<TestTrackMode> alive(this);
  // The teardown waits for the screen to cover the race, so the mode is not seen disappearing.
  screen.onFadeInComplete = [alive] {
    ModeSteps::LoadBackground().Finally([alive] {
      // The mode is gone after this line; the base's unload lets syncing and adverts run again.
      if (TestTrackMode* m = alive.Get()) m->Unload(std::function<void()>{});
      Menu<>::Unstash();
      if (HUD::hasInstance()) HUD::instance()->Hide();
      // Comes after the unload, which allows syncing again. The loading screen closes even if the
      // download fails.
      PlayerData().DownloadAll().Finally([] {
        if (LoadingScreen* loading = LoadingScreen::weakInstance()) loading->Close();
      });
    });
  };
}

}  // namespace LevelEditor
