#pragma once
// The first scene's object: it boots the game in a fixed order (consent, analytics and the remote
// settings, the nations, the required asset packs, the stored credential, the data tables in
// parallel, the save sections, the wallet, the career data and the level metadata, the periodic
// timers) and ends in the main menu, or, for a developer harness, hands over to it. It also
// answers the application's pause, resume, quit and low-memory events.
//
// The start routine runs frame by frame; after it, the chain LoadCredentials -> InitializeGame ->
// StartGame goes on through promises. A failure of the chain logs "Failed to initialize game: ...",
// stops it there and opens the error popup over the loading screen (Retry runs InitializeGame
// again, Quit ends the program, which then exits 1).
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "foundation/promise/Promise.h"

class LoadingScreen;

namespace glimra::app {

enum class StartupStage { NotStarted, Running, Done, Failed };

class EntryPoint : public engine::Component {
 public:
  enum class StartLocation : int32_t {
    Default = 0,
    BackgroundMode = 1,
    TestGame = 2,
    GeneticGame = 3,
    GlimraDevMode = 4
  };
  // Where StartGame goes: the ordinary start unless a developer start (--start-location) set
  // another (the StartupState's).
  static StartLocation startLocation();
  static void SetStartLocation(StartLocation location);

  // A developer harness's start: no consent, no loading screen, and no start mode; the harness
  // goes on once `ready()` settles.
  static constexpr const char* objectName = "EntryPoint";

  // The first scene's object with its entry point, kept across scene changes; the start routine
  // runs when the next frame begins.
  static EntryPoint* Create(bool developerStart = false);
  // The entry point made last, or null once it is gone.
  static EntryPoint* current();

  // The run's start-up state (AppObjects.h).
  static bool isShuttingDown();
  static bool isFirstStartup();
  // Where the chain is: Done once StartGame ran, Failed after "Failed to initialize game".
  static StartupStage stage();

  // Settles once StartGame has run (resolved) or initialisation failed (rejected with the
  // reason's text). The same promise across retries.
  Tessolt::Promise<> ready() const { return ready_.Promise(); }

  bool showLoginPopup = false;
  bool didEnterMainMenu = false;
  bool didLoadNations = false;
  bool areRequiredAssetsLoaded = false;
  float assetBundleTimer = 0;
  LoadingScreen* loading = nullptr;

  void LoadNations();
  void LoadCredentials(bool firstStartup);
  void InitializeGame(bool firstStartup);
  void CheckForUsernameChange();
  void StartGame(bool firstStartup);
  void ShowLogin();
  // A new player's first launch: straight into the first career race; the main menu when it
  // cannot start.
  void PlayFirstTrack();
  void OpenMainMenu();
  void SetLoggingSettings() {}
  void OnLowMemoryWarning();
  // The skill-school button: opens the skill menu.
  void OnClickDrillyardButton();

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnLowMemory() override { OnLowMemoryWarning(); }

 private:
  // The start routine.
  engine::Routine Boot();
  void RequiredAssetStep();
  bool WaitingPhaseDone();
  void FailInitialization(const std::string& reason);

  engine::Handle<engine::Component> self() { return engine::Handle<engine::Component>(this); }

  bool developerStart_ = false;
  int initializeAttempts_ = 0;
  Tessolt::Deferred<> ready_;
};

// A developer harness's start-up (the entry point in its developer form); its promise is the
// entry point's ready().
Tessolt::Promise<> StartDeveloperStartup();

}  // namespace glimra::app
