/*
 * Delivers each log line to the feeds first, then to the one sink, or to stderr when no sink is
 * set. Feeds, sink and debug flag are function-local statics guarded by a single mutex. Callbacks
 * run while that mutex is held and it is not recursive, so neither a feed nor a sink may call back
 * into the log. LogCapture works by installing itself as the sink and later putting the earlier
 * one back.
 */
#include "core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/LogFeeds.h"

namespace engine {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool& DebugEnabled() {
  static bool enabled = false;
  return enabled;
}

struct Feed {
  int id;
  bool mainThreadOnly;
  LogFeed feed;
};
std::vector<Feed>& Feeds() {
  static std::vector<Feed> feeds;
  return feeds;
}
int& NextFeedId() {
  static int next = 1;
  return next;
}

// Static initialisation runs on the thread that starts the program.
const std::thread::id kMainThread = std::this_thread::get_id();

int AddFeed(LogFeed feed, bool mainThreadOnly) {
  std::lock_guard lock(LogMutex());
  // Ids only count up, so the number of a removed feed is not given out again.
  const int id = NextFeedId()++;
  Feeds().push_back({id, mainThreadOnly, std::move(feed)});
  return id;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "Debug";
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(LogMutex());
  if (!Feeds().empty()) {
    const bool mainThread = std::this_thread::get_id() == kMainThread;
    for (const Feed& f : Feeds())
      if (mainThread || !f.mainThreadOnly) f.feed(level, text, mainThread);
  }
  // A sink replaces stderr entirely and gets debug lines whatever the flag says; the flag is
  // checked only below.
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  if (level == LogLevel::Debug && !DebugEnabled()) return;
  // The view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
}

void Log::SetDebugEnabled(bool enabled) {
  std::lock_guard lock(LogMutex());
  DebugEnabled() = enabled;
}

bool Log::debugEnabled() {
  std::lock_guard lock(LogMutex());
  return DebugEnabled();
}

int LogFeeds::AddMainThreadFeed(LogFeed feed) { return AddFeed(std::move(feed), true); }
int LogFeeds::AddAllThreadsFeed(LogFeed feed) { return AddFeed(std::move(feed), false); }

void LogFeeds::Remove(int id) {
  std::lock_guard lock(LogMutex());
  std::erase_if(Feeds(), [id](const Feed& f) { return f.id == id; });
}

bool LogFeeds::onMainThread() { return std::this_thread::get_id() == kMainThread; }

void Log::SetSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

LogCapture::LogCapture(bool alsoForward) : forward_(alsoForward) {
  {
    // The lock is limited to this block because SetSink takes the same mutex.
    std::lock_guard lock(LogMutex());
    previous_ = Sink();
  }
  Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (forward_) {
      // Calls the earlier sink directly: Log::Write already holds the lock here and would deadlock
      // if entered again.
      if (previous_)
        previous_(level, text);
      else
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
  });
}

// Puts back the sink found at construction, so nested captures must end in reverse order.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
