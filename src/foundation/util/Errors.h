#pragma once
// Error types shared by the file, binary and table code. Nested causes use std::nested_exception
// (std::throw_with_nested), so PathUtil::HandleIOException can walk the chain.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ZarnothUtils {

// An input/output failure. `errorCode` is the errno value when the operating system gave one,
// `resultCode` a platform result code (0 when none).
class IOError : public std::runtime_error {
 public:
  explicit IOError(const std::string& message, int errorCode = 0, uint32_t resultCode = 0)
      : std::runtime_error(message), errorCode(errorCode), resultCode(resultCode) {}
  int errorCode;
  uint32_t resultCode;
};

// Malformed stored data (binary container, 7-bit integers, JSON type entries).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read past the end of the bytes available.
class EndOfStreamError : public IOError {
 public:
  EndOfStreamError() : IOError("Unable to read beyond the end of the stream.") {}
  explicit EndOfStreamError(const std::string& message) : IOError(message) {}
};

// Use of a stream or writer after it was disposed.
class ObjectDisposedError : public std::logic_error {
 public:
  ObjectDisposedError(std::string objectName, const std::string& message)
      : std::logic_error(message), objectName(std::move(objectName)) {}
  std::string objectName;
};

// An index or cursor outside its range (table cells, list elements).
class OutOfRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace ZarnothUtils
