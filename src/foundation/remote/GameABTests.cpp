#include "foundation/remote/GameABTests.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "foundation/build/VersionNumber.h"
#include "foundation/json/JsonCheck.h"
#include "foundation/remote/SettingDate.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "platform/remote/RemoteConfigService.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using Service = platform::RemoteConfigService;
using json = nlohmann::json;

namespace {

// ------------------------------------------------------------------ the registry

struct Registry {
  std::vector<std::pair<std::string, std::string>> entries;
  std::unordered_map<std::string, size_t> index;
};

Registry& RegistryStorage() {
  static Registry registry;
  return registry;
}

const std::string* RegistryText(const std::string& key) {
  const Registry& r = RegistryStorage();
  auto it = r.index.find(key);
  return it == r.index.end() ? nullptr : &r.entries[it->second].second;
}

// ------------------------------------------------------------------ the cycle's state

struct Cycle {
  bool initialized = false;
  bool upToDate = false;
  DateTime lastFetchingAndActivating = DateTime::UtcNow().AddSeconds(-GameABTests::defaultFetchIntervalSeconds);
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  int nextCallbackId = 1;
};

Cycle& C() {
  static Cycle cycle;
  return cycle;
}

// Each unreadable text is reported once per key.
void ReportOnce(const std::string& key, const std::string& text, const std::string& error) {
  static std::set<std::pair<std::string, std::string>> reported;
  if (reported.emplace(key, text).second) engine::Log::Error("Error reading Firebase json key " + key + ": " + error);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The invariant number formats of the registry's texts.
std::optional<int64_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FloatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::string Hex32(const std::string& text) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%" PRIx32, hash);
  return buffer;
}

// ------------------------------------------------------------------ JSON into values

// Parses a setting's text; none for the JSON null. Throws std::runtime_error with the reason.
std::optional<json> ParseJson(const std::string& text) {
  if (ZarnothUtils::JsonCheck::NestingDepth(text) > ZarnothUtils::JsonCheck::maxDepth)
    throw std::runtime_error("nested deeper than " + std::to_string(ZarnothUtils::JsonCheck::maxDepth));
  json value;
  try {
    value = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (value.is_null()) return std::nullopt;
  return value;
}

[[noreturn]] void Unreadable(const json& value, const std::string& what, const std::string& path) {
  throw std::runtime_error("Error converting value " + value.dump() + " to " + what +
                           (path.empty() ? "" : ". Path '" + path + "'"));
}

int32_t ReadInt(const json& v, const std::string& path) {
  std::optional<int64_t> wide;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      Unreadable(v, "an integer", path);
    wide = v.get<int64_t>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::trunc(d) == d && std::abs(d) < 1e15) wide = static_cast<int64_t>(d);
  } else if (v.is_string()) {
    wide = ParseInteger(v.get<std::string>());
  }
  if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max())
    Unreadable(v, "an integer", path);
  return static_cast<int32_t>(*wide);
}

bool ReadBool(const json& v, const std::string& path) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>() != 0;
  if (v.is_string()) {
    const std::string text = Lower(std::string(Trim(v.get<std::string>())));
    if (text == "true") return true;
    if (text == "false") return false;
  }
  Unreadable(v, "a boolean", path);
}

std::string ReadText(const json& v, const std::string& path) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_primitive()) return v.dump();
  Unreadable(v, "a text", path);
}

DateTime ReadIsoDate(const json& v, const std::string& path) {
  if (v.is_string())
    if (auto date = DateTime::TryParseRoundTrip(v.get<std::string>())) return *date;
  Unreadable(v, "a date", path);
}

template <typename F>
void ForEachField(const json& object, const std::string& path, F&& field) {
  if (!object.is_object()) Unreadable(object, "an object", path);
  for (auto it = object.begin(); it != object.end(); ++it)
    field(Lower(it.key()), it.value(), path.empty() ? it.key() : path + "." + it.key());
}

template <typename T, typename F>
std::vector<T> ReadList(const json& v, const std::string& path, F&& element) {
  std::vector<T> out;
  if (v.is_null()) return out;
  if (!v.is_array()) Unreadable(v, "a list", path);
  for (size_t i = 0; i < v.size(); ++i) out.push_back(element(v[i], path + "[" + std::to_string(i) + "]"));
  return out;
}

std::vector<int32_t> ReadIntList(const json& v, const std::string& path) { return ReadList<int32_t>(v, path, ReadInt); }

// The value of a dictionary entry, by type.
template <typename T>
T ReadEntry(const json& v, const std::string& path);

template <>
int32_t ReadEntry<int32_t>(const json& v, const std::string& path) {
  return ReadInt(v, path);
}
template <>
bool ReadEntry<bool>(const json& v, const std::string& path) {
  return ReadBool(v, path);
}
template <>
std::string ReadEntry<std::string>(const json& v, const std::string& path) {
  return ReadText(v, path);
}
template <>
GameABTests::TextList ReadEntry<GameABTests::TextList>(const json& v, const std::string& path) {
  return ReadList<std::string>(v, path, ReadText);
}
template <>
GameABTests::RewardRowList ReadEntry<GameABTests::RewardRowList>(const json& v, const std::string& path) {
  return ReadList<GameABTests::MainMenuRewardRow>(v, path, [](const json& e, const std::string& p) {
    GameABTests::MainMenuRewardRow row;
    if (e.is_null()) return row;
    ForEachField(e, p, [&row](const std::string& name, const json& f, const std::string& fp) {
      if (name == "silver") row.silver = ReadInt(f, fp);
      if (name == "gold") row.gold = ReadInt(f, fp);
    });
    return row;
  });
}
template <>
GameABTests::StarterPackPopupSettings ReadEntry<GameABTests::StarterPackPopupSettings>(const json& v,
                                                                                       const std::string& path) {
  GameABTests::StarterPackPopupSettings s;
  if (v.is_null()) return s;
  ForEachField(v, path, [&s](const std::string& name, const json& f, const std::string& fp) {
    if (name == "zone") s.zone = ReadInt(f, fp);
    if (name == "track") s.track = ReadInt(f, fp);
    if (name == "enabled") s.enabled = ReadBool(f, fp);
    if (name == "cooldowns") s.cooldowns = ReadIntList(f, fp);
  });
  return s;
}

template <typename T>
std::map<std::string, T> ReadMap(const json& v) {
  std::map<std::string, T> out;
  if (!v.is_object()) Unreadable(v, "a map", "");
  for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = ReadEntry<T>(it.value(), it.key());
  return out;
}

// Values as compact JSON (the settings tool).
json ToJson(int32_t v) { return v; }
json ToJson(bool v) { return v; }
json ToJson(const std::string& v) { return v; }
json ToJson(const GameABTests::MainMenuRewardRow& r) { return json{{"silver", r.silver}, {"gold", r.gold}}; }
json ToJson(const GameABTests::StarterPackPopupSettings& s) {
  return json{{"zone", s.zone}, {"track", s.track}, {"enabled", s.enabled}, {"cooldowns", s.cooldowns}};
}
template <typename T>
json ToJson(const std::vector<T>& list) {
  json out = json::array();
  for (const auto& e : list) out.push_back(ToJson(e));
  return out;
}
template <typename T>
json ToJson(const std::map<std::string, T>& map) {
  json out = json::object();
  for (const auto& [k, v] : map) out[k] = ToJson(v);
  return out;
}

// A group operation's JSON: the parsed value, none for an empty text or the JSON null, or the
// fallback (the error logged once per text) when it does not parse into T.
template <typename T, typename Read>
std::optional<T> ParseSetting(const std::string& key, const std::string& text, Read&& read) {
  if (Trim(text).empty()) return std::nullopt;
  try {
    auto value = ParseJson(text);
    if (!value) return std::nullopt;
    return read(*value);
  } catch (const std::exception& e) {
    ReportOnce(key, text, e.what());
    throw;
  }
}

// ParseSetting with the fallback for both a missing value and a failure.
template <typename T, typename Read>
T ParseSettingOr(const std::string& key, const std::string& text, T fallback, Read&& read) {
  try {
    return ParseSetting<T>(key, text, read).value_or(std::move(fallback));
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

// ------------------------------------------------------------------ RemoteConfigurableObject

void RemoteConfigurableObject::RegisterDefault(const std::string& key, const std::string& text) {
  Registry& r = RegistryStorage();
  if (auto it = r.index.find(key); it != r.index.end()) {
    r.entries[it->second].second = text;
    return;
  }
  r.index.emplace(key, r.entries.size());
  r.entries.emplace_back(key, text);
}

bool RemoteConfigurableObject::isFirebaseRemoteConfigInitialized() { return C().initialized; }

int32_t RemoteConfigurableObject::GetRemoteIntProperty(const std::string& key) {
  const std::string* text = RegistryText(key);
  const auto compiled = [text] { return static_cast<int32_t>(text ? ParseInteger(*text).value_or(0) : 0); };
  if (!C().initialized) return compiled();
  auto value = Service::GetLong(key);
  if (value) return static_cast<int32_t>(value.value());
  ReportOnce(key, Service::GetString(key), value.error());
  return compiled();
}

float RemoteConfigurableObject::GetRemoteFloatProperty(const std::string& key) {
  const std::string* text = RegistryText(key);
  const auto compiled = [text] { return static_cast<float>(text ? ParseNumber(*text).value_or(0.0) : 0.0); };
  if (!C().initialized) return compiled();
  auto value = Service::GetDouble(key);
  if (value) return static_cast<float>(value.value());
  ReportOnce(key, Service::GetString(key), value.error());
  return compiled();
}

bool RemoteConfigurableObject::GetRemoteBoolProperty(const std::string& key) {
  const std::string* text = RegistryText(key);
  const auto compiled = [text] { return text && Lower(std::string(Trim(*text))) == "true"; };
  if (!C().initialized) return compiled();
  auto value = Service::GetBoolean(key);
  if (value) return value.value();
  ReportOnce(key, Service::GetString(key), value.error());
  return compiled();
}

std::optional<std::string> RemoteConfigurableObject::GetRemoteStringProperty(const std::string& key) {
  if (C().initialized) return Service::GetString(key);
  if (const std::string* text = RegistryText(key)) return *text;
  return std::nullopt;
}

TimeSpan RemoteConfigurableObject::GetRemoteTimeSpanProperty(const std::string& key) {
  const std::string* text = RegistryText(key);
  const auto compiled = [text] { return text ? TimeSpan::TryParse(*text).value_or(TimeSpan()) : TimeSpan(); };
  if (!C().initialized) return compiled();
  const std::string remote = Service::GetString(key);
  if (auto value = TimeSpan::TryParse(remote)) return *value;
  ReportOnce(key, remote, "\"" + remote + "\" is not a duration");
  return compiled();
}

template <typename T>
std::pair<std::map<std::string, T>, std::optional<std::string>> RemoteConfigurableObject::GetRemoteDictionaryProperty(
    const std::string& key, const std::optional<std::string>& cachedText,
    const std::optional<std::map<std::string, T>>& cachedValue) {
  std::optional<std::string> text = GetRemoteStringProperty(key);
  if (text == cachedText) return {cachedValue.value_or(std::map<std::string, T>()), text};
  if (!text || text->empty()) return {{}, text};
  try {
    auto value = ParseJson(*text);
    return {value ? ReadMap<T>(*value) : std::map<std::string, T>(), text};
  } catch (const std::exception& e) {
    ReportOnce(key, *text, e.what());
    return {cachedValue.value_or(std::map<std::string, T>()), text};
  }
}

RemoteConfigurableObject::IntProperty::IntProperty(std::string key, int32_t defaultValue)
    : Property(std::move(key), std::to_string(defaultValue)) {}
int32_t RemoteConfigurableObject::IntProperty::Get() const { return GetRemoteIntProperty(key); }

RemoteConfigurableObject::BoolProperty::BoolProperty(std::string key, bool defaultValue)
    : Property(std::move(key), defaultValue ? "True" : "False") {}
bool RemoteConfigurableObject::BoolProperty::Get() const { return GetRemoteBoolProperty(key); }

RemoteConfigurableObject::FloatProperty::FloatProperty(std::string key, float defaultValue)
    : Property(std::move(key), FloatText(defaultValue)) {}
float RemoteConfigurableObject::FloatProperty::Get() const { return GetRemoteFloatProperty(key); }

RemoteConfigurableObject::StringProperty::StringProperty(std::string key, std::string defaultValue)
    : Property(std::move(key), defaultValue) {}
std::string RemoteConfigurableObject::StringProperty::Get() const { return GetRemoteStringProperty(key).value_or(""); }

RemoteConfigurableObject::TimeSpanProperty::TimeSpanProperty(std::string key, TimeSpan defaultValue)
    : Property(std::move(key), defaultValue.ToString()) {}
TimeSpan RemoteConfigurableObject::TimeSpanProperty::Get() const { return GetRemoteTimeSpanProperty(key); }

engine::Result<DateTime> GameSettingDates::Parse(const std::string& text, DateTimeKind kind) {
  const auto fail = [&text] {
    return engine::Failure{"String '" + text + "' was not recognized as a valid DateTime."};
  };
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return fail();
  auto number = [&text](size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2);
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DateTime::DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 || mi > 59)
    return fail();
  return DateTime(y, mo, d, h, mi, 0, 0, kind);
}

RemoteConfigurableObject::DateTimeProperty::DateTimeProperty(std::string key) : Property(std::move(key), "") {}
DateTime RemoteConfigurableObject::DateTimeProperty::Get() const {
  const std::string text = GetRemoteStringProperty(key).value_or("");
  if (text != cachedText) {
    cachedText = text;
    // The registered empty text stays the minimum date without an error.
    if (!text.empty()) {
      auto local = GameSettingDates::Parse(text, DateTimeKind::Local);
      if (local)
        cachedValue = local.value().ToUniversalTime();
      else
        engine::Log::Error(key + " " + local.error());
    }
  }
  return cachedValue;
}

template <typename T>
RemoteConfigurableObject::DictionaryProperty<T>::DictionaryProperty(std::string key, std::string defaultJson)
    : Property<std::map<std::string, T>>(std::move(key), defaultJson) {}

template <typename T>
std::map<std::string, T> RemoteConfigurableObject::DictionaryProperty<T>::Get() const {
  auto [value, text] = GetRemoteDictionaryProperty<T>(this->key, cachedText, cachedValue);
  cachedText = std::move(text);
  cachedValue = value;
  return value;
}

template <typename T>
RemoteConfigurableObject::JsonObjectProperty<T>::JsonObjectProperty(std::string key, T value)
    : Property<T>(std::move(key), ""), defaultValue(std::move(value)) {}

template <typename T>
T RemoteConfigurableObject::JsonObjectProperty<T>::Get() const {
  const std::optional<std::string> text = GetRemoteStringProperty(this->key);
  if (!text || text->empty()) return defaultValue;
  try {
    auto value = ParseJson(*text);
    if (!value) return defaultValue;
    return ReadMap<typename T::mapped_type>(*value);
  } catch (const std::exception&) {
    return defaultValue;
  }
}

template class RemoteConfigurableObject::DictionaryProperty<int32_t>;
template class RemoteConfigurableObject::DictionaryProperty<bool>;
template class RemoteConfigurableObject::DictionaryProperty<std::string>;
template class RemoteConfigurableObject::DictionaryProperty<GameABTests::TextList>;
template class RemoteConfigurableObject::DictionaryProperty<GameABTests::RewardRowList>;
template class RemoteConfigurableObject::DictionaryProperty<GameABTests::StarterPackPopupSettings>;
template class RemoteConfigurableObject::JsonObjectProperty<GameABTests::IntMap>;
template class RemoteConfigurableObject::JsonObjectProperty<GameABTests::TextMap>;

// ------------------------------------------------------------------ the groups

namespace {

struct AdsStatics {
  using IntMap = GameABTests::IntMap;
  using TextMap = GameABTests::TextMap;
  template <typename T>
  using JsonObjectProperty = GameABTests::JsonObjectProperty<T>;
  GLIMRA_REMOTE_STATIC_ads(GLIMRA_REMOTE_DECLARE);
};

// Built at the first use of any group, in this order: the registry (RegistryStorage, reached by
// the first property) before everything, the advert group's class-wide settings before it.
struct Groups {
  GameABTests::Global global;
  GameABTests::Career career;
  GameABTests::DailyGoals dailyGoals;
  GameABTests::Notifications notifications;
  GameABTests::CurrentEvent currentEvent;
  GameABTests::Facebook facebook;
  GameABTests::Store store;
  AdsStatics adsStatics;
  GameABTests::Ads ads;
  GameABTests::NativeAds nativeAds;
  GameABTests::Versus versus;
  GameABTests::Duel duel;
  GameABTests::BattlePass battlePass;
  GameABTests::Settings settings;
  GameABTests::Drillyard drillyard;
  GameABTests::Updates updates;
  GameABTests::Economy economy;
  GameABTests::DailyDash dailyDash;
  GameABTests::TeamsSettings teamsSettings;
  GameABTests::Nitro nitro;
  GameABTests::Wallet wallet;
  GameABTests::LubrexPopup lubrexPopup;
  GameABTests::CrossPromoPopup crossPromoPopup;
};

const Groups& G() {
  RegistryStorage();
  static const Groups groups;
  return groups;
}

}  // namespace

const GameABTests::Global& GameABTests::global() { return G().global; }
const GameABTests::Career& GameABTests::career() { return G().career; }
const GameABTests::DailyGoals& GameABTests::dailyGoals() { return G().dailyGoals; }
const GameABTests::Notifications& GameABTests::notifications() { return G().notifications; }
const GameABTests::CurrentEvent& GameABTests::currentEvent() { return G().currentEvent; }
const GameABTests::Facebook& GameABTests::facebook() { return G().facebook; }
const GameABTests::Store& GameABTests::store() { return G().store; }
const GameABTests::Ads& GameABTests::ads() { return G().ads; }
const GameABTests::NativeAds& GameABTests::nativeAds() { return G().nativeAds; }
const GameABTests::Versus& GameABTests::versus() { return G().versus; }
const GameABTests::Duel& GameABTests::duel() { return G().duel; }
const GameABTests::BattlePass& GameABTests::battlePass() { return G().battlePass; }
const GameABTests::Settings& GameABTests::settings() { return G().settings; }
const GameABTests::Drillyard& GameABTests::drillyard() { return G().drillyard; }
const GameABTests::Updates& GameABTests::updates() { return G().updates; }
const GameABTests::Economy& GameABTests::economy() { return G().economy; }
const GameABTests::DailyDash& GameABTests::dailyDash() { return G().dailyDash; }
const GameABTests::TeamsSettings& GameABTests::teamsSettings() { return G().teamsSettings; }
const GameABTests::Nitro& GameABTests::nitro() { return G().nitro; }
const GameABTests::Wallet& GameABTests::wallet() { return G().wallet; }
const GameABTests::LubrexPopup& GameABTests::lubrexPopup() { return G().lubrexPopup; }
const GameABTests::CrossPromoPopup& GameABTests::crossPromoPopup() { return G().crossPromoPopup; }

#define GLIMRA_REMOTE_STATIC_ACCESSOR(member, Class, args) \
  auto GameABTests::Ads::member()->const Class& { return G().adsStatics.member; }
GLIMRA_REMOTE_STATIC_ads(GLIMRA_REMOTE_STATIC_ACCESSOR);
#undef GLIMRA_REMOTE_STATIC_ACCESSOR

const std::vector<std::pair<std::string, std::string>>& GameABTests::defaultValues() {
  G();
  return RegistryStorage().entries;
}

std::optional<std::string> GameABTests::GroupOf(const std::string& key) {
  static const std::unordered_map<std::string, std::string> groups = [] {
    std::unordered_map<std::string, std::string> out;
#define GLIMRA_REMOTE_GROUP_OF(group, property, key, type, text) out.emplace(key, group);
    GLIMRA_REMOTE_ROWS(GLIMRA_REMOTE_GROUP_OF)
#undef GLIMRA_REMOTE_GROUP_OF
    return out;
  }();
  auto it = groups.find(key);
  if (it == groups.end()) return std::nullopt;
  return it->second;
}

namespace {

std::string Describe(const GameABTests::IntProperty& p) { return std::to_string(p.Get()); }
std::string Describe(const GameABTests::BoolProperty& p) { return p.Get() ? "true" : "false"; }
std::string Describe(const GameABTests::FloatProperty& p) { return FloatText(p.Get()); }
std::string Describe(const GameABTests::StringProperty& p) { return p.Get(); }
std::string Describe(const GameABTests::TimeSpanProperty& p) { return p.Get().ToString(); }
std::string Describe(const GameABTests::DateTimeProperty& p) { return p.Get().ToString("yyyy-MM-ddTHH:mm:ss") + "Z"; }
template <typename T>
std::string Describe(const GameABTests::DictionaryProperty<T>& p) {
  return ToJson(p.Get()).dump();
}
template <typename T>
std::string Describe(const GameABTests::JsonObjectProperty<T>& p) {
  return ToJson(p.Get()).dump();
}

}  // namespace

std::optional<std::string> GameABTests::ValueText(const std::string& key) {
  static const std::unordered_map<std::string, std::function<std::string()>> readers = [] {
    std::unordered_map<std::string, std::function<std::string()>> out;
    const Groups& g = G();
    auto add = [&out](const auto& property) { out.emplace(property.key, [&property] { return Describe(property); }); };
#define GLIMRA_REMOTE_VISIT(member, Class, args) add(group.member);
#define GLIMRA_REMOTE_VISIT_GROUP(name)                \
  {                                                    \
    const auto& group = g.name;                        \
    GLIMRA_REMOTE_SETTINGS_##name(GLIMRA_REMOTE_VISIT) \
  }
    {
      const auto& group = g.adsStatics;
      GLIMRA_REMOTE_STATIC_ads(GLIMRA_REMOTE_VISIT);
    }
    GLIMRA_REMOTE_VISIT_GROUP(global);
    GLIMRA_REMOTE_VISIT_GROUP(career);
    GLIMRA_REMOTE_VISIT_GROUP(dailyGoals);
    GLIMRA_REMOTE_VISIT_GROUP(notifications);
    GLIMRA_REMOTE_VISIT_GROUP(currentEvent);
    GLIMRA_REMOTE_VISIT_GROUP(facebook);
    GLIMRA_REMOTE_VISIT_GROUP(store);
    GLIMRA_REMOTE_VISIT_GROUP(ads);
    GLIMRA_REMOTE_VISIT_GROUP(nativeAds);
    GLIMRA_REMOTE_VISIT_GROUP(versus);
    GLIMRA_REMOTE_VISIT_GROUP(duel);
    GLIMRA_REMOTE_VISIT_GROUP(battlePass);
    GLIMRA_REMOTE_VISIT_GROUP(settings);
    GLIMRA_REMOTE_VISIT_GROUP(drillyard);
    GLIMRA_REMOTE_VISIT_GROUP(updates);
    GLIMRA_REMOTE_VISIT_GROUP(economy);
    GLIMRA_REMOTE_VISIT_GROUP(dailyDash);
    GLIMRA_REMOTE_VISIT_GROUP(teamsSettings);
    GLIMRA_REMOTE_VISIT_GROUP(nitro);
    GLIMRA_REMOTE_VISIT_GROUP(wallet);
    GLIMRA_REMOTE_VISIT_GROUP(lubrexPopup);
    GLIMRA_REMOTE_VISIT_GROUP(crossPromoPopup);
#undef GLIMRA_REMOTE_VISIT_GROUP
#undef GLIMRA_REMOTE_VISIT
    return out;
  }();
  auto it = readers.find(key);
  if (it == readers.end()) return std::nullopt;
  return it->second();
}

// ------------------------------------------------------------------ group operations

GameABTests::TextMap GameABTests::Career::GetAlternativeZones() const {
  return ParseSettingOr<TextMap>(trackspackVariants.key, trackspackVariants.Get(), {},
                                 [](const json& v) { return ReadMap<std::string>(v); });
}

GameABTests::Career::DifficultyParameters GameABTests::Career::difficultyParameters() const {
  auto readSet = [](const json& v, const std::string& path) {
    DifficultyParameterSet set;
    if (v.is_null()) return set;
    ForEachField(v, path, [&set](const std::string& name, const json& f, const std::string& fp) {
      if (name == "failedattemptstoincrease") set.failedAttemptsToIncrease = ReadInt(f, fp);
      if (name == "failedattemptstoreduce") set.failedAttemptsToReduce = ReadInt(f, fp);
      if (name == "isdisabled") set.isDisabled = ReadBool(f, fp);
    });
    return set;
  };
  // A null default set or zone map gives a new record, as a missing one does.
  auto read = [&readSet](const json& v) -> std::optional<DifficultyParameters> {
    DifficultyParameters out;
    bool complete = true;
    ForEachField(v, "", [&](const std::string& name, const json& f, const std::string& fp) {
      if (name == "defaultvalues") {
        if (f.is_null()) complete = false;
        out.defaultValues = readSet(f, fp);
      }
      if (name == "zones") {
        if (f.is_null()) {
          complete = false;
          return;
        }
        if (!f.is_object()) Unreadable(f, "a map", fp);
        for (auto it = f.begin(); it != f.end(); ++it) out.zones[it.key()] = readSet(it.value(), fp + "." + it.key());
      }
    });
    if (!complete) return std::nullopt;
    return out;
  };
  return ParseSettingOr<std::optional<DifficultyParameters>>(difficultyParametersText.key,
                                                             difficultyParametersText.Get(), std::nullopt, read)
      .value_or(DifficultyParameters());
}

std::string GameABTests::CurrentEvent::GetEventName() const { return name.Get(); }

GameABTests::DateTime GameABTests::CurrentEvent::GetStartDate() const {
  auto date = GameSettingDates::Parse(startDate.Get(), DateTimeKind::Utc);
  return date ? date.value() : DateTime::MinValue();
}

GameABTests::DateTime GameABTests::CurrentEvent::GetEndDate() const {
  auto date = GameSettingDates::Parse(endDate.Get(), DateTimeKind::Utc);
  return date ? date.value() : DateTime::MinValue();
}

std::string GameABTests::CurrentEvent::GetCurrentActiveEvent(std::optional<DateTime> serverTime) const {
  const DateTime now = serverTime ? *serverTime : ZarnothUtils::TimeUtil::serverTime();
  const std::string event = name.Get();
  if (event.empty()) return "";
  auto start = GameSettingDates::Parse(startDate.Get(), DateTimeKind::Utc);
  auto end = GameSettingDates::Parse(endDate.Get(), DateTimeKind::Utc);
  if (!start || !end) {
    ZarnothUtils::Log::CrashlyticsLog("Missing start/end date", "GameABTests:GetCurrentActiveEvent()",
                                      ZarnothUtils::LogType::Error);
    return "";
  }
  if (now < start.value() || now > end.value()) return "";
  return event;
}

bool GameABTests::CurrentEvent::IsEventActive(const std::string& eventName, DateTime serverTime) const {
  if (eventName.empty()) return false;
  return Lower(GetCurrentActiveEvent(serverTime)) == Lower(eventName);
}

std::vector<const GameABTests::IntProperty*> GameABTests::Store::allStoreProperties() const {
  return {&welcomeOffer1, &welcomeOffer2, &welcomeOffer3, &offer1, &offer2, &offer3};
}

bool GameABTests::Store::HasKey(const std::string& key) const { return GetProperty(key) != nullptr; }

const GameABTests::IntProperty* GameABTests::Store::GetProperty(const std::string& key) const {
  for (const IntProperty* p : allStoreProperties())
    if (p->key == key) return p;
  return nullptr;
}

std::string GameABTests::Store::GetSaleIdentifier() const { return saleName.Get(); }
std::string GameABTests::Store::GetSaleOffersEventName() const { return saleOffersEventName.Get(); }
GameABTests::DateTime GameABTests::Store::GetSaleStartDate() const { return saleStartDate.Get(); }
GameABTests::DateTime GameABTests::Store::GetSaleEndDate() const { return saleEndDate.Get(); }

bool GameABTests::Store::IsSaleActive(DateTime serverTime, std::string& saleNameOut,
                                      std::string& offersEventNameOut) const {
  const std::string sale = GetSaleIdentifier();
  const std::string offersEvent = GetSaleOffersEventName();
  saleNameOut.clear();
  offersEventNameOut.clear();
  if (sale.empty() || offersEvent.empty()) return false;
  if (serverTime < GetSaleStartDate() || !(serverTime < GetSaleEndDate())) return false;
  saleNameOut = sale;
  offersEventNameOut = offersEvent;
  return true;
}

bool GameABTests::Store::IsSaleActive(DateTime serverTime) const {
  std::string sale, offersEvent;
  return IsSaleActive(serverTime, sale, offersEvent);
}

std::optional<std::string> GameABTests::Store::GetActiveSaleName(DateTime serverTime) const {
  std::string sale, offersEvent;
  if (!IsSaleActive(serverTime, sale, offersEvent)) return std::nullopt;
  return sale;
}

bool GameABTests::Store::IsOfferInSale(const SaleOffer* offer, DateTime serverTime) const {
  if (!offer || !offer->isPartOfSale || offer->eventName.empty()) return false;
  std::string sale, offersEvent;
  if (!IsSaleActive(serverTime, sale, offersEvent)) return false;
  return offersEvent == offer->eventName;
}

GameABTests::ProPassPopupSettings GameABTests::Store::GetProPassPopupSettings() const {
  return ParseSettingOr<ProPassPopupSettings>(
      proPassPromoSettings.key, proPassPromoSettings.Get(), {}, [](const json& v) {
        ProPassPopupSettings s;
        ForEachField(v, "", [&s](const std::string& name, const json& f, const std::string& fp) {
          if (name == "zone") s.zone = ReadInt(f, fp);
          if (name == "track") s.track = ReadInt(f, fp);
          if (name == "maxdelay") s.maxDelay = ReadInt(f, fp);
          if (name == "enabled") s.enabled = ReadBool(f, fp);
          if (name == "cooldowns") s.cooldowns = ReadIntList(f, fp);
        });
        return s;
      });
}

GameABTests::DailyDealPopupSettings GameABTests::Store::GetDailyDealPopupSettings() const {
  return ParseSettingOr<DailyDealPopupSettings>(
      dailyDealPromoSettings.key, dailyDealPromoSettings.Get(), {}, [](const json& v) {
        DailyDealPopupSettings s;
        ForEachField(v, "", [&s](const std::string& name, const json& f, const std::string& fp) {
          if (name == "zone") s.zone = ReadInt(f, fp);
          if (name == "track") s.track = ReadInt(f, fp);
          if (name == "minutesaftersessionstart") s.minutesAfterSessionStart = ReadInt(f, fp);
          if (name == "enabled") s.enabled = ReadBool(f, fp);
        });
        return s;
      });
}

GameABTests::TextList GameABTests::Store::GetTopSellerOffers() const {
  return ParseSettingOr<TextList>(topSellerOffers.key, topSellerOffers.Get(), {},
                                  [](const json& v) { return ReadList<std::string>(v, "", ReadText); });
}

std::string GameABTests::Ads::RemoteBillboardInfo::id() const { return Hex32(url); }

std::vector<GameABTests::Ads::RemoteBillboardInfo> GameABTests::Ads::GetRemoteBillboardInfos() const {
  return ParseSettingOr<std::vector<RemoteBillboardInfo>>(
      remoteBillboards.key, remoteBillboards.Get(), {}, [](const json& v) {
        return ReadList<RemoteBillboardInfo>(v, "", [](const json& e, const std::string& p) {
          RemoteBillboardInfo info;
          if (e.is_null()) return info;
          ForEachField(e, p, [&info](const std::string& name, const json& f, const std::string& fp) {
            if (name == "name") info.name = ReadText(f, fp);
            if (name == "url") info.url = ReadText(f, fp);
          });
          return info;
        });
      });
}

GameABTests::TextMap GameABTests::NativeAds::GetAdsEnabled() const {
  return ParseSettingOr<TextMap>(adsEnabled.key, adsEnabled.Get(), {},
                                 [](const json& v) { return ReadMap<std::string>(v); });
}

bool GameABTests::Updates::IsRunningLatestVersion() const {
  const ZarnothUtils::VersionNumber remote(version.Get());
  return remote.IsValid() && remote <= ZarnothUtils::VersionNumber::current();
}

bool GameABTests::Updates::IsRunningOlderVersion() const {
  const ZarnothUtils::VersionNumber remote(version.Get());
  return remote.IsValid() && remote > ZarnothUtils::VersionNumber::current();
}

GameABTests::Updates::UpdatePromptBehavior GameABTests::Updates::GetPromptBehavior() const {
  const std::string text = promptBehavior.Get();
  if (text == "main_menu") return UpdatePromptBehavior::MainMenu;
  if (text == "event") return UpdatePromptBehavior::EventMenu;
  return UpdatePromptBehavior::None;
}

GameABTests::DateTime GameABTests::TeamsSettings::GetStartDate() const {
  auto date = GameSettingDates::Parse(startDate.Get(), DateTimeKind::Utc);
  return date ? date.value() : DateTime::MinValue();
}

bool GameABTests::TeamsSettings::IsTeamsLive() const {
  const DateTime start = GetStartDate();
  if (start == DateTime::MinValue()) return false;
  return DateTime::UtcNow() > start;
}

GameABTests::Wallet::StartUpGiftData GameABTests::Wallet::GetStartupGifts() const {
  return ParseSettingOr<StartUpGiftData>(startupGift.key, startupGift.Get(), {}, [](const json& v) {
    StartUpGiftData gifts;
    ForEachField(v, "", [&gifts](const std::string& name, const json& f, const std::string& fp) {
      if (name == "soft") gifts.soft = ReadInt(f, fp);
      if (name == "hard") gifts.hard = ReadInt(f, fp);
      if (name == "nitro") gifts.nitro = ReadInt(f, fp);
      if (name == "rewind") gifts.rewind = ReadInt(f, fp);
    });
    return gifts;
  });
}

namespace {

// The sponsor dates as they stand; a text that does not parse is logged once.
std::optional<DateTime> SponsorDate(const GameABTests::StringProperty& property) {
  const std::string text = property.Get();
  auto date = GameSettingDates::Parse(text, DateTimeKind::Unspecified);
  if (date) return date.value();
  ReportOnce(property.key, text, date.error());
  return std::nullopt;
}

}  // namespace

std::optional<GameABTests::DateTime> GameABTests::LubrexPopup::GetStartDate() const { return SponsorDate(startDate); }
std::optional<GameABTests::DateTime> GameABTests::LubrexPopup::GetEndDate() const { return SponsorDate(endDate); }

bool GameABTests::LubrexPopup::IsWithinTimeSpan(DateTime now) const {
  const auto start = GetStartDate();
  const auto end = GetEndDate();
  return start && end && *start < now && now < *end;
}

GameABTests::TimeSpan GameABTests::LubrexPopup::GetMinTimeBetweenViews() const {
  return TimeSpan::FromMinutes(minutesBetweenViews.Get());
}
std::string GameABTests::LubrexPopup::GetLocation() const { return eventLocation.Get(); }
int32_t GameABTests::LubrexPopup::GetMaxViewsPerDay() const { return maxViewsPerDay.Get(); }

std::string GameABTests::CrossPromoPopup::CrossPromoPopupSettings::filename() const { return Hex32(imageUrl); }

std::vector<GameABTests::CrossPromoPopup::CrossPromoPopupSettings>
GameABTests::CrossPromoPopup::GetCrossPromoPopupSettings() const {
  return ParseSettingOr<std::vector<CrossPromoPopupSettings>>(settings.key, settings.Get(), {}, [](const json& v) {
    return ReadList<CrossPromoPopupSettings>(v, "", [](const json& e, const std::string& p) {
      CrossPromoPopupSettings s;
      if (e.is_null()) return s;
      ForEachField(e, p, [&s](const std::string& name, const json& f, const std::string& fp) {
        if (name == "id") s.id = ReadText(f, fp);
        if (name == "imageurl") s.imageUrl = ReadText(f, fp);
        if (name == "storepageurl") s.storePageUrl = ReadText(f, fp);
        if (name == "startdate") s.startDate = ReadIsoDate(f, fp);
        if (name == "enddate") s.endDate = ReadIsoDate(f, fp);
        if (name == "startaftersession") s.startAfterSession = ReadInt(f, fp);
        if (name == "shownumtimes") s.showNumTimes = ReadInt(f, fp);
        if (name == "minminutesbetweenshows") s.minMinutesBetweenShows = ReadInt(f, fp);
        if (name == "buttontextlockey") s.buttonTextLocKey = ReadText(f, fp);
        if (name == "buttontext") s.buttonText = ReadText(f, fp);
        if (name == "dependentid") s.dependentId = ReadText(f, fp);
      });
      return s;
    });
  });
}

// ------------------------------------------------------------------ the fetch cycle

namespace {

void StartFetch() {
  if (!C().initialized) return;
  C().lastFetchingAndActivating = DateTime::UtcNow();
  Service::FetchAsync(GameABTests::defaultExpiryFetchIntervalMillis, [](bool succeeded) {
    Cycle& c = C();
    if (!succeeded) {
      engine::Log::Warning("Firebase - Fetching failed. Retrying in 30 seconds");
      c.lastFetchingAndActivating = DateTime::UtcNow().AddSeconds(GameABTests::retryAfterFetchingSeconds -
                                                                  GameABTests::defaultFetchIntervalSeconds);
      return;
    }
    Service::ActivateAsync([](bool activated) {
      if (!activated) engine::Log::Warning("Firebase - Activating the fetched values failed.");
    });
    c.upToDate = true;
    if (const auto& update = ZarnothUtils::FoundationServices::Get().updateNativeAdsAvailability) update();
    // A callback may register or unregister others: run the list as it stood.
    const auto callbacks = c.callbacks;
    for (const auto& [id, callback] : callbacks)
      if (callback) callback();
  });
}

}  // namespace

bool GameABTests::InitializeRemoteConfig() {
  Cycle& c = C();
  if (c.initialized) return true;
  Service::SetClock(
      [] { return (DateTime::UtcNow().Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond; });
  bool defaultsSet = false;
  Service::SetDefaultsAsync(defaultValues(), [&defaultsSet](bool ok) { defaultsSet = ok; });
  if (!defaultsSet) {
    engine::Log::Error("Firebase - Set default values remote configuration is not completed.");
    return false;
  }
  bool settingsSet = false;
  Service::SetConfigSettingsAsync(0, defaultFetchIntervalMillis, [&settingsSet](bool ok) { settingsSet = ok; });
  if (!settingsSet) {
    engine::Log::Error("Firebase - Set config for remote configuration is not completed.");
    return false;
  }
  c.initialized = true;
  return true;
}

void GameABTests::UpdateRemoteConfig() {
  Cycle& c = C();
  if (!c.initialized) return;
  const DateTime now = DateTime::UtcNow();
  const TimeSpan since = now - c.lastFetchingAndActivating;
  if (since.TotalSeconds() >= defaultFetchIntervalSeconds || since.ticks < 0) StartFetch();
}

void GameABTests::FetchRemoteConfigNow() { StartFetch(); }

int GameABTests::RegisterOnRemoteConfigDidUpdateCB(std::function<void()> callback) {
  Cycle& c = C();
  const int id = c.nextCallbackId++;
  c.callbacks.emplace_back(id, std::move(callback));
  return id;
}

void GameABTests::UnregisterOnRemoteConfigDidUpdateCB(int id) {
  auto& callbacks = C().callbacks;
  callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(), [id](const auto& e) { return e.first == id; }),
                  callbacks.end());
}

bool GameABTests::isFirebaseRemoteConfigInitialized() { return C().initialized; }
bool GameABTests::isFirebaseRemoteConfigUpToDate() { return C().upToDate; }
GameABTests::DateTime GameABTests::lastFetchingAndActivating() { return C().lastFetchingAndActivating; }

void GameABTests::ResetRemoteConfig() {
  C() = Cycle{};
  Service::Reset();
}
