#pragma once
// The menus' developer harness (`--dev-menu NAME`): the start routine as the other harnesses run
// it, then the main menu and NAME (a menu or a popup type, opened by its type name through the
// menus' and popups' own paths). `DevMenu` is a menu of this harness with one button per
// standard popup and a race started as a player starts one. An input script drives it: the race
// harness's lines (`DevRace::Script`), with T unscaled seconds since NAME was opened (a pause
// stops no script), and
//   "T click NAME"    a press and release at the centre of the active object NAME (or
//                     PARENT/NAME: NAME inside an object named PARENT), through the engine's
//                     event system (engine input's touches);
//   "T print"         prints "menus A B | popups X": the menus bottom first, the popups oldest
//                     first;
//   "T print margins" prints "margins L R B T": the menu canvas's safe-area margins;
//   "T print background" prints the menu background's line (DevScene.h);
//   "T print widgets" prints the developer widgets menu's "widget NAME VALUE" lines (and the
//                     level pack popup's "widget PackDropdown PACK");
//   "T print topbar"  prints "topbar shown|hidden hard H soft S nitro N rewind R tabs
//                     regular|minimal dots G S P": the counters as shown, the tab set and the
//                     daily goals, store and profile dots (0 or 1);
//   "T print career"  prints the career menu's line (CareerMenu::StatusLine);
//   "T print battlepass" prints the battle pass screen's "battlepass LABEL tier C selected S xp
//                     P/Q button claim|claimed|premium-only|buy N|none" (BattlePassMenu::StatusLine);
//   "T print skills"  prints "skill ID locked|unlocked|grey marks C/N" for each card of the open
//                     skill menu ("skills none" without one);
//   "T print skill"   prints the open tracks menu's "skill ID video seen|unseen cards U/N reward
//                     locked|claimable|claimed" and "skill levels loaded|loading" ("skill none"
//                     without one);
//   "T print video"   prints the open tracks menu's lesson "video playing|paused|ended S/L
//                     subtitle X" (seconds shown, length, the subtitle on screen);
//   "T print texts"   prints "text NAME VALUE" for each active label of the top popup (else the
//                     current menu), in the order of its objects;
//   "T print mods"    prints the garage's mods panel line (GarageModsPanel::StatusLine);
//   "T print modpopup" prints the mod upgrade popup's line (SledModUpgradePopup::StatusLine);
//   "T print versusloading" prints the duel loading screen's line (VersusLoadingScreen::StatusLine,
//                     "versusloading hidden" before it was ever made);
//   "T print duel"    prints the duel race's line (VersusMode::StatusLine, "duel none" without
//                     one): "duel STATE left S last C opponent NAME best T ghost I result R";
//   "T print duelend" prints the duel's end-of-race screen's line (VersusEndRaceMenu::StatusLine,
//                     "duelend none" when it is not the current menu);
//   "T print dueltab" prints the duel page's line (VersusTab::StatusLine, "dueltab none" without
//                     one on screen);
//   "T print duelbutton" prints the duel button's highlight
//                     (MainMenuVersusButtonHighlight::StatusLine): "duelbutton highlight shown|hidden";
//   "T print friendduel" prints the friend duel popup's line (PlayVersusFriendPopup::StatusLine);
//   "T print friends" prints the friends popup's rows (FriendsPopup::StatusLines);
//   "T print teamfinder", "T print teammenu", "T print createteam", "T print manage",
//                     "T print applyteam", "T print tickets", "T print applications",
//                     "T print jam", "T print teamgoals", "T print teamboard", "T print chat" print the
//                     team screens' lines
//                     (app/dev/DevTeams.h);
//   "T text S"        types S (the rest of the line) into the focused text field;
//   "T crash-before-confirm" kills the game (SIGKILL) once a money purchase's grant is written,
//                     before the store hears of it (DevStore.h);
//   "T set NAME V"    sets the active slider, toggle (0 off), dropdown or text field NAME to V
//                     as a finger would, its change handlers running;
//   "T drag NAME DX DY" drags the active object NAME by DX, DY of its parent's layout units
//                     over 10 frames, a press, moves and the release;
//   "T print options", "T print graphics", "T print controls", "T print redeem" print the
//                     options popup's lines (app/dev/DevOptions.h);
//   "T print editor"  prints the track editor's line (Editor::StatusLine, "editor none" without
//                     one); with --dev-editor (DevEditor.h) also "T world-tap X Y",
//                     "T world-drag X1 Y1 X2 Y2" (one finger in 0.2 s between world points through
//                     the editor's camera) and "T drag NAME DX DY [S]" (pixels in 0.2 s, the
//                     release S s later, 0.2 unless given).
//   "T print tracks", "T print trackinfo", "T print devrace" print the track library's lines and
//                     its developer race's (DevMyTracks.h).
// A standard popup prints "result TYPE N" as it settles. The run ends 1 s after the last line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/DevOptions.h"
#include "app/dev/DevRace.h"
#include "core/Component.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"

namespace glimra::app {
class MissionFeed;
}

namespace DevMenuHarness {

struct Step {
  enum class Kind {
    Input,
    Click,
    Print,
    PrintMargins,
    PrintBackground,
    PrintWidgets,
    Text,
    CrashBeforeConfirm,
    PrintTopBar,
    PrintTexts,
    PrintEndrace,
    PrintLeaderboard,
    Kill,
    PrintCareer,
    PrintBattlePass,
    PrintStore,
    Feed,
    PrintGoals,
    PrintToast,
    PrintAchievements,
    PrintHud,
    PrintSkills,
    PrintSkill,
    PrintVideo,
    PrintPause,
    PrintGarage,
    PrintOnboarding,
    PrintTravel,
    PrintUpgrade,
    PrintDelivery,
    PrintSledList,
    PrintParts,
    PrintStats,
    PrintMods,
    PrintModPopup,
    PrintShop,
    PrintDailyDash,
    PrintStandings,
    PrintDdEnd,
    PrintDdBoard,
    PrintCustom,
    PrintPlate,
    PrintTrails,
    PrintInventory,
    PrintChests,
    PrintOpenNow,
    PrintUnboxing,
    PrintRiderInventory,
    PrintOffer,
    PrintRider,
    PrintBuy,
    PrintPreview,
    PrintCustomBuy,
    PrintConfirmation,
    PrintEvents,
    PrintEvent,
    PrintEventCards,
    PrintEventEnd,
    PrintBoard,
    PrintMainMenuAds,
    PrintMainMenu,
    PrintCrossPromo,
    PrintReferrals,
    PrintLeague,
    PrintStoreOffers,
    PrintPurchaseResult,
    PrintSingle,
    PrintLogin,
    PrintWarning,
    PrintProfile,
    PrintNation,
    PrintName,
    PrintOffers,
    Set,
    Drag,
    PrintOptions,
    PrintGraphics,
    PrintControls,
    PrintRedeem,
    PrintPrizes,
    PrintAccount,
    PrintDelete,
    PrintSound,
    PrintAvatar,
    PrintVersusLoading,
    PrintDuel,
    PrintDuelEnd,
    PrintDuelTab,
    PrintDuelButton,
    PrintDuelBoard,
    PrintDuelRewards,
    PrintFriendDuel,
    PrintFriends,
    PrintTeams,
    PrintEditor,
    PrintSeason,
    PrintSync,
    // "T print replays|publish|start": the editor's other lines (step.name).
    PrintEditorPart,
    PrintWhoops,
    PrintTracks,
    PrintTrackInfo,
    PrintDevRace,
    WorldTap,
    WorldDrag,
    EditorDrag
  };
  double time = 0;
  Kind kind = Kind::Input;
  DevRace::Event input;      // Input
  std::string name;          // Click: the object's name; Text: the text typed; Feed: the call
  std::string value;         // Set: the value
  engine::Vector2 by;        // Drag: layout units; EditorDrag: pixels
  engine::Vector2 from, to;  // WorldTap, WorldDrag: world points
  double hold = 0.2;         // EditorDrag: seconds held after the move
};

struct Script {
  std::vector<Step> steps;
  // Throws std::runtime_error naming the bad line.
  static Script Parse(const std::string& text);
  // The script file PATH; throws std::runtime_error "--input: cannot read PATH" or
  // "--input PATH: line N: ...".
  static Script Load(const std::string& path);
  bool usesPad() const;
  // When the run ends: 1 s after the last line (1 s without lines).
  double endTime() const;
};

// Plays a script, with T unscaled seconds from the frame after Begin(): its input lines one
// event a frame for each key, finger, pad button or axis; clicks (a press, the release the next
// frame); prints to standard output. The ordinary start's --input plays one too. Make one with
// CreatePlayer.
class ScriptPlayer : public engine::Component {
 public:
  Script script;
  // Once the clock starts.
  std::function<void()> started;
  // Once: with none after the end time, or with what went wrong ("T click NAME: ...").
  std::function<void(const std::optional<std::string>& problem)> finished;
  // How long a click waits for its object to be shown, after which it is skipped (logged); below
  // 0 a missing object ends the script with a problem at once. It waits as many frames as well as
  // seconds: on a loaded machine a window's frames come slowly, and the screens count frames.
  double missingClickWait = -1;
  int missingClickWaitFrames = 0;

  // The script pad ("Script pad", pad 0) joins when the script has pad lines.
  void AddPad() const;
  // The clock starts on the next frame.
  void Begin() { opening_ = true; }
  bool running() const { return running_; }

 protected:
  void Update() override;

 private:
  void Finish(const std::optional<std::string>& problem);
  size_t next_ = 0;
  double seconds_ = 0;
  // The frames the step `next_` has waited for its missing object.
  int missingFrames_ = 0;
  std::optional<engine::Vector2> release_;
  // A "T drag" line's finger, until its release.
  std::optional<DevOptions::Drag> drag_;
  // The "T feed" lines' caller, made at the first.
  std::shared_ptr<glimra::app::MissionFeed> feed_;
  bool opening_ = false, running_ = false, over_ = false;
};
// A player of `script` on an object of that name kept across scenes, not yet begun.
ScriptPlayer* CreatePlayer(Script script, const std::string& objectName);

struct Options {
  std::string name;         // the menu or popup type opened over the main menu
  std::string input;        // a script file, or empty (the player's own input)
  std::string profileUser;  // the profile popup shows this user instead of the player
  std::string editor;       // a level file or draft id opened in the track editor instead
};

enum class State { Idle, Starting, Running, Done, Failed };

constexpr double kEndDelay = 1.0;

// Registers the harness; the menus open once `startup` has resolved. False when the script
// cannot be read.
bool Start(const Options& options, Tessolt::Promise<> startup);
// The run stops here (out of frames): nothing more is printed.
void Stop();
State state();
bool IsDone();
int exitCode();

// The lines "T print" and "T print margins" write (also for tests).
std::string StackLine();
std::string MarginsLine();
// The lines "T print topbar" and "T print texts" write.
std::string TopBarLine();
// "hud shown|hidden bar duel|career challenge shown|hidden whip on|off restart shown|hidden" of
// the racing HUD, on a skill-school track with HUD signs then "sign hidden" or "sign PICTURE
// LABEL" (PICTURE "none" when it has none), "hud none" without one.
std::string HudLine();
// "travel x D speed S band down|air crashing yes|no" of the local rider (D from the start line),
// "travel none" outside a race.
std::string TravelLine();
std::vector<std::string> TextLines();
// Where "T click NAME" presses: the centre of the active object NAME drawn last of those a tap
// reaches (inside every mask above it; else the last drawn), in screen pixels (origin bottom
// left); none without one.
std::optional<engine::Vector2> ClickPoint(const std::string& name);
// What a standard popup writes as it settles.
std::string ResultLine(const std::string& popupType, int result);

}  // namespace DevMenuHarness
