// The race core's screen stand-ins where they have behaviour: the loading screen's fades on the
// unscaled clock, the race camera's follow and target switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "race/core/standins/LoadingScreen.h"
#include "race/core/standins/Menu.h"
#include "race/core/standins/RaceCamera.h"

namespace {

// Drives the loading screen, the menu stack and the race camera step by step and checks their
// state after exact counts. The loading screen advances with whole engine frames through Frames,
// while the derived camera fixture calls the camera's fixed tick by hand. Menu state is static, so
// it is cleared on both sides of each test along with the engine.
class StandinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        Menu::Reset();
    }
    void TearDown() override {
        Menu::Reset();
        engine::Engine::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
    }
};

// 0.5 s fades are 30 frames of the fake clock, also while the game's time stands still.
TEST_F(StandinsTest, LoadingScreenFadesOnUnscaledTime) {
    engine::Time::SetTimeScale(0);
    std::vector<std::string> events;
    LoadingScreen& screen = LoadingScreen::Open();
    screen.onFadeInComplete = [&] { events.push_back("first fade-in action"); };
    screen.onFadeInComplete = [&] { events.push_back("in"); };  // replaced
    screen.AddOnFadeOutComplete([&] { events.push_back("out 1"); });
    screen.AddOnFadeOutComplete([&] { events.push_back("out 2"); });
    screen.AddOnRaceEntered([&] { events.push_back("entered"); });
    EXPECT_TRUE(screen.isShowing());

    // 15 of the 30 frames give an alpha of 0.5. The next 14 make 29, still fading, and frame 30
    // completes the fade and fires the callback.
    Frames(15);
    EXPECT_NEAR(screen.alpha(), 0.5f, 1e-6f);
    EXPECT_TRUE(events.empty());
    Frames(14);
    EXPECT_EQ(screen.state(), LoadingScreen::State::FadingIn);
    Frames(1);
    EXPECT_EQ(screen.state(), LoadingScreen::State::Shown);
    EXPECT_EQ(events, (std::vector<std::string>{"in"}));

    screen.EnterRace();  // loading is not done: the button does nothing yet
    EXPECT_EQ(screen.state(), LoadingScreen::State::Shown);
    screen.OnFinishedLoading();
    screen.EnterRace();
    EXPECT_EQ(screen.state(), LoadingScreen::State::FadingOut);
    Frames(29);
    EXPECT_TRUE(screen.isShowing());
    Frames(1);
    EXPECT_FALSE(screen.isShowing());
    // "entered" comes before both fade-out callbacks, which run in the order they were added.
    EXPECT_EQ(events, (std::vector<std::string>{"in", "entered", "out 1", "out 2"}));

    // Each runs once: a second round raises only what is added anew.
    LoadingScreen::OpenImmediate();
    EXPECT_EQ(screen.alpha(), 1.0f);
    Frames(1);
    // Closing directly, without EnterRace, also takes the 30-frame fade. The count stays at 4
    // because the callbacks of the first round were used up.
    screen.Close();
    Frames(30);
    EXPECT_EQ(events.size(), 4u);
    // The scale is static state of Time, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

// 12 frames in bring the alpha to 12/30 = 0.4, so fading out from there takes 12 frames instead of
// 30: after 11 a last 1/30 remains, and the twelfth hides the screen.
TEST_F(StandinsTest, LoadingScreenReversesAFadeFromWhereItIs) {
    LoadingScreen& screen = LoadingScreen::Open();
    Frames(12);
    screen.Close();
    Frames(11);
    EXPECT_TRUE(screen.isShowing());
    Frames(1);
    EXPECT_FALSE(screen.isShowing());
}

TEST_F(StandinsTest, LoadingScreenRecordsTheSledPowerPanelFeed) {
    LoadingScreen& screen = LoadingScreen::Open();
    screen.InitOpponentBikePowerWarning(true, true, false);
    screen.OnPlayerLoaded();
    screen.OnOpponentsLoaded(std::vector<int>{1, 2, 3});
    screen.OnAllPlayersLoaded(false);
    screen.OnFinishedLoading();
    // Calls are logged in order as text, with flags as 1 or 0 and the opponents as their count, 3,
    // rather than their values.
    EXPECT_EQ(screen.sledPowerCalls(),
              (std::vector<std::string>{"InitOpponentBikePowerWarning 1 1 0", "OnPlayerLoaded", "OnOpponentsLoaded 3",
                                        "OnAllPlayersLoaded 0", "OnFinishedLoading"}));
    EXPECT_TRUE(screen.isRaceButtonEnabled());
}

// A target moved by writing its position between steps; the camera is handed its address, so it
// sees the change on its next tick.
struct Rider : RaceCameraTarget {
    engine::Vector3 position;
    bool loaded = true;
    engine::Vector3 riderPosition() const override { return position; }
    bool hasFinishedLoading() const override { return loaded; }
};

class RaceCameraTest : public StandinsTest {
protected:
    void SetUp() override {
        StandinsTest::SetUp();
        auto go = engine::GameObject::Create("RaceCamera");
        go->AddComponent<engine::Camera>();
        camera = go->AddComponent<RaceCamera>();
    }
    void Steps(int n) {
        // Ticks the camera alone, one fixed delta each, so step counts map exactly to time without
        // running engine frames.
        for (int i = 0; i < n; ++i) camera->FixedTick(engine::Time::fixedDeltaTime());
    }
    RaceCamera* camera = nullptr;
};

TEST_F(RaceCameraTest, FollowsTheTargetWithinTheSlackAndSettlesOnIt) {
    Rider a;
    a.position = {0, 1, -10};
    camera->Track(&a);
    camera->ChangeTarget(&a);
    Steps(1);
    EXPECT_FLOAT_EQ(camera->followPosition.y, 0.3f);  // 30 % of the way a step

    a.position = {20, 1, -10};  // a jump ahead: the lag is held to the slack box
    Steps(1);
    // 30 % of the 20 units would reach just 6, a lag of 14. The slack allows 3 along x, so the
    // follow point is pulled to 20 - 3 = 17.
    EXPECT_FLOAT_EQ(camera->followPosition.x, 17.0f);
    // Also 17, but by another rule: the target's x less a point 15 % along its jump, 20 - 3. It
    // decays to 0 as the camera settles.
    EXPECT_FLOAT_EQ(camera->errorOffset.x, 20.0f - (0.0f + 20.0f * 0.15f));
    Steps(120);
    EXPECT_NEAR(camera->followPosition.x, 20.0f, 1e-3f);
    EXPECT_NEAR(camera->errorOffset.x, 0.0f, 1e-3f);
    const engine::Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, 20.0f, 1e-3f);
    // Depth comes from the camera's own z and offset, not from the target's -10.
    EXPECT_NEAR(at.z, camera->z + camera->offset.z, 1e-5f);

    // The sled it follows is in view, the view centre lies on its depth.
    EXPECT_TRUE(camera->IsInsideViewfrustum(a.position));
    EXPECT_FALSE(camera->IsInsideViewfrustum({a.position.x + 200, a.position.y, a.position.z}));
    // The camera looks along +z, so a smaller z than its own lies behind it.
    EXPECT_FALSE(camera->IsInsideViewfrustum({at.x, at.y, at.z - 5}));  // behind the camera
    auto centre = camera->ViewCenterInWorld(-10);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, at.x, 1e-4f);
    EXPECT_NEAR(centre->z, -10.0f, 1e-5f);
    // A depth plane behind the camera has no view centre, hence the optional result and the assert
    // before it is read above.
    EXPECT_FALSE(camera->ViewCenterInWorld(at.z - 1).has_value());  // behind
}

TEST_F(RaceCameraTest, SwitchesToTheCurrentPlayerOnTheNextTargetUpdate) {
    Rider a, b;
    a.position = {0, 0, -10};
    b.position = {5, 0, -10};
    camera->Track(&a);
    camera->Track(&b);
    camera->currentPlayer = &a;
    Steps(30);  // 0.5 s: the first target update
    EXPECT_EQ(camera->currentTarget, &a);
    // Changing currentPlayer does not move the camera at once: the target is looked up every 30
    // steps, so 29 more keep a and the thirtieth takes b.
    camera->currentPlayer = &b;
    Steps(29);
    EXPECT_EQ(camera->currentTarget, &a);
    Steps(1);
    EXPECT_EQ(camera->currentTarget, &b);
    Steps(120);
    EXPECT_NEAR(camera->followPosition.x, 5.0f, 1e-3f);

    camera->Untrack(&b);  // a participant leaving is never followed again
    // Untracking clears the target within the call, without waiting for the next target update.
    EXPECT_EQ(camera->currentTarget, nullptr);
    EXPECT_EQ(camera->players, (std::vector<RaceCameraTarget*>{&a}));
}

TEST_F(RaceCameraTest, ARestartFarAwayJumpsTheCameraAheadOfTheTarget) {
    Rider a;
    a.position = {0, 0, -10};
    camera->ChangeTarget(&a);
    Steps(60);
    a.position = {-100, 0, -10};
    camera->OnRestart();
    // The jump happens inside OnRestart, before any step: the follow point lands at -70, 30 units
    // to the +x side of the target at -100, farther than the slack of normal following.
    EXPECT_FLOAT_EQ(camera->followPosition.x, -70.0f);
    EXPECT_FLOAT_EQ(camera->restartTimeDuration, 1.0f);
    Steps(1);
    // The restart timer starts at 1 second and loses one fixed delta per step.
    EXPECT_NEAR(camera->restartTimeDuration, 1.0f - engine::Time::fixedDeltaTime(), 1e-6f);
}

TEST_F(StandinsTest, TheMenuStackReturnsToWhatTheRaceStashed) {
    Menu::Open("MainMenu");
    Menu::Open("CareerMenu");
    Menu::Stash();
    EXPECT_TRUE(Menu::isMenuStash());
    bool done = false;
    Menu::Unstash([&] { done = true; });
    // The callback has already run when Unstash returns; no frame is stepped in between.
    EXPECT_TRUE(done);
    EXPECT_EQ(Menu::openMenus(), (std::vector<std::string>{"MainMenu", "CareerMenu"}));
    Menu::Reset();
    Menu::Unstash();  // nothing stashed: the main menu
    ASSERT_NE(Menu::current(), nullptr);
    EXPECT_EQ(*Menu::current(), "MainMenu");
}

}  // namespace
