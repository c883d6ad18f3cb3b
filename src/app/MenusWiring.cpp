/*
 * Connects the menu screens to the rest of the game in two passes: the Register functions register
 * the screens' templates, and the Wire functions put callbacks into the shared service records of
 * the race, UI, platform, user data and progression. Code that holds a record can then open a
 * screen without including its header. The callbacks run later than the wiring, so they look up
 * the bar, popup, mode or player data on each call instead of keeping a pointer from start-up. No
 * record entry is assigned twice here, so the areas do not overwrite each other.
 */
#include "app/MenusWiring.h"

// Each area's includes sit above its own functions, so areas change apart.

namespace glimra::app {

// The skill school menus and the garage popups have a call here but none in WireMenus(), as their
// sections fill no service record. A new area needs its call added here, and in WireMenus() too if
// it sets entries.
void RegisterMenus() {
  RegisterMainMenuScreens();
  RegisterTopBarScreens();
  RegisterPopupScreens();
  RegisterEndRaceScreens();
  RegisterModeScreens();
  RegisterCareerScreens();
  RegisterMissionScreens();
  RegisterSkillSchoolMenus();
  RegisterGarageWidgetPopups();
  RegisterModChestScreens();
  RegisterLoginScreens();
  RegisterTeamScreens();
}

// The main menu and the career have empty wiring functions, so their calls set nothing.
// WireModeScreens() passes on to the event screens and the skill school race, which is why neither
// is called from here.
void WireMenus() {
  WireMainMenu();
  WireTopBar();
  WirePopups();
  WireEndRace();
  WireModeScreens();
  WireCareerScreens();
  WireMissionScreens();
  WireModChestScreens();
  WireLoginScreens();
  WireTeamScreens();
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The main menu and the hub.
#include "menus/mainmenu/MainMenuTemplates.h"

namespace glimra::app {

void RegisterMainMenuScreens() { mainmenu::RegisterTemplates(); }

void WireMainMenu() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The top bar and the pause popup.

#include <functional>

#include "ads/consent/CountryDetector.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/BikesMenu.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "menus/pause/PausePopup.h"
#include "menus/topbar/TopBar.h"
#include "race/core/GameMode.h"
#include "platform/PlatformServices.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "userdata/UserDataServices.h"

namespace glimra::app {

void RegisterTopBarScreens() {
  TopBar::Register();
  PausePopup::Register();
}

namespace {

// Runs `open` at once in the menus, or after the running race's exit to them.
void AfterLeavingTheRace(std::function<void()> open) {
  // A null mode means that no race is running, so there is nothing to leave and the callback runs
  // before this function returns.
  GameMode* mode = GameMode::current();
  if (!mode) {
    open();
    return;
  }
  // A press during the exit is dropped. Storing its callback would replace the one left by the
  // first press, and the exit would be started a second time. If the sled list is pressed and then
  // the garage while the race is exiting, the list is what opens.
  if (mode->isExiting) return;
  // The callback has to be in place before the exit starts, since an exit that completed within
  // the call would otherwise find nothing to run.
  mode->onExitToMenuCompleted = std::move(open);
  mode->ExitToMenuWithOptions(false);
}

}  // namespace

void WireTopBar() {
  UIServices::Edit([](UIServices& ui) {
    // The bar is handed out as a TopBarView, so users of the record do not depend on the TopBar
    // class. The pointer can be null, as the checks in the entries below allow for.
    ui.topBar = []() -> TopBarView* { return TopBar::instance(); };
    ui.setTopBarActive = [](bool active) { TopBar::SetIsActive(active); };
  });
  platform::PlatformServices::Edit([](platform::PlatformServices& p) {
    p.topBarExists = [] { return TopBar::hasInstance(); };
    p.topBarAddXpProgress = [](int32_t levelBefore, int32_t levelAfter, int64_t xpBefore, int64_t xpAfter) {
      // Both levels come first, then both XP values, not pairs of level and XP: a rise from level
      // 4 at 900 XP to level 5 at 1100 XP is passed as (4, 5, 900, 1100). Without a bar the call
      // does nothing, and the numbers are not kept here for a later one.
      if (TopBar* bar = TopBar::instance()) bar->AddXpProgress(levelBefore, levelAfter, xpBefore, xpAfter);
    };
    p.topBarUpdateGarageDot = [] {
      if (TopBar* bar = TopBar::instance()) bar->UpdateGarageDot();
    };
  });
  UserDataServices::Edit([](UserDataServices& u) {
    u.updateDailyDashNotification = [] { TopBarView::UpdateDailyDashNotificationIfAny(); };
  });
  RaceServices::Edit([](RaceServices& r) {
    r.openPausePopup = [](GameMode* mode, RacePause& pause) -> PausePopupView* {
      return PausePopup::OpenFor(mode, pause);
    };
    // The race's upgrade-or-unlock presses: the bar's back returns to the race. From a race
    // still running, the screens open once its exit has brought the menus and their scene back.
    r.openSledList = [](int32_t tier) {
      // The tier is captured by value because the inner lambda may run after this call has
      // returned, once the exit completes. A press for tier 3 therefore still shows tier 3 when
      // the menus are back.
      AfterLeavingTheRace([tier] {
        // Bar and list are looked up inside the deferred step, so no pointer from before the exit
        // is used. Each is tested by itself: a missing bar does not keep the list from opening.
        if (TopBar* bar = TopBar::instance()) bar->OnClickUpgradeFromRace();
        if (BikesMenu* list = Menu<BikesMenu>::OpenImmediate()) list->ViewBike(tier, true);
      });
    };
    r.openSledGarage = [] {
      AfterLeavingTheRace([] {
        if (TopBar* bar = TopBar::instance()) bar->OnClickUpgradeFromRace();
        // The tier is read when the garage opens, so it is the one in the equipment data at that
        // moment and not at the time of the press.
        if (BikeMenu* garage = Menu<BikeMenu>::OpenImmediate())
          garage->SetEntryPoint(PlayerData().equipment.data.bikeTier, false, BikePartType::Ecu);
      });
    };
    r.openModsGarageFromRace = [] {
      if (BikeMenu* garage = Menu<BikeMenu>::OpenImmediate()) garage->SetEntryPointMods();
      if (TopBar* bar = TopBar::instance()) bar->OnClickUpgradeFromRace();
    };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The popups and their widgets.

#include "menus/popups/PopupTemplates.h"
#include "app/EntryPoint.h"
#include "menus/accounts/avatars/AvatarManager.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/popups/ProgressionPopups.h"
#include "menus/popups/RaceMessagePopup.h"
#include "platform/PlatformServices.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"

namespace glimra::app {

void RegisterPopupScreens() { menus::RegisterPopupTemplates(); }

void WirePopups() {
  RaceServices::Edit([](RaceServices& race) {
    race.showRaceMessage = [](const std::string& fallbackMessage, const std::string& localizationKey,
                              float canQuitAfterTime, std::function<void()> onQuit) {
      // The popup pointer is reduced to a bool, so the race core needs no popup type. False means
      // that no popup was made, and the race then has no message to wait for.
      return RaceMessagePopup::Show(fallbackMessage, localizationKey, canQuitAfterTime, std::move(onQuit)) != nullptr;
    };
    race.raceMessageHasSeen = [](const std::string& id) { return RaceMessagePopup::HasSeen(id); };
    race.raceMessageSetHasSeen = [](const std::string& id) { RaceMessagePopup::SetHasSeen(id); };
  });
  platform::PlatformServices::Edit([](platform::PlatformServices& p) {
    p.showLevelUpPopup = [](int32_t oldLevel, int32_t newLevel) { LevelUpPopup::Show(oldLevel, newLevel); };
  });
  UIServices::Edit([](UIServices& ui) {
    // The function itself is stored without a lambda around it, since there is no instance to look
    // up first.
    ui.findCountryCode = &CountryDetector::FindCountryCode;
    ui.openOwnProfile = [] {
      if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) popup->InitPlayer();
    };
    ui.openSkillSchool = [] {
      // The button's handler belongs to the entry point, whose current() is null once that object
      // is gone; the request then has no effect.
      if (EntryPoint* entry = EntryPoint::current()) entry->OnClickDrillyardButton();
    };
    ui.getAvatar = [](const engine::Handle<engine::Component>& listener, const std::string& userId,
                      const std::string& avatarUrl, bool hasChosenAvatar) {
      // The listener travels as a handle and not as a raw pointer, so it can be tested for a
      // component that has gone in the meantime.
      return accounts::AvatarManager::GetAvatar(listener, userId, avatarUrl, hasChosenAvatar);
    };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The end-of-race screens.

#include "menus/endrace/EndRaceMenu.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "menus/dailydash/DailyDashEndRaceMenu.h"
#include "race/RaceServices.h"
#include "menus/events/LeagueQualifyEventEndRaceMenu.h"
#include "menus/duels/VersusEndRaceMenu.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/VersusLeaderboard.h"

namespace glimra::app {

void RegisterEndRaceScreens() {
  EndRaceMenu::RegisterTemplate();
  PreloadedEndracePodium::RegisterTemplate();
  DailyDashEndRaceMenu::RegisterTemplate();
  LeagueQualifyEventEndRaceMenu::RegisterTemplate();
  VersusEndRaceMenu::RegisterTemplate();
}

// Each lambda hands the factory's result back unchanged. Nothing here chooses between the screens
// by mode; the caller does so by the entry it uses.
void WireEndRace() {
  RaceServices::Edit([](RaceServices& race) {
    race.openEndRaceScreen = [] { return EndRaceMenu::OpenScreen(); };
    race.createEndRaceScreen = [] { return EndRaceMenu::CreateTemplate(); };
    race.createPodiumPreloader = []() -> PodiumPreloader* { return PreloadedEndracePodium::Create(); };
    race.createDailyDashEndRaceScreen = [] { return DailyDashEndRaceMenu::Create(); };
    race.openLeagueEndRaceScreen = [] { return LeagueQualifyEventEndRaceMenu::CreateEndRaceMenu(); };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The race modes' screens.
#include "app/SkillSchoolWiring.h"

namespace glimra::app {

// The event functions are defined further down, so they need their declarations from the headers
// above.
void RegisterModeScreens() {
  RegisterEventScreens();
  RegisterSkillSchoolRaceScreens();
}

void WireModeScreens() {
  WireEventScreens();
  WireSkillSchoolRace();
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The career's screens.
#include "menus/career/CareerMenuTemplates.h"

namespace glimra::app {

void RegisterCareerScreens() { career::RegisterTemplates(); }

void WireCareerScreens() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The event race's screens: its end-of-race screen and the event's tracks.
#include "menus/events/EventTracksMenu.h"
#include "menus/events/EventsMenu.h"
#include "menus/events/EventEndRaceMenu.h"
#include "menus/events/league/LeagueQualifyEventMenu.h"
#include "menus/events/EventInfoPopups.h"

namespace glimra::app {

void RegisterEventScreens() {
  EventEndRaceMenu::RegisterTemplate();
  EventTracksMenu::RegisterTemplate();
  EventsMenu::RegisterTemplate();
  LeagueQualifyEventMenu::RegisterTemplate();
  LeagueMenu::RegisterTemplate();
  LeagueTutorialPopup::RegisterTemplate();
  JamsInfoPopup::RegisterTemplate();
  ChampionshipInfoPopup::RegisterTemplate();
  // The events menu's duel page opens it.
  VersusLeaderboardMenu::RegisterTemplate();
  // The duel's end-of-race screen is not part of this list: RegisterEndRaceScreens() registers it.
  DuelPopups::RegisterTemplates();
}

void WireEventScreens() {
  RaceServices::Edit([](RaceServices& race) {
    race.createEventEndRaceScreen = [](GameMode& mode) { return EventEndRaceMenu::CreateEndRaceMenu(mode); };
    race.restoreLastViewedEvent = [](std::function<void()> onComplete) {
      // False tells the race that nothing was restored. On this path onComplete has not been
      // handed on and will not be called, so the caller has to continue by itself.
      if (!EventTracksMenu::CanRestoreLastViewedEvent()) return false;
      EventTracksMenu* menu = Menu<EventTracksMenu>::Open(std::move(onComplete));
      if (menu) menu->RestoreLastViewedEvent();
      // The result says whether the menu opened, not how the restoring went, since nothing is read
      // back from RestoreLastViewedEvent().
      return menu != nullptr;
    };
  });
}

}  // namespace glimra::app

// The missions' screens: the daily goals menu, the achievement list, the mission toast.

#include "menus/missions/DailyGoalsMenu.h"
#include "menus/missions/MissionToast.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/offers/BattlepassPopup.h"
#include "menus/store/BattlePassMenu.h"
#include "progression/ProgressionServices.h"
#include "ui/UIServices.h"

namespace glimra::app {

void RegisterMissionScreens() {
  DailyGoalsMenu::RegisterTemplate();
  BattlePassMenu::RegisterTemplate();
}

void WireMissionScreens() {
  ProgressionServices::Edit([](ProgressionServices& p) {
    p.showMissionToast = [](IToastableMission& mission) { MissionToast::ShowProgress(mission); };
    p.showStorePurchasePopup = [](const std::string& title, const Reward& reward) {
      if (ShowStorePurchasePopup* popup = Popup<ShowStorePurchasePopup>::Open()) popup->Init(title, reward);
    };
    p.openBattlepassPopup = [](const std::string& banner) -> Tessolt::Promise<> {
      BattlepassPopup* popup = BattlepassPopup::Show(banner);
      // A popup that does not open becomes a rejected promise and not a null result, so the caller
      // handles this failure the same way as one from the loading.
      if (!popup) return Tessolt::Promise<>::Reject(std::string("no season popup"));
      // The background may finish loading after the popup has gone. The handle then tests false
      // and the intro is skipped, whereas a captured raw pointer would dangle.
      engine::Handle<BattlepassPopup> shown(popup);
      return popup->LoadBackground().Then([shown] {
        // Without its banner the popup stays as it opened.
        if (shown && shown->hasBanner()) shown->ActivateIntroAnimation();
      });
    };
  });
  UIServices::Edit([](UIServices& ui) {
    ui.loadMissionToast = [] {
      if (MissionToast* toast = MissionToast::Instance(true)) toast->Load();
    };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The skill school's menus and cards.
#include "menus/skillschool/SkillSchoolScreens.h"

namespace glimra::app {

void RegisterSkillSchoolMenus() { skillschool::RegisterTemplates(); }

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The garage's comparison and information popups.
#include "menus/garage/DetailComparisonPopup.h"
#include "menus/garage/GarageItemInfoPopup.h"

namespace glimra::app {

void RegisterGarageWidgetPopups() {
  DetailComparisonPopup::RegisterTemplate();
  GarageItemInfoPopup::RegisterTemplate();
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The mod chests' popups, and the player data's unboxing and mod-coin offers reaching them; the
// race's rewind offers.
#include "menus/garage/ModBoxOpenNowPopup.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "platform/PlatformServices.h"
#include "menus/store/ShowStoreOffersPopup.h"

namespace glimra::app {

void RegisterModChestScreens() {
  ModBoxOpenNowPopup::RegisterTemplate();
  ModUnboxingPopup::RegisterTemplate();
}

void WireModChestScreens() {
  platform::PlatformServices::Edit([](platform::PlatformServices& p) {
    p.showModUnboxingPopup = [](const std::string& chestId, const platform::UnboxedChest& content) {
      // The platform's chest type is converted to the menu's here, so the platform layer need not
      // know the latter. The braces fill by position, so the coins must stay first and the mods
      // second: a chest of 50 coins and two mods becomes {50, the two mods}.
      ModUnboxingPopup::ShowPopup(chestId, ModChestContent{content.modCoins, content.mods});
    };
    p.initBuyMoreModCoins = [](int64_t coinsNeeded) {
      if (ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open())
        popup->InitBuyMoreModCoins(static_cast<int32_t>(coinsNeeded));
    };
  });
  // The race's rewind counter: the store's rewind offers over the race.
  RaceServices::Edit([](RaceServices& r) {
    r.openBuyMoreRewind = [](std::function<void()> onClosed) {
      ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open();
      if (!popup) return;
      // The same popup class serves the mod coin offers above. The Init call after Open() selects
      // the offers, so it has to match the entry.
      popup->InitBuyMoreRewind();
      popup->onClose = std::move(onClosed);
    };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// Signing in: the login popup for the screens of lower layers, and the front end's rebuild
// after an existing account replaced the local progress.
#include "menus/accounts/LoginPopup.h"
#include "progression/ProgressionServices.h"
#include "ui/UIServices.h"

namespace glimra::app {

void RegisterLoginScreens() { LoginPopup::RegisterTemplate(); }

void WireLoginScreens() {
  UIServices::Edit([](UIServices& ui) {
    ui.openLoginPopup =
        [](bool guestAllowed,
           std::function<void(bool isNewAccount, const std::string& loginMethod)> onLoggedIn) -> Popup<>* {
      LoginPopup* popup = LoginPopup::Open(guestAllowed);
      // Null tells the caller that no popup opened; onLoggedIn is then discarded without being
      // called.
      if (!popup) return nullptr;
      const engine::Handle<LoginPopup> self(popup);
      // Adapts two callback shapes: the popup reports only isNewAccount, while the caller also
      // wants the login method, which is read from the popup when the login completes. The popup
      // stores this lambda, so it refers back through the handle. If the popup has gone by then,
      // the method is passed as an empty string.
      popup->onLoggedIn = [self, onLoggedIn = std::move(onLoggedIn)](bool isNewAccount) {
        const LoginPopup* p = self.Get();
        if (onLoggedIn) onLoggedIn(isNewAccount, p ? p->analyticsLoginMethod : std::string());
      };
      return popup;
    };
    ui.reloadMainMenu = [] { LoginPopup::ReloadMainMenu(); };
  });
  // Progression asks for the login without a callback, so Open() runs with its defaults and the
  // popup pointer is discarded.
  ProgressionServices::Edit([](ProgressionServices& p) { p.showLoginPopup = [] { LoginPopup::Open(); }; });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The team screens.
#include "menus/teams/AboutTeamsPopup.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/TeamApplicationPopups.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamMenu.h"
#include "menus/teams/TeamTicketPopups.h"
#include "menus/teams/TeamChat.h"
#include "menus/teams/TeamGoalsPopup.h"
#include "menus/teams/TeamJamPopups.h"
#include "race/modes/EventMode.h"
#include "userdata/sections/RaceEvents.h"
#include "race/RaceServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace glimra::app {

void RegisterTeamScreens() {
  TeamFinderMenu::Register();
  TeamMenu::Register();
  CreateTeamPopup::RegisterTemplate();
  ManageTeamMembersPopup::RegisterTemplate();
  ApplyToJoinTeamPopup::RegisterTemplate();
  AboutTeamsPopup::RegisterTemplate();
  TeamManageApplicationsPopup::RegisterTemplate();
  TeamGetMoreTicketsPopup::RegisterTemplate();
  TeamManageTicketsPopup::RegisterTemplate();
  TeamRewardsPopup::RegisterTemplate();
  TeamLeaderboardPopup::RegisterTemplate();
  TeamGoalsPopup::RegisterTemplate();
  ChatPopup::RegisterTemplate();
}

void WireTeamScreens() {
  UIServices::Edit([](UIServices& ui) {
    ui.openTeamInfo = [](const std::string& teamId) {
      // The caller supplies just an id and no team object, hence the Init variant that starts from
      // the id.
      if (auto* popup = ApplyToJoinTeamPopup::Open()) popup->InitButDownloadFirst(teamId, nullptr);
    };
    ui.teamEventRace = [] {
      TeamEventRace race;
      // The cast gives null both when no mode is running and when the running one is not an
      // EventMode, so a single test covers both. The result then goes back as constructed;
      // isTeamEvent and the times are filled in only past that test.
      const auto* mode = dynamic_cast<const EventMode*>(GameMode::current());
      if (!mode || !mode->raceEvent.isTeamEvent) return race;
      race.isTeamEvent = true;
      race.ticketSpendPending = PlayerData().teams.data.HasPendingTicketSpend();
      const RaceEvent& e = mode->raceEvent;
      // The used time is found by event id and group id, then by the running race's track. An
      // event without a group passes an empty string as its group id.
      race.usedSeconds = PlayerData()
                             .events.data.GetEventStats(e.id, e.groupId.value_or(std::string()))
                             .GetUsedSeconds(mode->trackIndex);
      // Both times are in seconds, so they can be set against each other: a session of 600 with
      // 450 used leaves 150.
      race.sessionSeconds = static_cast<float>(e.sessionSeconds);
      return race;
    };
  });
  RaceServices::Edit([](RaceServices& race) {
    // All three arguments are strings, so swapping two of them would still compile; the order is
    // social user id, user id, username.
    race.openDuelChat = [](const std::string& socialUserId, const std::string& userId, const std::string& username) {
      if (ChatPopup* popup = ChatPopup::Open()) popup->Init(socialUserId, userId, username);
    };
    race.openTeamGetMoreTickets = [](const RaceEvent& event, std::function<void(bool)> onClose) {
      // The callback is answered on both paths: the popup takes it over, or it is called with
      // false at once, so a race waiting for the answer can go on. The move happens only in the
      // first branch, which leaves onClose intact for the second.
      if (auto* popup = TeamGetMoreTicketsPopup::Open())
        popup->Init(event, std::move(onClose));
      else if (onClose)
        onClose(false);
    };
    // The team comes back through the reference and the bool says whether it was set; on false the
    // caller's object is left untouched.
    race.playerTeam = [](ZarnNet::API::Keltrin::Team& team) {
      const auto& section = PlayerData().teams;
      // The loaded flag is tested first, because data that has not been loaded cannot tell whether
      // the player has a team. Until then the answer is the same as for a player without one.
      if (!section.isLoaded || !section.data.isInTeam()) return false;
      const auto& d = section.data;
      // Built from the saved section alone. SavedTeam is filled by position: id, name, logo, logo
      // background, logo colour, background colour. Every value is passed through str(), so a
      // swapped pair could go unnoticed by the compiler and give the team a wrong badge.
      team = ZarnNet::API::Keltrin::Team(ZarnNet::SavedTeam{d.teamId.str(), d.teamName.str(), d.teamLogo.str(),
                                                            d.teamLogoBackground.str(), d.teamLogoColor.str(),
                                                            d.teamLogoBackgroundColor.str()});
      return true;
    };
  });
}

}  // namespace glimra::app
