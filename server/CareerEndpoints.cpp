/*
 * Keeps named lists of level ids in a database table, fills it from a folder and serves one list
 * per request. PublishCareer reads the whole folder into memory and checks it, then stores the
 * levels through LevelStore and after them the packs. Registering the endpoint creates the table
 * once; each request then builds its own short-lived store on its own connection. Pack ids and
 * level ids pass the same IsSafeLevelId test, which runs before a level id becomes part of a file
 * path.
 */
#include "CareerEndpoints.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Backend.h"
#include "LevelEndpoints.h"

namespace glimra::server {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxLevelsPerPack = 200;

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the bytes unchanged, which matters for the comparison with stored level
  // data.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the list's order and any repeated ids. The text in what names the pack in the error
// messages.
std::vector<std::string> ParseIds(const nlohmann::json& list, const std::string& what) {
  if (!list.is_array()) throw std::invalid_argument(what + " is not a list of level ids");
  // Exactly 200 ids are still accepted. The message spells the number out, so it has to change
  // together with the constant.
  if (list.size() > kMaxLevelsPerPack) throw std::invalid_argument(what + " lists more than 200 levels");
  std::vector<std::string> ids;
  for (const auto& value : list) {
    // The type test must come first, since get<std::string> throws the library's own error on any
    // other type.
    if (!value.is_string() || !IsSafeLevelId(value.get<std::string>()))
      throw std::invalid_argument(what + " holds an id that is not 1 to 64 of A-Z, a-z, 0-9, _ and -");
    ids.push_back(value.get<std::string>());
  }
  return ids;
}

}  // namespace

CareerPackStore::CareerPackStore(Database& db, bool createSchema) : db_(db) {
  if (createSchema) db_.Exec("CREATE TABLE IF NOT EXISTS career_packs (id TEXT PRIMARY KEY, level_ids TEXT NOT NULL)");
}

void CareerPackStore::Put(const std::string& packId, const std::vector<std::string>& levelIds) {
  if (!IsSafeLevelId(packId)) throw std::invalid_argument("the pack id must be 1 to 64 of A-Z, a-z, 0-9, _ and -");
  for (const auto& id : levelIds)
    if (!IsSafeLevelId(id)) throw std::invalid_argument("pack " + packId + " holds a bad level id");
  // Either inserts the pack or replaces its whole list; nothing is merged. The ids are stored as
  // one JSON array, such as ["a1","b2"], which keeps their order.
  db_.Prepare(
         "INSERT INTO career_packs (id, level_ids) VALUES (?1, ?2) "
         "ON CONFLICT(id) DO UPDATE SET level_ids = excluded.level_ids")
      .Bind(1, packId)
      .Bind(2, nlohmann::json(levelIds).dump())
      .Run();
}

std::optional<std::vector<std::string>> CareerPackStore::Find(const std::string& packId) {
  // An invalid id counts as not found here, while Put throws for it.
  if (!IsSafeLevelId(packId)) return std::nullopt;
  Statement st = db_.Prepare("SELECT level_ids FROM career_packs WHERE id = ?1");
  st.Bind(1, packId);
  if (!st.Step()) return std::nullopt;
  // Reads back the array written by Put. A pack stored with no levels gives an empty list, which
  // differs from the nullopt of an unknown pack.
  return nlohmann::json::parse(st.Text(0)).get<std::vector<std::string>>();
}

int PublishCareer(Backend& backend, const std::string& dir) {
  try {
    const fs::path root(dir);
    const auto packs = nlohmann::json::parse(ReadFile(root / "zones_level_ids.json"), nullptr, false);
    if (packs.is_discarded() || !packs.is_object())
      throw std::invalid_argument((root / "zones_level_ids.json").string() + " is not a JSON object");
    // Everything is read and checked before anything is stored.
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    // The library's default object is sorted by key, so packs are handled and printed in order of
    // id, not in file order. Within a pack the listed order is kept.
    for (const auto& [pack, list] : packs.items()) {
      if (!IsSafeLevelId(pack))
        throw std::invalid_argument("pack id \"" + pack + "\" is not 1 to 64 of A-Z, a-z, 0-9, _ and -");
      lists.emplace_back(pack, ParseIds(list, "pack " + pack));
    }
    struct Level {
      nlohmann::json meta;
      std::string data;
    };
    std::map<std::string, Level> levels;
    for (const auto& [pack, ids] : lists) {
      for (const auto& id : ids) {
        // A level listed in several packs is read and stored once.
        if (levels.count(id)) continue;
        std::string metaText = ReadFile(root / "Levels" / "Meta" / (id + ".meta.glmx"));
        if (metaText.rfind("\xEF\xBB\xBF", 0) == 0) metaText.erase(0, 3);
        auto meta = nlohmann::json::parse(metaText, nullptr, false);
        if (meta.is_discarded() || !meta.is_object()) throw std::invalid_argument("the meta of " + id + " is not JSON");
        // The contains test comes first because indexing a non-const object would insert the
        // missing member. An id that is not a string compares unequal and is refused too.
        if (!meta.contains("id") || meta["id"] != id)
          throw std::invalid_argument("the meta of " + id + " names another id");
        levels[id] = {std::move(meta), ReadFile(root / "Levels" / "Data" / (id + ".data.glmx"))};
      }
    }
    LevelStore store(backend.db());
    int stored = 0;
    for (auto& [id, level] : levels) {
      // Only the data is compared, so a level whose meta alone has changed is skipped.
      if (store.Data(id) == level.data) continue;
      store.Publish(level.meta, level.data, backend.Now());
      ++stored;
    }
    CareerPackStore packStore(backend.db());
    for (const auto& [pack, ids] : lists) {
      packStore.Put(pack, ids);
      std::printf("pack %s %zu\n", pack.c_str(), ids.size());
    }
    std::printf("levels %zu stored %d\n", levels.size(), stored);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "glimra-server: cannot publish the career from " << dir << ": " << e.what() << "\n";
    return 1;
  }
}

void RegisterCareerEndpoints(Backend& backend) {
  // Built only for its side effect of creating the table, which lets the handler pass false and
  // skip that statement on each request.
  CareerPackStore schema(backend.db());
  backend.Register("glimra/getlevelpack", {false, [](RequestContext& ctx) {
                                             CareerPackStore store(ctx.db, false);
                                             const std::string id = ctx.RequireString("packId");
                                             auto ids = store.Find(id);
                                             // Malformed and unknown ids both end here. The
                                             // request's id can be of any length, so the message
                                             // repeats at most 64 characters, the longest a valid
                                             // id can be.
                                             if (!ids)
                                               throw ApiError(ResponseStatus::FAILED,
                                                              "No level pack with id " + id.substr(0, 64));
                                             Reply reply;
                                             reply.fields["levelIds"] = *ids;
                                             return reply;
                                           }});
}

}  // namespace glimra::server
