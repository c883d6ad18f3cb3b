/*
 * Answers the main menu's onboarding questions from the variant, its main-menu record and the
 * career save, and carries out the two actions they lead to. WantToAnimateRaceButton leads to
 * AnimateRaceButton, whose press listener records the click and switches the highlight off.
 * WantToStartDirectlyInRace leads to PlayFirstTrack, which sets the very flag that query reads, so
 * the query turns false before the race starts loading. Both actions write their flag to the
 * main-menu record and save it at once.
 */
#include "menus/onboarding/MainMenuOnboarding.h"

#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "foundation/util/Log.h"
#include "menus/MenuObjects.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Settings.h"

namespace Onboarding {

bool MainMenuOnboarding::ShouldSkipOnboarding() {
  // The casts make this a comparison by order, so the numeric order of the enumerators matters: a
  // variant inserted below StartInRace_GarageOnboarding skips the menu tutorials.
  return static_cast<int32_t>(VersionOnboarding::version()) <
         static_cast<int32_t>(OnboardingVersion::StartInRace_GarageOnboarding);
}

bool MainMenuOnboarding::IsInGroupThatWantsToStartInRace() {
  const OnboardingVersion v = VersionOnboarding::version();
  return v == OnboardingVersion::StartInRace_GarageOnboarding || v == OnboardingVersion::StartInRace_NoGarageOnboarding;
}

bool MainMenuOnboarding::WantToStartDirectlyInRace() {
  return !VersionOnboarding::mainMenuData().hasStartedDirectlyInRace;
}

bool MainMenuOnboarding::WantToAnimateRaceButton() {
  return !ShouldSkipOnboarding() && PlayerData().career.data.lastUnlockedZone() < 2;
}

bool& MainMenuOnboarding::hasWourldTourButtonListener() {
  static bool added = false;
  return added;
}

void MainMenuOnboarding::AnimateRaceButton(engine::Button& raceButton, engine::Component*) {
  OverlayOnboarding::HighlightAnimation(&raceButton.gameObject(), true);
  // The highlight is switched on at each call, but the listener is added only once per process.
  if (hasWourldTourButtonListener()) return;
  hasWourldTourButtonListener() = true;
  // The listener has to know its own id to remove itself, and the id exists only once AddListener
  // returns. Both sides therefore share one int, filled in afterwards; a captured copy would stay
  // at -1.
  auto id = std::make_shared<int>(-1);
  engine::Handle<engine::Button> button(&raceButton);
  *id = raceButton.onClick.AddListener([button, id] {
    VersionOnboarding::mainMenuData().hasClickedHighlightRaceButton = true;
    VersionOnboarding::Save();
    if (engine::Button* b = button.Get()) {
      OverlayOnboarding::HighlightAnimation(&b->gameObject(), false);
      b->onClick.RemoveListener(*id);
    }
  });
}

Tessolt::Promise<bool> MainMenuOnboarding::PlayFirstTrack(const engine::Handle<engine::Component>& listener) {
  constexpr int32_t zone = 1, track = 1;
  const std::optional<std::string> levelId = CareerTrackDataManager::GetCachedLevelId(zone, track);
  Menus().targetFrameRate = PlayerData().settings.data.currentGraphicsOptions.batterySaverMode ? 30 : 60;
  if (!levelId || levelId->empty())
    return Tessolt::Promise<>::Reject<bool>(
        Tessolt::Value(ZarnothUtils::Log::Format("No cached track id for zone {0} track {1}.", zone, track)));
  // Set only after the level id check, so a missing id leaves the flag unset and the direct start
  // still wanted.
  VersionOnboarding::mainMenuData().hasStartedDirectlyInRace = true;
  VersionOnboarding::Save();
  Tessolt::Deferred<bool> started;
  CareerManager::StartRace(listener, *levelId, zone, track, PlayerData().equipment.data, nullptr, true, {}, false)
      .Then([started] { started.Resolve(true); })
      .Fail([started](const Tessolt::Value& reason) { started.Reject(reason); });
  return started.Promise();
}

}  // namespace Onboarding
