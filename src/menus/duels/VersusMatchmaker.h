#pragma once
// Carries a duel from the player's tap towards its race: opens the duel loading screen, finds an
// opponent on the backend (a human, a server bot or a bundled bot), starts the player's challenge
// and fetches what it needs of the opponent. Every frame after the screen's fade-in it advances
// whichever steps are pending, each kind of request at most every 0.5 s and never two of a kind
// at once. A failure closes the screen and shows the generic error popup; the player can cancel
// until a match is made. A scene object "VersusMatchmaker" that destroys itself when nothing is
// pending. Main thread only.
// Once matched and started it loads the level into the duel race (VersusMode), closes the screen
// and hands the challenge records over.
//
// A saved duel (the duel section's current challenge) is resumed instead: its level loads, the
// opponent's last run is downloaded when it has one, and the race goes on in the same window.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/time/DateTime.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "net/endpoints/DuelEndpoints.h"
#include "race/modes/versus/VersusMode.h"

class VersusMatchmaker : public engine::Component {
 public:
  static constexpr float matchmakeRetrySeconds = 0.5f;
  static constexpr float matchmakeBotRetrySeconds = 0.5f;
  static constexpr float downloadOpponentUserRetrySeconds = 0.5f;
  static constexpr float startRetrySeconds = 0.5f;
  static constexpr float cancelRetrySeconds = 0.5f;
  static constexpr float noServerTimeSeconds = 10;
  static constexpr int32_t failuresBeforeNoInternet = 20;
  static constexpr int32_t maxBotStartRetries = 19;

  std::function<void()> onCancel;
  engine::Handle<VersusLoadingScreen> loadingScreen;
  bool loadingScreenFadeInComplete = false;
  bool isResuming = false;
  bool isPlacementMatch = false;
  bool isMatchmaking = false;
  bool isSendingMatchmakeRequest = false;
  ZarnothUtils::DateTime matchmakeTime;
  int64_t initialMatchmakingRequestTime = 0;
  int32_t matchmakingFailedRequestCounter = 0;
  float noServerTimeTimer = 0;
  bool isMatchmakingWithBots = false;
  bool isSendingMatchmakeBotRequest = false;
  ZarnothUtils::DateTime matchmakeBotTime;
  bool shouldDownloadUser = false;
  bool isDownloadingUser = false;
  bool hasDownloadedOpponentUser = false;
  ZarnothUtils::DateTime downloadOpponentUserTime;
  bool isStarting = false;
  bool isSendingStartRequest = false;
  ZarnothUtils::DateTime startTime;
  int32_t startBotChallengeFailed = 0;
  bool isRacingBot = false;
  bool isBundledBot = false;
  int64_t botId = 0;
  std::string opponentUserId;
  std::string levelId;
  int32_t opponentBikeTier = 0;
  int32_t opponentBikePower = 0;
  std::optional<VersusOpponent> opponent;
  std::optional<ZarnNet::API::Keltrin::Versus::Challenge> challenge;
  std::optional<ZarnNet::API::Keltrin::Versus::Challenge> opponentChallenge;
  std::optional<ZarnNet::API::Keltrin::Versus::BotChallenge> botChallenge;
  bool opponentCanceledChallenge = false;
  bool isCanceling = false;
  bool isSendingCancelRequest = false;
  ZarnothUtils::DateTime cancelTime;
  bool didFail = false;
  bool isLoadingLevel = false;
  bool didLoadLevel = false;
  engine::Handle<VersusMode> versusMode;
  bool didDownloadResumeReplay = false;
  bool isDownloadingResumeReplay = false;
  ReplayRef resumeReplay;

  static VersusMatchmaker* Matchmake();
  // The level ids of a pack from the backend, a frame later on the listener; then their
  // metadata is loaded on the global host. A pack without ids rejects with
  // "Response did not contain any levelIds for packId NAME". Nothing calls it in this build.
  static Tessolt::Promise<std::vector<std::string>> FetchLevelPack(const engine::Handle<engine::Component>& listener,
                                                                   const std::string& levelPackName);
  void Run();
  void Cancel();
  // Stops every step, closes the screen and shows the error popup for the failure.
  void Fail(const std::any& failure);
  void DestroyMatchmaker();
  bool hasChallenge() const { return challenge && (opponentChallenge || botChallenge); }
  // "STATE ..." for the developer print: matchmaking|bots|starting|canceling|idle.
  std::string StatusLine() const;
  static VersusMatchmaker* current();

  void Update() override;
  void OnApplicationQuit() override;

 private:
  void UpdateVersusMatchmaker();
  void SendMatchmake();
  void SendMatchmakeBot();
  void SendGetUser();
  void SendStart();
  void SendCancel();
  void OnStartAnswer(std::optional<ZarnNet::API::Keltrin::Versus::Challenge> mine,
                     std::optional<ZarnNet::API::Keltrin::Versus::BotChallenge> bot, bool canceled);
  void OnMatchmakingFailure(const std::any& failure, bool bots);
  void OpponentCanceled();
  void LoadLevel(bool resuming);
  void HandOver();
  void UpdateVersusResume();
  void DownloadResumeReplay();
  VersusLoadingScreen* screen() const { return loadingScreen.Get(); }
};
