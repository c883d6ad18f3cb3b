// The mode base's race loop around its participants: restart and pause requests read once per
// fixed step, the pause popup, the four exits and the menus they land on, the add operations,
// the application pause, test events' eligibility, rank and abort events, and the snow trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/RaceServices.h"
#include "foundation/promise/PromiseFactory.h"
#include "race/core/PausePopup.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDCallLog.h"
#include "ui/framework/LoadingScreen.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "ui/framework/BackButtonHandler.h"
#include "ui/UIServices.h"
#include "shared/PlainTopBar.h"
#include "race/ai/PedalToTheMetalAI.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/missions/MissionManager.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

// The menus a race was started from, for the stack an exit lands on.
class LevelMenu : public Menu<LevelMenu> {};
// A menu is identified by its type, so each screen needs a class of its own even though it has no
// content.
class EventMenu : public Menu<EventMenu> {};
class ShopMenu : public Menu<ShopMenu> {};
// The battle pass screen as an exit opens it: by name.
class BattlePassMenu : public Menu<BattlePassMenu> {};

// Turns the names used in the test tables into typed menus. A name that is not listed opens
// nothing, so a new name in a table needs a line here.
void OpenByName(const std::string& name) {
  if (name == "MainMenu") Menu<MainMenu>::OpenImmediate();
  if (name == "LevelMenu") Menu<LevelMenu>::OpenImmediate();
  if (name == "EventMenu") Menu<EventMenu>::OpenImmediate();
  if (name == "ShopMenu") Menu<ShopMenu>::OpenImmediate();
}

// One fixed step at 60 steps a second, so 30 steps make half a second of race time.
constexpr float kStep = 1.0f / 60.0f;

// A mode whose answers are plain fields: a test changes a field in the middle of a race and the
// base class sees the new answer at its next question.
class LoopMode : public PlayMode<LoopMode> {
 public:
  PauseExitAction action = PauseExitAction::Pause;
  bool restartAfterFinish = true;
  std::optional<std::string> eventName;
  int pausesOpened = 0;

  // The back key pauses, as the racing modes' do.
  void OnBackButton() override { BackToPause(); }
  PauseExitAction pauseExitAction() const override { return action; }
  bool canRestartAfterFinishLine() const override { return restartAfterFinish; }
  // The result points into the member, so it holds only until eventName is changed. A null pointer
  // means a race without an event.
  const std::string* raceEventName() const override { return eventName ? &*eventName : nullptr; }
  // The base still does the opening. The counter lets a test tell a popup that was never opened
  // from one that has been closed again.
  void OnOpenPausePopup() override {
    PlayMode<LoopMode>::OnOpenPausePopup();
    ++pausesOpened;
  }
  // The career's plain exit: the menus rebuilt, then the completion.
  void ExitAsTheCareerDoes() { ExitToMenuThen(onExitToMenuCompleted); }
};

// Builds a whole race for each test: services, menus, HUD, a flat track and one local player. Much
// of what it touches is static, such as the time scale, the HUD call log and the nitro flag, so
// TearDown sets these back by hand.
class GameModeLoopTest : public ::testing::Test {
 protected:
  // The sled content is shared by all tests of the suite, so it is set up once and not for each
  // race.
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    MissionManager::instance().SetLogFile((dir_.path() / "missions.jsonl").string());
    // The engine is reset before the menus are registered and the race is made, since a later
    // reset would take them away again.
    engine::Engine::Reset();
    engine::Time::SetTimeScale(1);
    HUDCallLog::Start();
    menutest::RegisterInterface();
    menutest::RegisterPlainMenu<LevelMenu>();
    menutest::RegisterPlainMenu<EventMenu>();
    menutest::RegisterPlainMenu<ShopMenu>();
    menutest::RegisterPlainMenu<BattlePassMenu>();
    const auto race = racetest::MakeRace<LoopMode>(std::make_unique<racetest::FlatTrack>());
    mode = race.mode;
    track = race.track;
    player = race.player;
    HUD::instance()->ShowGame(mode);
    // The menu background, as the race reaches it: loaded or not.
    backgroundLoaded = false;
    // The replacement notes the call and resolves at once, so an exit can go on without real scene
    // loading. It captures the fixture, which is why TearDown empties it before the fixture is
    // gone.
    RaceServices::Edit([this](RaceServices& s) {
      s.loadMenuBackground = [this] {
        backgroundLoaded = true;
        return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
      };
    });
  }
  void TearDown() override {
    RaceServices::Edit([](RaceServices& s) { s.loadMenuBackground = {}; });
    MissionManager::instance().SetLogFile("");
    engine::Engine::Reset();
    engine::Time::SetTimeScale(1);
    HUDCallLog::Stop();
    PlayerInput::didUseNitro = false;
    engine::Application::SetPersistentDataPath(savedData_);
  }

  bool backgroundLoaded = false;
  // Advances the mode alone by one fixed step. The engine's frames do not run, so injected keys,
  // fades and promises need StepFrame or StepUntil instead.
  void Step() { mode->FixedStep(kStep); }
  // The participant's step writes its input afresh each step: a harness holds throttle.
  void StartRace() {
    mode->harnessInput = [](GameInput& input) { input.SetThrottle(true); };
    Step();
    // The harness is taken off again after one step, so the later steps see only the input that a
    // test sets itself.
    mode->harnessInput = nullptr;
    ASSERT_TRUE(mode->gameCore->hasRaceStarted);
  }
  // The mission lines written so far with this call name.
  std::vector<nlohmann::json> MissionLines(const std::string& call) {
    // Flushes first, so that lines still waiting to be written are in the file before it is read.
    MissionManager::instance().Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_.path() / "missions.jsonl");
    for (std::string line; std::getline(in, line);) {
      // With exceptions switched off, a line that is not JSON gives a discarded value, which
      // is_object refuses. Such lines are passed over and do not end the test.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("call", "") == call) out.push_back(j);
    }
    return out;
  }
  // Frames until the exit has landed (the loading screen fades on the unscaled clock).
  void RunExit() {
    // The loading screen must exist and have stopped showing; asking only for the second would
    // need an instance that may not be there yet. The limit of 240 frames keeps a stuck exit from
    // hanging the test.
    engine::Engine::StepUntil(
        [] { return LoadingScreen::weakInstance() && !LoadingScreen::weakInstance()->isShowing(); }, 240);
    menutest::Settle();
  }
  TopBarView* Bar() { return UIServices::Get().topBar(); }

  ServicesScope<UIServices> ui_{
      [](UIServices& s) { s.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; }};

  testkit::TempDir dir_{"gamemode-loop"};
  std::string savedData_;
  // Borrowed pointers into the race that SetUp made. An exit unloads that race, so after RunExit
  // the tests ask GameMode::current() and no longer use these.
  LoopMode* mode = nullptr;
  racetest::FlatTrack* track = nullptr;
  Player* player = nullptr;
};

}  // namespace

// A request lives for one step: the mode reads it, acts if the state allows, and lowers it either
// way. The test sends restarts and pauses into states that refuse them and checks that nothing is
// left over to fire later.
TEST_F(GameModeLoopTest, RequestsCountOnlyInTheirStateAndNeverCarryOver) {
  // Before the start the gate is shut: a restart is dropped, not kept for later.
  mode->gameInput.SetRestart(true);
  Step();
  EXPECT_FALSE(mode->gameInput.restart());
  EXPECT_EQ(MissionLines("OnAbortCurrentRace").size(), 0u);

  // A held start refuses throttle, and a pause then does not count.
  mode->gameCore->allowPlayerToThrottle = false;
  // The pause is refused along with the throttle: while the start is held, no popup opens and the
  // request is still consumed.
  mode->gameInput.SetPause(true);
  Step();
  EXPECT_EQ(mode->pausesOpened, 0);
  EXPECT_FALSE(mode->gameInput.pause());
  mode->gameCore->allowPlayerToThrottle = true;

  StartRace();
  for (int i = 0; i < 30; ++i) Step();
  const float raced = player->raceTime();
  mode->gameInput.SetRestart(true);
  Step();
  EXPECT_FALSE(mode->gameCore->hasRaceStarted) << "a restart once the gate is open";
  const auto aborted = MissionLines("OnAbortCurrentRace");
  ASSERT_EQ(aborted.size(), 1u);
  // The step that reads the restart still adds its own time, so the reported time is one step,
  // about 0.0167 s, above the last value read. The tolerance of 0.0001 is far below that and would
  // show a missing step.
  EXPECT_NEAR(aborted[0]["raceTime"].get<float>(), raced + kStep, 1e-4f) << "the abandoned attempt's time";
  EXPECT_TRUE(aborted[0]["dueToRestart"].get<bool>());

  // After the line, a mode that refuses restarts there keeps the finished race.
  StartRace();
  mode->restartAfterFinish = false;
  // The finish is set by hand, which spares driving the lap. The same restart request that worked
  // above is now refused by the mode's own answer.
  player->laps.hasCrossedFinishLine = true;
  mode->gameInput.SetRestart(true);
  Step();
  EXPECT_TRUE(mode->gameCore->hasRaceStarted);
  EXPECT_FALSE(mode->gameInput.restart());
}

TEST_F(GameModeLoopTest, APauseOpensThePopupThatStopsTimeUnlessALoadingScreenShows) {
  StartRace();
  LoadingScreen::OpenImmediate();
  mode->gameInput.SetPause(true);
  Step();
  EXPECT_EQ(mode->pausesOpened, 0) << "dropped behind a loading screen";
  EXPECT_FALSE(mode->pausePopup.isOpen());
  LoadingScreen::weakInstance()->Close();
  // Close only starts the fade. The second request has to wait until the screen is no longer
  // showing, or it would be dropped like the first.
  engine::Engine::StepUntil([] { return !LoadingScreen::weakInstance()->isShowing(); }, 120);

  mode->gameInput.SetPause(true);
  Step();
  EXPECT_EQ(mode->pausesOpened, 1);
  // Two separate counts: the mode's own tally of the session's pauses and the test mode's count of
  // popup openings. One request raises both by one.
  EXPECT_EQ(mode->sessionPauses, 1);
  EXPECT_TRUE(mode->pausePopup.isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(mode->pausePopup.zoneTier, mode->zoneTier);

  // Restart from the popup: time runs again and the next step restarts the race.
  mode->pausePopup.Restart();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The popup's Restart only lets time run and raises the request. The race is reset by the fixed
  // step that reads it, hence the extra step.
  Step();
  EXPECT_FALSE(mode->gameCore->hasRaceStarted);
}

TEST_F(GameModeLoopTest, APauseAskedWhileWaitingToResumeOpensThePopupAtOnce) {
  StartRace();
  mode->gameInput.SetIsWaitingForInputToResume(true);
  mode->gameInput.SetPause(true);
  // No fixed step runs here: the frame step itself answers the request and lowers it. After a
  // resume the time scale stays at 0 until a control is pressed, so a pause asked for in that wait
  // is handled on the frame.
  mode->FrameStep(kStep);
  EXPECT_TRUE(mode->pausePopup.isOpen());
  EXPECT_FALSE(mode->gameInput.pause());
}

TEST_F(GameModeLoopTest, PauseActionsExitOrDoNothingAndAnExitBlocksFurtherPauses) {
  struct Case {
    GameMode::PauseExitAction action;
    bool exits;
  } cases[] = {{GameMode::PauseExitAction::Exit, true}, {GameMode::PauseExitAction::None, false}};
  for (const Case& c : cases) {
    // Each case starts with a new race, because a mode that has begun to exit stays in that state.
    SetUp();
    StartRace();
    mode->action = c.action;
    mode->gameInput.SetPause(true);
    Step();
    EXPECT_EQ(mode->isExiting, c.exits) << static_cast<int>(c.action);
    EXPECT_EQ(mode->pausesOpened, 0);
    if (c.exits) {
      // The action is set back to Pause so that the exit in progress is the one thing left that
      // can stop the popup.
      mode->action = GameMode::PauseExitAction::Pause;
      mode->gameInput.SetPause(true);
      Step();
      EXPECT_EQ(mode->pausesOpened, 0) << "an exit has begun";
    }
    TearDown();
  }
}

// Each row names the stack kept from before the race, the exit taken and the stack it must land
// on. A kept stack comes back as it was, and with none the career stack is built. The forced exit
// ignores what was kept, and the career exit puts CareerMenu on top, adding GameModeMenu below it
// when there was only the main menu.
TEST_F(GameModeLoopTest, ExitsUnloadTheRaceAndLandOnTheirMenus) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // the menus stashed at race start
    int exit;  // 0 ExitToMenu, 1 ExitToMenuWithOptions, 2 ExitToCareerMenu, 3 ForceExitToMenu, 4 the same as 1
               // asking for the battle pass screen over a loaded season, 5 asking without one, 6 the
               // career's ExitToMenu
    std::vector<std::string> after;
    // How often onExitToMenuCompleted runs. The plain and the forced exit leave it alone, while
    // the exits with options, to the career menu and as the career does call it once.
    int completedCalls;
  } cases[] = {
      {"to the menu from none", {}, 0, {"MainMenu", "GameModeMenu", "CareerMenu"}, 0},
      {"to the menu, kept stack", {"MainMenu", "LevelMenu"}, 0, {"MainMenu", "LevelMenu"}, 0},
      {"the career's, from none", {}, 6, {"MainMenu", "GameModeMenu", "CareerMenu"}, 1},
      {"the career's, kept stack", {"MainMenu", "LevelMenu"}, 6, {"MainMenu", "LevelMenu"}, 1},
      {"forced", {"MainMenu"}, 3, {"MainMenu", "GameModeMenu", "CareerMenu"}, 0},
      {"with options, kept stack", {"MainMenu", "EventMenu"}, 1, {"MainMenu", "EventMenu"}, 1},
      {"with the battle pass", {"MainMenu", "EventMenu"}, 4, {"MainMenu", "EventMenu", "BattlePassMenu"}, 1},
      {"with the battle pass but no season", {"MainMenu", "EventMenu"}, 5, {"MainMenu", "EventMenu"}, 1},
      {"to the career from the main menu", {"MainMenu"}, 2, {"MainMenu", "GameModeMenu", "CareerMenu"}, 1},
      {"to the career from another menu", {"MainMenu", "ShopMenu"}, 2, {"MainMenu", "ShopMenu", "CareerMenu"}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const std::string& m : c.before) OpenByName(m);
    // Stashing happens only if a menu was opened, so the cases with an empty list really start
    // without a kept stack.
    if (!c.before.empty()) Menu<>::Stash();
    menutest::Settle();
    // The bar is hidden beforehand, so finding it active afterwards shows that the exit brought it
    // back.
    Bar()->SetActive(false);
    StartRace();
    int completed = 0;
    mode->onExitToMenuCompleted = [&completed] { ++completed; };
    // The popup stops time before the exit starts, which gives the later check of the time scale
    // something to prove.
    mode->pausePopup.Open(&mode->gameInput);
    switch (c.exit) {
      case 0:
        mode->ExitToMenu();
        break;
      case 1:
        mode->ExitToMenuWithOptions(false);
        break;
      case 4:
      case 5:
        // isLoaded hands out a reference to a static flag. Case 4 sets it and case 5 clears it, so
        // the same call is tried with and without a season; it is cleared again after each case
        // because no new race would do so.
        BattlePassCSVLoader::isLoaded() = c.exit == 4;
        mode->ExitToMenuWithOptions(true);
        break;
      case 2:
        mode->ExitToCareerMenu();
        break;
      case 6:
        mode->ExitAsTheCareerDoes();
        break;
      default:
        mode->ForceExitToMenu();
        break;
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.name << ": the exit ends the pause";
    EXPECT_TRUE(mode->isExiting) << c.name;
    // An exit is not immediate. The mode is marked as exiting at once, but it stays the current
    // one until RunExit has stepped the frames of the loading screen.
    EXPECT_EQ(GameMode::current(), mode) << c.name << ": the race stays until the loading screen has faded in";
    RunExit();
    EXPECT_EQ(GameMode::current(), nullptr) << c.name;
    EXPECT_TRUE(backgroundLoaded) << c.name << ": the way back loads the menu background";
    EXPECT_TRUE(Bar()->isActive()) << c.name;
    EXPECT_FALSE(HUD::hasInstance() && HUD::instance()->isShowingGame()) << c.name;
    EXPECT_EQ(menutest::StackNames(), c.after) << c.name;
    EXPECT_EQ(completed, c.completedCalls) << c.name;
    EXPECT_EQ(MissionLines("OnAbortCurrentRace").size(), 0u) << c.name << ": a level without meta reports no abort";
    BattlePassCSVLoader::isLoaded() = false;
    TearDown();
  }
}

// The popup's button and a direct call both ask to leave in the same frame. The second finds an
// exit under way and is ignored, so the career stack is built once and not doubled. No menus were
// stashed here, hence that stack.
TEST_F(GameModeLoopTest, ThePopupsExitLeavesTheRaceOnce) {
  StartRace();
  mode->gameInput.SetPause(true);
  Step();
  ASSERT_TRUE(mode->pausePopup.isOpen());
  mode->pausePopup.Exit();
  mode->ExitToMenu();  // a second exit while the first runs changes nothing
  RunExit();
  EXPECT_EQ(GameMode::current(), nullptr);
  EXPECT_EQ(menutest::StackNames(), (std::vector<std::string>{"MainMenu", "GameModeMenu", "CareerMenu"}));
}

TEST_F(GameModeLoopTest, AddsGoThroughTheRaceAndAMissingReplayAddsNothing) {
  Player* added = nullptr;
  bool settled = false;
  mode->AddDummyPlayer(false).Done([&](Player* p) {
    added = p;
    settled = true;
  });
  // An add settles through a promise on a later frame, so the engine is stepped until the callback
  // has run, for at most 10 frames.
  engine::Engine::StepUntil([&] { return settled; }, 10);
  ASSERT_TRUE(added);
  EXPECT_EQ(mode->players.back(), added);
  EXPECT_EQ(added->gameMode, mode);

  const size_t before = mode->players.size();
  settled = false;
  // Starts as a real player, so a null pointer afterwards can only have come from the callback.
  Player* none = added;
  mode->AddReplay(nullptr, false).Done([&](Player* p) {
    none = p;
    settled = true;
  });
  engine::Engine::StepUntil([&] { return settled; }, 10);
  EXPECT_TRUE(settled);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(mode->players.size(), before);
  // The mode and its core each keep a list of players, and an empty add must leave both as they
  // were.
  EXPECT_EQ(mode->gameCore->players.size(), before);

  // The local player's equipment is the mode's from its first add on.
  EXPECT_FALSE(mode->equipment);
  mode->AddLocalPlayer(false, false, {});
  ASSERT_TRUE(mode->equipment);
  // The local player is added within the call: the count has grown by one without a frame being
  // stepped.
  EXPECT_EQ(mode->players.size(), before + 1);
}

// This mode is made by hand and is never given a track. The failure comes back as a rejected
// promise, not as an exception, and no half-made player stays in the list.
TEST_F(GameModeLoopTest, AnAddWithoutATrackRejects) {
  LoopMode* bare = engine::GameObject::Create("bare")->AddComponent<LoopMode>();
  bool rejected = false;
  bare->AddAI<PedalToTheMetalAI>().Fail([&](const Tessolt::Value&) { rejected = true; });
  engine::Engine::StepUntil([&] { return rejected; }, 10);
  EXPECT_TRUE(rejected);
  EXPECT_TRUE(bare->players.empty());
}

// A pause is counted only when the race has started, has not finished and the application is going
// away rather than coming back. The first three cases each break one of these, and the last meets
// all three.
TEST_F(GameModeLoopTest, TheApplicationPauseCountsARunningRaceAndSavesTheNitroUsed) {
  struct Case {
    bool started, finished, pausing;
    int64_t pauses;
  } cases[] = {
      {false, false, true, 0},  // before the start
      {true, true, true, 0},    // after the finish
      {true, false, false, 0},  // resuming
      {true, false, true, 1},
  };
  for (const Case& c : cases) {
    mode->sessionPauses = 0;
    mode->gameCore->hasRaceStarted = c.started;
    player->laps.hasCrossedFinishLine = c.finished;
    mode->OnApplicationPause(c.pausing);
    EXPECT_EQ(mode->sessionPauses, c.pauses) << c.started << c.finished << c.pausing;
  }

  // Burnt nitro is saved when the application goes away, so a killed app keeps the tank.
  auto& nitro = PlayerData().nitro;
  // The nitro section belongs to the global player data, so its state is copied here and put back
  // at the end. Later tests would otherwise see a loaded section with a quarter tank.
  const auto kept = std::make_tuple(nitro.isLoaded, PlayerData().didLoadAll, nitro.data, nitro.savedValue,
                                    nitro.savedTime, nitro.syncedTime);
  nitro.isLoaded = true;
  PlayerData().didLoadAll = true;
  const std::string file = nitro.savePath().unsafePath();
  nitro.data.nitroLeftInTank = 0.25f;
  PlayerInput::didUseNitro = false;
  mode->OnApplicationPause(true);
  engine::Engine::StepFrames(30);  // a save writes its file over the next frames
  EXPECT_FALSE(std::filesystem::exists(file)) << "no nitro burnt: nothing to save";
  // From here the flag says that nitro was burnt. Resuming must still write nothing, and only
  // going away produces the file, so the two calls are made in this order while the file does not
  // yet exist.
  PlayerInput::didUseNitro = true;
  mode->OnApplicationPause(false);
  engine::Engine::StepFrames(30);
  EXPECT_FALSE(std::filesystem::exists(file)) << "resuming saves nothing";
  mode->OnApplicationPause(true);
  engine::Engine::StepUntil([&] { return std::filesystem::exists(file); }, 30);
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  // The tie lists the fields in the same order as the tuple above. A field added to one must be
  // added to the other at the same place.
  std::tie(nitro.isLoaded, PlayerData().didLoadAll, nitro.data, nitro.savedValue, nitro.savedTime, nitro.syncedTime) =
      kept;
}

// An event counts as a test event when its name contains "test" in any case, so "Weekend TEST cup"
// and even "Contest" qualify. Such an event takes any time but still needs an account and a
// recording. "Weekend cup" has neither form in its name and is refused at 1 second, the time that
// the test event passes with.
TEST_F(GameModeLoopTest, ATestEventNeedsARunAndAnAccountButNoTime) {
  struct Case {
    std::optional<std::string> event;
    bool loggedIn, recording;
    float time;
    bool eligible;
  } cases[] = {
      {"Weekend TEST cup", true, true, 1.0f, true},                                          // any time
      {"Contest", true, true, 900.0f, true},        {"Contest", false, true, 30.0f, false},  // no account
      {"Test", true, false, 30.0f, false},                                                   // no recording
      {"Weekend cup", true, true, 1.0f, false},     {std::nullopt, true, true, 30.0f, true},
  };
  // The recording is kept here because some cases set the player's pointer to null; the following
  // cases and the end of the test put it back.
  auto recording = player->recording;
  for (const Case& c : cases) {
    mode->eventName = c.event;
    player->recording = c.recording ? recording : nullptr;
    player->laps.raceTime = c.time;
    EXPECT_EQ(mode->shouldAddHighscore(c.loggedIn), c.eligible) << c.event.value_or("-") << " " << c.time;
  }
  player->recording = recording;
}

TEST_F(GameModeLoopTest, RankEventsFireOnlyWhenTheIndexChanges) {
  Player* ghost = racetest::AddLocalPlayer(*mode, {.recordReplay = false, .current = false});
  StartRace();
  // Places both sleds and makes the mode rank them now. Front ski and rear wheel get the same x,
  // so it does not matter which of them the ranking looks at. The timer is pushed to 1 so that a
  // frame step of no length is enough to trigger the update.
  auto rank = [&](float mine, float theirs) {
    player->snapshot.snowmobile.frontSki.position.x = player->snapshot.snowmobile.rearBand.rearWheelPosition.x = mine;
    ghost->snapshot.snowmobile.frontSki.position.x = ghost->snapshot.snowmobile.rearBand.rearWheelPosition.x = theirs;
    mode->updatePositionTimer = 1;
    mode->FrameStep(0);
  };
  rank(10, 5);  // first: index 0, as it started
  rank(10, 20);
  rank(11, 20);
  rank(30, 20);
  const auto lines = MissionLines("OnRankChanged");
  // Of the four rankings only two change the index. 10 against 5 leaves it at 0, 10 against 20
  // moves it to 1, 11 against 20 keeps it there, and 30 against 20 brings it back to 0.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["from"], 0);
  EXPECT_EQ(lines[0]["to"], 1);
  EXPECT_EQ(lines[1]["from"], 1);
  EXPECT_EQ(lines[1]["to"], 0);
}

// Each round opens the popup, resumes it and checks that the race is still frozen before a control
// is pressed. Driving controls end the wait; the restart key does not count as one and leaves time
// at 0.
TEST_F(GameModeLoopTest, AKeyOrPadControlResumesTheRaceAfterThePopup) {
  using engine::Input;
  struct Case {
    const char* name;
    std::function<void(bool)> press;
    bool resumes;
  } cases[] = {
      {"throttle key", [](bool down) { Input::InjectKey(engine::KeyCode::UpArrow, down); }, true},
      {"lean key", [](bool down) { Input::InjectKey(engine::KeyCode::W, down); }, true},
      {"pad throttle", [](bool down) { Input::InjectPadButton(0, engine::PadButton::A, down); }, true},
      {"restart key", [](bool down) { Input::InjectKey(engine::KeyCode::R, down); }, false},
  };
  Input::InjectPadAdded(0, "pad");
  StartRace();
  for (const Case& c : cases) {
    mode->OpenPausePopup();
    mode->pausePopup.Resume();
    // A frame without any press comes first, to show that the wait does not end by itself.
    engine::Engine::StepFrame();
    ASSERT_TRUE(mode->gameInput.isWaitingForInputToResume()) << c.name;
    ASSERT_EQ(engine::Time::timeScale(), 0.0f) << c.name << ": frozen until a control";
    c.press(true);
    engine::Engine::StepFrame();
    EXPECT_EQ(!mode->gameInput.isWaitingForInputToResume(), c.resumes) << c.name;
    EXPECT_EQ(engine::Time::timeScale(), c.resumes ? 1.0f : 0.0f) << c.name;
    c.press(false);
    // The restart key leaves the wait in place, so it is ended by hand. The release above and the
    // frame below make the next case's press a new one.
    mode->gameInput.Unpause();
    engine::Engine::StepFrame();
  }
  // The bindings are static and would stay for the next test, so they are cleared.
  PlayerInput::Clearbindings();
}

TEST_F(GameModeLoopTest, EscapeReachesTheModeOnceThroughTheBackKey) {
  using engine::Input;
  ServicesScope<UIServices> ui([this](UIServices& s) {
    // Connects the back key to the race: the handler asks whether a race mode exists and, if so,
    // passes the key to it. This is the path that opens and closes the popup below.
    s.raceModeExists = [] { return GameMode::current() != nullptr; };
    s.raceModeBack = [this] { mode->OnBackButton(); };
  });
  BackButtonHandler::EnsureExistance();
  StartRace();
  // The frame lets the back key handler hear the key, and the fixed step after it lets the mode
  // read the pause request that this raised. Both are needed, in this order.
  auto key = [&](engine::KeyCode k, bool down) {
    Input::InjectKey(k, down);
    engine::Engine::StepFrame();
    Step();
  };
  key(engine::KeyCode::Escape, true);
  EXPECT_TRUE(mode->pausePopup.isOpen()) << "Escape pauses";
  EXPECT_EQ(mode->pausesOpened, 1);
  // Escape is still held during these steps, so a handler that acted on the held key would close
  // the popup again.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(mode->pausePopup.isOpen()) << "one press is one pause, not a pause and a resume";
  key(engine::KeyCode::Escape, false);
  key(engine::KeyCode::Escape, true);
  EXPECT_FALSE(mode->pausePopup.isOpen()) << "Escape again resumes";
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume());
  key(engine::KeyCode::Escape, false);
  EXPECT_EQ(mode->pausesOpened, 1);
  EXPECT_FALSE(engine::Application::quitRequested()) << "a race never quits on Escape";
}

TEST_F(GameModeLoopTest, ThePauseKeyAgainResumesThePopupAndTheRestartKeyRestarts) {
  using engine::Input;
  // No harness binds the keys: the mode hears them from its making, as every race does.
  StartRace();
  // Unlike the Escape test, this helper steps only the engine, so the key has to reach the mode
  // through the ordinary frame, as it does in a real race.
  auto key = [](engine::KeyCode k, bool down) {
    Input::InjectKey(k, down);
    engine::Engine::StepFrame();
  };
  key(engine::KeyCode::Backspace, true);
  ASSERT_TRUE(mode->pausePopup.isOpen()) << "the pause key pauses a race";
  // Backspace is still down in this frame. The popup listens for the same key that opened it, so
  // it must wait for a release and a new press.
  engine::Engine::StepFrame();
  EXPECT_TRUE(mode->pausePopup.isOpen()) << "the press that opened it does not close it";
  key(engine::KeyCode::Backspace, false);
  key(engine::KeyCode::Backspace, true);
  EXPECT_FALSE(mode->pausePopup.isOpen());
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume()) << "resumed, waiting for a control";
  key(engine::KeyCode::Backspace, false);
  // Resuming left time at 0, and it takes a driving key to run it again. Without this the second
  // half would start from a race still waiting.
  key(engine::KeyCode::UpArrow, true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  key(engine::KeyCode::UpArrow, false);

  key(engine::KeyCode::Backspace, true);
  ASSERT_TRUE(mode->pausePopup.isOpen());
  key(engine::KeyCode::Backspace, false);
  key(engine::KeyCode::R, true);
  EXPECT_FALSE(mode->pausePopup.isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The key closes the popup and raises the request, while the restart itself happens in the frame
  // after.
  engine::Engine::StepFrame();
  EXPECT_FALSE(mode->gameCore->hasRaceStarted) << "restarted on the next step";
  key(engine::KeyCode::R, false);
  PlayerInput::Clearbindings();
}

TEST_F(GameModeLoopTest, ARestartTopsTheTankUpForAModeThatGivesNitroFree) {
  // Changes one answer of the loop mode, so a difference in the restart can only come from the
  // free nitro rule.
  struct FreeNitroMode : LoopMode {
    bool giveFreeNitroOnRestart() const override { return true; }
  };
  auto& nitro = PlayerData().nitro;
  const auto kept = std::make_tuple(nitro.isLoaded, nitro.data);
  nitro.isLoaded = true;
  nitro.data.nitroLeftInTank = 0;
  // Free nitro: the tank is full again and nothing is taken from the wallet.
  FreeNitroMode* free = engine::GameObject::Create("free")->AddComponent<FreeNitroMode>();
  // This mode is not the fixture's and comes without a race, so it gets a track of its own before
  // Restart is called.
  free->gameCore->UseTrack(std::make_unique<racetest::FlatTrack>());
  PlayerInput::didUseNitro = true;
  // The log may already hold restarts from setting up, so the count is taken first and compared as
  // a difference.
  const int64_t restarts = HUDCallLog::Count("HUDGame.OnRestart");
  free->Restart();
  EXPECT_FLOAT_EQ(nitro.data.nitroLeftInTank, ZarnNet::Glimra::UserData::Nitro::GetFullTankSize());
  // The refill also lowers the flag, so nitro burnt before the restart no longer counts as used in
  // the new attempt.
  EXPECT_FALSE(PlayerInput::didUseNitro);
  EXPECT_EQ(HUDCallLog::Count("HUDGame.OnRestart"), restarts + 1) << "the racing HUD's restart";
  std::tie(nitro.isLoaded, nitro.data) = kept;
}
