/*
 * Turns the hand-written JSON sources into the text of the career files: opponent strengths, where
 * stages are spread out to one entry per track, and two CSV tables, where each zone's pay is a
 * starting amount plus a fixed step per track. GenerateAll reads both sources and returns names
 * with texts; writing them is left to the caller. The helpers at the top carry a JSON path along
 * with each value, so the first bad one ends the run with an exception that says where it sits.
 */
#include "Generate.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "progression/career/CareerCSVManager.h"
#include "progression/career/OpponentsPower.h"

namespace glimra::career {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw std::runtime_error(path + ": " + what);
}

// Expects the path of the object, not of the member: the key is appended here when it is missing.
// The returned reference points into the parsed document, so that must stay alive while the result
// is used.
const Json& Member(const Json& object, const char* key, const std::string& path) {
  if (!object.is_object()) Fail(path, "not an object");
  auto it = object.find(key);
  if (it == object.end()) Fail(path + "." + key, "missing");
  return *it;
}

// Both bounds are allowed values. The test looks at the stored JSON type, so 3.0 is refused just
// like 3.5.
int64_t Whole(const Json& value, const std::string& path, int64_t low, int64_t high) {
  if (!value.is_number_integer() || value.get<int64_t>() < low || value.get<int64_t>() > high)
    Fail(path, "not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return value.get<int64_t>();
}

Json Parse(const std::string& text, const std::string& name) {
  // The false turns off the library's own exceptions; a syntax error then gives a discarded value,
  // which is reported under the source's name instead.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) Fail(name, "not JSON");
  return json;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  // An empty file gives an empty string here, and Parse then refuses it as not JSON.
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string GenerateOpponentsPower(const std::string& sourceText) {
  const Json source = Parse(sourceText, "opponents.json");
  const Json& zones = Member(source, "zones", "$");
  if (!zones.is_array() || zones.size() != 6) Fail("$.zones", "not a list of the 6 zones");
  OpponentsPower asset;
  for (size_t z = 0; z < zones.size(); ++z) {
    const std::string zonePath = "$.zones[" + std::to_string(z) + "]";
    const Json& zone = zones[z];
    const int64_t tracks = Whole(Member(zone, "tracks", zonePath), zonePath + ".tracks", 0, 30);
    const int64_t tier = Whole(Member(zone, "tier", zonePath), zonePath + ".tier", 1, 12);
    const Json& stages = Member(zone, "stages", zonePath);
    if (!stages.is_array() || stages.empty()) Fail(zonePath + ".stages", "not a list of stages");
    struct Stage {
      int64_t from;
      OpponentsPower::TrackOpponentsPower power;
    };
    // Kept in source order, which the check below also makes the order of rising start tracks.
    std::vector<Stage> parsed;
    for (size_t s = 0; s < stages.size(); ++s) {
      const std::string path = zonePath + ".stages[" + std::to_string(s) + "]";
      Stage stage;
      stage.from = Whole(Member(stages[s], "from", path), path + ".from", 1, 30);
      // The first stage has to start at track 1 and each later one after its predecessor: starts
      // of 1, 5, 5 fail at the third. This guarantees that every track has a stage when they are
      // spread out below.
      if (parsed.empty() ? stage.from != 1 : stage.from <= parsed.back().from)
        Fail(path + ".from", "stages start at track 1 and rise");
      // A stage's own tier wins over the zone's. Both are held to 1 to 12, so the narrowing cast
      // loses nothing.
      stage.power.sledTier =
          static_cast<int32_t>(stages[s].contains("tier") ? Whole(stages[s]["tier"], path + ".tier", 1, 12) : tier);
      for (const char* part : {"engine", "track"}) {
        const Json& name = Member(stages[s], part, path);
        // A value that is not a string becomes nullopt as well, so it ends in the same message as
        // an unknown name.
        const auto rarity = name.is_string() ? OpponentsPower::RarityFromName(name.get<std::string>()) : std::nullopt;
        if (!rarity) Fail(path + "." + part, "not one of Common, Rare, Epic, Legendary");
        (std::string_view(part) == "engine" ? stage.power.engineRarity : stage.power.trackRarity) = *rarity;
      }
      parsed.push_back(stage);
    }
    OpponentsPower::ZoneOpponentsPower entry;
    // The last stage starting at or before the track applies. With starts of 1 and 10 and 12
    // tracks, tracks 1 to 9 get the first stage and 10 to 12 the second. Zero tracks give an empty
    // list, and a stage starting past the last track has no effect.
    for (int64_t t = 1; t <= tracks; ++t) {
      const Stage* current = &parsed.front();
      for (const auto& stage : parsed)
        if (stage.from <= t) current = &stage;
      entry.tracksOpponentsPowers.push_back(current->power);
    }
    asset.zonesOpponentsPowers.push_back(std::move(entry));
  }
  return asset.ToJson();
}

std::vector<GeneratedFile> GenerateRewardTables(const std::string& sourceText) {
  const Json source = Parse(sourceText, "rewards.json");
  const int64_t rows = Whole(Member(source, "rows", "$"), "$.rows", 1, CareerManager::trackRewardSlots - 1);
  std::vector<GeneratedFile> files;
  for (const auto& [key, name] : {std::pair{"firstTime", CareerCSVManager::careerFirstTimeRewardsFileName},
                                  std::pair{"repeatable", CareerCSVManager::careerRepeatableRewardsFileName}}) {
    const std::string tablePath = std::string("$.") + key;
    const Json& zones = Member(source, key, "$");
    if (!zones.is_array() || zones.size() != 6) Fail(tablePath, "not a list of the 6 zones");
    // Start amount and step by zone, gathered up front because each CSV row runs across all six
    // zones.
    std::vector<std::pair<int64_t, int64_t>> rule;
    for (size_t z = 0; z < zones.size(); ++z) {
      const std::string path = tablePath + "[" + std::to_string(z) + "]";
      rule.emplace_back(Whole(Member(zones[z], "first", path), path + ".first", 0, 1000000),
                        Whole(Member(zones[z], "step", path), path + ".step", 0, 100000));
    }
    std::string text;
    // Each zone takes two columns, so its title is followed by an empty cell: "Zone 1,,Zone 2,,"
    // and so on, above the "Track,Soft" pairs of the next row.
    for (int zone = 1; zone <= 6; ++zone) text += (zone > 1 ? ",Zone " : "Zone ") + std::to_string(zone) + ",";
    text += "\n";
    for (int zone = 1; zone <= 6; ++zone) text += zone > 1 ? ",Track,Soft" : "Track,Soft";
    text += "\n";
    for (int64_t track = 1; track <= rows; ++track) {
      for (int zone = 1; zone <= 6; ++zone) {
        const auto [first, step] = rule[static_cast<size_t>(zone - 1)];
        // With first 100 and step 20, track 3 of zone 2 becomes "2-3,140": the step counts from
        // the second track on.
        text += (zone > 1 ? "," : "") + std::to_string(zone) + "-" + std::to_string(track) + "," +
                std::to_string(first + step * (track - 1));
      }
      text += "\n";
    }
    files.push_back({name, text});
  }
  return files;
}

// Both sources are read and checked before anything is returned, so a mistake in either one yields
// no files at all.
std::vector<GeneratedFile> GenerateAll(const std::string& dataDir) {
  std::vector<GeneratedFile> files;
  files.push_back(
      {"Career/OpponentsPower.json", GenerateOpponentsPower(ReadFile(dataDir + "/Career/src/opponents.json"))});
  for (auto& file : GenerateRewardTables(ReadFile(dataDir + "/Career/src/rewards.json")))
    files.push_back(std::move(file));
  return files;
}

}  // namespace glimra::career
