/*
 * Keeps ordered level id lists in three maps keyed by pack id and turns a zone number into one of
 * those lists. Start-up loading fills the disk-cached and shipped maps.
 * DownloadLevelMetasAndInitializeZoneProgress then picks a local list or requests one, stores it
 * in the fetched map, fits the player's progress to it and starts loading the level metas. Lists
 * from files and from the backend pass the same size and character checks before they are kept.
 * Lookups read the maps in a set order, so the fetched map has to be updated before anything that
 * depends on the new list.
 */
#include "progression/career/CareerTrackDataManager.h"

#include <algorithm>
#include <filesystem>

#include "core/Time.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "level/manager/LevelManager.h"
#include "net/endpoints/GameEndpoints.h"
#include "progression/ProgressionObjects.h"
#include "progression/career/CareerCSVManager.h"
#include "progression/career/CareerManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using Log = ZarnothUtils::Log;
using Json = ZarnothUtils::Json;

// Accepts 1 to 200 characters. Dots and slashes fail, so an accepted id used as a file name cannot
// leave its folder. The ranges are spelled out so that the locale has no influence.
bool SafeId(const std::string& id) {
  if (id.empty() || id.size() > 200) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The pointer leads into the map and holds only until that entry is replaced or erased, so callers
// copy the list at once.
const CareerTrackDataManager::LevelIds* Find(const CareerTrackDataManager::PackMap& map, const std::string& pack) {
  if (map.empty()) return nullptr;
  auto it = map.find(pack);
  return it == map.end() ? nullptr : &it->second;
}

// Zone 1 gives "career1" and zone 8 "career8"; 0 and 9 give an empty key, which callers take as no
// such zone.
std::string ZoneKey(int32_t zone) {
  if (zone < 1 || zone > static_cast<int32_t>(CareerTrackDataManager::zoneTrackPackIds.size())) return {};
  return CareerTrackDataManager::zoneTrackPackIds[static_cast<size_t>(zone - 1)];
}

}  // namespace

CareerTrackDataManager::State& CareerTrackDataManager::state() { return Progression().trackData; }

// Needs an entry for each key in zoneTrackPackIds, because the lookups use at(), which throws on a
// missing key.
const std::map<std::string, std::string>& CareerTrackDataManager::zoneTrackPackVersions() {
  static const std::map<std::string, std::string> versions = {
      {"career1", "career1_v6"}, {"career2", "career2_v4"}, {"career3", "career3_v3"}, {"career4", "career4_v3"},
      {"career5", "career5_v3"}, {"career6", "career6"},    {"career7", "career7"},    {"career8", "career8"}};
  return versions;
}

std::string CareerTrackDataManager::GetOriginalTrackPack(int32_t zone) {
  const std::string key = ZoneKey(zone);
  if (key.empty()) return {};
  return zoneTrackPackVersions().at(key);
}

std::string CareerTrackDataManager::GetTrackPack(int32_t zone) {
  const std::string key = ZoneKey(zone);
  if (key.empty()) return {};
  // Held in a local so that the iterator found in it stays valid until the pack id has been copied
  // out.
  const auto alternatives = GameABTests::career().GetAlternativeZones();
  if (auto it = alternatives.find(key); it != alternatives.end()) return it->second;
  return zoneTrackPackVersions().at(key);
}

// Outside 1..8 both ids are empty and compare equal, so the answer is false.
bool CareerTrackDataManager::IsUsingAlternativeTrackPack(int32_t zone) {
  return GetTrackPack(zone) != GetOriginalTrackPack(zone);
}

bool CareerTrackDataManager::IsZoneBundledWithApp(int32_t zone) {
  return state().bundled.count(GetTrackPack(zone)) > 0;
}

std::optional<CareerTrackDataManager::LevelIds> CareerTrackDataManager::GetCachedLevelIds(int32_t zone) {
  const std::string pack = GetTrackPack(zone);
  const auto& s = state();
  // The first map that has the pack wins even if its list is empty; an empty list does not fall
  // through to the next map.
  for (const PackMap* map : {&s.fetched, &s.bundled, &s.cached})
    if (const auto* ids = Find(*map, pack)) return *ids;
  return std::nullopt;
}

// Takes the pack id from the caller, so a request that fails later still falls back to the pack it
// asked for, even if the zone's alternative has changed meanwhile.
std::optional<CareerTrackDataManager::LevelIds> CareerTrackDataManager::TryToGetLocalFallbackLevelIds(
    int32_t, const std::string& packId) {
  const auto& s = state();
  for (const PackMap* map : {&s.bundled, &s.cached, &s.fetched})
    if (const auto* ids = Find(*map, packId)) return *ids;
  return std::nullopt;
}

std::optional<std::string> CareerTrackDataManager::GetCachedLevelId(int32_t zone, int32_t trackNumber) {
  const auto ids = GetCachedLevelIds(zone);
  // With 24 ids, track 24 reads index 23, while 0 and 25 give none. The lower bound has to be
  // tested too: 0 would pass the size test and then index before the start.
  if (!ids || trackNumber < 1 || static_cast<size_t>(trackNumber) > ids->size()) return std::nullopt;
  return (*ids)[static_cast<size_t>(trackNumber - 1)];
}

bool CareerTrackDataManager::AreTracksCachedInZone(int32_t zone) {
  if (zone < 1 || zone > 8) return false;
  const auto ids = GetCachedLevelIds(zone);
  // Stricter than GetCachedLevelIds: a list that is known but empty counts as not cached.
  return ids && !ids->empty();
}

bool CareerTrackDataManager::AreAllTracksCached() {
  for (int32_t zone = 1; zone <= 6; ++zone)
    if (!AreTracksCachedInZone(zone)) return false;
  return true;
}

// Dropping an id moves the later ones up: from "a", "b/c", "d" the result is "a", "d", and "d"
// becomes track 2 instead of 3. Duplicates are kept.
CareerTrackDataManager::LevelIds CareerTrackDataManager::SafeLevelIds(const std::vector<std::string>& ids,
                                                                      const std::string& source) {
  LevelIds kept;
  kept.reserve(ids.size());
  for (const auto& id : ids) {
    if (SafeId(id))
      kept.push_back(id);
    else
      Log::Warning("Dropped career level id \"{0}\" from {1}: only letters, digits, '_' and '-' are allowed",
                   id.substr(0, 64), source);
  }
  return kept;
}

// The two limits are declared in separate headers; the build stops if only one of them is changed.
static_assert(CareerTrackDataManager::maxPackLevelIds == CareerManager::maxTracksPerZone);

bool CareerTrackDataManager::FitsZone(size_t count, const std::string& pack, const std::string& source) {
  if (count <= maxPackLevelIds) return true;
  Log::Warning("Refused career track pack {0} from {1}: {2} level ids, a zone holds at most {3}", pack, source, count,
               maxPackLevelIds);
  return false;
}

CareerTrackDataManager::PackMap CareerTrackDataManager::ParsePackMap(const std::string& text,
                                                                     const std::string& source) {
  PackMap map;
  Json json;
  try {
    json = ZarnothUtils::ReadContentOrderedJson(source, text);
  } catch (const ZarnothUtils::FormatError& e) {
    Log::Warning("Career track pack file {0} does not hold a JSON object: {1}", source, e.what());
    return map;
  }
  if (!json.is_object()) {
    Log::Warning("Career track pack file {0} does not hold a JSON object", source);
    return map;
  }
  // Each pack is judged alone, so a bad one is skipped and the rest of the file still loads.
  for (const auto& [pack, value] : json.items()) {
    if (!value.is_array()) {
      Log::Warning("Career track pack {0} in {1} is not a list", pack, source);
      continue;
    }
    // Counts the raw entries, before unsafe ids are dropped: 31 entries are refused even if one of
    // them would have been dropped.
    if (!FitsZone(value.size(), pack, source)) continue;
    std::vector<std::string> ids;
    // A value that is not a string discards the whole pack, whereas a string with forbidden
    // characters costs only that id.
    bool good = true;
    for (const auto& id : value) {
      if (!id.is_string()) {
        good = false;
        break;
      }
      ids.push_back(id.get<std::string>());
    }
    if (!good) {
      Log::Warning("Career track pack {0} in {1} holds a value that is not a level id", pack, source);
      continue;
    }
    map[pack] = SafeLevelIds(ids, source);
  }
  return map;
}

Tessolt::Promise<CareerTrackDataManager::PackMap> CareerTrackDataManager::LoadZoneLevelIDsFromDisk(
    const Listener& listener, const std::string& filePath, bool checkIfExists) {
  Tessolt::Deferred<PackMap> result;
  std::error_code ec;
  // With the error code overload a failed check does not throw; it reads as a missing file and
  // gives the empty map.
  if (checkIfExists && !std::filesystem::exists(filePath, ec)) {
    return Tessolt::PromiseFactory::StartNewDeferred<PackMap>(
        listener, [](Tessolt::Deferred<PackMap> done) { done.Resolve(PackMap{}); });
  }
  ZarnothUtils::FileUtil::LoadFile(listener, filePath)
      .Then([result, filePath](const ZarnothUtils::UrlRequestPtr& request) {
        result.Resolve(ParsePackMap(request->text(), filePath));
      })
      .Fail([result](const Tessolt::Value& reason) {
        Log::Warning(Tessolt::ValueText(reason));
        // Resolves instead of rejecting, so callers get an empty map and need no failure path of
        // their own.
        result.Resolve(PackMap{});
      });
  return result.Promise();
}

Tessolt::Promise<> CareerTrackDataManager::InitLevelIdsSavedOnDisk(const Listener& listener) {
  Tessolt::Deferred<> result;
  const auto& cachePath = GamePaths::cachedTrackPacks();
  ZarnothUtils::PathUtil::MakeSureDirectoryExists(cachePath.dir);
  auto loadBundled = [listener, result] {
    LoadZoneLevelIDsFromDisk(listener, GamePaths::bundledTrackPacks().unsafePath(), false)
        .Then([](const PackMap& map) { state().bundled = map; })
        .Finally([result] { result.Resolve(); });
  };
  // The two loads run one after the other. Finally starts the second whatever became of the first,
  // and the returned promise resolves only after both.
  LoadZoneLevelIDsFromDisk(listener, cachePath.unsafePath(), true)
      .Then([](const PackMap& map) { state().cached = map; })
      .Finally(loadBundled);
  return result.Promise();
}

void CareerTrackDataManager::CachePackIDsAndLevelIDsToDisk() {
  const auto& path = GamePaths::cachedTrackPacks();
  Json json = Json::object();
  for (const auto& [pack, ids] : state().fetched) json[pack] = ids;
  const std::string text = json.dump();
  const std::string target = path.unsafePath();
  // Sits beside the target, so the rename stays within one folder.
  const std::string temp = target + ".tmp";
  try {
    ZarnothUtils::PathUtil::MakeSureDirectoryExists(path.dir);
    ZarnothUtils::FileIO::WriteAllBytes(
        temp, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), true);
    ZarnothUtils::FileIO::Rename(temp, target);
  } catch (const std::exception& e) {
    std::error_code ec;
    // Removes a half-written temporary file; errors go into ec, so the cleanup does not throw from
    // inside the handler.
    std::filesystem::remove(temp, ec);
    Log::Warning("Could not write the career track packs to {0}: {1}", target, e.what());
  }
}

void CareerTrackDataManager::InitZoneProgress(int32_t zone, const LevelIds& levelIds) {
  if (zone < 1 || zone > ZarnNet::Glimra::UserData::kCareerZoneCount) return;
  auto& section = PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)];
  // Saves only when fitting the list reported a change, which spares a save each time the same
  // list comes in.
  if (section.data.InitZoneProgress(levelIds)) section.Save();
}

void CareerTrackDataManager::InitAllZoneProgress() {
  for (int32_t zone = 1; zone <= ZarnNet::Glimra::UserData::kCareerZoneCount; ++zone) {
    const auto ids = GetCachedLevelIds(zone);
    // A missing list ends the loop, so zones after a gap are not fitted even if they have lists.
    if (!ids) break;
    InitZoneProgress(zone, *ids);
  }
}

Tessolt::Promise<CareerTrackDataManager::MetaMap> CareerTrackDataManager::DownloadLevelMetasAndInitializeZoneProgress(
    const Listener& listener, int32_t zone, bool waitForLevelMetaDownload) {
  Tessolt::Deferred<MetaMap> result;
  const std::string pack = GetTrackPack(zone);
  const bool tracked = zone >= 1 && zone <= 6;
  const double now = engine::Time::unscaledTimeAsDouble();

  // Steps after the list is known: store it, fit the progress, load the metas, finish.
  auto withList = [listener, zone, pack, waitForLevelMetaDownload, result](std::optional<LevelIds> list,
                                                                           bool downloaded, Tessolt::Value error) {
    // Local lists resolve at once. After a download the disk cache is written first, then the
    // reward tables reload; a failed reload rejects although the list is already stored and the
    // progress fitted.
    auto finish = [listener, downloaded, result](MetaMap metas) {
      if (!downloaded) {
        result.Resolve(std::move(metas));
        return;
      }
      CachePackIDsAndLevelIDsToDisk();
      CareerCSVManager::LoadCareerSheetInformation(listener)
          .Then([result, metas] { result.Resolve(metas); })
          .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
    };
    if (!list) {
      result.Reject(error);
      return;
    }
    // An empty list is not stored and does not touch the progress, so an earlier list for the pack
    // stays in use.
    if (list->empty()) {
      finish({});
      return;
    }
    // Fallback lists are stored here too, so GetCachedLevelIds returns the same list the progress
    // is fitted to. This has to come before finish, which writes the fetched map to disk.
    state().fetched[pack] = *list;
    InitZoneProgress(zone, *list);
    auto loading = LevelManager::LoadLevelMetas(listener, *list);
    // The metas are already loading at this point; without waiting, the caller gets an empty map
    // and a failed load does not reject the promise.
    if (!waitForLevelMetaDownload) {
      finish({});
      return;
    }
    loading.Then([finish](const LevelManager::MetaMap& metas) { finish(metas); })
        .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
  };

  auto& last = state().zoneLastDownloaded;
  // After a request at 1000 s, a call at 1119 s uses the local lists and one at 1120 s asks again.
  // Zones 7 and 8 have no slot and are not throttled.
  const bool recent = tracked && last[static_cast<size_t>(zone - 1)] &&
                      now - *last[static_cast<size_t>(zone - 1)] < minSecondsBetweenZoneDownloads;
  if (state().bundled.count(pack) || recent) {
    withList(TryToGetLocalFallbackLevelIds(zone, pack), false, Tessolt::Value());
    return result.Promise();
  }
  // Stamped when the request is sent, not when it is answered, so a second call made meanwhile
  // does not send another. A failure or a refused answer clears the stamp, which allows an
  // immediate retry.
  if (tracked) last[static_cast<size_t>(zone - 1)] = now;
  ZarnNet::API::GetLevelPack::SendRequest(listener, [pack](ZarnNet::API::GetLevelPackRequest& r) { r.packId = pack; })
      .Then([withList, zone, pack, tracked](const std::shared_ptr<ZarnNet::API::GetLevelPackResponse>& answer) {
        if (answer && !FitsZone(answer->levelIds.size(), pack, "the backend")) {
          // Like a failed fetch: the local lists serve.
          if (tracked) state().zoneLastDownloaded[static_cast<size_t>(zone - 1)].reset();
          withList(TryToGetLocalFallbackLevelIds(zone, pack), false,
                   Tessolt::Value(ZarnNet::RequestFailure(ZarnNet::ResponseStatus::INVALID_RESPONSE,
                                                          "the track pack " + pack + " lists too many levels")));
          return;
        }
        // A missing answer is treated as an empty list, so it resolves with no metas and leaves
        // the stored list alone.
        withList(SafeLevelIds(answer ? answer->levelIds : std::vector<std::string>{}, "track pack " + pack), true,
                 Tessolt::Value());
      })
      .Fail([withList, zone, pack, tracked](const Tessolt::Value& reason) {
        if (tracked) state().zoneLastDownloaded[static_cast<size_t>(zone - 1)].reset();
        // The failure's reason is passed along but only reaches the caller when no local map has
        // the pack.
        withList(TryToGetLocalFallbackLevelIds(zone, pack), false, reason);
      });
  return result.Promise();
}
