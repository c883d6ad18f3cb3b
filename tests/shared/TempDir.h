#pragma once
// A fresh folder, by default under the system's temporary folder, unique to this object (a
// name no other test or run can share), removed with everything in it when the object goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace testkit {

class TempDir {
 public:
  // The tag goes into the folder's name to tell whose it is ("glimra-<tag>-XXXXXX"); the
  // folder lies in `parent`, by default the system's temporary folder.
  explicit TempDir(std::string_view tag = "test", const std::filesystem::path& parent = {});
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  void Remove() noexcept;
  std::filesystem::path path_;
};

}  // namespace testkit
