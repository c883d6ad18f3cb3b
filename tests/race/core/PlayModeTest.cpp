// The playable modes' layer: the embedded-run count behind the level progress and the finish
// jingle, the generic delayed finish (waits for the sled to stop, stops on a restart, never for
// a ghost), and mode creation from code templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "level/builder/Level.h"
#include "net/NetObjects.h"
#include "race/ai/FuzzyAI.h"
#include "race/core/BackgroundMode.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/core/hud/HUD.h"
#include "race/RaceServices.h"
#include "race/core/EndRaceScreen.h"
#include "shared/MenuStack.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "shared/FlatRaceTrack.h"
#include "shared/RaceFixture.h"
#include "shared/ServicesScope.h"
#include "race/RaceObjects.h"

namespace {

using racetest::FlatTrack;

constexpr float kStep = 1.0f / 60.0f;

// The smallest concrete play mode: it passes itself as the template argument and fills in only the
// back button, so the tests exercise the behaviour of the base classes.
class TestPlayMode : public PlayMode<TestPlayMode> {
 public:
  void OnBackButton() override {}
};

// A second mode type unrelated to TestPlayMode, needed to check that a template is refused when it
// builds a different type from the one asked for.
class OtherMode : public TypedGameMode<OtherMode> {
 public:
  void OnBackButton() override {}
};

// Returns a promise that is already resolved, so code waiting on the fake screen has nothing to
// wait for and can finish without further help from the test.
Tessolt::Promise<> Done() {
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}

// The end-of-race screen as the race sees it: what it was opened and set up with.
class FakeEndRaceScreen : public EndRaceScreen {
 public:
  GameMode* mode = nullptr;
  std::optional<UserTrackResult> result;
  bool active = false, interactable_ = true;
  // Counts calls rather than changes of value. The flag starts out true and ends true after a
  // finish, so only the count shows that it was switched in between.
  int interactableChanges = 0;
  // Hands out the object itself instead of a copy, so the fixture's unique_ptr stays the only
  // owner and the test can inspect the very screen the race used.
  EndRaceScreen* OpenCopy() override { return this; }
  Tessolt::Promise<> InitGeneralPlayMode(GameMode* m, const UserTrackResult& r) override {
    mode = m;
    result = r;
    SetLive(true);
    return Done();
  }
  Tessolt::Promise<> InitCareer(const CareerEndRace&) override { return Done(); }
  bool didPlayerWin() const override { return false; }
  void SetInteractable(bool v) override {
    interactable_ = v;
    ++interactableChanges;
  }
  bool interactable() const override { return interactable_; }
  void SetActive(bool a) override { active = a; }
  void Stash() override {}
  void Unstash() override {}
  // Only gives up the live mark. The object is not deleted here, since the fixture owns it.
  void Close() override { SetLive(false); }
};

class PlayModeTest : public ::testing::Test {
 protected:
  // Null until the race opens an end-of-race screen, which is how the tests tell that none was
  // opened. Opening another one destroys the previous screen.
  std::unique_ptr<FakeEndRaceScreen> screen;
  // Declared after screen and therefore destroyed before it, so the callback never outlives the
  // pointer it writes to.
  ServicesScope<RaceServices> raceServices{[this](RaceServices& s) {
    s.openEndRaceScreen = [this]() -> EndRaceScreen* {
      screen = std::make_unique<FakeEndRaceScreen>();
      return screen.get();
    };
  }};

  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    HUDCallLog::Start();
    menutest::RegisterInterface();
    // The race owns the objects it builds. The fixture keeps plain pointers to them, which are
    // good only until the engine is reset or the mode is unloaded.
    const auto race = racetest::MakeRace<TestPlayMode>(std::make_unique<FlatTrack>());
    mode = race.mode;
    track = race.track;
    player = race.player;
    // Puts the HUD into its in-race state, so that the finish test can see it being left.
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    HUDCallLog::Stop();
  }

  // A level with embedded runs of these finish times (built no further than its data).
  Level* LevelWithRuns(std::vector<float> times, LevelProgress progress) {
    Level* level = engine::GameObject::Create("level")->AddComponent<Level>();
    auto meta = std::make_shared<LevelMeta>();
    // The progress the player already has before the finish, which BeginGenericFinish may raise
    // but not lower.
    meta->progress = progress;
    level->levelData = std::make_shared<LevelData>(meta);
    for (float t : times) {
      auto run = std::make_shared<Replay>();
      run->header.finishTime = t;
      run->header.didFinish = true;
      level->levelData->replays.push_back(run);
    }
    return level;
  }
  // The delayed finish judges by this velocity: 5 counts as still moving and 0 as stopped.
  void SetMoving(bool moving) { player->snapshot.snowmobile.frame.velocity = {moving ? 5.0f : 0.0f, 0}; }

  TestPlayMode* mode = nullptr;
  FlatTrack* track = nullptr;
  Player* player = nullptr;
};

}  // namespace

// Progress follows from how many of the first three runs are faster than the player's 30 s. None
// faster gives Gold, two give Bronze, and three give no progress and the losing jingle. For 40,
// 20, 25, 10 only 20 and 25 count, so the result is Bronze.
TEST_F(PlayModeTest, TheFirstThreeEmbeddedRunsDecideProgressAndJingle) {
  struct Case {
    std::vector<float> runs;
    LevelProgress before, after;
    const char* jingle;
  } cases[] = {
      {{}, LevelProgress::None, LevelProgress::Gold, "race_win"},
      {{20, 25}, LevelProgress::None, LevelProgress::Bronze, "race_win"},  // beaten by 2: still a win
      {{20, 25, 29}, LevelProgress::None, LevelProgress::None, "race_lose"},
      {{40, 20, 25, 10}, LevelProgress::None, LevelProgress::Bronze, "race_win"},  // only the first three count
      {{20, 25}, LevelProgress::Gold, LevelProgress::Gold, "race_win"},            // never lowered
      {{30, 31}, LevelProgress::None, LevelProgress::Gold, "race_win"},            // an equal time does not beat
  };
  player->laps.raceTime = 30;
  for (const Case& c : cases) {
    mode->level = LevelWithRuns(c.runs, c.before);
    // The same mode serves all rows, so sounds left from the previous row would break the check
    // for exactly one jingle.
    mode->playedSounds.clear();
    // Played before BeginGenericFinish updates the level, so the jingle is chosen while the level
    // still has its earlier progress.
    mode->PlayCrossedFisishLineSound();
    const UserTrackResult result = PlayModeBase::BeginGenericFinish(*mode);
    EXPECT_EQ(mode->level->levelData->meta->progress, c.after) << c.runs.size();
    ASSERT_EQ(mode->playedSounds.size(), 1u);
    EXPECT_EQ(mode->playedSounds[0], c.jingle) << c.runs.size();
    ASSERT_EQ(result.players.size(), 1u) << "the current player's row (no ghosts here)";
    EXPECT_EQ(result.players[0].time, 30);
  }
  // Lets go of the hand-built level before TearDown resets the engine.
  mode->level = nullptr;
}

TEST_F(PlayModeTest, TheDelayedFinishWaitsForTheSledToStopThenClosesTheRecording) {
  // Holds a share of the current recording, because the finish replaces player->recording and the
  // test still has to look at the old one.
  auto first = player->recording;
  first->Record(player->snapshot, player->inputState.nitroSnapshot, 0);
  mode->isLoaded = false;  // keep the race loop from refilling the snapshot set here
  SetMoving(true);
  player->laps.raceTime = 12;
  mode->OnCrossedFinishLine(*player);
  ASSERT_TRUE(mode->finishRaceRoutine.IsRunning());
  // Ten frames at speed 5 must leave everything as it was: no result, no screen, and input still
  // allowed.
  for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
  EXPECT_FALSE(mode->lastResult) << "still moving";
  EXPECT_TRUE(mode->gameCore->allowPlayerInput);
  EXPECT_EQ(screen, nullptr);
  SetMoving(false);
  // A single frame is enough once the sled stands still, because the fake screen's promises are
  // already resolved.
  engine::Engine::StepFrame();
  ASSERT_TRUE(mode->lastResult);
  // The end-of-race screen is opened, active and set up with this race and its result, taking
  // touches again once set up.
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(EndRaceScreen::live(), screen.get());
  EXPECT_TRUE(screen->active);
  EXPECT_EQ(screen->mode, mode);
  ASSERT_TRUE(screen->result);
  EXPECT_EQ(screen->result->players.size(), 1u);
  // One call before the set-up and one after it. The flag alone could not show this, because it
  // starts out true.
  EXPECT_EQ(screen->interactableChanges, 2);
  EXPECT_TRUE(screen->interactable());
  EXPECT_EQ(mode->lastResult->players.size(), 1u);
  EXPECT_FALSE(mode->gameCore->allowPlayerInput);
  EXPECT_FALSE(HUD::instance()->isShowingGame());
  EXPECT_TRUE(first->isFinalized);
  // The finished recording is closed for good, so the next attempt needs a separate object that is
  // still open.
  EXPECT_NE(player->recording, first) << "a new recording for the next attempt";
  EXPECT_FALSE(player->recording->isFinalized);
}

TEST_F(PlayModeTest, ARestartStopsTheDelayedFinishAndAGhostNeverStartsOne) {
  SetMoving(true);
  mode->OnCrossedFinishLine(*player);
  ASSERT_TRUE(mode->finishRaceRoutine.IsRunning());
  // Set by hand to the state a finish leaves behind, so the check below proves that Restart turns
  // input on again.
  mode->gameCore->allowPlayerInput = false;
  mode->Restart();
  EXPECT_FALSE(mode->finishRaceRoutine);
  EXPECT_TRUE(mode->gameCore->allowPlayerInput);
  EXPECT_FALSE(mode->isFirstStart);
  // Gives a routine that survived the restart several frames in which it could still produce a
  // result or open the screen.
  for (int i = 0; i < 5; ++i) engine::Engine::StepFrame();
  EXPECT_FALSE(mode->lastResult) << "no end of race after a restart";
  EXPECT_EQ(screen, nullptr) << "no end-of-race screen after a restart";

  Player* ghost = racetest::AddGhost(*mode);
  // Goes through the same entry point as the local player, so it is the mode itself that must tell
  // a ghost apart.
  mode->OnCrossedFinishLine(*ghost);
  EXPECT_FALSE(mode->finishRaceRoutine);
}

TEST_F(PlayModeTest, LeavingARaceLetsTheSavesSyncAndAdvertsLoadAgain) {
  // As a race's load leaves them; a player who quits from the pause popup never reaches the
  // finish that would switch them back.
  ZarnNet::Net().isSyncingAllowed = false;
  ZarnNet::Net().isAdDownloadingEnabled = false;
  // Unloads directly, without any finish first, so the two switches can only have been turned back
  // on by the unload.
  mode->Unload(nullptr);
  EXPECT_TRUE(ZarnNet::Net().isSyncingAllowed);
  EXPECT_TRUE(ZarnNet::Net().isAdDownloadingEnabled);
  // The unloaded mode must not be reached through the fixture any more.
  mode = nullptr;
  // Net() is shared state that lasts beyond this test, so advert loading is switched off again.
  ZarnNet::Net().isAdDownloadingEnabled = false;
}

TEST_F(PlayModeTest, ModesComeFromCodeTemplatesOneOfATypeAtATime) {
  // Asked for before anything is registered under that name, so creation has to cope with a failed
  // lookup by returning null.
  EXPECT_EQ(TypedGameMode<OtherMode>::Create("NoSuchMode"), nullptr) << "a missing template makes no mode";
  GameModeTemplates::Register<OtherMode>("OtherMode");
  OtherMode* a = TypedGameMode<OtherMode>::Create("OtherMode");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GameMode::current(), a);
  EXPECT_EQ(TypedGameMode<OtherMode>::GetInstanceIfItExists(), a);
  // Created while the first one is still current, so the new mode has to take over and the old one
  // has to go, in an order that leaves the new one current.
  OtherMode* b = TypedGameMode<OtherMode>::Create("OtherMode");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(GameMode::current(), b) << "the older one's unload does not clear the newer";
  // The older mode is looked for only after a frame has run, since its removal may wait until
  // then.
  engine::Engine::StepFrame();
  EXPECT_EQ(engine::FindObjectsOfType<OtherMode>().size(), 1u) << "the older one was unloaded";
  // The name is found this time, but the object it builds is not an OtherMode, so the typed Create
  // must give null rather than a wrongly typed pointer.
  GameModeTemplates::Register<TestPlayMode>("Mismatch");
  EXPECT_EQ(TypedGameMode<OtherMode>::Create("Mismatch"), nullptr) << "a template of another type makes none";
}

namespace {

TEST(BackgroundModeRiders, TheLocalRiderThenComputerRidersUpToTheDebugCountAtMostEight) {
  racetest::UseSourceSled();
  struct Case {
    bool use;
    int count, players;
  };
  // The count includes the local rider. Without a debug count there is 1 rider, a count of 0 still
  // leaves that 1, a count of 3 means 1 local and 2 computer riders, and 20 is cut to 8.
  const Case cases[] = {{false, 20, 1}, {true, 0, 1}, {true, 3, 3}, {true, 20, 8}};
  for (const Case& c : cases) {
    engine::Engine::Reset();
    // No value and a value of 0 are different inputs here, although both end with the local rider
    // alone.
    Race().debugNumberOfPlayers = c.use ? std::optional<int>(c.count) : std::nullopt;
    auto* mode = engine::GameObject::Create("BackgroundMode")->AddComponent<BackgroundMode>();
    mode->gameCore->UseTrack(std::make_unique<FlatTrack>());
    mode->AddRiders();
    // Must stop on a mismatch, because front() below is not allowed on an empty vector.
    ASSERT_EQ(static_cast<int>(mode->players.size()), c.players) << c.use << " " << c.count;
    EXPECT_EQ(mode->currentPlayer(), mode->players.front());
    EXPECT_EQ(mode->currentPlayer()->playerAI, nullptr) << "the local rider comes first";
    // Starts at 1 to skip the local rider, who has no AI. The cast checks the concrete AI class,
    // so a null AI fails as well.
    for (size_t i = 1; i < mode->players.size(); ++i)
      EXPECT_NE(dynamic_cast<FuzzyAI*>(mode->players[i]->playerAI), nullptr);
    EXPECT_TRUE(mode->isLoaded);
    EXPECT_FALSE(mode->gameCore->hasRaceStarted);
  }
  // The debug count lives in the shared race state and would otherwise change how many riders
  // later tests get.
  Race().debugNumberOfPlayers.reset();
  engine::Engine::Reset();
}

}  // namespace
