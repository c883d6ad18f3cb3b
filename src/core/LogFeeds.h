#pragma once
// Feeds beside the log's sink: a main-thread feed gets the lines written on the program's main
// thread, an all-threads feed every line of every thread (the main one's too). Feeds run under
// the log's lock on the writing thread: they must not write to the log.
#include <functional>
#include <string_view>

#include "core/Log.h"

namespace engine {

// A feed also learns whether the line came from the main thread.
using LogFeed = std::function<void(LogLevel, std::string_view, bool onMainThread)>;

class LogFeeds {
 public:
  // Adds a feed; the number removes it again.
  static int AddMainThreadFeed(LogFeed feed);
  static int AddAllThreadsFeed(LogFeed feed);
  static void Remove(int id);
  // Whether the calling thread is the program's main thread (the one that started it).
  static bool onMainThread();
};

}  // namespace engine
