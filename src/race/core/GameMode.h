#pragma once
// The scene component at the root of every race. One mode exists during a race and registers
// itself as GameMode::current; it owns the game core, the game input, its own list of the
// participants in race order, the trick detector and the mods event hub, and carries the race
// loop every mode shares: the per-frame step, the fixed step (game core step, restart and
// pause requests) and the default start, finish and restart. Modes change it by overriding the
// virtual operations, which keep the base's slot order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "foundation/promise/Promise.h"
#include "race/core/GameCore.h"
#include "race/core/GameInput.h"
#include "race/core/RaceHud.h"
#include "race/participant/ComponentPlaceholders.h"
#include "userdata/sections/Equipment.h"

class Player;
class PlayerInput;
class RaceButtonHandler;

class GameMode : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  enum class GameModeType : int32_t { Unknown = 0, Career = 1, Versus = 2, Event = 3, Leaderboard = 4, Drillyard = 5, League = 6, DailyDash = 7 };
  enum class PauseExitAction : int32_t { None = 0, Pause = 1, Exit = 2 };
  static constexpr float defaultWaitUntilFinishRace = 2.0f;
  // Seconds between two rankings of the participants.
  static constexpr float rankingInterval = 0.25f;

  bool refreshPositionOnCrossingFinishLine = false;
  static inline GameMode* current = nullptr;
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
  PlayerModsEventHandler playerModsEventHandler;
  int32_t zoneTier = -1;
  std::unique_ptr<TrickDetector> trickDetector;
  int32_t position = 1;
  int32_t previousPosition = -1;
  // The race core's one HUD: texts and camera shakes are recorded there.
  RaceHud hud;
  // The local participant's input sources, read in this order each step: the touch panel, the
  // action set (keyboard and pads), and a harness's scripted input. Each may be absent.
  RaceButtonHandler* raceButtons = nullptr;
  const PlayerInput* playerInput = nullptr;
  std::function<void(GameInput&)> harnessInput;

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
  virtual bool allowMods() const { return allowNitro(); }
  virtual bool giveFreeNitroOnRestart() const { return false; }
  virtual PauseExitAction pauseExitAction() const { return PauseExitAction::Pause; }
  virtual bool canRestart() const { return true; }
  virtual bool canRestartAfterFinishLine() const { return true; }
  // The creation, destruction, per-frame and fixed-step callbacks.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  virtual void OnOpenPausePopup() {}
  virtual void OnCrossedFinishLine(Player& player);
  virtual void Restart();
  virtual void OnRestart(float distanceTraveled);
  virtual void OnStartRace() { rewindsUsed = 0; }
  virtual void Unload();

  // ---- participants: every add goes through AddPlayer
  void AddPlayer(Player* player);
  void RemovePlayer(Player* player);
  void ClearPlayers();
  Player* currentPlayer() const { return m_currentPlayer; }
  void currentPlayer(Player* player) { m_currentPlayer = player; }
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
  // Whether the finished run would be submitted as a highscore.
  bool shouldAddHighscore(bool isLoggedIn) const;
  // Set by OnCrossedFinishLine for the current player; counts finishes (tests, harnesses).
  int currentPlayerFinishes = 0;
};
