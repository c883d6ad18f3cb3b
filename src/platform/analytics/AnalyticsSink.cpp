/*
 * Appends analytics events and user properties to a file, one JSON object per line, with the time
 * taken from a replaceable clock. Both log methods test one process-wide switch, which starts off,
 * and then pass their line to Append, which moves a full file aside before it writes.
 */
#include "platform/analytics/AnalyticsSink.h"
#include "platform/PlatformServices.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool& Enabled() {
  static bool enabled = false;
  return enabled;
}

}  // namespace

std::string AnalyticsSink::TimeText(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // Whole seconds go through the calendar conversion and the remainder becomes the fraction: 1500
  // ms after the epoch gives 1970-01-01T00:00:01.500Z.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

void AnalyticsSink::SetCollectionEnabled(bool enabled) { Enabled() = enabled; }
bool AnalyticsSink::collectionEnabled() { return Enabled(); }

std::string AnalyticsSink::FilePath() {
  return (fs::path(engine::Application::PersistentDataPath()) / fileName).string();
}

namespace {

bool Append(const nlohmann::ordered_json& line, std::string_view what) {
  // With the replace handler, text that is not valid UTF-8 is written with substitute characters;
  // the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  const fs::path path = AnalyticsSink::FilePath();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The new line counts too: 4194300 bytes plus a line of 10 exceed 4194304, so the file moves
  // first. The rename replaces an earlier rotated file, and if it fails the line still goes to the
  // current one.
  if (!ec && size + text.size() > AnalyticsSink::rotateBytes) {
    fs::rename(path, path.parent_path() / AnalyticsSink::rotatedFileName, ec);
    if (ec) engine::Log::Warning("Analytics: could not rotate " + path.string() + ": " + ec.message());
  }
  std::FILE* file = std::fopen(path.string().c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered data may reach the disk only on closing, so a failed close counts as a failed write.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) engine::Log::Error("Analytics: could not write " + std::string(what) + " to " + path.string());
  return ok;
}

std::string Now() {
  const auto& clock = PlatformServices::Get().analyticsClock;
  return AnalyticsSink::TimeText(clock ? clock() : std::chrono::system_clock::now());
}

}  // namespace

bool AnalyticsSink::LogEvent(std::string_view event, const nlohmann::ordered_json& params) {
  if (!Enabled()) return false;
  return Append({{"time", Now()}, {"event", event}, {"params", params}}, "event " + std::string(event));
}

bool AnalyticsSink::LogUserProperty(std::string_view name, std::string_view value) {
  if (!Enabled()) return false;
  return Append({{"time", Now()}, {"property", name}, {"value", value}}, "user property " + std::string(name));
}

}  // namespace platform
