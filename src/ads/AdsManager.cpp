/*
 * Decides when the game may show interstitial and rewarded adverts, and runs each show from the
 * request to the settled promise. Once consent is resolved, set-up starts the mediation service,
 * whose answer creates the two unit managers that Update() then drives every frame. Interstitial
 * requests pass through the pacing rules in Pace(), and rewarded ones through ShowFromPool(),
 * which also charges the pool. Both kinds of show hold the game audio, free unused assets, ask
 * their manager for the advert, then release the audio and save the time. Pacing relies on two
 * clocks of seconds since the last advert of each kind, restored from the saved moments.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "ads/AdsObjects.h"
#include "ads/GadsmeZarnAdsManager.h"
#include "ads/consent/ConsentManager.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "platform/ads/Mediation.h"
#include "progression/economy/PurchaseKeys.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/StoreInfo.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::LogType;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
using Pool = AdsManagerUtils::RewardedManager::RewardedAdPool;

constexpr const char* kAdRemovalForever = "ad_removal_forever";

void Breadcrumb(const std::string& message, const std::string& source) {
  ZarnothUtils::Log::CrashlyticsLog(message, source, LogType::Log);
}

// All game audio holds while an advert shows; nested shows keep it held until the last ends.
void PauseGameAudio() {
  // Only the step from 0 to 1 pauses the audio. With two overlapping shows the count goes 0, 1, 2,
  // 1, 0: the first show pauses, the second changes nothing, and only the last release resumes.
  // Each pause therefore needs exactly one matching ResumeGameAudio().
  if (Adverts().audioHolds++ == 0) engine::audio::AudioSystem::SetPaused(true);
}
void ResumeGameAudio() {
  int& holds = Adverts().audioHolds;
  // A release without a hold is ignored. A count of -1 would make the next pause find a non-zero
  // value and leave the audio playing.
  if (holds == 0) return;
  if (--holds == 0) engine::audio::AudioSystem::SetPaused(false);
}

// Looks up a per-placement setting. A missing placement gives the fallback, so the callers' choice
// of 0 or false decides what an unconfigured placement does. The result is a copy and does not
// depend on the map staying alive.
template <class Map>
auto At(const Map& map, const std::string& key, typename Map::mapped_type fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
  // values, which a plain char holds for non-ASCII bytes on many platforms.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ReasonText(const Tessolt::Value& reason) {
  if (!reason.has_value()) return "";
  return Tessolt::ValueText(reason);
}

// Minutes from the stored first-install moment (a UTC file time) to the device's UTC now; none
// when the preference is missing or not a number.
std::optional<double> MinutesSinceFirstInstall() {
  const std::string text = engine::Preferences::GetString("first_install_date", "");
  int64_t fileTime = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fileTime);
  // The whole text must be a number: "123abc" parses as 123 but stops before the end, so it is
  // refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  try {
    return (DateTime::UtcNow() - DateTime::FromFileTimeUtc(fileTime)).TotalMinutes();
  } catch (const std::exception&) {
    // A stored number that the date code refuses with an exception counts as an unknown install
    // time, just like a missing preference.
    return std::nullopt;
  }
}

}  // namespace

// --- the step ---

void AdsManager::Update() {
  const float unscaled = engine::Time::unscaledDeltaTime();
  // The mediation keeps its own time, as a vendor's library does: its answers and the shown
  // advert's countdown advance here, on unscaled time.
  platform::Mediation::Current().Poll(unscaled);
  // Both clocks advance before the early returns below, so the waits between adverts also run down
  // while the player is ad-free or requests are paused.
  timeSinceLastSeenInterstitialAd += unscaled;
  timeSinceLastSeenRewardedAd += unscaled;
  const float deltaTime = engine::Time::deltaTime();
  ApplyAdFreeDays(deltaTime);
  // Full ad-free status stops loading of both kinds. Ad-free days alone do not stop here; they
  // only skip the interstitial manager further down, and rewarded adverts keep loading.
  if (isFreeFromAllAds()) return;
  if (!autoRequest) {
    // Time spent with requests paused is saved up and handed to the managers in the first step
    // after the pause. After 3 s of pause, a frame of 0.02 s passes 3.02 s, so their retry waits
    // do not lose the paused time.
    pauseAutoRequestTime += deltaTime;
    return;
  }
  if (!isFreeFromAds() && interstitialsManager)
    interstitialsManager->Update(deltaTime + pauseAutoRequestTime, GameABTests::ads().interstitialEnabled.Get());
  if (rewardedManager) rewardedManager->Update(deltaTime + pauseAutoRequestTime);
  pauseAutoRequestTime = 0;
}

// Keeps the game object alive across scene loads, so the managers and the promises in progress
// survive a scene change.
void AdsManager::Init() { engine::DontDestroyOnLoad(gameObject()); }

void AdsManager::OnDestroy() {
  // The managers unhook their handlers from the service first.
  interstitialsManager.reset();
  rewardedManager.reset();
  SceneSingleton<AdsManager>::OnDestroy();
}

// The null service makes each unit look up the current mediation when it needs it. The pointer
// refers to a member of this object, so the managers must not outlive it; OnDestroy() drops them
// explicitly.
AdsManagerUtils::AdUnitContext AdsManager::Context() { return {nullptr, &isDownloadingAd}; }

Tessolt::Promise<> AdsManager::ResolveNextFrame() {
  return Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [] {});
}

Tessolt::Promise<> AdsManager::RejectNextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred(engine::Handle<engine::Component>(this),
                                                   [](Tessolt::Deferred<> d) { d.Reject(); });
}

// --- set-up ---

void AdsManager::Initialize() {
  // Does nothing until consent is resolved, so the call has to be repeated after the player
  // answers. Once it has passed, the shared flag turns further calls into no-ops.
  if (Adverts().isInitialized || !ConsentManager::hasResolvedConsent()) return;
  Breadcrumb("begin", "AdsManager.Initialize()");
  Adverts().isInitialized = true;
  // The consent values go to the mediation before it is initialized, so that it starts with the
  // player's choice already set.
  UpdateMediationConsent();
  engine::Handle<AdsManager> me(this);
  platform::Mediation& mediation = platform::Mediation::Current();
  // The handler is added before Initialize(), so an answer given during that call is not missed.
  // It keeps a handle instead of a raw pointer: a notification that arrives after this component
  // is gone does nothing.
  mediation.AddInitializedHandler([me] {
    if (AdsManager* ads = me.Get()) ads->OnMediationInitialized();
  });
  mediation.Initialize();
  UpdateNativeAdsAvailability();
}

void AdsManager::OnMediationInitialized() {
  // A repeated notification is ignored. Building the managers again would throw away their loaded
  // units and any show still waiting for its result.
  if (interstitialsManager) return;
  interstitialsManager = std::make_unique<AdsManagerUtils::InterstitialsManager>(Context());
  interstitialsManager->Initialize();
  rewardedManager = std::make_unique<AdsManagerUtils::RewardedManager>(Context());
  rewardedManager->Initialize();
  interstitialsManager->AddInterstitialAd(interstitialId);
  rewardedManager->AddRewardedAd(rewardedId);
  autoRequest = true;
  Breadcrumb("done", "AdsManager.Initialize()");
  // A first step of one second starts the managers at once instead of waiting for the next frame.
  interstitialsManager->Update(1, GameABTests::ads().interstitialEnabled.Get());
  rewardedManager->Update(1);
}

void AdsManager::UpdateMediationConsent() {
  platform::Mediation& mediation = platform::Mediation::Current();
  // An unresolved consent is reported as no consent, whatever the GDPR answer currently reads.
  mediation.SetHasUserConsent(ConsentManager::hasResolvedConsent() && ConsentManager::hasGDPRConsent());
  mediation.SetDoNotSell(ConsentManager::isDoNotSellFlagSet());
}

void AdsManager::UpdateNativeAdsAvailability() {
  ++Adverts().nativeAdsChecks;
  // Until the remote settings are up to date and consent is resolved, native adverts stay as they
  // are, neither enabled nor disabled. The counter above still records the attempt.
  if (!Analytics::isFirebaseRemoteConfigUpToDate() || !ConsentManager::hasResolvedConsent()) return;
  if (GameABTests::nativeAds().gadsmeEnabled.Get())
    GadsmeZarnAdsManager::Enable();
  else
    GadsmeZarnAdsManager::Disable();
}

// --- ad-free status ---

std::optional<std::string> AdsManager::ActiveAdFreeSubscription() {
  // Gives the subscription key only when the pass is active by server time and the terms of that
  // key remove adverts. An active pass without that benefit gives nothing.
  const auto& store = PlayerData().storeInfo;
  if (!store.isLoaded || !store.data.HasActiveProPass(TimeUtil::serverTime())) return std::nullopt;
  const std::string& key = store.data.subscriptionKey;
  if (!SubscriptionTerms::proPassDisableAds(key)) return std::nullopt;
  return key;
}

// Answers for interstitials; isFreeFromAllAds() is the stricter question that also covers rewarded
// adverts. The order matters: the debug switch that forces adverts on beats everything else, and
// the subscription counts only after all player data has loaded, while wallet purchases and
// ad-free days count before that.
bool AdsManager::isFreeFromAds() const {
  const AdsState& run = Adverts();
  if (run.debugShowAdsNoMatterWhat) return false;
  if (run.debugNoAds || HasAdFreeDays()) return true;
  const Wallet& wallet = PlayerData().wallet();
  if (wallet.HasFreeAdsForever() || wallet.HasFreeAllAdsForever()) return true;
  if (!PlayerData().didLoadAll) return false;
  return PlayerData().storeInfo.isLoaded && ActiveAdFreeSubscription().has_value();
}

// Ad-free days and the wallet's HasFreeAdsForever() are left out here on purpose of the split:
// such a player sees no interstitials but can still watch rewarded adverts.
bool AdsManager::isFreeFromAllAds() const {
  const AdsState& run = Adverts();
  if (run.debugShowAdsNoMatterWhat) return false;
  if (run.debugNoAds) return true;
  if (PlayerData().wallet().HasFreeAllAdsForever()) return true;
  if (!PlayerData().didLoadAll) return false;
  return PlayerData().storeInfo.isLoaded && ActiveAdFreeSubscription().has_value();
}

bool AdsManager::HasAdFreeDays() {
  // The end date is compared with server time only. Without server time the player has no ad-free
  // days for now, and changing the device clock does not extend them.
  return TimeUtil::hasServerTime() && PlayerData().adsInfo.data.freeFromAdsEndDate > TimeUtil::serverTime();
}

TimeSpan AdsManager::GetAdFreeTime() {
  if (!HasAdFreeDays()) return TimeSpan();
  return PlayerData().adsInfo.data.freeFromAdsEndDate - TimeUtil::serverTime();
}

// Only banks the days; ApplyAdFreeDays() later turns them into an end date, so this works without
// server time. Before the ads section has loaded the call has no effect.
void AdsManager::AddFreeFromAdsDays(float days) {
  auto& ads = PlayerData().adsInfo;
  if (!ads.isLoaded) return;
  ads.data.adFreeDaysToAdd += days;
  ads.Save();
}

// Each unit of money spent is worth 1.75 days: 4 spent adds 7 days.
void AdsManager::FreeFromAdsMoneyAdded(double moneySpent) { AddFreeFromAdsDays(static_cast<float>(moneySpent * 1.75)); }

void AdsManager::ApplyAdFreeDays(float deltaTime) {
  updateAdFreeDaysTimer += deltaTime;
  if (updateAdFreeDaysTimer < updateAdFreeDaysTime) return;
  updateAdFreeDaysTimer = 0;
  auto& ads = PlayerData().adsInfo;
  // Without server time the banked days stay in the save and are tried again at the next interval.
  if (!(ads.data.adFreeDaysToAdd > 0) || !TimeUtil::hasServerTime()) return;
  // Days are added to whichever is later, the current end or now. With 3 days left, 7 new ones end
  // 10 days from now; if the old end has passed, they end 7 days from now and none is lost to the
  // gap.
  const DateTime start = std::max(ads.data.freeFromAdsEndDate, TimeUtil::serverTime());
  ads.data.freeFromAdsEndDate = start.AddDays(ads.data.adFreeDaysToAdd);
  // The bank is emptied in the same save that moves the end date, so the same days are not added
  // twice.
  ads.data.adFreeDaysToAdd = 0;
  ads.Save();
}

// Restores the two clocks from the saved moments, by server time when there is one and otherwise
// by the device clock, whose answers need the corrections below.
void AdsManager::InitializeInterstitialAdTimer() {
  auto& ads = PlayerData().adsInfo;
  if (TimeUtil::hasServerTime()) {
    const DateTime now = TimeUtil::serverTime();
    timeSinceLastSeenInterstitialAd = (now - ads.data.timeWhenLastInterstitialPlayed).TotalSeconds();
    timeSinceLastSeenRewardedAd = (now - ads.data.timeWhenLastRewardedPlayed).TotalSeconds();
    return;
  }
  const DateTime now = DateTime::UtcNow();
  // The minimum date means no interstitial has been recorded. On the device clock that moment is
  // set to now, so the wait before the first interstitial starts from zero.
  if (ads.data.timeWhenLastInterstitialPlayed == DateTime::MinValue()) {
    ads.data.timeWhenLastInterstitialPlayed = now;
    ads.Save();
  }
  // A saved moment ahead of the device clock gives a negative span. The interstitial clock then
  // starts at 0, which means the full wait, while the rewarded clock below gets 9999 s, a long
  // time ago.
  timeSinceLastSeenInterstitialAd = std::max(0.0, (now - ads.data.timeWhenLastInterstitialPlayed).TotalSeconds());
  const double rewarded = (now - ads.data.timeWhenLastRewardedPlayed).TotalSeconds();
  timeSinceLastSeenRewardedAd = rewarded < 0 ? 9999 : rewarded;
}

// --- interstitials ---

bool AdsManager::CheckInterstitialPlacementEnabled(const std::string& placement) {
  // A placement missing from the settings counts as switched off.
  return At(GameABTests::ads().interstitialPlacementActivation.Get(), placement, false);
}

int32_t AdsManager::secondsBetweenInterstitials() {
  return At(GameABTests::ads().minSecondsBetweenAdsNew.Get(), levelCompletePlacement, 0);
}

int32_t AdsManager::secondsBetweenRaceStartInterstitials() {
  return At(GameABTests::ads().minSecondsBetweenAdsNew.Get(), startingRacePlacement, 0);
}

int32_t AdsManager::secondCooldownAfterRewardedAd() { return GameABTests::ads().minSecondsCooldownAfterRewarded.Get(); }

Tessolt::Promise<> AdsManager::LevelCompleted(const std::string& gameMode) {
  return Pace(levelCompletePlacement, gameMode, Call::LevelCompleted);
}

Tessolt::Promise<> AdsManager::RaceStarting(const std::string& gameMode) {
  return Pace(startingRacePlacement, gameMode, Call::RaceStarting);
}

// Runs the pacing rules from the cheapest refusal to the final show. The promise also resolves
// when an advert is skipped, so success does not prove that one was shown. Both calls share the
// completed-level counter, but only LevelCompleted() raises it; a race start is judged by the
// count the last completion left.
Tessolt::Promise<> AdsManager::Pace(const std::string& placement, const std::string& gameMode, Call call) {
  auto& ads = PlayerData().adsInfo;
  const auto& settings = GameABTests::ads();
  if (call == Call::LevelCompleted) {
    // Counted before any check, so completions by ad-free players and on disabled placements count
    // too, and the rules below already include the race just finished.
    ads.data.levelCompletedCounter += 1;
    PlayerData().sessionRacesCompletedCounter += 1;
    ads.Save();
  }
  if (isFreeFromAds() || !CheckInterstitialPlacementEnabled(placement)) return ResolveNextFrame();
  // A start that only takes the player back to the race they left shows none.
  if (call == Call::RaceStarting) {
    const auto& topBar = UIServices::Get().topBar;
    const TopBarView* bar = topBar ? topBar() : nullptr;
    if (bar && bar->WillReturnToRace()) return ResolveNextFrame();
  }

  const auto disabled = settings.disabledPlacementGamemodes.Get();
  if (auto it = disabled.find(placement); it != disabled.end()) {
    // Only the game mode is lower-cased, so the modes in the settings must be written in lower
    // case to match.
    const std::string mode = Lower(gameMode);
    if (std::find(it->second.begin(), it->second.end(), mode) != it->second.end()) return ResolveNextFrame();
  }

  // Both waits must be over: the placement's own gap since the last interstitial and the common
  // cooldown after a rewarded advert. A placement without a configured gap needs only the
  // cooldown.
  const bool timeAllows = timeSinceLastSeenInterstitialAd >= At(settings.minSecondsBetweenAdsNew.Get(), placement, 0) &&
                          timeSinceLastSeenRewardedAd >= settings.minSecondsCooldownAfterRewarded.Get();
  // An earlier call was due by count but came too soon. That debt skips the counter, session and
  // cadence rules and is paid by the first call, from either placement, that the clocks allow. It
  // is cleared before the show, so a failed show does not leave it standing.
  if (showAdAsSoonAsTimerAllows) {
    if (!timeAllows) return ResolveNextFrame();
    showAdAsSoonAsTimerAllows = false;
    return ShowInterstitialAndMuteGame(placement);
  }

  const int64_t counter = ads.data.levelCompletedCounter;
  const int32_t session = PlayerData().sessionRacesCompletedCounter;
  const int32_t first = At(settings.levelsBeforeFirstAdNew.Get(), placement, 0);
  const int32_t cadence = At(settings.levelsBeforeAllOtherAdsNew.Get(), placement, 0);
  const int32_t sessionMin = At(settings.sessionRacesBeforeFirstAd.Get(), placement, 0);
  if (counter < first || session < sessionMin) return ResolveNextFrame();

  const int32_t freeSessions = At(settings.sessionsFreeFromInterstitialsFirstTrack.Get(), placement, 0);
  const int32_t racesThisSession = call == Call::LevelCompleted ? 1 : 0;
  // In the first sessions the first race stays free of adverts. A completion has already counted
  // itself, so it compares with 1, a start with 0. With 2 free sessions, in session 2 the first
  // completion gives 1 <= 1 and is skipped; the second gives 2 and goes on.
  if (freeSessions >= 1 && PlayerData().settings.data.totalSessionCount <= freeSessions && session <= racesThisSession)
    return ResolveNextFrame();

  const int32_t limit = At(settings.interstitialPlacementDisableMinutes.Get(), placement, 0);
  if (limit >= 1) {
    // Past the limit the placement stops showing adverts. An unknown install time does not count
    // as past it, and a limit of 0 turns the rule off.
    if (auto minutes = MinutesSinceFirstInstall(); minutes && *minutes > limit) return ResolveNextFrame();
  }

  // With first 3 and cadence 4, counts 3, 7 and 11 are due. A cadence of 0 makes every count from
  // the first on due, and testing it before the remainder avoids a division by zero.
  const bool onCadence = counter == first || cadence == 0 || (counter - first) % cadence == 0;
  if (!onCadence) return RejectNextFrame();
  if (timeAllows) return ShowInterstitialAndMuteGame(placement);
  // Due by count but too early by the clocks: the advert is remembered, since the counter will
  // have moved past this cadence point by the next completion.
  showAdAsSoonAsTimerAllows = true;
  return ResolveNextFrame();
}

Tessolt::Promise<> AdsManager::ShowInterstitialAndMuteGame(const std::string& placement) {
  if (!Adverts().isInitialized || isFreeFromAds()) return ResolveNextFrame();
  // The service has been started but has not answered yet, so there is no manager to ask. That is
  // a failure, while the two cases above count as nothing to show.
  if (!interstitialsManager) return RejectNextFrame();
  const std::string source = "AdsManager.ShowInterstitialAndMuteGame(" + placement + ")";
  Breadcrumb("begin", source);
  Analytics::EventAdvertisement(placement, "interstitial_show");
  // From here the audio is held, so every path must end in the failure handler or the success
  // handler below, each of which releases it once.
  PauseGameAudio();
  ++interstitialsStarted_;
  Tessolt::Deferred<> result;
  engine::Handle<AdsManager> me(this);
  auto fail = [result, placement, source](const Tessolt::Value&) {
    Analytics::EventAdvertisement(placement, "interstitial_fail");
    ResumeGameAudio();
    Breadcrumb("fail", source);
    result.Reject();
  };
  ResourcesUtil::UnloadUnusedAssets(*this).Then([me, result, placement, source, fail]() {
    AdsManager* ads = me.Get();
    // The component may have been destroyed while assets were unloading. Going through the failure
    // handler still releases the audio and settles the caller's promise.
    if (!ads || !ads->interstitialsManager) return fail(Tessolt::Value());
    ads->interstitialsManager->ShowAd(engine::Handle<engine::Component>(ads), ads->interstitialId, placement)
        .Then([me, result, placement, source]() {
          Analytics::EventAdvertisement(placement, "interstitial_done");
          // Only a completed show restarts the interstitial clock. A failed one leaves it running,
          // so the next due call need not wait the gap again.
          if (AdsManager* a = me.Get()) a->timeSinceLastSeenInterstitialAd = 0;
          ResumeGameAudio();
          auto& section = PlayerData().adsInfo;
          if (section.isLoaded) {
            // This saved moment is what InitializeInterstitialAdTimer() reads to restore the
            // clock.
            section.data.timeWhenLastInterstitialPlayed = TimeUtil::serverTime();
            section.Save();
          }
          Breadcrumb("done", source);
          result.Resolve();
        })
        .Fail(fail);
  });
  return result.Promise();
}

// --- rewarded adverts ---

Tessolt::Promise<> AdsManager::ShowRewardedAdFromPool(const std::string& placement) {
  return ShowFromPool(placement, true);
}

Tessolt::Promise<> AdsManager::ShowRewardedAdFromPoolNoAdConsumed(const std::string& placement) {
  return ShowFromPool(placement, false);
}

Tessolt::Promise<> AdsManager::ShowFromPool(const std::string& placement, bool consume) {
  // A player under the age of consent gets a notice instead of an advert. The promise is rejected
  // when the notice closes, however it closes, so no reward is given and the pool is not charged.
  if (ConsentManager::hasResolvedConsent() && ConsentManager::isUnderAgeOfConsent()) {
    AlertPopup* alert =
        AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/DisabledTitle", "Popup/GDPR/NoAdsForMinors", std::nullopt);
    if (!alert) return RejectNextFrame();
    // Only ever shrinks the text; a size already below 30 stays.
    alert->SetTextSize(std::min(alert->textSize(), 30.0f));
    Tessolt::Deferred<> refused;
    alert->promise().Finally([refused] { refused.Reject(); });
    return refused.Promise();
  }
  // Without initialized adverts, or for a player free from all of them, the reward is granted with
  // no advert. It still uses up one advert of the pool when the caller asked for that, so the pool
  // limits these players too.
  if (!Adverts().isInitialized || isFreeFromAllAds()) {
    Tessolt::Promise<> granted = ResolveNextFrame();
    if (consume) granted.Then([] { Pool::ConsumeAd(); });
    return granted;
  }
  auto& ads = PlayerData().adsInfo;
  // Counts shows that were started, including those that fail later.
  ads.data.totalRewardedStarted += 1;
  ads.Save();
  Tessolt::Deferred<> result;
  ShowRewardedAndMuteGame(placement)
      .Then([result, consume]() {
        // The pool is charged only after a successful show, and before the caller's promise
        // resolves, so the caller's handlers read the updated count.
        if (consume) Pool::ConsumeAd();
        result.Resolve();
      })
      .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
  return result.Promise();
}

// Says whether a request can get an answer, not only whether an advert is loaded. Ad-free players
// are granted at once, and under-age players must be able to reach the notice in ShowFromPool(),
// so both get true without asking the service.
bool AdsManager::IsRewardedAvailable() const {
  if (isFreeFromAllAds()) return true;
  if (ConsentManager::hasResolvedConsent() && ConsentManager::isUnderAgeOfConsent()) return true;
  return platform::Mediation::Current().IsReady(platform::AdKind::Rewarded, rewardedId);
}

Tessolt::Promise<> AdsManager::ShowRewardedAndMuteGame(const std::string& placement) {
  if (!rewardedManager) return RejectNextFrame();
  const std::string source = "AdsManager.ShowRewardedAndMuteGame(" + placement + ")";
  Breadcrumb("begin", source);
  Analytics::EventAdvertisement(placement, "rewarded_show");
  PauseGameAudio();
  Tessolt::Deferred<> result;
  engine::Handle<AdsManager> me(this);
  // Adverts from the main menu placement leave the rewarded clock alone, so they do not delay the
  // next interstitial through the cooldown.
  const bool keepsClock = placement == rewardedMainMenuPlacement;
  // Used by both outcomes: unlike interstitials, a failed rewarded show also restarts its clock
  // and so the cooldown that Pace() applies.
  auto restartClock = [me, keepsClock] {
    if (AdsManager* a = me.Get(); a && !keepsClock) a->timeSinceLastSeenRewardedAd = 0;
  };
  auto fail = [result, placement, source, restartClock](const Tessolt::Value& reason) {
    Analytics::EventAdvertisement(placement, "rewarded_fail");
    restartClock();
    ResumeGameAudio();
    Breadcrumb("fail: " + ReasonText(reason), source);
    result.Reject(reason);
  };
  ResourcesUtil::UnloadUnusedAssets(*this).Then([me, result, placement, source, fail, restartClock]() {
    AdsManager* ads = me.Get();
    // As with interstitials, the component is looked up again after the unloading, and a lost one
    // ends in the failure handler so that the audio hold is released.
    if (!ads || !ads->rewardedManager) return fail(Tessolt::Value());
    ads->rewardedManager->ShowAd(engine::Handle<engine::Component>(ads), ads->rewardedId, placement)
        .Then([result, placement, source, restartClock]() {
          Analytics::EventAdvertisement(placement, "rewarded_done");
          restartClock();
          ResumeGameAudio();
          auto& section = PlayerData().adsInfo;
          if (section.isLoaded) {
            section.data.timeWhenLastRewardedPlayed = TimeUtil::serverTime();
            section.Save();
          }
          Breadcrumb("done", source);
          result.Resolve();
        })
        .Fail(fail);
  });
  return result.Promise();
}

// --- the pool's question that needs the service ---

bool AdsManagerUtils::RewardedManager::RewardedAdPool::canWatchRewardedAd() {
  // Without a live AdsManager the answer is false, even when the pool has adverts left.
  AdsManager* ads = AdsManager::weakInstance();
  return isAllowedToWatchAd() && ads && ads->IsRewardedAvailable();
}

// --- developer operations ---

void AdsManager::DebugShowInterstitial() {
  // The empty handler takes the rejection, as no caller waits for the result.
  ShowInterstitialAndMuteGame(debugInterstitialPlacement).Fail([] {});
}

void AdsManager::DebugShowRewarded() {
  if (ConsentManager::hasResolvedConsent() && ConsentManager::isUnderAgeOfConsent()) {
    // Goes through ShowFromPool() only to reach the under-age notice; false keeps the pool
    // uncharged.
    ShowFromPool(debugRewardedPlacement, false).Fail([] {});
    return;
  }
  // Checked here because ShowFromPool() would silently grant the reward in this state, which tells
  // a developer nothing.
  if (!Adverts().isInitialized) {
    AlertPopup::ShowNonLocalized(DialogType::Ok, "AdsManager Unavailable",
                                 "AdsManager has not been initialized. Maybe you have not acquired consent yet?", "",
                                 "", 0);
    return;
  }
  // Bypasses the pool and the ad-free check, so the advert is requested even for an ad-free player
  // and neither the pool nor the started total changes.
  ShowRewardedAndMuteGame(debugRewardedPlacement).Fail([] {});
}

void AdsManager::ShowMediationDebugger() { platform::Mediation::Current().ShowMediationDebugger(); }

std::string AdsManager::GetInterstitialDebugString() const {
  return interstitialsManager ? interstitialsManager->GetDebugString() : "";
}

std::string AdsManager::GetRewardedDebugString() const {
  return rewardedManager ? rewardedManager->GetDebugString() : "";
}

// Lists the inputs of Pace() for the level-complete placement only, with missing settings shown as
// the same 0 that the rules use. Clock values are cut to whole seconds: 59.9 prints as 59.
std::string AdsManager::GetLevelCompletedInfo() const {
  const auto& s = GameABTests::ads();
  const std::string p = levelCompletePlacement;
  const auto bools = [](bool b) { return std::string(b ? "True" : "False"); };
  std::string text;
  text += "LevelsBeforeFirst: " + std::to_string(At(s.levelsBeforeFirstAdNew.Get(), p, 0)) + "\n";
  text += "leveBeforeAllOther: " + std::to_string(At(s.levelsBeforeAllOtherAdsNew.Get(), p, 0)) + "\n";
  text += "levelCompletedCounter: " + std::to_string(PlayerData().adsInfo.data.levelCompletedCounter) + "\n";
  text += "timeSinceLastInterstitial: " + std::to_string(static_cast<int64_t>(timeSinceLastSeenInterstitialAd)) + "\n";
  text += "timeSinceLastSeenRewarded: " + std::to_string(static_cast<int64_t>(timeSinceLastSeenRewardedAd)) + "\n";
  text += "secondsBetweenInterstitials: " + std::to_string(secondsBetweenInterstitials()) + "\n";
  text += "cooldownAfterRewardedAd: " + std::to_string(secondCooldownAfterRewardedAd()) + "\n";
  text += "showAdAsSoonAsTimerAllows: " + bools(showAdAsSoonAsTimerAllows) + "\n";
  text += "sessionRacesBeforeFirstAd: " + std::to_string(At(s.sessionRacesBeforeFirstAd.Get(), p, 0)) + "\n";
  text +=
      "sessionsFreeFromInterstitials: " + std::to_string(At(s.sessionsFreeFromInterstitialsFirstTrack.Get(), p, 0)) +
      "\n";
  text += "disableAfterMinutes: " + std::to_string(At(s.interstitialPlacementDisableMinutes.Get(), p, 0)) + "\n";
  text += "sessionRacesCompletedCounter: " + std::to_string(PlayerData().sessionRacesCompletedCounter);
  return text;
}

// Adds a line for each cause that it finds, so several can appear together. When the forced-on
// line is among them, it overrides the rest and adverts are shown.
std::string AdsManager::debugWhyFreeFromAds() const {
  std::string text;
  if (Adverts().debugShowAdsNoMatterWhat) text += "Debug ForceOn\n";
  if (Adverts().debugNoAds) text += "Debug Force Off\n";
  if (HasAdFreeDays()) text += "AdFreeDays\n";
  if (PlayerData().wallet().OwnsItem(kAdRemovalForever)) text += "PermaAdFree\n";
  if (auto key = ActiveAdFreeSubscription()) text += "Sub(" + *key + ")\n";
  return text;
}

// Gives the player a single reason, the first that applies: a subscription hides a permanent
// removal, and both hide ad-free days. Only the last text carries the time left, since the others
// do not run out by that date.
std::string AdsManager::GetFreeFromAdsReason() const {
  if (Adverts().debugNoAds) return "Debug Remove Ads";
  if (ActiveAdFreeSubscription()) return LocalizationUtil::Translate("Store/FreeAdsSubscriber");
  if (PlayerData().wallet().OwnsItem(kAdRemovalForever)) return LocalizationUtil::Translate("Store/FreeAdsAdsForever");
  if (!HasAdFreeDays()) return LocalizationUtil::Translate("Store/FreeAdsNoReason");
  return LocalizationUtil::Translate("Store/FreeAdsPurchase") + " " + TimeUtil::ToUIString(GetAdFreeTime(), -10);
}
