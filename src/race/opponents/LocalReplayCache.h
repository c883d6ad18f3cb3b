#pragma once
// Replays of the player's own runs kept on the device under a name the caller chooses (the
// league keeps "LeagueQualify_" and the level id), as "<name>.replay" in
// GamePaths::cachedReplays. Names reach the file system only through PathUtil::SafeFileName,
// since they carry ids from the server.
//
// A save replaces the file atomically (temporary file, flush to the device, rename) and still
// returns only when the file is written, so a crash mid-save leaves the old run whole rather
// than a truncated ghost while the league keeps its time.

#include <memory>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "race/replay/Replay.h"

class LocalReplayCache {
 public:
  static constexpr std::string_view replayFileExtension = ".replay";
  using Listener = engine::Handle<engine::Component>;

  static ZarnothUtils::Path PathFor(std::string_view name);
  // Throws std::runtime_error naming the cache entry when the file cannot be written or the
  // replay has no snapshots (no reader would take it); the old file then stays as it was.
  static void SaveReplay(std::string_view name, Replay& replay);
  // Rejects with the loader's text (no such file) or the reader's message (logged as a
  // warning); a loaded replay has start-line position 0.
  static Tessolt::Promise<ReplayRef> LoadReplay(const Listener& listener, std::string_view name);
  // Logs instead of failing.
  static void DeleteReplay(std::string_view name);
};
