#include "net/ScoreUploadQueue.h"

#include "core/Log.h"

namespace ZarnNet {

using Zarnoth::Net::ResponseStatus;

ScoreUploadQueue::Tick ScoreUploadQueue::Step(double now, bool syncingAllowed) {
  Tick tick;
  if (!syncingAllowed) return tick;
  if (now > lastSyncTime_ + secondsBetweenSyncAttempts) {
    lastSyncTime_ = now;
    tick.refill = true;
  }
  tick.upload = now > lastFailureTime_ + secondsBetweenRetries;
  return tick;
}

void ScoreUploadQueue::Refill(const std::vector<std::string>& keys) {
  if (!stack_.empty()) return;
  stack_ = keys;
}

std::optional<std::string> ScoreUploadQueue::Pop() {
  if (stack_.empty()) return std::nullopt;
  std::string id = std::move(stack_.back());
  stack_.pop_back();
  return id;
}

void ScoreUploadQueue::Failed(double now, const std::string& boardId, ResponseStatus result, std::string_view message,
                              UnsyncedScoreTable& table) {
  engine::Log::Warning("Highscore failed to upload: " + std::string(message));
  lastFailureTime_ = now;
  if (result == ResponseStatus::WEBREQUEST_ERROR) {
    Push(boardId);
  } else if (result == ResponseStatus::WRONG_PARAMETERS) {
    // Sending the same score again gets the same refusal.
    table.Skip(boardId, "the server refused it");
  }
}

void ScoreUploadQueue::ReplayMissing(const std::string& boardId, UnsyncedScoreTable& table) {
  table.Skip(boardId, "its replay file is gone");
}

}  // namespace ZarnNet
