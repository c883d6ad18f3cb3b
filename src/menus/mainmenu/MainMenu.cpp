/*
 * Runs the main menu: its entry and exit hooks, its buttons and the checks that repeat while it is
 * open. Update handles per-frame work such as taps on the 3D models and the play button's pulse,
 * along with one- and three-second timers, while FixedUpdate paces Housekeeping, which settles
 * notification returns and offers popups. Most state lives in the sections of PlayerData(), which
 * are changed in place and then saved. Popups share the screen, so the checks that open them first
 * ask whether one is showing or a menu transition is running.
 */
#include "menus/mainmenu/MainMenu.h"

#include <cmath>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/build/VersionNumber.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/StringExt.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/mods/ModItemManager.h"
#include "menus/MenuObjects.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "progression/events/RaceEventsManager.h"
#include "menus/accounts/prompts/ClaimUpdateRewardPopup.h"
#include "menus/accounts/prompts/PleaseUpdatePopup.h"
#include "core/Scene.h"
#include "menus/offers/LubrexPopup.h"
#include "menus/offers/MainMenuStoreButton.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/offers/MainMenuRewardedAdPopup.h"
#include "menus/offers/PopupOffersManager.h"
#include "menus/offers/CrossPromoPopup.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "menus/onboarding/ModBoxOnboarding.h"
#include "net/GlobalSettings.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "progression/career/ContentGating.h"
#include "progression/missions/MissionManager.h"
#include "race/core/PlayerInput.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/NormalizedButton.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "userdata/Analytics.h"
#include "userdata/BetaLogic.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "net/Credential.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/Teams.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;
using Profile = ZarnNet::Glimra::UserData::Profile;

namespace {

// MinValue stands for no date. Housekeeping writes it to disarm a notification, and without this
// test such a date would count as long past and be due at once.
bool IsSet(const DateTime& date) { return date != DateTime::MinValue(); }

// A return after a notification: its date passed, and it was set.
bool Passed(const DateTime& date, const DateTime& now) { return IsSet(date) && now > date; }

bool TransitionRunning() { return MenuTransition::isTransitioning(); }

// An arcade cabinet's throttle click; this build is no arcade build.
bool ArcadeClickThrottle() { return ZarnothUtils::BuildInfo::isArcadeMode; }

// The top bar is reached through a function that may not be set, so the result can be null and
// callers check it.
TopBarView* Bar() {
  const auto& topBar = UIServices::Get().topBar;
  return topBar ? topBar() : nullptr;
}

engine::Handle<engine::Component> Host(engine::Component& c) { return engine::Handle<engine::Component>(&c); }

// The main menu's routine: waits for the hand-over to end.
engine::Routine WaitForTransition(std::function<void()> onDone) {
  // onDone is a by-value parameter, so the coroutine keeps its own copy in its frame; a reference
  // could dangle once the routine is suspended.
  auto done = [] { return !MenuTransition::isTransitioning(); };
  co_await engine::WaitUntil{done};
  if (onDone) onDone();
}

}  // namespace

// A triangle wave from 0 to 1 and back, with a period of 2 / 1.75, about 1.14 seconds. At 0 s it
// gives 0; at 0.571 s the product is 1 and the result 1; at 1.143 s the remainder wraps and it is
// 0 again. GameModeMenu uses it for its career highlight, so both buttons pulse alike.
float HighlightPulse(double gameSeconds) {
  return static_cast<float>(1.0 - std::fabs(std::fmod(1.75 * gameSeconds, 2.0) - 1.0));
}

// ---- properties

float& MainMenu::lastRefreshTimeZoneSeconds() { return Menus().lastRefreshTimeZoneSeconds; }
bool MainMenu::developerKeys() { return MenuObjects::Get().developerKeys; }
void MainMenu::SetDeveloperKeys(bool on) {
  MenuObjects::Edit([on](MenuObjects& r) { r.developerKeys = on; });
}

// A true answer also guarantees that playButtonGlow is set, which Update relies on when it colours
// and scales the glow.
bool MainMenu::highlightPlayButton() const {
  return playButton && playButtonGlow && playButtonGlow->gameObject().activeSelf();
}

void MainMenu::SetHighlightPlayButton(bool on) {
  if (!playButton || !playButtonGlow) return;
  playButtonGlow->gameObject().SetActive(on);
}

// Can come due more than once, as long as a new date is set and the count is below kMaxComebacks.
// The zone and nitro rules below are closed by a flag after the first time.
bool MainMenu::ComebackDue(const Profile& p, const DateTime& now) {
  return Passed(p.inactiveDateForNotification, now) && p.inactiveCount < kMaxComebacks;
}
bool MainMenu::ZoneChallengesDue(const Profile& p, const DateTime& now) {
  return Passed(p.zoneChallengeDateForNotification, now) && !p.hasShownZoneChallengeNotification;
}
bool MainMenu::ZoneTwoChallengesDue(const Profile& p, const DateTime& now) {
  return Passed(p.zoneTwoChallengeDateForNotification, now) && !p.hasShownZoneTwoChallengeNotification;
}
bool MainMenu::NitroDue(const Profile& p, const DateTime& now) {
  return Passed(p.nitroDateForNotification, now) && !p.hasShownNitroNotification;
}

namespace {
// Applies one of the rules above to the player's profile. While the server time is unknown nothing
// is due, so the device clock is not used in its place. Whether the profile is loaded is not
// checked here; Housekeeping does that before it asks.
template <class Rule>
bool DueNow(Rule rule) {
  if (!TimeUtil::hasServerTime()) return false;
  return rule(PlayerData().profile.data, TimeUtil::serverTimeLocal());
}
}  // namespace

bool MainMenu::hasComebackAfterNotification() { return DueNow(ComebackDue); }
bool MainMenu::zoneChallengesAfterNotification() { return DueNow(ZoneChallengesDue); }
bool MainMenu::zoneTwoChallengesAfterNotification() { return DueNow(ZoneTwoChallengesDue); }
bool MainMenu::nitroAfterNotification() { return DueNow(NitroDue); }

// The received map holds false for a reward that is still open and true for one already taken; a
// version with no entry has nothing to claim. The key is the parsed version turned back into text,
// not the raw remote string, and CheckForUpdateReward must write the same form.
bool MainMenu::hasUpdateRewardToClaim() {
  const auto& updates = GameABTests::updates();
  if (!updates.IsRunningLatestVersion() || updates.rewardHc.Get() < 1) return false;
  ZarnothUtils::VersionNumber latest;
  if (!ZarnothUtils::VersionNumber::TryParse(updates.version.Get(), latest)) return false;
  const auto& received = PlayerData().profile.data.receivedUpdateRewards;
  const auto entry = received.find(latest.ToString());
  return entry != received.end() && !entry->second;
}

bool MainMenu::shouldShowUpdatePopup() {
  return GameABTests::updates().IsRunningOlderVersion() &&
         TimeUtil::IsOlderThanSeconds(PlayerData().playerProgression.data.lastShownUpdatePopupTime,
                                      kUpdatePopupAgeSeconds);
}

// Only the upper limit is applied here; hasUpdateRewardToClaim has already turned down amounts
// below 1.
int64_t MainMenu::UpdateRewardAmount() {
  return std::min<int64_t>(GameABTests::updates().rewardHc.Get(), kMaxUpdateReward);
}

// ---- buttons

void MainMenu::OnClickSelectGameMode() {
  Analytics::EventOnClick(kScreen, "race");
  Menu<GameModeMenu>::Open();
}

void MainMenu::OnClickRewardedAdPopup() {
  Analytics::EventOnClick(kScreen, "rewarded_main_menu");
  if (MainMenuRewardedAdPopup* popup = MainMenuRewardedAdPopup::Open()) popup->Init();
}

void MainMenu::OnClickBattlePass() {
  AlertPopup::ShowNonLocalized(DialogType::Ok, "BattlePass", "This feature is currently disabled in Glimra.", "", "",
                               30);
}

void MainMenu::OnClickEventBanner() {
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Events", "This feature is currently disabled in Glimra.", "", "", 30);
}

// The click is reported even when no skill school opener is set; in that case nothing opens.
void MainMenu::OnClickSkillSchool() {
  Analytics::EventOnClick(kScreen, "skill_school");
  if (const auto& open = UIServices::Get().openSkillSchool) open();
}

void MainMenu::WaitUntilTransitioningIsDone(std::function<void()> onDone) {
  StartRoutine(WaitForTransition(std::move(onDone)));
}

void MainMenu::SynchronizeEvents() {
  if (ContentGating::AreEventsUnlocked()) RaceEventsManager::Synchronize(false);
}

void MainMenu::RefreshTimeZone() { TimeUtil::UpdateTimeZoneInfo(); }

// ---- the advert series' entry

void MainMenuRewardedAdsWidget::Update() {
  tickCounter += engine::Time::unscaledDeltaTime();
  if (tickCounter < 1) return;
  tickCounter = 0;
  UpdateStatus();
}

void MainMenuRewardedAdsWidget::UpdateStatus() {
  // Leaves the label and button as they are until both the server time and the ads section are
  // there.
  if (!TimeUtil::hasServerTime() || !PlayerData().adsInfo.isLoaded) return;
  auto& ads = PlayerData().adsInfo.data;
  // The refresh check takes the section by a mutable reference and comes before the advert number
  // is read, so a number it resets shows on the button in the same pass.
  const auto left = ads.CheckMainMenuRewardedAdRefreshTime(TimeUtil::serverTime());
  if (countdownTimer) countdownTimer->SetText(TimeUtil::ToUIString(left, -10, true, true));
  if (claimButton)
    claimButton->SetStatus(ads.mainMenuRewardedAdNumber < kAdsPerPeriod ? NormalizedButton::Status::Positive
                                                                        : NormalizedButton::Status::Disabled);
}

std::string MainMenuRewardedAdsWidget::StatusLine() const {
  // Colour and size tags are stripped so that the line holds just the readable countdown.
  const std::string left =
      countdownTimer ? ZarnothUtils::StringUtil::StripRichTextTags(countdownTimer->text()) : std::string();
  const bool positive = claimButton && claimButton->status == NormalizedButton::Status::Positive;
  return "ads " + left + (positive ? " positive" : " disabled");
}

// Called on both entry hooks and again from Update's three-second timer, because the server time
// may arrive after the menu has opened.
void MainMenu::UpdateRewardedAdsWidgetVisibility() {
  if (!mainMenuRewardedAdsWidget || !PlayerData().storeInfo.isLoaded) return;
  mainMenuRewardedAdsWidget->gameObject().SetActive(TimeUtil::hasServerTime());
}

void MainMenu::HandleAnnouncements() {
  // The remote event settings' announcement has no visible effect in this configuration.
}

// ---- hooks

void MainMenu::BeforeEnter() {
  Menu<MainMenu>::BeforeEnter();
  if (MenuBackground* background = MenuBackground::current()) background->ReturnToCurrentBike();
  Analytics::UpdateAllUserProperties();
  // A failed request is swallowed here. Until a time is known, the features that depend on it,
  // such as the advert entry and the notification returns, simply stay off.
  if (!TimeUtil::hasServerTime()) ZarnothUtils::GetServerTimeSpamProtected::SendRequest(Host(*this)).Fail([] {});
  SynchronizeEvents();
  UserDataManager& data = PlayerData();
  // New team goals are fetched only for a team member whose current goals have run out.
  if (data.IsUserInATeam() && DateTime::Now() > data.teams.data.currentTeamGoalsEndTime)
    data.teams.data.DownloadTeamGoals(Host(*this), {});
  // Each section is saved only if it is loaded and its call reports true, so an ordinary visit
  // does not cause needless saves.
  if (data.nitro.isLoaded && data.nitro.data.RefillNitroTank(false)) data.nitro.Save();
  if (data.stats.isLoaded && data.stats.data.CheckLastLogin()) data.stats.Save();
  BetaLogic::DeleteBetaTesterDataIfNecessary();
  SetHighlightPlayButton(Onboarding::MainMenuOnboarding::WantToAnimateRaceButton());
  UpdateRewardedAdsWidgetVisibility();
}

void MainMenu::OnEnter() {
  Menu<MainMenu>::OnEnter();
  engine::Assets::UnloadUnusedAssets();
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1.0f, 2.0f, true, 1.0f);
  MissionManager::instance().RefreshDailyGoals();
  UserDataManager& data = PlayerData();
  if (ZarnNet::GlobalSettings::isLoggedIn() && ZarnNet::Net().isSyncingAllowed) data.UploadUserData();
  // The downloads hang on the promise factory's global host instead of this menu, so they are not
  // tied to how long the menu lives.
  if (engine::Component* global = Tessolt::PromiseFactory::GlobalHost()) {
    const engine::Handle<engine::Component> host(global);
    // The optional bundles wait for the main ones but do not depend on their success: the same
    // function is given to Then and to Fail. It runs later, so it checks the host again before
    // using it.
    auto optional = [host] {
      if (host.IsAlive()) DownloadableAssetManager::DownloadDependencies(host, AssetBundleGroup::optional).Fail([] {});
    };
    DownloadableAssetManager::DownloadDependencies(host, AssetBundleGroup::main).Then(optional).Fail(optional);
  }
  StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(this)).Fail([] {});
  data.UpdateGameVersion();
  HandleAnnouncements();
  if (BetaLogic::areTeamsEnabled() && data.teams.data.ShouldSendHighestBikePower())
    data.teams.data.SendHighestBikePower(Host(*this));
  if (ZarnNet::GlobalSettings::isLoggedIn()) SingularInterface::SetCustomUserId(ZarnNet::Net().credential->userId);
  // Paired with BeforeLeave, which switches multi-touch off again.
  PlayerInput::SetMultiTouchEnabled(true);
  UpdateRewardedAdsWidgetVisibility();
  data.ShowDiskFullIfNeeded();
  if (ModBoxOnboarding::WantsToStart()) ModBoxOnboarding::StartOnboarding();
}

void MainMenu::BeforeLeave() {
  Menu<MainMenu>::BeforeLeave();
  PlayerInput::SetMultiTouchEnabled(false);
}

void MainMenu::OnStash() {
  if (TopBarView* bar = Bar()) bar->DestroyStoreMenu();
  Menu<MainMenu>::OnStash();
}

// ---- every frame

void MainMenu::Update() {
  Menu<MainMenu>::Update();
  const float dt = engine::Time::unscaledDeltaTime();
  oneSecondTimer -= dt;
  threeSecondTimer -= dt;
  if (oneSecondTimer <= 0) {
    // Both timers restart at their full period instead of adding it, so a long pause causes one
    // call and no burst. After a 5 second frame, a timer at 0.4 stands at -4.6, fires once and
    // goes back to 1.
    oneSecondTimer = 1;
    PopupOffersManager::ShowOffers();
  }
  if (threeSecondTimer <= 0) {
    threeSecondTimer = 3;
    UpdateRewardedAdsWidgetVisibility();
    CrossPromoPopup::ShowIfNeeded(false);
  }

  UserDataManager& data = PlayerData();
  // Developer shortcut for replaying the mod box onboarding. Progress and coins are cleared before
  // the chest is given, so the chest is not part of what gets wiped.
  if (developerKeys() && engine::Input::GetKeyDown(engine::KeyCode::O)) {
    ModItems().DebugClearModProgress();
    data.wallet().DebugClearModCoins();
    ModItems().GainRandomChest();
    data.mods.Save();
    ModBoxOnboarding::StartOnboarding();
  }

  // The time of the last refresh is kept in the shared menu objects, not in this component, so a
  // newly made main menu does not restart the interval. Real time is used, so the game's time
  // scale has no effect on it.
  const float now = engine::Time::realtimeSinceStartup();
  if (now - lastRefreshTimeZoneSeconds() > kTimeZoneRefreshSeconds) {
    lastRefreshTimeZoneSeconds() = now;
    RefreshTimeZone();
  }

  if (ZarnNet::GlobalSettings::isLoggedIn() && data.wallet().isTimeToSynchronize()) data.wallet().Synchronize();

  TapOnModels();

  // The consent function may be unset, hence the double test. Once consent is resolved this line
  // is reached on every frame, so Initialize has to tolerate repeated calls.
  if (UserDataServices::Get().hasResolvedConsent && UserDataServices::Get().hasResolvedConsent())
    SingularInterface::Initialize();
  if (Analytics::isReadyToEnableFirebaseMessaging() && !Analytics::run().isFirebaseMessagingInitialized &&
      data.career.isLoaded) {
    // The player may have no progress on this track yet, so the pointer is checked. Messaging is
    // enabled only after the track is won, and the initialized flag above ends the check.
    const auto* track = data.career.data.GetTrackProgress(1, 3);
    if (track && track->won) Analytics::EnableFirebaseMessaging();
  }

  if (ArcadeClickThrottle()) {
    if (Popup<>::isShowingPopup()) {
      if (!PopupTransition::isTransitioning())
        if (Popup<>* popup = Popup<>::current()) popup->OnClickBack();
    } else if (!TransitionRunning()) {
      OnClickSelectGameMode();
    }
  }

  if (highlightPlayButton()) {
    // At t = 0 the glow is opaque, the scale 1.05 and the text grey 0.3; at t = 1 the alpha is
    // 0.1, the scale 1 and the text black. All three follow the same t and so stay in step.
    const float t = HighlightPulse(engine::Time::time());
    engine::Color glow = playButtonGlow->color;
    glow.a = 1 - 0.9f * t;
    playButtonGlow->color = glow;
    const float scale = 1.05f - 0.05f * t;
    playButtonGlow->transform().SetLocalScale({scale, scale, scale});
    if (playText) {
      const float grey = 0.3f - 0.3f * t;
      playText->color = {grey, grey, grey, 1};
    }
  }
}

// Turns a tap on the bike or the rider in the 3D scene into the matching top bar click. Only the
// first touch counts, and only in the frame in which it ends.
void MainMenu::TapOnModels() {
  engine::EventSystem* events = engine::EventSystem::current();
  MenuBackground* background = MenuBackground::current();
  TopBarView* bar = Bar();
  if (!events || !background || !bar || engine::Input::touchCount() == 0) return;
  const engine::Touch& touch = engine::Input::GetTouch(0);
  // A tap that ends on the interface belongs to it.
  if (touch.phase != engine::TouchPhase::Ended || events->IsPointerOverGameObject(touch.fingerId) ||
      Popup<>::isShowingPopup())
    return;
  ShopCameraManager* cameras = background->shopCameraManager.Get();
  engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr;
  if (!camera) return;
  // Two points under the same pixel, one on the near plane and one a unit deeper, give the ray's
  // start and direction. This follows the camera's perspective, where a fixed forward direction
  // would miss off-centre models.
  const engine::Vector3 from = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, camera->nearClipPlane});
  const engine::Vector3 to =
      camera->ScreenToWorldPoint({touch.position.x, touch.position.y, camera->nearClipPlane + 1});
  engine::RaycastHit hit;
  // The hit closest along the ray decides, so an object with another tag in front of a model
  // blocks the tap.
  if (!engine::Physics::Raycast(from, to - from, hit, kModelTapDistance) || !hit.collider) return;
  const engine::GameObject& object = hit.collider->gameObject();
  if (object.CompareTag(MenuBackground::kBikeHitTag))
    bar->OnClickBikesMenu(true);
  else if (object.CompareTag(MenuBackground::kRiderHitTag))
    bar->OnClickGarageRider(true);
}

// ---- every half second of fixed-step time

void MainMenu::FixedUpdate() {
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown > 0) return;
  // Adds the period instead of setting it, so the overshoot carries over and the average pace
  // holds. With a period of 0.5, a cooldown that reaches -0.01 continues at 0.49.
  refreshCooldown += kHousekeepingSeconds;
  Housekeeping();
}

void MainMenu::Housekeeping() {
  UserDataManager& data = PlayerData();
  if (data.profile.isLoaded) {
    Profile& profile = data.profile.data;
    // Clearing the date is what ends the event: the next pass, half a second later, finds no date
    // set and does not count the same return twice. The three blocks below also set their shown
    // flag, so those notifications stay closed even if a date is set again.
    if (hasComebackAfterNotification()) {
      ++profile.inactiveCount;
      profile.inactiveDateForNotification = DateTime::MinValue();
      data.profile.Save();
    }
    if (zoneChallengesAfterNotification()) {
      profile.hasShownZoneChallengeNotification = true;
      profile.zoneChallengeDateForNotification = DateTime::MinValue();
      data.profile.Save();
    }
    if (zoneTwoChallengesAfterNotification()) {
      profile.hasShownZoneTwoChallengeNotification = true;
      profile.zoneTwoChallengeDateForNotification = DateTime::MinValue();
      data.profile.Save();
    }
    if (nitroAfterNotification()) {
      profile.hasShownNitroNotification = true;
      profile.nitroDateForNotification = DateTime::MinValue();
      data.profile.Save();
    }
  }
  // The order gives the delivery popup first claim on the screen. The update and sponsor checks
  // below ask again whether a popup is showing and leave their turn to a later pass if one is.
  if (DeliveryPopup::hasPartsToDeliver() && !Popup<>::isShowingPopup() && !TransitionRunning())
    DeliveryPopup::ShowDeliveryPopup();
  CheckForUpdateReward();
  CheckForLubrexPopup();
  if (rewardManager) BattlePassRewardManager::CheckForBattlePassPopup(*rewardManager, *this);
  UpgradeCosts().UpdateCostsFromABTests(Host(*this));
}

void MainMenu::CheckForUpdateReward() {
  if (Popup<>::isShowingPopup() || TransitionRunning()) return;
  UserDataManager& data = PlayerData();
  Profile& profile = data.profile.data;
  const auto running = ZarnothUtils::VersionNumber::current();
  if (profile.HasUpdatedApp() && hasUpdateRewardToClaim()) {
    // The amount is fixed when the popup opens and captured by the callback, so the player
    // receives what was shown even if the remote value changes meanwhile.
    const int64_t reward = UpdateRewardAmount();
    ZarnothUtils::VersionNumber latest;
    // The result needs no check, because hasUpdateRewardToClaim has just parsed the same text
    // successfully.
    ZarnothUtils::VersionNumber::TryParse(GameABTests::updates().version.Get(), latest);
    const std::string latestText = latest.ToString();
    // The callback runs after this method has returned, so it captures values and fetches the
    // player data anew instead of keeping the local references. The reward is marked as received
    // only here, so it remains open until the popup's promise resolves.
    ClaimUpdateRewardPopup::Show(reward).Then([reward, running, latestText](int) {
      UserDataManager& data = PlayerData();
      Wallet& wallet = data.wallet();
      wallet.EarnHard(reward, "Update app reward");
      wallet.Save();
      data.profile.data.lastAppUpdate = running;
      data.profile.data.receivedUpdateRewards[latestText] = true;
      data.profile.Save();
      wallet.Synchronize();
    });
  } else if (profile.lastAppUpdate < running) {
    // With no reward to claim, the running version is simply recorded. The comparison lets it move
    // only upwards, so an older build does not lower it, and once it is equal no further save
    // happens.
    profile.lastAppUpdate = running;
    data.profile.Save();
  }
  // Shows the prompt only when the remote settings choose the main menu for it. The EventMenu
  // choice is handled in GameModeMenu::OpenPastEvents.
  if (shouldShowUpdatePopup() &&
      GameABTests::updates().GetPromptBehavior() == GameABTests::Updates::UpdatePromptBehavior::MainMenu)
    PleaseUpdatePopup::ShowPopup();
}

// Missing parts are replaced by fixed text such as "loading" or "ads - disabled", so the fields
// keep their order for whoever reads the line.
std::string MainMenu::StatusLine() {
  MainMenu* menu = nullptr;
  for (MainMenu* m : engine::FindObjectsOfType<MainMenu>(false)) menu = m;
  if (!menu) return "mainmenu none";
  const MainMenuStoreButton* button = menu->storeButton.Get();
  const StoreOfferMainMenuDisplay* display = menu->storeOfferDisplay.Get();
  const MainMenuStoreOfferShelf* shelf = menu->storeOfferShelf.Get();
  const MainMenuRewardedAdsWidget* ads = menu->mainMenuRewardedAdsWidget.Get();
  return std::string("mainmenu storebutton ") + (button && !button->isHidden ? "shown" : "hidden") + " " +
         (display ? display->StatusLine() : std::string("display 0 - | -")) + " shelf " +
         (shelf && shelf->storeOfferWidget ? shelf->storeOfferWidget->StatusLine() : std::string("loading")) + " " +
         (ads ? ads->StatusLine() : std::string("ads - disabled"));
}

void MainMenu::CheckForLubrexPopup() {
  if (Popup<>::isShowingPopup() || TransitionRunning() || !TimeUtil::hasServerTime() ||
      !ContentGating::AreEventsUnlocked())
    return;
  UserDataManager& data = PlayerData();
  auto& progression = data.playerProgression.data;
  const DateTime now = TimeUtil::serverTimeLocal();
  // The daily count starts over on a new date, but the minimum gap still applies. With a gap of
  // one hour and a last showing at 23:50, the count is back to 0 at 00:05, yet the next popup
  // waits until 00:50.
  if (progression.lastShownLubrexPopupTime.Date() < now.Date()) progression.numTimesShownLubrexPopup = 0;
  const auto& sponsor = GameABTests::lubrexPopup();
  if (sponsor.IsWithinTimeSpan(now) && now - progression.lastShownLubrexPopupTime >= sponsor.GetMinTimeBetweenViews() &&
      progression.numTimesShownLubrexPopup < sponsor.GetMaxViewsPerDay()) {
    LubrexPopup::ShowLubrexPopup(sponsor.GetLocation());
    // Count and time change together and are saved right after each showing, as both limits above
    // are measured from them. Without the new time the popup could return on the next pass, half a
    // second later.
    ++progression.numTimesShownLubrexPopup;
    progression.lastShownLubrexPopupTime = now;
    data.playerProgression.Save();
  }
}
