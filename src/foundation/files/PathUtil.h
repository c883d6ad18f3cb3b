#pragma once
// The platform folders, the game's temporary folder and files, tolerant delete and replace,
// path clean-up, safe file names for ids, and the one place where input/output errors are
// inspected for a full disk.

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ZarnothUtils {

class PathUtil {
 public:
  static std::string StreamingAssetsPath();
  static std::string SavePath();
  static std::string DataPath();
  static std::string CachePath();
  static std::string HomePath();
  // SavePath joined with "ZarnothTemp/" (with the trailing slash); created when missing.
  static std::string TempPath();

  static std::string Combine(std::initializer_list<std::string_view> parts);
  static std::string Combine(std::string_view a, std::string_view b) { return Combine({a, b}); }

  static std::string CreateTempFile();
  static void ClearOldTempFiles();
  static bool DeleteSafely(const std::string& path);
  static void DeleteFilesInFolder(const std::string& path);
  static bool ReplaceFile(const std::string& source, const std::string& destination);
  static std::string MakeSureDirectoryExists(const std::string& path);
  static std::string RemoveInvalidCharacters(std::string_view path);
  static std::string ToLinuxFriendlyPath(std::string_view path);

  // Logs the error (and its nested causes, up to ten levels) and raises the disk-full flag
  // when one of them reports a full disk or an exceeded quota.
  static void HandleIOException(const std::exception& error, const std::string& path, int depth = 0);
  static void HandleIOException(const std::exception_ptr& error, const std::string& path, int depth = 0);
  // Whether this one error (not its causes) says the disk is full.
  static bool IsDiskFull(const std::exception& error);
  // Whether this one error says the folder refuses writes (no permission, a read-only file system).
  static bool IsUnwritable(const std::exception& error);
  // How many errors HandleIOException was given whose cause was a folder refusing writes, since
  // the start: a developer run that could not save ends as failed.
  static int refusedWrites();
  // How many of them said the disk is full, since the start: any run that met one failed.
  static int diskFullWrites();

  // A file or folder name for an id that comes from outside (user ids, level ids, cache keys,
  // board ids): letters, digits, "-", "_" and inner "." are kept, every other byte becomes
  // "%XX", an empty id becomes "%", and a very long id is shortened with a hash. The result
  // never contains a separator and is never "." or "..", so it cannot leave its folder.
  static std::string SafeFileName(std::string_view id);
  // The id a SafeFileName came from; none for a shortened (hashed) name or for a name
  // SafeFileName would not have made, so a scan of a folder reads back only exact ids.
  static std::optional<std::string> DecodeSafeFileName(std::string_view name);
  // Whether `path` lies inside `folder` after normalising both.
  static bool IsInside(const std::string& folder, const std::string& path);
};

}  // namespace ZarnothUtils
