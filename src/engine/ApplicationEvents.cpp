/*
 * Turns SDL events, quit signals and the system's memory figures into calls on Application and
 * Engine. An SDL event is answered at once by a switch, while a signal only leaves its number in a
 * flag that the main loop picks up with PollQuitSignal. The memory poll keeps its source, the time
 * of its last read and its low state in one static record, so a spell of low memory is reported
 * once, when it begins.
 */
#include "engine/ApplicationEvents.h"

#include <SDL.h>
#include <signal.h>

#include <charconv>
#include <csignal>
#include <fstream>
#include <iterator>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"

namespace engine {

namespace {

volatile std::sig_atomic_t gQuitSignal = 0;

// Runs in signal context, where little more than writing a sig_atomic_t is allowed, so the logging
// and the quit wait for PollQuitSignal.
extern "C" void OnQuitSignal(int signal) { gQuitSignal = signal; }

// /proc/meminfo is a few kB; a longer text is not one.
constexpr std::streamsize kMaxMemInfoBytes = 64 * 1024;

std::optional<std::string> ReadMemInfoFile() {
  std::ifstream in(MemoryWatch::kDefaultPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(kMaxMemInfoBytes), '\0');
  in.read(text.data(), kMaxMemInfoBytes);
  // Cuts the buffer to the bytes really read, which drops the zero padding behind a shorter text.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

struct WatchState {
  MemoryWatch::Source source;
  // Empty until the first poll, which therefore reads whatever the clock says.
  std::optional<double> lastRead;
  bool low = false;
};

WatchState& Watch() {
  static WatchState state;
  return state;
}

// The number after `key` on its line ("MemTotal:       16318356 kB").
std::optional<int64_t> Field(std::string_view text, std::string_view key) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Steps past the line before the key is tested, so the `continue` below cannot stay on the
    // same line for ever.
    at = end + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    // from_chars stops at the first character that is not a digit, so "16318356 kB" gives
    // 16318356. A key without a usable number ends the search with none; later lines are not
    // tried.
    if (ec != std::errc() || ptr == line.data() || value < 0) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

bool ApplicationEvents::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      Engine::SetApplicationPaused(true);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      Engine::SetApplicationPaused(false);
      return true;
    case SDL_APP_LOWMEMORY:
      Engine::ReportLowMemory();
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Engine::SetApplicationPaused(true);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Engine::SetApplicationPaused(false);
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          Application::Quit();
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void ApplicationEvents::InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The default action comes back for a signal once it has been caught, so the same signal sent
  // again ends the process even when the loop no longer polls.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // SDL's own handlers would only post a quit event, which the headless loop never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool ApplicationEvents::PollQuitSignal() {
  const int signal = gQuitSignal;
  if (!signal) return false;
  gQuitSignal = 0;
  Log::Info(std::string("Quit requested by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
  Application::Quit();
  return true;
}

void MemoryWatch::SetSource(Source source) { Watch().source = std::move(source); }

void MemoryWatch::Poll(double nowSeconds) {
  WatchState& w = Watch();
  // A clock that went back (a new run of the caller's clock) reads again at once.
  if (w.lastRead && nowSeconds >= *w.lastRead && nowSeconds - *w.lastRead < kIntervalSeconds) return;
  // Set before the read, so a source that fails also waits a full interval before it is asked
  // again.
  w.lastRead = nowSeconds;
  const std::optional<std::string> text = w.source ? w.source() : ReadMemInfoFile();
  const std::optional<MemInfo> info = text ? Parse(*text) : std::nullopt;
  if (!info) return;
  // With a total of 16000000 kB the limit is 800000 kB: 799999 available counts as low, 800000
  // does not.
  const bool low = static_cast<double>(info->availableKb) < kLowShare * static_cast<double>(info->totalKb);
  if (low && !w.low) {
    Log::Info("Low memory: " + std::to_string(info->availableKb) + " kB available of " + std::to_string(info->totalKb) +
              " kB");
    w.low = true;
    Engine::ReportLowMemory();
  } else if (!low) {
    w.low = false;
  }
}

std::optional<MemInfo> MemoryWatch::Parse(std::string_view text) {
  const std::optional<int64_t> total = Field(text, "MemTotal:");
  const std::optional<int64_t> available = Field(text, "MemAvailable:");
  if (!total || !available || *total == 0) return std::nullopt;
  return MemInfo{*total, *available};
}

void MemoryWatch::Reset() { Watch() = WatchState{}; }

}  // namespace engine
