// The spectator HUD's picker and progress, the track-challenge toasts and the loading screen's
// sled-power panel: the rules they show by, and the odd inputs (riders without runs, more riders
// than avatars or rows, no riders, no longest run).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Camera.h"
#include "level/builder/Level.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDSpectatorControls.h"
#include "race/core/hud/SledPowerPanel.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/widgets/ProfilePicture.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "race/presentation/camera/CameraLog.h"
#include "race/presentation/camera/RaceCamera.h"
#include "shared/ServicesScope.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"

namespace {

// A mode that only counts back presses. The spectator panel hands its back button on to the mode,
// so a count of 1 after one OnClickBack shows that the call arrived exactly once.
class TestMode : public TypedGameMode<TestMode> {
 public:
  void OnBackButton() override { ++backs; }
  int backs = 0;
};

class PanelsTest : public ::testing::Test {
 protected:
  // A fixture member, so the scope opens before SetUp and closes after TearDown. Tests set single
  // hooks through raceServices-> after the HUD exists, and those hooks last until the fixture
  // goes.
  ServicesScope<RaceServices> raceServices;
  // The loading screen's panel is the race's, as the game wires it.
  ServicesScope<UIServices> uiServices{[](UIServices& s) {
    s.buildSledPowerPanel = [](engine::Transform& parent) -> SledPowerPanelView* {
      return sledpower::BuildPanel(parent);
    };
  }};

  void SetUp() override {
    // The mode comes last: Rider() appends to its player list and the HUD is bound to it, so it
    // has to belong to the engine state that this reset starts and not to an earlier one.
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    mode = engine::GameObject::Create("mode")->AddComponent<TestMode>();
  }
  void TearDown() override {
    // The manager is reached through a static instance, so a test that enabled it would leave its
    // controller to the next one. It goes before the engine reset, and it also runs after tests
    // that never called Enable.
    HudInputDeviceManager::Disable();
    engine::Engine::Reset();
  }
  // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre: corners (100, 600)
  // and (180, 680) give (140, 640). The result is in the screen coordinates that Pointer() sends.
  static engine::Vector2 Centre(engine::Transform& t) {
    engine::Canvas::ForceUpdateCanvases();  // laid out before it is measured
    engine::Vector3 c[4];
    engine::AsRect(t)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // Sends one sample of a finger's life. The finger number ties Began, Moved and Ended together,
  // so a test must end a press with the number it began with. The canvases are laid out first so
  // that the hit test meets the buttons at their current places.
  static void Pointer(int finger, engine::PointerSample::Phase phase, engine::Vector2 at) {
    engine::Canvas::ForceUpdateCanvases();
    engine::EventSystem::current()->Process({finger, phase, at});
  }
  // A watched participant; finish < 0: no run at all.
  Player* Rider(const std::string& name, float finish, float length = 0) {
    // The finish time and the recording's length are separate inputs: Rider("fast", 30, 33)
    // finishes at 30 s but its last snapshot is at 33 s. A length of 0 makes the two equal, and a
    // finish of exactly 0 still gives a run, since only a negative one means none.
    Player* p = engine::GameObject::Create(name)->AddComponent<Player>();
    p->username = name;
    if (finish >= 0) {
      auto run = std::make_shared<Replay>();
      run->header.finishTime = finish;
      // One snapshot is enough, because its timestamp marks the end of the recording. resize(1)
      // has to come before back(), which must not be called on an empty list.
      run->snapshots.resize(1);
      run->snapshots.back().timestamp = length > 0 ? length : finish;
      p->replay = std::make_unique<PlayerReplay>();
      p->replay->replay = run;
    }
    // Riders are listed in the order of creation, not by time. The picker test relies on that to
    // hand over an unsorted list, and the crowded test to know that "r0" is the first rider.
    mode->players.push_back(p);
    return p;
  }
  static std::vector<std::string> Names(const std::vector<Player*>& ps) {
    std::vector<std::string> out;
    for (const Player* p : ps) out.push_back(p->username);
    return out;
  }
  TestMode* mode = nullptr;
};

TEST(HUDSpectatorTextTest, TimeAndLapFormats) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded: 83.4567 s is 1 min 23 s and 456 ms. Minutes carry no leading
  // zero, so 605.25 s reads 10:05 but 83 s reads 1:23. Negative, NaN and infinite times all give
  // the zero label.
  for (const Case& c : {Case{0, "0:00.<size=80%>000</size>"}, Case{-2, "0:00.<size=80%>000</size>"},
                        Case{NAN, "0:00.<size=80%>000</size>"}, Case{INFINITY, "0:00.<size=80%>000</size>"},
                        Case{83.4567f, "1:23.<size=80%>456</size>"}, Case{605.25f, "10:05.<size=80%>250</size>"}}) {
    hudtext::LabelBuffer out{};
    EXPECT_EQ(hudtext::SpectatorTimeLabel(c.seconds, out), c.text) << c.seconds;
  }
  hudtext::LabelBuffer out{};
  EXPECT_EQ(hudtext::SpectatorLapLabel(2, 3, out), "2<size=60%><color=#494e51>/3</size>");
}

TEST(HUDSpectatorTextTest, ProgressOverTheLongestRun) {
  struct Case {
    float time, longest, shown;
  };
  // 5 of 10 is half, and 12 of 10 is held at 1. A longest run of 0, below 0 or NaN gives 0 instead
  // of a division, and so does a NaN time. NaN compares equal to nothing, so the last two cases
  // pass only if a real 0 comes back.
  for (const Case& c :
       {Case{5, 10, 0.5f}, Case{12, 10, 1}, Case{3, 0, 0}, Case{3, -1, 0}, Case{NAN, 10, 0}, Case{3, NAN, 0}})
    EXPECT_FLOAT_EQ(HUDSpectator::Progress(c.time, c.longest), c.shown) << c.time << " of " << c.longest;
}

TEST_F(PanelsTest, SpectatorPickerSortsByRunWithRidersWithoutRunsLast) {
  Rider("slow", 40);
  Rider("none", -1);
  Rider("fast", 30, 33);
  Player* me = Rider("me", 35);
  // Set before ShowSpectator, which picks the first rider to follow. With a current player that is
  // "me"; the crowded test below sets none and gets the first rider of the list.
  mode->currentPlayer(me);
  // The runs order as 30, 35, 40, which is fast, me, slow. "none" was added second but has no time
  // to compare, so it goes to the end instead of counting as the fastest with 0.
  EXPECT_EQ(Names(HUDSpectatorCameraControls::SortedByRun(mode->players)),
            (std::vector<std::string>{"fast", "me", "slow", "none"}));

  HUD::instance()->ShowSpectator(mode);
  HUDSpectator& spectator = *HUD::instance()->spectator();
  EXPECT_TRUE(HUD::instance()->isShowingSpectator());
  EXPECT_FLOAT_EQ(spectator.maxTime, 40) << "the longest recording; a rider without a run counts 0";
  HUDSpectatorCameraControls& controls = *spectator.cameraControls;
  EXPECT_EQ(controls.currentlyFollowingUserName, "me") << "the player is followed first";
  ASSERT_GE(controls.playerAvatars.size(), 4u);
  // The avatars run parallel to the sorted list, not to mode->players. "me" was added fourth but
  // is second by time, hence index 1 here and for the selection and own-player marks below.
  EXPECT_EQ(controls.playerAvatars[1]->GetUsername(), "me");
  EXPECT_TRUE(controls.playerAvatars[1]->selectedGraphicsObject->activeSelf());
  EXPECT_TRUE(controls.playerAvatars[1]->isPlayerGraphicsObject->activeSelf());
  EXPECT_EQ(controls.playerAvatars[1]->avatar->userId(), "") << "signed out: the player's own is the default picture";
  EXPECT_FALSE(controls.playerAvatars[0]->selectedGraphicsObject->activeSelf());
  EXPECT_FALSE(controls.playerAvatars[4]->gameObject().activeSelf()) << "no rider, no avatar";

  // Next and previous wrap at both ends of the sorted list.
  struct Step {
    bool next;
    const char* followed;
  };
  // The list is fast, me, slow, none and "me" is followed at index 1. Next goes to 2, then 3, then
  // wraps to 0; previous from 0 wraps back to 3. The steps build on each other, so their order
  // matters.
  for (const Step& s : {Step{true, "slow"}, Step{true, "none"}, Step{true, "fast"}, Step{false, "none"}}) {
    if (s.next)
      controls.OnClickCameraFollowNext();
    else
      controls.OnClickCameraFollowPrevious();
    EXPECT_EQ(controls.currentlyFollowingUserName, s.followed);
  }

  // A choice shows the bar and picker for 2 s.
  EXPECT_TRUE(spectator.avatarPickerCanvasGroup->blocksRaycasts);
  // The 2 s count from the last click in the loop above. 1.9 s leaves the picker up and another
  // 0.2 s makes 2.1 s, which hides it. Raycasts have to stop too, or the hidden picker would go on
  // catching touches.
  spectator.Tick(1.9f);
  EXPECT_TRUE(spectator.avatarPickerAnimator->GetBool("Show"));
  spectator.Tick(0.2f);
  EXPECT_FALSE(spectator.avatarPickerAnimator->GetBool("Show"));
  EXPECT_FALSE(spectator.avatarPickerCanvasGroup->blocksRaycasts);
  EXPECT_FALSE(spectator.progressBarAnimator->GetBool("Show"));

  spectator.OnClickBack();
  EXPECT_EQ(mode->backs, 1);
}

TEST_F(PanelsTest, SpectatorWithMoreRidersThanAvatarsNoneOrNoRuns) {
  HUDSpectator& spectator = *HUD::instance()->spectator();
  const size_t avatars = spectator.cameraControls->playerAvatars.size();

  // With no riders there is nobody to follow and the longest run is 0. The tick that follows must
  // get through this state and write 0 to the bar, by the same rule as in the Progress cases
  // above.
  HUD::instance()->ShowSpectator(mode);  // nobody to watch
  EXPECT_FLOAT_EQ(spectator.maxTime, 0);
  EXPECT_TRUE(spectator.cameraControls->currentlyFollowingUserName.empty());
  spectator.Tick(0.1f);
  EXPECT_FLOAT_EQ(spectator.progressBar->value(), 0) << "no longest run: the bar shows 0";

  // Three riders more than avatars, none with a run. The names run from r0 to r(avatars + 2): with
  // 6 avatars, say, there are 9 riders and the last is r8.
  for (size_t i = 0; i < avatars + 3; ++i) Rider("r" + std::to_string(i), -1);
  // Shown a second time because the riders were added after the first show. The sorted list and
  // the followed name are taken from the mode's players when the HUD is shown.
  HUD::instance()->ShowSpectator(mode);
  EXPECT_FLOAT_EQ(spectator.maxTime, 0);
  // Time is now above 0 while the longest run is still 0, which is the case where a plain division
  // would give infinity.
  mode->gameCore->raceClock.pausableTime = 4;
  spectator.Tick(0.1f);
  EXPECT_FLOAT_EQ(spectator.progressBar->value(), 0);
  for (HudSpectatorPlayerAvatar* a : spectator.cameraControls->playerAvatars) EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_EQ(spectator.cameraControls->sortedPlayers.size(), avatars + 3) << "the extras are still followed";
  EXPECT_EQ(spectator.cameraControls->currentlyFollowingUserName, "r0") << "no player: the first rider";
  // Going back from the first rider wraps to the end of the full list. That rider has no avatar,
  // so following must go by the sorted list and not by the avatar count.
  spectator.cameraControls->OnClickCameraFollowPrevious();
  EXPECT_EQ(spectator.cameraControls->currentlyFollowingUserName, "r" + std::to_string(avatars + 2));

  HUD::instance()->ShowSpectator(mode, false);
  EXPECT_FALSE(spectator.cameraControls->gameObject().activeSelf());
}

// The spectator's pause and restart buttons hold the HUD controller's controls while a finger
// is on them, whichever finger and wherever it lifts, and let go when the HUD hides.
TEST_F(PanelsTest, SpectatorPauseAndRestartHoldTheHudControllerWhilePressed) {
  using Phase = engine::PointerSample::Phase;
  Rider("a", 10);
  HUD::instance()->ShowSpectator(mode);
  HUDSpectator& spectator = *HUD::instance()->spectator();
  const engine::Vector2 pause = Centre(spectator.pauseButton->transform());
  const engine::Vector2 restart = Centre(spectator.restartButton->transform());
  Pointer(0, Phase::Began, pause);  // no controller: nothing to press
  // The press without a controller is finished properly, so finger 0 is not still down on the
  // button when the controller is enabled below.
  Pointer(0, Phase::Ended, pause);

  // Enable has to succeed before the next line, which reads the device through the manager's
  // instance.
  ASSERT_TRUE(HudInputDeviceManager::Enable());
  HudInputDevice& device = HudInputDeviceManager::instance->device;
  struct Case {
    const char* name;
    engine::Vector2 at;
    // A pointer to the flag lets both buttons run through the same steps: device.*c.flag is
    // device.pause in the first case and device.restart in the second.
    bool HudInputDevice::*flag;
    engine::PadButton control;
  };
  for (const Case& c : {Case{"pause", pause, &HudInputDevice::pause, engine::PadButton::Start},
                        Case{"restart", restart, &HudInputDevice::restart, engine::PadButton::Y}}) {
    Pointer(1, Phase::Began, c.at);
    EXPECT_TRUE(device.*c.flag) << c.name;
    // The press sets the flag at once, while the pad control is read after an Update. The test
    // therefore updates both after the press and after the release before it asks GetButton.
    device.Update();
    EXPECT_TRUE(device.GetButton(c.control)) << c.name << " reads as the pad control";
    // (640, 360) is the middle of the 1280x720 screen, off both buttons. The hold belongs to the
    // finger that began it, so leaving the button changes nothing and the lift counts even out
    // here.
    Pointer(1, Phase::Moved, {640, 360});
    EXPECT_TRUE(device.*c.flag) << c.name << ": held while the finger slides off";
    Pointer(1, Phase::Ended, {640, 360});
    EXPECT_FALSE(device.*c.flag) << c.name << ": let go wherever the finger lifts";
    device.Update();
    EXPECT_FALSE(device.GetButton(c.control)) << c.name;
  }

  // Two fingers, one on each; lifting one keeps the other.
  Pointer(2, Phase::Began, pause);
  // Each button keeps its own finger. If the hold were shared, lifting finger 2 from pause would
  // also drop restart, which finger 3 still holds.
  Pointer(3, Phase::Began, restart);
  EXPECT_TRUE(device.pause && device.restart);
  Pointer(2, Phase::Ended, pause);
  EXPECT_FALSE(device.pause);
  EXPECT_TRUE(device.restart);
  // Finger 3 is still down and its Ended is never sent. Hiding must release restart by itself, or
  // the controller would report the control as held with no button left to let go of.
  HUD::instance()->Hide();
  EXPECT_FALSE(device.restart) << "a hidden button holds nothing";
}

TEST_F(PanelsTest, SpectatorCameraButtonsFollowTheLeaderOrTheAction) {
  Rider("a", 10);
  Rider("b", 12);
  auto levelObject = engine::GameObject::Create("Level");
  Level* level = levelObject->AddComponent<Level>();
  auto cameraObject = engine::GameObject::Create("RaceCamera");
  cameraObject->AddComponent<engine::Camera>();
  auto* camera = cameraObject->AddComponent<RaceCamera>();
  // The camera is reached from the mode through its gameCore and level. Both links are made before
  // ShowSpectator, because showing already switches the camera to the followed rider.
  level->raceCamera = camera;
  mode->gameCore->level = level;
  HUD::instance()->ShowSpectator(mode);
  HUDSpectatorCameraControls& controls = *HUD::instance()->spectator()->cameraControls;
  ASSERT_NE(controls.cameraButtons, nullptr);
  ASSERT_EQ(controls.cameraButtons->transform().childCount(), 2);
  EXPECT_EQ(camera->mode(), RaceCamera::Mode::SpectatePlayer) << "a rider followed at first";

  struct Case {
    int button;
    RaceCamera::Mode mode;
  };
  // Leader, action and leader again: the third press shows that a button works after the other one
  // was used, not just as the first choice.
  for (const Case& c : {Case{0, RaceCamera::Mode::SpectateLeader}, Case{1, RaceCamera::Mode::SpectateAction},
                        Case{0, RaceCamera::Mode::SpectateLeader}}) {
    const engine::Vector2 at = Centre(*controls.cameraButtons->transform().GetChild(c.button));
    Pointer(0, engine::PointerSample::Phase::Began, at);
    Pointer(0, engine::PointerSample::Phase::Ended, at);
    EXPECT_EQ(camera->mode(), c.mode) << "button " << c.button;
  }
  // Both buttons must lie in the right half of the safe area and before its right edge. With a
  // safe area as wide as the screen, that is x between 640 and 1280.
  const engine::Rect safe = engine::Canvas::SafeArea();
  for (int i = 0; i < 2; ++i) {
    const engine::Vector2 at = Centre(*controls.cameraButtons->transform().GetChild(i));
    EXPECT_TRUE(at.x > safe.x + safe.width / 2 && at.x < safe.x + safe.width) << "at the right edge";
  }

  HUD::instance()->ShowSpectator(mode, false);
  EXPECT_FALSE(controls.cameraButtons->activeSelf()) << "hidden with the camera controls";
  // Unlinks the level before the test's objects go, so the mode is not left holding a level that
  // no longer exists when TearDown resets the engine.
  mode->gameCore->level = nullptr;
}

TEST_F(PanelsTest, ScrubbingRunsTheRaceClockAtTheStepUpToTheLongestRun) {
  Rider("a", 1.0f);
  Rider("b", 0.5f);
  HUD::instance()->ShowSpectator(mode);
  HUDSpectator& spectator = *HUD::instance()->spectator();
  GameCore& core = *mode->gameCore;
  // Marks the race as loaded and under way by hand, so that FixedTick advances the race clock
  // without a level being loaded.
  core.isLoaded = true;
  core.hasRaceStarted = true;
  // The step replaces the engine's 1/60 s in each FixedTick. The first tick gives 0.05 s; 31 ticks
  // would give 1.55 s, but the clock stops at 1.0, the longer of the two runs.
  spectator.Control(0.05f);
  EXPECT_TRUE(spectator.progressBarAnimator->GetBool("Show"));
  core.FixedTick(1.0f / 60);
  EXPECT_NEAR(core.raceClock.pausableTime, 0.05f, 1e-6f) << "the scrub's step, not the engine's";
  for (int i = 0; i < 30; ++i) core.FixedTick(1.0f / 60);
  EXPECT_FLOAT_EQ(core.raceClock.pausableTime, 1.0f) << "held at the longest run";
  // A tick of no length only refreshes the bar from the clock, so the value read next is not moved
  // by passing time.
  spectator.Tick(0);
  EXPECT_FLOAT_EQ(spectator.progressBar->value(), 1.0f);
  spectator.Control(-0.05f);
  // From 1.0 s, 30 steps of -0.05 s would end at -0.5 s, so the clock has to be held at 0. After
  // Resume a single tick adds the engine's 1/60 s again.
  for (int i = 0; i < 30; ++i) core.FixedTick(1.0f / 60);
  EXPECT_FLOAT_EQ(core.raceClock.pausableTime, 0.0f) << "and at the start going back";
  spectator.Resume();
  EXPECT_FALSE(spectator.progressBarAnimator->GetBool("Show"));
  core.FixedTick(1.0f / 60);
  EXPECT_NEAR(core.raceClock.pausableTime, 1.0f / 60, 1e-6f);
}

// A challenge whose values the test moves.
struct Challenge : TrackChallenge {
  // The toast keeps a pointer to its challenge and reads it on each tick. Changing these fields
  // after Init is therefore how the tests drive it, with no second Init.
  float stored = 0, current = 0;
  bool completed = false;
  // The text is no known term, so it is shown as it stands. That lets the tests compare a title
  // directly or try out long ones.
  Challenge() { descriptionLocalizationKey = "Do c"; }
  const char* kindName() const override { return "Challenge"; }
  float storedProgress() const override { return stored; }
  float currentProgress() const override { return current; }
  bool isCompleted() const override { return completed; }
  std::string GetProgressText(float p) const override { return std::to_string(static_cast<int>(std::lround(p * 100))); }
};

class ToastTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    // Settings first, then the show, as the racing HUD's own tests do it. Showing switches the
    // toasts off, so each test that ticks this toast activates it first.
    HUD::instance()->game()->ApplySettings();
    HUD::instance()->ShowGame(mode);
    game = HUD::instance()->game();
    ASSERT_GE(game->trackChallengeToasts.size(), 2u);
    toast = game->trackChallengeToasts[0];
  }
  // Frames of 0.1 s; how many until the shown stored progress reaches the target.
  int FramesUntilStored(float target) {
    // Gives up after 1000 frames, or 100 s. The -1 returned then is outside the ranges the callers
    // accept, so a stuck bar fails the test instead of hanging it.
    for (int i = 1; i <= 1000; ++i) {
      toast->Tick(0.1f);
      if (std::fabs(toast->storedProgress - target) < 1e-5f) return i;
    }
    return -1;
  }
  HUDGame* game = nullptr;
  HUDTrackChallengeToast* toast = nullptr;
};

TEST_F(ToastTest, BarsFillAt30AndEmptyAt150PercentASecondAndFreezeWhenFailed) {
  Challenge c;
  c.stored = c.current = 0.2f;
  toast->gameObject().SetActive(true);
  toast->Init(&c, true);
  EXPECT_EQ(toast->titleLabel->text(), "Do c");
  c.stored = c.current = 0.8f;
  // At 0.1 s a frame, 2 s are 20 frames on the way up and 0.4 s are 4 on the way down. One frame
  // of slack covers the rounding of the added steps.
  EXPECT_NEAR(FramesUntilStored(0.8f), 20, 1) << "0.6 at 0.3 a second: 2 s";
  c.stored = c.current = 0.2f;
  EXPECT_NEAR(FramesUntilStored(0.2f), 4, 1) << "0.6 at 1.5 a second: 0.4 s";

  c.setHasFailed(true);
  // Progress jumps to 0.9 after the failure. In the ten frames that follow, a bar still running
  // would climb by 0.3 to 0.5, so staying at 0.2 shows that it is frozen.
  c.stored = c.current = 0.9f;
  for (int i = 0; i < 10; ++i) toast->Tick(0.1f);
  EXPECT_FLOAT_EQ(toast->storedProgress, 0.2f);
  EXPECT_FLOAT_EQ(toast->currentProgress, 0.2f);
  EXPECT_TRUE(toast->failedNode->activeSelf());
  EXPECT_FALSE(toast->progressLabelNode->activeSelf());
  EXPECT_EQ(toast->status, HUDTrackChallengeToast::Status::NotCompleted);
}

TEST_F(ToastTest, TheTitleStaysInsideTheToastAndClearOfItsProgress) {
  toast->gameObject().SetActive(true);
  toast->GetComponent<engine::CanvasGroup>()->alpha = 1;
  for (const char* title : {"Finish without crashing", "Lean back for 0.5 seconds in total",
                            "Keep a rear wheelie for 2.5 seconds in total"}) {
    Challenge c;
    c.descriptionLocalizationKey = title;
    c.stored = c.current = 0.4f;
    toast->Init(&c, true);
    toast->Tick(0.1f);
    engine::Rect panel, text, progress;
    // Boxes are matched to the toast's parts by pointer. A part that is not drawn keeps an empty
    // box, and the width checks below catch that before the comparisons could pass for nothing.
    for (const engine::DrawnGraphic& d : engine::DrawnGraphics()) {
      if (d.graphic == toast->GetComponent<engine::Image>()) panel = d.box;
      if (d.graphic == toast->titleLabel) text = d.box;
      if (d.graphic == toast->progressText) progress = d.box;
    }
    ASSERT_GT(text.width, 0) << title;
    ASSERT_GT(progress.width, 0) << title;
    EXPECT_GE(text.xMin(), panel.xMin()) << title;
    EXPECT_LE(text.xMax(), panel.xMax()) << title;
    EXPECT_GE(text.yMin(), panel.yMin()) << title;
    EXPECT_LE(text.yMax(), panel.yMax()) << title;
    // Being apart on one axis is enough: the title may share the progress text's height if it ends
    // before it, or its width if it sits above or below.
    const engine::Rect common = engine::Rect::Intersect(text, progress);
    EXPECT_TRUE(common.width <= 0 || common.height <= 0) << title << ": over the progress text";
  }
}

// The gravity indicator and the rewind timeline's handle draw pictures (or a fill marked plain),
// never a bare white box.
TEST_F(ToastTest, GravityDialAndRewindHandleDrawPictures) {
  game->gravityDisplay->gameObject().SetActive(true);
  game->rewindWidgets.root->SetActive(true);
  const engine::Transform* shown[] = {&game->gravityDisplay->transform(), &game->rewindWidgets.handle->transform()};
  int drawn = 0;
  for (const engine::DrawnGraphic& d : engine::DrawnGraphics()) {
    if (!d.graphic) continue;
    for (const engine::Transform* root : shown) {
      bool under = false;
      // Climbs from the graphic to the top of the tree, starting with the graphic's own object, so
      // a root that draws itself counts as well as its children.
      for (const engine::Transform* t = &d.graphic->transform(); t && !under; t = t->parent()) under = t == root;
      if (!under) continue;
      // The count keeps the test honest: with nothing drawn, the check below would never run and
      // the test would pass.
      ++drawn;
      EXPECT_TRUE(!d.untextured || d.graphic->gameObject().GetComponent<engine::PlainColour>())
          << d.graphic->gameObject().name << " is an untextured box";
    }
  }
  EXPECT_EQ(drawn, 3) << "the dial, its needle and the handle";
}

// Each rewind button's icon names a sprite the icon atlas holds ("currency hard", with its space).
TEST_F(ToastTest, RewindButtonsIconsAreInTheAtlas) {
  const auto& w = game->rewindWidgets;
  for (const engine::GameObject* button : {w.rewindButton, w.closeButton, w.buyMoreButton}) {
    ASSERT_NE(button, nullptr);
    const engine::Transform* icon = nullptr;
    for (int i = 0; i < button->transform().childCount(); ++i)
      if (button->transform().GetChild(i)->gameObject().name == "Icon") icon = button->transform().GetChild(i);
    ASSERT_NE(icon, nullptr) << button->name;
    const auto* image = icon->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr) << button->name;
    EXPECT_TRUE(image->sprite) << button->name << "'s icon has no sprite";
  }
}

TEST_F(ToastTest, CompletionSoundsOnceStaysUpTenSecondsAndFollowsThePlacement) {
  std::vector<std::string> sounds;
  // Records names instead of playing anything. The count of 2 returned by the next hook matches
  // the 2 at the end of the expected sound name.
  raceServices->playToastSound = [&](const std::string& s) { sounds.push_back(s); };
  raceServices->trackChallengesCompletedOnCurrentTrack = [] { return 2; };
  raceServices->unlockNextTrackPlacementRequirement = [] { return 1; };
  Challenge c;
  toast->gameObject().SetActive(true);
  toast->Init(&c, true);
  toast->StartRace();
  toast->SetCurrentPlayerPosition(1);
  c.completed = true;
  c.stored = c.current = 1;
  // Completion shows at once and does not wait for the bar, which at 0.3 a second has filled only
  // 0.03 in this frame.
  toast->Tick(0.1f);
  EXPECT_EQ(toast->status, HUDTrackChallengeToast::Status::InTheGreen);
  toast->Tick(0.1f);
  EXPECT_EQ(sounds, (std::vector<std::string>{"UI_challenge_complete2"})) << "once, when the check first shows";

  // Second place with first required: not completed until first again.
  toast->SetCurrentPlayerPosition(2);
  toast->Tick(0.1f);
  EXPECT_EQ(toast->status, HUDTrackChallengeToast::Status::NotCompleted);
  toast->SetCurrentPlayerPosition(1);
  toast->Tick(0.1f);
  EXPECT_EQ(toast->status, HUDTrackChallengeToast::Status::InTheGreen);
  EXPECT_EQ(sounds.size(), 2u) << "the check shows again";

  // Progress still moving, but after 10 s of completion the toast hides.
  for (int i = 0; i < 90; ++i) {
    // These 90 frames add 9 s, still under 10; the 12 after them reach 10.3 s, counted from the
    // check's return. Progress flips between 1 and 0.5 throughout, so the hiding cannot come from
    // the bars having settled.
    c.current = (i % 2) ? 0.5f : 1.0f;
    toast->Tick(0.1f);
  }
  EXPECT_TRUE(toast->shown);
  for (int i = 0; i < 12; ++i) {
    c.current = (i % 2) ? 0.5f : 1.0f;
    toast->Tick(0.1f);
  }
  EXPECT_FALSE(toast->shown);
  EXPECT_FALSE(toast->animator->GetBool("Show"));
}

TEST_F(ToastTest, OpenChallengesTakeTheToastsInTrackOrder) {
  raceServices->isTrackChallengeSavedCompleted = [](const std::string& id) { return id == "saved"; };
  std::vector<Challenge> cs(6);
  const char* names[] = {"saved", "a", "done", "b", "c", "d"};
  for (size_t i = 0; i < cs.size(); ++i) cs[i].id = names[i];
  // "saved" drops out through the saved-completed hook and "done" through its own isCompleted,
  // which leaves a, b, c, d in track order.
  cs[2].completed = true;
  std::vector<const TrackChallenge*> list;
  // The list points into cs, which has its final size by now. Growing it later would leave these
  // pointers hanging.
  for (const Challenge& c : cs) list.push_back(&c);
  game->UpdateActiveTrackChallenges(list);
  std::vector<std::string> shown;
  for (HUDTrackChallengeToast* t : game->trackChallengeToasts)
    if (t->gameObject().activeSelf()) shown.push_back(t->trackChallenge->id);
  std::vector<std::string> expected = {"a", "b", "c", "d"};
  // There may be fewer toasts than open challenges. Two toasts would show a and b, and the rest
  // are left out.
  expected.resize(std::min(expected.size(), game->trackChallengeToasts.size()));
  EXPECT_EQ(shown, expected);

  HUD::instance()->ShowGame(mode);
  for (HUDTrackChallengeToast* t : game->trackChallengeToasts)
    EXPECT_FALSE(t->gameObject().activeSelf()) << "showing hides them";
}

TEST_F(PanelsTest, SledPowerColourAgainstTheStrongestOpponent) {
  OpponentBikePowerWarning& panel = *sledpower::BuildPanel(engine::CreateUIObject("panel")->transform());
  struct Case {
    int32_t player, strongest;
    int which;  // 0 neutral, 1 better, 2 warning
  };
  // Leads of 10 and gaps of 10 stay neutral: 110 to 100 and 80 to 90. A lead of 15 (110 to 95)
  // counts as better, and a gap of 11 (80 to 91) as a warning.
  for (const Case& c : {Case{110, 100, 0}, Case{110, 95, 1}, Case{80, 91, 2}, Case{80, 90, 0}, Case{100, 100, 0}}) {
    const engine::Color got = panel.PowerColor(c.player, c.strongest);
    const engine::Color want = c.which == 0   ? panel.neutralBikePowerColor
                               : c.which == 1 ? panel.betterBikePowerColor
                                              : panel.warningBikePowerColor;
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << c.player << " vs " << c.strongest;
  }
}

TEST_F(PanelsTest, SledPowerPanelRowsHintAndButtons) {
  LoadingScreen& screen = LoadingScreen::Open();
  OpponentBikePowerWarning& panel = *screen.sledPowerPanel();
  const size_t rows = panel.opponentsBikePower.size();
  // Set before the panel is initialised, since the player's row takes its name then.
  raceServices->playerUserName = [] { return std::string("me"); };
  screen.InitOpponentBikePowerWarning(true, true, true);
  EXPECT_TRUE(panel.hasLocalPlayer);
  EXPECT_EQ(panel.playerBikePower, OpponentBikePowerWarning::SledPower(ZarnNet::Glimra::UserData::Equipment{}));
  EXPECT_EQ(panel.playerPower->userName, "me");
  const std::string tip = panel.upgradeTipText->text();
  EXPECT_FALSE(tip.empty());
  EXPECT_EQ(tip.find("LoadingScreen/"), std::string::npos) << "a translated tip: " << tip;

  // More riders than rows: the extras are neither shown nor counted.
  std::vector<Player*> riders;
  // Two riders too many. With 6 rows, for example, the riders are o0 to o7, the last row shows o5
  // and the count stays at 6.
  for (size_t i = 0; i < rows + 2; ++i) riders.push_back(Rider("o" + std::to_string(i), -1));
  screen.OnOpponentsLoaded(riders);
  EXPECT_EQ(panel.opponentCount, static_cast<int32_t>(rows));
  EXPECT_EQ(panel.opponentsBikePower.back()->opponentUsername->nameLabel->text(), "o" + std::to_string(rows - 1));
  EXPECT_EQ(panel.playerPower->stats->text().find("<color=#FFFFFF>"), 0u) << "equal sleds: neutral";

  screen.OnAllPlayersLoaded(true);
  EXPECT_FALSE(panel.menuButton->gameObject().activeSelf()) << "onboarding hides the menu button";
  int menus = 0;
  panel.onMenu = [&] { ++menus; };
  // Called directly because the button is hidden at this point; the handler still reaches onMenu.
  panel.OnMenuClicked();
  EXPECT_EQ(menus, 1);

  // The zone's sled tier not yet owned: the hint with the tier, no player row.
  panel.Reset();
  // The zone asks for tier 3 while the best owned sled is tier 1. That gap puts the button into
  // its Unlock state and the 3 into the tip. The hooks are set after Reset and before Init, which
  // reads them.
  raceServices->recommendedSledTier = [](int32_t, int32_t) { return std::optional<int32_t>(3); };
  raceServices->bestOwnedBikeTier = [] { return 1; };
  raceServices->hasDiscoveredUpgrades = [] { return true; };
  panel.Init(2, "a tip", true, true, 1, false, 0);
  EXPECT_EQ(panel.upgradeUnlockButton->state, UpgradeUnlockBikeButton::State::Unlock);
  ASSERT_TRUE(panel.upgradeTipTextParams->gameObject().activeSelf());
  EXPECT_NE(panel.upgradeTipTextParams->text().find('3'), std::string::npos) << panel.upgradeTipTextParams->text();
  EXPECT_FALSE(panel.hasLocalPlayer);
  // The same panel now ends loading without onboarding, so the menu button hidden earlier has to
  // come back, while the player's row stays away.
  panel.FinishedLoading(false);
  EXPECT_FALSE(panel.playerPower->gameObject().activeSelf());
  EXPECT_TRUE(panel.menuButton->gameObject().activeSelf());
  EXPECT_TRUE(panel.upgradeUnlockButton->gameObject().activeSelf());
}

}  // namespace
