/*
 * Runs a loop between the replay menu and a race on a built copy of the draft. OnEnter starts the
 * build and OnLevelBuilt opens the menu; from there a recording or a preview closes the menu, runs
 * the race and comes back through DelayedOpenMenu. Whether currentPlayer is set tells the two
 * apart: a recording has one, a preview has none. Runs are changed in builtLevelData_ and
 * overflowReplay, and CopyReplaysToDraftAndSave then carries the kept ones to the draft. Callbacks
 * that may arrive late check a handle before they touch the mode.
 */
#include "menus/editor/EditorPublishMode.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "level/LevelData.h"
#include "level/builder/Level.h"
#include "menus/editor/EditorDriveLevel.h"
#include "menus/editor/drafts/EditorPublishReplayMenu.h"
#include "menus/editor/ui/EditorGravitySettingsPopup.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "race/RaceObjects.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"

namespace LevelEditor {

using EditorDriveLevel::ReasonText;

EditorPublishMode* EditorPublishMode::Create(Editor& editor) {
  return EditorDriveLevel::CreateDormant<EditorPublishMode>(editor, "EditorPublishMode");
}

void EditorPublishMode::Init(Editor& owner) {
  editor = &owner;
  SetEnabled(false);
}

// ---------------------------------------------------------------- the runs

void EditorPublishMode::KeepRecording(std::vector<LevelReplayRef>& replays, std::shared_ptr<Replay>& overflow,
                                      std::shared_ptr<Replay> recording) {
  // A null recording is ignored. With five runs kept, the new one becomes the sixth and the list
  // is sorted again; with six kept, it goes to the overflow and replaces whatever was there.
  if (!recording) return;
  if (replays.size() < static_cast<size_t>(maxReplayCount)) {
    replays.push_back(std::move(recording));
    std::stable_sort(replays.begin(), replays.end(), [](const LevelReplayRef& a, const LevelReplayRef& b) {
      return LevelData::ReplayRanksBefore(a.get(), b.get());
    });
  } else {
    overflow = std::move(recording);
  }
}

std::vector<std::shared_ptr<Replay>> EditorPublishMode::GhostsFor(const std::vector<LevelReplayRef>& replays,
                                                                  const std::shared_ptr<Replay>& overflow) {
  std::vector<std::shared_ptr<Replay>> ghosts;
  // Takes runs in list order and skips entries that are not a Replay, so the limit counts usable
  // ghosts only. Two such runs and an overflow give three ghosts; four runs leave the overflow
  // out.
  for (const LevelReplayRef& r : replays) {
    if (ghosts.size() == static_cast<size_t>(maxGhosts)) break;
    if (auto run = std::dynamic_pointer_cast<Replay>(r)) ghosts.push_back(std::move(run));
  }
  if (overflow && ghosts.size() < static_cast<size_t>(maxGhosts)) ghosts.push_back(overflow);
  return ghosts;
}

bool EditorPublishMode::RemoveReplay(std::vector<LevelReplayRef>& replays, std::shared_ptr<Replay>& overflow,
                                     const std::shared_ptr<Replay>& replay) {
  bool held = false;
  const auto it = std::find(replays.begin(), replays.end(), replay);
  if (it != replays.end()) {
    replays.erase(it);
    held = true;
  } else if (replay && replay == overflow) {
    overflow.reset();
    held = true;
  }
  // With six runs and an overflow, deleting one leaves five, so the overflow moves in and makes
  // six again. It is appended at the end, hence the sort below. Deleting the overflow itself
  // leaves nothing to move.
  if (replays.size() < static_cast<size_t>(maxReplayCount) && overflow) {
    replays.push_back(std::move(overflow));
    overflow.reset();
  }
  std::stable_sort(replays.begin(), replays.end(), [](const LevelReplayRef& a, const LevelReplayRef& b) {
    return LevelData::ReplayRanksBefore(a.get(), b.get());
  });
  return held;
}

// ---------------------------------------------------------------- entering

void EditorPublishMode::OnEnter() {
  entered_ = true;
  // Cleared along with isLoaded before the build starts: PreviewWhenLoaded reads both, and values
  // left from an earlier entry would make it quit or preview too soon.
  loadFailed = false;
  Race().currentMode = this;
  if (editor->hud) editor->hud->ClearCallbacks();
  isLoaded = false;
  isExiting = false;
  ClearPlayers();
  EditorDriveLevel::DropLevel(*this);
  EditorDriveLevel::AwaitBuild(*this, *this, *editor, LoadLevelAndBuild(editor->levelData()),
                               "The publish mode's track", entered_, loadFailed, [this] { OnLevelBuilt(); });
}

Tessolt::Promise<> EditorPublishMode::LoadLevelAndBuild(const LevelData& levelData) {
  builtLevelData_ = EditorDriveLevel::BuildCopy(levelData, *editor);
  // The game core waits, paused, until a recording starts.
  return EditorDriveLevel::LoadAndBuild(
      *this, *editor, builtLevelData_,
      [this] {
        gameCore->Restart();
        gameCore->isPaused(true);
      },
      nullptr);
}

void EditorPublishMode::OnLevelBuilt() {
  SetEnabled(true);
  if (level) level->Batch();
  gameCore->Restart();
  gameCore->isLoaded = true;
  isLoaded = true;
  StartRoutine(DeferredFadeIn());
  OpenMenu(nullptr);
}

engine::Routine EditorPublishMode::DeferredFadeIn() {
  co_await engine::WaitForSeconds{fadeInDelay};
  if (editor) editor->CloseLoadingScreen();
}

EditorPublishReplayMenu* EditorPublishMode::OpenMenu(std::shared_ptr<Replay> current) {
  EditorPublishReplayMenu* menu = LevelEditorMenuLoader::OpenEditorPublishReplayMenu(false);
  if (menu) menu->Setup(this, builtLevelData_, std::move(current));
  return menu;
}

void EditorPublishMode::CloseMenu() {
  if (EditorPublishReplayMenu* menu = EditorPublishReplayMenu::instance()) menu->Close();
}

// ---------------------------------------------------------------- recording and previews

void EditorPublishMode::RecordNewReplay() {
  if (!isLoaded || !builtLevelData_) return;
  // A menu still due from the previous finish would otherwise open over the new recording.
  StopDelayedOpenMenu();
  ClearPlayers();
  modsHub = std::make_shared<PlayerModsEventHandler>();
  CloseMenu();
  const std::string name = editor->draftMeta ? editor->draftMeta->name : std::string();
  // Picked before the sled loads and captured by value, so the ghosts stay the ones held at this
  // moment.
  const std::vector<std::shared_ptr<Replay>> ghosts = GhostsFor(builtLevelData_->replays, overflowReplay);
  const engine::Handle<EditorPublishMode> self(this);
  AddLocalPlayerWithEquipment(editor->testEquipment(), true, EditorGravitySettingsPopup::GetDraftGravitySettings(name))
      .Then([self, ghosts](Player* p) {
        EditorPublishMode* m = self.Get();
        // The sled may arrive after the mode was left; then no race is shown or started.
        if (!m || !m->entered_) return;
        if (p) m->currentPlayer(p);
        for (const auto& ghost : ghosts) m->AddReplay(ghost, false).Fail([](const Tessolt::Value&) {});
        m->isWatchingReplay = false;
        m->ShowRace();
        HUD::instance()->ShowGame(m);
        if (HUDGame* racing = HUD::instance()->game()) racing->ApplySettings();
      })
      .Fail(
          [](const Tessolt::Value& r) { engine::Log::Warning("The recording's sled did not load: " + ReasonText(r)); });
}

void EditorPublishMode::ShowRace() {
  Restart();
  gameCore->isPaused(false);
}

void EditorPublishMode::Preview(const std::vector<std::shared_ptr<Replay>>& replays) {
  if (replays.empty() || !isLoaded) return;
  StopDelayedOpenMenu();
  ClearPlayers();
  CloseMenu();
  // With no current player, OnRestart starts the race itself and the finish check waits for all
  // the runs.
  currentPlayer(nullptr);
  for (const auto& run : replays) AddReplay(run, false).Fail([](const Tessolt::Value&) {});
  isWatchingReplay = true;
  ShowRace();
  HUD::instance()->ShowSpectator(this, false);
}

void EditorPublishMode::PreviewReplay(const std::vector<std::shared_ptr<Replay>>& replays) {
  if (replays.empty() || !editor) return;
  const engine::Handle<EditorPublishMode> self(this);
  editor->ShowLoadingScreen([self, replays] {
    EditorPublishMode* m = self.Get();
    if (!m || !m->editor) return;
    // Entering comes first: PreviewWhenLoaded gives up as soon as it sees entered_ false.
    m->editor->GoToMode(m);
    m->StartRoutine(m->PreviewWhenLoaded(replays));
  });
}

// Polls until the level is built, and ends without a preview if the build failed or the mode was
// left. The runs are taken by value because the coroutine goes on after its caller returns.
engine::Routine EditorPublishMode::PreviewWhenLoaded(std::vector<std::shared_ptr<Replay>> replays) {
  while (!isLoaded) {
    if (loadFailed || !entered_) co_return;
    co_await engine::WaitForSecondsRealtime{0.01f};
  }
  Preview(replays);
}

void EditorPublishMode::FixedUpdate() {
  if (!isLoaded || !gameCore) return;
  GameMode::FixedUpdate();
}

void EditorPublishMode::OnCrossedFinishLine(Player& player) {
  GameMode::OnCrossedFinishLine(player);
  // In a recording only the player's own finish counts, not a ghost's; in a preview every run must
  // have finished. A menu already due is not scheduled twice.
  bool go = &player == currentPlayer();
  if (!currentPlayer())
    go = std::all_of(players.begin(), players.end(), [](const Player* p) { return p && p->finished(); });
  if (!go || delayedOpenMenu_) return;
  if (editor->hud) editor->hud->gameObject().SetActive(false);
  delayedOpenMenu_ = StartRoutine(DelayedOpenMenu());
}

engine::Routine EditorPublishMode::DelayedOpenMenu() {
  co_await engine::WaitForSeconds{finishWaitSeconds};
  std::shared_ptr<Replay> newReplay;
  if (Player* p = currentPlayer()) {
    // The player is fetched again each frame, as it can be cleared while the routine waits;
    // without one the routine ends and keeps no run.
    while (!(p = currentPlayer()) || !p->hasStopped() || MenuTransition::isTransitioning()) {
      if (!currentPlayer()) co_return;
      co_await engine::NextFrame{};
    }
    if (p->recording) {
      bool inAir = false;
      if (p->physics && p->physics->snowmobile)
        inAir = p->physics->snowmobile->isFrontSkiInAir || p->physics->snowmobile->isRearBandInAir;
      p->recording->FinalizeReplay(p->raceTime(), inAir);
      newReplay = p->recording;
      // The player gets a fresh Replay, so that whatever is recorded afterwards does not reach the
      // finalized run just kept.
      p->recording = std::make_shared<Replay>(gameCore->track ? gameCore->track->startLinePosition() : 0.0f,
                                              newReplay->header.equipment);
      KeepRecording(builtLevelData_->replays, overflowReplay, newReplay);
    }
  } else {
    // True while each previewed run still has recording left on the race clock. With lengths of 40
    // and 55 seconds the wait ends at 40, and a player without a replay ends it at once.
    auto playing = [this] {
      const float t = gameCore->raceClock.pausableTime;
      return std::all_of(players.begin(), players.end(), [t](const Player* g) {
        return g && g->replay && g->replay->replay && t < g->replay->replay->recordingLength();
      });
    };
    while (!players.empty() && playing()) co_await engine::NextFrame{};
  }
  delayedOpenMenu_ = {};
  gameCore->isPaused(true);
  HUD::instance()->Hide();
  CopyReplaysToDraftAndSave();
  OpenMenu(newReplay);
}

void EditorPublishMode::StopDelayedOpenMenu() {
  if (delayedOpenMenu_) StopRoutine(delayedOpenMenu_);
  delayedOpenMenu_ = {};
}

void EditorPublishMode::OnRestart(float distanceTraveled) {
  GameMode::OnRestart(distanceTraveled);
  // A restart after the finish cancels the menu that was due. A preview has nobody to start the
  // race by throttle, so it is started here.
  StopDelayedOpenMenu();
  if (!currentPlayer()) {
    gameCore->isPaused(false);
    gameCore->StartRace();
  }
}

void EditorPublishMode::ExitToMenu() {
  Audio::OnLeaveRace();
  // Leaves in two stages: from a race back to the replay menu, dropping the run in progress, and
  // from the open menu out of the mode.
  if (EditorPublishReplayMenu::instance()) {
    ExitPublish();
  } else {
    StopDelayedOpenMenu();
    gameCore->isPaused(true);
    HUD::instance()->Hide();
    OpenMenu(nullptr);
  }
  if (trickDetector) trickDetector->Reset();
}

// ---------------------------------------------------------------- deleting and saving

void EditorPublishMode::DeleteReplay(const std::shared_ptr<Replay>& replay) {
  if (!builtLevelData_) return;
  if (!RemoveReplay(builtLevelData_->replays, overflowReplay, replay))
    engine::Log::Error("We don't have a reference to the replay, something must have gone horribly wrong");
  CopyReplaysToDraftAndSave();
}

void EditorPublishMode::CopyReplaysToDraftAndSave() {
  if (!editor || !builtLevelData_) return;
  auto& draftReplays = editor->levelData().replays;
  // The draft's list is rebuilt from the kept runs; the overflow is not among them. Entries that
  // are not a Replay go into the draft but not into the replay list.
  draftReplays.clear();
  if (editor->replayList) editor->replayList->ClearSilently();
  for (const LevelReplayRef& r : builtLevelData_->replays) {
    draftReplays.push_back(r);
    if (auto run = std::dynamic_pointer_cast<Replay>(r); run && editor->replayList) editor->replayList->AddReplay(run);
  }
  editor->Save().Fail([] {});
}

void EditorPublishMode::ExitPublish() {
  overflowReplay.reset();
  StopDelayedOpenMenu();
  const engine::Handle<EditorPublishMode> self(this);
  editor->ShowLoadingScreen([self] {
    EditorPublishMode* m = self.Get();
    if (!m || !m->editor) return;
    if (EditorPublishReplayMenu* menu = EditorPublishReplayMenu::instance()) menu->CloseImmediate();
    m->ClearPlayers();
    Editor* e = m->editor;
    if (e->mode() == m) e->ToEditingMode(e->previousModeUsed);
    e->CloseLoadingScreen();
  });
}

void EditorPublishMode::OnLeave() {
  entered_ = false;
  isLoaded = false;
  StopDelayedOpenMenu();
  HUD::instance()->Hide();
  if (level) level->gameObject().SetActive(false);
  editor->previousModeUsed = EditorModeType::Publish;
  SetEnabled(false);
  // Another mode may have registered itself by now, and its entry must stay.
  if (Race().currentMode == this) Race().currentMode = nullptr;
}

}  // namespace LevelEditor
