/*
 * Carries out disk work for a folder path with an optional file name. Whether the name is set
 * picks the branch: Exists, Delete and Move act on the file when there is one, otherwise on the
 * folder. Reading and writing bytes go to FileIO, and joining paths and creating folders go mostly
 * to PathUtil. A missing source makes Delete and Move do nothing, while an occupied target makes
 * Move throw.
 */
#include "foundation/files/Path.h"

#include <filesystem>
#include <stdexcept>
#include <thread>
#include <cerrno>

#include "foundation/FoundationServices.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/Errors.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

Path Path::FromFilepath(const std::string& filePath) {
  fs::path p(filePath);
  return Path(p.parent_path().string(), p.filename().string());
}

std::string Path::unsafePath() const { return filename ? PathUtil::Combine(dir, *filename) : dir; }

std::string Path::safePath() const {
  PathUtil::MakeSureDirectoryExists(dir);
  return unsafePath();
}

fs::file_time_type Path::lastWriteTimeUtc() const { return fs::last_write_time(unsafePath()); }

std::string Path::assetPath() const {
  std::string full = unsafePath();
  // Lower-casing works byte by byte and keeps the length, so an index found in the copy also fits
  // the original: "/game/Assets/a.png" gives "Assets/a.png".
  std::string lower = full;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t at = lower.find("assets");
  if (at == std::string::npos) throw std::invalid_argument("Path is not an asset path");
  return full.substr(at);
}

Path Path::AppendDir(std::initializer_list<std::string_view> names) const {
  fs::path p(dir);
  for (auto n : names) p /= fs::path(n);
  return Path(p.string());
}

Path Path::ParentDir() const {
  fs::path p = fs::absolute(fs::path(dir)).lexically_normal();
  // Without this step the parent of "/a/b/" would come out as "/a/b" instead of "/a".
  if (!p.empty() && p.filename().empty()) p = p.parent_path();  // trailing separator
  return Path(p.parent_path().string());
}

bool Path::Exists() const {
  std::error_code ec;
  if (filename) return fs::is_regular_file(unsafePath(), ec);
  return fs::is_directory(dir, ec);
}

std::vector<uint8_t> Path::ReadData() const { return FileIO::ReadAllBytes(unsafePath()); }

void Path::WriteData(const std::vector<uint8_t>& bytes) const {
  if (!filename) throw std::invalid_argument("Attempting to write data to a path with no file");
  // Six attempts in all: the count is tested before it is lowered, so the sixth failure is the one
  // that leaves the loop.
  int retries = 5;
  while (true) {
    try {
      PathUtil::MakeSureDirectoryExists(dir);
      FileIO::WriteAllBytes(unsafePath(), bytes);
      return;
    } catch (const std::exception&) {
      if (retries == 0) throw;
    }
    if (const auto& wait = FoundationServices::Get().retryWait)
      wait(std::chrono::milliseconds(100));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    --retries;
  }
}

void Path::Delete() const {
  if (filename) {
    std::error_code ec;
    if (fs::is_regular_file(unsafePath(), ec)) fs::remove(unsafePath());
  }
  // Removes the folder only if it is now empty, so sibling files keep it.
  DeleteFolder(false);
}

void Path::DeleteFolder(bool deleteContent) const {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  if (deleteContent || fs::is_empty(dir)) fs::remove_all(dir);
}

void Path::Move(const Path& to) const {
  std::error_code ec;
  if (filename) {
    if (!fs::is_regular_file(unsafePath(), ec)) return;
    // A target without a file name is a folder to move into: "a/x.txt" moved to "b" becomes
    // "b/x.txt".
    Path target = to.filename ? to : to.WithFileName(*filename);
    fs::create_directories(target.dir);
    // Checked beforehand because fs::rename replaces an existing file without an error.
    if (fs::exists(target.unsafePath()))
      throw IOError("Cannot move to '" + target.unsafePath() + "': the file already exists.", EEXIST);
    fs::rename(unsafePath(), target.unsafePath());
  } else {
    if (!fs::is_directory(dir, ec)) return;
    if (fs::exists(to.dir)) throw IOError("Cannot move to '" + to.dir + "': it already exists.", EEXIST);
    fs::path parent = fs::path(to.dir).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    fs::rename(dir, to.dir);
  }
}

}  // namespace ZarnothUtils
