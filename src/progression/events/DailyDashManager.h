#pragma once
// The daily dash: a season (a calendar month of downloaded tracks, one a day) and its days, the
// service that fetches and keeps them on disk, and the rules of play over the player's daily
// dash section (the clock, attempts, adverts, opponents, handicap groups, results).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/files/Path.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"
#include "net/endpoints/ScoreRecords.h"

class LevelData;
class LevelMeta;

// One day of a season: its date, its track and the times of its ghosts in the order of the
// track file's runs (0 or less: no time).
struct DailyDashDay {
  ZarnothUtils::DateTime date;
  std::shared_ptr<LevelMeta> levelMeta;
  std::vector<float> opponentTimes;

  // "dd-day-YYYY-MM-DD", also the day's board key.
  static std::string Key(const ZarnothUtils::DateTime& date);
  // The day key + ".trk".
  static std::string TrackFileName(const ZarnothUtils::DateTime& date);
  std::string key() const { return Key(date); }
  std::string trackFileName() const { return TrackFileName(date); }
  // The level's display name, empty without a meta.
  std::string levelName() const;
};

// A monthly season: any moment of the month, its days (day d at index d - 1) and the rewards
// paid for the first, second, ... completed day, each a reward text.
struct DailyDashSeason {
  ZarnothUtils::DateTime date;
  std::vector<DailyDashDay> days;
  std::vector<std::string> rewards;

  // "dd-season-YYYY-MM".
  static std::string Key(const ZarnothUtils::DateTime& date);
  std::string key() const { return Key(date); }
  // The entry of the date's day of the month; none past the list.
  const DailyDashDay* GetDay(const ZarnothUtils::DateTime& date) const;
};

// The JSON the season editor writes and the game reads: fields in declaration order, dates as
// "yyyy-MM-ddTHH:mm:ss"; unknown keys ignored, a wrong type raises.
void to_json(ZarnothUtils::Json& j, const DailyDashDay& day);
void from_json(const ZarnothUtils::Json& j, DailyDashDay& day);
void to_json(ZarnothUtils::Json& j, const DailyDashSeason& season);
void from_json(const ZarnothUtils::Json& j, DailyDashSeason& season);

// A season held in memory: as its cache file (the JSON of a cache entry) holds it.
struct DailyDashSeasonEntry {
  std::optional<DailyDashSeason> data;  // none: an unreadable file
  int64_t lastUpdated = 0;              // server time in ticks
  std::string key;
};

class DailyDashManager : public ZarnothUtils::SceneSingleton<DailyDashManager> {
 public:
  using Listener = engine::Handle<engine::Component>;

  static constexpr float seasonCacheExpireTime = 3600.0f;
  static constexpr const char* defaultRewardsFileName = "Daily Dash Default Rewards.csv";
  static constexpr int32_t maxDefaultRewards = 25;
  // Outside input kept bounded: a season document and a day's track file.
  static constexpr std::size_t maxSeasonDocumentBytes = std::size_t{1} << 20;
  static constexpr std::size_t maxTrackFileBytes = std::size_t{16} << 20;
  static constexpr const char* predefinedOpponentNames[3] = {"Sasquatch", "Yeti", "Wendigo"};

  // One opponent line of a day: the name as a user record, the time when it has one.
  struct DailyDashScore {
    ZarnNet::API::User user;
    std::optional<float> time;
  };

  // Season key -> the entry held in memory.
  std::map<std::string, DailyDashSeasonEntry> loadedSeasons;

  // ---- content (keys, addresses, the cache and downloads)
  // The season key + ".glmx".
  static std::string SeasonFileName(const ZarnothUtils::DateTime& date);
  // The content host's "DailyDash/" folder; none offline.
  static std::optional<std::string> seasonBaseURI();
  // The base address + season key + "/"; none offline.
  static std::optional<std::string> GetSeasonURI(const ZarnothUtils::DateTime& date);
  static bool IsDateNewSeason(const ZarnothUtils::DateTime& previous, const ZarnothUtils::DateTime& next);
  // Where the season entries and the day tracks are kept.
  static ZarnothUtils::Path cacheFolder();
  // A downloaded season document: its "data" season; raises on a malformed one or one without a
  // season.
  static DailyDashSeason ReadSeasonDocument(const std::string& text);

  // The date's season: from memory or disk while at most an hour old by the server's time,
  // else downloaded (no fall-back to an expired copy) and stored.
  Tessolt::Promise<DailyDashSeason> GetSeason(const Listener& listener, const ZarnothUtils::DateTime& date);
  // The day's track file: the stored one, else downloaded and stored.
  Tessolt::Promise<std::vector<uint8_t>> DownloadLevelIfNeeded(const Listener& listener,
                                                               const ZarnothUtils::DateTime& date);
  // The day's level: its season's metadata over its track file. A stored file that does not
  // parse is deleted and downloaded once more.
  Tessolt::Promise<std::shared_ptr<LevelData>> GetLevelData(const Listener& listener,
                                                            const ZarnothUtils::DateTime& date);
  // Warms both caches for the date; a failure is logged.
  void Preload(const ZarnothUtils::DateTime& date);

  // Start-up's table: the first 25 rewards of the second column, after two header lines.
  static Tessolt::Promise<> LoadDefaultRewards(const Listener& listener);
  static const std::vector<std::string>& defaultRewards();

  // ---- rules
  // The local server time, sampled once a frame.
  static ZarnothUtils::DateTime now();
  static bool isDailyDashAvailable();
  static bool IsDateActive(const ZarnothUtils::DateTime& date);
  static bool isCurrentDayActive();
  static bool CanRace(const ZarnothUtils::DateTime& date);
  static bool CanWatchAd(const ZarnothUtils::DateTime& date);
  static bool CanWatchMoreAdsToday(const ZarnothUtils::DateTime& date);
  static std::optional<ZarnothUtils::TimeSpan> GetTimeUntilNextAd(const ZarnothUtils::DateTime& date);
  // The indices of a day's `count` runs (or times) that the group races, at most three.
  static std::vector<int32_t> OpponentIndices(int32_t count, int32_t group);
  static std::vector<DailyDashScore> GetOpponentScores(const DailyDashDay& day, int32_t group);
  static int32_t CalculateNextGroup(const ZarnothUtils::DateTime& previousDayDate);
  // A finish on the day of the season (1-based placement): a better place is stored with the
  // time when that is better or none is stored; an equal or worse place stores only a better
  // time. Saves the section when it changed; nothing without the season or the day.
  static void RegisterRace(const ZarnothUtils::DateTime& season, const ZarnothUtils::DateTime& day, int placement,
                           float raceTime);
  // The seed of the day's ghost looks: FNV-1a 32 over the UTF-8 bytes of the day's key followed
  // by its level's name, so a day looks the same on every run and device.
  static uint32_t LooksSeed(const std::string& dayKey, const std::string& levelName);

 protected:
  void Init() override;

 private:
  Tessolt::Promise<std::vector<uint8_t>> DownloadTrack(const Listener& listener, const ZarnothUtils::DateTime& date);
};
