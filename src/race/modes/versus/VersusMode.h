#pragma once
// The race of a duel: one level against a ghost showing the opponent's latest run, within a
// window of real time (the challenge's seconds from "GO"). The player may race and restart as
// often as the window allows; every run that improves the best is uploaded as the challenge's
// replay. A bot's runs are played back to back from "GO"; a human's are polled. Once the window
// is over and the last run has ended the mode settles the challenge with the backend every 2 s
// until it is rewarded, then shows the result once: the reward, the statistics and the duel
// section's match result. Created by the matchmaker from "GameModes/VersusMode".
//
//   VersusMode::LoadGame(levelId, isRacingBot, isBundledBot, false, isPlacement, opponent, false)
//       .Then([=](VersusMode* mode) { mode->StartBotRace(challenge, bot); });
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "net/endpoints/DuelEndpoints.h"
#include "race/core/GameMode.h"
#include "race/modes/versus/VersusRules.h"
#include "race/replay/Replay.h"
#include "userdata/Analytics.h"
#include "userdata/Reward.h"

class VersusEndRaceScreen;

class VersusMode : public PlayMode<VersusMode> {
 public:
  static constexpr const char* templateName = "VersusMode";
  using Challenge = ZarnNet::API::Keltrin::Versus::Challenge;
  using BotChallenge = ZarnNet::API::Keltrin::Versus::BotChallenge;

  // What is shown of the opponent.
  struct Opponent {
    std::string userId;
    std::string username;
    int64_t botId = 0;
    int32_t bikeTier = 0;
    int32_t bikePower = 0;  // 0: unknown
    static std::string GetRandomName(bool useSeed, int32_t seed);
  };

  static constexpr float maxTimeBeforeEndRaceScreen = 0.5f;
  // A watched run's end screen opens this long after its finish line.
  static constexpr float watchedRunEndSeconds = 2.0f;

  std::optional<Challenge> m_challenge;
  std::optional<Challenge> m_opponentChallenge;
  std::shared_ptr<BotChallenge> m_botChallenge;
  bool exitToMenu = false;
  bool isRacingBot = false;
  bool isBundledBot = false;
  bool isFriendlyChallenge_ = false;
  bool isPlacementChallenge = false;
  bool isChallengeStarted = false;
  Opponent opponent;
  // A friend duel's friend in the social service (the friend duel popup opens for it again).
  std::string opponentSocialUserId;
  Player* opponentPlayer = nullptr;
  std::optional<double> hudOpponentBestTime;
  bool timeStarted = false;
  float realtimeAtStart = 0;
  bool didFinishRace = false;
  bool isFinishingChallenge = false;
  float realtimeWhenFinishingChallenge = -99;
  std::optional<float> timeUntilRaceEnds;
  int32_t initialTimeUntilRaceEnds = 0;
  bool forceFinishRace = false;
  bool hasResult = false;
  bool hasResultReplay = false;
  bool didShowResult = false;
  std::vector<uint8_t> replayToUpload;
  std::vector<uint8_t> replayToWatch;
  bool isUploadingReplay = false;
  bool isDownloadingOpponent = false;
  float lastUploadReplay = -99;
  int32_t pollSecondsIndex = VersusRules::firstPollIndex;
  float lastPoll = 0;
  ReplayRef newOpponentReplay;
  std::vector<ReplayRef> botReplays;
  int32_t botReplayIndex = -1;
  int32_t responseRaceCount = 0;
  Analytics::RaceType raceType = Analytics::RaceType::versus_race_human;
  // The compared result once shown: below 0 won, 0 drawn, above 0 lost.
  std::optional<int> shownResult;
  std::optional<Reward> shownReward;
  // Made hidden while the level loads; opened at each finish and told the result.
  VersusEndRaceScreen* endRaceMenu = nullptr;

  // Loads the level and riders; resolves with the mode once the race waits for its start, or
  // rejects with a text (the mode gone).
  static Tessolt::Promise<VersusMode*> LoadGame(const std::string& levelId, bool isRacingBot, bool isBundledBot,
                                                bool isFriendlyChallenge, bool isPlacementChallenge, Opponent opponent,
                                                bool isResuming);
  static VersusMode* current();
  // An opponent's downloaded run as a replay at the start line; none (logged) for bytes that do
  // not read as one.
  static ReplayRef ReadOpponentRun(const std::vector<uint8_t>& bytes, float startLinePosition);
  float startLinePosition() const;
  void StartRace(const Challenge& challenge, const Challenge& opponentChallenge);
  void StartBotRace(const Challenge& challenge, const BotChallenge& botChallenge);
  // The opponent's chat-service id, user id and name for the racing HUD's and the end-of-race
  // menu's chat buttons.
  void InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username);
  // Continues the duel saved in the duel section, its window counted from the stored start, with
  // the opponent's last run on the ghost when there is one.
  void ResumeCurrentChallenge(ReplayRef opponentReplay);

  float secondsUsedRealtime() const;
  float timeLeft() const;
  bool timeOut() const { return timeLeft() <= 0; }
  void EndRaceNow() { forceFinishRace = true; }
  float GetBestFinishTime() const;
  // The player's replay slot holds a run, or a finished run waits to be watched.
  bool canWatchReplay() const;
  // Ends a watched run: the HUD hidden and the end-of-race menu open again.
  void FinishWatchReplay();
  // Grants the duel win reward of the tier (with the battle pass experience when given) and
  // counts the won race; the reward, or none.
  static std::optional<Reward> GiveReward(int32_t tierAfterChallenge, const std::string& raceId,
                                          int32_t giveBattlePassXp);
  // "duel STATE left S last C opponent NAME best T ghost I result win|draw|lose|none".
  std::string StatusLine() const;
  static std::string StatusLineOfCurrent();

  // ---- slots
  std::string raceId() const override;
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override;
  GameModeType gameModeType() const override { return GameModeType::Versus; }
  bool canRestart() const override { return isWatchingReplay || timeLeft() > 0; }
  bool canRestartAfterFinishLine() const override { return isWatchingReplay; }
  bool isFriendlyChallenge() const override { return isFriendlyChallenge_; }
  void Update() override;
  void OnCrossedFinishLine(Player& player) override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  // In a team, its goals hear of the runs (the section sends at most every 7 s).
  void UploadTeamProgress();
  void OnStartRace() override;
  void OnApplicationPause(bool pausing) override;
  // The menus rebuilt, then `onExitToMenuCompleted`.
  void ExitToMenu() override;
  void ExitToMenuWithOptions(bool openBattlepassMenu) override;
  // Leaves the duel (an unsettled friend duel cancelled first), then opens the garage, the friend
  // duel popup for the same friend or the battle pass over the menus.
  void ExitToMenuWithOptions(bool openGarage, bool openPlayVersusFriend, bool openBattlepassMenu);
  using PlayMode<VersusMode>::Unload;
  void Unload(const std::function<void()>& onComplete) override;
  engine::Routine DelayedFinishRace() override;

 private:
  engine::Routine StartRaceTimer();
  engine::Routine ResumeRaceTimer();
  void AfterGo();
  void SetChallenge(const Challenge& challenge);
  void SetOpponentChallenge(const Challenge& challenge);
  void AfterStart(bool alwaysStoreTimer);
  void OpenEndRaceMenu();
  void UpdateVersusMode();
  void UpdateCurrentPlayer();
  void UpdateWatchReplay();
  engine::Routine DelayedFinishWatchReplay();
  void UpdateUploadReplay();
  void UpdateBotReplays();
  void UpdatePollOpponent();
  void AfterPoll(const Challenge& polled, const std::vector<uint8_t>* bytes);
  void UpdateBotDownloads();
  void UpdateFinishChallenge();
  void UpdateShowResult();
  using PlacementResult = ZarnNet::API::Keltrin::Versus::PlacementResult;
  void OnSettled(const Challenge& mine, const Challenge& opponentAnswer, int32_t raceCount, bool bot,
                 const std::optional<PlacementResult>& placement);
  void UpdateOpponentTime(std::optional<double> newTime);
  void AnalyticsRaceEventEnded();
  float now() const;
};
