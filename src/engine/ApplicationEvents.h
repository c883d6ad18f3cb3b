#pragma once
// The desktop's application events as the engine's own, on the one path every component hears:
//   - the window's close button, SDL's quit, SIGINT and SIGTERM ask the main loop to end, which
//     then quits in order (Engine::Shutdown: OnApplicationQuit, the preferences written);
//   - minimising, losing focus or going to the background pauses the application
//     (Engine::SetApplicationPaused: OnApplicationPause(true)); restoring, regaining focus or
//     coming back resumes it;
//   - SDL's low-memory event, and the system's available memory falling under 5 % of its total
//     (MemoryWatch), tell every component (Engine::ReportLowMemory: OnLowMemory).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

union SDL_Event;

namespace engine {

class ApplicationEvents {
 public:
  // One SDL event; true when it was one of the above.
  static bool Handle(const SDL_Event& event);

  // SIGINT and SIGTERM ask for the orderly quit; a second one ends the process at once.
  static void InstallQuitSignals();
  // Once per loop: a quit signal received since the last call is logged ("Quit requested by
  // SIGTERM") and asks the main loop to end. True when one had come.
  static bool PollQuitSignal();
};

// The system's memory as /proc/meminfo gives it, in kB.
struct MemInfo {
  int64_t totalKb = 0;
  int64_t availableKb = 0;
};

class MemoryWatch {
 public:
  static constexpr double kIntervalSeconds = 5.0;
  static constexpr double kLowShare = 0.05;
  static constexpr const char* kDefaultPath = "/proc/meminfo";

  // The text to read, or none when it cannot be read. Tests give their own; an empty source
  // reads kDefaultPath.
  using Source = std::function<std::optional<std::string>()>;
  static void SetSource(Source source);

  // Reads the source at the first call and then once kIntervalSeconds have passed on the
  // caller's clock. When the available memory falls under kLowShare of the total, every
  // component hears of it once; it is heard again only after the memory has come back.
  static void Poll(double nowSeconds);

  // "MemTotal:" and "MemAvailable:" of the text; none without both or with a total of 0.
  static std::optional<MemInfo> Parse(std::string_view text);

  // The default source, no read yet, not low (tests).
  static void Reset();
};

}  // namespace engine
