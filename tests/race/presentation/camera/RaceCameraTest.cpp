// The race camera: the follow height over the ground and water, the slack and lag, the restart
// jump, the target modes, the start and finish clips with their events, confetti, the shake on
// unscaled time, the view queries, the asset and the camera log.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "foundation/util/Errors.h"
#include "level/LevelData.h"
#include "level/TrackTestUtil.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/core/hud/HUD.h"
#include "ui/framework/LoadingScreen.h"
#include "race/presentation/camera/CameraLog.h"
#include "race/presentation/camera/RaceCamera.h"
#include "shared/TempDir.h"

using tracktest::Track;

namespace {

// A target driven by hand: tests write the public fields between steps and the overrides hand them
// to the camera. Hooks not overridden here, such as landingBonusAmount, keep the defaults of
// RaceCameraTarget.
struct Rider : RaceCameraTarget {
  engine::Vector3 position;
  bool loaded = true;
  std::string name;
  float distance = 0;
  bool finished = false;
  float time = 0;
  // Holds the name tag calls in order as text, so one comparison checks the calls, their order and
  // their flags.
  std::vector<std::string> tagCalls;
  engine::Vector3 riderPosition() const override { return position; }
  bool hasFinishedLoading() const override { return loaded; }
  float distanceTravelled() const override { return distance; }
  bool hasFinished() const override { return finished; }
  float raceTime() const override { return time; }
  std::string userName() const override { return name; }
  void HideNameTag() override { tagCalls.push_back("hide"); }
  void ShowNameTagBriefly(bool isLocal, bool remainVisible) override {
    // ShowNameTagBriefly(true, true) gives "show local remain", and (false, false) gives "show
    // other".
    tagCalls.push_back(std::string("show ") + (isLocal ? "local" : "other") + (remainVisible ? " remain" : ""));
  }
};

struct Mode : RaceCameraGameMode {
  bool loaded = false;
  bool GetHasLoadedOpponents() const override { return loaded; }
};

class RaceCameraTest : public ::testing::Test {
 protected:
  // The data path moves to the temp folder before the preferences are reloaded and emptied, so a
  // switch set in one test, such as kStartAnimationPreference, does not carry over to the next.
  // The engine camera is added before RaceCamera, and the asset is applied last, once the
  // component exists.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath((dir_.path() / "data").string());
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    HUDCallLog::Start();
    asset = RaceCameraAsset::Load(std::string(GLIMRA_SOURCE_DATA_DIR) + "/Player/RaceCamera.json");
    auto go = engine::GameObject::Create("RaceCamera");
    go->AddComponent<engine::Camera>();
    camera = go->AddComponent<RaceCamera>();
    camera->ApplyAsset(asset);
  }
  void TearDown() override {
    HUDCallLog::Stop();
    engine::Preferences::DeleteAll();
    engine::Engine::Reset();
  }
  // Ticks the camera directly, without running an engine frame; tests that need whole frames call
  // Engine::StepFrame themselves. The callback runs before each tick, so the camera sees the
  // rider's new position in the same step. Sixty steps make one second.
  void Steps(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      if (each) each();
      camera->FixedTick(engine::Time::fixedDeltaTime());
    }
  }
  // Half the view height at the camera distance.
  float h() const {
    // baseFieldOfView is the full vertical angle in degrees, so it is halved and turned into
    // radians. At 40 degrees and a distance of 10 the result is tan(20°) * 10, about 3.64. The
    // fabs is needed because the camera sits on the negative z side.
    return std::tan(camera->baseFieldOfView * 0.5f * 3.14159265f / 180.0f) * std::fabs(camera->offset.z);
  }

  testkit::TempDir dir_{"race-camera"};
  RaceCameraAsset asset;
  RaceCamera* camera = nullptr;
};

// Calls TargetHeight directly for the plain calculation, then lets the camera run to show that
// following ends on the same height.
TEST_F(RaceCameraTest, TargetHeightFollowsTheGroundAndTheWaterWithinItsMargins) {
  auto flat = Track({{0, 0}, {300, 0}});
  flat->BuildCache(0.2f);
  // A pool from x 10 to 30 with its surface at 2 over a bed down to -3.
  auto pool = Track({{0, 0}, {10, 2, TrackMaterial::Water}, {20, -3, TrackMaterial::Water}, {30, 2}, {40, 4}});
  pool->BuildCache(0.2f);
  struct Case {
    const char* what;
    const TrackData* track;
    engine::Vector3 rider;
    float expected;
  };
  // The height is the ground plus 0.7 of the rider's height over it, held between 0.6 h under and
  // 0.1 h over the rider. At 30 up the plain rule gives 21, so the lower limit decides as long as
  // h is below 15. Over the pool the surface at 2 gives 2 + 3.5 = 5.5, where the bed at -3 would
  // give 4.
  const Case cases[] = {
      {"5 above flat ground: ground + 3.5", flat.get(), {100, 5, -10}, 3.5f},
      {"high in the air: no lower than 0.6 h under the rider", flat.get(), {100, 30, -10}, 30 - 0.6f * h()},
      {"below the ground: no higher than 0.1 h over the rider", flat.get(), {100, -5, -10}, -5 + 0.1f * h()},
      {"over water: from the surface, not the bed", pool.get(), {20, 7, -10}, 2 + 0.7f * 5},
  };
  for (const Case& c : cases) {
    camera->track = c.track;
    EXPECT_NEAR(camera->TargetHeight(c.rider), c.expected, 1e-3f) << c.what;
  }

  // The follow point settles on it.
  Rider a;
  a.position = {100, 5, -10};
  camera->track = flat.get();
  camera->ChangeTarget(&a);
  // Two seconds let the follow lag die away. With no gate opened the zoom stays at its near end,
  // so the camera height is the follow height plus offsetZoomedIn.y.
  Steps(120);
  EXPECT_NEAR(camera->followPosition.y, 3.5f, 1e-3f);
  EXPECT_NEAR(camera->transform().position().y, 3.5f + camera->offsetZoomedIn.y, 1e-3f);
}

TEST_F(RaceCameraTest, FollowsWithinTheSlackAndFramesTheStartLineWithoutATarget) {
  Rider a;
  a.position = {0, 1, -10};
  camera->ChangeTarget(&a);
  // Set after ChangeTarget: having a target is not enough, the camera keeps framing the start line
  // until the target reports that it has loaded.
  a.loaded = false;
  Steps(1);
  EXPECT_FALSE(camera->didLoadPlayer);
  EXPECT_FLOAT_EQ(camera->followPosition.x, 0);  // the start line, no track: x 0

  a.loaded = true;
  Steps(1);
  a.position = {20, 1, -10};  // a jump ahead: the lag is held to the slack box
  Steps(1);
  // The slack allows 3 units along x, so a rider at 20 pulls the follow point to 17 in a single
  // step.
  EXPECT_FLOAT_EQ(camera->followPosition.x, 17.0f);
  a.position = {std::nanf(""), 1, -10};  // a broken target leaves the camera defined
  // A NaN that got into the follow position would stay there, since each later sum with it is NaN
  // too. Settling on x 20 further down shows that the camera recovers as well.
  Steps(1);
  EXPECT_FALSE(std::isnan(camera->followPosition.x));
  a.position = {20, 1, -10};
  Steps(120);
  const engine::Vector3 at = camera->transform().position();
  EXPECT_NEAR(at.x, 20.0f, 1e-3f);
  EXPECT_NEAR(at.z, camera->z + camera->offsetZoomedIn.z, 1e-5f);

  // The followed rider is in view and the view centre lies on its depth.
  EXPECT_TRUE(camera->IsInsideViewfrustum(a.position));
  EXPECT_FALSE(camera->IsInsideViewfrustum({a.position.x + 200, a.position.y, a.position.z}));
  EXPECT_FALSE(camera->IsInsideViewfrustum({at.x, at.y, at.z - 5}));  // behind the camera
  // The centre of the view is taken where it meets the plane at the given depth. A plane behind
  // the camera has no such point, hence the empty result for at.z - 1.
  auto centre = camera->ViewCenterInWorld(-10);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->z, -10.0f, 1e-5f);
  EXPECT_LT(centre->y, at.y);  // it looks a little down
  EXPECT_FALSE(camera->ViewCenterInWorld(at.z - 1).has_value());
  // The full view height is twice the distance times the tangent of half the field of view, here
  // 20 of 40 degrees.
  EXPECT_NEAR(camera->ViewHeightInWorld(-10), 2 * std::tan(20 * 3.14159265f / 180) * (-10 - at.z), 1e-3f);
}

TEST_F(RaceCameraTest, KeepsItsLagWhileTheGameCoreIsPaused) {
  Rider a;
  a.position = {0, 0, -10};
  camera->ChangeTarget(&a);
  // Half a unit a step is 30 units a second, and the camera trails by a constant distance once it
  // has settled.
  Steps(120, [&] { a.position.x += 0.5f; });  // a steady run: a steady lag
  const float lag = a.position.x - camera->followPosition.x;
  // Guards the checks below: with hardly any lag, holding it and losing it would look the same.
  ASSERT_GT(lag, 2.0f);
  // The rider stops moving here, so without the pause the follow point would catch up. The last
  // part proves that by clearing the flag and watching the lag fall to zero.
  camera->isGameCorePaused = true;  // the rewind holds the rider still
  Steps(120);
  EXPECT_NEAR(a.position.x - camera->followPosition.x, lag, 1e-2f);
  camera->isGameCorePaused = false;
  Steps(120);
  EXPECT_NEAR(a.position.x - camera->followPosition.x, 0.0f, 1e-3f);
}

// Tries both sides of the limit: 31 units jump, 29 leave the camera where it is for ordinary
// following to handle.
TEST_F(RaceCameraTest, ARestartBeyondThirtyUnitsJumpsAheadAndGlidesBackWithinASecond) {
  for (float distance : {31.0f, 29.0f}) {
    Rider a;
    a.position = {0, 1, -10};
    camera->ChangeTarget(&a);
    // Both rounds share one camera, and the first may leave a remainder of up to 1e-5, which would
    // fail the exact comparison with zero in the second.
    camera->restartTimeDuration = 0;
    Steps(120);
    const engine::Vector3 at = camera->transform().position();
    // The distance counts from the camera's own position, not from the follow point, so the rider
    // is placed relative to the transform.
    a.position = {at.x - distance, at.y, -10};
    camera->OnRestart();
    if (distance > 30) {
      // From 31 units away the camera lands 30 ahead of the rider at once, inside OnRestart, and
      // covers the rest over the following second.
      EXPECT_FLOAT_EQ(camera->transform().position().x, a.position.x + 30) << distance;
      EXPECT_FLOAT_EQ(camera->restartTimeDuration, 1.0f);
      Steps(60);
      EXPECT_LE(camera->restartTimeDuration, 1e-5f);
      EXPECT_NEAR(camera->followPosition.x, a.position.x, 0.2f);
    } else {
      EXPECT_EQ(camera->restartTimeDuration, 0.0f) << distance;
      EXPECT_EQ(camera->transform().position().x, at.x);
    }
  }
}

TEST_F(RaceCameraTest, ZoomsOutOverTwoSecondsOfTheOpenGate) {
  Rider a;
  a.position = {0, 0, -10};
  camera->ChangeTarget(&a);
  Steps(10);
  EXPECT_EQ(camera->zoomOutProgressionTime, 0.0f) << "the gate is shut: no zoom";
  const float zoomedIn = camera->z + camera->offsetZoomedIn.z;
  const float out = camera->z + camera->offset.z;
  EXPECT_NEAR(camera->transform().position().z, zoomedIn, 1e-5f);
  float last = zoomedIn;
  for (float t : {0.5f, 1.0f, 1.5f}) {
    // There is no level and so no gate to advance the time; the test writes the progress itself
    // and one step turns it into a position.
    camera->zoomOutProgressionTime = t;
    Steps(1);
    const float zNow = camera->transform().position().z;
    EXPECT_LT(zNow, last) << t;
    last = zNow;
  }
  camera->zoomOutProgressionTime = 2;
  Steps(1);
  EXPECT_NEAR(camera->transform().position().z, out, 1e-4f);
}

TEST_F(RaceCameraTest, PushedUpOutOfTheGroundAndLetDownWhileRacing) {
  auto hill = Track({{0, 20}, {300, 20}});
  hill->BuildCache(0.2f);
  camera->track = hill.get();
  Mode mode;
  camera->gameMode = &mode;
  Rider a;
  // At a rider height of 1 the target height is at most 1 + 0.1 h, far under the ground at 20, so
  // the track clamp has to lift the camera.
  a.position = {104, 1, -10};  // a rider deep below the ground would take the camera into it
  camera->ChangeTarget(&a);
  camera->currentPlayer = &a;
  Steps(1);
  const engine::Vector3 at = camera->transform().position();
  // The least clearance over the ground is half of offsetZoomedIn.y, measured at the camera's x
  // and not at the rider's.
  EXPECT_GE(at.y, hill->GetCachedTopSurfaceLevel(at.x) + camera->offsetZoomedIn.y * 0.5f - 1e-4f);
  EXPECT_GT(camera->clampToTrackOffset, 0.0f);
  a.position = {104, 40, -10};  // high above: the push-up decays at 6 a second
  const float before = camera->clampToTrackOffset;
  Steps(1);
  // One step takes off 6 / 60 = 0.1, and the offset stops at zero instead of going negative.
  EXPECT_NEAR(camera->clampToTrackOffset, std::max(0.0f, before - 6 * engine::Time::fixedDeltaTime()), 1e-4f);
}

TEST_F(RaceCameraTest, TargetModes) {
  Rider a, b, c;
  a.name = "a", b.name = "b", c.name = "c";
  a.distance = 10, b.distance = 30, c.distance = 20;
  a.position.z = -14, b.position.z = -12, c.position.z = -10;
  // Tracked out of order on purpose, so that the sorted list cannot come from the order of the
  // calls.
  for (Rider* r : {&c, &a, &b}) camera->Track(r);
  EXPECT_EQ(camera->players, (std::vector<RaceCameraTarget*>{&a, &b, &c})) << "by sled depth";

  camera->currentPlayer = &a;
  Steps(30);  // the first target update at 0.5 s
  EXPECT_EQ(camera->currentTarget, &a);
  // A new currentPlayer is picked up only at the next half-second update: 29 steps change nothing,
  // the thirtieth switches. The count works because the 30 steps before ended exactly on an
  // update.
  camera->currentPlayer = &b;
  Steps(29);
  EXPECT_EQ(camera->currentTarget, &a);
  Steps(1);
  EXPECT_EQ(camera->currentTarget, &b);

  // The mode change takes effect in the call itself, without waiting for an update.
  camera->SetMode(RaceCamera::Mode::SpectatePlayer);
  EXPECT_EQ(camera->spectatePlayer, &a);
  EXPECT_EQ(camera->currentTarget, &a);
  // Stepping goes by distance, b 30, c 20, a 10, and does not wrap: before a there is nobody and
  // after b there is nobody, so the choice stays put.
  camera->PreviousPlayer();  // a is the last by distance
  EXPECT_EQ(camera->spectatePlayer, &a);
  camera->NextPlayer();
  EXPECT_EQ(camera->spectatePlayer, &c);
  camera->NextPlayer();
  EXPECT_EQ(camera->currentTarget, &b);
  camera->NextPlayer();  // b leads
  EXPECT_EQ(camera->spectatePlayer, &b);
  camera->FollowName("a");
  EXPECT_EQ(camera->currentTarget, &a);

  // The leader: finished before unfinished, finished by time.
  c.finished = true, c.time = 50;
  // Ranking gives a (finished in 40), c (finished in 50), then b, although b has the greatest
  // distance.
  a.finished = true, a.time = 40;
  camera->SetMode(RaceCamera::Mode::SpectateLeader);
  // Starts from a target that is not the leader, so the update has something to change.
  camera->ChangeTarget(&b);
  Steps(30);
  EXPECT_EQ(camera->currentTarget, &a);
  // The leader update reorders the players list itself, which was sorted by depth until now.
  EXPECT_EQ(camera->players, (std::vector<RaceCameraTarget*>{&a, &c, &b}));

  camera->SetMode(RaceCamera::Mode::SpectateAction);
  camera->ChangeTarget(&c);
  Steps(60);
  EXPECT_EQ(camera->currentTarget, &c);

  camera->Untrack(&c);  // a participant leaving is never followed again
  // Untrack clears the target in the call, so no pointer to the departed rider is left for the
  // next step.
  EXPECT_EQ(camera->currentTarget, nullptr);
  EXPECT_EQ(camera->players.size(), 2u);
}

TEST_F(RaceCameraTest, ShortStartWaitsForTheLoadingScreenAndItsClipShowsHUDAndNameTag) {
  HUD::instance()->game()->SetHidden(true);
  ASSERT_FALSE(HUD::instance()->isShowingGame());
  // Cleared after the HUD was hidden by hand, so that call is not in the log the checks read.
  HUDCallLog::Clear();
  Rider a, b;
  a.position.z = -14, b.position.z = -10;
  camera->Track(&a);
  camera->Track(&b);
  camera->ChangeTarget(&a);
  LoadingScreen::OpenImmediate();
  int started = 0;
  camera->PlayStartAnimation([&] { ++started; });
  Steps(30);
  EXPECT_EQ(started, 0) << "behind the loading screen";
  EXPECT_NEAR(camera->camAnimScript->PositionOffset().x, 6.0f, 1e-4f) << "held on the clip's first frame";
  LoadingScreen::weakInstance()->Close();
  // Whole frames are needed here for the closing loading screen; the start action runs once within
  // them.
  for (int i = 0; i < 40; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(started, 1);

  // Taken as a base so that only calls during the clip count. The HUD event lies in its last half
  // second: no new call after 60 steps, exactly one after 90.
  const int64_t shown = HUDCallLog::Count("HUDGame.SetHidden");
  Steps(60);  // 1 s of the 1.5 s clip
  EXPECT_EQ(a.tagCalls, (std::vector<std::string>{"show local remain"}));
  EXPECT_TRUE(b.tagCalls.empty());
  EXPECT_EQ(HUDCallLog::Count("HUDGame.SetHidden"), shown);
  Steps(30);
  EXPECT_EQ(HUDCallLog::Count("HUDGame.SetHidden"), shown + 1);
  EXPECT_EQ(HUDCallLog::Calls().back().ToString(), "HUDGame.SetHidden 0");
  EXPECT_TRUE(HUD::instance()->isShowingGame());
  EXPECT_NEAR(camera->camAnimScript->PositionOffset().x, 0.0f, 1e-5f) << "the clip ends on the follow position";
}

TEST_F(RaceCameraTest, WithTheStartAnimationSwitchedOffTheHUDShowsAndTheStartActionRuns) {
  HUD::instance()->game()->SetHidden(true);
  ASSERT_FALSE(HUD::instance()->isShowingGame());
  HUDCallLog::Clear();
  // Both overloads read this preference. With 0 each runs its action before returning and shows
  // the HUD, hence two starts and two SetHidden calls.
  engine::Preferences::SetInt(RaceCamera::kStartAnimationPreference, 0);
  Mode mode;
  int started = 0;
  camera->PlayStartAnimation([&] { ++started; });
  camera->PlayStartAnimation(&mode, RaceCameraAnimator::RaceCamAnimationType::FocusOnYou, [&] { ++started; });
  EXPECT_EQ(started, 2);
  EXPECT_EQ(HUDCallLog::Count("HUDGame.SetHidden"), 2);
  EXPECT_TRUE(HUD::instance()->isShowingGame());
  EXPECT_FALSE(camera->camAnimScript->animatorEnabled);
}

TEST_F(RaceCameraTest, FlyInStyleAndTheLoadedOpponentsBlend) {
  Mode mode;
  mode.loaded = true;
  Rider a, b;
  a.position.z = -14, b.position.z = -10;
  camera->Track(&a);
  camera->Track(&b);
  bool started = false;
  // No loading screen is open, so the start action runs within the call. The style arrives in the
  // animator as the integer AnimType, 2 for FocusOnYou.
  camera->PlayStartAnimation(&mode, RaceCameraAnimator::RaceCamAnimationType::FocusOnYou, [&] { started = true; });
  EXPECT_TRUE(started);
  EXPECT_EQ(a.tagCalls, (std::vector<std::string>{"hide"}));
  RaceCameraAnimator& anim = *camera->camAnimScript;
  EXPECT_EQ(anim.state(), RaceCamera::kStartState);
  EXPECT_EQ(anim.GetInteger("AnimType"), 2);
  Steps(30);  // the clip's opponents check
  EXPECT_EQ(anim.GetFloat("Blend"), 1.0f);
  // The opponents still count as loaded, so the blend falling back to 0 comes from the style
  // alone.
  anim.SetRaceCamAnimStyle(static_cast<int>(RaceCameraAnimator::RaceCamAnimationType::Normal));
  anim.CheckForLoadedOpponents();
  EXPECT_EQ(anim.GetFloat("Blend"), 0.0f) << "only the focus styles blend";
  anim.SetInteger("AnimType", 3);
  mode.loaded = false;
  anim.CheckForLoadedOpponents();
  EXPECT_EQ(anim.GetFloat("Blend"), 0.0f);

  camera->SkipStartAnimation();
  EXPECT_EQ(anim.state(), RaceCamera::kStartNoBillboardState);
  EXPECT_NEAR(anim.PositionOffset().x, 0.0f, 1e-5f);
}

TEST_F(RaceCameraTest, FinishClipConfettiByPlaceAndRestartClearsThem) {
  ASSERT_FALSE(camera->firstPlaceConfetti.empty());
  ASSERT_FALSE(camera->secondOrThirdPlaceConfetti.empty());
  // Goes by the activeSelf flag of each game object, so it tells whether the effect is switched
  // on, not whether it is emitting.
  auto active = [](const std::vector<engine::ParticleSystem*>& list) {
    bool any = false;
    for (auto* ps : list) any = any || ps->gameObject().activeSelf();
    return any;
  };
  struct Case {
    int placement;
    bool first, secondOrThird;
  };
  // Placement counts from zero: 0 is first, 1 and 2 are second and third, 3 gets nothing. A
  // placement of -1 is treated as first.
  for (Case c : {Case{0, true, false}, Case{-1, true, false}, Case{1, false, true}, Case{2, false, true},
                 Case{3, false, false}}) {
    // Without the stop, effects from the previous placement would still be active and spoil the
    // next case.
    camera->StopConfettiFX();
    camera->StartConfettiFX(c.placement);
    EXPECT_EQ(active(camera->firstPlaceConfetti), c.first) << c.placement;
    EXPECT_EQ(active(camera->secondOrThirdPlaceConfetti), c.secondOrThird) << c.placement;
  }
  camera->StartConfettiFX(0);
  EXPECT_TRUE(camera->firstPlaceConfetti.front()->isPlaying());

  Rider a;
  camera->ChangeTarget(&a);
  camera->SkipStartAnimation();
  Steps(2);
  camera->PlayFinishLineAnimation();
  // The finish state is checked after a tick, which gives the animator a step to change over.
  Steps(1);
  EXPECT_EQ(camera->camAnimScript->state(), RaceCamera::kFinishState);
  camera->OnRestart();
  // kFinishState names both the animator state and the bool parameter. OnRestart clears the
  // parameter, the confetti and the clip offset in the call, with no tick in between.
  EXPECT_FALSE(camera->camAnimScript->GetBool(RaceCamera::kFinishState));
  EXPECT_FALSE(active(camera->firstPlaceConfetti));
  EXPECT_EQ(camera->camAnimScript->PositionOffset().x, 0.0f);
}

TEST_F(RaceCameraTest, ShakeRunsOnUnscaledTimeAndIsBlockedForASecondAfterStop) {
  CameraShake& shake = *camera->cameraShake;
  Rider a;
  camera->ChangeTarget(&a);
  Steps(1);
  // Comparable later only because the time scale of 0 and the resting rider keep the follow motion
  // out of the position.
  const engine::Vector3 rest = camera->transform().localPosition();
  engine::Time::SetTimeScale(0);  // the race stands still; the shake goes on
  shake.DoCameraShake(0.5f, 0.3f);
  engine::Engine::StepFrame();
  const engine::Vector3 d = camera->transform().localPosition() - rest;
  EXPECT_GT(d.magnitude(), 0.0f);
  EXPECT_LE(d.magnitude(), 0.3f);
  // With the frame above this makes 32, just over the 30 that half a second takes at sixty a
  // second. The position must then return exactly to rest, with no drift left behind.
  for (int i = 0; i < 31; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(shake.shakeDuration, 0.0f);
  EXPECT_EQ(camera->transform().localPosition(), rest);

  engine::Time::SetTimeScale(1);
  shake.StopShake();
  // 55 frames fall short of the one-second block and a shake is refused; 10 more pass it and the
  // same call is accepted.
  for (int i = 0; i < 55; ++i) engine::Engine::StepFrame();
  shake.DoCameraShake(0.5f);
  EXPECT_EQ(shake.shakeDuration, 0.0f) << "blocked";
  for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
  shake.DoCameraShake(0.5f);
  EXPECT_EQ(shake.shakeDuration, 0.5f);
}

TEST_F(RaceCameraTest, SpeedLinesFollowTheLandingBonusAndNitro) {
  // Overrides the hooks that feed the speed lines, which Rider leaves alone.
  struct Booster : Rider {
    float bonus = 0;
    bool nitro = false;
    bool isProtagonist() const override { return true; }
    float landingBonusAmount() const override { return bonus; }
    bool isBurningNitro() const override { return nitro; }
  } a;
  camera->ChangeTarget(&a);
  a.bonus = 0.5f;  // a small bonus shows nothing
  Steps(5);
  EXPECT_EQ(camera->speedLinesAmount, 0.0f);
  EXPECT_FALSE(camera->nitroSpeedLines->gameObject().activeSelf());
  a.nitro = true;
  // Each round runs an engine frame and then a camera step; after twenty the amount has risen to
  // its full value of 1.
  for (int i = 0; i < 20; ++i) {
    engine::Engine::StepFrame();
    Steps(1);
  }
  EXPECT_NEAR(camera->speedLinesAmount, 1.0f, 1e-5f);
  EXPECT_EQ(camera->camAnimScript->GetFloat("speedBoost"), camera->speedLinesAmount);
  EXPECT_TRUE(camera->nitroSpeedLines->gameObject().activeSelf());
  camera->cameraShake->DoCameraShake(0.2f);
  // A shake drops the amount to zero in one step instead of fading it.
  Steps(1);
  EXPECT_EQ(camera->speedLinesAmount, 0.0f) << "no speed lines during a shake";
}

TEST_F(RaceCameraTest, CameraLogWritesOneLineAStep) {
  const std::string path = (dir_ / "cam.csv").string();
  // The result carries an error message, so an empty one means the file was opened.
  ASSERT_FALSE(camera->OpenCameraLog(path).has_value());
  Rider a;
  a.position = {3, 1, -10};
  camera->ChangeTarget(&a);
  Steps(3);
  // Closed before reading, so that the lines are written out to the file.
  camera->CloseCameraLog();
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], CameraLog::kHeader);
  std::vector<float> v;
  // The last row is used because the camera still stands where the third step left it. Columns 5
  // and 6 match the rider's x of 3 and y of 1.
  std::stringstream row(lines[3]);
  for (std::string cell; std::getline(row, cell, ',');) v.push_back(std::stof(cell));
  ASSERT_EQ(v.size(), 7u);
  EXPECT_NEAR(v[1], camera->transform().position().x, 1e-3f);
  EXPECT_NEAR(v[4], 40.0f, 1e-3f);
  EXPECT_NEAR(v[5], 3.0f, 1e-3f);
  EXPECT_NEAR(v[6], 1.0f, 1e-3f);

  // A missing folder comes back as a message naming the file, not as an exception.
  const auto error = camera->OpenCameraLog((dir_ / "no-such-folder" / "cam.csv").string());
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("cam.csv"), std::string::npos);
}

TEST_F(RaceCameraTest, AttachedToALevelItFramesTheStartLineAndZoomsOnceTheGateOpens) {
  auto levelObject = engine::GameObject::Create("Level");
  Level* level = levelObject->AddComponent<Level>();
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "camera_track";
  level->levelData = std::make_shared<LevelData>(meta);
  level->levelData->trackData = Track({{0, 3}, {400, 3}});
  level->levelData->AddExtents();
  // Built after AddExtents, so the cached heights are taken from the finished track.
  level->levelData->trackData->BuildCache(0.2f);
  auto gate = engine::GameObject::Create("StartingLine");
  level->startingLine = gate->AddComponent<StartingLine>();
  auto plainObject = engine::GameObject::Create("RaceCamera");
  plainObject->AddComponent<engine::Camera>();
  level->raceCamera = plainObject->AddComponent<RaceCameraBase>();
  level->raceCamera->level = level;
  // A handle can tell that its component is gone, which the raw pointer could not. Attach must
  // replace the plain camera on the same game object, and a second call must return the existing
  // one.
  engine::Handle<RaceCameraBase> plain(level->raceCamera);

  RaceCamera* cam = RaceCamera::Attach(*level, asset);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(level->raceCamera, cam);
  EXPECT_EQ(&cam->gameObject(), plainObject.Get());
  EXPECT_FALSE(plain.IsAlive());
  EXPECT_EQ(RaceCamera::Attach(*level, asset), cam) << "once";
  EXPECT_LE(cam->maxZ, RaceCameraBase::kFramingZ) << "no nearer than the level was built for";

  cam->FixedTick(engine::Time::fixedDeltaTime());  // nobody loaded: the start line
  const float startX = level->levelData->startLinePosition();
  EXPECT_NEAR(cam->transform().position().x, startX, 1e-4f);
  EXPECT_NEAR(cam->followPosition.y, level->levelData->trackData->GetCachedTopSurfaceLevel(startX), 1e-3f)
      << "on the ground at the line";

  Rider a;
  a.position = {startX, 1, -10};
  cam->ChangeTarget(&a);
  for (int i = 0; i < 30; ++i) cam->FixedTick(engine::Time::fixedDeltaTime());
  EXPECT_EQ(cam->zoomOutProgressionTime, 0.0f);
  level->startingLine->Open(false);
  for (int i = 0; i < 150; ++i) cam->FixedTick(engine::Time::fixedDeltaTime());
  // 150 steps are 2.5 seconds. The time runs on past the 2 seconds of the curve, while the
  // position stays at the full zoom-out.
  EXPECT_NEAR(cam->zoomOutProgressionTime, 2.5f, 1e-4f);
  EXPECT_NEAR(cam->transform().position().z, cam->z + cam->offset.z, 1e-4f);
}

TEST(RaceCameraAssetTest, ReadsTheShippedAssetAndRejectsBadOnes) {
  const RaceCameraAsset a = RaceCameraAsset::Load(std::string(GLIMRA_SOURCE_DATA_DIR) + "/Player/RaceCamera.json");
  EXPECT_EQ(a.zoomOutAnimation.Evaluate(2), 1.0f) << "a 2 s zoom";
  EXPECT_EQ(a.zoomOutAnimation.Evaluate(0), 0.0f);
  for (const char* clip : {"Start", "Start NoBillboard", "Finish"}) EXPECT_EQ(a.clips.count(clip), 1u) << clip;
  EXPECT_LT(a.offset.z, a.offsetZoomedIn.z) << "zooming out moves the camera back";

  // Each text breaks one thing and leaves out all other keys, so the message has to name the bad
  // value and not a missing key. The curve fails because its times go from 1 back to 0, the clip
  // because its event at 2 lies past its length of 1.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"offset": [0, 1]})", "offset"},
      {R"({"fieldOfView": 0})", "fieldOfView"},
      {R"({"zoomOutAnimation": [[1, 0], [0, 1]]})", "rise"},
      {R"({"clips": {"Start": {"length": 1, "events": [{"time": 2, "function": "ShowHUD"}]}}})", "outside"},
      {R"({"targetSampleCount": 1})", "targetSampleCount"},
      {R"({"confetti": {"firstPlace": [{"count": 100000}]}})", "count"},
  };
  for (const auto& [text, word] : bad) {
    // Caught by hand because EXPECT_THROW does not check the message. Reaching ADD_FAILURE means
    // that the bad text was accepted.
    try {
      RaceCameraAsset::FromJson(nlohmann::ordered_json::parse(text), "RaceCamera.json");
      ADD_FAILURE() << text;
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
    }
  }
  // A file that cannot be read is an IOError, kept apart from the FormatError for bad contents.
  EXPECT_THROW(RaceCameraAsset::Load("/nonexistent/RaceCamera.json"), ZarnothUtils::IOError);
}

}  // namespace
