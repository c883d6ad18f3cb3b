#pragma once
// The registry of the player's 33 save sections: it creates each once, loads them all at
// start-up, keeps the manifest (the server timestamp up to which updates have been pulled,
// "Unencrypted-Manifest.glmx"), applies every pulled answer to every section in list order,
// batches the sections' uploads into one request at a time ("UserDataUploader", late in the
// frame), and shows the disk-full alert once per run.
//
// Start-up pulls only after every section file has been read, so a pulled value can never be
// overwritten by an older file that was still being read. All of it runs on the main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/DrillyardInfo.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/EventsLog.h"
#include "userdata/sections/League.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/PlayerBuffsInfo.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/Teams.h"
#include "userdata/sections/Versus.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"
#include "userdata/sections/ZoneProgress.h"

namespace ZarnNet::API {
struct SetUserDataField;
struct GetUserDataUpdatesResponse;
}  // namespace ZarnNet::API

namespace ZarnNet::Glimra::UserData {

// The career's zone count: one ZoneProgress section per zone.
inline constexpr int32_t kCareerZoneCount = 6;
inline constexpr int32_t kSectionCount = 27 + kCareerZoneCount;

// The scene object that sends the queued sections, one SetUserData request at a time.
class UserDataUploader : public engine::Component {
public:
    static constexpr const char* kObjectName = "UserDataUploader";

    void EnqueueField(const API::SetUserDataField& field);
    void ClearUploadQueue();
    // No upload in flight, syncing allowed, an account signed in, and something queued.
    bool canUpload() const;
    bool isUploading() const { return isUploading_; }
    const std::map<std::string, API::SetUserDataField>& fieldsToUpload() const;

    void LateUpdate() override;
    // Sends the batch now when it can (the per-frame step; tests call it directly).
    void UploadBatch();

    ~UserDataUploader() override;

    // What the last answered batch held and which of its ids the server had newer copies of.
    size_t lastBatchSize = 0;
    std::vector<std::string> lastOutOfDateKeys;

private:
    struct Queue;
    std::unique_ptr<Queue> queue_;
    bool isUploading_ = false;
    Queue& queue();
    const Queue& queue() const;
};

}  // namespace ZarnNet::Glimra::UserData

class UserDataManager {
public:
    template <class T>
    using Section = ZarnNet::Glimra::UserData::MyUserDataBlob<T>;
    using SectionBase = ZarnNet::Glimra::UserData::MyUserDataBlobBase;
    using Listener = ZarnNet::Glimra::UserData::Listener;
    using UpdatesResponse = ZarnNet::API::GetUserDataUpdatesResponse;
    using UpdatesPromise = Tessolt::Promise<std::shared_ptr<UpdatesResponse>>;

    // The named entries (declaration order differs from the list order of allUserData).
    static Section<ZarnNet::Glimra::UserData::Onboarding> onboarding;
    static Section<ZarnNet::Glimra::UserData::Equipment> equipment;
    static Section<ZarnNet::Glimra::UserData::Deliveries> deliveries;
    static Section<ZarnNet::Glimra::UserData::Career> career;
    static std::array<Section<ZarnNet::Glimra::UserData::ZoneProgress>, ZarnNet::Glimra::UserData::kCareerZoneCount>
        careerZoneProgress;
    static Section<ZarnNet::Glimra::UserData::Settings> settings;
    static Section<ZarnNet::Glimra::UserData::Stats> stats;
    static Section<ZarnNet::Glimra::UserData::Missions> missions;
    static Section<ZarnNet::Glimra::UserData::Achievements> achievements;
    static Section<ZarnNet::Glimra::UserData::PlayerProgression> playerProgression;
    static Section<ZarnNet::Glimra::UserData::StoreInfo> storeInfo;
    static Section<ZarnNet::Glimra::UserData::AdsInfo> adsInfo;
    static Section<ZarnNet::Glimra::UserData::Versus> versus;
    static Section<ZarnNet::Glimra::UserData::Profile> profile;
    static Section<ZarnNet::Glimra::UserData::RaceEvents> events;
    static Section<ZarnNet::Glimra::UserData::PlayerBuffsInfo> playerBuffsInfo;
    static Section<ZarnNet::Glimra::UserData::Teams> teams;
    static Section<ZarnNet::Glimra::UserData::EventsLog> eventsLog;
    static Section<ZarnNet::Glimra::UserData::WalletCurrencies> walletCurrencies;
    static Section<ZarnNet::Glimra::UserData::WalletGeneralItems> walletGeneralItems;
    static Section<ZarnNet::Glimra::UserData::WalletSnowmobileDecals> walletSnowmobileDecals;
    static Section<ZarnNet::Glimra::UserData::WalletSnowmobileParts> walletSnowmobileParts;
    static Section<ZarnNet::Glimra::UserData::WalletRiderGear> walletRiderGear;
    static Section<ZarnNet::Glimra::UserData::DrillyardInfo> drillyardInfo;
    static Section<ZarnNet::Glimra::UserData::League> league;
    static Section<ZarnNet::Glimra::UserData::DailyDash> dailyDash;
    static Section<ZarnNet::Glimra::UserData::Nitro> nitro;
    static Section<ZarnNet::Glimra::UserData::ModsUserData> mods;

    static constexpr double syncIntervalSeconds = 120;
    static constexpr const char* kManifestFileName = "Unencrypted-Manifest.glmx";

    // The manifest timestamp: server milliseconds of the last applied pull; 0 before any.
    static inline int64_t timestamp = 0;
    // When the last pull was applied; the minimum makes the next request for data pull.
    static inline ZarnothUtils::DateTime lastSyncTime = ZarnothUtils::DateTime::MinValue();
    static inline bool didLoadAll = false;
    static inline bool showDiskFullPopup = false;
    static inline std::string diskFullPath;
    static inline bool hasSeenDiskFullPopupThisSession = false;

    // The 33 sections in list order.
    static const std::vector<SectionBase*>& allUserData();
    static SectionBase* Find(const std::string& fieldId);
    template <class T>
    static Section<T>& Get(int32_t index = -1) {
        return static_cast<Section<T>&>(*Find(Section<T>::GetFieldId(index)));
    }
    static ZarnothUtils::Path manifestSavePath();
    static ZarnNet::Glimra::UserData::UserDataUploader& userDataUploader();

    // The start-up load (and the refresh after a race): reads the manifest and every section
    // file not read yet, then pulls once when a pull is due. Never fails.
    static Tessolt::Promise<> DownloadAll();
    static Tessolt::Promise<> DownloadAll(const Listener& listener);
    // Every update of the account from timestamp 0, not applied (the caller decides).
    static UpdatesPromise ForceDownloadAll(const Listener& listener = {});
    // Whether a section asked for now would pull.
    static bool IsPullDue();
    // The shared pull from the manifest timestamp, applied before it resolves.
    static UpdatesPromise Pull();

    static void DidDownloadUserData(const UpdatesResponse& answer);
    static void SaveManifest(const UpdatesResponse& answer);
    static void UploadUserData();
    static void ClearMemoryCache();
    static void ClearFiles();
    static void UpdateGameVersion();
    static bool IsUserInATeam();
    // Signing in to an existing account: its data replaces the local sections.
    static void AdoptAccountData(const UpdatesResponse& answer);

    // Shows the alert once per run when a write found the disk full (UserDataServices::showAlert;
    // without it a log line).
    static void ShowDiskFullIfNeeded();
    // Raises the flag for the foundation's disk-full detection (FoundationServices::onDiskFull).
    static std::function<void(const std::string& path)> DiskFullHandler();
    // What the backend client calls with every pulled answer (NetServices::applyUserDataUpdates).
    static std::function<void(const UpdatesResponse&)> UpdatesApplier();

    // Writes the manifest file from the current state.
    static void WriteManifest();
    // Back to the start-of-run state: sections fresh, no manifest state, queue empty (tests).
    static void ResetForTests();
    static void ResetDiskFullState();
};
