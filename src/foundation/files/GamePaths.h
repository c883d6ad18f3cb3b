#pragma once
// The game's folder layout, partly per signed-in user. Per-user folders follow the sign-in
// state each time they are read; ids become folder names only through PathUtil::SafeFileName.

#include <functional>
#include <optional>
#include <string>

#include "foundation/files/Path.h"

class GamePaths {
 public:
  using Path = ZarnothUtils::Path;

  static constexpr const char* notLoggedInDirectoryName = "not-logged-in";
  static constexpr const char* cachedTexturesDirectoryName = "cached-textures";
  // The store review prompts this build records instead of asking the platform, in the data folder.
  static constexpr const char* storeReviewFileName = "store-review.jsonl";

  static Path savePath();
  static Path userSavePath();
  static Path GetUserSavePath(const std::string& userId);
  static Path notLoggedInSavePath();
  static Path tempPath();
  static Path userTempPath();
  static Path GetUserTempPath(const std::string& userId);
  static Path notLoggedInTempPath();
  // The platform's cache folder for the game (PathUtil::CachePath), per user like userTempPath:
  // files the platform may clear, such as cached replays and ghosts.
  static Path userCachePath();
  static Path cachedTexturesPath();
  static Path socialPicturesPath();
  static Path cacheDir();
  static Path bundledLevelDrafts();
  static Path bundledLevelDraftManifest();
  static Path cachedLevelDrafts();
  static Path newLevelDrafts();
  static Path levelDraftManifest();
  static Path dailyDashEditorRoot();
  static Path userData();
  static Path otherPlayersData();
  static Path persistentReplays();
  static Path cachedReplays();
  static Path unsyncedHighscores();
  static Path cachedHighscores();
  static Path flagsPath();
  static Path eventsPath();
  static Path remoteBillboardsPath();
  static Path crossPromoPath();
  // A new empty file in tempPath named by a new unique id and ".tmp"; returns its path.
  static std::string CreateTempFile();

  // Fixed on first use.
  struct Fixed {
    Path credential, notifications, logs, cachedLevelData, cachedLevelMetas, cachedTrackPacks, bundledLevelDatas,
        bundledLevelMetas, bundledLevelIds, bundledTrackPacks, bundledLevelDraftsRoot;
  };
  static const Fixed& fixed();
  static const Path& credential() { return fixed().credential; }
  static const Path& notifications() { return fixed().notifications; }
  static const Path& logs() { return fixed().logs; }
  static const Path& cachedLevelData() { return fixed().cachedLevelData; }
  static const Path& cachedLevelMetas() { return fixed().cachedLevelMetas; }
  static const Path& cachedTrackPacks() { return fixed().cachedTrackPacks; }
  static const Path& bundledLevelDatas() { return fixed().bundledLevelDatas; }
  static const Path& bundledLevelMetas() { return fixed().bundledLevelMetas; }
  static const Path& bundledLevelIds() { return fixed().bundledLevelIds; }
  static const Path& bundledTrackPacks() { return fixed().bundledTrackPacks; }
  static const Path& bundledLevelDraftsRoot() { return fixed().bundledLevelDraftsRoot; }

  // Recomputes the fixed values after the platform folders changed (tests).
  static void RefreshFixed();
};
