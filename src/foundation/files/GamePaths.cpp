/*
 * Builds the game's folder and file locations from the save, temp, cache and shipped-asset roots
 * that PathUtil supplies. Per-user locations ask for the signed-in user on each call, so they
 * follow a change of user at once, and they fall back to a shared folder when nobody is signed in.
 * The set returned by fixed() is instead built on first use and kept until RefreshFixed replaces
 * it. CreateTempFile also writes to the disk, leaving an empty file under a random name.
 */
#include "foundation/files/GamePaths.h"

#include <filesystem>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "foundation/FoundationServices.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"

using ZarnothUtils::Path;
using ZarnothUtils::PathUtil;

namespace {

std::optional<std::string> CurrentUser() {
  const auto& signedInUserId = ZarnothUtils::FoundationServices::Get().signedInUserId;
  // No hook, no id and an empty id all come back as nullopt, so callers have one case for "not
  // signed in".
  if (!signedInUserId) return std::nullopt;
  auto id = signedInUserId();
  if (id && id->empty()) return std::nullopt;
  return id;
}

std::unique_ptr<GamePaths::Fixed>& FixedSlot() {
  // Null until the first call of fixed() or RefreshFixed.
  static std::unique_ptr<GamePaths::Fixed> slot;
  return slot;
}

}  // namespace

Path GamePaths::savePath() { return Path(PathUtil::SavePath()); }

Path GamePaths::userSavePath() {
  auto user = CurrentUser();
  return user ? GetUserSavePath(*user) : notLoggedInSavePath();
}

Path GamePaths::GetUserSavePath(const std::string& userId) {
  // The id passes through SafeFileName before it becomes a folder name. The temp and cache folders
  // do the same, so one user has the same folder name under each root.
  return savePath().AppendDir(PathUtil::SafeFileName(userId));
}

Path GamePaths::notLoggedInSavePath() { return savePath().AppendDir(notLoggedInDirectoryName); }

Path GamePaths::tempPath() { return Path(PathUtil::TempPath()); }

Path GamePaths::userTempPath() {
  auto user = CurrentUser();
  return user ? GetUserTempPath(*user) : notLoggedInTempPath();
}

Path GamePaths::GetUserTempPath(const std::string& userId) {
  return tempPath().AppendDir(PathUtil::SafeFileName(userId));
}

Path GamePaths::notLoggedInTempPath() { return tempPath().AppendDir(notLoggedInDirectoryName); }

Path GamePaths::userCachePath() {
  std::error_code ec;
  // A relative cache root is resolved against the current working folder; if that fails, the root
  // is used as it was given.
  const std::filesystem::path root = std::filesystem::absolute(PathUtil::CachePath(), ec);
  Path cache(ec ? PathUtil::CachePath() : root.string());
  auto user = CurrentUser();
  return cache.AppendDir(user ? PathUtil::SafeFileName(*user) : std::string(notLoggedInDirectoryName));
}
Path GamePaths::cachedTexturesPath() { return savePath().AppendDir(cachedTexturesDirectoryName); }
Path GamePaths::socialPicturesPath() { return tempPath().AppendDir("SocialPictures"); }
// Lies under the save root. Only userCachePath uses PathUtil's cache root.
Path GamePaths::cacheDir() { return savePath().AppendDir("Cache"); }
Path GamePaths::bundledLevelDrafts() { return Path(PathUtil::StreamingAssetsPath()).AppendDir({"Levels", "Drafts"}); }
Path GamePaths::bundledLevelDraftManifest() { return bundledLevelDrafts().WithFileName("manifest"); }
Path GamePaths::cachedLevelDrafts() { return userSavePath().AppendDir("Drafts"); }
// Lies inside cachedLevelDrafts, as does the manifest below, so deleting that folder removes both.
Path GamePaths::newLevelDrafts() { return userSavePath().AppendDir({"Drafts", "New"}); }
Path GamePaths::levelDraftManifest() { return userSavePath().AppendDir("Drafts").WithFileName("manifest"); }
Path GamePaths::dailyDashEditorRoot() { return userSavePath().AppendDir("DailyDash"); }
Path GamePaths::userData() { return userSavePath().AppendDir("Data"); }
Path GamePaths::otherPlayersData() { return userSavePath().AppendDir("OtherPlayers"); }
Path GamePaths::persistentReplays() { return userSavePath().AppendDir("Replays"); }
Path GamePaths::cachedReplays() { return userCachePath().AppendDir("Replays"); }
// Shares its folder name with cachedHighscores but not the root: these lie under the save path,
// the cached ones under the temp path.
Path GamePaths::unsyncedHighscores() { return userSavePath().AppendDir("Highscores"); }
Path GamePaths::cachedHighscores() { return userTempPath().AppendDir("Highscores"); }
Path GamePaths::flagsPath() { return tempPath().AppendDir("Flags"); }
Path GamePaths::eventsPath() { return tempPath().AppendDir("Events"); }
Path GamePaths::remoteBillboardsPath() { return tempPath().AppendDir("Billboards"); }
Path GamePaths::crossPromoPath() { return tempPath().AppendDir("CrossPromotion"); }

std::string GamePaths::CreateTempFile() {
  static std::mt19937_64 ids{std::random_device{}()};
  uint64_t a = ids(), b = ids();
  // A version-4 identifier in its standard text form.
  a = (a & ~0xF000ull) | 0x4000ull;
  // Sets the top two bits to 10, while the line above sets the third group's first digit to 4. For
  // example, a third group of 1abc becomes 4abc, and a fourth group of 1234 becomes 9234.
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // `a` fills the first three groups and `b` the last two; zero padding keeps the length fixed at
  // 36 characters plus ".tmp".
  std::string name = fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}.tmp", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFFF,
                                 b >> 48, b & 0xFFFFFFFFFFFFull);
  std::string path = tempPath().WithFileName(name).safePath();
  // Creates the file empty, so the returned path exists. A failed write reaches the caller as an
  // exception.
  ZarnothUtils::FileIO::WriteAllBytes(path, {});
  return path;
}

const GamePaths::Fixed& GamePaths::fixed() {
  // The returned reference is valid only until the next RefreshFixed, which frees the old set;
  // callers should not hold on to it.
  if (!FixedSlot()) RefreshFixed();
  return *FixedSlot();
}

void GamePaths::RefreshFixed() {
  // Filled completely before it goes into the slot, so an exception on the way leaves the previous
  // set in use.
  auto f = std::make_unique<Fixed>();
  Path shipped(PathUtil::StreamingAssetsPath());
  f->credential = savePath().WithFileName("credential.glmx");
  f->notifications = savePath().WithFileName("notifications.glmx");
  f->logs = savePath().AppendDir("Logs");
  f->cachedLevelData = cacheDir().AppendDir("Levels");
  f->cachedLevelMetas = cacheDir().AppendDir("LevelMetas");
  f->cachedTrackPacks = cacheDir().AppendDir("ZonesLevelIDs").WithFileName("zones_level_ids_cached.json");
  f->bundledLevelDatas = shipped.AppendDir({"Levels", "Data"});
  f->bundledLevelMetas = shipped.AppendDir({"Levels", "Meta"});
  f->bundledLevelIds = shipped.AppendDir("Levels").WithFileName("levels.json");
  f->bundledTrackPacks = shipped.WithFileName("zones_level_ids_bundled.json");
  f->bundledLevelDraftsRoot = shipped.AppendDir("Levels");
  FixedSlot() = std::move(f);
}
