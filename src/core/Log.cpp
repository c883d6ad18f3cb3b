#include "core/Log.h"

#include <cstdio>
#include <mutex>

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
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  if (level == LogLevel::Debug && !DebugEnabled()) return;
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

void Log::SetSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

LogCapture::LogCapture(bool alsoForward) : forward_(alsoForward) {
  {
    std::lock_guard lock(LogMutex());
    previous_ = Sink();
  }
  Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (forward_) {
      if (previous_)
        previous_(level, text);
      else
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
  });
}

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
