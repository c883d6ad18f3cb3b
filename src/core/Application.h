#pragma once
// Process-wide facts set by main from the command line: folders, backend address, headless.
#include <string>

namespace engine {

class Application {
 public:
  // True once the application has begun to quit (from the first OnApplicationQuit on).
  static bool isQuitting();
  // Asks the main loop to end after the current frame.
  static void Quit();
  static bool quitRequested();

  // The player's files (default: $XDG_DATA_HOME/glimra, else ~/.local/share/glimra).
  static const std::string& PersistentDataPath();
  // Shipped read-only data (default: the source tree's data/ folder).
  static const std::string& ContentPath();
  // Content made by the build (the lesson videos), looked in after ContentPath (default:
  // <build>/content).
  static const std::string& GeneratedContentPath();
  // Throw-away files (default: $XDG_CACHE_HOME/glimra, else ~/.cache/glimra).
  static const std::string& TemporaryCachePath();
  // The backend's base address; empty means offline.
  static const std::string& BackendUrl();
  static bool isHeadless();

  static void SetPersistentDataPath(std::string path);
  static void SetContentPath(std::string path);
  static void SetGeneratedContentPath(std::string path);
  static void SetTemporaryCachePath(std::string path);
  static void SetBackendUrl(std::string url);
  static void SetHeadless(bool headless);

  // Used by the engine itself.
  static void SetQuitting(bool quitting);
  static void ClearQuitRequest();
};

}  // namespace engine
