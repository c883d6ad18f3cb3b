#pragma once
// When the score uploader refills its queue and sends, on unscaled real time, and what a failed
// upload does to the score: a lost connection goes back on top of the queue, a refusal of the
// score itself (or its replay file gone) is skipped until the next start, anything else (such
// as a signed-out upload) waits for the next refill.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Records.h"
#include "net/UnsyncedScores.h"

namespace ZarnNet {

class ScoreUploadQueue {
 public:
  static constexpr double secondsBetweenSyncAttempts = 5.0;
  static constexpr double secondsBetweenRetries = 8.0;

  struct Tick {
    bool refill = false;
    bool upload = false;
  };
  // One frame at `now` seconds since start: nothing while syncing is off.
  Tick Step(double now, bool syncingAllowed);

  // Only an empty queue is refilled, with the keys pushed in order (the last is taken first).
  void Refill(const std::vector<std::string>& keys);
  void Push(const std::string& boardId) { stack_.push_back(boardId); }
  std::optional<std::string> Pop();
  bool empty() const { return stack_.empty(); }
  size_t size() const { return stack_.size(); }

  // A failed phase of the upload of `boardId`: logs, pauses sending, and re-queues or skips.
  void Failed(double now, const std::string& boardId, Zarnoth::Net::ResponseStatus result, std::string_view message,
              UnsyncedScoreTable& table);
  // The server asked for the replay but its file is gone: no pause, skipped until the next start.
  static void ReplayMissing(const std::string& boardId, UnsyncedScoreTable& table);

 private:
  std::vector<std::string> stack_;
  double lastSyncTime_ = -secondsBetweenSyncAttempts;
  double lastFailureTime_ = -secondsBetweenRetries;
};

}  // namespace ZarnNet
