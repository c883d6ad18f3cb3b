#pragma once
// The menus' run state in one object: what the screens keep between openings (the career map's
// remembered track and the animations it played, the main menu's time-zone refresh, the reward
// popups' open flags, the daily reward's checks, the reward rows' initialisations) and the
// stand-ins' records. Start-up (src/app) installs the program's into the MenuObjects record; the
// screens' static accessors reach it; a test makes a fresh record (tests/shared/FreshMenus.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Services.h"

class DrillyardLevelSource;
namespace engine {
class GameObject;
}
class ModChestSpriteList;
struct RaceEvent;
namespace accounts {
struct AvatarStore;
}

// The developer settings' compiled-in values that other layers read (the developer settings
// popup's statics): a race time other than 0 marks a cheat, and the rear wheel scrubs light.
struct DebugPopupsState;

struct DebugStaticSettings {
  float winRaceTime = 0;
  bool slowerScrubs = true;
};

struct MenuState {
  // The career map's remembered track and the best placement there when it was remembered (all
  // -1 at start); every animation it played, in order.
  int32_t lastPlayedZoneNumber = -1;
  int32_t lastPlayedTrackIndex = -1;
  int32_t lastPlayedTrackPlacement = -1;
  std::vector<std::string> playedAnimations;
  // Real seconds since start at the main menu's last time-zone refresh.
  float lastRefreshTimeZoneSeconds = -9999;
  // A reward popup is filled and neither claimed nor dropped.
  bool dailyRewardPopupOpen = false;
  bool inactivityRewardPopupOpen = false;
  // The daily reward's checks so far.
  int dailyRewardUpdates = 0;
  // The reward rows' last initialisation.
  int64_t rewardsInitializeId = 0;
  // Races won in this run of the application (the rate prompt's rationing).
  int32_t racesWonThisSession = 0;

  // The stand-ins' records: the checks' calls, the tutorial's wishes (off until the tutorial
  // comes; tests set them).
  int64_t showOffersCalls = 0;
  // The promotions said once that the catalogue lacks the starter pack.
  bool starterPackMissingLogged = false;
  int64_t showIfNeededCalls = 0;
  // A cross-promotion picture is loading for display.
  bool crossPromoLoading = false;
  // The chest pictures of the mod box screens, read on first use.
  std::shared_ptr<ModChestSpriteList> modChestSprites;
  // The avatar pictures' memory cache, made on first use.
  std::shared_ptr<accounts::AvatarStore> avatars;
  // The event whose tracks screen was opened last, restored after a race; none before.
  std::shared_ptr<const RaceEvent> lastViewedEvent;
  // The options' frame-rate target: 30 with the battery saver, else 60.
  int targetFrameRate = 60;
  // The nation popup's positions last chosen in this run: -1 before any.
  int selectNationIndex = -1;
  int selectRegionIndex = 0;
  DebugStaticSettings debugSettings;
  // The screenshot panel's buttons are shown (GarageScreenShotMenu::isEnabled).
  bool screenshotMenuEnabled = false;
  // The touch display's object and its switch (DebugTouchInput).
  engine::Handle<engine::GameObject> debugTouchInput;
  bool showTouchInput = false;
  // The developer popups' fake store facts and debug pack, made on first use.
  std::shared_ptr<DebugPopupsState> debugPopups;
};

// Where the screens reach the menus' objects.
struct MenuObjects : engine::ServicesRecord<MenuObjects> {
  // Empty: Menus() makes one on first use (a tool, a benchmark).
  std::shared_ptr<MenuState> state;
  // Where the skill school's menus load levels from; empty: the backend.
  std::shared_ptr<DrillyardLevelSource> drillyardLevels;
  // The main menu's developer key O (mod progress wiped, a chest given): the harness's --dev-keys.
  bool developerKeys = false;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
MenuState& Menus();
