#pragma once
// The race of one track of a server-defined race event against at most one ghost: a chosen
// leaderboard row, a faster player found on the track's board, or the player's own best run.
// Races of one track form a session whose clock is plain (real time from the session's first
// start) or kept (racing seconds spent from the track's stored budget); a time-out offers more
// time for the wallet's currency. The finish submits the time to the event's boards and opens
// the event end-of-race screen. Created from "GameModes/EventMode".
//
//   EventMode::StartRace(args)   // loading screen, opponent, mode, session request; resolves once
//                                // the race can be entered, rejects with the failure text after
//                                // the menus are back and the error popup shows
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "net/endpoints/ScoreRecords.h"
#include "race/core/GameMode.h"
#include "race/opponents/Opponent.h"
#include "userdata/RaceEvent.h"

class EventEndRaceScreen;
class LevelMeta;

class EventMode : public PlayMode<EventMode> {
 public:
  static constexpr const char* templateName = "EventMode";
  using LeaderboardScore = ZarnNet::API::LeaderboardScore;
  // The start fails with this when a chosen row's run cannot be had.
  static constexpr const char* opponentReplayFailedText = "Failed to download your opponent's replay.";
  // And with this when the server says no session is left (or the event is over).
  static constexpr const char* noSessionText = "You have no race sessions left on this track.";

  RaceEvent raceEvent;
  std::shared_ptr<Opponent> opponent = std::make_shared<Opponent>();
  int32_t trackIndex = 0;
  BoardRank globalRank, nationalRank, regionalRank;
  int32_t numberOfRestartsThisSession = 0;
  bool timeStarted = false;
  float totalSeconds = 0;
  float realtimeAtStart = 0;
  float secondsUsedRacing = 0;
  std::optional<float> yourLatestTime;
  std::optional<float> yourBestTimeThisSession;
  std::optional<float> yourHighscoreTime;
  std::optional<LeaderboardScore> currentOpponentScore;
  EventEndRaceScreen* endRaceMenu = nullptr;
  bool hasGottenFirstWin = false;
  bool buyingSessionsPopupOpen = false;
  int32_t maxBikePowerAllowed = 0;
  Analytics::RaceType raceType = Analytics::RaceType::event_race_unknown;
  // Real time of the last restart counted as an event attempt.
  double restartBuffer = 0;
  std::shared_ptr<LevelMeta> levelMeta;

  struct StartArgs {
    RaceEvent raceEvent;
    int32_t trackIndex = 0;
    std::shared_ptr<LevelMeta> levelMeta;
    std::optional<float> yourBestTime;
    BoardRank globalRank, nationalRank, regionalRank;
    std::optional<LeaderboardScore> opponentScore;
    bool isNewSession = true;
    EventMode* oldEventMode = nullptr;
    std::function<void()> onFadeInComplete;
  };
  static Tessolt::Promise<EventMode*> StartRace(StartArgs args);
  void StartNewRace(bool isNewSession);
  void StartNewRaceAgainst(bool isNewSession, const LeaderboardScore& opponentScore);
  void NewRaceSession() { timeStarted = false; }

  // What a finish left, for the end screen and the harnesses.
  struct Finish {
    int32_t placement = 0;
    bool won = false;
    float raceTime = 0;
    float bestEnemyTime = 0;
    UserTrackResult results;
    // Boards the run was submitted to (the track's board first); none when not submitted.
    std::vector<std::string> submittedBoards;
    // The end screen is open and the submission has settled.
    bool settled = false;
  };
  std::optional<Finish> finish;
  std::function<void(EventMode&)> onFinishSettled;

  std::string levelId() const;
  std::optional<float> opponentTime() const;
  bool hasOpponent() const { return opponent && opponent->replay != nullptr; }
  float timeLeft() const;
  bool hasTimedOut() const { return timeLeft() <= 0; }
  float secondsUsedRealtime() const;
  void UpdateTimeLeft();
  void SaveSecondsUsedRacing();
  void BuySessions();
  // A team jam's time is up: a team ticket restarts it, through the get-more-tickets popup.
  void OfferTeamTickets();
  // The event's end has passed by server time.
  bool hasEventEnded() const;

  // ---- slots
  std::string raceId() const override;
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override;
  bool allowMods() const override { return raceEvent.areModsEnabled(); }
  bool canRestart() const override;
  bool pauseLeavesEventSession() const override;
  const std::string* raceEventName() const override { return &raceEventDisplayName_; }
  bool isTeamEvent() const override { return raceEvent.isTeamEvent; }
  bool usesDuelTopBar() const override { return true; }
  void Update() override;
  void FixedUpdate() override;
  void OnOpenPausePopup() override;
  void OnCrossedFinishLine(Player& player) override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;
  void ForceExitToMenu() override;
  void ExitToMenu() override;
  void RecreateMenusIfNeeded(const std::function<void()>& onComplete) override;
  // After a race: with no menu the main menu, and from the main menu the hub, then the last
  // viewed event's tracks when one can be restored; then onComplete.
  static void RecreateEventMenus(const std::function<void()>& onComplete);
  void OnApplicationPause(bool pausing) override;
  engine::Routine DelayedFinishRace() override;
  void Unload(const std::function<void()>& onComplete) override;
  using PlayMode<EventMode>::Unload;

 private:
  Tessolt::Promise<> LoadGameInternal(const StartArgs& args);
  Tessolt::Promise<> EnterRace(std::shared_ptr<Opponent> opponent, std::optional<LeaderboardScore> opponentScore);
  void UpdateHUD();
  engine::Routine ShowMessageAfterTimeAndAllowPlayerInput(float time, std::string fallback, std::string key);
  engine::Routine WaitForStartAnimation();
  void OnCrash() { ++sessionCrashes; }
  void SendRaceEnded(Analytics::EndReasonType reason, const Player& player);
  void DoExitToMenu();
  void SubmitTime(Finish& f, std::shared_ptr<bool> done);
  void ShowAlertAndExit(const std::string& title, const std::string& message);
  std::string raceEventDisplayName_;
  bool alertShown_ = false;
};
