#pragma once
// The nations and their regions, read once at start-up from the shipped "Nations.csv" and
// "Regions.csv" and shared by everyone who holds one afterwards. The table never changes once
// loaded; a load that finds a bad row leaves no table at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Object.h"
#include "core/Result.h"
#include "foundation/promise/Promise.h"

struct UserRegion {
  std::string id;
  std::string name;        // English
  std::string nativeName;  // may be empty

  // The native name when there is one, else the English name.
  const std::string& TryGetNativeName() const { return nativeName.empty() ? name : nativeName; }
  const std::string& ToString() const { return name; }
};

class UserNation {
 public:
  static constexpr const char* nationsPath = "Nations.csv";
  static constexpr const char* regionsPath = "Regions.csv";

  std::string id;
  std::string name;
  std::string nativeName;
  std::vector<std::shared_ptr<UserRegion>> regions;  // table order
  // Not part of the JSON form: a nation read back from a record has it empty.
  std::unordered_map<std::string, std::shared_ptr<UserRegion>> regionsById;

  const std::string& TryGetNativeName() const { return nativeName.empty() ? name : nativeName; }
  const std::string& ToString() const { return name; }
  void AddRegion(std::shared_ptr<UserRegion> region);
  // None for an empty id; an id not among the regions is logged.
  std::shared_ptr<UserRegion> GetRegion(const std::string& regionId) const;
  // Seeds the shared generator with the seed (not restored) and draws one of the regions.
  std::shared_ptr<UserRegion> GetRandomRegion(int32_t seed) const;

  // Reads both tables in parallel from the shipped data and builds the table. Rejects with the
  // reader's message, or with one naming the file, line and id of a bad row.
  static Tessolt::Promise<> LoadNations(const engine::Handle<engine::Component>& listener);
  // The build step over the two tables' bytes: the table installed, or the refusal naming the
  // file and line with the table left as it was.
  static engine::Result<void> BuildTable(const std::vector<uint8_t>& nationsCsv,
                                         const std::vector<uint8_t>& regionsCsv);
  static bool IsLoaded();
  // Both throw "Nations are not yet loaded." before a load has succeeded.
  static const std::vector<std::shared_ptr<UserNation>>& nations();
  static const std::unordered_map<std::string, std::shared_ptr<UserNation>>& nationsById();
  // None for an empty id; an unknown id is logged as a warning.
  static std::shared_ptr<UserNation> GetNation(const std::string& nationId);
  // Seeds the shared generator with the seed (not restored): above 0.75 the player's own
  // nation (UserDataServices::playerNation; may be none), else "US".
  static std::shared_ptr<UserNation> GetRandomNation(int32_t seed);
  // Drops the table (tests).
  static void Unload();
};

// The JSON form a save record holds. Read back, a nation's region lookup stays empty.
void to_json(nlohmann::ordered_json& j, const UserRegion& region);
void from_json(const nlohmann::ordered_json& j, UserRegion& region);
void to_json(nlohmann::ordered_json& j, const UserNation& nation);
void from_json(const nlohmann::ordered_json& j, UserNation& nation);
