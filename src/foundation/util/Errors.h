#pragma once
// Error types shared by the file, binary and table code. Nested causes use std::nested_exception
// (std::throw_with_nested), so PathUtil::HandleIOException can walk the chain.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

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

// One fault of a content file. `line` counts the file's lines from 1; 0 means the whole file.
struct ContentIssue {
  std::string file;
  int line = 0;
  std::string what;
};

// "<file> line <n>: <what>", or "<file>: <what>" for the whole file.
inline std::string DescribeIssue(const ContentIssue& issue) {
  if (issue.line <= 0) return issue.file + ": " + issue.what;
  return issue.file + " line " + std::to_string(issue.line) + ": " + issue.what;
}

// Bad content (a table, a JSON asset) named by its file and line.
class ContentFormatError : public FormatError {
 public:
  explicit ContentFormatError(ContentIssue i) : FormatError(DescribeIssue(i)), issue(std::move(i)) {}
  ContentIssue issue;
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
