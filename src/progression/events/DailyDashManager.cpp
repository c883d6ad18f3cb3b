/*
 * Fetches the monthly seasons and daily tracks of the daily dash and applies its rules for
 * attempts, ads, opponents and groups. GetLevelData drives the whole load: GetSeason answers from
 * memory, the cache file or the content host, DownloadLevelIfNeeded from the stored track or the
 * host, and the bytes are parsed with the season's meta. Results travel through promises, and
 * callbacks that use the manager check a handle to it first. The race and ad checks read the
 * player's progress through ActiveDay, which yields nothing while the feature or the date is
 * inactive; RegisterRace changes that progress and saves it.
 */
#include "progression/events/DailyDashManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/cache/CachedItem.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/files/FileUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/LevelMeta.h"
#include "progression/ProgressionObjects.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/DailyDash.h"

using ZarnNet::Glimra::UserData::DailyDashClock;
using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
using ZarnothUtils::TimeSpan;
using DayProgress = ZarnNet::Glimra::UserData::DailyDash::Day;

namespace {

constexpr const char* kDateFormat = "yyyy-MM-ddTHH:mm:ss";

const GameABTests::DailyDash& AB() { return GameABTests::dailyDash(); }

std::string Text(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// A float written as its shortest text ("36.567112", not its double's digits), read back the same.
double FloatNumber(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  // The characters are not zero-terminated by to_chars, and strtod needs them to be, hence the
  // copy into a string.
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Throws on anything but a valid date text; GetSeason turns the exception into a rejected promise.
DateTime ReadDate(const Json& j) {
  if (!j.is_string()) throw std::invalid_argument("A daily dash date must be a text");
  const auto date = DateTime::TryParseRoundTrip(j.get<std::string>());
  if (!date) throw std::invalid_argument("Not a daily dash date: " + j.get<std::string>());
  return *date;
}

// The season as its cache file keeps it, and the entry held in memory.
using CacheFile = ZarnothUtils::CachedItem<DailyDashSeason>;

DailyDashSeasonEntry LoadEntry(const std::string& key) {
  CacheFile file = CacheFile::Load(key);
  DailyDashSeasonEntry entry;
  entry.key = key;
  // An unreadable file loads empty (stamp 0), so it counts as expired.
  if (!file.key.empty()) {
    entry.data = std::move(file.data);
    // The file's own stamp is kept, so loading a season from disk does not make it younger.
    entry.lastUpdated = file.lastUpdated;
  }
  return entry;
}

bool IsFresh(const DailyDashSeasonEntry& entry) {
  if (!entry.data) return false;
  const int64_t age = ZarnothUtils::TimeUtil::serverTime().Ticks() - entry.lastUpdated;
  // The expiry time is in seconds and the stamps are in ticks; the cast comes first so that the
  // product is computed in 64 bits. An age exactly at the limit is still fresh.
  return age <= static_cast<int64_t>(DailyDashManager::seasonCacheExpireTime) * TimeSpan::TicksPerSecond;
}

ZarnothUtils::Path TrackPath(const DateTime& date) {
  return DailyDashManager::cacheFolder().WithFileName(DailyDashDay::TrackFileName(date));
}

std::shared_ptr<LevelData> ParseTrack(const DailyDashDay& day, const std::vector<uint8_t>& bytes) {
  // The reader gets a copy of the day's meta, because days share theirs by pointer and a change
  // made while reading would otherwise reach the season held in memory. A day without meta gets an
  // empty one.
  auto meta = day.levelMeta ? std::make_shared<LevelMeta>(*day.levelMeta) : std::make_shared<LevelMeta>();
  return LevelDataFormat::Read(meta, bytes);
}

ZarnNet::Glimra::UserData::DailyDash& Section() { return PlayerData().dailyDash.data; }

// The availability check comes first, as it makes sure that the server time is known and the
// player data is loaded before the section is read. Callers have to handle null.
DayProgress* ActiveDay(const DateTime& date) {
  if (!DailyDashManager::isDailyDashAvailable() || !DailyDashManager::IsDateActive(date)) return nullptr;
  return Section().GetDayProgress(date);
}

TimeSpan Minutes(int32_t minutes) { return TimeSpan::FromMinutes(minutes); }

}  // namespace

// ---- records

std::string DailyDashDay::Key(const DateTime& date) {
  return fmt::format("dd-day-{:04}-{:02}-{:02}", date.Year(), date.Month(), date.Day());
}

// Names the track both on the content host and in the cache folder. The padded numbers keep names
// at one length: day 7 of month 3 ends in "-03-07.trk".
std::string DailyDashDay::TrackFileName(const DateTime& date) { return Key(date) + ".trk"; }

std::string DailyDashDay::levelName() const { return levelMeta && levelMeta->name ? *levelMeta->name : std::string(); }

std::string DailyDashSeason::Key(const DateTime& date) {
  return fmt::format("dd-season-{:04}-{:02}", date.Year(), date.Month());
}

// Days are found by position, so the list must start with the 1st and have no gaps. Year and month
// are not compared: the caller passes a date of this season. With 30 entries, the 31st gives index
// 30 and so null.
const DailyDashDay* DailyDashSeason::GetDay(const DateTime& day) const {
  const size_t i = static_cast<size_t>(day.Day() - 1);
  return i < days.size() ? &days[i] : nullptr;
}

void to_json(Json& j, const DailyDashDay& day) {
  j = Json::object();
  j["date"] = day.date.ToString(kDateFormat);
  if (day.levelMeta)
    j["levelMeta"] = *day.levelMeta;
  else
    j["levelMeta"] = nullptr;
  j["opponentTimes"] = Json::array();
  for (float t : day.opponentTimes) j["opponentTimes"].push_back(FloatNumber(t));
  // A day's key is its date's: the document never carries it.
}

void from_json(const Json& j, DailyDashDay& day) {
  if (!j.is_object()) throw std::invalid_argument("A daily dash day must be an object");
  day.date = ReadDate(j.at("date"));
  // Cleared first, so that reading into a used object leaves no meta of the earlier day when the
  // document has none.
  day.levelMeta.reset();
  if (auto it = j.find("levelMeta"); it != j.end() && !it->is_null()) {
    day.levelMeta = std::make_shared<LevelMeta>();
    from_json(*it, *day.levelMeta);
  }
  day.opponentTimes.clear();
  if (auto it = j.find("opponentTimes"); it != j.end() && !it->is_null())
    day.opponentTimes = it->get<std::vector<float>>();
}

void to_json(Json& j, const DailyDashSeason& season) {
  j = Json::object();
  j["date"] = season.date.ToString(kDateFormat);
  j["days"] = season.days;
  j["rewards"] = season.rewards;
  // Written for readers of the document; from_json does not read it, since the key follows from
  // the date.
  j["key"] = season.key();
}

// The date is required, while days and rewards may be missing or null and are then empty. A single
// malformed day throws and so fails the whole season.
void from_json(const Json& j, DailyDashSeason& season) {
  if (!j.is_object()) throw std::invalid_argument("A daily dash season must be an object");
  season.date = ReadDate(j.at("date"));
  season.days.clear();
  if (auto it = j.find("days"); it != j.end() && !it->is_null()) season.days = it->get<std::vector<DailyDashDay>>();
  season.rewards.clear();
  if (auto it = j.find("rewards"); it != j.end() && !it->is_null())
    season.rewards = it->get<std::vector<std::string>>();
}

// ---- content

std::string DailyDashManager::SeasonFileName(const DateTime& date) { return DailyDashSeason::Key(date) + ".glmx"; }

std::optional<std::string> DailyDashManager::seasonBaseURI() {
  auto host = ZarnothUtils::BuildInfo::bundleBaseUri();
  if (!host) return std::nullopt;
  // Joined without a separator, so the host's base address has to end with a slash.
  return *host + "DailyDash/";
}

std::optional<std::string> DailyDashManager::GetSeasonURI(const DateTime& date) {
  auto base = seasonBaseURI();
  if (!base) return std::nullopt;
  return *base + DailyDashSeason::Key(date) + "/";
}

// Compares year and month alone: the 31st to the 1st of the next month is a new season, also from
// December to January. The same month or an earlier one is not.
bool DailyDashManager::IsDateNewSeason(const DateTime& previous, const DateTime& next) {
  return next.Year() > previous.Year() || (next.Year() == previous.Year() && next.Month() > previous.Month());
}

ZarnothUtils::Path DailyDashManager::cacheFolder() { return CacheFile::savePath(); }

DailyDashSeason DailyDashManager::ReadSeasonDocument(const std::string& text) {
  const Json j = Json::parse(text);
  if (!j.is_object()) throw std::invalid_argument("The daily dash document is no object");
  const auto it = j.find("data");
  if (it == j.end() || it->is_null()) throw std::invalid_argument("The daily dash document holds no season");
  return it->get<DailyDashSeason>();
}

void DailyDashManager::Init() { engine::DontDestroyOnLoad(gameObject()); }

// Tries memory, then the cache file, then the content host, and hands out a copy. An expired
// season is not used as a fallback: if its download fails, the promise is rejected. The handle
// turns false once the manager is gone, so a late callback does not touch it.
Tessolt::Promise<DailyDashSeason> DailyDashManager::GetSeason(const Listener& listener, const DateTime& date) {
  Tessolt::Deferred<DailyDashSeason> result;
  engine::Handle<DailyDashManager> self(this);
  Tessolt::PromiseFactory::StartNew(listener, [self, listener, date, result]() mutable {
    if (!self) return;
    const std::string key = DailyDashSeason::Key(date);
    auto& seasons = self->loadedSeasons;
    // The disk is consulted just when memory has no entry for the month. An expired entry in
    // memory therefore leads straight to the download, which replaces it.
    if (!seasons.contains(key) && CacheFile::IsCached(key)) seasons[key] = LoadEntry(key);
    if (auto it = seasons.find(key); it != seasons.end() && IsFresh(it->second)) {
      result.Resolve(*it->second.data);
      return;
    }
    const auto folder = GetSeasonURI(date);
    if (!folder) {
      result.Reject(std::string("No content host for the daily dash"));
      return;
    }
    ZarnothUtils::FileUtil::LoadURL(listener, *folder + SeasonFileName(date), maxSeasonDocumentBytes)
        .Then([self, key, result](const ZarnothUtils::UrlRequestPtr& request) mutable {
          if (request->bytes().size() > maxSeasonDocumentBytes) {
            result.Reject(std::string("The daily dash season " + key + " is too large"));
            return;
          }
          DailyDashSeason season;
          try {
            season = ReadSeasonDocument(request->text());
          } catch (const std::exception& e) {
            engine::Log::Error("Failed to parse Json into DailyDashSeason. Data:\n" + request->text().substr(0, 4096));
            result.Reject(std::string(e.what()));
            return;
          }
          // Saving goes to the disk-full detection on failure; the season is still used.
          CacheFile::Create(key, season).Save(true);
          DailyDashSeasonEntry entry;
          entry.key = key;
          // Copied, because the season itself is moved into the promise below. The stamp is server
          // time, the same clock that IsFresh compares with.
          entry.data = season;
          entry.lastUpdated = ZarnothUtils::TimeUtil::serverTime().Ticks();
          if (self) self->loadedSeasons[key] = std::move(entry);
          result.Resolve(std::move(season));
        })
        .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
  });
  return result.Promise();
}

Tessolt::Promise<std::vector<uint8_t>> DailyDashManager::DownloadTrack(const Listener& listener, const DateTime& date) {
  Tessolt::Deferred<std::vector<uint8_t>> result;
  const auto folder = GetSeasonURI(date);
  if (!folder) {
    Tessolt::PromiseFactory::StartNew(
        listener, [result]() mutable { result.Reject(std::string("No content host for the daily dash")); });
    return result.Promise();
  }
  const ZarnothUtils::Path path = TrackPath(date);
  ZarnothUtils::FileUtil::LoadURL(listener, *folder + DailyDashDay::TrackFileName(date), maxTrackFileBytes)
      .Then([path, result](const ZarnothUtils::UrlRequestPtr& request) mutable {
        if (request->bytes().size() > maxTrackFileBytes) {
          result.Reject(std::string("The daily dash track " + path.unsafePath() + " is too large"));
          return;
        }
        try {
          // Storing is part of success here: if the write fails, the promise is rejected although
          // the bytes have arrived. A season, in contrast, is used even when it cannot be saved.
          path.WriteData(request->bytes());
        } catch (const std::exception& e) {
          result.Reject(std::string(e.what()));
          return;
        }
        result.Resolve(request->bytes());
      })
      .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
  return result.Promise();
}

// A stored track has no expiry: if it can be read and is within the size limit, it is used without
// a download. Whether its content parses is not checked here but in GetLevelData, which deletes a
// bad file.
Tessolt::Promise<std::vector<uint8_t>> DailyDashManager::DownloadLevelIfNeeded(const Listener& listener,
                                                                               const DateTime& date) {
  Tessolt::Deferred<std::vector<uint8_t>> result;
  engine::Handle<DailyDashManager> self(this);
  Tessolt::PromiseFactory::StartNew(listener, [self, listener, date, result]() mutable {
    if (!self) return;
    const ZarnothUtils::Path path = TrackPath(date);
    if (path.Exists()) {
      try {
        std::vector<uint8_t> bytes = path.ReadData();
        if (bytes.size() <= maxTrackFileBytes) {
          result.Resolve(std::move(bytes));
          return;
        }
      } catch (const std::exception& e) {
        engine::Log::Warning("Could not read the daily dash track " + path.unsafePath() + ": " + e.what());
      }
      // Neither readable nor of a size a track has: fetched again.
      ZarnothUtils::FileUtil::SafeDeleteFile(path.unsafePath());
    }
    self->DownloadTrack(listener, date)
        .Then([result](const std::vector<uint8_t>& bytes) mutable { result.Resolve(bytes); })
        .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
  });
  return result.Promise();
}

// The season comes first, since it tells whether the day exists and holds the meta for parsing. A
// track that does not parse is fetched once more; a second failure rejects the promise, so a
// broken file on the host cannot cause an endless loop.
Tessolt::Promise<std::shared_ptr<LevelData>> DailyDashManager::GetLevelData(const Listener& listener,
                                                                            const DateTime& date) {
  Tessolt::Deferred<std::shared_ptr<LevelData>> result;
  engine::Handle<DailyDashManager> self(this);
  GetSeason(listener, date)
      .Then([self, listener, date, result](const DailyDashSeason& season) mutable {
        if (!self) return;
        const DailyDashDay* entry = season.GetDay(date);
        if (!entry) {
          result.Reject(std::string("The daily dash season has no track for " + DailyDashDay::Key(date)));
          return;
        }
        // Copied, because the entry points into the season passed to this callback and the track
        // arrives later.
        const DailyDashDay day = *entry;
        self->DownloadLevelIfNeeded(listener, date)
            .Then([self, listener, date, day, result](const std::vector<uint8_t>& bytes) mutable {
              try {
                result.Resolve(ParseTrack(day, bytes));
                return;
              } catch (const std::exception& e) {
                engine::Log::Warning("The daily dash track " + day.trackFileName() +
                                     " does not parse, downloading it again: " + e.what());
              }
              // A stored file that does not parse would block the day for good.
              ZarnothUtils::FileUtil::SafeDeleteFile(TrackPath(date).unsafePath());
              if (!self) return;
              self->DownloadTrack(listener, date)
                  .Then([date, day, result](const std::vector<uint8_t>& fresh) mutable {
                    try {
                      result.Resolve(ParseTrack(day, fresh));
                    } catch (const std::exception& e) {
                      // The bad file was already stored by DownloadTrack. Removing it makes the
                      // next call download again instead of starting from the same bytes.
                      ZarnothUtils::FileUtil::SafeDeleteFile(TrackPath(date).unsafePath());
                      result.Reject(std::string(e.what()));
                    }
                  })
                  .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
            })
            .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
      })
      .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
  return result.Promise();
}

void DailyDashManager::Preload(const DateTime& date) {
  engine::Handle<DailyDashManager> self(this);
  const Listener listener(this);
  GetSeason(listener, date)
      .Then([self, listener, date](const DailyDashSeason&) {
        // A failed track is ignored here, as GetLevelData tries the download again when the track
        // is needed. The empty handler takes the rejection.
        if (self) self->DownloadLevelIfNeeded(listener, date).Fail([](const Tessolt::Value&) {});
      })
      .Fail([date](const Tessolt::Value& reason) {
        engine::Log::Error(
            fmt::format("Could not preload DailyDash season {0}: {1}", DailyDashSeason::Key(date), Text(reason)));
      });
}

Tessolt::Promise<> DailyDashManager::LoadDefaultRewards(const Listener& listener) {
  // Emptied before loading, so a second call does not append to the first list. Until the file is
  // read, defaultRewards is empty.
  Progression().dailyDashDefaultRewards.clear();
  auto reader = std::make_shared<ZarnothUtils::CSVReaderStreamingAssets>(defaultRewardsFileName, 5);
  return reader->LoadFile(listener, [](ZarnothUtils::CSVReaderStreamingAssets& r) {
    auto& rewards = Progression().dailyDashDefaultRewards;
    int32_t line = 0;
    // The size is tested before a line is read, so reading stops at the limit. The first two lines
    // are skipped, as is the first column of the others: a file of five lines gives three rewards.
    while (static_cast<int32_t>(rewards.size()) < maxDefaultRewards && r.ReadNextLine()) {
      if (++line <= 2) continue;
      r.SkipNext();
      rewards.push_back(r.GetNextString(""));
    }
  });
}

const std::vector<std::string>& DailyDashManager::defaultRewards() { return Progression().dailyDashDefaultRewards; }

// ---- rules

DateTime DailyDashManager::now() { return DailyDashClock::now(); }

bool DailyDashManager::isDailyDashAvailable() {
  return ZarnothUtils::TimeUtil::hasServerTime() && PlayerData().didLoadAll && AB().isDailydashEnabled.Get();
}

bool DailyDashManager::IsDateActive(const DateTime& date) { return DailyDashClock::IsDateActive(date); }

bool DailyDashManager::isCurrentDayActive() {
  const auto& section = PlayerData().dailyDash;
  // The loaded flag is tested first, so that the current date is not taken from a section that has
  // not been read yet.
  return section.isLoaded && IsDateActive(section.data.currentDate);
}

bool DailyDashManager::CanRace(const DateTime& date) {
  const DayProgress* day = ActiveDay(date);
  return day && day->remainingAttempts() > 0;
}

// An ad is offered once the attempts are used up and while sessions remain. The wait depends on
// the state: minutesBetweenAds after an ad in this session, none before the first session of the
// day, otherwise minutesBetweenSessions. The comparison is strict, so with a wait of 5 minutes,
// exactly 5 minutes after the last ad is still too early.
bool DailyDashManager::CanWatchAd(const DateTime& date) {
  const DayProgress* day = ActiveDay(date);
  if (!day || day->remainingAttempts() > 0 || day->sessionsUsed >= AB().sessionsPerDay.Get()) return false;
  if (day->adsWatchedThisSession > 0) return now() - day->lastAdWatchedTime > Minutes(AB().minutesBetweenAds.Get());
  if (day->sessionsUsed == 0) return AB().allowedAdsPerSession.Get() > 0;
  return now() - day->lastAdWatchedTime > Minutes(AB().minutesBetweenSessions.Get());
}

// Tells just whether sessions remain today; unlike CanWatchAd it ignores remaining attempts and
// waiting times.
bool DailyDashManager::CanWatchMoreAdsToday(const DateTime& date) {
  const DayProgress* day = ActiveDay(date);
  return day && day->sessionsUsed < AB().sessionsPerDay.Get();
}

// Follows the same three cases as CanWatchAd, and the two must be changed together. It does not
// look at attempts or the session limit. The result is negative once the wait is over: a wait of 5
// minutes with the last ad 7 minutes ago gives minus 2. No active day gives no value.
std::optional<TimeSpan> DailyDashManager::GetTimeUntilNextAd(const DateTime& date) {
  const DayProgress* day = ActiveDay(date);
  if (!day) return std::nullopt;
  if (day->adsWatchedThisSession > 0) return day->lastAdWatchedTime + Minutes(AB().minutesBetweenAds.Get()) - now();
  if (day->sessionsUsed == 0) return TimeSpan();
  return day->lastAdWatchedTime + Minutes(AB().minutesBetweenSessions.Get()) - now();
}

// Picks three neighbouring opponents, moving one place up the list per group. With 6 or more
// times, group 1 takes 0, 1, 2 and group 4 takes 3, 4, 5. With fewer, the window is shifted back
// so that group 4 ends at the last one: of 5 it takes 2, 3, 4. Fewer than three times give a
// shorter list, none an empty one.
std::vector<int32_t> DailyDashManager::OpponentIndices(int32_t count, int32_t group) {
  const int32_t g = std::clamp(group, 1, 4);
  const int32_t first = count >= 6 ? g - 1 : std::max(0, g + count - 7);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < 3; ++i)
    if (first + i < count) out.push_back(first + i);
  return out;
}

std::vector<DailyDashManager::DailyDashScore> DailyDashManager::GetOpponentScores(const DailyDashDay& day,
                                                                                  int32_t group) {
  std::vector<DailyDashScore> out;
  const auto indices = OpponentIndices(static_cast<int32_t>(day.opponentTimes.size()), group);
  for (size_t i = 0; i < indices.size(); ++i) {
    DailyDashScore score;
    // Names go by place in the result, not by opponent index, so the first one shown has the same
    // name in each group. At least three names are needed.
    score.user.username = predefinedOpponentNames[i];
    const float t = day.opponentTimes[static_cast<size_t>(indices[i])];
    // A time of zero or less is not set on the score, but the opponent stays in the list.
    if (t > 0) score.time = t;
    out.push_back(std::move(score));
  }
  return out;
}

// Moves the player by at most one group, based on the previous day. Without progress for that day,
// the configured default group is used.
int32_t DailyDashManager::CalculateNextGroup(const DateTime& previousDayDate) {
  auto* season = Section().GetSeasonProgress(previousDayDate);
  const DayProgress* day = season ? season->GetDay(previousDayDate) : nullptr;
  if (!day) return AB().defaultGroup.Get();
  int32_t count = day->attemptsUsed;
  // The configured placement selects which attempt counter is compared below; other values than 1
  // to 3 keep the count of all attempts.
  switch (AB().completeTrackPlacement.Get()) {
    case 3:
      count = day->attemptsThirdPlace;
      break;
    case 2:
      count = day->attemptsSecondPlace;
      break;
    case 1:
      count = day->attemptsFirstPlace;
      break;
    default:
      break;
  }
  // Completing the day in few attempts lowers the group, failing after many raises it, within 1 to
  // 4. With moveDownMinAttempts at 2, a day completed in 2 attempts takes group 3 to 2; in 3
  // attempts it stays.
  if (day->isCompleted() && count <= AB().moveDownMinAttempts.Get()) return std::max(day->group - 1, 1);
  if (!day->isCompleted() && count >= AB().moveUpMaxAttempts.Get()) return std::min(day->group + 1, 4);
  return std::clamp(day->group, 1, 4);
}

// Best place and best time are kept independently, with 0 meaning none yet and a lower place being
// better. From place 2 and 40.0 s, a race in place 3 at 39.0 s changes just the time, and one in
// place 1 at 41.0 s just the place. A race that improves neither returns without saving, and a day
// without a progress record is ignored.
void DailyDashManager::RegisterRace(const DateTime& season, const DateTime& day, int placement, float raceTime) {
  auto& section = PlayerData().dailyDash;
  auto* record = section.data.GetSeasonProgress(season);
  if (!record) return;
  auto* progress = record->GetDay(day);
  if (!progress) return;
  const bool betterTime = progress->bestTime <= 0 || raceTime < progress->bestTime;
  if (progress->bestPlacement == 0 || placement < progress->bestPlacement) {
    progress->bestPlacement = placement;
    if (betterTime) progress->bestTime = raceTime;
  } else if (betterTime) {
    // A reset day (best place 4, no time) keeps its first time too.
    progress->bestTime = raceTime;
  } else {
    return;
  }
  section.Save();
}

// A 32-bit FNV-1a hash over the bytes of the day key and then the level name, so the same day and
// track give the same seed on each device. Unsigned overflow wraps by definition, and reading
// bytes as unsigned keeps non-ASCII names independent of the platform's char. Changing the order
// or the constants changes the seeds.
uint32_t DailyDashManager::LooksSeed(const std::string& dayKey, const std::string& levelName) {
  uint32_t h = 2166136261u;
  for (const std::string* part : {&dayKey, &levelName})
    for (unsigned char c : *part) {
      h ^= c;
      h *= 16777619u;
    }
  return h;
}
