#pragma once
// The scene component at the root of every race. One mode exists during a race and registers
// itself as GameMode::current(); it owns the game core, the game input, its own list of the
// participants in race order, the trick detector and the mods event hub, and carries the race
// loop every mode shares: the per-frame step, the fixed step (game core step, restart and
// pause requests) and the default start, finish and restart. Modes change it by overriding the
// virtual operations, which keep the base's slot order.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Scene.h"
#include "foundation/promise/Promise.h"
#include "race/core/GameCore.h"
#include "race/core/GameInput.h"
#include "race/core/PausePopup.h"
#include "race/replay/Replay.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "progression/missions/GameModeType.h"
#include "race/tricks/TrickDetector.h"
#include "race/participant/ParticipantRace.h"
#include "race/participant/UserTrackResult.h"
#include "race/sled/PlayerPhysics.h"
#include "userdata/sections/Equipment.h"

class HUDGameOpponentArrows;
class Player;
class PlayerInput;
class Rewind;
class RaceButtonHandler;
struct RaceState;

class GameMode : public engine::Component, public ModsGameMode, public RaceCameraGameMode, public ParticipantRace {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  using GameModeType = ::GameModeType;
  enum class PauseExitAction : int32_t { None = 0, Pause = 1, Exit = 2 };
  static constexpr float defaultWaitUntilFinishRace = 2.0f;
  // Seconds between two rankings of the participants.
  static constexpr float rankingInterval = 0.25f;

  bool refreshPositionOnCrossingFinishLine = false;
  // The mode that registered itself, none between races (the RaceObjects record's).
  static GameMode* current();
  std::unique_ptr<Equipment> equipment;
  GameInput gameInput;
  std::unique_ptr<GameCore> gameCore;
  Level* level = nullptr;
  bool isLoaded = false;
  std::vector<Player*> players;
  bool isWatchingReplay = false;
  int32_t lastPlayerPosition = 0;
  Player* m_currentPlayer = nullptr;
  bool isExiting = false;
  float updatePositionTimer = 0;
  int32_t rewindsUsed = 0;
  // The mods hub, made with the mode; the mods keep it through ModsGameMode.
  std::shared_ptr<PlayerModsEventHandler> modsHub = std::make_shared<PlayerModsEventHandler>();
  int32_t zoneTier = -1;
  std::unique_ptr<TrickDetector> trickDetector;
  int32_t position = 1;
  int32_t previousPosition = -1;
  // The in-race rewind, made with the mode; it records only while isRewindEnabled.
  std::unique_ptr<Rewind> rewind;
  // The local participant's input sources, read in this order each step: the touch panel, the
  // action set (keyboard and pads; bound when the mode is made), and a harness's scripted
  // input. Each may be absent.
  RaceButtonHandler* raceButtons = nullptr;
  const PlayerInput* playerInput = nullptr;
  std::function<void(GameInput&)> harnessInput;
  // Set by a mode before an exit; run when the exit lands on an already open menu.
  std::function<void()> onExitToMenuCompleted;
  // The mode's pause popup; open while the race is paused from it.
  RacePause pausePopup;

  GameMode();
  ~GameMode() override;

  // ---- virtual operations, in the base's slot order
  virtual std::string raceId() const { return "no_id"; }
  virtual bool isRewindEnabled() const { return false; }
  virtual float endRaceDelaySeconds() const { return 4; }
  virtual bool showPlayerNames() const { return false; }
  virtual bool showBikePower() const { return true; }
  virtual void OnBackButton() = 0;
  virtual GameModeType gameModeType() const { return GameModeType::Unknown; }
  virtual bool allowNitroHighscores() const { return false; }
  virtual bool allowNitro() const { return false; }
  bool allowMods() const override { return allowNitro(); }
  virtual bool giveFreeNitroOnRestart() const { return false; }
  virtual PauseExitAction pauseExitAction() const { return PauseExitAction::Pause; }
  virtual bool canRestart() const { return true; }
  virtual bool canRestartAfterFinishLine() const { return true; }
  // The creation, destruction, per-frame and fixed-step callbacks. While a mode is enabled the
  // screen does not sleep.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  virtual void OnOpenPausePopup() {}
  void OnCrossedFinishLine(Player& player) override;
  virtual void Restart();
  virtual void OnRestart(float distanceTraveled);
  virtual void OnStartRace() { rewindsUsed = 0; }
  virtual void Unload();
  virtual void ForceExitToMenu() { ExitToMenu(); }
  virtual void ExitToMenu();
  virtual void ExitToMenuWithOptions(bool openBattlepassMenu);
  virtual void ExitToCareerMenu();
  // The saved equipment on the current player, then the next frame without one.
  virtual Tessolt::Promise<> UpdateCurrentPlayerEquipment(const engine::Handle<engine::Component>& listener);
  // Pausing saves what a killed application would lose: the track statistics and the nitro.
  void OnApplicationPause(bool pausing) override;
  bool GetHasLoadedOpponents() const override { return false; }
  virtual void RecreateMenusIfNeeded(const std::function<void()>& onComplete) { RecreateMenus(onComplete); }
  // What the pause popup reads of the mode; the modes that have these answer them.
  // The developer race and the editor's modes: the pause's title is "Paused".
  virtual bool isDeveloperTestMode() const { return false; }
  // The editor's test mode: leaving goes back to the level editor.
  virtual bool isEditorTestMode() const { return false; }
  // An event race whose leaving ends the session (limited sessions that do not keep the time).
  virtual bool pauseLeavesEventSession() const { return false; }
  // A friendly challenge: leaving gives it up.
  virtual bool isFriendlyChallenge() const { return false; }
  // A daily dash race: the attempts left for its day; none without a progress record.
  virtual std::optional<int32_t> dailyDashAttemptsLeft() const { return std::nullopt; }

  // ---- ModsGameMode
  std::shared_ptr<PlayerModsEventHandler> playerModsEventHandler() override { return modsHub; }
  bool hasRaceStarted() const override { return gameCore && gameCore->hasRaceStarted; }

  // ---- ParticipantRace: what the participants ask of the race (GameModeParticipants.cpp)
  void BeginParticipantInput() override;
  void CollectParticipantInput() override;
  ParticipantInput participantInput() const override;
  void TickParticipantInput() override;
  PlayerGravity::GravityTrickData participantTrickTotals() const override;
  void OnParticipantUsedNitro() override;
  void OnParticipantDestroyed(Player& player) override;
  bool isCurrentParticipant(const Player& player) const override { return m_currentPlayer == &player; }
  ModsGameMode* participantModsMode() override { return this; }
  PlayerModsEventHandler* participantModsHub() const override { return modsHub.get(); }
  void ShakeRaceCamera(float strength) override;
  void ResetParticipantCommentators() override;
  void PlaySpeedBoostText(engine::Vector3 at) override;
  void ShowParticipantMidScreenText(const char* text, float seconds, float scale) override;
  void ShowParticipantGravity(float ratio, float minAllowed, float maxAllowed) override;
  void RefreshNitroGauge() override;
  void RestartRaceButtons() override;

  // ---- participants: every add goes through AddPlayer; each promise gives the participant once
  // it has loaded. A race without a track yet rejects.
  Tessolt::Promise<Player*> AddLocalPlayer(bool shouldRecordReplay, bool shouldForceDefaultBike,
                                           const PlayerGravity::GravitySettings& gravitySettings);
  Tessolt::Promise<Player*> AddLocalPlayerWithEquipment(const Equipment& equipment, bool shouldRecordReplay,
                                                        const PlayerGravity::GravitySettings& gravitySettings);
  // Without a replay nothing is added: a warning, and the promise gives none.
  Tessolt::Promise<Player*> AddReplay(ReplayRef replay, bool randomizeEquipment);
  Tessolt::Promise<Player*> AddBossReplay(ReplayRef replay) { return AddReplay(std::move(replay), false); }
  Tessolt::Promise<Player*> AddDummyPlayer(bool shouldRecordReplay);
  template <class T>
  Tessolt::Promise<Player*> AddAI();
  void AddPlayer(Player* player);
  void RemovePlayer(Player* player);
  void ClearPlayers();
  Player* currentPlayer() const { return m_currentPlayer; }
  // Also the race camera's player to follow.
  void currentPlayer(Player* player);
  // The level's race camera, none without a built level.
  RaceCamera* raceCamera() const;
  int localPlayerPosition() const;

  // The race order, a strict weak ordering: finished before unfinished; finished by ascending
  // race time (a NaN time last); unfinished by descending distance (a NaN distance last).
  static bool RaceOrderLess(const Player* a, const Player* b);
  // Sorts `players` into race order (stable, so ties keep their order).
  void SortPlayersInRaceOrder();

  // The per-frame and fixed steps of the race loop (the callbacks call them with the engine's
  // frame and step lengths).
  void FrameStep(float deltaTime);
  void FixedStep(float deltaTime);
  // Whether the finished run would be submitted as a highscore. A test event's run (its event
  // name holds "test") skips the time and nitro rules, but still needs a recording and an account.
  bool shouldAddHighscore(bool isLoggedIn) const;
  // The race event's name under an event mode; none elsewhere.
  virtual const std::string* raceEventName() const { return nullptr; }
  // Whether the event raced under an event mode is a team event; false elsewhere.
  virtual bool isTeamEvent() const { return false; }
  // The event and league-qualification races have the duel's top bar, whatever their type says.
  virtual bool usesDuelTopBar() const { return gameModeType() == GameModeType::Versus; }
  // The arrow towards a rival at `target` from the player at `mine` (left while leading), none
  // while the camera sees the rival.
  static void ShowRivalArrow(HUDGameOpponentArrows& arrows, const RaceCamera& camera, engine::Vector3 mine,
                             engine::Vector3 target, bool leading);
  // Opens the pause popup over this race (time scale 0) unless a loading screen shows.
  void OpenPausePopup();
  // The back key as a racing mode takes it: the open pause popup resumes, else the race asks
  // for a pause as its pause control does.
  void BackToPause();
  // The rewind's: one more rewind used, and the final place is worked out again at the finish.
  void RewindWasActivated();
  // Each participant's snow-trace row cleared ahead of its sled, then the trace uploaded once.
  void ResetTraceToPlayerPositions();
  // The menus an exit lands on: with none open, the main menu, the mode hub and the career menu;
  // from the main menu the hub and the career menu; otherwise none. Then onComplete.
  static void RecreateMenus(const std::function<void()>& onComplete);
  // Set by OnCrossedFinishLine for the current player; counts finishes (tests, harnesses).
  int currentPlayerFinishes = 0;

  // ---- name tags (NameTags.cpp): a participant's tag is set up as it is added, asking this
  // mode whether names, mod icons and sled power show.
  static constexpr float nameTagHideDelay = 0.35f;
  void InitNameTag(Player& player);
  void InitNameTags();
  void ShowNameTags();
  // 0: at once, unanimated.
  void HideNameTags(float delay);
  void ShowNameTagBriefly(Player& player, bool isLocal, bool remainVisible) override;

 protected:
  // What every exit shares: the pause ended, menu music, the loading screen faded in, the unload
  // and the menu background; then `land` (the mode is gone by then).
  void BeginExit(bool fadeMusicToZero, std::function<void()> land);
  // The plain way back to the menus; `completed` runs once they are rebuilt (the career's
  // exit passes its `onExitToMenuCompleted`, the base exit nothing).
  void ExitToMenuThen(std::function<void()> completed);

 private:
  // The participant added, and the promise that gives it once `loaded` settles.
  Tessolt::Promise<Player*> Added(Player* player, Tessolt::Deferred<> loaded);
  const Equipment& SavedEquipment();
  void UpdateSnowTrace();
  // The racing HUD's arrow towards the rival out of view (the leader, or the one behind the
  // player while leading); none before a rival, after the finish or with the rival in view.
  void UpdateRivalArrows(HUDGameOpponentArrows& arrows);
  // Keys beside the popup's buttons: a new press of the pause control resumes, of the
  // restart control restarts. Held presses do not count until released.
  void UpdatePausePopupKeys();
  // Clears the current mode of the run state this mode registered in when it is still this one;
  // the state may be gone already (a mode freed at exit).
  void Unregister();
  bool popupPauseHeld_ = true, popupRestartHeld_ = true;
  std::weak_ptr<RaceState> registeredIn_;
};

// Logs and destroys a mode whose template made another type than asked.
void DiscardWrongTemplate(GameMode* made, const std::string& templateName);

// The modes' templates, "GameModes/" + name, are code: each name registers a factory that makes
// the mode's scene object with its component. A name without one logs and makes no mode.
class GameModeTemplates {
 public:
  using Factory = std::function<GameMode*()>;
  template <class T>
  static void Register(const std::string& name) {
    Add(name, [name] {
      auto object = engine::GameObject::Create(name);
      return static_cast<GameMode*>(object->template AddComponent<T>());
    });
  }
  static void Add(const std::string& name, Factory factory);
  // Instantiates "GameModes/<name>"; none (logged) when no factory has the name.
  static GameMode* Instantiate(const std::string& path);
};

// The base of every mode type T (GameMode<T> in the design; C++ cannot give a class and a template
// one name): at most one mode of a type exists.
template <class T>
class TypedGameMode : public GameMode {
 public:
  // Unloads every mode of type T first, then instantiates the template; none when it is
  // missing or makes another type.
  static T* Create(const std::string& templateName) {
    for (T* existing : engine::FindObjectsOfType<T>(true)) existing->Unload();
    GameMode* made = GameModeTemplates::Instantiate("GameModes/" + templateName);
    T* mode = dynamic_cast<T*>(made);
    if (made && !mode) DiscardWrongTemplate(made, templateName);
    return mode;
  }
  static T* GetInstanceIfItExists() { return engine::FindObjectOfType<T>(); }
};

// What the playable modes share beyond the base: the session counters, the generic delayed
// finish that waits for the sled to stop before the race ends, the finish jingle and restart
// clean-up. The end-of-race screen takes `lastResult`; the silent audio's sounds are listed in
// `playedSounds`.
class PlayModeBase {
 public:
  int64_t sessionCrashes = 0, sessionRestarts = 0, sessionPauses = 0;
  float raceStartTime = 0, respawnBehindGateTime = 0, initialWaitTime = 0;
  engine::RoutineHandle finishRaceRoutine;
  bool isFirstStart = true;
  std::optional<UserTrackResult> lastResult;
  std::vector<std::string> playedSounds;

  // The number of the level's first min(3, n) embedded runs that finished faster than t.
  static int BeatenByCount(const GameMode& mode, float raceTime);
  // The first run of the generic finish: the level's progress raised (never lowered) to
  // 3 - beaten-by, and the result rows, the current player first, then every ghost.
  static UserTrackResult BeginGenericFinish(GameMode& mode);
  // Once the sled has stopped: the HUD hidden, input refused, the recording closed at the
  // race time and a new one started.
  void EndGenericFinish(GameMode& mode, UserTrackResult result);
  // The current player's state, for the templates below.
  static bool CurrentPlayerHasStopped(const GameMode& mode);
  static bool CurrentPlayerFinished(const GameMode& mode);
  static float CurrentPlayerRaceTime(const GameMode& mode);
  static void DeactivateFinishLineEffects(GameMode& mode);
};

template <class T>
class PlayMode : public TypedGameMode<T>, public PlayModeBase {
 public:
  using GameMode::Unload;

  virtual engine::Routine DelayedFinishRace() {
    UserTrackResult result = BeginGenericFinish(*this);
    // Every frame, the first included: the sled brakes after the line, a crash ends the wait.
    while (!CurrentPlayerHasStopped(*this)) co_await engine::NextFrame{};
    EndGenericFinish(*this, std::move(result));
  }
  virtual void Unload(const std::function<void()>& onComplete) {
    StopDelayedFinish();
    GameMode::Unload();
    if (onComplete) onComplete();
  }
  virtual void PlayCrossedFisishLineSound() {
    playedSounds.push_back(BeatenByCount(*this, CurrentPlayerRaceTime(*this)) > 2 ? "race_lose" : "race_win");
    if (Audio::hasInstance()) {
      Audio::PlaySound(playedSounds.back(), 1.0f);
      Audio::MusicFadeToVolume(0.0f, 1.0f);
    }
  }

  void OnOpenPausePopup() override {
    GameMode::OnOpenPausePopup();
    ++sessionPauses;
  }
  void OnCrossedFinishLine(Player& player) override {
    GameMode::OnCrossedFinishLine(player);
    if (&player != this->currentPlayer()) return;
    PlayCrossedFisishLineSound();
    finishRaceRoutine = this->StartRoutine(DelayedFinishRace());
  }
  void OnRestart(float distanceTraveled) override {
    GameMode::OnRestart(distanceTraveled);
    StopDelayedFinish();
    this->gameCore->allowPlayerInput = true;
    DeactivateFinishLineEffects(*this);
    isFirstStart = false;
  }
  void OnApplicationPause(bool pausing) override {
    if (pausing && this->currentPlayer() && this->gameCore && this->gameCore->hasRaceStarted &&
        !CurrentPlayerFinished(*this))
      ++sessionPauses;
    GameMode::OnApplicationPause(pausing);
  }

 private:
  void StopDelayedFinish() {
    if (finishRaceRoutine) this->StopRoutine(finishRaceRoutine);
    finishRaceRoutine = {};
  }
};

template <class T>
Tessolt::Promise<Player*> GameMode::AddAI() {
  if (!gameCore || !gameCore->track) return Tessolt::Promise<>::Reject<Player*>(std::string("No level to race on"));
  // Player is complete where a mode adds a rider; naming it through T defers the lookup there.
  using P = std::enable_if_t<sizeof(T) != 0, Player>;
  Tessolt::Deferred<> loaded;
  P* player = P::template InstantiateAI<T>(loaded, SavedEquipment(), *gameCore->track);
  return Added(player, loaded);
}
