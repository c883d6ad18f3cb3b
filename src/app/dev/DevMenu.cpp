/*
 * Runs a developer menu from a timed text script: it parses lines into steps, opens the named menu
 * or the track editor after start-up, then injects input and prints status lines as the steps come
 * due. Start loads the script, creates a ScriptPlayer and ties its callbacks to the state and exit
 * code kept here. The player stays idle until Begin, which comes only after the menu or editor has
 * been opened. Steps run in script order, so one that has to wait holds back those after it. A
 * failure at any stage ends in Fail, and callers learn the outcome from the state and the exit
 * code.
 */
#include "app/dev/DevMenu.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/MissionFeed.h"
#include "app/dev/ScriptFile.h"
#include "app/dev/DevMenuScreens.h"
#include "app/dev/DevEditor.h"
#include "app/dev/DevMyTracks.h"
#include "app/dev/DevReferralList.h"
#include "menus/editor/mytracks/MyTracksMenuDailyDashTab.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "race/modes/versus/VersusMode.h"
#include "menus/duels/VersusEndRaceMenu.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/FriendsPopup.h"
#include "menus/duels/PlayVersusFriendPopup.h"
#include "menus/duels/VersusLeaderboard.h"
#include "menus/duels/VersusCard.h"
#include "menus/duels/VersusTab.h"
#include "menus/accounts/ExistingProfileWarning.h"
#include "menus/accounts/LoginPopup.h"
#include "app/dev/DevScene.h"
#include "app/dev/DevStore.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/dailydash/DailyDashEndRaceMenu.h"
#include "menus/dailydash/DailyDashLeaderboardMenu.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/topbar/TopBar.h"
#include "race/core/RaceButtons.h"
#include "menus/pause/PausePopup.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/sled/PlayerPhysics.h"
#include "race/sled/Snowmobile.h"
#include "race/modes/skillschool/DrillyardSign.h"
#include "ui/framework/Menu.h"
#include "menus/career/CareerMenu.h"
#include "menus/garage/BikesMenu.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/endrace/EndRaceLeaderboard.h"
#include "menus/endrace/EndRaceMenu.h"
#include "menus/garage/BikeGaragePlateNumbers.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/CustomizationMenu.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menus/store/DecalPreviewPopup.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageSledCustomizationPanel.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageBikeStats.h"
#include "menus/garage/GarageModsPanel.h"
#include "menus/garage/SledModUpgradePopup.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menus/garage/GarageMenu.h"
#include "menus/garage/InventoryRiderTab.h"
#include "menus/garage/ModBoxOpenNowPopup.h"
#include "menus/garage/ModBoxPanel.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/garage/TrailLists.h"
#include "menus/missions/AchievementList.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "menus/missions/MissionToast.h"
#include "menus/events/EventEndRaceMenu.h"
#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/EventPrizesMenu.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/events/EventsMenu.h"
#include "menus/events/league/LeagueQualifyEventMenu.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "menus/offers/CrossPromoPopup.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/offers/StoreOfferScrollerController.h"
#include "menus/offers/MainMenuRewardedAdPopup.h"
#include "menus/accounts/profile/ProfileWidget.h"
#include "menus/accounts/profile/ChangeAvatarPopup.h"
#include "menus/accounts/profile/ChangeUsernamePopup.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "menus/onboarding/ModBoxOnboarding.h"
#include "menus/onboarding/ModGarageOnboarding.h"
#include "menuscene/MenuBackground.h"
#include "app/dev/DevTeams.h"
#include "menus/onboarding/CareerOnboarding.h"

namespace {

using DevMenuHarness::State;
using DevMenuHarness::Step;

// Shared by Start, Stop, Fail and the player's callbacks. Popup results are printed only while it
// is Running, and a finished script counts as a success only from there.
State gState = State::Idle;
// Starts at 1, so a run that is cut off before its script finishes reads as a failure; only a
// finished script or Stop sets it to 0.
int gExit = 1;

// AddPad registers the pad under this index and Update injects every pad event to it, so the two
// must use the same number.
constexpr int kScriptPad = 0;
// The finger a click presses with: apart from those a script's touch lines use.
constexpr int kClickFinger = 9;
// The editor's drags move for 0.2 s.
constexpr int kEditorDragFrames = 12;

// Records the failure and returns; it neither throws nor stops the player. The finished callback
// and Stop both leave a Failed state as it is, so a later normal end cannot hide it.
void Fail(const std::string& text) {
  gState = State::Failed;
  gExit = 1;
  engine::Log::Error("Developer menu: " + text);
}

// Flushed after each line, so a program reading the output through a pipe sees it at once, and a
// line already printed survives a kill step.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Whether a tap at the centre of the object lands inside every mask above it (a row scrolled out
// of its list's view cannot be tapped).
bool InsideMasks(const engine::RectTransform& rt) {
  // Corners 0 and 2 are opposite ones, so their mean is the centre: (100,200) and (300,260) give
  // (200,230). Only this one point is tested, so a row partly cut off by its mask still counts as
  // inside while its centre shows.
  engine::Vector3 c[4];
  rt.GetWorldCorners(c);
  const float x = (c[0].x + c[2].x) / 2, y = (c[0].y + c[2].y) / 2;
  for (const engine::Transform* t = rt.transform().parent(); t; t = t->parent()) {
    // Ancestors without a RectMask2D do not clip and are passed over. With no mask on the way up,
    // the function returns true.
    if (!t->gameObject().GetComponent<engine::RectMask2D>()) continue;
    const auto* mask = dynamic_cast<const engine::RectTransform*>(t);
    if (!mask) continue;
    engine::Vector3 m[4];
    mask->GetWorldCorners(m);
    // Taking the minimum and maximum of the two corners keeps the test right when a negative scale
    // swaps them. A centre exactly on the mask's edge counts as inside.
    if (x < std::min(m[0].x, m[2].x) || x > std::max(m[0].x, m[2].x) || y < std::min(m[0].y, m[2].y) ||
        y > std::max(m[0].y, m[2].y))
      return false;
  }
  return true;
}

// The sled garage in the menu stack, or none.
BikeMenu* OpenGarage() {
  for (BikeMenu* m : engine::FindObjectsOfType<BikeMenu>(false))
    if (m->gameObject().activeInHierarchy()) return m;
  return nullptr;
}

// NAME, or PARENT/NAME (the object NAME inside an object named PARENT): the active one drawn last
// (a popup's button over the menu's of one name) of those a tap reaches, else the last drawn.
engine::RectTransform* FindActive(const std::string& path) {
  // Split at the last slash, so "A/B/C" looks for C under one object named "A/B", not for a chain
  // of two parents. A plain name leaves the parent empty and matches anywhere.
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
  auto under = [&parent](const engine::RectTransform& rt) {
    if (parent.empty()) return true;
    // Walks all the way up, so PARENT may be any ancestor and need not be the direct parent.
    for (const engine::Transform* t = rt.transform().parent(); t; t = t->parent())
      if (t->gameObject().name == parent) return true;
    return false;
  };
  engine::RectTransform* found = nullptr;
  engine::RectTransform* reached = nullptr;
  // Pending layout is settled first, because the mask test below reads world corners that would
  // otherwise be those of the previous layout.
  engine::Canvas::ForceUpdateCanvases();
  for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>(false)) {
    if (rt->gameObject().name != name || !rt->gameObject().activeInHierarchy() || !under(*rt)) continue;
    // Both pointers are overwritten by each later match, so the last one in the enumeration wins.
    found = rt;
    if (InsideMasks(*rt)) reached = rt;
  }
  // The fallback means a target scrolled out of its list is still returned. A click on it is then
  // injected outside the mask and is not reported as a missing object.
  return reached ? reached : found;
}

// The centre of the object's rectangle on the screen (pixels, origin bottom left).
engine::Vector2 ScreenCentre(const engine::RectTransform& rt) {
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 corners[4];
  rt.GetWorldCorners(corners);
  const engine::Canvas* canvas = rt.gameObject().GetComponentInParent<engine::Canvas>();
  // The camera comes from the root canvas, so an object on a nested canvas is projected as the
  // whole canvas tree is. An object under no canvas passes a null camera.
  const engine::Camera* camera = canvas ? const_cast<engine::Canvas*>(canvas)->rootCanvas()->eventCamera() : nullptr;
  const engine::Vector3 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2,
                            (corners[0].z + corners[2].z) / 2};
  return engine::RectTransform::WorldToScreenPoint(camera, mid);
}

}  // namespace

namespace DevMenuHarness {

// Tries this harness's own verbs first and hands any other line to the race harness's parser. A
// line that fits neither throws a runtime_error with the expected form. For example, "1.5 click
// Play" becomes a Click step with time 1.5 and name "Play".
Script Script::Parse(const std::string& text) {
  Script s;
  s.steps = ScriptFile::ParseLines<Step>(
      text,
      [](const ScriptFile::Line& line) {
        // Only builds the exception; each caller throws it.
        auto bad = [](const std::string& what) { return std::runtime_error(what); };
        Step step;
        // Empty when the line does not split into a time and a verb. Such a line fails every test
        // below and reaches the race parser in the last branch, as does a timed line with an
        // unknown verb.
        const std::optional<ScriptFile::Timed> timed = ScriptFile::SplitTimed(line.text);
        if (timed && timed->verb == "crash-before-confirm") {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          if (!timed->rest.empty()) throw bad("expected \"T crash-before-confirm\"");
          step.time = timed->time;
          step.kind = Step::Kind::CrashBeforeConfirm;
        } else if (timed && timed->verb == "kill") {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          if (!timed->rest.empty()) throw bad("expected \"T kill\"");
          step.time = timed->time;
          step.kind = Step::Kind::Kill;
        } else if (timed && timed->verb == "feed") {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          if (timed->rest.empty()) throw bad("expected \"T feed CALL key=value ...\"");
          step.time = timed->time;
          step.kind = Step::Kind::Feed;
          // The call is kept as raw text and is first interpreted when the step runs, so a mistake
          // in it ends the script at that moment instead of at loading.
          step.name = timed->rest;
        } else if (timed && (timed->verb == "world-tap" || timed->verb == "world-drag")) {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          step.time = timed->time;
          // The coordinates stay in world units here. They become screen points only when the step
          // runs, because the editor's view may have moved by then.
          std::istringstream words(timed->rest);
          std::string extra;
          if (timed->verb == "world-tap") {
            // The attempt to read one more word catches surplus input: "2 world-tap 3 4 5" reads 3
            // and 4, then finds "5" and is refused.
            if (!(words >> step.from.x >> step.from.y) || (words >> extra)) throw bad("expected \"T world-tap X Y\"");
            step.kind = Step::Kind::WorldTap;
          } else {
            if (!(words >> step.from.x >> step.from.y >> step.to.x >> step.to.y) || (words >> extra))
              throw bad("expected \"T world-drag X1 Y1 X2 Y2\"");
            step.kind = Step::Kind::WorldDrag;
          }
        } else if (timed && (timed->verb == "set" || timed->verb == "drag")) {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          step.time = timed->time;
          std::istringstream words(timed->rest);
          std::string extra;
          if (timed->verb == "set") {
            // The name is read as a single word here, so it cannot hold spaces. The names of click
            // steps can, since they take the whole rest of the line.
            if (!(words >> step.name >> step.value) || (words >> extra)) throw bad("expected \"T set NAME V\"");
            step.kind = Step::Kind::Set;
          } else {
            if (!(words >> step.name >> step.by.x >> step.by.y)) throw bad("expected \"T drag NAME DX DY [S]\"");
            // The editor's drags may name how long the finger stays down after the move.
            if (words >> step.hold) {
              if (!ScriptFile::ValidTime(step.hold) || (words >> extra))
                throw bad("expected \"T drag NAME DX DY [S]\"");
              step.kind = Step::Kind::EditorDrag;
            } else {
              step.kind = Step::Kind::Drag;
            }
          }
        } else if (timed && (timed->verb == "click" || timed->verb == "print" || timed->verb == "text")) {
          if (!ScriptFile::ValidTime(timed->time)) throw bad("T must be seconds, 0 or more");
          step.time = timed->time;
          const std::string& rest = timed->rest;
          if (timed->verb == "click") {
            if (rest.empty()) throw bad("expected \"T click NAME\"");
            step.kind = Step::Kind::Click;
            // The whole rest is the name, so it may hold spaces and the PARENT/NAME form that
            // FindActive splits.
            step.name = rest;
          } else if (timed->verb == "text") {
            if (rest.empty()) throw bad("expected \"T text S\"");
            step.kind = Step::Kind::Text;
            step.name = rest;
          } else if (rest.empty()) {
            // A bare "print" reports the menu and popup stack; the words below choose other
            // reports. Each word needs a kind here and a branch in ScriptPlayer::Update.
            step.kind = Step::Kind::Print;
          } else if (rest == "margins") {
            step.kind = Step::Kind::PrintMargins;
          } else if (rest == "background") {
            step.kind = Step::Kind::PrintBackground;
          } else if (rest == "widgets") {
            step.kind = Step::Kind::PrintWidgets;
          } else if (rest == "topbar") {
            step.kind = Step::Kind::PrintTopBar;
          } else if (rest == "texts") {
            step.kind = Step::Kind::PrintTexts;
          } else if (rest == "endrace") {
            step.kind = Step::Kind::PrintEndrace;
          } else if (rest == "leaderboard") {
            step.kind = Step::Kind::PrintLeaderboard;
          } else if (rest == "career") {
            step.kind = Step::Kind::PrintCareer;
          } else if (rest == "battlepass") {
            step.kind = Step::Kind::PrintBattlePass;
          } else if (rest == "store") {
            step.kind = Step::Kind::PrintStore;
          } else if (rest == "goals") {
            step.kind = Step::Kind::PrintGoals;
          } else if (rest == "toast") {
            step.kind = Step::Kind::PrintToast;
          } else if (rest == "achievements") {
            step.kind = Step::Kind::PrintAchievements;
          } else if (rest == "hud") {
            step.kind = Step::Kind::PrintHud;
          } else if (rest == "skills") {
            step.kind = Step::Kind::PrintSkills;
          } else if (rest == "skill") {
            step.kind = Step::Kind::PrintSkill;
          } else if (rest == "video") {
            step.kind = Step::Kind::PrintVideo;
          } else if (rest == "pause") {
            step.kind = Step::Kind::PrintPause;
          } else if (rest == "garage") {
            step.kind = Step::Kind::PrintGarage;
          } else if (rest == "onboarding") {
            step.kind = Step::Kind::PrintOnboarding;
          } else if (rest == "travel") {
            step.kind = Step::Kind::PrintTravel;
          } else if (rest == "upgrade") {
            step.kind = Step::Kind::PrintUpgrade;
          } else if (rest == "delivery") {
            step.kind = Step::Kind::PrintDelivery;
          } else if (rest == "sledlist") {
            step.kind = Step::Kind::PrintSledList;
          } else if (rest == "parts") {
            step.kind = Step::Kind::PrintParts;
          } else if (rest == "stats") {
            step.kind = Step::Kind::PrintStats;
          } else if (rest == "mods") {
            step.kind = Step::Kind::PrintMods;
          } else if (rest == "modpopup") {
            step.kind = Step::Kind::PrintModPopup;
          } else if (rest == "trails") {
            step.kind = Step::Kind::PrintTrails;
          } else if (rest == "inventory") {
            step.kind = Step::Kind::PrintInventory;
          } else if (rest == "shop") {
            step.kind = Step::Kind::PrintShop;
          } else if (rest == "custom") {
            step.kind = Step::Kind::PrintCustom;
          } else if (rest == "plate") {
            step.kind = Step::Kind::PrintPlate;
          } else if (rest == "chests") {
            step.kind = Step::Kind::PrintChests;
          } else if (rest == "opennow") {
            step.kind = Step::Kind::PrintOpenNow;
          } else if (rest == "unboxing") {
            step.kind = Step::Kind::PrintUnboxing;
          } else if (rest == "riderinv") {
            step.kind = Step::Kind::PrintRiderInventory;
          } else if (rest == "offer") {
            step.kind = Step::Kind::PrintOffer;
          } else if (rest == "rider") {
            step.kind = Step::Kind::PrintRider;
          } else if (rest == "buy") {
            step.kind = Step::Kind::PrintBuy;
          } else if (rest == "preview") {
            step.kind = Step::Kind::PrintPreview;
          } else if (rest == "custombuy") {
            step.kind = Step::Kind::PrintCustomBuy;
          } else if (rest == "confirmation") {
            step.kind = Step::Kind::PrintConfirmation;
          } else if (rest == "dailydash") {
            step.kind = Step::Kind::PrintDailyDash;
          } else if (rest == "standings") {
            step.kind = Step::Kind::PrintStandings;
          } else if (rest == "ddend") {
            step.kind = Step::Kind::PrintDdEnd;
          } else if (rest == "ddboard") {
            step.kind = Step::Kind::PrintDdBoard;
          } else if (rest == "events") {
            step.kind = Step::Kind::PrintEvents;
          } else if (rest == "event") {
            step.kind = Step::Kind::PrintEvent;
          } else if (rest == "eventcards") {
            step.kind = Step::Kind::PrintEventCards;
          } else if (rest == "eventend") {
            step.kind = Step::Kind::PrintEventEnd;
          } else if (rest == "board") {
            step.kind = Step::Kind::PrintBoard;
          } else if (rest == "mainmenuads") {
            step.kind = Step::Kind::PrintMainMenuAds;
          } else if (rest == "mainmenu") {
            step.kind = Step::Kind::PrintMainMenu;
          } else if (rest == "crosspromo") {
            step.kind = Step::Kind::PrintCrossPromo;
          } else if (rest == "referrals") {
            step.kind = Step::Kind::PrintReferrals;
          } else if (rest == "league") {
            step.kind = Step::Kind::PrintLeague;
          } else if (rest == "storeoffers") {
            step.kind = Step::Kind::PrintStoreOffers;
          } else if (rest == "purchaseresult") {
            step.kind = Step::Kind::PrintPurchaseResult;
          } else if (rest == "single") {
            step.kind = Step::Kind::PrintSingle;
          } else if (rest == "login") {
            step.kind = Step::Kind::PrintLogin;
          } else if (rest == "warning") {
            step.kind = Step::Kind::PrintWarning;
          } else if (rest == "profile") {
            step.kind = Step::Kind::PrintProfile;
          } else if (rest == "nation") {
            step.kind = Step::Kind::PrintNation;
          } else if (rest == "options") {
            step.kind = Step::Kind::PrintOptions;
          } else if (rest == "graphics") {
            step.kind = Step::Kind::PrintGraphics;
          } else if (rest == "controls") {
            step.kind = Step::Kind::PrintControls;
          } else if (rest == "redeem") {
            step.kind = Step::Kind::PrintRedeem;
          } else if (rest == "account") {
            step.kind = Step::Kind::PrintAccount;
          } else if (rest == "delete") {
            step.kind = Step::Kind::PrintDelete;
          } else if (rest == "sound") {
            step.kind = Step::Kind::PrintSound;
          } else if (rest == "name") {
            step.kind = Step::Kind::PrintName;
          } else if (rest == "prizes") {
            step.kind = Step::Kind::PrintPrizes;
          } else if (rest == "avatar") {
            step.kind = Step::Kind::PrintAvatar;
          } else if (rest == "offers") {
            step.kind = Step::Kind::PrintOffers;
          } else if (rest == "versusloading") {
            step.kind = Step::Kind::PrintVersusLoading;
          } else if (rest == "duel") {
            step.kind = Step::Kind::PrintDuel;
          } else if (rest == "duelend") {
            step.kind = Step::Kind::PrintDuelEnd;
          } else if (rest == "dueltab") {
            step.kind = Step::Kind::PrintDuelTab;
          } else if (rest == "duelbutton") {
            step.kind = Step::Kind::PrintDuelButton;
          } else if (rest == "duelboard") {
            step.kind = Step::Kind::PrintDuelBoard;
          } else if (rest == "duelrewards") {
            step.kind = Step::Kind::PrintDuelRewards;
          } else if (rest == "friendduel") {
            step.kind = Step::Kind::PrintFriendDuel;
          } else if (rest == "friends") {
            step.kind = Step::Kind::PrintFriends;
          } else if (rest == "teamfinder" || rest == "teammenu" || rest == "createteam" || rest == "manage" ||
                     rest == "applyteam" || rest == "tickets" || rest == "applications" || rest == "jam" ||
                     rest == "teamgoals" || rest == "teamboard" || rest == "chat") {
            // These words share one kind and travel in step.name, which Update passes to
            // DevTeams::Lines to choose the report. A new team report therefore needs its word
            // here but no new kind.
            step.kind = Step::Kind::PrintTeams;
            step.name = rest;
          } else if (rest == "editor") {
            step.kind = Step::Kind::PrintEditor;
          } else if (rest == "season") {
            step.kind = Step::Kind::PrintSeason;
          } else if (rest == "sync") {
            step.kind = Step::Kind::PrintSync;
          } else if (rest == "replays" || rest == "publish" || rest == "start" || rest == "terrain" ||
                     rest == "tooltips" || rest == "sled") {
            // As with the team words, the word itself goes on in step.name and
            // DevEditor::StatusLines picks the part to describe.
            step.kind = Step::Kind::PrintEditorPart;
            step.name = rest;
          } else if (rest == "whoops") {
            step.kind = Step::Kind::PrintWhoops;
          } else if (rest == "tracks") {
            step.kind = Step::Kind::PrintTracks;
          } else if (rest == "trackinfo") {
            step.kind = Step::Kind::PrintTrackInfo;
          } else if (rest == "devrace") {
            step.kind = Step::Kind::PrintDevRace;
          } else {
            throw bad(
                "expected \"T print\" or \"T print margins\" (or \"T print background\", \"T print widgets\", "
                "\"T print topbar\", \"T print texts\", \"T print endrace\", \"T print leaderboard\", "
                "\"T print career\", \"T print battlepass\", \"T print goals\", \"T print toast\", \"T print "
                "achievements\", \"T print hud\", \"T print skills\", \"T print skill\", \"T print video\", \"T print "
                "pause\", \"T print garage\", \"T print onboarding\", \"T print travel\", \"T print upgrade\", \"T "
                "print delivery\", \"T "
                "print sledlist\", "
                "\"T print parts\", \"T print stats\", \"T print trails\", \"T print inventory\", \"T print shop\", "
                "\"T print custom\", \"T print plate\", \"T print chests\", \"T print opennow\", \"T print "
                "unboxing\", \"T print mods\", \"T print modpopup\", \"T print riderinv\", \"T print offer\", "
                "\"T print rider\", \"T print buy\", \"T print preview\", \"T print custombuy\", \"T print "
                "confirmation\", \"T print dailydash\", \"T print standings\", \"T print ddend\", \"T print ddboard\", "
                "\"T print events\", \"T print "
                "event\", \"T print eventcards\", \"T print eventend\", \"T print board\", \"T print mainmenuads\", "
                "\"T print "
                "mainmenu\", "
                "\"T print "
                "crosspromo\", \"T print "
                "referrals\", \"T print league\", \"T print storeoffers\", \"T print purchaseresult\", \"T print "
                "single\", \"T print login\", \"T print warning\", \"T print profile\", \"T print nation\", \"T print "
                "options\", \"T print graphics\", \"T print controls\", \"T print redeem\", \"T print name\", "
                "\"T print prizes\", \"T print account\", \"T print delete\", \"T print sound\", \"T print avatar\", "
                "\"T print offers\", "
                "\"T print versusloading\", \"T print duel\", \"T print duelend\", \"T print dueltab\", "
                "\"T print duelbutton\", \"T print duelboard\", \"T print duelrewards\", \"T print friendduel\", \"T "
                "print friends\", "
                "\"T print teamfinder\", \"T print teammenu\", \"T print createteam\", \"T print manage\", "
                "\"T print applyteam\", \"T print tickets\", \"T print applications\", \"T print jam\", "
                "\"T print teamgoals\", \"T print teamboard\", \"T print chat\", \"T print editor\", "
                "\"T print season\", \"T print sync\")");
          }
        } else {
          try {
            // The kind is not set on this path, so Step's default has to be Input, the kind that
            // Update and usesPad test for.
            step.input = *DevRace::Script::ParseLine(line.text);
          } catch (const std::runtime_error& e) {
            // The race parser knows nothing of the verbs above, so its message is extended with
            // some of them before it reaches the user.
            throw bad(std::string(e.what()) + ", or \"T click NAME\", \"T text S\", \"T print\", \"T print margins\"");
          }
          // Copied out of the input event, because the player and endTime read only step.time,
          // whatever the kind.
          step.time = step.input.time;
        }
        return std::optional<Step>(std::move(step));
      },
      [](const Step& step) { return step.time; });
  return s;
}

// Start reads its script through ScriptFile::Load directly and turns an error into Fail. This form
// is for callers that want an exception instead.
Script Script::Load(const std::string& path) {
  auto loaded = ScriptFile::Load<Script>("--input", path, Parse);
  if (!loaded.script) throw std::runtime_error(loaded.error);
  return std::move(*loaded.script);
}

// A script without pad lines adds no pad, so the game does not see one connected. It has to run
// before the first pad event is injected, which is why Start calls it ahead of Begin.
void ScriptPlayer::AddPad() const {
  if (script.usesPad()) engine::Input::InjectPadAdded(kScriptPad, "Script pad");
}

// Ends the run for good: with over_ set, Update returns at once and the steps left are dropped.
// Both flags change before the callback, so the callback already sees a player that has ended. An
// empty problem means success.
void ScriptPlayer::Finish(const std::optional<std::string>& problem) {
  running_ = false;
  over_ = true;
  if (finished) finished(problem);
}

// Called once a frame. It first ends or advances the touch left from earlier frames, then runs the
// steps that are due, and last checks whether the script is over.
void ScriptPlayer::Update() {
  if (over_) return;
  // The script's clock starts the frame after Begin.
  if (opening_) {
    opening_ = false;
    running_ = true;
    // Called before any step runs, so the state is already Running when the first click closes a
    // popup and its result is to be printed.
    if (started) started();
    engine::Log::Debug(fmt::format("Developer menu: the script starts at frame {}", engine::Time::frameCount()));
    return;
  }
  if (!running_) return;
  // Unscaled time keeps the script going while the game's time scale is 0, as in a paused race.
  seconds_ += engine::Time::unscaledDeltaTime();
  // A click spans two updates: the touch begins in one and ends here in the next, at the same
  // point. Because this comes before the step loop, a click that was waiting can begin in the very
  // frame the last one ends.
  if (release_) {
    engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Ended, *release_);
    release_.reset();
  }
  // StepDrag returns false once the drag is over, and clearing drag_ then lets the waiting steps
  // go on.
  if (drag_ && !DevOptions::StepDrag(*drag_, kClickFinger)) drag_.reset();
  // One input event a frame for each key, finger, pad button or axis, as the race harness
  // does; clicks and prints wait behind an input line held back, keeping the script's order.
  std::vector<std::pair<int, int>> sources;
  // Runs every step that is due, so a long frame may run several. A break leaves next_ where it is
  // and the same step is tried again next frame; this is how a step waits without losing its
  // place.
  while (next_ < script.steps.size() && script.steps[next_].time <= seconds_) {
    const Step& step = script.steps[next_];
    if (step.kind == Step::Kind::Input) {
      const auto source = DevRace::SourceOf(step.input);
      // Two events of one source must not share a frame. With a key pressed at 1.000 and released
      // at 1.005, both may be due together; the release then waits for the next update, so the
      // press lasts at least a frame.
      if (std::find(sources.begin(), sources.end(), source) != sources.end()) break;
      sources.push_back(source);
      DevRace::Inject(step.input, kScriptPad);
    } else if (step.kind == Step::Kind::Click) {
      // All clicks and drags use the same finger, so a new one waits until it is up. Prints do not
      // check this: a print due at the same time as a click before it reports the state before the
      // finger lifts.
      if (release_ || drag_) break;
      // Looked up on every try, so the click lands where the object is now, even if it has moved
      // since the wait began.
      const std::optional<engine::Vector2> point = ClickPoint(step.name);
      // A negative missingClickWait selects the strict mode, in which a missing object ends the
      // script below. Zero or more selects the patient mode, which waits and then skips the click.
      if (!point && missingClickWait >= 0) {
        // Both limits must be passed before the click is given up. With a wait of 2 s and 30
        // frames, a click set for 5.0 is retried at least until the clock reads 7.0 and 30 tries
        // have failed. One long loading frame therefore cannot use up the wait alone.
        if (seconds_ - step.time < missingClickWait || missingFrames_ < missingClickWaitFrames) {
          ++missingFrames_;
          break;
        }
        engine::Log::Warning(fmt::format("Start script: {:.3f} click {}: no active object of that name (skipped)",
                                         step.time, step.name));
        // Cleared so the next missing click gets its full count of frames. The step is then passed
        // by hand, because continue skips the increment at the loop's end.
        missingFrames_ = 0;
        ++next_;
        continue;
      }
      missingFrames_ = 0;
      if (!point) {
        Finish(fmt::format("{:.3f} click {}: no active object of that name", step.time, step.name));
        return;
      }
      const engine::Vector2 at = *point;
      engine::Log::Debug(fmt::format("Developer menu: click {} at {:.1f},{:.1f}", step.name, at.x, at.y));
      engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Began, at);
      // Remembered so the next Update lifts the finger at the point where it came down; until then
      // it also blocks other clicks and drags.
      release_ = at;
    } else if (step.kind == Step::Kind::Text) {
      // Sent without naming a target, so the script has to give an input field the focus with an
      // earlier click.
      engine::Input::InjectText(step.name);
    } else if (step.kind == Step::Kind::Set) {
      if (release_ || drag_) break;
      // Set returns a problem text only on failure, and that ends the whole script: later steps
      // would otherwise run against a setting that was not made.
      if (auto problem = DevOptions::Set(step.name, step.value)) {
        Finish(fmt::format("{:.3f} set {}: {}", step.time, step.name, *problem));
        return;
      }
    } else if (step.kind == Step::Kind::Drag) {
      if (release_ || drag_) break;
      std::string problem;
      // Returns nothing on failure and then fills in the problem text, which becomes the script's
      // error.
      drag_ = DevOptions::StartDrag(step.name, step.by, problem);
      if (!drag_) {
        Finish(fmt::format("{:.3f} drag {}: {}", step.time, step.name, problem));
        return;
      }
      // The first move is made in the frame the step comes due; the later ones come from the
      // StepDrag call at the top of Update.
      DevOptions::StepDrag(*drag_, kClickFinger);
    } else if (step.kind == Step::Kind::EditorDrag || step.kind == Step::Kind::WorldDrag ||
               step.kind == Step::Kind::WorldTap) {
      if (release_ || drag_) break;
      DevOptions::Drag drag;
      // Counted in frames, so the 0.2 s holds at 60 frames a second: 12 / 60 = 0.2.
      drag.frames = kEditorDragFrames;
      if (step.kind == Step::Kind::EditorDrag) {
        const std::optional<engine::Vector2> centre = ClickPoint(step.name);
        if (!centre) {
          Finish(fmt::format("{:.3f} drag {}: no active object of that name", step.time, step.name));
          return;
        }
        drag.from = *centre;
        drag.by = step.by;
        // Converted at 60 frames a second, so 0.5 s gives 30 frames. Rounding is needed because a
        // product such as 0.2 * 60 may come out just under 12 and would be cut to 11.
        drag.holdFrames = static_cast<int>(std::lround(step.hold * 60));
      } else {
        // Converted with the view as it is now. A tap uses only the first point; its second one is
        // converted as well but serves no purpose beyond the check that an editor exists.
        const std::optional<engine::Vector2> from = DevEditor::WorldToScreen(step.from.x, step.from.y);
        const std::optional<engine::Vector2> to = DevEditor::WorldToScreen(step.to.x, step.to.y);
        if (!from || !to) {
          Finish(fmt::format("{:.3f} {}: no track editor", step.time,
                             step.kind == Step::Kind::WorldTap ? "world-tap" : "world-drag"));
          return;
        }
        drag.from = *from;
        if (step.kind == Step::Kind::WorldTap) {
          // A world tap is an ordinary click at a computed point, so it uses release_ and not a
          // drag. It advances next_ itself, since continue passes over both the drag set-up and
          // the increment below.
          engine::Input::InjectTouch(kClickFinger, engine::TouchPhase::Began, *from);
          release_ = *from;
          ++next_;
          continue;
        }
        // The drag is given as an offset in screen pixels: from (400,300) to (460,280) it is
        // (60,-20).
        drag.by = *to - *from;
      }
      drag_ = drag;
      DevOptions::StepDrag(*drag_, kClickFinger);
    } else if (step.kind == Step::Kind::PrintEditor) {
      Say(DevEditor::StatusLine());
    } else if (step.kind == Step::Kind::PrintSeason || step.kind == Step::Kind::PrintSync) {
      // The true argument asks for inactive tabs too, so the report works while the tab is not on
      // show. The first one found speaks for all.
      const auto tabs = engine::FindObjectsOfType<LevelEditor::MyTracksMenuDailyDashTab>(true);
      if (tabs.empty())
        Say(step.kind == Step::Kind::PrintSeason ? "season none" : "sync none");
      else if (step.kind == Step::Kind::PrintSeason)
        Say(tabs.front()->StatusLine());
      else
        Say(tabs.front()->synchronizeScreen->StatusLine());
    } else if (step.kind == Step::Kind::PrintEditorPart) {
      for (const std::string& line : DevEditor::StatusLines(step.name)) Say(line);
    } else if (step.kind == Step::Kind::PrintWhoops) {
      Say(DevEditor::WhoopsLine());
    } else if (step.kind == Step::Kind::PrintTracks) {
      for (const std::string& line : DevMyTracks::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintTrackInfo) {
      Say(DevMyTracks::TrackInfoLine());
    } else if (step.kind == Step::Kind::PrintDevRace) {
      Say(DevMyTracks::DevRaceLine());
    } else if (step.kind == Step::Kind::PrintOptions) {
      for (const std::string& line : DevOptions::OptionsLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintGraphics) {
      for (const std::string& line : DevOptions::GraphicsLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintControls) {
      for (const std::string& line : DevOptions::ControlLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintRedeem) {
      for (const std::string& line : DevOptions::RedeemLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintPrizes) {
      Say(EventPrizesMenu::StatusLine());
      // The image line is optional, so this report has one line or two.
      if (const auto image = EventPrizesMenu::ImageStatusLine()) Say(*image);
    } else if (step.kind == Step::Kind::PrintAccount) {
      for (const std::string& line : DevOptions::AccountLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintDelete) {
      for (const std::string& line : DevOptions::DeleteLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintSound) {
      for (const std::string& line : DevOptions::SoundLines()) Say(line);
    } else if (step.kind == Step::Kind::Print) {
      Say(StackLine());
    } else if (step.kind == Step::Kind::PrintMargins) {
      Say(MarginsLine());
    } else if (step.kind == Step::Kind::PrintBackground) {
      Say(DevScene::BackgroundLine());
    } else if (step.kind == Step::Kind::PrintTopBar) {
      Say(TopBarLine());
    } else if (step.kind == Step::Kind::PrintTexts) {
      for (const std::string& line : TextLines()) Say(line);
    } else if (step.kind == Step::Kind::CrashBeforeConfirm) {
      // Only arms the crash; the script goes on, and a later step has to bring the purchase to its
      // confirmation.
      DevStore::ArmCrashBeforeConfirm();
    } else if (step.kind == Step::Kind::PrintEndrace) {
      for (const std::string& line : EndRaceMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintLeaderboard) {
      for (const std::string& line : EndRaceLeaderboard::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintCareer) {
      Say(CareerMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintBattlePass) {
      Say(BattlePassMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintStore) {
      for (const std::string& line : StoreMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::Feed) {
      // Made at the first feed step and kept for the whole script, so later feed lines go through
      // the same object and not a new one each time.
      if (!feed_) feed_ = std::make_shared<glimra::app::MissionFeed>();
      if (auto problem = feed_->Run(step.name)) {
        Finish(fmt::format("{:.3f} feed {}: {}", step.time, step.name, *problem));
        return;
      }
    } else if (step.kind == Step::Kind::PrintGoals) {
      for (const std::string& line : DailyGoalsMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintToast) {
      Say(MissionToast::StatusLine());
    } else if (step.kind == Step::Kind::PrintHud) {
      Say(HudLine());
    } else if (step.kind == Step::Kind::PrintSkills) {
      for (const std::string& line : DrillyardSkillMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintSkill) {
      Say(DrillyardTracksMenu::StatusLine());
      Say(DrillyardTracksMenu::LevelsLine());
    } else if (step.kind == Step::Kind::PrintPause) {
      // Looks only at the current popup, so a pause popup with another one over it is reported as
      // "pause none".
      if (const auto* pause = dynamic_cast<const PausePopup*>(Popup<>::current()))
        for (const std::string& line : pause->ChallengeRowLines()) Say(line);
      else
        Say("pause none");
    } else if (step.kind == Step::Kind::PrintTravel) {
      Say(TravelLine());
    } else if (step.kind == Step::Kind::PrintOnboarding) {
      Say(Onboarding::CareerOnboarding::StatusLine());
      // The garage status can hold several lines, so it is split in order to change just the one
      // that starts with "step ".
      std::istringstream lines(GarageOnboarding::StatusLine());
      // A running mod tutorial's step is the one to report.
      const std::string& modStep =
          ModBoxOnboarding::onboardingObj.Get() ? ModBoxOnboarding::runningStep : ModGarageOnboarding::runningStep;
      for (std::string line; std::getline(lines, line);)
        Say(!modStep.empty() && line.starts_with("step ") ? "step " + modStep : line);
    } else if (step.kind == Step::Kind::PrintGarage) {
      // The garage reports below follow one pattern: find the open garage, ask its panel, and
      // print a line ending in "none" if either is absent. A script can thus check that a panel is
      // not there without failing.
      BikeMenu* garage = OpenGarage();
      Say(garage ? garage->StatusLine() : "garage none");
    } else if (step.kind == Step::Kind::PrintUpgrade) {
      BikeMenu* garage = OpenGarage();
      Say(garage && garage->upgradePanel ? garage->upgradePanel->StatusLine() : "upgrade none");
    } else if (step.kind == Step::Kind::PrintDelivery) {
      if (const auto* popup = dynamic_cast<const DeliveryPopup*>(Popup<>::current()))
        for (const std::string& line : popup->StatusLines()) Say(line);
      else
        Say("delivery none");
    } else if (step.kind == Step::Kind::PrintSledList) {
      Say(BikesMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintParts) {
      for (const std::string& line : GarageSledPartButtons::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintStats) {
      Say(GarageBikeStats::StatusLine());
    } else if (step.kind == Step::Kind::PrintMods) {
      Say(GarageModsPanel::StatusLine());
    } else if (step.kind == Step::Kind::PrintModPopup) {
      Say(SledModUpgradePopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintTrails) {
      Say(TrailScroller::StatusLine());
    } else if (step.kind == Step::Kind::PrintInventory) {
      Say(InventoryBikeTab::StatusLine());
    } else if (step.kind == Step::Kind::PrintShop) {
      BikeMenu* garage = OpenGarage();
      Say(garage && garage->shopWidget ? garage->shopWidget->StatusLine() : "shop none");
    } else if (step.kind == Step::Kind::PrintCustom) {
      BikeMenu* garage = OpenGarage();
      Say(garage && garage->customizationPanel ? garage->customizationPanel->StatusLine() : "custom none");
    } else if (step.kind == Step::Kind::PrintPlate) {
      BikeMenu* garage = OpenGarage();
      Say(garage && garage->plateNumbers ? garage->plateNumbers->StatusLine() : "plate none");
    } else if (step.kind == Step::Kind::PrintChests) {
      for (const std::string& line : ModBoxPanel::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintOpenNow) {
      Say(ModBoxOpenNowPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintUnboxing) {
      Say(ModUnboxingPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintRiderInventory) {
      Say(InventoryRiderTab::StatusLine());
    } else if (step.kind == Step::Kind::PrintOffer) {
      Say(GarageMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintRider) {
      Say(CustomizationMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintBuy) {
      Say(CustomizationMenuBuyPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintPreview) {
      Say(DecalPreviewPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintCustomBuy) {
      Say(CustomizationMenuBuyPopup::CustomBuyStatusLine());
    } else if (step.kind == Step::Kind::PrintConfirmation) {
      Say(StorePurchaseConfirmationStatusLine());
    } else if (step.kind == Step::Kind::PrintDailyDash) {
      Say(DailyDashMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintStandings) {
      for (const std::string& line : DailyDashMenu::StandingLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintDdEnd) {
      Say(DailyDashEndRaceMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintDdBoard) {
      for (const std::string& line : DailyDashLeaderboardMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintEvents) {
      for (const std::string& line : EventsMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintEvent) {
      for (const std::string& line : EventTracksMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintEventCards) {
      for (const std::string& line : EventTracksMenu::CardStatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintEventEnd) {
      Say(EventEndRaceMenu::StatusLine());
      // The names line is left out altogether when empty, so no blank line is printed.
      if (std::string names = EventEndRaceMenu::NamesLine(); !names.empty()) Say(names);
    } else if (step.kind == Step::Kind::PrintBoard) {
      for (const std::string& line : EventLeaderboardMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintMainMenuAds) {
      Say(MainMenuRewardedAdPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintMainMenu) {
      Say(MainMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintCrossPromo) {
      Say(CrossPromoPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintReferrals) {
      Say(DevReferralList::StatusLine());
    } else if (step.kind == Step::Kind::PrintLogin) {
      Say(LoginPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintWarning) {
      // The warning belongs to the login popup, so without that popup it is reported as hidden
      // too.
      const LoginPopup* login = LoginPopup::currentPopup();
      if (login && login->existingProfileWarning)
        for (const std::string& line : login->existingProfileWarning->StatusLines()) Say(line);
      else
        Say("warning hidden");
    } else if (step.kind == Step::Kind::PrintLeague) {
      Say(LeagueQualifyEventMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintStoreOffers) {
      Say(ShowStoreOffersPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintPurchaseResult) {
      Say(ShowStorePurchasePopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintSingle) {
      Say(ShowSingleStoreOfferPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintProfile) {
      for (const std::string& line : ProfileWidget::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintNation) {
      Say(SelectNationPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintName) {
      Say(ChangeUsernamePopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintAvatar) {
      Say(ChangeAvatarPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintOffers) {
      Say(StoreOfferScrollerController::OffersStatusLine());
    } else if (step.kind == Step::Kind::PrintVersusLoading) {
      const VersusLoadingScreen* loading = VersusLoadingScreen::weakInstance();
      Say("versusloading " + (loading ? loading->StatusLine() : std::string("hidden")));
    } else if (step.kind == Step::Kind::PrintDuel) {
      Say(VersusMode::StatusLineOfCurrent());
    } else if (step.kind == Step::Kind::PrintDuelEnd) {
      Say(VersusEndRaceMenu::StatusLine());
    } else if (step.kind == Step::Kind::PrintDuelTab) {
      Say(VersusTab::StatusLine());
    } else if (step.kind == Step::Kind::PrintDuelButton) {
      Say(MainMenuVersusButtonHighlight::StatusLine());
    } else if (step.kind == Step::Kind::PrintDuelBoard) {
      for (const std::string& line : VersusLeaderboardMenu::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintDuelRewards) {
      for (const std::string& line : ShowDuelRewardsPopup::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintFriendDuel) {
      Say(PlayVersusFriendPopup::StatusLine());
    } else if (step.kind == Step::Kind::PrintFriends) {
      for (const std::string& line : FriendsPopup::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::PrintTeams) {
      for (const std::string& line : DevTeams::Lines(step.name)) Say(line);
    } else if (step.kind == Step::Kind::PrintVideo) {
      Say(DrillyardTracksMenu::VideoLine());
    } else if (step.kind == Step::Kind::PrintAchievements) {
      for (const std::string& line : AchievementsScroller::StatusLines()) Say(line);
    } else if (step.kind == Step::Kind::Kill) {
      // As a player's game killed from outside: nothing more is written or saved.
      std::fflush(stdout);
      // SIGKILL cannot be caught, so no destructor or exit handler runs after it. Output still in
      // the stdio buffer would be lost, hence the flush before it.
      std::raise(SIGKILL);
    } else {
      // The last branch stands for PrintWidgets, which has no test of its own. A kind added to
      // Step without a branch above would end up here and print the widgets.
      for (const std::string& line : DevScene::WidgetLines()) Say(line);
    }
    // Reached only when the step has been carried out; a break above skips it and so keeps the
    // step for the next frame.
    ++next_;
  }
  // Running out of steps is not enough: the finger must be up and the drag over, and the end delay
  // gives the last step time to show its effect. If steps were held back past endTime, the script
  // ends as soon as the finger is up.
  if (next_ >= script.steps.size() && !release_ && !drag_ && seconds_ >= script.endTime()) Finish(std::nullopt);
}

// The player's object outlives scene changes, so a script can go on through a race and back. The
// player does nothing until Begin, which gives the caller time to set its callbacks; the game
// object owns it, and the caller must not delete it.
ScriptPlayer* CreatePlayer(Script script, const std::string& objectName) {
  auto host = engine::GameObject::Create(objectName);
  engine::DontDestroyOnLoad(*host);
  auto* player = host->AddComponent<ScriptPlayer>();
  player->script = std::move(script);
  return player;
}

bool Script::usesPad() const {
  return std::any_of(steps.begin(), steps.end(), [](const Step& s) {
    // The kind of the step is checked first, because the input event is filled in only for Input
    // steps.
    return s.kind == Step::Kind::Input &&
           (s.input.kind == DevRace::Event::Kind::PadButton || s.input.kind == DevRace::Event::Kind::PadAxis);
  });
}

// Takes the last step as the latest one, which relies on the steps being in time order. An empty
// script ends kEndDelay after its start, and one whose last step is at 4 s ends at 4 + kEndDelay.
double Script::endTime() const { return (steps.empty() ? 0 : steps.back().time) + kEndDelay; }

// Joins the names with spaces and keeps both headings even when a list is empty. One open menu X
// and no popup gives "menus X | popups".
std::string StackLine() {
  std::string line = "menus";
  for (const std::string& name : DevMenuScreens::MenuNames()) line += " " + name;
  line += " | popups";
  for (const std::string& name : DevMenuScreens::PopupNames()) line += " " + name;
  return line;
}

// Without a top bar it still gives a full line, hidden and with zero counts, so a script's reader
// gets an answer in either case.
std::string TopBarLine() {
  if (const TopBar* bar = TopBar::instance()) return bar->DescribeLine();
  return "topbar hidden hard 0 soft 0 nitro 0 rewind 0 tabs regular dots 0 0 0";
}

// Where the local rider is on the track and how fast it goes: the lessons' pits are places on it.
std::string TravelLine() {
  const GameMode* mode = GameMode::current();
  // A missing race and a race without a local rider give the same answer, "travel none".
  const Player* p = mode ? mode->currentPlayer() : nullptr;
  if (!p) return "travel none";
  const engine::Vector2 v = p->snapshot.snowmobile.frame.velocity;
  // Missing physics or a missing sled counts as not down, so the line then says "air". The speed
  // is the length of the velocity, so (3,4) prints as 5.0.
  const bool bandDown = p->physics && p->physics->snowmobile && !p->physics->snowmobile->isRearBandInAir;
  return fmt::format("travel x {:.1f} speed {:.1f} band {} crashing {}", p->distanceTraveled(), v.magnitude(),
                     bandDown ? "down" : "air", p->isCrashing() ? "yes" : "no");
}

// Chooses between three answers in this order: the spectator's panel if it is on show and no race
// HUD is visible, "hud none" if there is no race HUD, and otherwise the full race line.
std::string HudLine() {
  // hasInstance is asked before instance, so the line can be printed at moments when no HUD
  // exists.
  const HUDGame* racing = HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr;
  // A race only watched (the genetic training): what the spectator's tournament panel says.
  const HUDSpectator* watching = HUD::hasInstance() ? HUD::instance()->existingSpectator() : nullptr;
  if ((!racing || racing->isHidden()) && watching && HUD::instance()->isShowingSpectator()) {
    const auto& panel = watching->tournament;
    // Every part of the panel may be absent; if one is missing or the root is inactive, the text
    // is given as hidden.
    const bool shown = panel.root && panel.root->activeInHierarchy() && panel.networkTime;
    return "hud spectator network " + (shown ? panel.networkTime->text() : std::string("hidden"));
  }
  if (!racing) return "hud none";
  // Tests the whole hierarchy and takes a null pointer as hidden, so callers can pass optional
  // objects directly.
  auto shown = [](const engine::GameObject* o) { return o && o->activeInHierarchy() ? "shown" : "hidden"; };
  const RaceButtonHandler* buttons = racing->raceButtonHandler;
  // Tests only the icon's own flag, unlike the lambda above, so an icon switched on under an
  // inactive parent still counts.
  auto active = [](const engine::RectTransform* t) { return t && t->gameObject().activeSelf(); };
  // Any one of the three is enough: the whip button or either of the throttle icons. Without a
  // button handler the whip is reported as off.
  const bool whip = buttons && ((buttons->whipButton && buttons->whipButton->isEnabled()) ||
                                active(buttons->throttleWhipIcon) || active(buttons->autoThrottleWhipIcon));
  const bool duel = racing->topBarVersus && racing->topBarVersus->activeInHierarchy();
  std::string line =
      fmt::format("hud {} bar {} challenge {} whip {} restart {}", racing->isHidden() ? "hidden" : "shown",
                  duel ? "duel" : "career", shown(racing->versus.challengeTimeRoot), whip ? "on" : "off",
                  shown(racing->restartButton ? &racing->restartButton->gameObject() : nullptr));
  // A duel's opponent chat, offered by the friend duel only.
  if (racing->isChatButtonShown()) line += " chat shown";
  // A skill-school track with HUD signs: what its sign shows over the markings.
  if (racing->showDrillyardSigns) {
    const DrillyardHUDMarker* sign = racing->drillyardMarker;
    const bool up = sign && sign->content && sign->content->activeInHierarchy();
    // A picture counts only if the image has a sprite and is active and enabled. Otherwise the
    // sign is still reported as up, with "none" where the sprite's name would stand, followed by
    // its label.
    const bool picture = up && sign->image && sign->image->sprite && sign->image->isActiveAndEnabled();
    line += up ? fmt::format(" sign {} {}", picture ? sign->image->sprite->name : "none", sign->label) : " sign hidden";
  }
  return line;
}

// Lists the labels of the popup on top, or of the current menu if there is no popup. With neither
// the list is empty and the step prints nothing, not even a "none" line.
std::vector<std::string> TextLines() {
  std::vector<std::string> lines;
  const engine::Component* top = Popup<>::current();
  if (!top) top = Menu<>::current();
  if (!top) return lines;
  for (const engine::Text* label : top->gameObject().GetComponentsInChildren<engine::Text>(false))
    if (label->gameObject().activeInHierarchy())
      lines.push_back("text " + label->gameObject().name + " " + label->text());
  return lines;
}

// The order is left, right, bottom, top. Values are rounded to whole numbers with halves going
// away from zero, so 12.5 prints as 13.
std::string MarginsLine() {
  const DevMenuScreens::Margins m = DevMenuScreens::MenuCanvasMargins();
  return fmt::format("margins {} {} {} {}", std::lround(m.left), std::lround(m.right), std::lround(m.bottom),
                     std::lround(m.top));
}

// Empty only when no active object has the name. A point alone does not prove that a tap will
// reach the object, since FindActive falls back to one outside its masks.
std::optional<engine::Vector2> ClickPoint(const std::string& name) {
  engine::RectTransform* target = FindActive(name);
  if (!target) return std::nullopt;
  return ScreenCentre(*target);
}

std::string ResultLine(const std::string& popupType, int result) {
  return fmt::format("result {} {}", popupType, result);
}

// Returns false only for what can be checked at once: an unreadable script or an unknown menu
// name. True means the opening has been arranged; it happens later, when the startup promise
// settles, and failures from then on show only in the state and exit code.
bool Start(const Options& options, Tessolt::Promise<> startup) {
  gState = State::Starting;
  gExit = 1;
  Script script;
  // Without an input file the script stays empty: the menu opens and the run ends as a success
  // after kEndDelay.
  if (!options.input.empty()) {
    auto loaded = ScriptFile::Load<Script>("--input", options.input, Script::Parse);
    if (!loaded.script) {
      Fail(loaded.error);
      return false;
    }
    script = std::move(*loaded.script);
  }
  // The editor's drags are pixels moved in 0.2 s, held 0.2 s unless the line says.
  if (!options.editor.empty())
    for (Step& step : script.steps)
      if (step.kind == Step::Kind::Drag) step.kind = Step::Kind::EditorDrag;
  // Only while the script runs: popups torn down with the program settle too, unanswered.
  DevMenuScreens::Register([](const std::string& type, int result) {
    if (gState == State::Running) Say(ResultLine(type, result));
  });
  // The name matters only without the editor, which does not use it. Checking before the player is
  // made means a wrong name leaves no idle player behind.
  if (options.editor.empty() && !DevMenuScreens::IsKnownType(options.name)) {
    Fail("--dev-menu: no menu or popup type \"" + options.name + "\"");
    return false;
  }
  ScriptPlayer* player = CreatePlayer(std::move(script), "DevMenuScript");
  // Both callbacks are set before Begin can run, because the player calls started on its first
  // update after it.
  player->started = [] { gState = State::Running; };
  player->finished = [](const std::optional<std::string>& problem) {
    if (problem) {
      Fail(*problem);
    } else if (gState == State::Running) {
      gState = State::Done;
      gExit = 0;
    }
  };
  // The promises may settle after the player's object has been destroyed. The handle then tests
  // false and the callbacks do nothing, where a plain pointer would dangle.
  engine::Handle<engine::Component> alive(player);
  // Copied because the lambdas below run after Start has returned, when the options reference may
  // no longer be valid.
  const std::string name = options.name;
  const std::string profileUser = options.profileUser;
  const std::string editor = options.editor;
  startup
      .Then([alive, name, profileUser, editor] {
        // Kept as a named lambda because both outcomes of loading the background use it.
        auto open = [alive, name, profileUser, editor] {
          if (!alive) return;
          auto* player = static_cast<ScriptPlayer*>(alive.Get());
          // Added before anything opens, so a menu that looks for a pad when it is entered already
          // finds it.
          player->AddPad();
          if (!editor.empty()) {
            // The editor opens from the main menu, as a draft's edit action opens it; the script
            // starts on its first frame.
            if (!Menu<>::current()) Menu<MainMenu>::Open();
            DevEditor::Open(
                editor,
                [alive] {
                  if (alive) static_cast<ScriptPlayer*>(alive.Get())->Begin();
                },
                [](const std::string& problem) { Fail("--dev-editor: " + problem); });
            return;
          }
          // On a problem Begin is never reached: the player stays idle and the state goes to
          // Failed, so the caller does not wait for a script that cannot run.
          if (auto problem = DevMenuScreens::OpenOverMainMenu(name, profileUser)) {
            Fail(*problem);
            return;
          }
          player->Begin();
        };
        // The menus open over their background, as the game's own start opens them.
        MenuBackground::Load().Then(open).Fail([open](const Tessolt::Value& reason) {
          engine::Log::Error("Developer menu: the menu background could not be loaded: " + Tessolt::ValueText(reason));
          open();
        });
      })
      .Fail([](const Tessolt::Value& reason) { Fail("start-up failed: " + Tessolt::ValueText(reason)); });
  return true;
}

// Ending the run early counts as a success, so the exit code becomes 0. A run that is idle, done
// or failed is left alone, and so a failure keeps its exit code of 1.
void Stop() {
  if (gState == State::Running || gState == State::Starting) gState = State::Done, gExit = 0;
}

State state() { return gState; }

// Idle is not done: before Start is called this is false.
bool IsDone() { return gState == State::Done || gState == State::Failed; }

// To be read once IsDone is true; before that it is 1 even if all is going well.
int exitCode() { return gExit; }

}  // namespace DevMenuHarness
