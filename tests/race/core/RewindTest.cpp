// The in-race rewind: which moments it offers, where the slider rests, and what one rewind puts
// back (the sled, the clock, the recording and the state pool all end at the restored state, one
// rewind spent, the race frozen until the next touch).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "race/core/GameMode.h"
#include "race/core/RaceButtons.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDRewind.h"
#include "race/core/PausePopup.h"
#include "ui/framework/Popup.h"
#include "race/RaceServices.h"
#include "shared/ServicesScope.h"
#include "core/Log.h"
#include "engine/render/Camera.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "shared/FlatRaceTrack.h"
#include "engine/audio/AudioSystem.h"
#include "race/presentation/audio/Audio.h"
#include "shared/AudioFixture.h"
#include "shared/TempDir.h"
#include "shared/RaceFixture.h"

namespace {

// Rides a sled on a flat course, or hands the player a made-up run, and then checks what opening,
// scrubbing, reverting and taking a rewind do to the race. The first fixture builds a mode with
// its track and player and points the rewind's hooks at its own wallet and slider, so a test can
// set both and read back what was spent or moved. The second adds a camera and the on-screen view,
// attached to the same rewind, with a state at each tenth of a second. A test sets the recording
// and race time first, then opens, ticks to a moment, and closes by reverting, rewinding or going
// back to the race.
constexpr float kStep = 1.0f / 60.0f;

// A long flat course, so a rewind test never reaches the finish.
struct FlatTrack : racetest::FlatTrack {
  FlatTrack() : racetest::FlatTrack(20000, 2000, 5000) {}
  // One lap unless a test raises it, which it does before opening the rewind.
  int lapCount = 1;
  int laps() const override { return lapCount; }
};

class RewindMode : public PlayMode<RewindMode> {
 public:
  // Read through the override at each call, so a test can switch rewinding off after the race is
  // built.
  bool rewindEnabled = true;
  bool isRewindEnabled() const override { return rewindEnabled; }
  void OnBackButton() override {}
};

// A run sampled 30 times a second up to `length`, crashing at `crashAt`, finished at `finishTime`.
ReplayRef MadeRun(float length, std::optional<float> crashAt, std::optional<float> finishTime) {
  auto run = std::make_shared<Replay>();
  // The small margin keeps the last sample when i * (1/30) rounds to just above the length: a 45 s
  // run has 1351 samples, 0 to 1350.
  for (int i = 0; i * (1.0f / 30) <= length + 1e-4f; ++i) {
    PlayerSnapshot s;
    // Worked out from the index rather than added up, so rounding does not build up over a long
    // run.
    s.timestamp = static_cast<float>(i) / 30;
    s.snowmobile.frontSki.position.x = s.timestamp * 10;
    // Half a sample either side marks a single snapshot when the crash falls on one: for a crash
    // at 10 s only i = 300 matches, its neighbours being 0.033 s away.
    s.isCrashing = crashAt && std::fabs(s.timestamp - *crashAt) < 0.5f / 30;
    run->snapshots.push_back(s);
  }
  // Without a finish time the header keeps its defaults and the run stays unfinalized, like a race
  // still being ridden.
  if (finishTime) {
    run->header.didFinish = true;
    run->header.finishTime = *finishTime;
    run->isFinalized = true;
  }
  return run;
}

class RewindTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    const auto race = racetest::MakeRace<RewindMode>(std::make_unique<FlatTrack>());
    mode = race.mode;
    track = race.track;
    player = race.player;
    // The hooks read the fixture's fields when called, so a test may change the wallet or the
    // slider at any point, even while the rewind is open.
    rewind().rewinds.amount = [this] { return wallet; };
    rewind().rewinds.spend = [this](int64_t n) { wallet -= n; };
    rewind().view.position = [this] { return slider; };
    rewind().view.setPosition = [this](float v) { slider = v; };
  }
  void TearDown() override {
    // Opening sets the time scale to 0, and closing by a rewind leaves it there until the next
    // input, so a test can end frozen. Put back to 1, that does not carry over into the next one.
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
  }
  Rewind& rewind() { return *mode->rewind; }
  GameCore& core() { return *mode->gameCore; }
  void Race(float seconds) {
    mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
    // Rounded rather than cut off, so a quotient just under 90 for 1.5 s does not lose a step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
      mode->FixedStep(kStep);
      // Keyed by the exact float race time after the step, which lets a test look up a restored
      // state's time without a tolerance. Riding the same moment again after a rewind overwrites
      // the old entry.
      footrestAt[player->raceTime()] = player->physics->snowmobile->frame->footrest->position;
    }
  }

  RewindMode* mode = nullptr;
  FlatTrack* track = nullptr;
  Player* player = nullptr;
  int64_t wallet = 3;
  // Runs from 0, the start of the run, to 1, the present.
  float slider = 1;
  // Where the sled was at each race time ridden.
  std::map<float, VerletPhysics::Vector2d> footrestAt;
};

}  // namespace

TEST_F(RewindTest, WhichMomentsCanBeRewoundTo) {
  using S = Rewind::RewindState;
  struct Case {
    const char* what;
    float time;
    int64_t rewinds;
    // The finish comes before the crash here, while MadeRun takes the crash first; a new case has
    // to keep the two orders apart.
    std::optional<float> finishTime, crashAt;
    S expected;
  } cases[] = {
      {"exactly 1 s is too close to the start", 1.0f, 3, {}, {}, S::ErrorTooCloseToStart},
      {"1.01 s can be rewound to", 1.01f, 3, {}, {}, S::CanRewind},
      {"more than 1 s before a 40 s finish", 38.9f, 3, 40.0f, {}, S::CanRewind},
      {"the last second before the finish", 39.0f, 3, 40.0f, {}, S::ErrorInvalidPosition},
      {"within 0.25 s after a crash", 10.2f, 3, {}, 10.0f, S::ErrorInvalidPosition},
      {"within 0.25 s before a crash", 9.8f, 3, {}, 10.0f, S::ErrorInvalidPosition},
      {"clear of the crash", 10.3f, 3, {}, 10.0f, S::CanRewind},
      {"no rewinds left, a good moment", 20.0f, 0, {}, {}, S::ErrorNoRewinds},
      {"no rewinds left, too early as well", 0.5f, 0, {}, {}, S::ErrorNoRewinds},
  };
  // No step is run in this test, so the start of the race is set by hand.
  core().hasRaceStarted = true;
  for (const Case& c : cases) {
    // Set before Open, because the view scrubs a copy of the recording taken at that point.
    player->recording = MadeRun(45, c.crashAt, c.finishTime);
    player->laps.raceTime = 45;
    wallet = c.rewinds;
    // Asked before opening, so even a moment that could be rewound to answers Disabled while the
    // view is closed.
    EXPECT_EQ(rewind().GetAvailableState(), S::Disabled) << "closed: " << c.what;
    rewind().Open();
    rewind().Tick(c.time);
    EXPECT_EQ(rewind().GetAvailableState(), c.expected) << c.what;
    EXPECT_EQ(rewind().canRewind(), c.expected == S::CanRewind) << c.what;
    // Closes the view for the next case, which again expects Disabled before it opens.
    rewind().GoBackToRace();
  }

  player->recording = MadeRun(45, {}, {});
  // The wallet is still 0 from the last case, so this also shows that Disabled is the answer
  // rather than ErrorNoRewinds.
  mode->rewindEnabled = false;
  rewind().Open();
  rewind().Tick(20);
  EXPECT_EQ(rewind().GetAvailableState(), S::Disabled) << "a mode without rewinding";
}

TEST_F(RewindTest, OpeningFreezesTheRaceAndScrubsAlongTheRunUpToThePresent) {
  Race(3);
  ASSERT_TRUE(core().hasRaceStarted);
  const size_t states = rewind().physicsStatePool.states.size();
  // Three seconds at ten a second make about 30 states; the range leaves room for the first and
  // the last one.
  EXPECT_GE(states, 28u) << "ten states a second of race time";
  EXPECT_LE(states, 31u);

  // Set by hand so that there is a pending resume for Open to clear.
  mode->gameInput.SetIsWaitingForInputToResume(true);
  rewind().Open();
  EXPECT_TRUE(rewind().isShowing);
  EXPECT_FALSE(mode->gameInput.isWaitingForInputToResume()) << "a pending resume is cleared";
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(core().isPaused());
  EXPECT_FALSE(core().allowPlayerInput);
  // Refers to the entry inside the dictionary, which GoBackToRace empties, so it must not be used
  // after the view closes.
  const ReplayRef& scrub = rewind().playerReplaysDict.at(player);
  EXPECT_FLOAT_EQ(scrub->recordingLength(), player->raceTime()) << "the scrub copy ends at the present";
  EXPECT_NE(scrub.get(), player->recording.get()) << "a copy, the recording is left alone";

  mode->FixedStep(kStep);
  EXPECT_EQ(rewind().physicsStatePool.states.size(), states) << "nothing recorded while open";

  slider = 0.5f;
  // A frame of zero length still scrubs: the shown time comes from the slider, here half of about
  // 3 s, and not from time passing.
  mode->FrameStep(0);
  EXPECT_FLOAT_EQ(rewind().displayTime, 0.5f * scrub->recordingLength()) << "the frame step scrubs to the slider";
  ASSERT_NE(HUD::instance()->existingGame(), nullptr) << "opening shows the racing HUD";
  EXPECT_FLOAT_EQ(HUD::instance()->existingGame()->cachedTime, rewind().displayTime)
      << "the racing HUD shows the scrubbed time";

  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_TRUE(racing->raceButtonHandler);
  EXPECT_FALSE(racing->raceButtonHandler->gameObject().activeSelf()) << "the race buttons hide while open";

  rewind().Open();
  EXPECT_EQ(rewind().playerReplaysDict.at(player), scrub) << "opening an open view does nothing";
  rewind().GoBackToRace();
  EXPECT_TRUE(racing->raceButtonHandler->gameObject().activeSelf()) << "and come back with the race";
  EXPECT_TRUE(rewind().playerReplaysDict.empty());
}

TEST_F(RewindTest, TheScrubShowsTheLapByTheLapLength) {
  // Laps of 4950 from the start line; the finish (2000) has nothing to do with them.
  track->lapCount = 2;
  // The made run covers 10000 in 1000 s, enough to go past two laps of 4950 (9900) and test the
  // cap on the lap number.
  core().hasRaceStarted = true;
  player->recording = MadeRun(1000, {}, {});
  player->laps.raceTime = 1000;
  HUD::instance()->ShowGame(mode);
  rewind().Open();
  struct Case {
    float distance;
    int lap;
  } cases[] = {{0, 1}, {1000, 1}, {4940, 1}, {4960, 2}, {9890, 2}, {9910, 2} /* a third lap's length: the last lap */};
  for (const Case& c : cases) {
    rewind().Tick(c.distance / 10);  // the made run rides 10 a second
    EXPECT_EQ(HUD::instance()->existingGame()->cachedLapCurrent, c.lap) << c.distance;
    EXPECT_EQ(HUD::instance()->existingGame()->cachedLapAmount, 2);
  }
  rewind().GoBackToRace();
}

TEST_F(RewindTest, TheSliderRestsOnARecordedStateOrThePresent) {
  Race(2);
  rewind().Open();
  const float length = player->recording->recordingLength();
  ASSERT_GT(length, 1.5f);
  struct Case {
    float position;
  } cases[] = {{0.0f}, {0.23f}, {0.5f}, {0.77f}};
  for (const Case& c : cases) {
    const float snapped = rewind().GetClosestValidScrollPosition(c.position);
    // The position is turned into a time, moved to the nearest state and turned back. With a 2 s
    // run and states at each tenth, 0.23 is 0.46 s, goes to 0.5 s and rests at 0.25.
    const float stateTime = rewind().physicsStatePool.GetClosestStateTime(c.position * length);
    EXPECT_FLOAT_EQ(snapped, stateTime / length) << c.position;
    // States lie 0.1 s apart, so the nearest is at most 0.05 s away.
    EXPECT_LE(std::fabs(snapped - c.position) * length, 0.05f + 1e-4f) << "within half a record step";
  }
  // 0.9 of a 2 s run is 1.8 s, beyond the states kept up to 1 s. The slider then goes to the
  // present and not back to the nearest state.
  rewind().physicsStatePool.Restart(1.0f);
  EXPECT_EQ(rewind().GetClosestValidScrollPosition(0.9f), 1) << "after the last state: the present";

  // With no snapshots there is no length to divide by, so the present is the answer here too.
  player->recording = std::make_shared<Replay>();
  EXPECT_EQ(rewind().GetClosestValidScrollPosition(0.3f), 1) << "an empty recording";
}

TEST_F(RewindTest, ARewindPutsTheSledClockRecordingAndPoolBackToOneStateAndSpendsOne) {
  Race(1.5f);
  // About 1.5 s into a run that goes on to 3.5 s, so there are two seconds of future to give up.
  const float chosen = player->raceTime();
  Race(2.0f);
  // As after a finish: the final place was taken and stays until a rewind.
  mode->refreshPositionOnCrossingFinishLine = true;

  rewind().Open();
  rewind().Tick(chosen);
  ASSERT_EQ(rewind().GetAvailableState(), Rewind::RewindState::CanRewind);
  rewind().RewindToPositionAndClose();
  EXPECT_FALSE(mode->refreshPositionOnCrossingFinishLine) << "the place is worked out again at the next finish";

  // The pool now ends at the restored state, so its length is the time that the clock, the
  // recording and the sled are all compared with.
  const float t = rewind().physicsStatePool.recordingLength();
  EXPECT_NEAR(t, chosen, 0.05f + 1e-4f) << "the state closest to the chosen moment";
  EXPECT_FLOAT_EQ(core().raceClock.pausableTime, t);
  EXPECT_FLOAT_EQ(core().raceClock.unstoppableTime, t);
  // The recording is sampled on its own schedule, so its last snapshot may fall slightly before
  // the restored state but never after it.
  EXPECT_LE(player->recording->recordingLength(), t) << "the recording keeps nothing of the future given up";
  EXPECT_GE(player->recording->recordingLength(), t - 0.05f - 1e-4f);
  // Has to stop the test on a miss, since reading footrestAt[t] below would insert a zero position
  // and compare with that. The exact lookup works because a state keeps the race time of the step
  // it was taken in.
  ASSERT_TRUE(footrestAt.count(t));
  // Compared exactly: the state is put back as stored, not worked out again.
  EXPECT_EQ(player->physics->snowmobile->frame->footrest->position.x, footrestAt[t].x)
      << "the sled as it was at that time";
  EXPECT_EQ(player->physics->snowmobile->frame->footrest->position.y, footrestAt[t].y);
  EXPECT_EQ(wallet, 2) << "exactly one rewind spent";
  EXPECT_EQ(mode->rewindsUsed, 1);
  EXPECT_FALSE(rewind().isShowing);
  EXPECT_TRUE(rewind().playerReplaysDict.empty());
  EXPECT_FALSE(core().isPaused());
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume()) << "frozen until the next touch";
  // The pause is lifted but time still stands still; it is the wait for input that holds the race
  // now.
  EXPECT_EQ(engine::Time::timeScale(), 0);

  // Racing on records again from the restored moment, the clock going on from there.
  Race(0.5f);
  EXPECT_NEAR(core().raceClock.pausableTime, t + 0.5f, 2 * kStep);
  // The pool gets the looser bound because its states are 0.1 s apart, so the newest one can lag
  // further behind the clock than the newest snapshot.
  EXPECT_GT(rewind().physicsStatePool.recordingLength(), t + 0.3f);
  EXPECT_GT(player->recording->recordingLength(), t + 0.4f);
}

TEST_F(RewindTest, ARewindBringsBackTheRaceMusicAndRevertingLeavesTheMusicAlone) {
  using engine::audio::AudioSystem;
  testkit::TempDir dir{"rewind-audio"};
  testkit::WriteWav(dir / "one.wav", 1.0);
  // The playlist names have to match the ones the race music asks for; all of them can share one
  // short file, as only the playlist's name and whether it plays are checked.
  testkit::WriteText(dir / "sounds.json", R"({
    "groups": {"UI": {}},
    "sounds": {"UI_interaction_general": {"group": "UI", "file": "one.wav"}},
    "playlists": {
      "race_playlist_random_1": [{"name": "r1", "file": "one.wav"}],
      "race_playlist_random_2": [{"name": "r2", "file": "one.wav"}],
      "end_race_playlist": [{"name": "loop", "file": "one.wav"}]
    }
  })");
  AudioSystem::Start({false, dir.string(), {}});
  Race(1.5f);
  const float chosen = player->raceTime();
  Race(2.0f);
  const auto rewindTo = [&](bool take) {
    // Puts the end-of-race music on first, as after a finish, so that a change back to race music
    // can be seen.
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "loop");
    rewind().Open();
    rewind().Tick(chosen);
    // A failed ASSERT in a lambda leaves only the lambda, so the checks after the call still run.
    ASSERT_EQ(rewind().GetAvailableState(), Rewind::RewindState::CanRewind);
    if (take) {
      rewind().RewindToPositionAndClose();
    } else {
      rewind().RevertToCurrentPositionAndClose();
    }
  };
  // Reverting goes first because it leaves the whole run in place, and the second pass can then
  // open at the same chosen moment.
  rewindTo(false);
  EXPECT_EQ(AudioSystem::playlist().playlistName(), "end_race_playlist") << "reverting changes no music";
  rewindTo(true);
  // rfind with position 0 matches only at the front, so this is a prefix check that accepts either
  // of the two random playlists.
  EXPECT_EQ(AudioSystem::playlist().playlistName().rfind("race_playlist_random_", 0), 0u)
      << AudioSystem::playlist().playlistName();
  EXPECT_TRUE(AudioSystem::playlist().isPlaying());
  engine::Engine::Reset();
  // Shut down inside the body, before the temporary folder holding the sound files is removed at
  // the end of the scope.
  AudioSystem::Shutdown();
}

TEST_F(RewindTest, RevertingSpendsNothingAndLeavesTheSledWhereItWas) {
  Race(2.5f);
  const VerletPhysics::Vector2d now = player->physics->snowmobile->frame->footrest->position;
  const float clock = core().raceClock.pausableTime;
  const size_t states = rewind().physicsStatePool.states.size();
  rewind().Open();
  slider = 0.3f;
  // Without a time, Tick scrubs to the slider: 0.3 of 2.5 s, so the view is at 0.75 s when it is
  // reverted.
  rewind().Tick();
  rewind().RevertToCurrentPositionAndClose();
  EXPECT_EQ(slider, 1) << "the slider jumps back to the present";
  EXPECT_EQ(wallet, 3);
  EXPECT_FALSE(rewind().isShowing);
  EXPECT_EQ(player->physics->snowmobile->frame->footrest->position.x, now.x);
  EXPECT_EQ(core().raceClock.pausableTime, clock);
  EXPECT_EQ(rewind().physicsStatePool.states.size(), states);
  rewind().GoBackToRace();  // closing a closed view does nothing
  // The wait was set by the revert, and the extra close must not clear it.
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume());
}

TEST_F(RewindTest, ARestartDropsEveryState) {
  Race(1.0f);
  ASSERT_FALSE(rewind().physicsStatePool.states.empty());
  // Given a value by hand, so the reset to 0 can be told from a time that was never changed.
  rewind().displayTime = 0.7f;
  mode->Restart();
  EXPECT_TRUE(rewind().physicsStatePool.states.empty());
  EXPECT_EQ(rewind().displayTime, 0);
}

// ---------------------------------------------------------------- the rewind view

namespace {

class RewindViewTest : public RewindTest {
 protected:
  void SetUp() override {
    // Comes first: it resets the engine, which must happen before the camera is made, and it
    // builds the mode that rewind() reaches into.
    RewindTest::SetUp();
    RegisterRacePopups();
    camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    // Looks the camera up at each call, so a test can take it away later by setting the field to
    // null.
    view.gameCamera = [this] { return camera; };
    view.rewind = [this] { return &rewind(); };
    view.rewindAmount = [this] { return wallet; };
    view.racingButtons = &buttons;
    view.slider.fillTransform = {100, 50, 800, 40};
    // Spans 100 to 900 across and 20 to 120 up: as wide as the fill but taller, so a touch a
    // little above or below the bar still counts.
    view.slider.touchSurfaceTransform = {100, 20, 800, 100};
    // From here on, opening and closing the rewind also shows and hides the view.
    view.Attach(rewind());
    core().hasRaceStarted = true;
    player->recording = MadeRun(20, {}, {});
    player->laps.raceTime = 20;
    // States at every 0.1 s of the run, so the slider can rest anywhere.
    for (int i = 0; i <= 200; ++i) {
      // Holds only a time and no sled, which is enough for snapping; a test that really takes a
      // rewind needs states from a ridden race.
      PlayerPhysicsStatePool::PhysicsState s;
      s.raceTime = static_cast<float>(i) / 10;
      rewind().physicsStatePool.states.push_back(std::move(s));
    }
  }
  // One frame: the mode's scrub, then the view's update after the frame's other work.
  void Frame(std::optional<engine::Vector2> pointer, float dt = 1.0f / 60) {
    // The scrub runs before the view handles the pointer, so a slider move reaches the rewind one
    // frame later. That is why tests run a few more frames after letting go.
    rewind().Tick();
    view.Tick(pointer, dt);
  }

  engine::Camera* camera = nullptr;
  HUDRewind view;
  HUDRewind::RacingButtons buttons{true, true, false};
};

}  // namespace

TEST_F(RewindViewTest, OpeningDrawsTheGameOffScreenAndClosingPutsTheButtonsBack) {
  // A mix of on and off, so putting the buttons back as they were differs from switching them all
  // on.
  buttons = {true, false, true};
  rewind().Open();
  ASSERT_TRUE(view.isActive);
  ASSERT_TRUE(view.renderTexture);
  EXPECT_EQ(camera->targetTexture, view.renderTexture) << "the camera draws into the kept target";
  EXPECT_EQ(view.renderTexture->width(), camera->pixelWidth);
  EXPECT_FALSE(buttons.pauseActive || buttons.rewindEnabled || buttons.loginActive);
  EXPECT_EQ(view.rewindsText, "3");
  Frame(std::nullopt);
  EXPECT_EQ(view.normalizedRewindPosition(), 1);
  EXPECT_FALSE(view.rewindButtonShown) << "at the present: nothing to rewind to yet";
  EXPECT_TRUE(view.slideToRewindShown);
  // 40 frames of 1/60 s make 0.67 s, past the half second allowed, and the fade gets there
  // although the time scale is 0.
  for (int i = 0; i < 40; ++i) Frame(std::nullopt);
  EXPECT_EQ(view.greyscaleTint, 1) << "the fade ends within half a second of real time";

  const engine::RenderTexture* target = view.renderTexture.get();
  rewind().RevertToCurrentPositionAndClose();
  EXPECT_FALSE(view.isActive);
  EXPECT_EQ(camera->targetTexture, nullptr) << "the camera draws to the screen again";
  EXPECT_EQ(view.greyscaleTint, 0);
  EXPECT_TRUE(buttons.pauseActive);
  EXPECT_FALSE(buttons.rewindEnabled);
  EXPECT_TRUE(buttons.loginActive) << "exactly as they were";
  rewind().Open();
  EXPECT_EQ(view.renderTexture.get(), target) << "the same screen size reuses the target";
}

TEST_F(RewindViewTest, WithoutAGameCameraTheViewStaysClosed) {
  camera = nullptr;
  // Has to exist before Show, so that it catches the message.
  engine::LogCapture log;
  view.Show();
  EXPECT_FALSE(view.isActive);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't enable Rewind hud without a game camera."));
}

TEST_F(RewindViewTest, DraggingAndLettingGoSnapsToARecordedMomentAndOffersTheRewind) {
  rewind().Open();
  Frame(std::nullopt);
  // 40 percent along the 800 wide bar is x = 420, or 8 s into the 20 s run.
  const float x40 = 100 + 0.4f * 800;
  Frame(engine::Vector2{x40, 60});
  EXPECT_TRUE(view.isSliderScrolling());
  EXPECT_FALSE(view.rewindButtonShown) << "not while dragging";
  // Three further is 0.40375, or 8.075 s, between the states at 8.0 and 8.1 s, so letting go has
  // something to snap.
  Frame(engine::Vector2{x40 + 3, 60});
  Frame(std::nullopt);  // let go
  EXPECT_FALSE(view.isSliderScrolling());
  const float length = player->recording->recordingLength();
  // Snapping the resting value once more must give the same value, which holds only if it already
  // lies on a state.
  EXPECT_FLOAT_EQ(view.slider.targetValue,
                  rewind().physicsStatePool.GetClosestStateTime(view.slider.targetValue * length) / length);
  for (int i = 0; i < 5; ++i) Frame(std::nullopt);
  EXPECT_EQ(rewind().GetAvailableState(), Rewind::RewindState::CanRewind);
  EXPECT_TRUE(view.rewindButtonShown);
  EXPECT_FALSE(view.slideToRewindShown);
  EXPECT_FALSE(view.invalidPositionShown);

  // Let go at the very end: the present, so the hint and no rewind.
  Frame(engine::Vector2{899.5f, 60});
  Frame(std::nullopt);
  for (int i = 0; i < 5; ++i) Frame(std::nullopt);
  // 899.5 is 799.5 of 800 along, or 19.99 s, which snaps to the last state at 20 s. The right
  // edge, 900, is itself off the surface and could not be used.
  EXPECT_NEAR(view.normalizedRewindPosition(), 1, 0.01f);
  EXPECT_FALSE(view.rewindButtonShown);
  EXPECT_TRUE(view.slideToRewindShown);
}

TEST_F(RewindViewTest, APointerOffTheTouchSurfaceLeavesTheSlider) {
  rewind().Open();
  struct Case {
    const char* what;
    engine::Vector2 at;
    bool moves;
  } cases[] = {
      {"over the timeline, below the surface", {500, 19}, false}, {"on the right edge (excluded)", {900, 60}, false},
      {"on the top edge (excluded)", {500, 120}, false},          {"on the left edge (included)", {100, 60}, true},
      {"on the bottom edge (included)", {500, 20}, true},
  };
  for (const Case& c : cases) {
    // Each case starts from the present and not scrolling, since a case that grabs the slider
    // would otherwise leave both changed for the next.
    view.normalizedRewindPosition(1);
    view.slider.isScrolling = false;
    view.slider.Tick(c.at, 1.0f / 60);
    // The touches that count land at 0 or 0.5, never at 1, so any value other than 1 proves a
    // move.
    EXPECT_EQ(view.slider.targetValue != 1, c.moves) << c.what;
    EXPECT_EQ(view.slider.isScrolling, c.moves) << c.what;
  }
}

TEST_F(RewindViewTest, WithNoRewindsTheViewSaysSoAndOffersMore) {
  wallet = 0;
  // Declared before the scope below, whose callback writes to it by reference, so it outlives that
  // callback.
  std::function<void()> closeOffers;
  ServicesScope<RaceServices> services([&](RaceServices& s) {
    s.openBuyMoreRewind = [&](std::function<void()> onClosed) { closeOffers = std::move(onClosed); };
  });
  rewind().Open();
  EXPECT_EQ(view.rewindsText, "0");
  // x = 300 is a quarter of the way, 5 s into a run without crash or finish, so only the empty
  // wallet can refuse it.
  Frame(engine::Vector2{300, 60});
  Frame(std::nullopt);
  for (int i = 0; i < 5; ++i) Frame(std::nullopt);
  EXPECT_EQ(rewind().GetAvailableState(), Rewind::RewindState::ErrorNoRewinds);
  EXPECT_FALSE(view.rewindButtonShown);
  EXPECT_TRUE(view.buyMoreButtonShown);
  EXPECT_TRUE(view.invalidPositionShown);
  EXPECT_EQ(view.invalidPositionTerm, "HUD/Rewind/OutOfRewinds");
  view.OnClickRewind();
  EXPECT_TRUE(rewind().isShowing) << "no rewind without rewinds";

  view.OnClickBuyMore();
  // Calling an empty std::function throws, so the test stops here if the store was never asked to
  // open.
  ASSERT_TRUE(closeOffers);
  // Changed while the store is still open; the text follows once the callback runs.
  wallet = 5;
  closeOffers();
  EXPECT_EQ(view.rewindsText, "5") << "the new balance once the store closes";
}

TEST_F(RewindViewTest, TooEarlyAMomentSaysSo) {
  rewind().Open();
  view.normalizedRewindPosition(0.02f);  // 0.4 s into the run
  Frame(std::nullopt);
  Frame(std::nullopt);
  // The wallet still holds 3, so it is the one second rule at the start that refuses, not a lack
  // of rewinds.
  EXPECT_EQ(rewind().GetAvailableState(), Rewind::RewindState::ErrorTooCloseToStart);
  EXPECT_TRUE(view.invalidPositionShown);
  EXPECT_FALSE(view.rewindButtonShown);
  EXPECT_EQ(view.invalidPositionTerm, "HUD/Rewind/TooCloseToStart");
}
