#pragma once
// The scratch folder of a driver whose reader takes its input from a file: made once a process
// (and removed when it ends), with the log silenced, since a reader's warnings are expected.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Log.h"

namespace fuzzfolder {

inline const std::string& Path() {
  static const std::string path = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "glimra-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  static const struct Removed {
    ~Removed() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removed;
  return path;
}

// Writes the bytes as the folder's file `name` (folders made as needed).
inline void Write(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path file = std::filesystem::path(Path()) / name;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

inline void Remove(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(Path()) / name, ec);
}

}  // namespace fuzzfolder
