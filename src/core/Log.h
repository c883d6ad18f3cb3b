#pragma once
// The platform log: debug, information, warning and error lines. One sink at a time; the default
// sink writes "[Info] text" (or Debug/Warning/Error) to stderr, debug lines only once
// SetDebugEnabled(true). A sink set with SetSink receives every line. Thread safe: lines from
// other threads are serialised, the sink is called under a lock.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* ToString(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink; an empty function restores the default stderr sink.
  static void SetSink(LogSink sink);
  static void ResetSink() { SetSink({}); }
  // Whether the default stderr sink shows debug lines (off by default).
  static void SetDebugEnabled(bool enabled);
  static bool debugEnabled();
};

// Captures every line written while it lives (tests). Restores the previous sink on destruction.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool alsoForward = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // True when a line of this level contains the given text.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  LogSink previous_;
  bool forward_;
};

}  // namespace engine
