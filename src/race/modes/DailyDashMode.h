#pragma once
// The race of one daily dash day: the local rider against up to four of the day's opponents
// (their sleds and colours seeded by the day), with the day's limited attempts, one used as each
// race starts. The same mode shows recorded runs of the day without a local rider (watching)
// and records a new day's reference run for the season editor (recording). The finish records
// the day's best place, reminds the player of the next round, opens the daily dash end screen
// and submits the time to the day's board. Created from "GameModes/DailyDashMode".
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "level/LevelData.h"
#include "progression/events/DailyDashManager.h"
#include "race/opponents/Opponent.h"
#include "race/modes/GhostRaceMode.h"
#include "userdata/sections/DailyDash.h"

class DailyDashEndRaceScreen;
class LoadingScreen;
class DailyDashMode : public GhostRaceMode<DailyDashMode> {
 public:
  static constexpr const char* templateName = "DailyDashMode";
  // The reminders the mode schedules and removes.
  static constexpr const char* newRoundNotificationId = "dd-new-round";
  static constexpr const char* attemptsLeftNotificationId = "dd-attempts-left";
  static constexpr int maxOpponents = 4;

  bool hasAttempts = false;
  std::function<void(LevelData&)> onRecordingComplete;
  bool isRecordingTrackReplay = false;
  DailyDashEndRaceScreen* endRaceMenuTemplate = nullptr;
  DailyDashSeason dailyDashSeason;
  DailyDashDay dailyDashDay;
  bool returnToMenuAfterWatching = false;
  // The level data raced (the recording's run is added to it).
  LevelDataRef levelData;
  // The opponents raced, in order, each with the participant it became.
  std::vector<OpponentRef> opponents;

  // What a finish left, for the end screen and the harnesses.
  struct Finish {
    int placement = 0;  // 0-based
    bool won = false;
    float raceTime = 0;
    // Boards the run was submitted to, in order.
    std::vector<std::string> submittedBoards;
    // The screen is interactable and the submission has settled.
    bool settled = false;
  };
  std::optional<Finish> finish;
  // Told once a finish has settled (harnesses).
  std::function<void(DailyDashMode&)> onFinishSettled;

  // Creates the mode from its template and loads the level and riders: the first
  // max(1, min(n, 4)) opponents as ghosts (none without opponents), then the local rider unless
  // watching. Resolves with the mode once the race can be entered; rejects with a text (the mode
  // destroyed, the loading screen closed).
  static Tessolt::Promise<DailyDashMode*> LoadGame(const DailyDashSeason& season, const DailyDashDay& day,
                                                   LevelDataRef levelData, bool isWatching,
                                                   LoadingScreen* loadingScreen, std::vector<OpponentRef> opponents);
  // The season editor's reference run: random equipment of the day's tier, no attempts; at the
  // finish the run joins the level data, which `onRecordingComplete` receives after the exit.
  static Tessolt::Promise<DailyDashMode*> LoadRecordingMode(const DailyDashSeason& season, const DailyDashDay& day,
                                                            LevelDataRef levelData, LoadingScreen* loadingScreen,
                                                            std::function<void(LevelData&)> onRecordingComplete,
                                                            std::vector<OpponentRef> opponents);
  // The day's opponents: the three runs (fewer on a short level) the handicap group races,
  // copied and named "Sasquatch", "Yeti" and "Wendigo" in turn.
  static std::vector<OpponentRef> GetOpponents(const LevelData& levelData, int group);
  // The looks a ghost gets: a random sled of the tier (the day's level tier when set) and a
  // single-colour rider, seeded by `seed`, which grows by 2; the colour joins `excludedColors`.
  static void DressOpponent(Equipment& look, int targetTier, int32_t& seed, std::vector<std::string>& excludedColors,
                            const std::vector<std::string>* excludedDecals);

  int GetDailyAttemptsUsed() const;
  void UpdateDailyDashAttempts();
  void IncreaseAttemptsOnCurrentTrack() {}
  void FinishWatchReplay();
  // The reminders of a finish at `placement` (0-based): the next round's unless one is stored,
  // and after a win the attempts-left one gone.
  static void UpdateReminders(int placement);
  // How many of `given` opponents race: the first max(1, min(given, 4)), none of none.
  static int RacedOpponentCount(int given) { return given > 0 ? std::max(1, std::min(given, maxOpponents)) : 0; }

  // ---- slots
  std::string raceId() const override;
  bool isRewindEnabled() const override { return !isSpectatingOnly; }
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override;
  GameModeType gameModeType() const override { return GameModeType::DailyDash; }
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Pause; }
  bool canRestart() const override;
  std::optional<int32_t> dailyDashAttemptsLeft() const override;
  void OnDestroy() override;
  void OnCrossedFinishLine(Player& player) override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;
  // Back to the menus over the daily dash menu; `onExitToMenuCompleted` runs once they are up.
  void ExitToMenu() override;
  void RecreateMenusIfNeeded(const std::function<void()>& onComplete) override;
  // The menus an exit lands on: with none open the main menu, the hub and the daily dash menu;
  // from the main menu the hub and the daily dash menu; otherwise none. Then onComplete.
  static void RecreateDailyDashMenus(const std::function<void()>& onComplete);
  engine::Routine DelayedFinishRace() override;

 private:
  static Tessolt::Promise<DailyDashMode*> Load(DailyDashMode* mode, LoadingScreen* loadingScreen);
  bool startsWatchedRaceAtGate() const override { return true; }
  ZarnNet::Glimra::UserData::DailyDash::Day* dayProgress() const;
};
