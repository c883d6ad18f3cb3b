#pragma once
// The player's track drafts: the manifest and files of the drafts folder, mirrored on the
// backend through an upload queue and a delete queue that a worker drains one request at a
// time while no editor is open, pausing 30 s after a failed request. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"
#include "menus/editor/drafts/DraftMeta.h"

class LevelData;
class LevelMeta;

namespace LevelEditor {

class DraftManager : public ZarnothUtils::SceneSingleton<DraftManager> {
 public:
  using MetaRef = std::shared_ptr<DraftMeta>;
  using Listener = engine::Handle<engine::Component>;
  using LevelDataRef = std::shared_ptr<LevelData>;

  static constexpr float failurePauseSeconds = 30;
  // A draft synced longer ago than this may have newer data on the server.
  static constexpr float localCopyFreshSeconds = 20;

  struct LoadResult {
    std::vector<uint8_t> bytes;
    bool wasDownloaded = false;
  };

  // Whether an editor is open; the worker waits while it is. Set by the editor screen.
  std::function<bool()> isEditorOpen;

  // Told when a worker request has ended; tools report the queues' progress with it.
  struct WorkerListener {
    std::function<void(const DraftMeta&)> uploaded;
    std::function<void(const DraftMeta&)> deleted;
    std::function<void(const DraftMeta&, const Tessolt::Value& reason)> failed;
  };
  WorkerListener workerListener;

  std::vector<MetaRef> manifest;
  std::deque<MetaRef> uploadQueue;
  std::deque<MetaRef> deleteQueue;
  bool isProcessing = false;
  int32_t modificationCount = 0;
  std::vector<std::string> deletedDrafts;
  ZarnothUtils::DateTime lastServerDeleteTime;
  ZarnothUtils::DateTime lastRequestFailure;

  // The folder the store works in: the player's drafts folder.
  DraftFolder folder() const;

  MetaRef Find(const std::string& id) const;

  // Stores the draft on the next frame and queues its upload.
  Tessolt::Promise<> Save(const MetaRef& meta, LevelData& levelData);
  Tessolt::Promise<> Save(const MetaRef& meta, std::vector<uint8_t> bytes);
  void Delete(const MetaRef& meta);
  void Delete(const std::string& id);
  // The drafts, merged with the server's list first when signed in.
  Tessolt::Promise<std::vector<MetaRef>> GetManifest(const Listener& listener);
  // Merges the server's list of drafts into the manifest.
  Tessolt::Promise<> FetchManifestFromServer(const Listener& listener);
  // A new draft under the name with a copy of the draft's level.
  Tessolt::Promise<> Clone(const MetaRef& meta, const std::string& name);
  // A new draft under the name with a copy of a published level.
  Tessolt::Promise<> Clone(const Listener& listener, const std::shared_ptr<LevelMeta>& level, const std::string& name);
  // The draft's level, from the device or the server as LoadFile picks.
  Tessolt::Promise<LevelDataRef> Load(const MetaRef& meta);
  // The draft's level from the given file only.
  Tessolt::Promise<LevelDataRef> LoadLocalOnly(const MetaRef& meta, const std::string& path);
  // A loaded file as the draft's level: the record's metadata with the file's track and replays.
  // Throws with the reader's reason for a file it refuses.
  static LevelDataRef ReadLevelData(const DraftMeta& meta, const LoadResult& loaded);
  Tessolt::Promise<LoadResult> LoadFile(const MetaRef& meta, const std::string& path);
  Tessolt::Promise<LoadResult> LoadLocalFile(const std::string& path);
  Tessolt::Promise<LoadResult> DownloadDraftFromServer(const std::string& id);
  // Publishes the level as a track everyone can race; the level id. The draft stays as it is.
  Tessolt::Promise<std::string> Publish(const DraftMeta& meta, const LevelData& levelData, const std::string& name,
                                        int32_t laps);
  // Runs the queue steps now.
  void ForceUpdate();

  void SaveManifest();
  void Update() override;

 protected:
  void Init() override;

 private:
  void LoadManifest();
  void PutInManifest(const MetaRef& meta);
  void RemoveFromManifest(const MetaRef& meta);
  bool CanWork() const;
  void DeleteStep();
  void UploadStep();
  void RecordFailure(const MetaRef& meta, const Tessolt::Value& reason);
  static Tessolt::Promise<LevelDataRef> ToLevelData(const MetaRef& meta, Tessolt::Promise<LoadResult> loading);

  std::vector<std::string> readErrorsLogged_;
};

}  // namespace LevelEditor
