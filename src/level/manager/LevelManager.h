#pragma once
// The one place that turns a level id into a raceable level: the metas of built-in, fetched and
// disk-cached levels; level data from the shipped folder, the disk cache or the backend; and the
// environment object in which a level is built, with the level commons attached.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "level/LevelData.h"
#include "level/LevelList.h"
#include "level/LevelObjects.h"
#include "level/LevelMeta.h"

namespace ZarnNet::API {
struct GetPublishedLevelsFromUserResponse;  // net/endpoints/LevelRecords.h
}

class Level;
class TrackPropList;

enum class LevelEnvironmentType : int32_t { Forest = 0, Sweden = 1, Norway = 2 };

struct LevelEnvironmentTypeMethods {
  static constexpr LevelEnvironmentType defaultEnvironmentType = LevelEnvironmentType::Norway;
  static LevelEnvironmentType Safe(int32_t value);
  static const char* Name(LevelEnvironmentType type);
  // The name ignoring case; the default type for any other text (empty included).
  static LevelEnvironmentType FromName(const std::string& name);
};

// The override is LevelState::debugEnvironment.
struct DebugLevelEnvironmentTypeSettings {
  static LevelEnvironmentType GetEnvironment(LevelEnvironmentType type);
};

class LevelManager : public ZarnothUtils::SceneSingleton<LevelManager> {
 public:
  static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"LevelManager"};
  using Listener = engine::Handle<engine::Component>;
  using MetaRef = std::shared_ptr<LevelMeta>;
  using MetaMap = std::map<std::string, MetaRef>;

  std::string levelCommonsTemplate = "LevelCommons";
  // The prop definitions levels spawn their props from; set on the template.
  std::shared_ptr<const TrackPropList> levelPropList;
  MetaMap cachedLevels;
  MetaMap bundledLevelMetas;
  MetaMap cachedOnDiskLevelMetas;

  // Start-up.
  Tessolt::Promise<> LoadBundledLevelMetas(const Listener& listener);
  Tessolt::Promise<> LoadCachedLevelMetas(const Listener& listener);

  // Metas.
  static void Cache(const MetaRef& meta);
  static MetaRef GetCachedLevelMeta(const std::string& levelId);
  static Tessolt::Promise<MetaRef> LoadLevelMeta(const Listener& listener, const std::string& levelId);
  static Tessolt::Promise<MetaMap> LoadLevelMetas(const Listener& listener, const std::vector<std::string>& levelIds);
  static void CacheLevelMetas(const std::vector<MetaRef>& metas);
  static ZarnothUtils::Path GetLevelMetaCachePath(const std::string& levelId);

  // Level data.
  static Tessolt::Promise<LevelDataRef> LoadLevelData(const Listener& listener, const std::string& levelId);
  static Tessolt::Promise<LevelDataRef> LoadLevelData(const Listener& listener, const MetaRef& meta);
  ZarnothUtils::Path GetLevelDataPath(const std::string& levelId) const;
  Tessolt::Promise<LevelDataRef> LoadLocalLevelData(const Listener& listener, const MetaRef& meta);
  static Tessolt::Promise<LevelDataRef> LoadLocalLevelData(const Listener& listener, const MetaRef& meta,
                                                           const std::string& path);
  Tessolt::Promise<LevelDataRef> DownloadLevelFromServer(const Listener& listener, const MetaRef& meta);
  static bool SaveLevelDataFile(LevelData& levelData, const std::string& pathWithFileName);

  // Published levels. A page of a user's levels: each listed level is cached as a meta, then
  // the whole answer is handed on (its cursor names the next page); failures carry the
  // backend's RequestFailure.
  using UserLevelsPage = std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromUserResponse>;
  static Tessolt::Promise<UserLevelsPage> FetchPublishedLevelsFromUser(const Listener& listener,
                                                                       const std::string& userId,
                                                                       PublishedLevelOrder order,
                                                                       const std::optional<std::string>& cursor);
  // Random levels; their endpoints are switched off, so these fail without sending anything.
  static Tessolt::Promise<MetaRef> FetchRandomPublishedLevel(const Listener& listener);
  static Tessolt::Promise<MetaRef> FetchRandomLevelFromPack(const Listener& listener, const std::string& packId,
                                                            const std::string& lastTrackId);

  // Environments.
  static Tessolt::Promise<Level*> LoadLevel(const LevelData& levelData, engine::Transform* levelParent);
  static Level* FinalizeLevelLoad(engine::GameObject& levelObj);
  static void ReleaseUnusedLevelAssets() { LevelRun().loadedLevelAssets.clear(); }

  // The generated test track.
  static LevelDataRef GenerateLevelData(const MetaRef& meta);
  static Tessolt::Promise<LevelDataRef> DeferredGenerateLevelData(const Listener& listener);
};
