/*
 * Connects the game's systems at start-up by filling services records with functions and
 * installing them. WireServices first makes the long-lived objects that are not there yet, then
 * fills one record after another, then runs the wiring steps that take no record, and last reports
 * what is still missing. Most entries are lambdas that capture nothing and look up the player
 * data, the running game mode or a manager when called, so they follow later changes. Many
 * therefore have to answer for a time when no race runs. ReadReplayFacts is itself one such entry,
 * and MissingRequiredServices is the closing check.
 */
#include "app/ServiceWiring.h"

#include "app/AnsweredServices.h"
#include "ads/AdvertScreen.h"
#include "app/ModsWiring.h"
#include "app/ModesWiring.h"
#include "app/EconomyWiring.h"
#include "app/CareerWiring.h"
#include "app/MenuBackgroundWiring.h"
#include "app/MenusWiring.h"
#include "app/MissionWiring.h"
#include "app/DuelsWiring.h"
#include "app/NitroWiring.h"
#include "app/OnboardingWiring.h"
#include "app/EntryPoint.h"
#include "app/ServiceEntries.h"
#include "app/UpdateManager.h"
#include "menus/accounts/options/DeleteAccountPopup.h"
#include "app/notifications/Reminders.h"
#include "foundation/promise/GlobalSceneBehaviour.h"

#include <algorithm>

#include "engine/EngineServices.h"
#include "engine/ui/InputPointerSource.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/audio/AudioSource.h"
#include "foundation/FoundationServices.h"
#include "foundation/json/JsonUtil.h"
#include "ads/AdsManager.h"
#include "ads/AdsObjects.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "userdata/RaceEvent.h"
#include "progression/economy/PurchaseKeys.h"
#include "userdata/sections/StoreInfo.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageCatalogues.h"
#include "garage/GarageRewards.h"
#include "garage/GarageServices.h"
#include "menus/MenuObjects.h"
#include "menus/editor/Editor.h"
#include "progression/ProgressionObjects.h"
#include "progression/ProgressionServices.h"
#include "progression/economy/StoreManager.h"
#include "ui/UIServices.h"
#include "engine/Graphics.h"
#include <SDL_misc.h>
#include <SDL_video.h>
#include "ui/framework/StandardPopups.h"
#include "garage/SledEquipment.h"
#include "garage/GarageStoreManager.h"
#include "level/LevelServices.h"
#include "level/environments/Props.h"
#include "net/FoundationHooks.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"
#include "platform/analytics/VendorServices.h"
#include "platform/notifications/Notifications.h"
#include "ads/consent/ConsentManager.h"
#include "race/core/RaceButtons.h"
#include "ads/consent/ConsentPopups.h"
#include "ads/consent/ConsentObjects.h"
#include "garage/mods/ModItemManager.h"
#include "physics/PhysicsServices.h"
#include "platform/PlatformServices.h"
#include "platform/ads/Mediation.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "race/RaceObjects.h"
#include "race/RaceServices.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/TeamGoals.h"
#include "race/core/GameMode.h"
#include "race/replay/Replay.h"
#include "race/participant/RaceClock.h"
#include "race/core/hud/SledPowerPanel.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "userdata/BetaLogic.h"
#include "userdata/CachedImageHooks.h"
#include "userdata/ServerClockHooks.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/participant/Player.h"

namespace glimra::app {

// Gives the net code the few facts it needs from a stored replay without showing it the Replay
// type. It parses the bytes into a temporary Replay and copies the finish flag and time from the
// header. sledTier keeps the default of ReplayFacts unless the header names a tier.
ZarnNet::ReplayFacts ReadReplayFacts(const std::vector<std::uint8_t>& bytes) {
  const Replay replay(bytes, 0.0f);
  ZarnNet::ReplayFacts facts;
  facts.didFinish = replay.header.didFinish;
  facts.finishTime = replay.header.finishTime;
  if (replay.header.equipment && replay.header.equipment->is_object()) {
    // The tier is taken only if it is present and a whole number. A bikeTier of 3 is copied, while
    // "3" or 3.0 is passed over; asking the JSON library for an int from a text would throw.
    const auto tier = replay.header.equipment->find("bikeTier");
    if (tier != replay.header.equipment->end() && tier->is_number_integer()) facts.sledTier = tier->get<int>();
  }
  return facts;
}

// The order matters. The shared objects come first because some entries below call PlayerData() at
// once, while wiring, and not later from inside a lambda. Each record must be complete before its
// Install, and the steps that take no record come after the installs. The checks at the end have
// to see the finished result.
void WireServices() {
  // The Missions and Teams sections read their goals back as the mission system's kinds.
  RegisterDailyGoalKinds();
  // Both kinds are registered before the player data is made below, so a section read afterwards
  // can already turn its stored goals into the mission system's types.
  RegisterTeamGoalKinds();
  // The program's player data, garage catalogues, meta game tables, menu state and the adverts'
  // and consent's run state: the app makes them once; a test's fresh ones in place stay.
  if (!UserDataObjects::Get().userData)
    UserDataObjects::Edit([](UserDataObjects& r) { r.userData = std::make_shared<UserDataManager>(); });
  // An existing object is kept, so a second call does not throw away loaded state. This holder is
  // installed whole instead of edited, which replaces the entire record.
  if (!GarageObjects::Get().catalogues) {
    GarageObjects objects;
    objects.catalogues = std::make_shared<GarageCatalogues>();
    GarageObjects::Install(std::move(objects));
  }
  if (!ProgressionObjects::Get().tables)
    ProgressionObjects::Edit([](ProgressionObjects& r) { r.tables = std::make_shared<ProgressionTables>(); });
  if (!MenuObjects::Get().state) MenuObjects::Edit([](MenuObjects& r) { r.state = std::make_shared<MenuState>(); });
  if (!AdsObjects::Get().state) AdsObjects::Edit([](AdsObjects& r) { r.state = std::make_shared<AdsState>(); });
  // Consent includes nothing of the adverts: it tells them through the listener handed here.
  ConsentObjects::Edit([](ConsentObjects& r) {
    // The two are tested one by one, so a test can put in its own listener and still get a fresh
    // state, or the other way round.
    if (!r.state) r.state = std::make_shared<ConsentState>();
    if (!r.adverts) r.adverts = std::make_shared<AdsConsentListener>();
  });

  // The pattern for each record below: fill a local one, let the helpers add their entries, then
  // move it into Install. The local is spent after the move, so a new entry or helper call has to
  // stand before the Install line; set afterwards, it would never reach the installed record.
  engine::EngineServices engineServices;
  engineServices.performanceMode = [] { return PlayerData().settings.data.currentGraphicsOptions.performanceMode; };
  // The picture follows the settings section as it stands at each frame. "graphicsQuality",
  // "graphicsParticleQuality" and "graphicsColorCorrection" are stored and synced only: nothing
  // in the game reads them.
  engineServices.antiAliasing = [] { return PlayerData().settings.data.graphicsFXAA; };
  // The UI's event systems read the player's touches and mouse.
  engineServices.pointerSource = [] { return std::make_shared<engine::InputPointerSource>(); };
  // WireMenuBackground has an overload for each of four records: this one, garage, ui and race.
  // Each call adds that record's share and must come before its Install.
  WireMenuBackground(engineServices);
  engine::EngineServices::Install(std::move(engineServices));

  platform::PlatformServices platformServices;
  platformServices.localNow = [] { return ZarnothUtils::DateTime::Now().Ticks(); };
  platformServices.rescheduleSteps = [] { notifications::RunRebuildSteps(); };
  // A bare tick count does not say which zone it is in. The kind given here marks it as local time
  // so that the conversion knows where it starts; utcToLocal does the reverse.
  platformServices.localToUtc = [](int64_t local) {
    return ZarnothUtils::DateTime(local, ZarnothUtils::DateTimeKind::Local).ToUniversalTime().Ticks();
  };
  platformServices.utcToLocal = [](int64_t utc) {
    return ZarnothUtils::DateTime(utc, ZarnothUtils::DateTimeKind::Utc).ToLocalTime().Ticks();
  };
  platformServices.runOnHost = [](engine::Routine routine) {
    GlobalSceneBehaviour* host = GlobalSceneBehaviour::Instance();
    // With no host object the routine is dropped, not queued. The caller learns this from false
    // and has to try again or do without.
    if (!host) return false;
    host->StartRoutine(std::move(routine));
    return true;
  };
  platformServices.showNonLocalizedAlert = [](int32_t type, const std::string& title, const std::string& message,
                                              const std::string& yes, const std::string& no, int32_t fontSize) {
    // An unknown kind shows the single OK button: the alert can always be dismissed.
    const bool known = type == 1 || type == 6 || type == 9 || type == 14;
    // The numbers 1, 6, 9 and 14 are cast to DialogType as they are. A 7, for example, becomes
    // DialogType::Ok, while the title, message, button texts and font size are passed on
    // unchanged.
    AlertPopup::ShowNonLocalized(known ? static_cast<DialogType>(type) : DialogType::Ok, title, message, yes, no,
                                 fontSize);
  };
  // The asset packs fetch over the backend client's transport, from the build's content host.
  platformServices.fetchUrl = [](const std::string& url, std::size_t maxBytes,
                                 std::function<void(std::vector<uint8_t>, const std::string&)> done) {
    // done gets either the bytes with an empty text or no bytes with a reason. The text is what
    // tells success from failure, since an empty download has no bytes either. Without a host,
    // done runs at once, before this function returns; otherwise it runs when the request settles.
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    if (!host) {
      done({}, "no host for the download of " + url);
      return;
    }
    ZarnothUtils::FileUtil::LoadURL(engine::Handle<engine::Component>(host), url, maxBytes)
        .Then([done](const ZarnothUtils::UrlRequestPtr& request) {
          // A request can arrive here as fulfilled and still carry an error, so the error is
          // looked at before the bytes are passed on.
          if (!request->error().empty())
            done({}, request->error());
          else
            done(request->bytes(), "");
        })
        .Fail([done, url](const Tessolt::Value& reason) {
          const std::string text = Tessolt::ValueText(reason);
          // An empty reason is replaced by a sentence naming the address. Passed on as it is, the
          // empty text would read as a successful download of nothing.
          done({}, text.empty() ? "the download of " + url + " failed" : text);
        });
  };
  platformServices.contentHost = [] { return ZarnothUtils::BuildInfo::bundleBaseUri(); };
  platformServices.minimizeWindow = [] {
    engine::Graphics* output = engine::Graphics::latest();
    // A headless output has no window to minimize, and there may be no output at all. Both answer
    // false, and true means the request was made.
    if (!output || output->isHeadless()) return false;
    SDL_MinimizeWindow(output->window());
    return true;
  };
  platformServices.openInBrowser = [](const std::string& url) {
    // SDL_OpenURL gives 0 when the request was handed to the system. The entry answers with an
    // empty text then, and with SDL's error text otherwise, so an empty answer means success.
    return SDL_OpenURL(url.c_str()) == 0 ? std::string() : std::string(SDL_GetError());
  };
  platformServices.showAdvert = [](const platform::AdvertView& view) { AdvertScreen::Show(view); };
  platformServices.hideAdvert = [] { AdvertScreen::Hide(); };
  platform::PlatformServices::Install(std::move(platformServices));

  ZarnothUtils::FoundationServices foundation;
  // The net layer fills its share first. An entry that is also assigned below ends up with the
  // value given below, so moving this call down could overwrite one.
  ZarnNet::FillFoundationServices(foundation);
  foundation.firstInstallDate = ZarnNet::Glimra::UserData::FirstInstallDateRecorder();
  // Real-time stopwatches read the reading the game modes refresh once per fixed step.
  Chronos::UpdateTime();
  // The refresh just above gives the clock a reading before the first fixed step has run, so a
  // stopwatch started during start-up already has a time to count from.
  foundation.realTimeClock = &Chronos::timeSinceStartup;
  foundation.imageDownloader = ZarnNet::Glimra::UserData::CachedImageDownloader();
  // DiskFullHandler is called here and now, and what it returns is stored. The player data made
  // above must therefore exist by this line. The same goes for UpdatesApplier in the net record.
  foundation.onDiskFull = PlayerData().DiskFullHandler();
  // The first server time of a run refreshes the daily goals once the set and the wallet exist.
  foundation.dailyGoalsRefresh = [] {
    // Without a mission manager, or before the missions section is loaded, the call does nothing
    // and is not remembered for later.
    if (MissionManager::hasInstance() && PlayerData().missions.isLoaded) MissionManager::instance().RefreshDailyGoals();
  };
  foundation.updateNativeAdsAvailability = [] { AdsManager::UpdateNativeAdsAvailability(); };
  ZarnothUtils::FoundationServices::Install(std::move(foundation));

  ZarnNet::NetServices net;
  ZarnNet::GlobalSettings::FillNetServices(net);
  net.readReplay = ReadReplayFacts;
  // Before the table has loaded no id is known; the table logs the ids it does not know.
  net.isKnownNation = [](const std::string& nationId) {
    if (!UserNation::IsLoaded()) {
      engine::Log::Warning("Unknown nation id=" + nationId);
      return false;
    }
    return UserNation::GetNation(nationId) != nullptr;
  };
  net.isKnownRegion = [](const std::string& nationId, const std::string& regionId) {
    if (!UserNation::IsLoaded()) {
      engine::Log::Error("Unknown region=" + regionId + " in nation=" + nationId);
      return false;
    }
    auto nation = UserNation::GetNation(nationId);
    // A region is known only within its nation, so an unknown nation makes the region unknown too.
    // The test of nation comes first to keep GetRegion from being called on null.
    return nation && nation->GetRegion(regionId) != nullptr;
  };
  net.applyUserDataUpdates = PlayerData().UpdatesApplier();
  net.highestBikePower = [] { return EquipmentTools::GetHighestBikePower(PlayerData().equipment.data); };
  // A wipe that failed other than on a file or folder is shown with its failure.
  net.onDeleteFailed = [](const std::string& error) {
    // Open may give no popup, and then the failure is not shown. The text travels inside a
    // std::any, so the popup has to expect a std::string there.
    if (GenericErrorPopup* popup = Popup<GenericErrorPopup>::Open()) popup->Init(std::any(error), nullptr);
  };
  WireModes(net);
  ZarnNet::NetServices::Install(std::move(net));
  PhysicsServices physics;
  physics.slowerScrubs = [] { return Menus().debugSettings.slowerScrubs; };
  PhysicsServices::Install(std::move(physics));

  LevelServices level;
  // The codec carries two functions, read and makeEmpty. ServiceEntries.cpp counts the entry as
  // filled only when both are set.
  level.replayCodec = Replay::LevelCodec();
  level.trackDetails = [] { return PlayerData().settings.data.graphicsTrackDetails; };
  level.propSpawner = LevelProps::Spawner();
  level.connectionErrorText = [] { return LocalizationUtil::Translate("General/ConnectionErrorTryAgain"); };
  // The level's sounds go through the race audio service.
  level.ambientIsMuted = [] { return Audio::IsMuted(); };
  level.playGateSound = [](const char* sound, float volume) { Audio::PlaySound(sound, volume); };
  level.playAudioSource = [](engine::GameObject& object, const std::string& clip) {
    auto* source = object.GetComponent<engine::audio::AudioSource>();
    // The object keeps one audio source for this purpose. A second call reuses it and replaces its
    // clip, so sources do not pile up on an object that plays often.
    if (!source) source = object.AddComponent<engine::audio::AudioSource>();
    source->clip = clip;
    Audio::PlayAudioSource(*source);
  };
  level.onNitroPickedUp = [](NitroPickup& pickup) {
    // A pickup can be reported while no mode runs or before the mode has its gameCore. It is then
    // ignored, with no nitro given.
    if (GameMode::current() && GameMode::current()->gameCore) GameMode::current()->gameCore->OnNitroPickedUp(pickup);
  };
  LevelServices::Install(std::move(level));

  UserDataServices userData;
  EquipmentTools::FillUserDataServices(userData);
  userData.showAlert = [](const std::string& headerKey, const std::string& bodyKey) {
    AlertPopup::Show(DialogType::Ok, headerKey, bodyKey, std::nullopt, std::nullopt);
  };
  userData.itemType = [](const std::string& id) { return static_cast<int32_t>(GarageStore().GetItemType(id)); };
  userData.isKnownPart = [](const std::string& id) { return BikeUpgrades().GetBikePart(id) != nullptr; };
  userData.ownsZone = [](int32_t zone) { return PlayerData().wallet().OwnsZone(zone); };
  WireCareer(userData);
  userData.earnHard = [](int64_t amount, const std::string& source) { PlayerData().wallet().EarnHard(amount, source); };
  userData.earnSoft = [](int64_t amount, const std::string& source) { PlayerData().wallet().EarnSoft(amount, source); };
  // Experience has no earn call of its own here, so it is wrapped in a Reward holding nothing but
  // xp and goes the way of other rewards. The Reward lives in this function, so the pointer is
  // good only during the call. The amount is narrowed to 32 bits on the way.
  userData.earnExperienceReward = [](int64_t xp, const std::string& source) {
    Reward reward;
    reward.xp = static_cast<int32_t>(xp);
    PlayerData().wallet().EarnReward(&reward, source, true, "");
  };
  // Saves first and synchronizes second, in one entry. The garage record offers the same two steps
  // as separate entries, so a caller there has to make both calls.
  userData.saveAndSyncWallet = [] {
    Wallet& wallet = PlayerData().wallet();
    wallet.Save();
    wallet.Synchronize();
  };
  userData.duplicateSoftCurrency = GarageRewards::GetSoftCurrencyForDuplicate;
  userData.developerEarlyFinishLinePosition = [] {
    // The developer value is optional; unset, it answers 0. The extra sled power below does the
    // same with 0.0.
    return static_cast<float>(::Race().debugEarlyFinishLinePosition.value_or(0));
  };
  userData.developerExtraSledPower = [] { return ::Race().debugSuperBike.value_or(0.0f); };
  // Store titles are made from rewards, so the item is put into a temporary reward with a count of
  // one and the title of that reward is given.
  userData.itemStoreTitle = [](const std::string& id) {
    Reward reward;
    reward.AddItem(id, 1);
    return GarageRewards::GetStoreTitle(reward, "", 1);
  };
  userData.itemNameLocalized = StoreManager::GetItemNameLocalized;
  userData.storeTitle = GarageRewards::GetStoreTitle;
  userData.partTypeAndRarity = [](const std::string& id) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    // An unknown id gives two empty texts, so the caller can tell it from a real part without a
    // separate question.
    if (!part) return std::pair<std::string, std::string>();
    return std::make_pair(part->localizedType(), BikePartRarityTools::GetLocalizedRarity(part->rarity, false));
  };
  userData.highestBikePower = [] { return EquipmentTools::GetHighestBikePower(PlayerData().equipment.data); };
  userData.newSessionStarted = [] { PlayerData().sessionRacesCompletedCounter = 0; };
  // The editor's race modes (test drives and recording runs) are its edit modes as well.
  userData.isEditingModeRunning = [] {
    // With no mode running, current() is null, and dynamic_cast of a null pointer is null again.
    // The answer is then false without a test of its own.
    return dynamic_cast<const LevelEditor::IEditMode*>(GameMode::current()) != nullptr;
  };
  // A bought permanent removal, or ad-free days not yet run out. The later of the server and
  // device clocks decides, so neither an unknown server time nor a device clock set back extends them.
  userData.isFreeFromAds = [] {
    if (PlayerData().wallet().HasFreeAdsForever()) return true;
    // Say the ad-free days end at 12:00. With the server at 11:00 and the device at 13:00, 13:00
    // counts and the days are over; with the device set back to 09:00, 11:00 counts and they still
    // run. The comparison is strict, so at exactly 12:00 they have ended.
    const auto now = std::max(ZarnothUtils::TimeUtil::serverTime(), ZarnothUtils::DateTime::UtcNow());
    return now < PlayerData().adsInfo.data.freeFromAdsEndDate;
  };
  userData.playerNation = [] { return PlayerData().profile.data.nation; };
  userData.equippedModAnalyticsId = [](int32_t slot) -> std::optional<std::string> {
    auto mod = ModItems().GetEquippedMod(static_cast<ModSlot>(slot));
    // An empty slot gives no value at all, which a caller can tell apart from a mod whose id is an
    // empty text.
    if (!mod) return std::nullopt;
    return mod->analyticsIDWithPower();
  };
  userData.askForNotificationsPermission = [] { platform::Notifications::AskForNotificationsPermission(); };
  userData.hasResolvedConsent = [] { return ConsentManager::hasResolvedConsent(); };
  userData.canShowDirectedAds = [] { return ConsentManager::canShowDirectedAds(); };
  userData.doesGDPRApply = [] { return ConsentManager::doesGDPRApply(); };
  userData.playerAge = [] { return ConsentManager::playerAge(); };
  userData.developerWinRaceTime = [] { return Menus().debugSettings.winRaceTime; };
  UserDataServices::Install(std::move(userData));

  GarageServices garage;
  // The first lambda's return type is spelled out as a reference on purpose. Left to deduction it
  // would return a copy, and the garage's changes would go into that copy and not into the
  // equipment that the second lambda saves.
  EquipmentTools::FillGarageServices(
      garage, []() -> ZarnNet::Glimra::UserData::Equipment& { return PlayerData().equipment.data; },
      [] { PlayerData().equipment.Save(); });
  garage.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
  garage.earnItems = [](const std::string& id, int count, const std::string& source) {
    PlayerData().wallet().EarnItems(id, count, source, true, "");
  };
  garage.earnReward = [](const std::string& id, const std::string& source) {
    Reward reward;
    reward.AddItem(id, 1);
    PlayerData().wallet().EarnReward(&reward, source, true, "");
  };
  garage.earnModCoins = [](int32_t amount, const std::string& source, const std::string& raceId) {
    PlayerData().wallet().EarnModCoins(amount, source, raceId);
  };
  garage.saveWallet = [] { PlayerData().wallet().Save(); };
  garage.synchronizeWallet = [] { PlayerData().wallet().Synchronize(); };
  garage.currenciesNeverMoved = [] {
    const auto& currencies = PlayerData().walletCurrencies.data;
    // One movement in either currency is enough to make this false. Rewind and nitro are not
    // looked at.
    return !currencies.soft.everMoved() && !currencies.hard.everMoved();
  };
  // Turns a currency's name into the matching wallet call. The comparison is exact, so "Soft" is
  // as unknown as any other word: it is logged and nothing is earned.
  garage.earnCurrency = [](const std::string& currency, int64_t amount, const std::string& source) {
    Wallet& wallet = PlayerData().wallet();
    if (currency == "soft")
      wallet.EarnSoft(amount, source);
    else if (currency == "hard")
      wallet.EarnHard(amount, source);
    else if (currency == "rewind")
      wallet.EarnRewind(amount, source);
    else if (currency == "nitro")
      wallet.EarnNitro(amount, source);
    else
      engine::Log::Warning("Start equipment: unknown currency " + currency);
  };
  garage.ownedItemKeys = [] {
    std::vector<std::string> keys;
    // One generic lambda serves the four wallet sections, which need only offer data.items with a
    // count. An item whose count is 0 is skipped, as it stays in the map without being owned. Keys
    // come out section by section, and an id present in two sections would appear twice.
    auto add = [&keys](const auto& section) {
      for (const auto& [id, item] : section.data.items)
        if (item.count() > 0) keys.push_back(id);
    };
    add(PlayerData().walletGeneralItems);
    add(PlayerData().walletSnowmobileDecals);
    add(PlayerData().walletSnowmobileParts);
    add(PlayerData().walletRiderGear);
    return keys;
  };
  garage.alternativeBikeUpgradeCosts = [] { return GameABTests::economy().altBikeUpgradeCosts.Get(); };
  garage.costSwitchReady = [] {
    // False until the remote config is up to date, the player's data is loaded and the settings
    // are loaded. Callers must read false as "not yet", since the answer can turn true later in
    // the run.
    return GameABTests::isFirebaseRemoteConfigUpToDate() && PlayerData().didLoadAll && PlayerData().settings.isLoaded;
  };
  garage.saveSettings = [] { PlayerData().settings.Save(); };
  garage.proPassActive = [] {
    const auto& store = PlayerData().storeInfo;
    // A store section that is not loaded counts as no active pass, and the && keeps its data from
    // being asked before then. The pass is measured against the server's time alone, unlike the
    // ad-free days above.
    return store.isLoaded && store.data.HasActiveProPass(ZarnothUtils::TimeUtil::serverTime());
  };
  garage.proPassUpgradePriceMultiplier = [] {
    // The multiplier follows the stored subscription key and does not ask whether the pass still
    // runs. That question is answered by proPassActive.
    return SubscriptionTerms::proPassBikeUpgradePriceMultiplier(PlayerData().storeInfo.data.subscriptionKey);
  };
  WireMenuBackground(garage);
  GarageServices::Install(std::move(garage));
  UIServices ui;
  // The race entries of this record look the mode up anew on each call, because it comes and goes
  // with the race. Without one, the back key and the forced exit do nothing and raceId answers
  // with an empty text.
  ui.raceModeExists = [] { return GameMode::current() != nullptr; };
  ui.advertOnScreen = [] { return AdvertScreen::OnScreen(); };
  ui.raceModeBack = [] {
    if (GameMode* mode = GameMode::current()) mode->OnBackButton();
  };
  ui.raceModeForceExitToMenu = [] {
    if (GameMode* mode = GameMode::current()) mode->ForceExitToMenu();
  };
  ui.raceId = []() -> std::string {
    const GameMode* mode = GameMode::current();
    return mode ? mode->raceId() : std::string();
  };
  // --- the loading screen ---
  ui.playSound = [](const std::string& sound) { Audio::PlaySound(sound); };
  ui.musicFadeToVolume = [](float volume, float seconds) { Audio::MusicFadeToVolume(volume, seconds); };
  ui.destroySledPartAtlas = [] { SledPartAtlasBuilder::Destroy(); };
  ui.buildSledPowerPanel = [](engine::Transform& parent) -> SledPowerPanelView* {
    return sledpower::BuildPanel(parent);
  };
  ui.isFirstStartup = [] { return EntryPoint::isFirstStartup(); };
  ui.raceEventHasEnded = [](const RaceEvent& event) { return event.HasEnded(ZarnothUtils::TimeUtil::serverTime()); };
  // Interface sounds through the audio service, at full volume; before it exists, silent.
  ui.playSound = [](const std::string& sound) {
    if (!sound.empty() && Audio::hasInstance()) Audio::PlaySound(sound, 1.0f);
  };
  ui.areTeamsEnabled = [] { return BetaLogic::areTeamsEnabled(); };
  // The store's asset packs' download, which the back key aborts in the menus.
  ui.assetPackDownloading = [] { return ZarnothUtils::PlayAssetDeliveryDownloader::isDownloading(); };
  // done tells the caller it may go on, so it also runs when there is no host and nothing to
  // abort. It is tested before each call because calling an empty std::function throws.
  ui.abortAssetPackDownload = [](std::function<void()> done) {
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    if (!host) {
      if (done) done();
      return;
    }
    ZarnothUtils::PlayAssetDeliveryDownloader::AbortDownload(engine::Handle<engine::Component>(host)).Then([done] {
      if (done) done();
    });
  };
  // The advert service's rewarded adverts.
  ui.showRewardedAdFromPool = [](const std::string& placement) {
    return AdsManager::instance()->ShowRewardedAdFromPool(placement);
  };
  ui.showRewardedAdFromPoolNoAdConsumed = [](const std::string& placement) {
    return AdsManager::instance()->ShowRewardedAdFromPoolNoAdConsumed(placement);
  };
  ui.isRewardedAvailable = [] { return AdsManager::instance()->IsRewardedAvailable(); };
  // Packs the pool's state into one value for the interface, which then need not know the adverts'
  // classes. The given time is used for the time left until the reset; the other answers come
  // straight from the pool and the debug setting.
  ui.rewardedAdPool = [](const ZarnothUtils::DateTime& now) {
    using Pool = AdsManagerUtils::RewardedManager::RewardedAdPool;
    UIServices::RewardedAdPoolState state;
    state.resetTimeLeft = Pool::GetResetTimeLeft(now);
    state.canWatchRewardedAd = Pool::canWatchRewardedAd();
    state.isAllowedToWatchAd = Pool::isAllowedToWatchAd();
    state.rewardedLeft = Pool::rewardedLeft();
    state.showDebugText = Adverts().debugShowRewardedMainMenuDebugText;
    return state;
  };
  ui.resetRewardedAdPool = [] { AdsManagerUtils::RewardedManager::RewardedAdPool::Reset(); };
  // The options popup's consent buttons and do-not-sell choice.
  ui.consentView = [] {
    // A snapshot of six answers. It does not change with later choices, so the options popup has
    // to ask again after one.
    UIServices::ConsentView v;
    v.resolved = ConsentManager::hasResolvedConsent();
    v.gdprApplies = ConsentManager::doesGDPRApply();
    v.canShowDirectedAds = ConsentManager::canShowDirectedAds();
    v.underAgeOfConsent = ConsentManager::isUnderAgeOfConsent();
    v.canOptForDoNotSell = ConsentManager::canOptForDoNotSell();
    v.doNotSell = ConsentManager::isDoNotSellFlagSet();
    return v;
  };
  ui.setDoNotSell = [](bool on) { ConsentManager::setIsDoNotSellFlagSet(on); };
  ui.updateConsent = [] { ConsentManager::UpdateConsent(); };
  ui.giveConsent = [](std::function<void()> done) {
    engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
    // Asks whether the consent server can be reached before touching the stored consent.
    // Unreachable, it shows an alert and leaves the consent as it was. Reachable, it resolves the
    // consent and calls done once that has succeeded. The host handle and done are copied into the
    // steps because they run after this function has returned.
    ConsentManager::CheckConsentServerAvailability(host)
        .Then([host, done](bool available) {
          if (!available) {
            AlertPopup::Show(DialogType::Ok, "Popup/GenericErrorPopup/NoConnection",
                             "Popup/GenericErrorPopup/CheckConnection", std::nullopt, std::nullopt);
            if (done) done();
            return;
          }
          // Clearing is limited to players without GDPR consent, so a consent already held goes
          // into ResolveConsent untouched.
          if (!ConsentManager::hasGDPRConsent()) ConsentManager::ClearConsent();
          ConsentManager::ResolveConsent(host).Then([done] {
            if (done) done();
          });
        })
        .Fail([done] {
          // A failed check ends without an alert, but the caller still gets its answer and is not
          // left waiting.
          if (done) done();
        });
  };
  ui.withdrawConsent = [](std::function<void()> done) {
    // Once the popup opens, done belongs to it and is moved in. If the popup cannot be opened,
    // done is called here so that the caller can carry on with nothing withdrawn.
    if (auto* popup = Popup<AdsConsentWithdrawConsentGDPRPopup>::Open())
      popup->Init(std::move(done));
    else if (done)
      done();
  };
  ui.setPeriodicTimersActive = [](bool active) {
    // If there is no UpdateManager at the time, the request is dropped and not applied to one that
    // comes later.
    if (UpdateManager* timers = UpdateManager::weakInstance()) timers->gameObject().SetActive(active);
  };
  WireMenuBackground(ui);
  WireOnboardingOverlay(ui);
  UIServices::Install(std::move(ui));
  ProgressionServices progression;
  // WireCareer has overloads for the user data, progression and race records, and WireModes for
  // net and progression. Each needs its record before the Install that empties it.
  WireCareer(progression);
  WireModes(progression);
  progression.addFreeFromAdsDays = [](float days) { AdsManager::AddFreeFromAdsDays(days); };
  progression.runningGameModeType = [] {
    // Outside a race there is no mode to ask, and Unknown stands for that.
    return GameMode::current() ? GameMode::current()->gameModeType() : GameModeType::Unknown;
  };
  ProgressionServices::Install(std::move(progression));
  RaceServices race;
  race.transparentHud = [] { return PlayerData().settings.data.transparentHud; };
  // The controls editor's layout: stored with x from the centre of the 1920-unit reference, the
  // race's panel measures from its lower left.
  race.controlSettings = [] {
    const auto& s = PlayerData().settings.data;
    const auto& l = s.controlsCurrentLayout;
    // Half of 1920 is 960, so adding it moves the origin from the centre to the left edge. A
    // stored x of -700 becomes 260, and 0 becomes 960. y already counts from the bottom and stays
    // as it is.
    auto at = [](const ZarnNet::Glimra::UserData::SerializableVector2& v) { return engine::Vector2{v.x + 960, v.y}; };
    RaceControlSettings r;
    r.generalAutoThrottle = s.generalAutoThrottle;
    // c is a reference into r, so the assignments below fill the result itself.
    RaceControlLayout& c = r.controlsCurrentLayout;
    c.restartButtonPosition = at(l.restartButtonPosition);
    c.throttleButtonPosition = at(l.throttleButtonPosition);
    c.brakeButtonPosition = at(l.brakeButtonPosition);
    c.brakeOppositeButtonPosition = at(l.brakeOppositeButtonPosition);
    c.leanRightButtonPosition = at(l.leanRightButtonPosition);
    c.leanLeftButtonPosition = at(l.leanLeftButtonPosition);
    c.leanVStickPosition = at(l.leanVStickPosition);
    c.leanVStickVisualAidPosition = at(l.leanVStickVisualAidPosition);
    c.whipButtonPosition = at(l.whipButtonPosition);
    c.nitroButtonPosition = at(l.nitroButtonPosition);
    c.rewindButtonPosition = at(l.rewindButtonPosition);
    c.isMirrored = l.isMirrored;
    c.isFloatingVirtualStick = l.isFloatingVirtualStick;
    c.isVirtualStickVisualAid = l.isVirtualStickVisualAid;
    // The stored scale level is reduced to a yes or no: 0 keeps the normal buttons, and any other
    // level gives the small ones.
    c.smallButtons = l.scaleLevel != 0;
    return r;
  };
  race.bestOwnedBikeTier = [] {
    // Passes the question on to the user data record as installed at the time of the call. If that
    // entry is empty, the answer is tier 1.
    const auto& best = UserDataServices::Get().bestOwnedBikeTier;
    return best ? best() : 1;
  };
  race.cameraParticipant = []() -> AudioParticipant* {
    GameMode* mode = GameMode::current();
    RaceCamera* camera = mode ? mode->raceCamera() : nullptr;
    if (!camera || !camera->currentTarget) return nullptr;
    // Finds whom the camera follows by comparing addresses: the player whose own camera target is
    // the very object the camera aims at. Null entries in the list are skipped. The answer is null
    // with no mode, camera or target, and also when the target belongs to none of the players.
    for (Player* player : mode->players)
      if (player && &player->cameraTarget() == camera->currentTarget) return &player->audioView();
    return nullptr;
  };
  // The lambda returns the equipment by value, so the race works on a copy. Changes made to it do
  // not reach the saved section, unlike those made through the garage's reference.
  race.playerEquipment = [] { return PlayerData().equipment.data; };
  race.playerUserName = [] { return ZarnNet::GlobalSettings::playerUsername(); };
  race.playToastSound = [](const std::string& sound) { Audio::PlaySound(sound); };
  // The advert service's interstitial pacing around races.
  race.adsLevelCompleted = [](const std::string& gameMode) { return AdsManager::instance()->LevelCompleted(gameMode); };
  race.adsRaceStarting = [](const std::string& gameMode) { return AdsManager::instance()->RaceStarting(gameMode); };
  race.adsSetAutoRequest = [](bool on) { AdsManager::instance()->SetAutoRequest(on); };
  WireNitro(race);
  WireOnboarding(race);
  WireMenuBackground(race);
  WireCareer(race);
  RaceServices::Install(std::move(race));
  // These steps take no record as an argument. The local ones have been moved away by now, so an
  // entry added from here on has to go into an installed record. Running them earlier would let a
  // following Install replace what they had set.
  WireModsServices();
  WireEconomyServices();
  WireAnsweredServices();
  WireMissionServices();
  WireDuelServices();
  // Last: the menus' screens answer entries of the records installed above.
  WireMenus();

  // The check comes after the menus because they answer some entries too; made earlier, it would
  // warn about entries that are about to be filled. A missing service gives one warning and does
  // not stop the start.
  for (const std::string& name : MissingRequiredServices()) {
    engine::Log::Warning("Start-up: the required service " + name + " is not installed");
  }
  LogWaitingServices();
}

// Asks the eleven services records which required entries are still empty and joins the answers in
// the order asked. The object holders, such as UserDataObjects, are not asked. An empty result
// means the records report nothing missing; it reflects the moment of the call, so it is of use
// only after the wiring has run.
std::vector<std::string> MissingRequiredServices() {
  std::vector<std::string> missing;
  auto add = [&missing](const std::vector<std::string_view>& names) {
    // The records name their entries as string_views. emplace_back makes a std::string of each, so
    // the result owns its text and does not depend on the records afterwards.
    for (std::string_view name : names) missing.emplace_back(name);
  };
  add(engine::EngineServices::Get().MissingRequired());
  add(platform::PlatformServices::Get().MissingRequired());
  add(PhysicsServices::Get().MissingRequired());
  add(ZarnothUtils::FoundationServices::Get().MissingRequired());
  add(ZarnNet::NetServices::Get().MissingRequired());
  add(LevelServices::Get().MissingRequired());
  add(UserDataServices::Get().MissingRequired());
  add(GarageServices::Get().MissingRequired());
  add(UIServices::Get().MissingRequired());
  add(ProgressionServices::Get().MissingRequired());
  add(RaceServices::Get().MissingRequired());
  return missing;
}

}  // namespace glimra::app
