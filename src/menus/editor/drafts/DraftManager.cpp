/*
 * Keeps level drafts on disk and in step with the server. The manifest is the list of draft
 * records in memory, and its record objects are shared with callers. Save writes the file and
 * queues an upload, Delete flags the record and queues a delete, and Update works off both queues
 * with one request at a time, guarded by isProcessing. A failed request pauses both queues for a
 * while. Loading chooses between the local file and a download and falls back to the other, while
 * fetching merges the server's list into the manifest. Publishing sends a separate copy and leaves
 * the queues alone.
 */
#include "menus/editor/drafts/DraftManager.h"

#include <algorithm>
#include <any>
#include <filesystem>

#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/manager/LevelManager.h"
#include "net/GlobalSettings.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "net/endpoints/GameEndpoints.h"

namespace LevelEditor {

namespace API = ZarnNet::API;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {

// Turns a rejection reason into text. The cast matches exact types only, so an empty value or a
// bare string literal would come out as "request failed"; texts passed as reasons are therefore
// std::string objects.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->ToString();
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return "request failed";
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, and a plain char holding a byte above 127 can be negative.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

DraftFolder DraftManager::folder() const { return DraftFolder::User(); }

void DraftManager::Init() {
  engine::DontDestroyOnLoad(gameObject());
  LoadManifest();
}

// Rebuilds the list and the queues from disk. Without a manifest file the current list is kept,
// and the queues are still reset from it.
void DraftManager::LoadManifest() {
  const DraftFolder drafts = folder();
  std::error_code ec;
  if (!std::filesystem::exists(drafts.manifestPath(), ec)) {
    engine::Log::Info("Glimra: Could not load Manifest. No file at " + drafts.manifestPath());
  } else {
    manifest.clear();
    for (DraftMeta& meta : drafts.LoadManifest()) {
      auto ref = std::make_shared<DraftMeta>(std::move(meta));
      // With records a, b, a the second a finds the first and removes it, which leaves b, a.
      RemoveFromManifest(Find(ref->id));  // a repeated key keeps its last record
      manifest.push_back(std::move(ref));
    }
  }
  uploadQueue.clear();
  deleteQueue.clear();
  // Unsent uploads of an earlier run wait for the next save of their draft.
  for (const MetaRef& meta : manifest)
    if (meta->isDeleted) deleteQueue.push_back(meta);
}

// Rewrites the whole list, including drafts flagged as deleted but not yet removed. A failed write
// is only logged, and the callers carry on.
void DraftManager::SaveManifest() {
  std::vector<DraftMeta> records;
  records.reserve(manifest.size());
  for (const MetaRef& meta : manifest) records.push_back(*meta);
  if (folder().SaveManifest(records))
    engine::Log::Info("Saved draft manifest");
  else
    engine::Log::Error("Could not save the draft manifest at " + folder().manifestPath());
}

DraftManager::MetaRef DraftManager::Find(const std::string& id) const {
  for (const MetaRef& meta : manifest)
    if (meta->id == id) return meta;
  return nullptr;
}

// Keeps one record per id: a known id has its entry replaced in place, so its position stays, and
// a new id goes to the end.
void DraftManager::PutInManifest(const MetaRef& meta) {
  for (MetaRef& entry : manifest)
    if (entry->id == meta->id) {
      entry = meta;
      return;
    }
  manifest.push_back(meta);
}

// Matches by pointer or by id, so another record object with the same id goes too. The argument
// must not refer to an element of the manifest itself, because erase_if moves elements while the
// comparison still reads meta.
void DraftManager::RemoveFromManifest(const MetaRef& meta) {
  if (!meta) return;
  std::erase_if(manifest, [&](const MetaRef& entry) { return entry == meta || entry->id == meta->id; });
}

// Serializes during the call, so edits made to the level afterwards are not in the file.
Tessolt::Promise<> DraftManager::Save(const MetaRef& meta, LevelData& levelData) {
  return Save(meta, LevelDataFormat::Write(levelData));
}

// The count goes up at the call, whether or not the write succeeds later. The file is written in
// the deferred callback, from bytes that the callback owns.
Tessolt::Promise<> DraftManager::Save(const MetaRef& meta, std::vector<uint8_t> bytes) {
  ++modificationCount;
  return Tessolt::PromiseFactory::StartNewDeferred(
      Listener(this), [this, meta, bytes = std::move(bytes)](Tessolt::Deferred<> deferred) {
        const DraftFolder drafts = folder();
        engine::Log::Info("Save draft to " + drafts.filePath(*meta));
        PutInManifest(meta);
        if (!drafts.WriteFile(*meta, bytes)) {
          engine::Log::Error("Could not write the draft file " + drafts.filePath(*meta));
          deferred.Reject(Tessolt::Value());
          return;
        }
        // One queue entry covers several saves: UploadStep reads the file when its turn comes, so
        // three saves made before that lead to one upload of the last bytes.
        if (std::find(uploadQueue.begin(), uploadQueue.end(), meta) == uploadQueue.end()) uploadQueue.push_back(meta);
        SaveManifest();
        deferred.Resolve();
      });
}

// Only flags and queues the draft; DeleteStep removes the record and the file later. The flag is
// saved at once, so LoadManifest can queue the delete again after a restart.
void DraftManager::Delete(const MetaRef& meta) {
  if (!meta) return;
  meta->isDeleted = true;
  if (std::find(deleteQueue.begin(), deleteQueue.end(), meta) == deleteQueue.end()) deleteQueue.push_back(meta);
  SaveManifest();
}

void DraftManager::Delete(const std::string& id) { Delete(Find(id)); }

// False while the editor is open and for failurePauseSeconds after a failed request. MinValue
// stands for no failure, and without an isEditorOpen callback the editor counts as closed.
bool DraftManager::CanWork() const {
  if (isEditorOpen && isEditorOpen()) return false;
  return lastRequestFailure == DateTime::MinValue() ||
         TimeUtil::IsOlderThanSeconds(lastRequestFailure, failurePauseSeconds);
}

// Common end of a failed request: frees the worker and starts the pause that CanWork checks. It
// does not requeue the draft; the callers push it to the back of its queue themselves, so that
// other drafts get their turn first.
void DraftManager::RecordFailure(const MetaRef& meta, const Tessolt::Value& reason) {
  engine::Log::Warning(ReasonText(reason));
  isProcessing = false;
  lastRequestFailure = DateTime::UtcNow();
  if (workerListener.failed) workerListener.failed(*meta, reason);
}

// A delete sent to the server sets isProcessing, so the upload waits for its answer. A delete that
// needs no request leaves the flag clear, and an upload can start in the same call.
void DraftManager::Update() {
  if (!CanWork()) return;
  DeleteStep();
  UploadStep();
}

// Both steps test CanWork themselves, so an open editor or a recent failure holds the work back
// here too.
void DraftManager::ForceUpdate() {
  DeleteStep();
  UploadStep();
}

// Handles one draft per call. Waiting for isProcessing also covers a draft deleted during its
// first upload: once that upload succeeds, isUploaded and the server's id are set, so the delete
// request names the draft by the id the server knows.
void DraftManager::DeleteStep() {
  if (isProcessing || deleteQueue.empty() || !CanWork()) return;
  MetaRef meta = deleteQueue.front();
  deleteQueue.pop_front();
  isProcessing = true;
  if (!meta->isUploaded) {
    RemoveFromManifest(meta);
    folder().DeleteFile(*meta);
    SaveManifest();
    isProcessing = false;
    if (workerListener.deleted) workerListener.deleted(*meta);
    return;
  }
  // The callbacks hold a handle because the manager can be gone when the answer arrives; Get then
  // gives null and they return without touching anything.
  engine::Handle<DraftManager> self(this);
  API::DeleteLevelDraft::SendRequest(Listener(this),
                                     [id = meta->id](API::DeleteLevelDraftRequest& r) { r.draftId = id; })
      .Fail([self, meta](const Tessolt::Value& reason) {
        DraftManager* me = self.Get();
        if (!me) return;
        me->RecordFailure(meta, reason);
        me->deleteQueue.push_back(meta);
      })
      .Done([self, meta](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        DraftManager* me = self.Get();
        if (!me) return;
        me->isProcessing = false;
        // Record and file go only after the server has answered, so a failed request leaves both
        // in place for the retry.
        me->RemoveFromManifest(meta);
        me->folder().DeleteFile(*meta);
        // Remembered because a draft list requested before this delete may still contain the id
        // and would bring the draft back.
        me->deletedDrafts.push_back(meta->id);
        me->lastServerDeleteTime = DateTime::UtcNow();
        me->SaveManifest();
        if (me->workerListener.deleted) me->workerListener.deleted(*meta);
      });
}

// The draft leaves the queue before the request is sent. A save made during the request therefore
// finds it missing and queues it again, and the newer file is uploaded afterwards.
void DraftManager::UploadStep() {
  if (isProcessing || uploadQueue.empty() || !CanWork()) return;
  MetaRef meta = uploadQueue.front();
  uploadQueue.pop_front();
  // Not requeued: Delete has already put the draft in the delete queue.
  if (meta->isDeleted) return;
  isProcessing = true;
  const DraftFolder drafts = folder();
  const auto bytes = drafts.ReadFile(*meta);
  if (!bytes) {
    // Retried every frame: said once per draft and run.
    if (std::find(readErrorsLogged_.begin(), readErrorsLogged_.end(), meta->filename) == readErrorsLogged_.end()) {
      readErrorsLogged_.push_back(meta->filename);
      engine::Log::Error("Failed to load local level file (" + drafts.filePath(*meta) + ") unreadable");
    }
    // An unreadable local file does not go through RecordFailure, so it starts no pause and the
    // other drafts can go on.
    isProcessing = false;
    uploadQueue.push_back(meta);
    return;
  }
  engine::Handle<DraftManager> self(this);
  API::UploadLevelDraft::SendRequest(
      Listener(this),
      [meta](API::UploadLevelDraftRequest& r) {
        // Before its first upload a draft has only a local id, so draftId is left unset and the
        // answer brings the server's id.
        if (meta->isUploaded) r.draftId = meta->id;
        r.name = meta->name;
        r.environment = Lower(meta->environment.value_or(""));
        r.targetSnowmobileTier = meta->targetSnowmobileTier;
      },
      API::UploadLevelDraft::HandleResponse{}, std::vector<ZarnNet::ZNFile>{ZarnNet::ZNFile{"draft", *bytes}})
      .Fail([self, meta](const Tessolt::Value& reason) {
        DraftManager* me = self.Get();
        if (!me) return;
        me->RecordFailure(meta, reason);
        me->uploadQueue.push_back(meta);
      })
      .Done([self, meta](const std::shared_ptr<API::UploadLevelDraftResponse>& answer) {
        DraftManager* me = self.Get();
        if (!me) return;
        // An answer without an id would leave the draft unreachable on the server.
        if (!answer || answer->draftId.empty()) {
          me->RecordFailure(meta, std::string("Upload of draft " + meta->name + " answered without a draft id"));
          me->uploadQueue.push_back(meta);
          return;
        }
        engine::Log::Info("Uploaded draft " + meta->name);
        me->isProcessing = false;
        // The first upload moves the record from its local id to the server's. The removal before
        // the id changes also drops another record object under the old id. A record under the new
        // id can already exist if a fetched list arrived before this answer.
        if (!meta->isUploaded) {
          me->RemoveFromManifest(meta);
          meta->id = answer->draftId;
          me->RemoveFromManifest(meta);  // a merged record under the new key
          me->manifest.push_back(meta);
          meta->isUploaded = true;
        }
        // Server time, not the device clock, because LoadFile compares this date with modified,
        // which may come from the server.
        meta->lastSynced = TimeUtil::serverTime().ToUniversalTime();
        me->SaveManifest();
        // Called last, so the listener sees the final id and a manifest that has been through its
        // save.
        if (me->workerListener.uploaded) me->workerListener.uploaded(*meta);
      });
}

// Merges the server's list into the manifest. Local drafts the server does not list stay, so a
// draft that was never uploaded is not lost.
Tessolt::Promise<> DraftManager::FetchManifestFromServer(const Listener& listener) {
  Tessolt::Deferred<> deferred;
  // Taken before sending, because the answer can only be relied on to reflect deletes that were
  // confirmed before this moment.
  const DateTime requested = DateTime::UtcNow();
  engine::Handle<DraftManager> self(this);
  API::GetLevelDrafts::SendRequest(listener)
      .Fail([deferred](const Tessolt::Value& reason) {
        const std::string message = ReasonText(reason);
        engine::Log::Warning(message);
        deferred.Reject(message);
      })
      .Done([self, deferred, requested](const std::shared_ptr<API::GetLevelDraftsResponse>& answer) {
        DraftManager* me = self.Get();
        if (!me || !answer) {
          deferred.Reject(std::string("no answer"));
          return;
        }
        bool changed = false;
        for (const API::LevelDraft& server : answer->drafts) {
          if (std::find(me->deletedDrafts.begin(), me->deletedDrafts.end(), server.id) != me->deletedDrafts.end())
            continue;
          MetaRef meta = me->Find(server.id);
          if (!meta) {
            meta = std::make_shared<DraftMeta>();
            meta->id = server.id;
            me->manifest.push_back(meta);
          }
          // At the manifest's whole seconds: a server date then compares the same before and after
          // the manifest is saved and read again, and never lands after the upload's lastSynced.
          const auto seconds = [](int64_t ms) {
            return TimeUtil::ServerMillisToDateTime(ms - ms % 1000).ToUniversalTime();
          };
          const DateTime created = seconds(server.created);
          const DateTime modified = seconds(server.modified);
          // Only a strictly newer date wins. A server date of 5900 ms is cut to 5000 ms, so a
          // record already at 5000 ms stays as it is and does not cause a save.
          if (modified > meta->modified) {
            meta->created = created;
            meta->modified = modified;
            meta->name = server.name;
            meta->environment = server.environment;
            meta->targetSnowmobileTier = server.targetBikeTier;
            meta->isUploaded = true;
            changed = true;
          }
        }
        // If the last delete was confirmed at 10:05, a list requested at 10:06 clears the
        // remembered ids, while one requested at 10:04 keeps them for the next fetch.
        if (requested > me->lastServerDeleteTime) me->deletedDrafts.clear();
        if (changed) me->SaveManifest();
        deferred.Resolve();
      });
  return deferred.Promise();
}

Tessolt::Promise<DraftManager::LoadResult> DraftManager::LoadLocalFile(const std::string& path) {
  Tessolt::Deferred<LoadResult> deferred;
  ZarnothUtils::FileUtil::LoadFile(Listener(this), path)
      .Fail([deferred, path](const Tessolt::Value&) {
        engine::Log::Info("Failed to load local level file (" + path + ")");
        deferred.Reject(Tessolt::Value());
      })
      .Done([deferred, path](const ZarnothUtils::UrlRequestPtr& request) {
        // A finished request can still carry an error text, so its bytes are used only when that
        // text is empty.
        if (!request || !request->error().empty()) {
          engine::Log::Info("Failed to load local level file (" + path + ")");
          deferred.Reject(Tessolt::Value());
          return;
        }
        engine::Log::Info("Success loading local level file (" + path + ")");
        deferred.Resolve(LoadResult{request->bytes(), false});
      });
  return deferred.Promise();
}

Tessolt::Promise<DraftManager::LoadResult> DraftManager::DownloadDraftFromServer(const std::string& id) {
  Tessolt::Deferred<LoadResult> deferred;
  API::DownloadLevelDraft::SendRequest(Listener(this), [id](API::DownloadLevelDraftRequest& r) { r.draftId = id; })
      .Fail([deferred](const Tessolt::Value& reason) {
        engine::Log::Info("Download failed: " + ReasonText(reason));
        deferred.Reject(Tessolt::Value());
      })
      .Done([deferred](const std::shared_ptr<ZarnNet::ZNFile>& file) {
        if (!file) {
          deferred.Reject(Tessolt::Value());
          return;
        }
        engine::Log::Info("Success download");
        deferred.Resolve(LoadResult{file->data, true});
      });
  return deferred.Promise();
}

// Tries one source and falls back to the other, so a rejection means that both failed or that the
// manager was gone before the second try.
Tessolt::Promise<DraftManager::LoadResult> DraftManager::LoadFile(const MetaRef& meta, const std::string& path) {
  Tessolt::Deferred<LoadResult> deferred;
  const std::string id = meta->id;
  // Unsent edits live only on the device: a server copy would be older.
  const bool unsent =
      std::find(uploadQueue.begin(), uploadQueue.end(), meta) != uploadQueue.end() || meta->modified > meta->lastSynced;
  const bool serverFirst = !unsent && (meta->lastSynced == DateTime::MinValue() ||
                                       TimeUtil::IsOlderThanSeconds(meta->lastSynced, localCopyFreshSeconds));
  engine::Handle<DraftManager> self(this);
  if (serverFirst) {
    engine::Log::Info("Last synced more than 20 seconds ago: Try to download track id=" + id + " from server");
    DownloadDraftFromServer(id)
        .Fail([self, deferred, id, path](const Tessolt::Value&) {
          engine::Log::Info("Use cached track id=" + id + " if possible");
          DraftManager* me = self.Get();
          if (!me) return deferred.Reject(Tessolt::Value());
          me->LoadLocalFile(path)
              .Fail([deferred](const Tessolt::Value&) { deferred.Reject(Tessolt::Value()); })
              .Done([deferred](const LoadResult& r) { deferred.Resolve(r); });
        })
        .Done([deferred](const LoadResult& r) { deferred.Resolve(r); });
  } else {
    engine::Log::Info("Use cached track id=" + id + " if possible");
    LoadLocalFile(path)
        .Fail([self, deferred, id](const Tessolt::Value&) {
          engine::Log::Info("Try to download track id=" + id + " from server");
          DraftManager* me = self.Get();
          if (!me) return deferred.Reject(Tessolt::Value());
          me->DownloadDraftFromServer(id)
              .Fail([deferred](const Tessolt::Value&) { deferred.Reject(Tessolt::Value()); })
              .Done([deferred](const LoadResult& r) { deferred.Resolve(r); });
        })
        .Done([deferred](const LoadResult& r) { deferred.Resolve(r); });
  }
  return deferred.Promise();
}

// Resolves with the id of the published level. The draft's record, the manifest and the queues
// stay as they are.
Tessolt::Promise<std::string> DraftManager::Publish(const DraftMeta& meta, const LevelData& levelData,
                                                    const std::string& name, int32_t laps) {
  Tessolt::Deferred<std::string> deferred;
  // The file sent and the flags sent come from the same balanced copy.
  auto copy = LevelData::CloneForDraft(levelData);
  // Balancing changes the track, so it works on the copy and must run before the flags and the
  // bytes are taken from it.
  TrackUtil::BalanceWater(*copy->trackData);
  bool powder = false, ice = false, ramps = false, water = false;
  copy->trackData->GetTrackPropertyFlags(powder, ice, ramps, water);
  std::vector<uint8_t> bytes = LevelDataFormat::Write(*copy);
  API::PublishLevel::SendRequest(
      Listener(this),
      [&](API::PublishLevelRequest& r) {
        r.name = name;
        r.laps = laps;
        // The tier sent is at least 1: a draft with tier 0 goes out as 1, and one with tier 3
        // stays 3.
        r.targetSnowmobileTier = std::max(1, meta.targetSnowmobileTier);
        r.environment = meta.environment.value_or("");
        r.environmentVariation = meta.environmentVariation.value_or("");
        r.hasPowderSnow = powder;
        r.hasIce = ice;
        r.hasRamps = ramps;
        r.hasWater = water;
      },
      API::PublishLevel::HandleResponse{}, std::vector<ZarnNet::ZNFile>{ZarnNet::ZNFile{"level", std::move(bytes)}})
      .Fail([deferred](const Tessolt::Value& reason) {
        const std::string message = ReasonText(reason);
        engine::Log::Error(message);
        deferred.Reject(message);
      })
      .Done([deferred](const std::shared_ptr<API::PublishLevelResponse>& answer) {
        if (!answer || answer->levelId.empty()) {
          engine::Log::Error("Publishing answered without a level id");
          deferred.Reject(std::string("no level id"));
          return;
        }
        engine::Log::Info("Success: " + answer->levelId);
        deferred.Resolve(answer->levelId);
      });
  return deferred.Promise();
}

// When logged in, the server's list is merged first and a failed fetch rejects; otherwise the
// local manifest is the answer. The vector holds shared pointers, so later changes to a record are
// visible to the caller.
Tessolt::Promise<std::vector<DraftManager::MetaRef>> DraftManager::GetManifest(const Listener& listener) {
  Tessolt::Deferred<std::vector<MetaRef>> deferred;
  engine::Handle<DraftManager> self(this);
  const auto resolve = [self, deferred] {
    if (DraftManager* me = self.Get())
      deferred.Resolve(me->manifest);
    else
      deferred.Reject(Tessolt::Value());
  };
  if (ZarnNet::GlobalSettings::isLoggedIn()) {
    FetchManifestFromServer(listener)
        .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
        .Done(resolve);
  } else {
    Tessolt::PromiseFactory::StartNew(Listener(this), resolve);
  }
  return deferred.Promise();
}

// The description comes from the draft record, and laps is filled in from the track once the file
// is read. Throws when there is no track, so a returned value has trackData.
DraftManager::LevelDataRef DraftManager::ReadLevelData(const DraftMeta& meta, const LoadResult& loaded) {
  auto level = std::make_shared<LevelMeta>();
  level->id = meta.id;
  level->name = meta.name;
  level->environment = meta.environment;
  level->environmentVariation = meta.environmentVariation;
  level->targetSnowmobileTier = meta.targetSnowmobileTier;
  LevelDataRef data = LevelDataFormat::Read(level, loaded.bytes);
  if (!data || !data->trackData) throw LevelDataFormatError("the file holds no track");
  level->laps = data->trackData->laps;
  return data;
}

// Reading can throw, so it is caught inside the callback and becomes a rejection that names the
// draft.
Tessolt::Promise<DraftManager::LevelDataRef> DraftManager::ToLevelData(const MetaRef& meta,
                                                                       Tessolt::Promise<LoadResult> loading) {
  Tessolt::Deferred<LevelDataRef> deferred;
  loading.Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
      .Done([deferred, meta](const LoadResult& loaded) {
        try {
          deferred.Resolve(ReadLevelData(*meta, loaded));
        } catch (const std::exception& e) {
          const std::string text = "Draft " + meta->id + " does not read: " + e.what();
          engine::Log::Warning(text);
          deferred.Reject(text);
        }
      });
  return deferred.Promise();
}

Tessolt::Promise<DraftManager::LevelDataRef> DraftManager::Load(const MetaRef& meta) {
  return ToLevelData(meta, LoadFile(meta, folder().filePath(*meta)));
}

Tessolt::Promise<DraftManager::LevelDataRef> DraftManager::LoadLocalOnly(const MetaRef& meta, const std::string& path) {
  return ToLevelData(meta, LoadLocalFile(path));
}

// Copies what Load delivers into a new record and saves it, which also queues it for upload. The
// data needs no null check, since ReadLevelData throws instead of returning null.
Tessolt::Promise<> DraftManager::Clone(const MetaRef& meta, const std::string& name) {
  Tessolt::Deferred<> deferred;
  engine::Handle<DraftManager> self(this);
  Load(meta)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
      .Done([self, deferred, name, environment = meta->environment](const LevelDataRef& data) {
        DraftManager* me = self.Get();
        if (!me) return deferred.Reject(Tessolt::Value());
        auto copy = std::make_shared<DraftMeta>(DraftMeta::New());
        copy->name = name;
        copy->environment = environment;
        me->Save(copy, *LevelData::CloneForDraft(*data))
            .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
            .Done([deferred] { deferred.Resolve(); });
      });
  return deferred.Promise();
}

Tessolt::Promise<> DraftManager::Clone(const Listener& listener, const std::shared_ptr<LevelMeta>& level,
                                       const std::string& name) {
  Tessolt::Deferred<> deferred;
  engine::Handle<DraftManager> self(this);
  // The environment is copied into the callback at the call, so a change to the level's record
  // during loading does not reach the new draft.
  LevelManager::LoadLevelData(listener, level)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
      .Done([self, deferred, name, environment = level->environment](const LevelDataRef& data) {
        DraftManager* me = self.Get();
        if (!me || !data) return deferred.Reject(Tessolt::Value());
        auto copy = std::make_shared<DraftMeta>(DraftMeta::New());
        copy->name = name;
        copy->environment = environment;
        me->Save(copy, *LevelData::CloneForDraft(*data))
            .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
            .Done([deferred] { deferred.Resolve(); });
      });
  return deferred.Promise();
}

}  // namespace LevelEditor
