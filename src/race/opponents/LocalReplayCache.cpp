/*
 * Stores, reads and deletes replay files, with PathFor as the single place that maps a name to a
 * path. Names that SafeFileName turns into the same text therefore share one file. Saving reports
 * failure by throwing, loading by rejecting its promise.
 */
#include "race/opponents/LocalReplayCache.h"

#include <stdexcept>
#include <vector>

#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"

using ZarnothUtils::FileSaver;
using ZarnothUtils::FileUtil;
using ZarnothUtils::Path;

Path LocalReplayCache::PathFor(std::string_view name) {
  return GamePaths::cachedReplays().WithFileName(ZarnothUtils::PathUtil::SafeFileName(name) +
                                                 std::string(replayFileExtension));
}

void LocalReplayCache::SaveReplay(std::string_view name, Replay& replay) {
  // Every reader refuses a run without snapshots: it must not replace a good one.
  if (replay.frameCount() == 0)
    throw std::runtime_error("Could not save the cached replay " + std::string(name) + ": it has no snapshots");
  const std::vector<uint8_t> bytes = replay.Serialize();
  std::string path;
  try {
    // Resolving the path can throw as well; the catch rewraps it so the message still names the
    // cache entry.
    path = PathFor(name).safePath();
  } catch (const std::exception& e) {
    throw std::runtime_error("Could not save the cached replay " + std::string(name) + ": " + e.what());
  }
  // The attempt logs the cause itself.
  if (FileSaver::WriteAttempt(path, bytes, true, false) != FileSaver::AttemptResult::Written)
    throw std::runtime_error("Could not save the cached replay " + std::string(name) + ". Path: " + path);
}

Tessolt::Promise<ReplayRef> LocalReplayCache::LoadReplay(const Listener& listener, std::string_view name) {
  Tessolt::Deferred<ReplayRef> result;
  // unsafePath: a load creates no folder.
  auto loaded = FileUtil::LoadFile(listener, PathFor(name).unsafePath());
  // The handlers capture result by value because the local one is gone once this function returns.
  loaded.Done([result](const ZarnothUtils::UrlRequestPtr& request) {
    try {
      // Parsing the bytes may throw, and the catch turns that into a rejection so the caller's
      // promise is still settled.
      result.Resolve(std::make_shared<Replay>(request->bytes(), 0.0f));
    } catch (const std::exception& e) {
      engine::Log::Warning(e.what());
      result.Reject(std::string(e.what()));
    }
  });
  loaded.Fail([result](const Tessolt::Value& reason) {
    // The pointer form of any_cast gives null for another type instead of throwing, which leads to
    // the ValueText branch.
    if (const auto* text = std::any_cast<std::string>(&reason))
      result.Reject(*text);
    else
      result.Reject(Tessolt::ValueText(reason));
  });
  return result.Promise();
}

void LocalReplayCache::DeleteReplay(std::string_view name) { FileUtil::SafeDeleteFile(PathFor(name).unsafePath()); }
