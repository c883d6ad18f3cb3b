/*
 * Each hook becomes a small forwarding lambda to CareerOnboarding's static functions, or to
 * OverlayOnboarding for the overlay. Nothing is captured, so the lesson's state is looked up when
 * the race or the interface calls. The caller hands in a record it has not installed yet, and
 * installs it after these functions return.
 */
#include "app/OnboardingWiring.h"

#include "menus/onboarding/CareerOnboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"

namespace glimra::app {

void WireOnboarding(RaceServices& race) {
  using Onboarding::CareerOnboarding;
  race.onboardingHudCreated = [](HUDGame* hud) { CareerOnboarding::Initialize(hud); };
  // This hook and the next both run Shutdown, so it may be called twice for one race.
  race.onboardingHudDestroyed = [] { CareerOnboarding::Shutdown(); };
  race.onboardingCareerModeEnded = [] { CareerOnboarding::Shutdown(); };
  race.onboardingRaceWillStart = [] { CareerOnboarding::OnRaceWillStart(); };
  race.onboardingGameRestart = [] { CareerOnboarding::OnGameRestart(); };
  race.onboardingPlayerCrash = [] { CareerOnboarding::OnPlayerCrash(); };
  race.onboardingIsCorrectTrack = [](const std::string& kind) {
    if (kind == "HUD") return CareerOnboarding::IsCorrectTrack(Onboarding::OnboardingEventType::HUD);
    if (kind == "NITRO") return CareerOnboarding::IsCorrectTrack(Onboarding::OnboardingEventType::NITRO);
    // A kind other than "HUD" or "NITRO" fits no track.
    return false;
  };
  race.wantToHideNitroButton = [] { return CareerOnboarding::WantToHideNitroButton(); };
  race.wantToHideRestartButton = [] { return CareerOnboarding::WantToHideRestartButton(); };
  race.wantToHideRewindButton = [] { return CareerOnboarding::WantToHideRewindButton(); };
  race.isAnyOnboardingEventActive = [] { return CareerOnboarding::IsAnyOnboardingEventActive(); };
  race.hideOnboardingOverlay = [] { Onboarding::OverlayOnboarding::Hide(true); };
}

void WireOnboardingOverlay(UIServices& ui) {
  ui.onboardingOverlayExists = [] { return !Onboarding::OverlayOnboarding::IsDestroyed(); };
}

}  // namespace glimra::app
