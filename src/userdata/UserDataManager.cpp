/*
 * Loads, synchronises and saves the player's sections, and sends their changes to the server in
 * batches. A load runs in stages: manifest, section files, recovery of sections marked as waiting
 * for the server, then a pull if one is due. The manager's timestamp links the stages: it comes
 * from the manifest, is sent with each shared pull, and moves forward after an answer has been
 * applied. Uploads go the other way, through a queue keyed by section id that is drained in
 * LateUpdate, and a successful answer moves the sections' syncedTime. PlayerData() is the access
 * point that the upload callback uses as well.
 */
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/GameObject.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonFile.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/MyUserDataBlob.inl"
#include "userdata/UserDataSections.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataUploader.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::Json;
using ZarnothUtils::Log;

// The registry's record types are compiled once here.
// clang-format off
#define USERDATA_SECTION_TYPES(X) \
  X(Onboarding) X(Equipment) X(Deliveries) X(Career) X(ZoneProgress) X(Settings) X(Stats) \
  X(Missions) X(PlayerProgression) X(StoreInfo) X(AdsInfo) X(Versus) X(Profile) X(RaceEvents) \
  X(PlayerBuffsInfo) X(Achievements) X(Teams) X(EventsLog) X(WalletCurrencies) X(WalletGeneralItems) \
  X(WalletSnowmobileDecals) X(WalletSnowmobileParts) X(WalletRiderGear) X(DrillyardInfo) \
  X(League) X(DailyDash) X(Nitro) X(ModsUserData)
// clang-format on
#define USERDATA_INSTANTIATE(T) template class ZarnNet::Glimra::UserData::MyUserDataBlob<ZarnNet::Glimra::UserData::T>;
// The list has 28 record types for 33 sections, because the six career zones share the single
// ZoneProgress instantiation.
USERDATA_SECTION_TYPES(USERDATA_INSTANTIATE)

namespace {

// Each zone section takes its index in the constructor, so the array is expanded from an index
// sequence, giving indices 0 to 5, instead of being default-built and numbered afterwards.
std::array<UserDataManager::Section<UD::ZoneProgress>, UD::kCareerZoneCount> MakeZones() {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<UserDataManager::Section<UD::ZoneProgress>, UD::kCareerZoneCount>{
        UserDataManager::Section<UD::ZoneProgress>(static_cast<int32_t>(I))...};
  }
  (std::make_index_sequence<UD::kCareerZoneCount>{});
}

UserDataManager::Listener OrGlobalHost(const UserDataManager::Listener& listener) {
  return listener ? listener : UserDataManager::Listener(Tessolt::PromiseFactory::GlobalHost());
}

// The manifest's second key: sections whose file was unreadable and that still wait for the
// server's copy.
constexpr const char* kAwaitingKey = "awaitingServerCopy";

// Reads the two keys independently: a timestamp of the wrong type is logged and the waiting
// sections are still marked. Marks are only set here, not cleared, and a missing key changes
// nothing.
void ReadManifest(UserDataManager& manager, const std::vector<uint8_t>& bytes) {
  Json manifest;
  try {
    manifest = ZarnothUtils::JsonFile::Parse(bytes);
  } catch (const std::exception&) {
    return;  // unreadable: the timestamp stays and the next pull asks for more
  }
  if (!manifest.is_object()) return;
  try {
    if (auto it = manifest.find("timestamp"); it != manifest.end()) manager.timestamp = it->get<int64_t>();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  if (auto it = manifest.find(kAwaitingKey); it != manifest.end() && it->is_array()) {
    for (const auto& id : *it) {
      if (!id.is_string()) continue;
      // An id that matches no registered section is skipped, so a manifest naming an unknown
      // section still loads.
      if (auto* section = manager.Find(id.get<std::string>())) section->awaitingServerCopy = true;
    }
  }
}

// Asks the server for every marked section's copy (all updates from 0, of which only the
// marked entries are taken); a failure leaves the marks for the next start.
Tessolt::Promise<> RecoverMarkedSections(const std::shared_ptr<UserDataManager>& manager,
                                         const UserDataManager::Listener& listener) {
  // The promise resolves on failure as well as on success, because DownloadAll hangs its next
  // stage on Done alone and would otherwise stop there.
  Tessolt::Deferred<> deferred;
  // This request bypasses the shared pull, which would ask from the manifest timestamp and so
  // could leave out an older copy of a marked section.
  ZarnNet::API::GetUserDataUpdates::SendRequest(listener, [](auto& request) { request.timestamp = 0; })
      .Fail([deferred](const Tessolt::Value& reason) {
        Log::Warning("Could not ask the server for unreadable sections: " + UD::FailureText(reason));
        deferred.Resolve();
      })
      .Done([deferred, manager](const std::shared_ptr<ZarnNet::API::GetUserDataUpdatesResponse>& answer) {
        for (auto* section : manager->allUserData()) {
          if (!section->awaitingServerCopy) continue;
          const auto entry = answer->fields.find(section->GetUserDataId());
          // No entry in a full answer means the server holds nothing for this section, which is
          // passed on as a null value with time 0.
          if (entry == answer->fields.end())
            section->AdoptServerCopy(nullptr, 0);
          else
            section->AdoptServerCopy(&entry->second.value, entry->second.timestamp);
        }
        // Rewrites the list of waiting ids after the loop. The timestamp is deliberately left
        // alone: entries for unmarked sections were ignored, so moving it forward would make the
        // next pull skip them.
        manager->WriteManifest();
        deferred.Resolve();
      });
  return deferred.Promise();
}

}  // namespace

// Owns every section by value. The list, the id map and the manager's public references all point
// into this object, so it has to stay at one address; the manager holds it through a unique_ptr
// and can't be copied.
struct UserDataManager::Sections {
  Section<UD::Onboarding> onboarding;
  Section<UD::Equipment> equipment;
  Section<UD::Deliveries> deliveries;
  Section<UD::Career> career;
  std::array<Section<UD::ZoneProgress>, UD::kCareerZoneCount> careerZoneProgress = MakeZones();
  Section<UD::Settings> settings;
  Section<UD::Stats> stats;
  Section<UD::Missions> missions;
  Section<UD::Achievements> achievements;
  Section<UD::PlayerProgression> playerProgression;
  Section<UD::StoreInfo> storeInfo;
  Section<UD::AdsInfo> adsInfo;
  Section<UD::Versus> versus;
  Section<UD::Profile> profile;
  Section<UD::RaceEvents> events;
  Section<UD::PlayerBuffsInfo> playerBuffsInfo;
  Section<UD::Teams> teams;
  Section<UD::EventsLog> eventsLog;
  Section<UD::WalletCurrencies> walletCurrencies;
  Section<UD::WalletGeneralItems> walletGeneralItems;
  Section<UD::WalletSnowmobileDecals> walletSnowmobileDecals;
  Section<UD::WalletSnowmobileParts> walletSnowmobileParts;
  Section<UD::WalletRiderGear> walletRiderGear;
  Section<UD::DrillyardInfo> drillyardInfo;
  Section<UD::League> league;
  Section<UD::DailyDash> dailyDash;
  Section<UD::Nitro> nitro;
  Section<UD::ModsUserData> mods;

  std::vector<SectionBase*> list;
  std::map<std::string, SectionBase*> byId;
  engine::Handle<UD::UserDataUploader> uploader;
  // Holds the pull in progress, which lets overlapping callers of Pull() wait for the same answer.
  ZarnNet::API::GetUserDataUpdates::Requests pulls;
  UD::NitroTank nitroTank;
  std::shared_ptr<Wallet> wallet;

  // Zone numbers count from 1 while indices count from 0: index 0 becomes zone 1 and index 5
  // becomes zone 6. ClearMemoryCache calls this again so that the numbers are right after the
  // records have been cleared.
  void SetZoneNumbers() {
    for (auto& zone : careerZoneProgress) zone.data.zoneNumber = zone.enumeratingIndex + 1;
  }

  Sections() {
    // The order built here is the order in which loads start and answers are applied. Four
    // sections come first, the six zones take positions 4 to 9, and 23 more follow, which makes
    // 33. A section left out would be neither loaded, synchronised nor found by id.
    list = {&onboarding, &equipment, &deliveries, &career};
    for (auto& zone : careerZoneProgress) list.push_back(&zone);
    // The element type is spelled out because the addresses have different section types, from
    // which no common list type could be deduced.
    for (SectionBase* s : std::initializer_list<SectionBase*>{&settings,
                                                              &stats,
                                                              &missions,
                                                              &playerProgression,
                                                              &storeInfo,
                                                              &adsInfo,
                                                              &versus,
                                                              &profile,
                                                              &events,
                                                              &playerBuffsInfo,
                                                              &achievements,
                                                              &teams,
                                                              &eventsLog,
                                                              &walletCurrencies,
                                                              &walletGeneralItems,
                                                              &walletSnowmobileDecals,
                                                              &walletSnowmobileParts,
                                                              &walletRiderGear,
                                                              &drillyardInfo,
                                                              &league,
                                                              &dailyDash,
                                                              &nitro,
                                                              &mods})
      list.push_back(s);
    // Ids have to be unique: with a duplicate, the later section would replace the earlier one in
    // the map, though both would stay in the list.
    for (auto* s : list) byId[s->GetUserDataId()] = s;
    SetZoneNumbers();
  }
};

// sections_ is declared ahead of the references in the class, so it's initialised first and they
// bind to sections that already exist.
UserDataManager::UserDataManager()
    : sections_(std::make_unique<Sections>()),
      onboarding(sections_->onboarding),
      equipment(sections_->equipment),
      deliveries(sections_->deliveries),
      career(sections_->career),
      careerZoneProgress(sections_->careerZoneProgress),
      settings(sections_->settings),
      stats(sections_->stats),
      missions(sections_->missions),
      achievements(sections_->achievements),
      playerProgression(sections_->playerProgression),
      storeInfo(sections_->storeInfo),
      adsInfo(sections_->adsInfo),
      versus(sections_->versus),
      profile(sections_->profile),
      events(sections_->events),
      playerBuffsInfo(sections_->playerBuffsInfo),
      teams(sections_->teams),
      eventsLog(sections_->eventsLog),
      walletCurrencies(sections_->walletCurrencies),
      walletGeneralItems(sections_->walletGeneralItems),
      walletSnowmobileDecals(sections_->walletSnowmobileDecals),
      walletSnowmobileParts(sections_->walletSnowmobileParts),
      walletRiderGear(sections_->walletRiderGear),
      drillyardInfo(sections_->drillyardInfo),
      league(sections_->league),
      dailyDash(sections_->dailyDash),
      nitro(sections_->nitro),
      mods(sections_->mods) {}

// Defined here, where Sections is a complete type, as the unique_ptr needs that to delete it.
UserDataManager::~UserDataManager() = default;

// The reference doesn't share ownership. Code that has to outlive a replacement of the installed
// object should hold a shared or weak pointer instead.
UserDataManager& PlayerData() {
  if (const auto& installed = UserDataObjects::Get().userData) return *installed;
  UserDataObjects::Edit([](UserDataObjects& r) { r.userData = std::make_shared<UserDataManager>(); });
  return *UserDataObjects::Get().userData;
}

UserDataRunState& UserDataRun() {
  if (const auto& installed = UserDataObjects::Get().run) return *installed;
  UserDataObjects::Edit([](UserDataObjects& r) { r.run = std::make_shared<UserDataRunState>(); });
  return *UserDataObjects::Get().run;
}

const std::vector<UserDataManager::SectionBase*>& UserDataManager::allUserData() const { return sections_->list; }

int64_t UserDataManager::adoptedCount() const {
  int64_t count = 0;
  for (const auto* s : allUserData()) count += s->adoptedCount;
  return count;
}

UD::NitroTank& UserDataManager::nitroTank() const { return sections_->nitroTank; }

Wallet& UserDataManager::wallet() {
  if (!sections_->wallet) sections_->wallet = std::make_shared<Wallet>();
  return *sections_->wallet;
}

// Passing null drops the current wallet, and the next wallet() call makes a new one.
void UserDataManager::SetWallet(std::shared_ptr<Wallet> wallet) { sections_->wallet = std::move(wallet); }

// Gives null for an unknown id. Get<T>() dereferences the result directly, so it may only be used
// for ids of registered sections.
UserDataManager::SectionBase* UserDataManager::Find(const std::string& fieldId) const {
  const auto& byId = sections_->byId;
  const auto it = byId.find(fieldId);
  return it == byId.end() ? nullptr : it->second;
}

ZarnothUtils::Path UserDataManager::manifestSavePath() { return GamePaths::userData().WithFileName(kManifestFileName); }

UD::UserDataUploader& UserDataManager::userDataUploader() {
  auto& slot = sections_->uploader;
  if (!slot) {
    auto go = engine::GameObject::Create(UD::UserDataUploader::kObjectName);
    // Keeps the uploader alive across scene changes, so that queued fields aren't lost with the
    // scene in which they were added.
    engine::DontDestroyOnLoad(go);
    slot = engine::Handle<UD::UserDataUploader>(go->AddComponent<UD::UserDataUploader>());
  }
  return *slot;
}

// All three conditions have to hold: logged in, syncing allowed, and 120 seconds passed since the
// last applied pull. With lastSyncTime at its minimum, the time condition is met at once.
bool UserDataManager::IsPullDue() const {
  return ZarnNet::GlobalSettings::isLoggedIn() && ZarnNet::Net().isSyncingAllowed &&
         ZarnothUtils::TimeUtil::IsOlderThanSeconds(lastSyncTime, static_cast<float>(syncIntervalSeconds));
}

UserDataManager::UpdatesPromise UserDataManager::Pull() {
  return sections_->pulls.SendRequestOrWaitForCurrent(timestamp);
}

Tessolt::Promise<> UserDataManager::DownloadAll() { return DownloadAll(Listener{}); }

Tessolt::Promise<> UserDataManager::DownloadAll(const Listener& given) {
  const Listener listener = OrGlobalHost(given);
  // Opens the gate that both IsPullDue and the uploader's canUpload check; without it, neither
  // pulls from here nor uploads would start.
  ZarnNet::Net().isSyncingAllowed = true;
  Tessolt::Deferred<> deferred;
  // The callbacks keep the object alive until the load has finished.
  const std::shared_ptr<UserDataManager> self = shared_from_this();

  // didLoadAll is set before resolving, so that callbacks waiting on the promise already see the
  // finished state.
  auto finish = [self, deferred] {
    self->didLoadAll = true;
    deferred.Resolve();
  };
  // Every section once its file has been read: the pull (when due) is applied to all of them.
  auto afterFiles = [self, listener, finish] {
    bool marked = false;
    for (auto* s : self->allUserData()) marked = marked || s->awaitingServerCopy;
    // The marks are written before any request goes out, so they survive if the program ends
    // before the server answers.
    if (marked) self->WriteManifest();
    auto pullIfDue = [self, finish] {
      // With no pull due, the sections finish with what their files gave them.
      if (!self->IsPullDue()) {
        for (auto* s : self->allUserData()) s->FinishLoading();
        finish();
        return;
      }
      self->Pull()
          .Fail([self, finish](const Tessolt::Value& reason) {
            const std::string message = UD::FailureText(reason);
            // A failed pull still finishes every section on its local data, which is why the load
            // completes offline too.
            for (auto* s : self->allUserData()) {
              Log::Warning("Failed to download " + s->userDataName() + ": " + message);
              s->FinishLoading();
            }
            finish();
          })
          .Done([self, finish] {
            for (auto* s : self->allUserData()) s->FinishLoading();
            finish();
          });
    };
    // Recovery comes before the ordinary pull, and needs a login. Without one, the marks stay in
    // the manifest and the load goes on.
    if (marked && ZarnNet::GlobalSettings::isLoggedIn())
      RecoverMarkedSections(self, listener).Done(pullIfDue);
    else
      pullIfDue();
  };
  auto loadSections = [self, listener, afterFiles] {
    // The counter starts at the full number of sections before the first load begins. If it were
    // raised inside the loop, a load that completed immediately could bring it to zero and start
    // the next stage too early. Only Done counts down, so every LoadLocal has to resolve.
    auto remaining = std::make_shared<int>(static_cast<int>(self->allUserData().size()));
    for (auto* s : self->allUserData()) {
      s->LoadLocal(listener).Done([remaining, afterFiles] {
        if (--*remaining == 0) afterFiles();
      });
    }
  };

  // On a refresh the manifest isn't read again; the timestamp in memory is already in use and is
  // written out whenever it changes.
  if (didLoadAll) {
    loadSections();
    return deferred.Promise();
  }
  const std::string manifest = manifestSavePath().unsafePath();
  std::error_code ec;
  // The error_code overload doesn't throw; if the check itself fails, it returns false and the
  // load goes on as if there were no manifest.
  if (!std::filesystem::exists(manifest, ec)) {
    loadSections();
    return deferred.Promise();
  }
  // The sections wait for the manifest because it sets their awaitingServerCopy marks and the
  // timestamp for the pull. A failed read moves on to the sections just the same.
  ZarnothUtils::FileUtil::LoadFile(listener, manifest)
      .Fail([loadSections](const Tessolt::Value&) { loadSections(); })
      .Done([self, loadSections](const ZarnothUtils::UrlRequestPtr& request) {
        ReadManifest(*self, request->bytes());
        loadSections();
      });
  return deferred.Promise();
}

UserDataManager::UpdatesPromise UserDataManager::ForceDownloadAll() { return ForceDownloadAll(Listener{}); }

UserDataManager::UpdatesPromise UserDataManager::ForceDownloadAll(const Listener& listener) {
  // Asks directly instead of joining a shared pull, whose answer might cover only the updates
  // after the current timestamp.
  ZarnNet::Net().isSyncingAllowed = true;
  return ZarnNet::API::GetUserDataUpdates::SendRequest(OrGlobalHost(listener),
                                                       [](auto& request) { request.timestamp = 0; });
}

void UserDataManager::DidDownloadUserData(const UpdatesResponse& answer) {
  for (auto* s : allUserData()) s->DidDownloadUserData(answer);
}

// Call this only after the sections have taken the answer. With answer.timestamp 5000, the next
// pull asks from 5000, so an update not yet applied would be passed over. lastSyncTime isn't
// written to the file, so a new run starts with a pull due.
void UserDataManager::SaveManifest(const UpdatesResponse& answer) {
  lastSyncTime = ZarnothUtils::DateTime::UtcNow();
  timestamp = answer.timestamp;
  WriteManifest();
}

// With timestamp 5000 and one marked section the content is {"timestamp": 5000,
// "awaitingServerCopy": [its id]}; with no marks the second key is left out. A failure is logged
// and not passed on, so a load or a pull continues without the file.
void UserDataManager::WriteManifest() {
  try {
    Json manifest = Json::object();
    manifest["timestamp"] = timestamp;
    Json awaiting = Json::array();
    for (auto* s : allUserData())
      if (s->awaitingServerCopy) awaiting.push_back(s->GetUserDataId());
    if (!awaiting.empty()) manifest[kAwaitingKey] = std::move(awaiting);
    ZarnothUtils::FileUtil::SaveJsonFile(manifestSavePath(), manifest, true, false, 1);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

// Captures the manager weakly, so the holder of this function doesn't keep a replaced manager
// alive. The manifest follows the sections: if applying throws, the old timestamp stays and the
// next pull asks for the same updates again.
std::function<void(const UserDataManager::UpdatesResponse&)> UserDataManager::UpdatesApplier() {
  return [self = weak_from_this()](const UpdatesResponse& answer) {
    const auto manager = self.lock();
    if (!manager) return;
    try {
      manager->DidDownloadUserData(answer);
      manager->SaveManifest(answer);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  };
}

void UserDataManager::UploadUserData() {
  for (auto* s : allUserData()) s->UploadUserData();
}

void UserDataManager::ClearMemoryCache() {
  for (auto* s : allUserData()) s->ClearMemoryCache();
  sections_->SetZoneNumbers();
}

void UserDataManager::ClearFiles() {
  for (auto* s : allUserData()) s->ClearFiles();
}

// Comparing first avoids a save when the version is unchanged.
void UserDataManager::UpdateGameVersion() {
  const std::string version = ZarnothUtils::BuildInfo::versionAndBuild();
  if (stats.data.currentGameVersion == version) return;
  stats.data.currentGameVersion = version;
  stats.Save();
}

bool UserDataManager::IsUserInATeam() const { return !teams.data.teamId.empty(); }

// The order matters: clearing after the download would wipe the adopted values, and stamping the
// version earlier would let the account's stats replace it.
void UserDataManager::AdoptAccountData(const UpdatesResponse& answer) {
  ClearMemoryCache();
  ClearFiles();
  DidDownloadUserData(answer);
  SaveManifest(answer);
  UpdateGameVersion();
}

// Only records the event, keeping the most recent path; the alert waits until ShowDiskFullIfNeeded
// is called.
std::function<void(const std::string& path)> UserDataManager::DiskFullHandler() {
  return [self = weak_from_this()](const std::string& path) {
    const auto manager = self.lock();
    if (!manager) return;
    manager->showDiskFullPopup = true;
    manager->diskFullPath = path;
  };
}

void UserDataManager::ShowDiskFullIfNeeded() {
  if (!showDiskFullPopup || hasSeenDiskFullPopupThisSession) return;
  if (const auto& showAlert = UserDataServices::Get().showAlert) {
    showAlert("General/DiskFullHeader", "General/DiskFull");
  } else {
    // The log line counts as having shown the alert, so it also appears once per run.
    Log::Warning("The disk is full: the last write to " + diskFullPath + " failed.");
  }
  showDiskFullPopup = false;
  hasSeenDiskFullPopupThisSession = true;
}

// Dropping the handle doesn't destroy the scene object, whose LateUpdate may still run. Emptying
// the queue first leaves it nothing to send, and the next userDataUploader() call creates a new
// object.
void UserDataManager::ReleaseUploader() {
  if (auto& slot = sections_->uploader) slot->ClearUploadQueue();
  sections_->uploader = {};
}

// --- the uploader ----------------------------------------------------------------------------

namespace ZarnNet::Glimra::UserData {

struct UserDataUploader::Queue {
  std::map<std::string, API::SetUserDataField> fields;
};

UserDataUploader::~UserDataUploader() = default;

UserDataUploader::Queue& UserDataUploader::queue() {
  if (!queue_) queue_ = std::make_unique<Queue>();
  return *queue_;
}
// A const caller can't create the queue, so before first use it gets a shared empty one.
const UserDataUploader::Queue& UserDataUploader::queue() const {
  static const Queue empty;
  return queue_ ? *queue_ : empty;
}

// The newest value for an id wins: two changes to the same section before a batch leaves are sent
// as one field, the second.
void UserDataUploader::EnqueueField(const API::SetUserDataField& field) {
  queue().fields.insert_or_assign(field.id, field);
}

void UserDataUploader::ClearUploadQueue() { queue().fields.clear(); }

const std::map<std::string, API::SetUserDataField>& UserDataUploader::fieldsToUpload() const { return queue().fields; }

bool UserDataUploader::canUpload() const {
  return !isUploading_ && ZarnNet::Net().isSyncingAllowed && GlobalSettings::isLoggedIn() && !queue().fields.empty();
}

// Running late in the frame lets changes made during the frame's ordinary updates travel in one
// request.
void UserDataUploader::LateUpdate() { UploadBatch(); }

void UserDataUploader::UploadBatch() {
  if (!canUpload()) return;
  isUploading_ = true;
  auto batch = std::make_shared<std::vector<API::SetUserDataField>>();
  for (auto& [id, field] : queue().fields) batch->push_back(field);
  // The batch is a copy, so the queue can be emptied before sending. Fields added while the
  // request is under way stay queued for the next batch and aren't cleared by this one's answer.
  queue().fields.clear();
  auto ids = [batch] {
    std::string text;
    for (const auto& f : *batch) text += f.id + "\n";
    return text;
  };
  // The uploader may be gone when the answer arrives, so the callbacks test this handle before
  // touching its fields. Updating the sections doesn't depend on it.
  const engine::Handle<UserDataUploader> self(this);
  API::SetUserData::SendRequest(Listener(this), [batch](API::SetUserDataRequest& request) { request.fields = *batch; })
      .Fail([self, ids](const Tessolt::Value& reason) {
        Log::Error("Failed Batch-upload userdata:\n" + FailureText(reason) + "\n" + ids());
        if (self) self->isUploading_ = false;
      })
      .Done([self, batch, ids](const std::shared_ptr<API::SetUserDataResponse>& answer) {
        Log::Verbose("Batch-uploaded userdata successfully:\n" + ids());
        for (const auto& field : *batch) {
          auto* section = PlayerData().Find(field.id);
          // syncedTime only moves forward: a section already at 200 ignores an uploaded field
          // stamped 150, while one at 100 moves to 150 and is saved.
          if (!section || section->syncedTime >= field.timestamp) continue;
          section->syncedTime = field.timestamp;
          section->SaveToFile();
        }
        // Keys reported as out of date make a pull due without waiting out the 120 seconds,
        // because lastSyncTime goes back to its minimum.
        if (answer && !answer->outOfDateKeys.empty()) PlayerData().lastSyncTime = ZarnothUtils::DateTime::MinValue();
        if (self) {
          self->lastBatchSize = batch->size();
          self->lastOutOfDateKeys = answer ? answer->outOfDateKeys : std::vector<std::string>{};
          self->isUploading_ = false;
        }
      });
}

}  // namespace ZarnNet::Glimra::UserData
