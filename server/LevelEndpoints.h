#pragma once
// Published levels: their records and level data files in the database, the two endpoints that
// serve them, and publishing one from the command line or a test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Database.h"
#include "net/endpoints/LevelRecords.h"

namespace glimra::server {

class Backend;

// Limits on what is stored and served.
struct LevelLimits {
  static constexpr std::size_t maxIdLength = 64;
  static constexpr std::size_t maxTextLength = 128;       // names and environment texts
  static constexpr std::size_t maxDataBytes = 16u << 20;  // one level data file
  static constexpr std::size_t maxIdsPerRequest = 200;
  static constexpr std::int64_t maxLaps = 10000;
  static constexpr std::int32_t defaultPageSize = 25;
  static constexpr std::int32_t maxPageSize = 100;
  static constexpr std::int64_t maxAttemptsPerUpdate = 10000;
};

// Level ids: 1 to 64 of [A-Za-z0-9_-].
bool IsSafeLevelId(const std::string& id);

// A level data file the store may keep: within the size limit, with its header, and a track the
// game's reader takes. Throws std::invalid_argument with the reason.
void CheckLevelData(const std::string& data);

class LevelStore {
 public:
  // Creates the table when missing unless told the schema is already in place.
  explicit LevelStore(Database& db, bool createSchema = true);

  // Stores (or replaces) a level from a record in the level metadata JSON form (the keys it
  // knows are read; counters start at zero) and the level data file. Bad input throws
  // std::invalid_argument with the reason. Returns the id.
  std::string Publish(const nlohmann::json& meta, const std::string& data, std::int64_t now);
  std::optional<ZarnNet::API::PublishedLevel> Find(const std::string& id);
  std::optional<std::string> Data(const std::string& id);

  // Adds a player's attempts on a level (also to a published level's global count) and keeps the
  // best medal.
  void AddProgress(const std::string& levelId, const std::string& userId, std::int64_t attempts,
                   std::optional<std::int32_t> progress);
  // The asking player's attempts and medal on the level, when the player has any.
  void FillProgress(ZarnNet::API::PublishedLevel& level, const std::string& userId);

  // One page of the levels a user created, in the order (ties by id), from the offset on;
  // asks for up to `limit` rows.
  std::vector<ZarnNet::API::PublishedLevel> ByCreator(const std::string& creatorId,
                                                      ZarnNet::API::PublishedLevel::Order order, std::int64_t offset,
                                                      std::int64_t limit);
  // The same page over every published level.
  std::vector<ZarnNet::API::PublishedLevel> All(ZarnNet::API::PublishedLevel::Order order, std::int64_t offset,
                                                std::int64_t limit);
  // Removes the level with its players' attempts; false when there is none.
  bool Delete(const std::string& id);
  // Marks the level as one that is never deleted; false when there is none.
  bool Immortalize(const std::string& id);

 private:
  std::vector<ZarnNet::API::PublishedLevel> Page(const std::string* creatorId,
                                                 ZarnNet::API::PublishedLevel::Order order, std::int64_t offset,
                                                 std::int64_t limit);
  Database& db_;
};

// "glimra/getpublishedlevelsfromids", "glimra/getpublishedlevelsfromuser", "glimra/getpublishedlevels",
// "glimra/downloadlevel", "glimra/updatelevelprogress" and "glimra/deletepublishedlevel".
void RegisterLevelEndpoints(Backend& backend);

}  // namespace glimra::server
