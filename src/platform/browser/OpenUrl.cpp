/*
 * Takes an address through a scheme check, then either appends it to a record file or hands it to
 * the platform's browser callback. The result and the log line follow the path taken; nothing is
 * kept between calls.
 */
#include "platform/browser/OpenUrl.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"

namespace platform {

namespace {

bool RecordsToFile() {
  // Headless wins over the environment, whatever the variable says.
  if (engine::Application::isHeadless()) return true;
  const char* setting = std::getenv("GLIMRA_OPEN_URLS");
  return setting && std::string(setting) == "file";
}

bool AppendRecord(const std::string& url) {
  const auto path = std::filesystem::path(engine::Application::PersistentDataPath()) / kOpenedUrlsFile;
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << nlohmann::json{{"time", now}, {"url", url}}.dump() << '\n';
  // Buffered bytes may fail only on their way to the file, so the flush has to come before the
  // stream test, which catches a failed open as well.
  out.flush();
  if (!out) {
    engine::Log::Warning("The opened address could not be recorded in " + path.string() + ": " + url);
    return false;
  }
  return true;
}

}  // namespace

bool OpenUrl(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    engine::Log::Warning("Not opened in the browser (not an http or https address): " + url);
    return false;
  }
  if (RecordsToFile()) {
    if (!AppendRecord(url)) return false;
    engine::Log::Info("Opened in the browser (recorded): " + url);
    return true;
  }
  const auto& browser = PlatformServices::Get().openInBrowser;
  // The callback answers with an error text, empty for success, so a missing callback gets a text
  // of its own and takes the same failure path.
  std::string error = browser ? browser(url) : std::string("no browser to open it in");
  if (!error.empty()) {
    engine::Log::Warning("The browser could not open " + url + ": " + error);
    return false;
  }
  engine::Log::Info("Opened in the browser: " + url);
  return true;
}

}  // namespace platform
