#pragma once
// Another player's (or the player's own) replay of one board, downloaded through a file cache in
// the user's temporary "Replays" folder: the bytes beside a small JSON record of whose run, on
// which board and at which time they are. A record serves a request for the same user and board
// whose time is not faster than the stored run, for 600 s after its last use; a stale or
// mismatching record is refreshed, and its bytes are used when the refresh fails.
//
// File names come from the user and board ids (both from outside) through
// PathUtil::SafeFileName, so they never leave the folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cache/CachedContent.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"
#include "net/BoardId.h"
#include "net/WebRequest.h"

namespace ZarnNet::Glimra {

class ReplayDownload {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  class ReplayBlob : public ZarnothUtils::ICached<ReplayBlob> {
   public:
    static constexpr std::string_view fileExtension = ".glmx";
    static constexpr std::string_view replayFileExtension = ".replay";
    static constexpr float defaultDuration = 600.0f;

    std::string userId;
    std::string boardId;
    double time = 0;

    ReplayBlob() = default;
    ReplayBlob(std::string userId, std::string boardId, double time)
        : userId(std::move(userId)), boardId(std::move(boardId)), time(time) {}

    // user id with ':' as '_', "-", board id with '|' as '_'.
    std::string baseName() const;
    ZarnothUtils::Path cachedPath() const override;
    ZarnothUtils::Path replayPath() const;
    float cachedDefaultDuration() const override { return defaultDuration; }
    // Same user and board, a stored run not slower than the requested time, a positive time.
    bool IsCacheValid(const ReplayBlob& loaded) const override;
    void OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                        Tessolt::Deferred<std::shared_ptr<ReplayBlob>> deferred) override;
    // Downloads the bytes into replayPath; rejects with a text.
    Tessolt::Promise<> Refresh(const Listener& listener);
    // The bytes: kept ones, else the whole replay file (then kept). Throws when it cannot be read.
    Bytes GetReplayData();

   private:
    Bytes data_;
  };

  // The replay bytes, checked by the game's replay reader (NetServices::readReplay); rejects
  // with a text.
  static Tessolt::Promise<Bytes> Download(const Listener& listener, const BoardId& boardId, const std::string& userId,
                                          double time);
};

void to_json(ZarnothUtils::Json& j, const ReplayDownload::ReplayBlob& blob);
void from_json(const ZarnothUtils::Json& j, ReplayDownload::ReplayBlob& blob);

}  // namespace ZarnNet::Glimra
