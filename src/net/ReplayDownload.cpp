#include "net/ReplayDownload.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/cache/Cached.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "net/NetServices.h"
#include "net/endpoints/ScoreEndpoints.h"

namespace ZarnNet::Glimra {

using ZarnothUtils::Json;
using ZarnothUtils::Path;
using Blob = ReplayDownload::ReplayBlob;

namespace {

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  if (const auto* caught = std::any_cast<Tessolt::CaughtException>(&reason))
    return caught->Message().empty() ? caught->ToString() : caught->Message();
  return Tessolt::ValueText(reason);
}

}  // namespace

void to_json(Json& j, const Blob& blob) {
  j = {{"userId", blob.userId}, {"boardId", blob.boardId}, {"time", blob.time}};
}

void from_json(const Json& j, Blob& blob) {
  blob.userId = j.at("userId").get<std::string>();
  blob.boardId = j.at("boardId").get<std::string>();
  blob.time = j.at("time").get<double>();
}

std::string Blob::baseName() const { return Replaced(userId, ':', '_') + "-" + Replaced(boardId, '|', '_'); }

Path Blob::cachedPath() const {
  return GamePaths::cachedReplays().WithFileName(ZarnothUtils::PathUtil::SafeFileName(baseName()) +
                                                 std::string(fileExtension));
}

Path Blob::replayPath() const {
  return GamePaths::cachedReplays().WithFileName(ZarnothUtils::PathUtil::SafeFileName(baseName()) +
                                                 std::string(replayFileExtension));
}

bool Blob::IsCacheValid(const Blob& loaded) const {
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  return loaded.userId == userId && loaded.boardId == boardId && !(loaded.time - time > tiny) && time > tiny;
}

void Blob::OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                          Tessolt::Deferred<std::shared_ptr<Blob>> deferred) {
  Refresh(listener)
      .Then([deferred]() { deferred.Resolve(std::shared_ptr<Blob>()); })
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(ReasonText(reason)); });
}

Tessolt::Promise<> Blob::Refresh(const Listener& listener) {
  Tessolt::Deferred<> done;
  auto sent = API::GetHighscoreBlob::SendRequest(listener, true, [this](API::GetHighscoreBlobRequest& r) {
    r.boardId = boardId;
    r.userId = userId;
  });
  const Path path = replayPath();
  // The blob object outlives the request: the cache holds it.
  sent.Done([this, done, path](const std::shared_ptr<ZNFile>& file) {
    try {
      const std::vector<std::uint8_t> bytes = file ? file->data : std::vector<std::uint8_t>{};
      path.WriteData(bytes);
      data_ = std::make_shared<const std::vector<std::uint8_t>>(bytes);
      done.Resolve();
    } catch (const std::exception& e) {
      done.Reject(std::string(*e.what() ? e.what() : "The replay file cannot be written"));
    }
  });
  sent.Fail([done](const RequestFailure& failure) { done.Reject(failure.errorMessage); });
  return done.Promise();
}

ReplayDownload::Bytes Blob::GetReplayData() {
  if (!data_) data_ = std::make_shared<const std::vector<std::uint8_t>>(replayPath().ReadData());
  return data_;
}

Tessolt::Promise<ReplayDownload::Bytes> ReplayDownload::Download(const Listener& listener, const BoardId& boardId,
                                                                 const std::string& userId, double time) {
  auto cache = std::make_shared<ZarnothUtils::Cached<Blob>>();
  *cache->data() = Blob(userId, boardId.ToString(), time);
  Tessolt::Deferred<Bytes> result;
  auto got = cache->Get(listener);
  got.Done([cache, result](const std::shared_ptr<Blob>& blob) {
    Bytes bytes;
    try {
      bytes = blob->GetReplayData();
      if (const auto& read = NetServices::Get().readReplay) read(*bytes);
    } catch (const std::exception& e) {
      result.Reject(std::string(*e.what() ? e.what() : "The replay cannot be read"));
      return;
    }
    // Every use restarts the window.
    cache->Store();
    result.Resolve(bytes);
  });
  got.Fail([result](const Tessolt::Value& reason) { result.Reject(ReasonText(reason)); });
  return result.Promise();
}

}  // namespace ZarnNet::Glimra
