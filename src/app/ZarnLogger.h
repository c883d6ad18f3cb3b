#pragma once
// The hidden file logger: when the preference "ZarnLogger_Enabled" exists it copies every log
// line of the run, from the main thread and from other threads, into "session0.log" in the logs
// folder, after moving the nine previous runs' files one place on (session9.log leaves through
// "killme.log"). Without the preference it removes itself at once and touches no file.
//
// Lines of the main thread are queued as they come; lines of other threads wait in a locked
// queue and move over one a frame. The queue is written every 10 s (or when the clock went back)
// and at quit. The signed-in account's password never reaches a file: the files are meant to be
// shared.
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Log.h"
#include "foundation/files/Path.h"
#include "foundation/time/DateTime.h"
#include "foundation/util/Log.h"

namespace glimra::app {

class ZarnLogger : public engine::Component {
 public:
  struct Log {
    ZarnothUtils::DateTime utcTimestamp;
    ZarnothUtils::LogType logType = ZarnothUtils::LogType::Log;
    std::string condition;
    // Two tabs first and after every line break.
    std::string stacktrace;
  };

  static constexpr std::string_view objectName = "ZarnLogger";
  static constexpr std::string_view enabledKey = "ZarnLogger_Enabled";
  static constexpr int enabledValue = 31857;
  static constexpr double secondsBetweenFileDumps = 10.0;
  static constexpr int numberOfLogFiles = 10;
  // Lines held while the file cannot be written; the oldest go first beyond it.
  static constexpr std::size_t maxQueuedLines = 20000;

  // The load-time hook: makes the "ZarnLogger" object, kept across scenes.
  static ZarnLogger* CreateAtLoad();
  ~ZarnLogger() override;
  static ZarnLogger* instance();
  static bool isPaused();

  static bool isEnabled();
  // Stores 31857 under "ZarnLogger_Enabled" and saves the preferences.
  static void Enable();
  // The session files that exist, from session0.log to session9.log (full paths).
  static std::vector<std::string> ExistingSessionFiles();
  // Hands the existing session files to the share sheet with an empty text (only when enabled).
  static bool SendLogs();

  // The log type a line of the platform log has (debug and information lines are "Log").
  static ZarnothUtils::LogType TypeOf(engine::LogLevel level);
  // The indented form of a stack trace ("\t\t" when empty).
  static std::string IndentStacktrace(std::string_view stacktrace);
  // The two lines a captured line becomes in the file.
  static std::string FormatEntry(const Log& log);

  // Writes the queue to session0.log.
  void DumpLogs();

  std::size_t queuedLines() const { return logs_.size(); }
  std::size_t threadedLines();
  const std::vector<ZarnothUtils::Path>& logFilesSavePaths() const { return logFilesSavePaths_; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void Rotate();
  void Capture(engine::LogLevel level, std::string_view text, bool threaded);
  std::string Conceal(std::string text) const;
  void Unsubscribe();

  std::mutex threadedLock_;
  std::deque<Log> logsThreaded_;  // under threadedLock_
  std::deque<Log> logs_;          // main thread only
  ZarnothUtils::DateTime lastFileDump_;
  std::vector<ZarnothUtils::Path> logFilesSavePaths_;
  int mainFeed_ = 0;
  int threadsFeed_ = 0;
  bool enabled_ = false;
};

}  // namespace glimra::app
