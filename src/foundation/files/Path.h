#pragma once
// A folder, or a file in a folder. Values are immutable in use: every derived value is new.

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZarnothUtils {

class Path {
 public:
  Path() = default;
  Path(std::string dir, std::optional<std::string> filename = std::nullopt)
      : dir(std::move(dir)), filename(std::move(filename)) {}

  static Path FromFilepath(const std::string& filePath);

  bool hasFile() const { return filename.has_value(); }
  std::string unsafePath() const;
  // Makes sure `dir` exists, then gives unsafePath.
  std::string safePath() const;
  std::filesystem::file_time_type lastWriteTimeUtc() const;
  // From the first "Assets" (any case) on; raises when there is none.
  std::string assetPath() const;
  std::string ToString() const { return unsafePath(); }

  Path AppendDir(std::initializer_list<std::string_view> names) const;
  Path AppendDir(std::string_view name) const { return AppendDir({name}); }
  Path WithFileName(std::string name) const { return Path(dir, std::move(name)); }
  Path AsDir() const { return Path(dir); }
  Path ParentDir() const;

  bool Exists() const;
  std::vector<uint8_t> ReadData() const;
  // Writes the whole file; up to five retries 100 ms apart, then the last error is raised.
  void WriteData(const std::vector<uint8_t>& bytes) const;
  void Delete() const;
  void DeleteFolder(bool deleteContent) const;
  void Move(const Path& to) const;

  bool operator==(const Path&) const = default;

  std::string dir;
  std::optional<std::string> filename;
};

}  // namespace ZarnothUtils
