/*
 * Takes the game from its first frame to the main menu, a first race, a login popup or a special
 * race mode. Boot is a coroutine that waits for consent, analytics, nations and assets; it hands
 * over to LoadCredentials, then InitializeGame, whose promise chain loads tables and player data
 * before StartGame picks the destination. A failed chain ends in FailInitialization, which can
 * start InitializeGame again. Stage, start location and first-start flag live in the shared
 * Startup() record, while `ready_` tells a developer harness how the start went. Callbacks that
 * may outlast the component reach it through handles.
 */
#include "app/EntryPoint.h"

#include "app/AppObjects.h"
#include <clocale>
#include <locale>
#include <memory>
#include <utility>
#include <vector>

#include "app/UpdateManager.h"
#include "ads/AdDeliveryTimeReductionManager.h"
#include "ads/AdsManager.h"
#include "ads/RemoteBillboardLoader.h"
#include "ads/consent/ConsentManager.h"
#include "ads/consent/ConsentPopup.h"
#include "app/notifications/Reminders.h"
#include "app/startup/StartupErrorPopup.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "progression/ProgressionObjects.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/achievements/SkillSchoolSkills.h"
#include "progression/duels/VersusRanking.h"
#include "progression/duels/VersusRewards.h"
#include "progression/events/DailyDashManager.h"
#include "menus/accounts/HelpManager.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/ReferralRewards.h"
#include "core/Application.h"
#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "engine/Graphics.h"
#include "engine/render/RenderHelpers.h"
#include "foundation/util/DebugStopwatch.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageCatalogues.h"
#include "garage/GarageContent.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"
#include "garage/StartEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "level/UnsyncedTrackStats.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "race/core/BackgroundMode.h"
#include "race/modes/GeneticMode.h"
#include "race/modes/GlimraDevMode.h"
#include "race/modes/TestMode.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/LastOnline.h"
#include "net/endpoints/GameEndpoints.h"
#include "platform/notifications/Notifications.h"
#include "platform/ui/UiHooks.h"
#include "progression/career/CareerCSVManager.h"
#include "progression/career/CareerCacheLevelData.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/OpponentsPower.h"
#include "progression/economy/StoreManager.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/core/PlayerInput.h"
#include "ui/framework/EventGraphics.h"
#include "ui/framework/LoadingScreen.h"
#include "menuscene/MenuBackground.h"
#include "ui/framework/StandardPopups.h"
#include "menus/accounts/LoginPopup.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"
#include "app/RaceResources.h"
#include "ui/framework/UIResources.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "progression/missions/MissionManager.h"
#include "ui/framework/BackButtonHandler.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Settings.h"

namespace glimra::app {

namespace {

using Tessolt::Promise;
using Tessolt::Value;
using ZarnothUtils::Log;
namespace su = startup;

// The menus' top bar; null while there is none.
TopBarView* MenusTopBar() {
  // There are two ways to have no top bar: the service entry was not filled, or it was and returns
  // null. Callers have to test just the result.
  const auto& topBar = UIServices::Get().topBar;  // the one top bar
  return topBar ? topBar() : nullptr;
}

constexpr const char* kTestIntent = "dummyIntent";
constexpr const char* kTestIntentText = "You just tapped a test notification.";
constexpr float kAssetPackWaitSeconds = 1.5f;
constexpr float kRescheduleAfterSeconds = 3600;

using ZarnothUtils::BuildInfo;

// The environment's locale is logged; numbers keep the classic format ("." decimal point)
// whatever it is, for every table, setting and server text the game reads or writes.
void UseClassicNumbers() {
  std::string name = "C";
  try {
    name = std::locale("").name();
  } catch (const std::runtime_error&) {
    // An unknown locale in the environment: the program runs in the classic one anyway.
  }
  engine::Log::Info("Current culture: " + name);
  // C functions such as strtod follow setlocale, while C++ streams take the global locale in force
  // when they are created, so both are set, and before the tables are read. Under a locale with a
  // decimal comma, strtod would read "1.5" as 1.
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
  engine::Log::Info(std::string("Decimal separator: ") + std::localeconv()->decimal_point);
}

}  // namespace

// Creates the object that carries the whole start and keeps it across scene changes. The popup
// templates are registered first because the start may need an error popup before the rest of the
// interface is registered in InitializeGame.
EntryPoint* EntryPoint::Create(bool developerStart) {
  // The popups' templates (the start's error and login popups need them).
  RegisterRacePopups();
  ConsentPopup::Register();
  startup::StartupErrorPopup::Register();
  auto object = engine::GameObject::Create(objectName);
  engine::DontDestroyOnLoad(*object);
  EntryPoint* entry = object->AddComponent<EntryPoint>();
  // Boot, FailInitialization and StartGame branch on this flag, so it has to be set before the
  // component's Start runs.
  entry->developerStart_ = developerStart;
  // Kept as a handle, so current() gives null once the object has been destroyed.
  Startup().current = engine::Handle<EntryPoint>(entry);
  return entry;
}

EntryPoint* EntryPoint::current() { return Startup().current.Get(); }
bool EntryPoint::isShuttingDown() { return Startup().isShuttingDown; }
bool EntryPoint::isFirstStartup() { return Startup().isFirstStartup; }
EntryPoint::StartLocation EntryPoint::startLocation() { return Startup().startLocation; }
void EntryPoint::SetStartLocation(StartLocation location) { Startup().startLocation = location; }
StartupStage EntryPoint::stage() { return Startup().stage; }

void EntryPoint::Start() { StartRoutine(Boot()); }

// Runs over many frames, and the order of its waits matters: consent is settled before analytics
// is enabled, and analytics has answered before its remote settings are requested. Nations, assets
// and remote settings are then waited for together. The last line passes control to
// LoadCredentials, and from there on promises carry the start.
engine::Routine EntryPoint::Boot() {
  if (Startup().hasStarted) {
    // The first scene entered again: only the main menu opens again (a harness goes on at once).
    if (developerStart_) {
      co_await engine::NextFrame{};
      // What the first start loaded is still in place, so there is nothing to load again. The
      // check matters because a promise may be settled only once.
      if (ready_.State() == Tessolt::DeferredState::Pending) ready_.Resolve();
      co_return;
    }
    // Adopts a loading screen that is already showing, so that OpenMainMenu closes it when the
    // menu is about to open.
    if (LoadingScreen* screen = LoadingScreen::weakInstance(); screen && screen->isShowing()) loading = screen;
    co_await engine::NextFrame{};
    OpenMainMenu();
    co_return;
  }
  Startup().hasStarted = true;
  Startup().stage = StartupStage::Running;
  const ZarnothUtils::DebugStopwatch stopwatch;
  // The back key is heard from the first frame on, in every kind of start.
  BackButtonHandler::EnsureExistance();
  if (BackButtonHandler* back = BackButtonHandler::instance()) back->quitsWhereNothingTakesIt = developerStart_;
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::Never);
  engine::Log::Info("Game started\n- Version: " + BuildInfo::version() + "\n- Branch: " + BuildInfo::branch());
  UseClassicNumbers();
  platform::Notifications::Init();
  EventGraphicsManager::Init(LoadingScreenSpriteHandler::LoadShipped());
  // Reset before the asset step is launched, since RequiredAssetStep sets it to true from a
  // callback and WaitingPhaseDone reads it.
  areRequiredAssetsLoaded = false;
  DownloadableAssetManager::Initialize(self()).Then([this] { RequiredAssetStep(); });
  // Read before the consent step, which may change the answer: once the player has accepted there,
  // a first start would look like a later one. The value is used again for restoring purchases and
  // for a retry.
  Startup().isFirstStartup = !ConsentManager::agreedToTos();
  // A developer harness asks no one for consent.
  if (!developerStart_) co_await ConsentManager::ResolveConsent();

  Analytics::Init();
  ConsentManager::UpdateConsent();
  SetLoggingSettings();
  Tessolt::PromiseFactory::GlobalHost();
  if (auto* graphics = engine::Graphics::latest()) graphics->SetVerticalSync(false);
  Audio::run().menuTheme = Audio::Theme::Default;
  Audio::run().raceTheme = Audio::Theme::Default;
  // Opened only when no screen was adopted. A developer harness gets none, so later code has to
  // allow for `loading` being null.
  if (!loading && !developerStart_) {
    loading = &LoadingScreen::OpenImmediate();
    loading->InitStandard(false);
  }
  Analytics::EnableAnalytics();
  Analytics::StartupEvent("agreed_to_terms_of_service");
  // Without its libraries analytics never starts collecting: start-up goes on without it.
  auto analyticsReady = [] {
    return Analytics::run().areFirebaseAnalyticsInitialized || Analytics::hasAnsweredDependencyCheck();
  };
  co_await engine::WaitUntil{analyticsReady};

  Analytics::InitRemoteConfig();
  LoadNations();
  // Set right before the loop that counts it down, so time spent on consent or analytics does not
  // use up the wait for asset packs.
  assetBundleTimer = kAssetPackWaitSeconds;
  while (!WaitingPhaseDone()) co_await engine::NextFrame{};

  if (Analytics::isFirebaseRemoteConfigUpToDate() && ConsentManager::hasResolvedConsent())
    AdsManager::UpdateNativeAdsAvailability();
  RemoteBillboardLoader::EnsureExistance();
  stopwatch.Report("Start-up waited for its assets and consent");
  LoadCredentials(Startup().isFirstStartup);
}

// Called once a frame by Boot; true lets the start go on. Nations and an answer about the remote
// settings are required in every build. An app bundle build does not look at
// areRequiredAssetsLoaded and relies on the timer instead. The timer starts above zero and is
// lowered only after the check, so at least one frame passes here.
bool EntryPoint::WaitingPhaseDone() {
  // Remote settings that could not be initialised read their defaults.
  if (didLoadNations && (BuildInfo::buildAppBundle || areRequiredAssetsLoaded) && assetBundleTimer <= 0 &&
      (Analytics::isFirebaseRemoteConfigInitialized() || Analytics::hasRemoteConfigAnswered()))
    return true;
  // Only packs that still need downloading, or failed to, hold start-up, on the real clock.
  using Status = ZarnothUtils::PlayAssetDeliveryDownloader::Status;
  const Status status = ZarnothUtils::PlayAssetDeliveryDownloader::cachedStatus();
  // While a pack is outstanding, the 1.5 seconds run down in real time: frames of 0.1 seconds let
  // the start through after about 15 of them, whether or not the download has finished. In the
  // other cases the timer drops below zero at once and holds nothing up beyond the next check.
  if (BuildInfo::buildAppBundle && status != Status::Uninitialized && status != Status::Completed)
    assetBundleTimer -= engine::Time::unscaledDeltaTime();
  else
    assetBundleTimer = -1;
  return false;
}

// Asks for the packs' status first and downloads only when they are not complete. Either way
// areRequiredAssetsLoaded becomes true only after the packs are reported or downloaded in full.
// The component may be gone by the time a callback runs, hence the handle test in both.
void EntryPoint::RequiredAssetStep() {
  using Downloader = ZarnothUtils::PlayAssetDeliveryDownloader;
  engine::Handle<EntryPoint> me(this);
  Downloader::GetStatus(self()).Then([me](const Downloader::Status& status) {
    EntryPoint* entry = me.Get();
    if (!entry) return;
    if (status == Downloader::Status::Completed) {
      entry->areRequiredAssetsLoaded = true;
      return;
    }
    // A failed download changes nothing for start-up.
    Downloader::DownloadAll(entry->self())
        .Then([me] {
          if (EntryPoint* e = me.Get()) e->areRequiredAssetsLoaded = true;
        })
        .Fail([] {});
  });
}

// Boot's waiting loop does not end until didLoadNations is true, so a failure must lead to another
// try: the error popup is given a callback that calls this method again. Each failed try is
// reported to analytics with its reason.
void EntryPoint::LoadNations() {
  engine::Handle<EntryPoint> me(this);
  UserNation::LoadNations(self())
      .Then([me] {
        Analytics::StartupEvent("load_nations_success");
        if (EntryPoint* entry = me.Get()) entry->didLoadNations = true;
      })
      .Fail([me](const Value& reason) {
        const std::string message = Tessolt::ValueText(reason);
        if (GenericErrorPopup* popup = Popup<GenericErrorPopup>::Open())
          popup->Init(LocalizationUtil::Translate("Popup/GenericErrorPopup/Error"),
                      LocalizationUtil::Translate("Popup/GenericErrorPopup/NationFail") + " " + message, [me] {
                        if (EntryPoint* entry = me.Get()) entry->LoadNations();
                      });
        Analytics::StartupEvent("load_nations_error", message);
      });
}

// Leads on to InitializeGame whether there is no file, a good one or a broken one; only a good one
// sets the credential. The start therefore goes on logged out instead of stopping at a damaged
// file.
void EntryPoint::LoadCredentials(bool firstStartup) {
  const ZarnothUtils::Path& path = GamePaths::credential();
  std::error_code ec;
  // The overload with an error code does not throw. A path that cannot be examined gives false and
  // is treated like a missing file.
  if (!std::filesystem::exists(path.unsafePath(), ec)) {
    Analytics::StartupEvent("no_credentials_file");
    InitializeGame(firstStartup);
    return;
  }
  engine::Handle<EntryPoint> me(this);
  ZarnNet::Credential::Load(self(), path)
      .Then([](const std::shared_ptr<ZarnNet::Credential>& credential) {
        Analytics::StartupEvent("load_credentials_success");
        ZarnNet::Net().credential = credential;
      })
      .Fail([](const Value& reason) { Analytics::StartupEvent("load_credentials_error", Tessolt::ValueText(reason)); })
      .Finally([me, firstStartup] {
        // Placed in Finally, so it runs after the credential has been stored or the error
        // reported; the later steps ask whether the player is logged in.
        if (EntryPoint* entry = me.Get()) entry->InitializeGame(firstStartup);
      });
}

// The table loads are started together, and the steps after them run one by one: player data,
// wallet, start equipment, career files, level metadata, then StartGame. A rejection anywhere
// skips the remaining steps and reaches FailInitialization. Its popup can call this method again,
// so the code before the chain has to bear being run twice.
void EntryPoint::InitializeGame(bool firstStartup) {
  Startup().stage = StartupStage::Running;
  // A retry reads the tables into empty catalogues: read over the first try's, every id would be
  // a duplicate.
  if (initializeAttempts_++ > 0) {
    GarageObjects::Edit([](GarageObjects& r) { r.catalogues = std::make_shared<GarageCatalogues>(); });
    ProgressionObjects::Edit([](ProgressionObjects& r) { r.tables = std::make_shared<ProgressionTables>(); });
  }
  const engine::Handle<engine::Component> host = self();
  engine::Handle<EntryPoint> me(this);
  Analytics::StartupEvent("tweening_initiated");
  ZarnothUtils::TimeUtil::UpdateTimeZoneInfo();
  Analytics::StartupEvent("updated_time_zone");
  // The level layer's templates, unless a developer harness registered them already.
  if (!engine::Resources::Has(LevelManager::templateAttribute.path)) LevelEnvironments::RegisterAll();
  // The interface's templates, unless main or a harness registered them already. The main menu
  // stands for them all: a harness may have registered the framework's canvases alone.
  if (!UIResources::Has(std::string(UIResources::kMenus) + "MainMenu")) RegisterInterfaceResources();
  LevelManager::instance();
  MissionManager::instance();
  UnsyncedTrackStats::LoadIfNeeded();
  Analytics::StartupEvent("loaded_virtual_items");
  const bool effectsLoaded = Effects().Load();
  // Logos, sub-brand pictures and plate fonts; without them the garage still works, plainer.
  GarageContent::LoadArt();
  PlayerInput::SetMultiTouchEnabled(false);

  std::vector<Promise<>> tables;
  // Without the effects no table load is started. `loaded` is then a rejected promise, so this
  // failure takes the same path to the error popup as any other.
  if (effectsLoaded) {
    tables.push_back(BikeUpgrades().Load(host));
    tables.push_back(ModItems().Load(host).Untyped());
    tables.push_back(RiderGears().Load(host));
    tables.push_back(ItemColors().Load(host));
    tables.push_back(CSVRewardManager::Load(host));
    tables.push_back(MissionManager::instance().LoadDailyGoals(host));
    tables.push_back(::StoreManager::LoadStoreOffers(host));
    tables.push_back(::VersusRanking::LoadRankings(host));
    tables.push_back(UpgradeCosts().LoadCosts(host));
    tables.push_back(ReferralRewards::Load(host));
    tables.push_back(AdDeliveryTimeReductionManager::Load(host));
    tables.push_back(achievements::AchievementManager::LoadAchievements(host));
    tables.push_back(GarageStore().Load(host));
    tables.push_back(::DailyDashManager::LoadDefaultRewards(host));
  }
  Promise<> loaded = effectsLoaded
                         ? Promise<>::All(host, std::move(tables)).Untyped()
                         : Promise<>::Reject(Value(std::string("the effects data asset could not be loaded")));
  // Each step returns the promise the next one waits for; a synchronous failure rejects on the
  // next frame, since a promise already settled when returned would never be heard of.
  loaded
      .Then([host](const Value&) -> Promise<> {
        Analytics::StartupEvent("loaded_cvs_files");
        ::VersusRewards::ConvertItemGroupsRewardsToActualItems();
        ::StoreManager::InitAllTimeSpans();
        ::StoreManager::ClearDeprecatedItems(host);
        // The section's default record was made before the catalogue could fit its sled; made
        // again now, a fresh install starts on a whole sled with nothing to repair.
        if (!PlayerData().equipment.isLoaded) PlayerData().equipment.data = {};
        return PlayerData().DownloadAll();
      })
      .Then([](const Value&) -> Promise<> {
        Analytics::StartupEvent("loaded_user_data");
        // A missing frame set rejects the chain and so stops the start, unlike the garage art
        // above, which the game can do without.
        if (!ProfileFrames().Load())
          return Promise<>::Reject(Value(std::string("the profile frames could not be loaded")));
        return Wallet::Load();
      })
      .Then([me, host](const Value&) -> Promise<> {
        Analytics::StartupEvent("loaded_wallet");
        StartEquipment::Take(PlayerData().equipment.data);
        Analytics::StartupEvent("took_start_equipment");
        AdsManager::instance()->InitializeInterstitialAdTimer();
        // Score synchronisation and the check for a new user name need an account, so a player who
        // is logged out skips them and goes straight on to the career files.
        if (ZarnNet::GlobalSettings::isLoggedIn()) {
          ZarnNet::HighscoreManager::SyncNow();
          ::HelpManager::EnsureExistance();
          if (EntryPoint* entry = me.Get()) entry->CheckForUsernameChange();
        }
        // The career's own files: the opponents' sleds, and downloads an earlier run left unfinished.
        OpponentsPowerManager::Load();
        ::CareerCacheLevelData::RemoveStaleDownloads();
        return ::CareerTrackDataManager::InitLevelIdsSavedOnDisk(host);
      })
      .Then([host](const Value&) -> Promise<> { return ::CareerCSVManager::LoadCareerSheetInformation(host); })
      .Then([host](const Value&) -> Promise<> {
        // Both metadata loads settle, well or not, before the step ends.
        struct Metas {
          Tessolt::Deferred<> done;
          bool bundled = false, cached = false;
        };
        // Shared by both callbacks through `settle`, since the flags and the deferred have to
        // outlive this step's function.
        auto metas = std::make_shared<Metas>();
        auto settle = [metas](bool Metas::*flag) {
          metas.get()->*flag = true;
          // Whichever load settles second resolves the step. If the cached metadata ends first,
          // only `cached` is true and nothing happens; the bundled load then sets its flag and
          // resolves. Finally calls this after a failure too, so a failed load cannot hold up the
          // start.
          if (metas->bundled && metas->cached) metas->done.Resolve();
        };
        LevelManager* manager = LevelManager::instance();
        manager->LoadBundledLevelMetas(host).Finally([settle] { settle(&Metas::bundled); });
        manager->LoadCachedLevelMetas(host).Finally([settle] { settle(&Metas::cached); });
        achievements::AchievementManager::LoadAchievementProgress(
            achievements::SkillSchoolSkills(achievements::ShippedSkillsFile()));
        return metas->done.Promise();
      })
      .Then([me, firstStartup] {
        Analytics::StartupEvent("did_set_language");
        UpdateManager::instance()->Init();
        FXCanvas::ActivateCanvas();
        if (EntryPoint* entry = me.Get()) entry->StartGame(firstStartup);
      })
      .Fail([me](const Value& reason) {
        if (EntryPoint* entry = me.Get()) entry->FailInitialization(Tessolt::ValueText(reason));
      });
}

// A waiting harness learns of the failure through the rejected `ready_` and gets no popup. In an
// ordinary start the player chooses between another try and quitting.
void EntryPoint::FailInitialization(const std::string& reason) {
  Log::Error("Failed to initialize game: {0}", reason);
  Analytics::StartupEvent("failed_to_initialize_game", reason);
  Startup().stage = StartupStage::Failed;
  // A retry can fail as well and come here a second time, when the promise is no longer pending
  // and must be left alone.
  if (ready_.State() == Tessolt::DeferredState::Pending) ready_.Reject(Value(reason));
  if (developerStart_) return;
  engine::Handle<EntryPoint> me(this);
  su::StartupErrorPopup::Open(
      "Failed to initialize game: " + reason,
      [me] {
        // The flag recorded in Boot is passed again, so a retried first start still counts as the
        // first and restores purchases.
        if (EntryPoint* entry = me.Get()) entry->InitializeGame(Startup().isFirstStartup);
      },
      [] { engine::Application::Quit(); });
}

// Asks the backend for the account and takes over a user name that differs from the stored one. A
// failed request is ignored and the known name stays.
void EntryPoint::CheckForUsernameChange() {
  auto credential = ZarnNet::Net().credential;
  if (!credential) return;
  auto answer = ZarnNet::API::GetUser::SendRequest(self(), [](ZarnNet::API::GetUserRequest&) {});
  answer.Fail([] {});
  answer.Done([](const std::shared_ptr<ZarnNet::API::GetUserResponse>& answer) {
    // Fetched again instead of captured, because the credential may have been replaced or removed
    // while the request was under way.
    auto current = ZarnNet::Net().credential;
    if (!answer || !current) return;
    const std::string& name = answer->user.username;
    // An empty or unchanged name needs no work. Before the player data is fully loaded the answer
    // is dropped, since the profile saved below might not have been read yet.
    if (name.empty() || name == current->username || !PlayerData().didLoadAll) return;
    current->username = name;
    current->Save();
    auto& profile = PlayerData().profile;
    // A check that found no old player is marked as not done, so that it can be made again under
    // the new name. A player already found to be an old one keeps that result.
    if (profile.data.hasCheckedIfIsOldPlayer && !profile.data.wasOldPlayer) {
      profile.data.hasCheckedIfIsOldPlayer = false;
      profile.Save();
    }
    if (TopBarView* bar = MenusTopBar(); bar && bar->isActive()) bar->InitProfile();
  });
}

// The last step of the start. It counts the session, synchronises what is due, starts purchases
// and resolves `ready_`; a developer start ends there. Otherwise a start location set beforehand
// comes first, then the login popup, then the first race or the main menu.
void EntryPoint::StartGame(bool firstStartup) {
  auto& settings = PlayerData().settings;
  settings.data.PokeSessionCount(true);
  settings.Save();
  ZarnNet::LastOnline::UpdateLastTimeOnline(self());
  // The player data owns the wallet, loaded by now.
  if (auto& wallet = PlayerData().wallet(); ZarnNet::GlobalSettings::isLoggedIn() && wallet.isTimeToSynchronize())
    wallet.Synchronize();
  // The purchase gateway starts with the game: the first start restores what the store holds.
  if (Purchases* purchases = Purchases::instance()) {
    purchases->isRestoringPurchases = firstStartup;
    purchases->LogAnalyticsInitPurchasesStatus();
  }
  // Ends the Never set in Boot, which kept the screen from switching off during the loading.
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::SystemSetting);

  Onboarding::VersionOnboarding::RunStartupSteps();

  const StartLocation location = startLocation();
  // The genetic, background and test starts have no use for the loading screen, so it is closed
  // here. The default start keeps it until the menu or first race takes over, and the developer
  // race receives it as an argument.
  if (location != StartLocation::Default && location != StartLocation::GlimraDevMode && loading) {
    loading->Close();
    loading = nullptr;
  }
  const std::string intent = platform::Notifications::GetLastLocalNotificationIntent();
  if (!intent.empty())
    engine::Log::Info("Opened from a notification with the intent " + intent +
                      (notifications::IsKnownIntent(intent) ? "" : " (not one of the game's)"));
  if (intent == kTestIntent) {
    engine::Log::Info(kTestIntentText);
    platform::UiHooks::ShowNonLocalizedAlert(1, "", kTestIntentText, "", "", 0);
  }
  // Set before `ready_` resolves, so code woken by the promise already sees a finished start.
  Startup().stage = StartupStage::Done;
  if (ready_.State() == Tessolt::DeferredState::Pending) ready_.Resolve();
  // A developer harness takes over here.
  if (developerStart_) return;

  if (location == StartLocation::GeneticGame) {
    GeneticMode::LoadGame().Fail([](const Tessolt::Value& reason) {
      engine::Log::Error("The genetic training could not start: " + Tessolt::ValueText(reason));
    });
  } else if (location == StartLocation::BackgroundMode) {
    BackgroundMode::StartGame().Fail([](const Tessolt::Value& reason) {
      engine::Log::Error("The background race could not start: " + Tessolt::ValueText(reason));
    });
  } else if (location == StartLocation::TestGame) {
    TestMode::LoadGame(false).Fail([](const Tessolt::Value&) { engine::Log::Error("The test race could not start"); });
  } else if (location == StartLocation::GlimraDevMode) {
    // The developer race closes start-up's loading screen once its riders stand at the line.
    GlimraDevMode::LoadGame(std::exchange(loading, nullptr)).Fail([](const Tessolt::Value&) {
      engine::Log::Error("The developer race could not start");
    });
  } else if (showLoginPopup) {
    ShowLogin();
  } else {
    Analytics::StartupEvent("refresh_daily_goals");
    MissionManager::instance().RefreshDailyGoals();
    if (Onboarding::MainMenuOnboarding::WantToStartDirectlyInRace()) {
      PlayFirstTrack();
    } else {
      OpenMainMenu();
    }
  }
  Audio::SetMuted(settings.data.generalDisableSound);
}

namespace {

// Waits for the start button to be enabled and then presses it in the player's place. The wait
// also ends when the screen is destroyed or hidden; otherwise the routine would go on for ever
// after a cancelled load.
engine::Routine EnterHeldRace(engine::Handle<LoadingScreen> held) {
  auto ready = [held] {
    const LoadingScreen* screen = held.Get();
    return !screen || !screen->isShowing() || screen->isRaceButtonEnabled();
  };
  co_await engine::WaitUntil(ready);
  LoadingScreen* screen = held.Get();
  // Tested again because the wait has several ways to end, and only an enabled button on a visible
  // screen should be pressed.
  if (!screen || !screen->isShowing() || !screen->startRaceButton) co_return;
  // The first race's screen hides its button (nothing for the new player to press); the
  // press is still the way into the race.
  screen->startRaceButton->gameObject().SetActive(true);
  screen->OnClickedStartRace();
}

}  // namespace

// Both a refusal by the onboarding and a failed load fall back to the main menu, so a new player
// is not left behind the loading screen.
void EntryPoint::PlayFirstTrack() {
  // The race's music, quiet until the race brings it up.
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 0.0f, 0.0f, true, 0.0f);
  engine::Handle<EntryPoint> me(this);
  Onboarding::MainMenuOnboarding::PlayFirstTrack(engine::Handle<engine::Component>(this))
      .Then([me](bool started) {
        EntryPoint* entry = me.Get();
        if (!entry) return;
        if (!started) {
          entry->OpenMainMenu();
          return;
        }
        // The race loads behind the held screen; once it is ready its start-race press takes
        // the new player in, as the player's own press would.
        LoadingScreen* held = std::exchange(entry->loading, nullptr);
        // Pressed only if the screen held since the start is still the current one; had another
        // taken its place, the press would not belong to this race. `loading` is null by now, so
        // OpenMainMenu cannot close the race's screen.
        if (held && held == LoadingScreen::weakInstance()) entry->StartRoutine(EnterHeldRace(held));
      })
      .Fail([me](const Value& reason) {
        Analytics::StartupEvent("failed_to_start_onboarding_track", Tessolt::ValueText(reason));
        if (EntryPoint* entry = me.Get()) entry->OpenMainMenu();
      });
}

// The loading screen is closed before the popup opens, and the popup's closing leads on to the
// main menu. If the popup cannot be opened the menu follows directly, so a failure here does not
// end the start.
void EntryPoint::ShowLogin() {
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1.0f, 5.0f, true, 1.0f);
  if (loading) {
    loading->Close();
    loading = nullptr;
  }
  Analytics::StartupEvent("show_login");
  LoginPopup* popup = LoginPopup::Open();
  if (!popup) {
    OpenMainMenu();
    return;
  }
  popup->SetOpaqueBackground(true);
  engine::Handle<EntryPoint> me(this);
  popup->onClose = [me] {
    Analytics::StartupEvent("login_complete");
    if (EntryPoint* entry = me.Get()) entry->OpenMainMenu();
  };
}

void EntryPoint::OpenMainMenu() {
  engine::Handle<EntryPoint> me(this);
  // Run once the background has loaded or failed to load. The loading screen stays up until then
  // and is closed just before the menu opens, so the player does not look at an empty scene
  // meanwhile.
  auto open = [me] {
    EntryPoint* entry = me.Get();
    if (!entry) return;
    if (entry->loading) {
      entry->loading->Close();
      entry->loading = nullptr;
    }
    Analytics::StartupEvent("open_main_menu");
    TopBarView::Activate(true);
    Menu<MainMenu>::Open([me] {
      platform::Notifications::RescheduleLocalNotifications();
      Analytics::StartupEvent("main_menu_opened");
      // OnApplicationPause reads this flag and plans no notifications before the menu has been
      // reached.
      if (EntryPoint* e = me.Get()) e->didEnterMainMenu = true;
      ZarnNet::Net().isAdDownloadingEnabled = true;
    });
  };
  // Without its background the menu still opens.
  MenuBackground::Load().Then(open).Fail([open](const Value& reason) {
    Log::Error("The menu background could not be loaded: " + Tessolt::ValueText(reason));
    open();
  });
}

// Called with true on leaving the game and with false on coming back. Preferences are written both
// times, since a suspended app may be ended by the system without further notice. Notifications
// are planned again only on return, outside a race, and when the last planning is over an hour
// old: after one at 10:00, a return at 10:30 changes nothing, while one at 11:05 plans them anew.
void EntryPoint::OnApplicationPause(bool paused) {
  engine::Preferences::Save();
  if (!paused &&
      ZarnothUtils::TimeUtil::IsOlderThanSeconds(
          ZarnothUtils::DateTime(platform::Notifications::State().lastRescheduleTime, ZarnothUtils::DateTimeKind::Utc),
          kRescheduleAfterSeconds) &&
      didEnterMainMenu && GameMode::current() == nullptr)
    platform::Notifications::RescheduleLocalNotifications();
  auto& settings = PlayerData().settings;
  // The order of the conditions matters: until all player data is loaded the session count is not
  // touched, and nothing is saved over a record not yet read. After that, a save follows only when
  // the call returns true.
  if (PlayerData().didLoadAll && settings.data.PokeSessionCount(!paused)) settings.Save();
}

void EntryPoint::OnDestroy() { PlayerData().settings.data.PokeSessionCount(false); }

void EntryPoint::OnApplicationQuit() {
  Startup().isShuttingDown = true;
  Log::CrashlyticsLog("quit", "", ZarnothUtils::LogType::Log);
}

void EntryPoint::OnLowMemoryWarning() {
  Log::Warning("Low memory warning received from the OS!");
  Log::CrashlyticsLog("Low Memory Warning!", "EntryPoint.OnLowMemoryWarning()", ZarnothUtils::LogType::Warning);
  engine::Assets::UnloadUnusedAssets();
}

// The returned promise resolves when StartGame is done, or at once if the game had already
// started, and is rejected by FailInitialization. A harness attaches its own work to it.
Promise<> StartDeveloperStartup() { return EntryPoint::Create(true)->ready(); }

void EntryPoint::OnClickDrillyardButton() { Menu<DrillyardSkillMenu>::Open(); }

}  // namespace glimra::app
