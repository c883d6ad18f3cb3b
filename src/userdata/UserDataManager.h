#pragma once
// The registry of the player's 33 save sections: it creates each once, loads them all at
// start-up, keeps the manifest (the server timestamp up to which updates have been pulled,
// "Unencrypted-Manifest.glmx"), applies every pulled answer to every section in list order,
// batches the sections' uploads into one request at a time ("UserDataUploader", late in the
// frame), and shows the disk-full alert once per run.
//
// Start-up pulls only after every section file has been read, so a pulled value can never be
// overwritten by an older file that was still being read. All of it runs on the main thread.

//
// One object holds them: the program's is installed by start-up (src/app) into the
// UserDataObjects record and reached through PlayerData(); a test makes a fresh one. This header
// only declares the sections: include a section's own header to read its record.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Services.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace engine {
class Component;
template <class T>
class Handle;
}  // namespace engine

namespace ZarnothUtils {
class Path;
}

namespace ZarnNet::API {
struct GetUserDataUpdatesResponse;
}  // namespace ZarnNet::API

namespace ZarnNet::Glimra::UserData {

// The career's zone count: one ZoneProgress section per zone.
inline constexpr int32_t kCareerZoneCount = 6;
inline constexpr int32_t kSectionCount = 27 + kCareerZoneCount;

class MyUserDataBlobBase;
template <class T>
class MyUserDataBlob;
class UserDataUploader;

struct Onboarding;
struct Equipment;
struct Deliveries;
struct Career;
struct ZoneProgress;
struct Settings;
struct Stats;
struct Missions;
struct Achievements;
struct PlayerProgression;
struct StoreInfo;
struct AdsInfo;
struct Versus;
struct Profile;
struct RaceEvents;
struct PlayerBuffsInfo;
struct Teams;
struct EventsLog;
struct WalletCurrencies;
struct WalletGeneralItems;
struct WalletSnowmobileDecals;
struct WalletSnowmobileParts;
struct WalletRiderGear;
struct DrillyardInfo;
struct League;
struct DailyDash;
struct Nitro;
struct ModsUserData;
struct NitroTank;

}  // namespace ZarnNet::Glimra::UserData

struct UserDataRunState;

class Wallet;

class UserDataManager : public std::enable_shared_from_this<UserDataManager> {
  // The sections themselves; the named entries below refer into it.
  struct Sections;
  std::unique_ptr<Sections> sections_;

 public:
  template <class T>
  using Section = ZarnNet::Glimra::UserData::MyUserDataBlob<T>;
  using SectionBase = ZarnNet::Glimra::UserData::MyUserDataBlobBase;
  using Listener = engine::Handle<engine::Component>;
  using UpdatesResponse = ZarnNet::API::GetUserDataUpdatesResponse;
  using UpdatesPromise = Tessolt::Promise<std::shared_ptr<UpdatesResponse>>;

  UserDataManager();
  ~UserDataManager();
  UserDataManager(const UserDataManager&) = delete;
  UserDataManager& operator=(const UserDataManager&) = delete;

  // The named entries (declaration order differs from the list order of allUserData).
  Section<ZarnNet::Glimra::UserData::Onboarding>& onboarding;
  Section<ZarnNet::Glimra::UserData::Equipment>& equipment;
  Section<ZarnNet::Glimra::UserData::Deliveries>& deliveries;
  Section<ZarnNet::Glimra::UserData::Career>& career;
  std::array<Section<ZarnNet::Glimra::UserData::ZoneProgress>, ZarnNet::Glimra::UserData::kCareerZoneCount>&
      careerZoneProgress;
  Section<ZarnNet::Glimra::UserData::Settings>& settings;
  Section<ZarnNet::Glimra::UserData::Stats>& stats;
  Section<ZarnNet::Glimra::UserData::Missions>& missions;
  Section<ZarnNet::Glimra::UserData::Achievements>& achievements;
  Section<ZarnNet::Glimra::UserData::PlayerProgression>& playerProgression;
  Section<ZarnNet::Glimra::UserData::StoreInfo>& storeInfo;
  Section<ZarnNet::Glimra::UserData::AdsInfo>& adsInfo;
  Section<ZarnNet::Glimra::UserData::Versus>& versus;
  Section<ZarnNet::Glimra::UserData::Profile>& profile;
  Section<ZarnNet::Glimra::UserData::RaceEvents>& events;
  Section<ZarnNet::Glimra::UserData::PlayerBuffsInfo>& playerBuffsInfo;
  Section<ZarnNet::Glimra::UserData::Teams>& teams;
  Section<ZarnNet::Glimra::UserData::EventsLog>& eventsLog;
  Section<ZarnNet::Glimra::UserData::WalletCurrencies>& walletCurrencies;
  Section<ZarnNet::Glimra::UserData::WalletGeneralItems>& walletGeneralItems;
  Section<ZarnNet::Glimra::UserData::WalletSnowmobileDecals>& walletSnowmobileDecals;
  Section<ZarnNet::Glimra::UserData::WalletSnowmobileParts>& walletSnowmobileParts;
  Section<ZarnNet::Glimra::UserData::WalletRiderGear>& walletRiderGear;
  Section<ZarnNet::Glimra::UserData::DrillyardInfo>& drillyardInfo;
  Section<ZarnNet::Glimra::UserData::League>& league;
  Section<ZarnNet::Glimra::UserData::DailyDash>& dailyDash;
  Section<ZarnNet::Glimra::UserData::Nitro>& nitro;
  Section<ZarnNet::Glimra::UserData::ModsUserData>& mods;

  static constexpr double syncIntervalSeconds = 120;
  static constexpr const char* kManifestFileName = "Unencrypted-Manifest.glmx";

  // The manifest timestamp: server milliseconds of the last applied pull; 0 before any.
  int64_t timestamp = 0;
  // When the last pull was applied; the minimum makes the next request for data pull.
  ZarnothUtils::DateTime lastSyncTime = ZarnothUtils::DateTime::MinValue();
  bool didLoadAll = false;
  bool showDiskFullPopup = false;
  std::string diskFullPath;
  bool hasSeenDiskFullPopupThisSession = false;

  // Kept for this run only, never written: a fresh object starts them again.
  // Races completed in this session (the ads section's counter); a new session sets it to 0.
  int32_t sessionRacesCompletedCounter = 0;
  // The settings section's first load in this run counts a session; later loads do not.
  bool settingsHaveLoadedOnce = false;
  // Sections that took a value from the server.
  int64_t adoptedCount() const;
  // The nitro tank's capacity and a live object's boost (Nitro's static functions).
  ZarnNet::Glimra::UserData::NitroTank& nitroTank() const;
  // The wallet over the five wallet sections (Wallet.h), made on first use; Wallet::Load
  // replaces it with a new one.
  Wallet& wallet();
  void SetWallet(std::shared_ptr<Wallet> wallet);

  // The 33 sections in list order.
  const std::vector<SectionBase*>& allUserData() const;
  SectionBase* Find(const std::string& fieldId) const;
  template <class T>
  Section<T>& Get(int32_t index = -1) const {
    return static_cast<Section<T>&>(*Find(Section<T>::GetFieldId(index)));
  }
  static ZarnothUtils::Path manifestSavePath();
  // The uploader's scene object, made on first use (UserDataUploader.h).
  ZarnNet::Glimra::UserData::UserDataUploader& userDataUploader();

  // The start-up load (and the refresh after a race): reads the manifest and every section
  // file not read yet, then pulls once when a pull is due. Never fails.
  Tessolt::Promise<> DownloadAll();
  Tessolt::Promise<> DownloadAll(const Listener& listener);
  // Every update of the account from timestamp 0, not applied (the caller decides).
  UpdatesPromise ForceDownloadAll();
  UpdatesPromise ForceDownloadAll(const Listener& listener);
  // Whether a section asked for now would pull.
  bool IsPullDue() const;
  // The shared pull from the manifest timestamp, applied before it resolves.
  UpdatesPromise Pull();

  void DidDownloadUserData(const UpdatesResponse& answer);
  void SaveManifest(const UpdatesResponse& answer);
  void UploadUserData();
  void ClearMemoryCache();
  void ClearFiles();
  void UpdateGameVersion();
  bool IsUserInATeam() const;
  // Signing in to an existing account: its data replaces the local sections.
  void AdoptAccountData(const UpdatesResponse& answer);

  // Shows the alert once per run when a write found the disk full (UserDataServices::showAlert;
  // without it a log line).
  void ShowDiskFullIfNeeded();
  // Raises this object's flag for the foundation's disk-full detection (FoundationServices::onDiskFull).
  // The handlers and the loads hold the object weakly or shared: make it with std::make_shared.
  std::function<void(const std::string& path)> DiskFullHandler();
  // What the backend client calls with every pulled answer (NetServices::applyUserDataUpdates).
  std::function<void(const UpdatesResponse&)> UpdatesApplier();

  // Writes the manifest file from the current state.
  void WriteManifest();
  // Lets go of the uploader's scene object with its queue emptied (an object replaced by a
  // fresh one leaves nothing queued behind).
  void ReleaseUploader();
};

// Where the layers reach the player data: the program's one UserDataManager. Start-up (src/app)
// installs its own; a program that installs none (a tool, a benchmark) gets one made on first use.
struct UserDataObjects : engine::ServicesRecord<UserDataObjects> {
  // Empty: PlayerData() makes one on first use.
  std::shared_ptr<UserDataManager> userData;
  // Empty: UserDataRun() (userdata/UserDataRun.h) makes one on first use.
  std::shared_ptr<UserDataRunState> run;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed player data.
UserDataManager& PlayerData();
