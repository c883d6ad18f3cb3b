#pragma once
// The main menu's and the hub's templates, built in code ("Menu/Menus/MainMenu",
// "Menu/Menus/GameModeMenu"), phone-like in the safe area: the race button large at the bottom
// right and first in the keys' and pads' order, as is the hub's career card; every button takes
// touches, the mouse, Return and the pad's A.
#include "core/GameObject.h"

namespace mainmenu {

engine::Handle<engine::GameObject> BuildMainMenu();
engine::Handle<engine::GameObject> BuildGameModeMenu();

// Registers both (and the least neighbours they open, RegisterMenuStandins.h); again is harmless.
void RegisterTemplates();

}  // namespace mainmenu
