#pragma once
// Finishes duel challenges off on the backend in the background: cancels one the player walked
// away from (settling its local side), or deletes a finished duel's challenges. Each job is a
// scene object "VersusDeleter" that repeats its request every 1.5 s while the connection is
// down, ends on any other failure or once done, and then destroys itself. Only the cancel job
// is registered, so starting a duel can stop it. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"
#include "foundation/time/DateTime.h"

class VersusDeleter : public engine::Component {
 public:
  static constexpr float cancelRetrySeconds = 1.5f;
  static constexpr float deleteRetrySeconds = 1.5f;
  static constexpr float deleteBotRetrySeconds = 1.5f;

  std::string challengeId;
  std::string opponentChallengeId;
  std::optional<int64_t> opponentBotId;
  bool isCanceling = false;
  bool isSendingCancelRequest = false;
  ZarnothUtils::DateTime cancelTime;
  bool isDeleting = false;
  bool isSendingDeleteRequest = false;
  ZarnothUtils::DateTime deleteTime;
  bool isDeletingBot = false;
  bool isSendingDeleteBotRequest = false;
  ZarnothUtils::DateTime deleteBotTime;

  static VersusDeleter* CancelChallenge(const std::string& challengeId, const std::string& opponentChallengeId,
                                        std::optional<int64_t> opponentBotId);
  // Stops the registered cancel job; it goes on its next frame. Delete jobs run on.
  static void Abort();
  static VersusDeleter* DeleteChallenge(const std::string& challengeId, const std::string& opponentChallengeId);
  static VersusDeleter* DeleteBotChallenge(const std::string& challengeId);
  static VersusDeleter* CreateVersusDeleter(const std::string& challengeId, const std::string& opponentChallengeId,
                                            std::optional<int64_t> opponentBotId);
  static VersusDeleter* deleterInstance();

  bool isDone() const { return !isCanceling && !isDeleting && !isDeletingBot; }

  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateCancel();
  void UpdateDelete();
  void UpdateDeleteBot();
};
