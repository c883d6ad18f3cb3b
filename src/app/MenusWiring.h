#pragma once
// The menus layer as start-up reaches it: the screens' templates by path and the lower layers'
// entries its screens answer. One pair of functions per area of the menus; each area keeps its
// rows in its own pair.

namespace glimra::app {

// Every area's templates ("Menu/Menus/<T>", "Menu/Popups/<T>", "Menu/Widgets/<T>"). Registering
// again is harmless. RegisterInterfaceResources() and the developer menu call it.
void RegisterMenus();
// Every area's entries in the lower layers' records (UIServices, RaceServices,
// ProgressionServices, PlatformServices), edited in place. WireServices() calls it last.
void WireMenus();

// The main menu, the game mode hub and their least neighbours (menus/mainmenu, the stand-ins).
void RegisterMainMenuScreens();
void WireMainMenu();
// The top bar and the pause popup (menus/topbar).
void RegisterTopBarScreens();
void WireTopBar();
// The profile, progression, daily, race message, poll and video popups and their widgets
// (menus/popups, menus/widgets).
void RegisterPopupScreens();
void WirePopups();
// The end-of-race screens and the podium (menus/endrace, menus/widgets).
void RegisterEndRaceScreens();
void WireEndRace();
// The race modes' screens: daily dash and events (menus/dailydash, menus/events).
void RegisterModeScreens();
void WireModeScreens();
// The event race's (inside the modes' screens).
void RegisterEventScreens();
void WireEventScreens();
// The career's screens.
void RegisterCareerScreens();
void RegisterGarageWidgetPopups();
// The mod chests' popups; the player data's unboxing and mod-coin offer calls; the race's rewind offers.
void RegisterModChestScreens();
void WireModChestScreens();
void RegisterLoginScreens();
// The team screens (menus/teams) and the race panel's player team.
void RegisterTeamScreens();
void WireTeamScreens();
void WireLoginScreens();
void WireCareerScreens();
// The daily goals screen, the achievement list and the mission toast (menus/missions).
void RegisterMissionScreens();
// The skill school's skill and tracks menus, the about popup and the sled choice.
void RegisterSkillSchoolMenus();
void WireMissionScreens();

}  // namespace glimra::app
