#pragma once
// The device's best time per leaderboard board, with the replay of that run, and its uploader.
// A recorded run is an unsynced score (save folder) until the server holds it; then it moves to
// the cache folder. The uploader component ("HighscoreManager", kept across scene loads) refills
// its queue every 5 s of unscaled real time and sends the newest board first as a two-phase
// upload; the server asks for the replay only when it keeps the time. A score the server refuses
// as it is, or whose replay file is gone, is logged once and waits for the next start; a lost
// connection goes back on top of the queue; other failures wait for the next refill.
//
// Replays arrive as the game's serialized bytes (the race layer writes them); the sled tier of a
// run comes from NetServices::readReplay. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"
#include "net/BoardId.h"
#include "net/Records.h"
#include "net/WebRequest.h"

namespace ZarnNet {

// How one upload ended, for a caller that waits for it (the command-line tool): the server's
// best time when the score went up or was not wanted, else the failure.
struct ScoreUploadReport {
  std::string boardId;
  bool replaySent = false;
  std::optional<double> bestTime;
  std::optional<RequestFailure> failure;
  std::string error;  // a local failure, such as a replay file that cannot be read
};

class HighscoreManager {
 public:
  enum class BoardSettings : std::int32_t { AllBoards = 0, AllBoardsRanked = 1, GlobalOnly = 2, GlobalOnlyRanked = 3 };

  static constexpr std::string_view fileExtension = ".glmx";
  static constexpr std::string_view replayFileExtension = ".replay";
  // Runs on a sled above this tier are never stored.
  static constexpr int maxStoredSledTier = 10;

  struct Highscore {
    float time = 0;
    std::string levelId;
    std::string boardId;
    bool saveBot = false;
  };
  struct LocalHighscore {
    Highscore highscore;
  };
  struct CachedHighscore : LocalHighscore {
    std::int64_t lastUpdated = 0;  // ticks of the server-synchronised clock
    BoardSettings boardSettings = BoardSettings::GlobalOnly;
    std::string overallId;
    std::optional<std::vector<std::string>> overallSumIds;
    std::string nationalBoardId;
    std::string country;
    std::string teamId;
    bool isTeamBoard = false;
  };
  struct CachedUnsyncedHighscore : CachedHighscore {
    bool overwriteSlowerScore = true;
    bool overwriteFasterScore = false;
  };

  // The best time the server holds for the player on the board, or none.
  using UpdateCallback = std::function<void(std::optional<double> bestTime)>;

  // One finished run as the race modes record it.
  struct Run {
    std::string levelId;
    Glimra::BoardId boardId{""};
    std::optional<std::vector<std::uint8_t>> replay;  // serialized
    float time = 0;
    BoardSettings boardSettings = BoardSettings::GlobalOnly;
    bool overwriteFasterScore = false;
    bool overwriteSlowerScore = true;
    bool saveBot = false;
    std::string overallId;
    std::optional<std::vector<std::string>> overallSumIds;
    std::string nationalBoardId;
    std::string countryId;
    std::string teamId;
    bool isTeamBoard = false;
    UpdateCallback onHighscoreUpdated;
  };

  // Resolves once the kept run's replay file is written (next frame when there is no replay or
  // the run is not kept); rejects when the replay file cannot be written, the score being saved
  // and queued all the same. Says nothing about the upload.
  static Tessolt::Promise<> AddHighscore(Run run);
  static Tessolt::Promise<> AddHighscore(std::string levelId, const Glimra::BoardId& boardId,
                                         std::optional<std::vector<std::uint8_t>> replay, float time,
                                         BoardSettings boardSettings, bool overwriteFasterScore,
                                         bool overwriteSlowerScore);

  // The better of the unsynced and the cached score (the unsynced one on equal times); rejects
  // without a reason when the device holds neither.
  static Tessolt::Promise<LocalHighscore> LoadLocalHighscore(const Listener& listener, const std::string& boardId);
  // The local best, else the server's score of the signed-in player with its replay, which is
  // then cached. Rejects with a text.
  static Tessolt::Promise<LocalHighscore> LoadHighscore(const Listener& listener, const std::string& boardId);
  static bool HasLocalHighscore(const std::string& boardId);
  static bool HasUnsynchedScore(const std::string& boardId);
  // Forgets the board and deletes its cached and unsynced score files (replay files stay).
  static void RemoveHighscore(const std::string& boardId);
  static void RemoveHighscoreUpdateListener(const std::string& boardId);
  // Wakes the uploader and, when its queue is empty, refills it with every unsynced board.
  static void SyncNow();

  // Files of a board: the save folder for unsynced scores, the temporary folder for cached ones.
  static std::string UnsyncedScorePath(const std::string& boardId);
  static std::string UnsyncedReplayPath(const std::string& boardId);
  static std::string CachedScorePath(const std::string& boardId);
  static std::string CachedReplayPath(const std::string& boardId);

  // How one upload ended (NetServices::onScoreUploadFinished).
  using UploadReport = ScoreUploadReport;

  // Queue length and whether an upload is in flight (diagnostics and tests).
  static std::size_t queuedCount();
  static bool isUploadingScore();

  // Back to the start-of-run state: nothing scanned, queued or registered (tests; also on
  // every engine reset).
  static void Reset();
};

}  // namespace ZarnNet
