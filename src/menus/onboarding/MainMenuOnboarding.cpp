#include "menus/onboarding/MainMenuOnboarding.h"

#include "menus/MenuObjects.h"

bool& MainMenuOnboarding::animateRaceButton() { return Menus().animateRaceButton; }
