#pragma once
// What the menu framework asks of the layers above it (the race mode, sounds and music, the
// sled atlas, the screens of later subsystems). Start-up installs it once (src/app); see
// core/Services.h. Every entry has an inert default, said beside it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class SledPowerPanelView;
class TopBarView;
template <class T>
class Popup;
struct RaceEvent;

// The running race as a team event sees it, for leaving it from the loading screen.
struct TeamEventRace {
  bool isTeamEvent = false;
  // The player has spent a team ticket on this race that is still pending.
  bool ticketSpendPending = false;
  // Seconds already raced on this track of the event, and the event's session seconds.
  float usedSeconds = 0;
  float sessionSeconds = 0;
};

struct UIServices : engine::ServicesRecord<UIServices> {
  // --- the race mode ---
  // A race mode is running. Optional; empty: no race.
  std::function<bool()> raceModeExists;
  // The running mode's back action (pause, or leave a finished race). Optional; empty: nothing.
  std::function<void()> raceModeBack;
  // Leaves the running race for the menus at once. Optional; empty: nothing.
  std::function<void()> raceModeForceExitToMenu;
  // The running race's id; "" when none. Optional; empty: "".
  std::function<std::string()> raceId;

  // --- sounds and music ---
  // Plays a named interface sound. Optional; empty: silent.
  std::function<void(const std::string& sound)> playSound;
  // Fades the music to a volume over seconds. Optional; empty: the music stays.
  std::function<void(float volume, float seconds)> musicFadeToVolume;

  // --- the menus' top bar ---
  // The one top bar; nullptr while there is none (never makes one). Optional; empty: no top bar.
  std::function<TopBarView*()> topBar;
  // The bar's switch (TopBarView::Activate): switching on makes the bar under the menu canvas
  // when there is none, then the bar is shown or hidden with it. Optional; empty: the existing
  // bar's SetActive.
  std::function<void(bool active)> setTopBarActive;

  // --- the sled part atlas ---
  // Frees the sled part atlas before a race loads. Optional; empty: nothing to free.
  std::function<void()> destroySledPartAtlas;

  // --- the nation popup ---
  // The device's country (upper-case) or none. Optional; empty: none.
  std::function<Tessolt::Promise<std::optional<std::string>>(engine::Handle<engine::Component> listener)>
      findCountryCode;

  // --- account deletion ---
  // Stops or restarts the periodic timers (saves, syncs, boosts) while an account is deleted.
  // Optional; empty: the timers run on.
  std::function<void(bool active)> setPeriodicTimersActive;

  // --- the back key ---
  // The duel matchmaking screen shows (the back key waits). Optional; empty: false.
  std::function<bool()> duelMatchmakingShowing;
  // The full-screen advert on top of everything, while it shows and in the frame it closed:
  // the back key and the keys' and pads' navigation are its. Optional; empty: none.
  std::function<engine::GameObject*()> advertOnScreen;
  // The onboarding overlay exists (the back key waits). Optional; empty: false.
  std::function<bool()> onboardingOverlayExists;
  // The store asset packs are downloading. Optional; empty: false.
  std::function<bool()> assetPackDownloading;
  // Aborts the asset-pack download, then calls done. Optional; empty: done at once.
  std::function<void(std::function<void()> done)> abortAssetPackDownload;

  // --- the menus ---
  // Registers (remove false) or removes (remove true) a menu by name as covering the 3D menu
  // background, which is not drawn while any covers it; nothing while there is no background.
  // Optional; empty: nothing.
  std::function<void(const std::string& menuName, bool remove)> switchSceneRenderVisibility;

  // --- profile widgets and counters ---
  // Teams are switched on (the release's feature flag). Optional; empty: off.
  std::function<bool()> areTeamsEnabled;
  // Opens the profile popup on the player's own profile (the mini profile's tap). Optional;
  // empty: nothing opens.
  std::function<void()> openOwnProfile;
  // Opens the skill school's skill list (the start-up object's skill-school button). Optional;
  // empty: nothing opens.
  std::function<void()> openSkillSchool;
  // The mission toast's start (its icons dropped where the device asks), when the menu
  // background initialises. Optional; empty: nothing.
  std::function<void()> loadMissionToast;
  // A user's avatar picture, from the accounts' picture service: the listener hosts the request
  // (its object gone, the promise never settles), then the user id, the avatar's address (may be
  // empty) and whether the user chose a picture; fails with the download's message.
  // Optional; empty: the default picture at once.
  std::function<Tessolt::Promise<engine::TextureRef>(const engine::Handle<engine::Component>& listener,
                                                     const std::string& userId, const std::string& avatarUrl,
                                                     bool hasChosenAvatar)>
      getAvatar;
  // Opens the login popup (guest login allowed or not); onLoggedIn hears whether the account is
  // new and the provider's method text, after the popup closed on a successful login. Gives the
  // popup, for its close action and backdrop; null when none opened. Optional; empty: nothing.
  std::function<Popup<void>*(bool guestAllowed,
                             std::function<void(bool isNewAccount, const std::string& loginMethod)> onLoggedIn)>
      openLoginPopup;
  // Rebuilds the front end behind a loading screen and ends in the main menu (after signing in
  // to an existing account). Optional; empty: nothing.
  std::function<void()> reloadMainMenu;

  // --- adverts ---
  // A rewarded advert at the placement, using up one advert of the rewarded pool or not:
  // resolves when the reward is earned (or no advert is needed), rejects otherwise (the reason:
  // "Dismissed", "Display failed" or none). Whether one can be shown now. Optional; empty: the
  // reward needs no advert (resolves at the next frame), available.
  std::function<Tessolt::Promise<>(const std::string& placement)> showRewardedAdFromPool;
  std::function<Tessolt::Promise<>(const std::string& placement)> showRewardedAdFromPoolNoAdConsumed;
  std::function<bool()> isRewardedAvailable;
  // The rewarded-advert pool as the watch-an-advert buttons read it at a server time (adverts
  // due since the last reset are given back first), and emptying it. Optional; empty: every
  // advert allowed and none pending.
  struct RewardedAdPoolState {
    bool canWatchRewardedAd = true;  // allowed, and an advert is ready
    bool isAllowedToWatchAd = true;  // the pool is not used up
    int32_t rewardedLeft = 0;
    ZarnothUtils::TimeSpan resetTimeLeft{INT64_MIN};  // until the next advert comes back
    bool showDebugText = false;                       // the developer read-out switch
  };
  std::function<RewardedAdPoolState(const ZarnothUtils::DateTime& now)> rewardedAdPool;
  std::function<void()> resetRewardedAdPool;

  // --- popups ---
  // A standard question or alert popup, or the download popup, settled: its type name and the
  // result (Ok 1, Yes 2, No 4, Cancel 8; 0 unanswered). A seam: the game leaves it empty, harnesses print it.
  std::function<void(std::string_view popupType, int32_t result)> popupSettled;

  // --- the loading screen ---
  // Builds the sled-power panel under the loading screen (the race's panel). Optional; empty:
  // no panel (the screen still records what feeds it).
  std::function<SledPowerPanelView*(engine::Transform& parent)> buildSledPowerPanel;
  // This is the application's very first start (the first career track hides the loading
  // screen's menu button). Optional; empty: false.
  std::function<bool()> isFirstStartup;
  // The running race's team event (a race mode exists). Optional; empty: not a team event.
  std::function<TeamEventRace()> teamEventRace;
  // The race event has ended by the server's time. Optional; empty: it runs on.
  std::function<bool(const RaceEvent& event)> raceEventHasEnded;

  // --- the options popup's privacy consent ---
  // What the consent service knows now. Optional; empty: nothing resolved, no do-not-sell choice.
  struct ConsentView {
    bool resolved = false;
    bool gdprApplies = false;
    bool canShowDirectedAds = false;
    bool underAgeOfConsent = false;
    bool canOptForDoNotSell = false;
    bool doNotSell = false;
  };
  std::function<ConsentView()> consentView;
  // Stores the do-not-sell choice at once. Optional; empty: nothing stored.
  std::function<void(bool doNotSell)> setDoNotSell;
  // Pushes the consent choices again. Optional; empty: nothing.
  std::function<void()> updateConsent;
  // The give-consent flow (availability check, the flow) and the withdraw popup; done runs when
  // each has finished. Optional; empty: done at once.
  std::function<void(std::function<void()> done)> giveConsent;
  std::function<void(std::function<void()> done)> withdrawConsent;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
