#pragma once
// The front end's root menu: the race button into the game mode hub, the rewarded-advert widget
// and the buttons of switched-off features, under the top bar and in front of the menu scene,
// whose sled and rider open the garage when tapped. While it is the visible menu it does the
// front end's housekeeping: queued popups (offers, deliveries, the update reward and prompt, the
// sponsor), the returns after local notifications, the wallet's synchronisation and the cached
// time zone. Made from "Menu/Menus/MainMenu" (MainMenuTemplate.h).
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Menu.h"

namespace ZarnNet::Glimra::UserData {
struct Profile;
}
namespace ZarnothUtils {
class DateTime;
}
struct BattlePassRewardManager;
class NormalizedButton;
class MainMenuStoreButton;
class MainMenuStoreOfferShelf;
class StoreOfferMainMenuDisplay;
class StoreOfferMainMenuFolder;
class StoreOfferScrollerController;

// The main menu's entry to the advert series: the time until the allowance refreshes and the
// claim button, positive while adverts are left in the period. MainMenu shows it exactly while
// the server time is known.
class MainMenuRewardedAdsWidget : public engine::Component {
 public:
  static constexpr int32_t kAdsPerPeriod = 4;
  engine::Handle<NormalizedButton> claimButton;
  engine::Handle<engine::Text> countdownTimer;
  float tickCounter = 0;

  void UpdateStatus();
  // "ads REFRESH positive|disabled".
  std::string StatusLine() const;

 protected:
  void Start() override { UpdateStatus(); }
  void Update() override;
};

class MainMenu : public Menu<MainMenu> {
 public:
  static constexpr const char* kScreen = "main_menu ";  // the analytics screen name ends in a blank
  static constexpr float kTimeZoneRefreshSeconds = 600;
  static constexpr float kHousekeepingSeconds = 0.5f;
  static constexpr float kUpdatePopupAgeSeconds = 36000;
  static constexpr int64_t kMaxUpdateReward = 1000;
  static constexpr int32_t kMaxComebacks = 3;
  static constexpr float kModelTapDistance = 5;

  // Template values.
  BattlePassRewardManager* rewardManager = nullptr;
  engine::Handle<engine::Button> playButton;
  engine::Handle<engine::Image> playButtonGlow;
  engine::Handle<engine::Text> playText;
  engine::Handle<MainMenuRewardedAdsWidget> mainMenuRewardedAdsWidget;
  engine::Handle<MainMenuStoreButton> storeButton;
  engine::Handle<StoreOfferMainMenuDisplay> storeOfferDisplay;
  engine::Handle<MainMenuStoreOfferShelf> storeOfferShelf;
  engine::Handle<StoreOfferScrollerController> storeOfferCarousel;
  engine::Handle<StoreOfferMainMenuFolder> storeOfferFolder;

  float oneSecondTimer = 0;
  float threeSecondTimer = 0;
  float refreshCooldown = 0;
  // Real seconds since start at the last time-zone refresh; the run's whole life (MenuObjects.h).
  static float& lastRefreshTimeZoneSeconds();
  // The developer key O (mod progress wiped, a chest given): only with the harness's --dev-keys.
  static bool developerKeys();
  static void SetDeveloperKeys(bool on);

  bool highlightPlayButton() const;
  void SetHighlightPlayButton(bool on);

  // The four returns after local notifications; false while the server time is unknown.
  static bool hasComebackAfterNotification();
  static bool zoneChallengesAfterNotification();
  static bool zoneTwoChallengesAfterNotification();
  static bool nitroAfterNotification();
  // The same rules at `now` (local) over a profile record.
  static bool ComebackDue(const ZarnNet::Glimra::UserData::Profile& profile, const ZarnothUtils::DateTime& now);
  static bool ZoneChallengesDue(const ZarnNet::Glimra::UserData::Profile& profile, const ZarnothUtils::DateTime& now);
  static bool ZoneTwoChallengesDue(const ZarnNet::Glimra::UserData::Profile& profile,
                                   const ZarnothUtils::DateTime& now);
  static bool NitroDue(const ZarnNet::Glimra::UserData::Profile& profile, const ZarnothUtils::DateTime& now);

  static bool hasUpdateRewardToClaim();
  static bool shouldShowUpdatePopup();
  // The update reward in hard currency: the remote amount, at most 1000.
  static int64_t UpdateRewardAmount();

  // Buttons.
  void OnClickSelectGameMode();
  void OnClickRewardedAdPopup();
  void OnClickBattlePass();
  void OnClickEventBanner();
  // The partner skill school's skill list.
  void OnClickSkillSchool();

  // Calls onDone on the first frame no menu transition runs (at once when none does).
  void WaitUntilTransitioningIsDone(std::function<void()> onDone);
  // "mainmenu storebutton shown|hidden display N A | B shelf NAME|loading ads REFRESH
  // positive|disabled" of the shown main menu, or "mainmenu none".
  static std::string StatusLine();
  static void SynchronizeEvents();
  static void RefreshTimeZone();
  void UpdateRewardedAdsWidgetVisibility();
  void CheckForUpdateReward();
  void CheckForLubrexPopup();
  void HandleAnnouncements();

  void BeforeEnter() override;
  void BeforeLeave() override;
  void OnEnter() override;
  void OnStash() override;

 protected:
  void Update() override;
  void FixedUpdate() override;

 private:
  void Housekeeping();
  void TapOnModels();
};

// The pulse of buttons that invite a tap: 0..1 and back, a period of 2/1.75 s.
float HighlightPulse(double gameSeconds);
