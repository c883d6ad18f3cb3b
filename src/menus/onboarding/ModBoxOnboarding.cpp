#include "menus/onboarding/ModBoxOnboarding.h"

#include "ui/framework/StandinPopupCalls.h"

void ModBoxOnboarding::StartOnboarding() { StandinPopupCalls::Add("ModBoxOnboarding.StartOnboarding"); }
