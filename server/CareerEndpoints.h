#pragma once
// The career's track packs: named, ordered lists of level ids in the database, the endpoint that
// serves one ("glimra/getlevelpack") and publishing a folder of packs with their levels.

#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace glimra::server {

class Backend;

class CareerPackStore {
 public:
  explicit CareerPackStore(Database& db, bool createSchema = true);
  // Replaces the pack's list. Ids must be safe level ids (std::invalid_argument otherwise).
  void Put(const std::string& packId, const std::vector<std::string>& levelIds);
  std::optional<std::vector<std::string>> Find(const std::string& packId);

 private:
  Database& db_;
};

// A folder made for the backend: zones_level_ids.json (pack id -> level ids in track order) and,
// for each listed id, Levels/Meta/<id>.meta.glmx and Levels/Data/<id>.data.glmx. Every level and
// pack is stored; a level already stored with the same data is left as it is, so publishing the
// same folder twice changes nothing. Prints one line per pack; bad input: the reason on stderr
// and 1, nothing half-published being served by a pack (packs go in after all their levels).
int PublishCareer(Backend& backend, const std::string& dir);

void RegisterCareerEndpoints(Backend& backend);

}  // namespace glimra::server
