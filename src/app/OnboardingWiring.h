#pragma once
// The tutorials' answers to the race and the interface: the racing HUD's and the career mode's
// hooks into the in-race lessons, the buttons they hide and the overlay the back key waits for.
// Part of WireServices().

struct RaceServices;
struct UIServices;

namespace glimra::app {

void WireOnboarding(RaceServices& race);
void WireOnboardingOverlay(UIServices& ui);

}  // namespace glimra::app
