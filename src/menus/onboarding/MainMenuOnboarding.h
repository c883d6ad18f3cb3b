#pragma once
// A new player's first run: straight into the first career race, and the pulsing race button of
// the main menus while the player is still in the first career zone.
#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

namespace engine {
class Button;
class Component;
}  // namespace engine

namespace Onboarding {

struct MainMenuOnboarding {
  // The variant turns the menu tutorials off (below StartInRace_GarageOnboarding).
  static bool ShouldSkipOnboarding();
  static bool IsInGroupThatWantsToStartInRace();
  // True until the player has once been sent straight into the first race; the variant is not
  // asked.
  static bool WantToStartDirectlyInRace();
  // Not skipped and the last unlocked career zone is the first.
  static bool WantToAnimateRaceButton();
  // Switches the button's highlight on; the first press in this process is recorded once.
  static void AnimateRaceButton(engine::Button& raceButton, engine::Component* menu);
  // Zone 1, track 1 with the onboarding flag: resolves true once the career mode has loaded,
  // rejects when there is no level id or the race fails to start. The first-race flag is saved
  // before anything loads, so a failing first race is not tried again.
  static Tessolt::Promise<bool> PlayFirstTrack(const engine::Handle<engine::Component>& listener);

  // The race button's press listener was added in this process.
  static bool& hasWourldTourButtonListener();
};

}  // namespace Onboarding
