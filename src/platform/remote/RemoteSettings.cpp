/*
 * Serves settings as text from two maps, the fetched values and the registered defaults, and
 * converts them on each read. A typed read tries the fetched text, then the default's, then a
 * fixed fallback, so unreadable remote text costs a log line and not the setting. A good fetch
 * replaces the whole fetched map; a failed one changes nothing. GameABTests sits on top: building
 * it registers the defaults, and its accessors read by key without caching, so a later fetch shows
 * in the next call.
 */
#include "platform/remote/RemoteSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct State {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> fetched;
  bool upToDate = false;
  std::set<std::string> reported;  // "key=text" already logged as unreadable
};

State& S() {
  static State state;
  return state;
}

// Returns a copy, which the parsers then edit by erasing a sign.
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// which a plain char may hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<int64_t> ParseInt(const std::string& raw) {
  std::string text = Trim(raw);
  // from_chars takes no leading plus, so "+7" is parsed as "7".
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12px" stops at the "p" and gives nothing, as does a number
  // that overflows 64 bits.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(const std::string& raw) {
  std::string text = Trim(raw);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Blanks and case are ignored, so " Yes " is true. Empty text is a valid false, which means Read
// returns it without falling back to the default.
std::optional<bool> ParseBool(const std::string& raw) {
  const std::string text = Lower(Trim(raw));
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (text == t) return true;
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
    if (text == f) return false;
  return std::nullopt;
}

// [-][d.]hh:mm:ss[.fffffff]
std::optional<double> ParseTimeSpan(const std::string& raw) {
  std::string text = Trim(raw);
  // The sign is taken off first because it applies to the whole span: in "-00:30:00" the hours
  // would parse as 0 and lose it. The result is -1800.
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  int days = 0, h = 0, m = 0;
  double s = 0;
  char tail = 0;
  // The final %c catches trailing text: if it matches, the count is 5 instead of 4 and the form is
  // refused.
  if (std::sscanf(text.c_str(), "%d.%d:%d:%lf%c", &days, &h, &m, &s, &tail) == 4) {
  } else if (days = 0; std::sscanf(text.c_str(), "%d:%d:%lf%c", &h, &m, &s, &tail) == 3) {
  } else {
    return std::nullopt;
  }
  // Hours stop at 23, so a full day is written "1.00:00:00", not "24:00:00". The checks below zero
  // also refuse a second minus sign.
  if (days < 0 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s >= 60) return std::nullopt;
  // For "1.02:30:00": 26 hours are 1560 minutes, plus 30 is 1590, times 60 gives 95400 seconds.
  double total = ((days * 24.0 + h) * 60.0 + m) * 60.0 + s;
  return negative ? -total : total;
}

// The fetched value if there is one and it converts, else the default's conversion.
template <typename T, typename Parse>
T Read(const std::string& key, Parse parse, T fallback) {
  State& s = S();
  if (auto it = s.fetched.find(key); it != s.fetched.end()) {
    if (auto value = parse(it->second)) return *value;
    // insert reports whether the pair is new, so a setting read repeatedly logs a bad text once,
    // while a different bad text from a later fetch is logged again. With "abc" fetched for
    // duel_season, this logs and goes on to the default "1".
    if (s.reported.insert(key + "=" + it->second).second)
      engine::Log::Warning("Remote setting " + key + " has an unreadable value \"" + it->second + "\"");
  }
  if (auto it = s.defaults.find(key); it != s.defaults.end())
    if (auto value = parse(it->second)) return *value;
  // Reached when the key has no default, or one that does not convert either.
  return fallback;
}

// A nested object becomes its JSON text, so wallet_startup_gift may be written in the file as an
// object or as a string holding one; GetStartupGifts parses both alike.
std::string JsonValueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return value.dump();
}

}  // namespace

void RemoteSettings::RegisterDefault(const std::string& key, std::string text) { S().defaults[key] = std::move(text); }

// A reference to the live map: later registrations show through it.
const std::map<std::string, std::string>& RemoteSettings::defaultValues() { return S().defaults; }

bool RemoteSettings::Fetch() {
  const fs::path path = fs::path(engine::Application::PersistentDataPath()) / fileName;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // Values from an earlier fetch are kept here; only a file that was read replaces them.
    S().upToDate = true;
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  // The stream test covers a file that did not open or failed while being read. Returning here
  // leaves the earlier values and the up-to-date flag as they were.
  if (!in || json.is_discarded() || !json.is_object()) {
    engine::Log::Error("Remote settings: fetch failed: " + path.string() + " is not a JSON object");
    return false;
  }
  std::map<std::string, std::string> fetched;
  for (auto it = json.begin(); it != json.end(); ++it) fetched[it.key()] = JsonValueText(it.value());
  // Replaced whole, so a key no longer in the file goes back to its default.
  S().fetched = std::move(fetched);
  S().upToDate = true;
  return true;
}

bool RemoteSettings::isUpToDate() { return S().upToDate; }

// Does not check that the text converts. An empty optional tells an unknown key from one whose
// text is empty; GetString gives "" for both.
std::optional<std::string> RemoteSettings::Text(const std::string& key) {
  if (auto it = S().fetched.find(key); it != S().fetched.end()) return it->second;
  if (auto it = S().defaults.find(key); it != S().defaults.end()) return it->second;
  return std::nullopt;
}

int32_t RemoteSettings::GetInt(const std::string& key) { return static_cast<int32_t>(Read<int64_t>(key, ParseInt, 0)); }
float RemoteSettings::GetFloat(const std::string& key) {
  return static_cast<float>(Read<double>(key, ParseDouble, 0.0));
}
bool RemoteSettings::GetBool(const std::string& key) { return Read<bool>(key, ParseBool, false); }
std::string RemoteSettings::GetString(const std::string& key) { return Text(key).value_or(""); }
double RemoteSettings::GetTimeSpanSeconds(const std::string& key) { return Read<double>(key, ParseTimeSpan, 0.0); }

void RemoteSettings::ResetFetched() {
  // The defaults stay: GameABTests registers them only when its single instance is built, so they
  // would not come back by themselves.
  S().fetched.clear();
  S().upToDate = false;
  S().reported.clear();
}

// ------------------------------------------------------------------ the sections' settings

GameABTests::GameABTests() {
  const std::pair<const char*, const char*> defaults[] = {
      {"career_unlock_next_track_placement_requirement", "3"},
      {"ads_main_menu_rewarded_refresh_time", "18"},
      {"duel_season", "1"},
      {"daily_goals_reset_time", "00:00:00"},
      {"dd_starting_attempts", "3"},
      {"dd_attempts_per_ad_watched", "3"},
      {"dd_allowed_ads_per_session", "3"},
      {"dd_sessions_per_day", "3"},
      {"dd_default_group", "4"},
      {"dd_complete_track_placement", "1"},
      {"economy_alt_bike_upgrade_costs", "False"},
      {"nitro_tank_capacity", "100"},
      {"nitro_seconds_for_full_tank", "5"},
      {"nitro_speed_multiplier", "1.25"},
      {"settings_new_session_after_seconds", "30"},
      {"wallet_startup_gift", "{}"},
  };
  // Each text must convert with the parser its accessor uses, or the read ends at the fallback of
  // 0 or false when nothing usable was fetched.
  for (const auto& [key, text] : defaults) RemoteSettings::RegisterDefault(key, text);
}

// The first call registers the defaults. Reading these keys through RemoteSettings before that
// finds only fetched values, if there are any.
const GameABTests& GameABTests::Get() {
  static const GameABTests tests;
  return tests;
}

int32_t GameABTests::careerUnlockNextTrackPlacementRequirement() const {
  return RemoteSettings::GetInt("career_unlock_next_track_placement_requirement");
}
int32_t GameABTests::adsMainMenuRewardedRefreshTimeHours() const {
  return RemoteSettings::GetInt("ads_main_menu_rewarded_refresh_time");
}
int32_t GameABTests::duelSeason() const { return RemoteSettings::GetInt("duel_season"); }
// The default "00:00:00" gives 0, and "06:30:00" would give 23400.
double GameABTests::dailyGoalsResetTimeSeconds() const {
  return RemoteSettings::GetTimeSpanSeconds("daily_goals_reset_time");
}
int32_t GameABTests::ddStartingAttempts() const { return RemoteSettings::GetInt("dd_starting_attempts"); }
int32_t GameABTests::ddAttemptsPerAdWatched() const { return RemoteSettings::GetInt("dd_attempts_per_ad_watched"); }
int32_t GameABTests::ddAllowedAdsPerSession() const { return RemoteSettings::GetInt("dd_allowed_ads_per_session"); }
int32_t GameABTests::ddSessionsPerDay() const { return RemoteSettings::GetInt("dd_sessions_per_day"); }
int32_t GameABTests::ddDefaultGroup() const { return RemoteSettings::GetInt("dd_default_group"); }
int32_t GameABTests::ddCompleteTrackPlacement() const { return RemoteSettings::GetInt("dd_complete_track_placement"); }

bool GameABTests::Economy::isAlternativeBikeUpgradeCosts() const {
  return RemoteSettings::GetBool("economy_alt_bike_upgrade_costs");
}
float GameABTests::Nitro::tankCapacity() const { return RemoteSettings::GetFloat("nitro_tank_capacity"); }
float GameABTests::Nitro::secondsForFullTank() const { return RemoteSettings::GetFloat("nitro_seconds_for_full_tank"); }
float GameABTests::Nitro::speedMultiplier() const { return RemoteSettings::GetFloat("nitro_speed_multiplier"); }
int32_t GameABTests::Settings::newSessionAfterSeconds() const {
  return RemoteSettings::GetInt("settings_new_session_after_seconds");
}

// Starts from the struct's own amounts and overwrites those the JSON names: {"soft":250} gives 250
// soft and leaves 10 hard, 0 nitro and 5 rewind.
GameABTests::StartupGifts GameABTests::Wallet::GetStartupGifts() const {
  StartupGifts gifts;
  const std::string text = RemoteSettings::GetString("wallet_startup_gift");
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  // GetString does not validate, so bad fetched JSON arrives here instead of being replaced by the
  // default text. The struct's amounts are then returned, and the error is logged on every call.
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Error("Remote setting wallet_startup_gift is not a JSON object: " + text);
    return gifts;
  }
  auto take = [&json](const char* name, int32_t& field) {
    // A name that is missing or holds something other than an integer, such as "5" or 5.0, leaves
    // the field's amount alone.
    if (auto it = json.find(name); it != json.end() && it->is_number_integer()) field = it->get<int32_t>();
  };
  take("soft", gifts.soft);
  take("hard", gifts.hard);
  take("nitro", gifts.nitro);
  take("rewind", gifts.rewind);
  return gifts;
}

}  // namespace platform
