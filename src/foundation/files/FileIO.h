#pragma once
// Whole-file reads and writes on the operating system's calls, with errors raised as IOError
// carrying errno (so a full disk or quota is recognised by its code, not only by its text).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ZarnothUtils {

class FileIO {
 public:
  static std::vector<uint8_t> ReadAllBytes(const std::string& path);
  // Replaces the whole content. With `durable`, the data is flushed to the device before the
  // call returns (fsync), so a later rename publishes complete bytes.
  static void WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, bool durable = false);
  // Copies a file in chunks into a new file `to` (refused when it exists); with `durable` the
  // copy is flushed to the device before the call returns.
  static void CopyFile(const std::string& from, const std::string& to, bool durable);
  // Flushes a folder's entries (after a rename into it).
  static void SyncDirectory(const std::string& dir);
  // rename(2): replaces the destination atomically.
  static void Rename(const std::string& from, const std::string& to);
  [[noreturn]] static void ThrowErrno(int error, const std::string& what, const std::string& path);
};

}  // namespace ZarnothUtils
