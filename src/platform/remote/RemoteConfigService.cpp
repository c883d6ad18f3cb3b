/*
 * Keeps configuration values as text in three maps of one process-wide state: the defaults handed
 * over, the result of the last good fetch, and the activated set. A fetch fills only the fetched
 * map; activation copies it over the active one, and the getters look there first, then in the
 * defaults. A caller therefore fetches, activates and then reads, and a new fetch changes no
 * reading until it is activated. The typed getters convert the text on each call and return a
 * failure when it does not convert. The state has no lock.
 */
#include "platform/remote/RemoteConfigService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

struct State {
  Values defaults;
  Values fetched;
  Values active;
  int64_t fetchTimeout = 0;
  int64_t minimumFetchInterval = 0;
  // Empty until a fetch succeeds, so the first fetch goes to the file whatever the cache
  // expiration.
  std::optional<int64_t> lastGoodRead;  // UTC ms
  int fileReads = 0;
  std::set<RemoteConfigService::Step> failing;
  std::function<int64_t()> clock;
};

// Built on the first call, so it is ready even for code that runs during static initialization.
State& S() {
  static State state;
  return state;
}

int64_t NowMillis() {
  if (S().clock) return S().clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool Failing(RemoteConfigService::Step step) { return S().failing.count(step) != 0; }

// The result is a view into the caller's text, which must outlive it; the number getters keep
// their raw string for that reason.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Booleans become "True" and "False", which GetBoolean lowers before comparing. Other values keep
// their JSON form: 1.5 gives "1.5", and a nested object gives its own JSON text.
std::string ValueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return value.dump();
}

// The file's values, or the reason it is no set of values.
engine::Result<Values> ReadFile(const fs::path& path) {
  std::error_code ec;
  // A missing file counts as a good read of no values. FetchAsync then empties the fetched map,
  // and after activation the defaults show through. fileReads stays as it was.
  if (!fs::exists(path, ec)) return Values{};
  const auto size = fs::file_size(path, ec);
  if (ec) return engine::Failure{path.string() + " cannot be read"};
  // Checked before the stream is opened, so an oversized file is not loaded into memory.
  if (size > RemoteConfigService::maxFileBytes)
    return engine::Failure{path.string() + " is larger than " + std::to_string(RemoteConfigService::maxFileBytes) +
                           " bytes"};
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return engine::Failure{path.string() + " cannot be read"};
  ++S().fileReads;
  // nlohmann's reader ends the text at a NUL; JSON has none outside escapes.
  if (text.str().find('\0') != std::string::npos)
    return engine::Failure{path.string() + " is not one JSON object: it runs on after a NUL byte"};
  // The values are texts: an object nested deeper than a setting's own JSON needs is refused.
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(
        text.str(),
        [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
          // Throwing ends the parse at once; returning false would only drop the value and read
          // on. The false passed to parse below silences the parser's own errors, not this one,
          // hence the catch.
          if (depth > 64) throw std::length_error("nested too deep");
          return true;
        },
        false);
  } catch (const std::length_error&) {
    return engine::Failure{path.string() + " is nested too deep"};
  }
  if (json.is_discarded() || !json.is_object()) return engine::Failure{path.string() + " is not a JSON object"};
  Values values;
  for (auto it = json.begin(); it != json.end(); ++it) values[it.key()] = ValueText(it.value());
  return values;
}

}  // namespace

void RemoteConfigService::SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                                           Completion done) {
  if (Failing(Step::SetDefaults)) {
    if (done) done(false);
    return;
  }
  // The new list replaces the old one entirely: a key left out loses its default. For a key listed
  // twice, the later text wins.
  S().defaults.clear();
  for (const auto& [key, text] : defaults) S().defaults[key] = text;
  if (done) done(true);
}

void RemoteConfigService::SetConfigSettingsAsync(int64_t fetchTimeoutMillis, int64_t minimumFetchIntervalMillis,
                                                 Completion done) {
  if (Failing(Step::SetSettings)) {
    if (done) done(false);
    return;
  }
  // Kept for the getters only; FetchAsync goes by the expiration passed to it.
  S().fetchTimeout = fetchTimeoutMillis;
  S().minimumFetchInterval = minimumFetchIntervalMillis;
  if (done) done(true);
}

void RemoteConfigService::FetchAsync(int64_t cacheExpirationMillis, Completion done) {
  State& s = S();
  if (Failing(Step::Fetch)) {
    engine::Log::Warning("Remote config: the fetch failed (made to fail)");
    if (done) done(false);
    return;
  }
  // Taken once, so the age check and the stored read time agree. With a last good read at 1000 and
  // an expiration of 500, a fetch at 1499 is served again and one at 1500 reads the file. An
  // expiration of 0 forces a read.
  const int64_t now = NowMillis();
  // A read younger than the cache expiration is served again; one "from the future" is not.
  if (s.lastGoodRead && now >= *s.lastGoodRead && now - *s.lastGoodRead < cacheExpirationMillis) {
    if (done) done(true);
    return;
  }
  const fs::path path = fs::path(engine::Application::PersistentDataPath()) / fileName;
  auto values = ReadFile(path);
  if (!values) {
    engine::Log::Warning("Remote config: the fetch failed: " + values.error());
    // The fetched values and the last read time stay untouched, so a failed read does not start a
    // new cache period.
    if (done) done(false);
    return;
  }
  s.fetched = std::move(values).value();
  s.lastGoodRead = now;
  // Called last, so a callback that activates straight away already sees the new values.
  if (done) done(true);
}

void RemoteConfigService::ActivateAsync(Completion done) {
  if (Failing(Step::Activate)) {
    if (done) done(false);
    return;
  }
  // A copy, not a move: activating twice gives the same values. Without an earlier fetch this
  // empties the active set, leaving the defaults.
  S().active = S().fetched;
  if (done) done(true);
}

std::string RemoteConfigService::GetString(const std::string& key) {
  if (auto it = S().active.find(key); it != S().active.end()) return it->second;
  if (auto it = S().defaults.find(key); it != S().defaults.end()) return it->second;
  return "";
}

engine::Result<int64_t> RemoteConfigService::GetLong(const std::string& key) {
  const std::string raw = GetString(key);
  std::string_view text = Trim(raw);
  // from_chars accepts neither blanks nor a leading plus, so both go first: " +42 " is read as
  // "42".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "12abc" stops at the "a". A number beyond 64 bits is
  // reported through ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return engine::Failure{Quoted(raw) + " is not a 64-bit integer"};
  return value;
}

engine::Result<double> RemoteConfigService::GetDouble(const std::string& key) {
  const std::string raw = GetString(key);
  std::string_view text = Trim(raw);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan"; the isfinite test refuses them.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return engine::Failure{Quoted(raw) + " is not a number"};
  return value;
}

engine::Result<bool> RemoteConfigService::GetBoolean(const std::string& key) {
  const std::string raw = GetString(key);
  std::string text(raw);
  // Only the case is folded. Blanks are not trimmed, so " true" matches nothing below and fails.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (text == t) return true;
  // The empty text is what GetString gives for an unknown key, so such a key reads as false here,
  // while GetLong and GetDouble fail on it.
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
    if (text == f) return false;
  return engine::Failure{Quoted(raw) + " is not a boolean"};
}

int64_t RemoteConfigService::minimumFetchIntervalMillis() { return S().minimumFetchInterval; }
int64_t RemoteConfigService::fetchTimeoutMillis() { return S().fetchTimeout; }
int RemoteConfigService::fileReads() { return S().fileReads; }

void RemoteConfigService::SetClock(std::function<int64_t()> utcMillis) { S().clock = std::move(utcMillis); }

void RemoteConfigService::SetFailure(Step step, bool fail) {
  if (fail)
    S().failing.insert(step);
  else
    S().failing.erase(step);
}

void RemoteConfigService::Reset() {
  // Replacing the state would drop the clock too, so it is carried across; the values, settings,
  // forced failures and read count all start anew.
  auto clock = std::move(S().clock);
  S() = State{};
  S().clock = std::move(clock);
}

}  // namespace platform
