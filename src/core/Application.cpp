/*
 * Keeps the process-wide settings in one static record that the accessors read and the setters
 * overwrite. The record is built by the first call to any of them, which is when the environment
 * is read. Nothing here locks.
 */
#include "core/Application.h"

#include <cstdlib>

namespace engine {
namespace {

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/x the result is /x/glimra;
// without it and with HOME=/home/u it is /home/u/.local/share/glimra; with neither it starts from
// the current folder.
std::string XdgFolder(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v) return std::string(v) + "/glimra";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback + "/glimra";
}

struct AppState {
  bool quitting = false;
  bool quitRequested = false;
  bool headless = false;
  std::string dataPath = XdgFolder("XDG_DATA_HOME", ".local/share");
  std::string contentPath = GLIMRA_SOURCE_DATA_DIR;
  std::string generatedPath = GLIMRA_BUILD_CONTENT_DIR;
  std::string cachePath = XdgFolder("XDG_CACHE_HOME", ".cache");
  std::string backend;
};

AppState& A() {
  static AppState a;
  return a;
}

}  // namespace

bool Application::isQuitting() { return A().quitting; }
// Only records the request; isQuitting stays as it was until SetQuitting is called.
void Application::Quit() { A().quitRequested = true; }
bool Application::quitRequested() { return A().quitRequested; }
// The reference is to the record's own string, so a later SetPersistentDataPath changes what a
// holder of it sees.
const std::string& Application::PersistentDataPath() { return A().dataPath; }
const std::string& Application::ContentPath() { return A().contentPath; }
const std::string& Application::GeneratedContentPath() { return A().generatedPath; }
void Application::SetGeneratedContentPath(std::string path) { A().generatedPath = std::move(path); }
const std::string& Application::TemporaryCachePath() { return A().cachePath; }
const std::string& Application::BackendUrl() { return A().backend; }
bool Application::isHeadless() { return A().headless; }
void Application::SetPersistentDataPath(std::string path) { A().dataPath = std::move(path); }
void Application::SetContentPath(std::string path) { A().contentPath = std::move(path); }
void Application::SetTemporaryCachePath(std::string path) { A().cachePath = std::move(path); }
void Application::SetBackendUrl(std::string url) { A().backend = std::move(url); }
void Application::SetHeadless(bool headless) { A().headless = headless; }
void Application::SetQuitting(bool quitting) { A().quitting = quitting; }
void Application::ClearQuitRequest() { A().quitRequested = false; }

}  // namespace engine
