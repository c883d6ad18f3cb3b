/*
 * Converts race events between JSON and RaceEvent, derives their computed members, and answers
 * questions about prizes, sessions, prices and leaderboards; it also formats a player's board rank
 * for display. FromJson reads the raw members plus any computed ones that ToJson stored, while
 * OnLoad works the computed ones out from the raw ones. An event that carries only raw members
 * therefore needs OnLoad before its prizes, type, mods or track gravity are used. The BoardRank
 * methods depend on no event and turn a rank and a player count into plain or marked-up text.
 */
#include "userdata/RaceEvent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/localization/LocalizationManager.h"
#include "core/Log.h"
#include "net/Json.h"
#include "net/GlobalSettings.h"

namespace {

using nlohmann::json;

// An absent or null key leaves the default already in out. A value that cannot be converted throws
// an error naming the key, which makes FromJson fail as a whole.
template <class T>
void Read(const json& j, const char* key, T& out) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(std::string("race event: \"") + key + "\" has the wrong type");
  }
}

// The position in the list becomes the enum value, so the names must stand in the enum's order.
// For example "Jam" is at index 2 of the event types and yields the type with value 2. The
// comparison is case-sensitive.
template <class E>
E ParseName(const std::string& text, std::initializer_list<const char*> names, E fallback) {
  int i = 0;
  for (const char* n : names) {
    if (text == n) return static_cast<E>(i);
    ++i;
  }
  return fallback;
}

// "Championship n" (or "Debug Championship n"): n, else -1.
int32_t ChampionshipNumber(const std::string& name, bool allowDebug) {
  for (const char* start : {"Championship ", "Debug Championship "}) {
    const std::string prefix = start;
    // The two prefixes are told apart by their first letter, so the debug form is skipped unless
    // asked for.
    if (!allowDebug && prefix[0] == 'D') continue;
    // A match at position 0 is required; the word inside a longer name does not count.
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    if (rest.empty()) return -1;
    size_t used = 0;
    try {
      const int n = std::stoi(rest, &used);
      // The number must use up the whole rest: "Championship 12" gives 12, while "Championship 3b"
      // uses one of two characters and gives -1. Text without digits or a number too large for int
      // throws and also ends at -1.
      if (used == rest.size()) return n;
    } catch (const std::exception&) {}
    return -1;
  }
  return -1;
}

// These are the keys in the JSON and the setting names in gravitySettings, so their spelling must
// stay as it is. The order must match the member list in GravityMember.
constexpr const char* kGravityNames[] = {
    "baseGravityInfluence", "backflipInfluence", "frontflipInfluence", "whipInfluence",     "airTimeInfluence",
    "wheelieInfluence",     "nosieInfluence",    "maxGravityAllowed",  "minGravityAllowed", "resetGravityForce"};

// Pairs names and members by index and returns a pointer into s, valid as long as s is; null for
// an unknown name.
double* GravityMember(RaceEventGravitySettings& s, const std::string& name) {
  double* members[] = {&s.baseGravityInfluence, &s.backflipInfluence, &s.frontflipInfluence, &s.whipInfluence,
                       &s.airTimeInfluence,     &s.wheelieInfluence,  &s.nosieInfluence,     &s.maxGravityAllowed,
                       &s.minGravityAllowed,    &s.resetGravityForce};
  for (size_t i = 0; i < std::size(kGravityNames); ++i)
    if (name == kGravityNames[i]) return members[i];
  return nullptr;
}

// EventPrize writes itself through a different JSON writer, so its text is parsed again to nest it
// in the event's JSON.
json PrizeToJson(const EventPrize& prize) {
  ZarnNet::Json::Writer out;
  prize.WriteJson(out);
  return json::parse(out.dump());
}

// The prize lines of the event's text; anything but a list of lines gives none (warned), so the
// rest of the event still loads.
std::vector<EventPrize> ParsePrizeLines(int64_t eventId, const std::string& text) {
  // An event without prize text is normal and gives no warning.
  if (text.empty()) return {};
  std::vector<EventPrize> lines;
  try {
    const json parsed = json::parse(text);
    if (!parsed.is_array()) throw std::runtime_error("not a list");
    for (const json& line : parsed) {
      if (!line.is_object()) throw std::runtime_error("a line is not an object");
      EventPrize prize;
      prize.ReadJson(line);
      lines.push_back(std::move(prize));
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("Race event " + std::to_string(eventId) + ": its prizes are no list of prize lines (" +
                         e.what() + "); no prizes");
    // Drops the lines already read too: one bad line costs the event its whole prize list, not
    // just that line.
    return {};
  }
  return lines;
}

// Continues the search behind the inserted text, so a replacement that contains the marker cannot
// cause an endless loop. The marker must not be empty.
void ReplaceAll(std::string& text, const std::string& marker, const std::string& with) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
    text.replace(at, marker.size(), with);
}

}  // namespace

RaceEvent RaceEvent::FromJson(const json& j) {
  if (!j.is_object()) throw std::runtime_error("race event: not an object");
  RaceEvent e;
  Read(j, "id", e.id);
  Read(j, "boardId", e.boardId);
  // Unlike the members read through Read, a value of the wrong type is ignored here and the member
  // stays unset.
  if (auto it = j.find("groupId"); it != j.end() && it->is_string()) e.groupId = it->get<std::string>();
  Read(j, "type", e.type);
  Read(j, "tab", e.tab);
  Read(j, "name", e.rawName);
  Read(j, "eventNumber", e.eventNumber);
  Read(j, "startDate", e.startDate);
  Read(j, "endDate", e.endDate);
  if (auto it = j.find("sessionFreeDailyTime"); it != j.end() && it->is_string())
    e.sessionFreeDailyTime = it->get<std::string>();
  Read(j, "sessionFreeDailyCount", e.sessionFreeDailyCount);
  Read(j, "entryFeeCurrencyType", e.entryFeeCurrencyType);
  Read(j, "entryFeeCurrencyAmount", e.entryFeeCurrencyAmount);
  Read(j, "repeatAfterSeconds", e.repeatAfterSeconds);
  Read(j, "repeatEventLengthSeconds", e.repeatEventLengthSeconds);
  Read(j, "requiredBike", e.requiredBike);
  Read(j, "buySessionsCurrencyTypes", e.buySessionsCurrencyTypes);
  Read(j, "buySessionsCurrencyAmounts", e.buySessionsCurrencyAmounts);
  Read(j, "buySessionsCount", e.buySessionsCount);
  Read(j, "buySessionSeconds", e.buySessionSeconds);
  Read(j, "tracks", e.tracks);
  // Stays unset when absent, and GetSessions then reports 0 sessions unless they are unlimited.
  if (auto it = j.find("userStats"); it != j.end() && it->is_object()) {
    UserStats s;
    Read(*it, "lastEarnedSessionTime", s.lastEarnedSessionTime);
    Read(*it, "earnedSessions", s.earnedSessions);
    Read(*it, "boughtSessions", s.boughtSessions);
    Read(*it, "usedSessions", s.usedSessions);
    Read(*it, "didFinish", s.didFinish);
    e.userStats = s;
  }
  Read(j, "prizes", e.prizes);
  Read(j, "eventIconUrl", e.eventIconUrl);
  Read(j, "eventCardBackgroundUrl", e.eventCardBackgroundUrl);
  Read(j, "trackCardBackgroundUrl", e.trackCardBackgroundUrl);
  Read(j, "prizeListImageUrl", e.prizeListImageUrl);
  Read(j, "externalPromotionUrl", e.externalPromotionUrl);
  Read(j, "externalMoreInfoUrl", e.externalMoreInfoUrl);
  Read(j, "gravitySettings", e.gravitySettings);
  Read(j, "messagesLocalizationKeys", e.messagesLocalizationKeys);
  Read(j, "messagesFallbacks", e.messagesFallbacks);
  Read(j, "trackModId", e.trackModId);
  Read(j, "trackModLevel", e.trackModLevel);
  Read(j, "skiModId", e.skiModId);
  Read(j, "skiModLevel", e.skiModLevel);
  Read(j, "frameModId", e.frameModId);
  Read(j, "frameModLevel", e.frameModLevel);
  Read(j, "sessionSeconds", e.sessionSeconds);
  Read(j, "unlimitedSessions", e.unlimitedSessions);
  Read(j, "keepTimeOnExitRace", e.keepTimeOnExitRace);
  Read(j, "isNationalEvent", e.isNationalEvent);
  Read(j, "isTeamEvent", e.isTeamEvent);
  // The computed members of a completed record read back.
  const ZarnothUtils::DateTime epoch(ZarnothUtils::DateTime::UnixEpochTicks, ZarnothUtils::DateTimeKind::Utc);
  // The dates are milliseconds since the Unix epoch, so 1000 is one second past it. ToJson stores
  // just the milliseconds, which is why these two are derived here as well as in OnLoad.
  e.startDateTime = epoch.AddMilliseconds(static_cast<double>(e.startDate));
  e.endDateTime = epoch.AddMilliseconds(static_cast<double>(e.endDate));
  int32_t number = 0;
  if (j.contains("typeEnum")) {
    Read(j, "typeEnum", number);
    // A number outside the enum becomes Unknown; casting it unchecked would give a value that no
    // switch case handles.
    e.typeEnum = number >= 0 && number <= 4 ? static_cast<Type>(number) : Type::Unknown;
  }
  int64_t spanTicks = 0;
  if (j.contains("sessionFreeDailyTimeSpan")) {
    Read(j, "sessionFreeDailyTimeSpan", spanTicks);
    // The counterpart of the tick count that ToJson writes, unlike sessionFreeDailyTime, which is
    // text.
    e.sessionFreeDailyTimeSpan = ZarnothUtils::TimeSpan(spanTicks);
  }
  // Stricter than ParsePrizeLines: a line that cannot be read here fails the whole event instead
  // of emptying the prize list.
  if (auto it = j.find("parsedEventPrizes"); it != j.end() && it->is_array()) {
    for (const json& line : *it) {
      if (!line.is_object()) throw std::runtime_error("race event: \"parsedEventPrizes\" has the wrong type");
      EventPrize prize;
      try {
        prize.ReadJson(line);
      } catch (const std::exception&) {
        throw std::runtime_error("race event: \"parsedEventPrizes\" has the wrong type");
      }
      e.parsedEventPrizes.push_back(std::move(prize));
    }
  }
  if (j.contains("trackModEnum")) {
    Read(j, "trackModEnum", number);
    // The mods are clamped rather than reset: 7 becomes 4 and -1 becomes 0.
    e.trackModEnum = static_cast<TrackMod>(std::clamp(number, 0, 4));
  }
  if (j.contains("skiModEnum")) {
    Read(j, "skiModEnum", number);
    // The upper bound is 5 because the ski mods have six names, one more than the track and frame
    // mods.
    e.skiModEnum = static_cast<SkiMod>(std::clamp(number, 0, 5));
  }
  if (j.contains("frameModEnum")) {
    Read(j, "frameModEnum", number);
    e.frameModEnum = static_cast<FrameMod>(std::clamp(number, 0, 4));
  }
  if (auto it = j.find("tracksGravitySettings"); it != j.end() && it->is_object()) {
    for (const auto& [track, values] : it->items()) {
      // Creates the track's entry before looking at the values, so a track with an unusable entry
      // still gets default settings.
      RaceEventGravitySettings& s = e.tracksGravitySettings[track];
      if (!values.is_object()) continue;
      // The lookup cannot return null here because the names come from the same list.
      for (const char* name : kGravityNames) Read(values, name, *GravityMember(s, name));
    }
  }
  return e;
}

// Writes the computed members beside the raw ones, so FromJson can restore a completed event
// without OnLoad. Optional members are left out when unset.
json RaceEvent::ToJson() const {
  json j;
  j["id"] = id;
  j["boardId"] = boardId;
  if (groupId) j["groupId"] = *groupId;
  j["type"] = type;
  j["typeEnum"] = static_cast<int32_t>(typeEnum);
  j["tab"] = tab;
  // Stores the untranslated name; name() may return a translated title that could not be parsed
  // back into a zone.
  j["name"] = rawName;
  j["eventNumber"] = eventNumber;
  j["startDate"] = startDate;
  j["endDate"] = endDate;
  if (sessionFreeDailyTime) j["sessionFreeDailyTime"] = *sessionFreeDailyTime;
  j["sessionFreeDailyCount"] = sessionFreeDailyCount;
  j["entryFeeCurrencyType"] = entryFeeCurrencyType;
  j["entryFeeCurrencyAmount"] = entryFeeCurrencyAmount;
  j["repeatAfterSeconds"] = repeatAfterSeconds;
  j["repeatEventLengthSeconds"] = repeatEventLengthSeconds;
  j["requiredBike"] = requiredBike;
  j["buySessionsCurrencyTypes"] = buySessionsCurrencyTypes;
  j["buySessionsCurrencyAmounts"] = buySessionsCurrencyAmounts;
  j["buySessionsCount"] = buySessionsCount;
  j["buySessionSeconds"] = buySessionSeconds;
  j["tracks"] = tracks;
  if (userStats)
    j["userStats"] = {{"lastEarnedSessionTime", userStats->lastEarnedSessionTime},
                      {"earnedSessions", userStats->earnedSessions},
                      {"boughtSessions", userStats->boughtSessions},
                      {"usedSessions", userStats->usedSessions},
                      {"didFinish", userStats->didFinish}};
  j["prizes"] = prizes;
  j["eventIconUrl"] = eventIconUrl;
  j["eventCardBackgroundUrl"] = eventCardBackgroundUrl;
  j["trackCardBackgroundUrl"] = trackCardBackgroundUrl;
  j["prizeListImageUrl"] = prizeListImageUrl;
  j["externalPromotionUrl"] = externalPromotionUrl;
  j["externalMoreInfoUrl"] = externalMoreInfoUrl;
  j["gravitySettings"] = gravitySettings;
  j["messagesLocalizationKeys"] = messagesLocalizationKeys;
  j["messagesFallbacks"] = messagesFallbacks;
  j["trackModId"] = trackModId;
  j["trackModLevel"] = trackModLevel;
  j["skiModId"] = skiModId;
  j["skiModLevel"] = skiModLevel;
  j["frameModId"] = frameModId;
  j["frameModLevel"] = frameModLevel;
  j["sessionSeconds"] = sessionSeconds;
  j["unlimitedSessions"] = unlimitedSessions;
  j["keepTimeOnExitRace"] = keepTimeOnExitRace;
  j["isNationalEvent"] = isNationalEvent;
  j["isTeamEvent"] = isTeamEvent;
  j["sessionFreeDailyTimeSpan"] = sessionFreeDailyTimeSpan.ticks;
  json lines = json::array();
  for (const EventPrize& prize : parsedEventPrizes) lines.push_back(PrizeToJson(prize));
  j["parsedEventPrizes"] = std::move(lines);
  j["trackModEnum"] = static_cast<int32_t>(trackModEnum);
  j["skiModEnum"] = static_cast<int32_t>(skiModEnum);
  j["frameModEnum"] = static_cast<int32_t>(frameModEnum);
  json gravity = json::object();
  for (const auto& [track, settings] : tracksGravitySettings) {
    json values = json::object();
    // GravityMember needs a mutable object, and the settings are const here.
    RaceEventGravitySettings copy = settings;
    for (const char* name : kGravityNames) values[name] = *GravityMember(copy, name);
    gravity[track] = std::move(values);
  }
  j["tracksGravitySettings"] = std::move(gravity);
  return j;
}

// Can be run again: the prizes are parsed afresh from their text and the gravity map is cleared,
// so nothing accumulates and country markers are filled in anew. An empty countryForItem is
// allowed and leaves the markers in place.
void RaceEvent::OnLoad(const CountryForItem& countryForItem) {
  typeEnum = ParseName(type, {"Repeated", "Single", "Jam", "Flash", "Unknown"}, Type::Unknown);
  const ZarnothUtils::DateTime epoch(ZarnothUtils::DateTime::UnixEpochTicks, ZarnothUtils::DateTimeKind::Utc);
  startDateTime = epoch.AddMilliseconds(static_cast<double>(startDate));
  endDateTime = epoch.AddMilliseconds(static_cast<double>(endDate));
  // Absent or unreadable: 00:13:30.
  sessionFreeDailyTimeSpan = ZarnothUtils::TimeSpan::FromParts(0, 0, 13, 30);
  if (sessionFreeDailyTime)
    if (auto span = ZarnothUtils::TimeSpan::TryParse(*sessionFreeDailyTime)) sessionFreeDailyTimeSpan = *span;
  parsedEventPrizes = ParsePrizeLines(id, prizes);
  if (const auto nation = ZarnNet::GlobalSettings::nation(); nation && countryForItem) {
    const std::string marker = "{[COUNTRY]}";
    for (EventPrize& line : parsedEventPrizes) {
      // The reward value decides: a line with the marker only in its localization texts is left as
      // it is.
      if (line.rewardValue.find(marker) == std::string::npos) continue;
      // Must come before the replacements, since the lookup is given the reward value with its
      // marker still inside. The same code then goes into all three texts, which keeps the reward
      // and its description in step.
      const std::string code = countryForItem(line.rewardValue, *nation);
      ReplaceAll(line.rewardValue, marker, code);
      ReplaceAll(line.localizationKey, marker, code);
      ReplaceAll(line.localizationFallback, marker, code);
    }
  }
  trackModEnum =
      ParseName(trackModId, {"None", "ComebackBoost", "StuddedTrack", "FastTrack", "UphillBoost"}, TrackMod::None);
  skiModEnum = ParseName(skiModId, {"None", "FloatingSkis", "LandingBoost", "FlipBoost", "WideSkis", "DownhillBoost"},
                         SkiMod::None);
  frameModEnum = ParseName(frameModId, {"None", "XlNitroTank", "CarbonFiberChassis", "AerodynamicChassis", "RollCage"},
                           FrameMod::None);
  // Team events override the raw members themselves, so ToJson stores these fixed values and not
  // the ones received.
  if (isTeamEvent) {
    sessionFreeDailyCount = 0;
    keepTimeOnExitRace = true;
    sessionSeconds = 60;
    buySessionSeconds = 60;
  }
  tracksGravitySettings.clear();
  for (const auto& [key, value] : gravitySettings) {
    // The setting name follows the last "_", so track ids may hold "_" themselves.
    const size_t split = key.rfind('_');
    // "track_12_whipInfluence" gives track "track_12" and setting "whipInfluence". A key without
    // "_" is taken whole as the track, with an empty setting.
    const std::string track = key.substr(0, split);
    const std::string setting = split == std::string::npos ? std::string() : key.substr(split + 1);
    RaceEventGravitySettings& s = tracksGravitySettings[track];
    // Unknown setting names are ignored, though the track's entry has already been created with
    // its defaults.
    if (double* member = GravityMember(s, setting)) *member = value;
  }
}

// The first matching line in list order wins, so overlapping rank ranges are settled by the order
// of the prize list. Empty when no line includes the rank.
std::optional<EventPrize> RaceEvent::GetHighestEventPrizeAtRank(int64_t playerRank) const {
  for (const EventPrize& line : parsedEventPrizes)
    if (line.IncludesRank(playerRank)) return line;
  return std::nullopt;
}

std::string RaceEvent::name() const {
  // "Championship 3" becomes the translated championship title with its zone marker replaced by
  // the translation of "General/Zone_3". Other names, debug championships among them, are shown as
  // they are.
  const int32_t zone = ChampionshipNumber(rawName, false);
  if (zone < 0) return rawName;
  std::string title = LocalizationManager::GetTranslation("Menus/CareerMenu/Championship");
  const std::string zoneName = LocalizationManager::GetTranslation(fmt::format("General/Zone_{}", zone));
  const std::string marker = "{[ZONE]}";
  for (size_t at = title.find(marker); at != std::string::npos; at = title.find(marker, at + zoneName.size()))
    title.replace(at, marker.size(), zoneName);
  return title;
}

// Accepts the debug form too, so "Debug Championship 4" gives 4 here although name() shows it
// unchanged; -1 when the name is no championship.
int32_t RaceEvent::championshipZoneNumber() const { return ChampionshipNumber(rawName, true); }

// Built from the untranslated name, so it does not vary with the language: "Championship 3"
// becomes "Championship_3".
std::string RaceEvent::idForTracking() const {
  std::string id = rawName;
  std::replace(id.begin(), id.end(), ' ', '_');
  return id;
}

// The text must keep the form ChampionshipNumber parses, so that a zone turned into a name can be
// read back.
std::string RaceEvent::GetChampionshipName(int32_t zone) { return fmt::format("Championship {}", zone); }

// Price takes the soft amount first and the hard amount second; any other currency name gives a
// zero price.
Price RaceEvent::GetPrice(const std::string& currencyType, int32_t amount) {
  if (currencyType == "soft") return Price(amount, 0);
  if (currencyType == "hard") return Price(0, amount);
  return Price(0, 0);
}

Price RaceEvent::GetSessionsPrice(int32_t purchaseCount) const {
  // Must come first: with an empty list, size() - 1 below would wrap to a huge index.
  if (buySessionsCurrencyAmounts.empty()) return Price(0, 0);
  // Purchases past the end of the list keep the last price. With amounts 10, 20, 40, a count of 0
  // costs 10 and a count of 5 costs 40; a negative count is treated as 0.
  const size_t i =
      std::min<size_t>(static_cast<size_t>(std::max(0, purchaseCount)), buySessionsCurrencyAmounts.size() - 1);
  // A type list shorter than the amounts gives an empty currency, which GetPrice turns into a zero
  // price.
  const std::string currency = i < buySessionsCurrencyTypes.size() ? buySessionsCurrencyTypes[i] : std::string();
  return GetPrice(currency, buySessionsCurrencyAmounts[i]);
}

// Earned plus bought minus used: 5 + 2 - 4 leaves 3, and the result never drops below 0. Unlimited
// sessions are checked first, so they need no user stats.
int32_t RaceEvent::GetSessions(int32_t trackIndex) const {
  if (unlimitedSessions) return 9999;
  if (!userStats || trackIndex < 0) return 0;
  // The lists may be shorter than the track list; a missing entry counts as 0.
  auto at = [trackIndex](const std::vector<int32_t>& v) {
    return static_cast<size_t>(trackIndex) < v.size() ? v[static_cast<size_t>(trackIndex)] : 0;
  };
  return std::max(at(userStats->earnedSessions) + at(userStats->boughtSessions) - at(userStats->usedSessions), 0);
}

// With the daily time at 00:13:30, a clock at 00:10:00 gives 3 minutes 30 seconds. At 01:00:00 the
// difference is negative, so a day is added, giving 23:13:30. At exactly the daily time the result
// is zero.
ZarnothUtils::TimeSpan RaceEvent::TimeUntilFreeSessions(const ZarnothUtils::DateTime& now) const {
  const ZarnothUtils::TimeSpan timeOfDay = now.TimeOfDay();
  const ZarnothUtils::TimeSpan d = sessionFreeDailyTimeSpan - timeOfDay;
  return timeOfDay > sessionFreeDailyTimeSpan ? d + ZarnothUtils::TimeSpan::FromParts(1, 0, 0, 0) : d;
}

// An index outside the track list gives the board id with nothing after the bar instead of
// failing.
std::string RaceEvent::GetTrackBaseBoardId(int32_t trackIndex) const {
  const std::string track = trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks.size()
                                ? tracks[static_cast<size_t>(trackIndex)]
                                : std::string();
  return boardId + "|" + track;
}

ZarnNet::Glimra::BoardId RaceEvent::GetTrackBoardId(int32_t trackIndex) const {
  return ZarnNet::Glimra::BoardId::GetEventBoardId(GetTrackBaseBoardId(trackIndex));
}

// In track order, with the player's current nation and region added, which GetTrackBoardId leaves
// out.
std::vector<ZarnNet::Glimra::BoardId> RaceEvent::GetAllTrackBoardIds() const {
  std::vector<ZarnNet::Glimra::BoardId> ids;
  for (size_t i = 0; i < tracks.size(); ++i)
    ids.push_back(GetTrackBoardId(static_cast<int32_t>(i))
                      .WithNation(ZarnNet::GlobalSettings::nation())
                      .WithRegion(ZarnNet::GlobalSettings::region()));
  return ids;
}

ZarnNet::Glimra::BoardId RaceEvent::GetOverallBoardId() const {
  // With a single track the overall ranking is that track's own board, so no separate "overall"
  // board is used.
  if (tracks.size() == 1) return GetTrackBoardId(0);
  return ZarnNet::Glimra::BoardId::GetEventBoardId(boardId + "|overall");
}

ZarnNet::Glimra::BoardId RaceEvent::GetNationalBoardId() const {
  return ZarnNet::Glimra::BoardId::GetEventBoardId(boardId + "|national");
}

// ---------------------------------------------------------------- BoardRank

float BoardRank::CalcNormalizedRank(int64_t rank, int64_t totalPlayers) {
  // An unknown rank counts as 1, the same as last place; otherwise rank 25 of 200 gives 0.125.
  if (rank < 1 || totalPlayers < 1) return 1.0f;
  return static_cast<float>(static_cast<double>(rank) / static_cast<double>(totalPlayers));
}

int32_t BoardRank::wholePercent() const {
  if (rank <= 0 || totalPlayers <= 0) return 100;
  const float q = static_cast<float>(static_cast<double>(rank) / static_cast<double>(totalPlayers));
  const float percent = q * 100.0f;
  // Rounds up, so 12.5 percent shows as 13 and the leader of 1000 players gets 1, not 0. The upper
  // clamp covers a rank beyond the player count.
  return std::clamp(static_cast<int32_t>(std::ceil(percent)), 1, 100);
}

// Gives "1 234.5" for 1234.5 and "1 234 567" for 1234567.
std::string BoardRank::Format(double value) {
  // Up to two decimals, trailing zeros dropped; digit groups of three split by a blank.
  std::string text = fmt::format("{:.2f}", std::fabs(value));
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Comes after the zeros: the dot stops their removal, so 100.00 becomes "100" and not "1".
  if (!text.empty() && text.back() == '.') text.pop_back();
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot);
  // Works from the right, so an inserted blank does not shift the positions still to come:
  // "1234567" gets one at 4, then at 1.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), " ");
  // The sign was removed for formatting; it is left off when the value rounds to zero, so -0.001
  // shows as "0".
  return (value < 0 && text != "0" ? "-" : "") + whole + fraction;
}

// A dash stands for a missing rank or an empty board.
std::string BoardRank::ToUiString() const {
  if (rank < 1 || totalPlayers < 1) return "-";
  return rankFormatted() + "/" + totalPlayersFormatted();
}

std::string BoardRank::ToUIPercentString() const {
  if (rank < 1 || totalPlayers < 1) return "-";
  return wholePercentFormatted() + "%";
}

namespace {
// Opening tags only; the methods that use them must add the closing colour tag themselves.
constexpr const char* kPlacedColour = "<color=#EBFF00>";
constexpr const char* kUnplacedColour = "<color=#FFFF00>";
// A function rather than a constant, so the translation is looked up at the time of use.
std::string NoPositionText() { return LocalizationManager::GetTranslation("Menus/EventTracks/NoPosition"); }
}  // namespace

std::string BoardRank::playersText() const {
  return totalPlayersFormatted() + " " + LocalizationManager::GetTranslation("General/Players");
}

// A placed player gets rank and total on one line; otherwise the no-position text stands above the
// player count.
std::string BoardRank::ToUiStringStylized(bool didPlayAllTracks) const {
  if (isPlaced(didPlayAllTracks))
    return kPlacedColour + rankFormatted() + "</color><size=75%> / </size><size=50%>" + totalPlayersFormatted() +
           "</size>";
  return kUnplacedColour + NoPositionText() + "</color>\n" + playersText();
}

std::string BoardRank::ToEventUiStringStylized(bool didPlayAllTracks) const {
  // Both branches leave the colour tag open, and the return line closes it for either.
  const std::string head =
      isPlaced(didPlayAllTracks) ? kPlacedColour + rankFormatted() : kUnplacedColour + NoPositionText();
  return head + "</color><size=85%> / " + playersText() + "</size>";
}

std::string BoardRank::ToEventUIPercentStringStylized(bool didPlayAllTracks) const {
  const std::string head =
      isPlaced(didPlayAllTracks) ? kPlacedColour + wholePercentFormatted() + "%" : kUnplacedColour + NoPositionText();
  return head + "</color><size=85%> / " + playersText() + "</size>";
}

std::string BoardRank::ToUIPercentStringStylized(bool didPlayAllTracks) const {
  if (!isPlaced(didPlayAllTracks)) return kUnplacedColour + NoPositionText() + "</color>\n" + playersText();
  // Upper-cased before the share goes in, so its size tag keeps its case.
  std::string top = LocalizationManager::GetTranslation("General/TopPercent");
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // the bytes of non-ASCII letters can have.
  std::transform(top.begin(), top.end(), top.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The parameter begins with the closing size tag, matching the 75% tag opened in the return
  // line, so the text before the number is small and the number itself is full size. A translation
  // without the placeholder would leave that tag open.
  LocalizationManager::ApplyLocalizationParams(top, {{"0", "</size>" + wholePercentFormatted() + "%"}}, false);
  return std::string(kPlacedColour) + "<size=75%>" + top + "</color>\n<size=60%>" + playersText() + "</size>";
}

// The teams flag matters for Jam events alone; the other types ignore it, and Unknown maps to the
// unknown race type.
Analytics::RaceType RaceEventTypeTools::ToAnalyticsType(RaceEvent::Type type, bool isTeamsEvent) {
  switch (type) {
    case RaceEvent::Type::Repeated:
      return Analytics::RaceType::event_race_repeated;
    case RaceEvent::Type::Single:
      return Analytics::RaceType::event_race_single;
    case RaceEvent::Type::Jam:
      return isTeamsEvent ? Analytics::RaceType::teams : Analytics::RaceType::event_race_jam;
    case RaceEvent::Type::Flash:
      return Analytics::RaceType::event_race_flash;
    default:
      return Analytics::RaceType::event_race_unknown;
  }
}
