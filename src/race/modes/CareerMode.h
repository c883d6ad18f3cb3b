#pragma once
// The race of one career track: the local rider against ghosts chosen from the level's embedded
// runs by the track's difficulty (and, when named, online opponents downloaded by key), started
// behind a gate that drops once the loading screen has gone. Restarts count failed attempts for
// the difficulty of the next track; the finish ranks the rider, records the track's progress,
// unlocks the next track or zone, pays the race and challenge rewards, opens the end-of-race
// screen and submits the time to the track's boards. Created from "GameModes/CareerMode".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "race/opponents/Opponent.h"
#include "race/modes/GhostRaceMode.h"
#include "userdata/Reward.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/ZoneProgress.h"

class EndRaceScreen;
class LoadingScreen;
class CareerMode : public GhostRaceMode<CareerMode> {
 public:
  static constexpr const char* templateName = "CareerMode";
  static constexpr int zonesBundledInApp = 2;
  static constexpr int bikeMeshTiersBundledInApp = 2;
  using TrackProgress = ZarnNet::Glimra::UserData::ZoneProgress::TrackProgress;
  using ProgressionResult = ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult;

  int currentPlayingZoneNumber = 0;
  int zoneTrackNumber = 0;
  std::string levelId;
  // Made while loading with the podium's preloader: the career end screen's inactive template
  // (either may be missing: the generic screen, no podium).
  EndRaceScreen* endRaceMenuTemplate = nullptr;

  // What a finish left, for the end-of-race screen and the harnesses.
  struct Finish {
    int placement = 0;  // 0-based
    bool won = false;
    float raceTime = 0;
    Reward trackReward;
    std::optional<ProgressionResult> xpProgress;
    // The zone and 1-based track a first win unlocked; none otherwise.
    std::optional<std::pair<int, int>> unlocked;
    // The track's challenges this race completed, by id.
    std::vector<std::string> challengesCompleted;
    // Boards the run was submitted to, in order.
    std::vector<std::string> submittedBoards;
    // The screen is interactable and the submissions have settled.
    bool settled = false;
  };
  std::optional<Finish> finish;
  // Told once a finish has settled (harnesses).
  std::function<void(CareerMode&)> onFinishSettled;

  // Creates the mode from its template and loads the level and riders; resolves with the mode
  // once the race can be entered, rejects with a text (the mode destroyed).
  static Tessolt::Promise<CareerMode*> LoadGame(const std::string& levelId, const Equipment& equipment, int zoneNumber,
                                                bool isOnboarding, LoadingScreen* loadingScreen,
                                                std::vector<Opponent::OpponentKey> opponentKeys = {});
  // Riders of a race, the player included.
  static int numberOfPlayers();
  // The embedded runs the difficulty races: copies, shuffled.
  std::vector<ReplayRef> GetReplaysForDifficulty(int difficulty, int numReplays) const;
  void IncreaseAttemptsOnCurrentTrack();
  void FinishWatchReplay();

  // The track's record as the race left it: the next track unlocked on a first win, the result
  // stored, the reward earned. `trackIndex` and `placement` are 0-based.
  struct CompleteResult {
    Reward trackReward;
    ProgressionResult xpProgress;
    std::optional<std::pair<int, int>> unlocked;
  };
  static CompleteResult CompleteTrack(int zoneNumber, int trackIndex, bool won, int placement, bool save,
                                      bool usedNitro, float time, const std::string& raceId);
  // The battle pass experience of a top-three placement while a season runs, put into the
  // track's reward in place of any there.
  static void AddBattlePassExperience(Reward& reward, int placement);
  static int CalculateDifficultyForTrack(int previousZoneNumber, int previousTrackIndex, const TrackProgress* previous);

  // ---- slots
  std::string raceId() const override;
  bool isRewindEnabled() const override { return true; }
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override;
  void ExitToMenu() override;
  GameModeType gameModeType() const override { return GameModeType::Career; }
  // The player crashed: counted, and the tutorials hear of it.
  void OnPlayerCrash();
  bool allowNitroHighscores() const override { return true; }
  bool allowNitro() const override { return true; }
  // On the nitro lesson's track a restart refills the tank for free.
  bool giveFreeNitroOnRestart() const override;
  // Once the racing HUD is up (the tutorials' registry answers then): on the nitro lesson's
  // track the tank's nitro goes back to the wallet and the race starts on an empty tank.
  void ReturnTankForNitroLesson();
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Pause; }
  bool canRestart() const override;
  void Awake() override;
  void OnDestroy() override;
  void OnCrossedFinishLine(Player& player) override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;
  engine::Routine DelayedFinishRace() override;
  // The player rebuilt from the saved equipment (items equipped from a store popup during the
  // race) in place of the current one, then the race restarted; settles once restarted.
  Tessolt::Promise<> ReloadPlayer();

 private:
  void DressGhosts(std::vector<ReplayRef>& replays) const;
  const TrackProgress* trackProgress() const;
  // The wallet, progression, statistics, career and zone sections.
  void SaveFinish();
};
