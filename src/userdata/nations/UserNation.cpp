/*
 * Loads two CSV files into one process-wide table of nations and their regions, and converts both
 * types to and from JSON. LoadNations fetches the files and hands their bytes to BuildTable, which
 * installs the finished table; the static lookups then read it and throw while there is none.
 * Nations are handed out as shared pointers, so one that a caller holds outlives Unload or a later
 * load, but references to the containers do not.
 */
#include "userdata/nations/UserNation.h"

#include <optional>
#include <string_view>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/files/FileUtil.h"
#include "foundation/util/SharedRandom.h"
#include "userdata/UserDataServices.h"

namespace {

using NationList = std::vector<std::shared_ptr<UserNation>>;
using NationMap = std::unordered_map<std::string, std::shared_ptr<UserNation>>;

// Both members point at the same nation objects: the list keeps file order and the map serves
// lookups by id.
struct Table {
  NationList nations;
  NationMap byId;
};

// The optional separates "not loaded" from "loaded but empty". As a function-local static it is
// created on first use, so it does not depend on the order in which other statics are set up.
std::optional<Table>& LoadedTable() {
  static std::optional<Table> table;
  return table;
}

const Table& RequireTable() {
  if (!LoadedTable()) throw std::logic_error("Nations are not yet loaded.");
  return *LoadedTable();
}

// The tables have no line of column names.
ZarnothUtils::ContentTableDef Columns(std::vector<std::string> columns) {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 0;
  def.fixedColumns = std::move(columns);
  def.exactWidth = false;
  return def;
}

// A view without a copy: the bytes must outlive it and whatever reads through it.
std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void UserNation::AddRegion(std::shared_ptr<UserRegion> region) {
  // The map takes its copy first, because the move on the next line empties the pointer. A
  // repeated id would replace the map entry yet add a second list entry, so BuildTable checks for
  // repeats before calling this.
  regionsById[region->id] = region;
  regions.push_back(std::move(region));
}

std::shared_ptr<UserRegion> UserNation::GetRegion(const std::string& regionId) const {
  if (regionId.empty()) return nullptr;
  auto it = regionsById.find(regionId);
  if (it != regionsById.end()) return it->second;
  engine::Log::Error("Unknown region=" + regionId + " in nation=" + id);
  return nullptr;
}

std::shared_ptr<UserRegion> UserNation::GetRandomRegion(int32_t seed) const {
  // Seeding comes before the empty check, so the shared generator is reset even when there is no
  // region to return. The same seed over the same list gives the same region.
  ZarnothUtils::SharedRandom::InitState(seed);
  if (regions.empty()) return nullptr;
  // The index is used unchecked, which relies on the upper bound being exclusive: three regions
  // give 0, 1 or 2.
  int32_t index = ZarnothUtils::SharedRandom::Range(0, static_cast<int32_t>(regions.size()));
  return regions[static_cast<size_t>(index)];
}

engine::Result<void> UserNation::BuildTable(const std::vector<uint8_t>& nationsCsv,
                                            const std::vector<uint8_t>& regionsCsv) {
  using ZarnothUtils::ContentTable;
  // Built aside and installed only when whole, so a bad row leaves no half table behind.
  Table table;
  // Room set aside to avoid regrowth, not a limit on the number of nations.
  table.nations.reserve(250);
  table.byId.reserve(250);
  try {
    const ContentTable nations(nationsPath, Text(nationsCsv), Columns({"Id", "Name", "Native name"}));
    for (const ContentTable::Row& row : nations.rows()) {
      if (row.Empty("Id")) continue;
      auto nation = std::make_shared<UserNation>();
      nation->id = row.Text("Id");
      nation->name = row.Text("Name");
      nation->nativeName = row.Text("Native name");
      // emplace leaves an existing entry alone and reports false, which is how a repeated id is
      // noticed.
      if (!table.byId.emplace(nation->id, nation).second) row.Refuse("nation id " + nation->id + " is repeated");
      table.nations.push_back(std::move(nation));
    }
    const ContentTable regions(regionsPath, Text(regionsCsv), Columns({"Nation", "Id", "Name", "Native name"}));
    std::shared_ptr<UserNation> nation;
    for (const ContentTable::Row& row : regions.rows()) {
      if (row.Empty("Nation")) continue;
      const std::string nationId = row.Text("Nation");
      // Neighbouring rows of one nation reuse the last lookup. Rows need not be grouped, since a
      // change of id only costs another search.
      if (!nation || nation->id != nationId) {
        auto it = table.byId.find(nationId);
        // Refuse must not return here, because the next line reads through the iterator.
        if (it == table.byId.end()) row.Refuse("nation id " + nationId + " is not in " + nationsPath);
        nation = it->second;
      }
      auto region = std::make_shared<UserRegion>();
      region->id = row.Text("Id");
      region->name = row.Text("Name");
      region->nativeName = row.Text("Native name");
      // Region ids need to be unique only within their nation, so two nations may use the same
      // one.
      if (nation->regionsById.count(region->id))
        row.Refuse("region id " + region->id + " is repeated in nation " + nationId);
      nation->AddRegion(std::move(region));
    }
  } catch (const ZarnothUtils::ContentFormatError& e) {
    engine::Log::Error(e.what());
    return engine::Failure{e.what()};
  }
  // Reached only when both files were read in full. This replaces a table loaded earlier.
  LoadedTable() = std::move(table);
  return {};
}

Tessolt::Promise<> UserNation::LoadNations(const engine::Handle<engine::Component>& listener) {
  using Tessolt::Value;
  auto nationsLoad = ZarnothUtils::FileUtil::LoadStreamingAsset(listener, nationsPath);
  auto regionsLoad = ZarnothUtils::FileUtil::LoadStreamingAsset(listener, regionsPath);
  Tessolt::Deferred<> done;
  // The results come in the order of this list, so index 0 is the nations file and index 1 the
  // regions file. If either load fails, its reason is passed on and BuildTable does not run.
  Tessolt::Promise<>::All(listener, {nationsLoad.Untyped(), regionsLoad.Untyped()})
      .Then([done](const std::vector<Value>& results) mutable {
        const auto& nations = Tessolt::ConvertTo<ZarnothUtils::UrlRequestPtr>(results.at(0));
        const auto& regions = Tessolt::ConvertTo<ZarnothUtils::UrlRequestPtr>(results.at(1));
        if (const auto built = BuildTable(nations->bytes(), regions->bytes()))
          done.Resolve();
        else
          done.Reject(built.error());
      })
      .Fail([done](const Value& reason) mutable { done.Reject(reason); });
  return done.Promise();
}

bool UserNation::IsLoaded() { return LoadedTable().has_value(); }

const std::vector<std::shared_ptr<UserNation>>& UserNation::nations() { return RequireTable().nations; }

const std::unordered_map<std::string, std::shared_ptr<UserNation>>& UserNation::nationsById() {
  return RequireTable().byId;
}

std::shared_ptr<UserNation> UserNation::GetNation(const std::string& nationId) {
  // Fetched before the empty check, so even an empty id throws when nothing is loaded.
  const Table& table = RequireTable();
  if (nationId.empty()) return nullptr;
  auto it = table.byId.find(nationId);
  if (it != table.byId.end()) return it->second;
  engine::Log::Warning("Unknown nation id=" + nationId);
  return nullptr;
}

std::shared_ptr<UserNation> UserNation::GetRandomNation(int32_t seed) {
  ZarnothUtils::SharedRandom::InitState(seed);
  // The player's nation is returned as the service gives it, without consulting the table. Only
  // the "US" branch needs a loaded table.
  if (ZarnothUtils::SharedRandom::value() > 0.75f) {
    const auto& playerNation = UserDataServices::Get().playerNation;
    return playerNation ? playerNation() : nullptr;
  }
  return GetNation("US");
}

void UserNation::Unload() { LoadedTable().reset(); }

void to_json(nlohmann::ordered_json& j, const UserRegion& region) {
  j = nlohmann::ordered_json{{"id", region.id}, {"name", region.name}, {"nativeName", region.nativeName}};
}

void from_json(const nlohmann::ordered_json& j, UserRegion& region) {
  region.id = j.value("id", std::string());
  region.name = j.value("name", std::string());
  region.nativeName = j.value("nativeName", std::string());
}

void to_json(nlohmann::ordered_json& j, const UserNation& nation) {
  nlohmann::ordered_json regions = nlohmann::ordered_json::array();
  for (const auto& region : nation.regions) regions.push_back(*region);
  j = nlohmann::ordered_json{
      {"id", nation.id}, {"name", nation.name}, {"nativeName", nation.nativeName}, {"regions", std::move(regions)}};
}

// Missing keys become empty strings, but a present value of the wrong type makes the JSON library
// throw. The regions are cleared first so that reading into a used object does not add to its old
// ones. GetRandomRegion works on the result because it uses the list, while GetRegion finds
// nothing.
void from_json(const nlohmann::ordered_json& j, UserNation& nation) {
  nation.id = j.value("id", std::string());
  nation.name = j.value("name", std::string());
  nation.nativeName = j.value("nativeName", std::string());
  nation.regions.clear();
  nation.regionsById.clear();
  if (auto it = j.find("regions"); it != j.end() && it->is_array())
    for (const auto& region : *it) nation.regions.push_back(std::make_shared<UserRegion>(region.get<UserRegion>()));
}
