// The garage cameras of a loaded background: the viewpoints each request targets, the camera's
// move and arrival, the podium picture, the drag rotation, the swipe tracking, the posed rider's
// animator and the breathing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shared/TempDir.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/PreviewControls.h"
#include "menuscene/RiderAnimators.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

using engine::Vector3;

// Each test gets a freshly loaded background and works on its camera manager. background_ and
// cameras_ are plain pointers taken once in SetUp, so a test that unloads the background must not
// use them afterwards; it asks MenuBackground::current() again after a new Load.
class GarageCamerasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    // The path is switched before the reset and the load, so user data looked up under it during
    // loading comes from the temporary directory and not from the machine's own.
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Engine::Reset();
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    // Loading finishes over several engine steps, so the callback only sets a flag and the engine
    // is stepped until it is seen. A failed ASSERT here skips the test body, but googletest still
    // runs TearDown.
    ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 10));
    background_ = MenuBackground::current();
    ASSERT_NE(background_, nullptr);
    cameras_ = background_->shopCameraManager.Get();
    ASSERT_NE(cameras_, nullptr);
  }
  // Reverses SetUp: the background goes first, one frame lets the unload take effect, then the
  // engine is reset. The saved path comes back last, so nothing above runs against the real data
  // directory.
  void TearDown() override {
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
  }
  engine::Camera& main() { return *cameras_->mainCamera; }
  // Steps until the camera has arrived; false when it never does.
  bool Arrive() {
    // Call it after a request: with no target isLerpDone() stays false, and the stepping would run
    // to its limit.
    return engine::Engine::StepUntil([this] { return cameras_->isLerpDone(); }, 600);
  }

  // Kept so that TearDown can hand the process-wide path back to whatever runs next.
  std::string saved_;
  testkit::TempDir dir_;
  MenuBackground* background_ = nullptr;
  ShopCameraManager* cameras_ = nullptr;
};

// The viewpoints are camera components that stay disabled and only lend their pose and settings. A
// second enabled camera would draw over the main one or beside it.
TEST_F(GarageCamerasTest, OnlyTheMainCameraDrawsAndNothingIsTargetedAtFirst) {
  EXPECT_TRUE(main().enabled());
  EXPECT_EQ(background_->mainCamera, &main());
  int viewpoints = 0;
  // The search passes true, as a viewpoint on an inactive object has to be counted too.
  for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>(true)) {
    if (c == &main()) continue;
    ++viewpoints;
    EXPECT_FALSE(c->enabled()) << c->gameObject().name;
  }
  EXPECT_EQ(viewpoints, 17);
  EXPECT_EQ(cameras_->targetViewName(), "none");
  // Having no target does not count as having arrived, so code waiting for arrival can't be let
  // through before the first request.
  EXPECT_FALSE(cameras_->isLerpDone());
}

TEST_F(GarageCamerasTest, EachRequestTargetsItsViewpoint) {
  // After a gloves close-up: a gear request sets the rider's gloves flag to whether it is for
  // gloves; the sled requests leave it alone.
  struct Case {
    // One request, the viewpoint name it should leave as the target, and the value of the rider's
    // "Show Gloves" flag afterwards. Several requests share a viewpoint: Monosuit and Set both go
    // to "set", and ShowBike and ShowFullView both go to "bikes".
    std::function<void(ShopCameraManager&)> ask;
    const char* view;
    bool showGloves;
  } cases[] = {
      {[](auto& c) { c.ShowGear(RiderGearType::Gloves, false); }, "gloves", true},
      {[](auto& c) { c.ShowGear(RiderGearType::Helmet, true); }, "helmet", false},
      {[](auto& c) { c.ShowGear(RiderGearType::Monosuit, false); }, "set", false},
      {[](auto& c) { c.ShowGear(RiderGearType::Set, false); }, "set", false},
      {[](auto& c) { c.ShowGear(RiderGearType::Jersey, false); }, "jersey", false},
      {[](auto& c) { c.ShowGear(RiderGearType::Boots, false); }, "boots", false},
      {[](auto& c) { c.ShowBikePart(BikePartType::Ecu, false); }, "ecu", true},
      {[](auto& c) { c.ShowBikePart(BikePartType::Track, true); }, "track", true},
      {[](auto& c) { c.ShowBikePart(BikePartType::Engine, false); }, "engine", true},
      {[](auto& c) { c.ShowBike(7); }, "bikes", true},
      {[](auto& c) { c.ShowBikeAndRider(); }, "bikeAndRider", true},
      {[](auto& c) { c.ShowFullView(); }, "bikes", true},
  };
  engine::Animator* animator = cameras_->rider->animator.Get();
  ASSERT_NE(animator, nullptr);
  for (const auto& c : cases) {
    // Puts the flag back to true before each case, which tells "left alone" from "cleared".
    // Without it the Ecu case, running right after Boots, would find false and fail although the
    // sled request had changed nothing.
    cameras_->ShowGear(RiderGearType::Gloves, false);
    c.ask(*cameras_);
    EXPECT_EQ(cameras_->targetViewName(), c.view);
    EXPECT_EQ(animator->GetBool("Show Gloves"), c.showGloves) << c.view;
  }
  // Counted after all the requests, so a request that added a viewpoint to either list would show
  // here.
  EXPECT_EQ(cameras_->riderCameras.size(), 8u);
  EXPECT_EQ(cameras_->sledCameras.size(), 7u);
}

// Goes through the background's own calls and not the camera manager's: scrolling to a tier looks
// at the bikes, returning to the current bike looks at bike and rider.
TEST_F(GarageCamerasTest, TheBackgroundsOwnMovesPointTheCamera) {
  background_->ScrollToTier(2, false);
  EXPECT_EQ(cameras_->targetViewName(), "bikes");
  ASSERT_TRUE(Arrive());
  background_->ReturnToCurrentBike();
  EXPECT_EQ(cameras_->targetViewName(), "bikeAndRider");
  // Arrival is measured against the current target. The camera still stands at the bikes
  // viewpoint, so the new target turns a finished move back into an unfinished one with no frame
  // in between.
  EXPECT_FALSE(cameras_->isLerpDone());
  ASSERT_TRUE(Arrive());
  // Field of view and direction are compared loosely because the camera has only come close by the
  // time it counts as arrived. A dot product of 0.999 allows about 2.5 degrees between the two
  // directions.
  EXPECT_NEAR(main().fieldOfView, cameras_->bikeAndRiderCamera->fieldOfView, 0.1f);
  const Vector3 f = main().transform().forward(), g = cameras_->bikeAndRiderCamera->transform().forward();
  EXPECT_GT(Vector3::Dot(f, g), 0.999f);
}

// The camera covers a fraction of the remaining way each frame: speed times frame length, with the
// length held to 0.05 s and the result to 1. The default speed 6 gives 6 * 0.05 = 0.3 for a 0.2 s
// frame and 6 / 60 = 0.1 for a short one. Override 2 gives 0.1; override 40 gives 2, which is cut
// to 1.
TEST_F(GarageCamerasTest, AFrameMovesTheCameraByTheCappedFraction) {
  struct Case {
    const char* name;
    float overrideSpeed;
    double frame;
    float fraction;
  } cases[] = {
      {"a long frame is capped at 0.05 s", 0, 0.2, 0.3f},
      {"an override of zero or below keeps 6", -1, 0.2, 0.3f},
      {"a short frame", 0, 1.0 / 60, 0.1f},
      {"an override speed", 2, 0.2, 0.1f},
      {"a speed high enough moves all the way", 40, 0.05, 1.0f},
  };
  engine::Camera& target = *cameras_->bikesCamera;
  for (const auto& c : cases) {
    // Every case starts without a target, exactly 10 units beside the viewpoint and already turned
    // its way, so the distance left depends on the fraction alone.
    cameras_->targetCamera = nullptr;
    main().transform().SetPosition(target.transform().position() + Vector3{10, 0, 0});
    main().transform().SetRotation(target.transform().rotation());
    cameras_->cameraAnimationOverrideSpeed = c.overrideSpeed;
    cameras_->targetCamera = &target;
    // One single frame of the given length in seconds; a second one would take its fraction from
    // what the first left over.
    engine::Engine::StepFrame(c.frame);
    const float left = (main().transform().position() - target.transform().position()).magnitude();
    // For example, a fraction of 0.3 leaves 7 of the 10 units, and a fraction of 1 leaves none.
    EXPECT_NEAR(left, 10 * (1 - c.fraction), 1e-3f) << c.name;
  }
}

// The limit lies between 0.02, which counts as arrived, and 0.026, which does not. The main camera
// is placed by hand and no frame runs inside the loop, so isLerpDone() has to work from the
// positions as they are at the call.
TEST_F(GarageCamerasTest, ArrivalNeedsToComeWithinTheDistance) {
  engine::Camera& target = *cameras_->glovesCamera;
  cameras_->ShowGear(RiderGearType::Gloves, false);
  background_->lockBikesUpdate = true;  // the camera stays where it is put
  for (const auto& [off, done] : {std::pair{0.03f, false}, std::pair{0.026f, false}, std::pair{0.02f, true}}) {
    main().transform().SetPosition(target.transform().position() + Vector3{0, off, 0});
    EXPECT_EQ(cameras_->isLerpDone(), done) << off;
  }
  // Locked, the camera does not move and does not take the target's mask.
  main().transform().SetPosition(target.transform().position() + Vector3{0, 1, 0});
  // A recognisable value: if the frames below copied the mask of a target that draws anything, it
  // would no longer be 0.
  main().cullingMask = 0;
  // Unlocked, three frames would have closed a good part of the 1 unit gap, so an unchanged height
  // shows that the lock holds.
  engine::Engine::StepFrames(3);
  EXPECT_FLOAT_EQ(main().transform().position().y, target.transform().position().y + 1);
  EXPECT_EQ(main().cullingMask, 0);
}

// Two writers share the main camera's mask. Hiding the scene sets it once, while a targeted
// viewpoint writes its own mask on every frame and so wins. Hiding the scene therefore lasts only
// as long as no viewpoint is targeted.
TEST_F(GarageCamerasTest, TheTargetsMaskReplacesTheCoveringScreensEveryFrame) {
  background_->SwitchSceneRenderVisibility(false, "ShopMenu");
  EXPECT_EQ(main().cullingMask, MenuBackground::renderingNothingMask);
  engine::Engine::StepFrame();
  EXPECT_EQ(main().cullingMask, MenuBackground::renderingNothingMask) << "no target: the covering mask holds";
  cameras_->ShowBikeAndRider();
  engine::Engine::StepFrame();
  EXPECT_EQ(main().cullingMask, cameras_->bikeAndRiderCamera->cullingMask);
}

TEST_F(GarageCamerasTest, TheSledViewpointsFollowThePodium) {
  // Both positions are copied before the podium moves, as the viewpoints themselves are about to
  // shift.
  const Vector3 bikes = cameras_->bikesCamera->transform().position();
  const Vector3 rider = cameras_->bikeAndRiderCamera->transform().position();
  background_->podiumTransform->transform().SetPosition(background_->podiumTransform->transform().position() +
                                                        Vector3{4, 0, 0});
  // Asking for the bikes view alone must leave both sled viewpoints shifted by the podium's 4
  // units. The podium's position is also kept in lastBikePosition.
  cameras_->ShowBike(3);
  EXPECT_NEAR(cameras_->bikesCamera->transform().position().x, bikes.x + 4, 1e-4f);
  EXPECT_NEAR(cameras_->bikeAndRiderCamera->transform().position().x, rider.x + 4, 1e-4f);
  EXPECT_NEAR(cameras_->lastBikePosition.x, background_->podiumTransform->transform().position().x, 1e-4f);
}

// The backdrop becomes a child of the close-up camera, half the far clip distance ahead of it:
// with a far plane of 100 it would stand 50 units away. That keeps it behind the gear yet inside
// what the camera can draw.
TEST_F(GarageCamerasTest, TheCloseUpBackdropStandsFacingTheViewpoint) {
  cameras_->UpdateBackgroundPosition(RiderGearType::Boots);
  engine::Camera& view = *cameras_->bootsCamera;
  engine::Transform& backdrop = cameras_->customizationMenuBackground->transform();
  EXPECT_EQ(backdrop.parent(), &view.transform());
  const Vector3 expected = view.transform().position() + view.transform().forward() * (view.farClipPlane / 2);
  EXPECT_NEAR((backdrop.position() - expected).magnitude(), 0, 1e-3f);
  // A dot product of -1 means the two forward axes are opposed, so the backdrop looks back at the
  // camera.
  EXPECT_NEAR(Vector3::Dot(backdrop.forward(), view.transform().forward()), -1, 1e-4f);
}

// Runs without the fixture because it needs a scene that holds only two of the cameras, which a
// loaded background would already have filled. Build has to find those two by object name and
// create the rest.
TEST(GarageCamerasBuild, TakesTheScenesOwnCamerasAndMakesOnlyWhatItLacks) {
  engine::Engine::Reset();
  auto root = engine::GameObject::Create("Scene");
  auto* background = root->AddComponent<MenuBackground>();
  auto holder = engine::GameObject::Create("Cameras");
  holder->transform().SetParent(&root->transform(), false);
  // Makes a named camera under the common holder. The position is set after parenting, and in
  // world space, so the holder's own placement has no influence on it.
  auto own = [&holder](const char* name, Vector3 at) {
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(&holder->transform(), false);
    go->transform().SetPosition(at);
    return go->AddComponent<engine::Camera>();
  };
  engine::Camera* bikes = own("bikesCamera", {1, 2, -9});
  engine::Camera* main = own("MainCamera", {0, 1, -5});
  // Switched off on purpose: Build must turn the main camera on, just as it must turn the
  // viewpoints off.
  main->SetEnabled(false);
  ShopCameraManager* cameras = ShopCameraManager::Build(*background);
  EXPECT_EQ(cameras->bikesCamera.Get(), bikes);
  EXPECT_FALSE(bikes->enabled()) << "a viewpoint is a marker";
  EXPECT_EQ(cameras->mainCamera.Get(), main);
  EXPECT_TRUE(main->enabled());
  EXPECT_EQ(background->mainCamera, main);
  ASSERT_TRUE(cameras->glovesCamera) << "what the scene lacks is made";
  // New viewpoints join the holder of the cameras found in the scene, so they move together with
  // them.
  EXPECT_EQ(cameras->glovesCamera->transform().parent(), &holder->transform());
  // The main camera and 17 viewpoints, two of the 18 being the scene's own. The same count after
  // the second Build shows that nothing was made twice.
  EXPECT_EQ(engine::FindObjectsOfType<engine::Camera>(true).size(), 18u);
  EXPECT_EQ(ShopCameraManager::Build(*background), cameras) << "built once";
  EXPECT_EQ(engine::FindObjectsOfType<engine::Camera>(true).size(), 18u);
  engine::Engine::Reset();
}

// ---------------------------------------------------------------- the podium picture

engine::Handle<engine::GameObject> PodiumImage(float width, float height) {
  // Order matters here. The picture is made as soon as PodiumRenderTexture is added, if a
  // background exists, and takes its size from the rectangle, so the size is set first. The
  // RawImage that shows the picture is in place before it as well.
  auto canvas = engine::CreateUIObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto image = engine::CreateUIObject("Podium", &canvas->transform());
  engine::AsRect(image->transform())->SetSizeDelta({width, height});
  image->AddComponent<engine::RawImage>();
  image->AddComponent<PodiumRenderTexture>();
  return image;
}

TEST_F(GarageCamerasTest, ThePodiumImageShowsWhatTheMainCameraSeesAndLetsItGo) {
  auto image = PodiumImage(320, 180);
  auto* podium = image->GetComponent<PodiumRenderTexture>();
  // No frame has run since the image was made: with a background loaded, the picture is there at
  // once and in the size of the rectangle.
  ASSERT_TRUE(podium->newRenderTexture);
  EXPECT_EQ(podium->newRenderTexture->width(), 320);
  EXPECT_EQ(podium->newRenderTexture->height(), 180);
  engine::Camera* picture = cameras_->renderTextureCamera();
  ASSERT_NE(picture, nullptr) << "something draws into the picture";
  // Camera, image material and component must share one texture. With two separate ones the camera
  // would draw into a picture nobody shows.
  EXPECT_EQ(picture->targetTexture, podium->newRenderTexture);
  EXPECT_EQ(image->GetComponent<engine::RawImage>()->material->GetRenderTexture("_MainTex"), podium->newRenderTexture);
  // No viewpoint is targeted in this test, so nothing overwrites these values before the picture
  // camera copies them in the next frame.
  main().fieldOfView = 25;
  main().cullingMask = 5;
  engine::Engine::StepFrame();
  EXPECT_NEAR((picture->transform().position() - main().transform().position()).magnitude(), 0, 1e-4f);
  EXPECT_EQ(picture->fieldOfView, 25);
  EXPECT_EQ(picture->cullingMask, 5);

  // A weak reference, because a shared one held by the test would itself keep the texture alive.
  // It expires only when the component, the camera and the material have all let go.
  std::weak_ptr<engine::RenderTexture> released = podium->newRenderTexture;
  engine::Destroy(image.Get());
  engine::Engine::StepFrame();
  EXPECT_EQ(cameras_->renderTextureCamera(), nullptr);
  EXPECT_TRUE(released.expired()) << "the picture goes with the image";
}

// Covers a screen that is built before its background. The component has to go on looking in its
// frame update, as nothing tells it that a background has arrived.
TEST_F(GarageCamerasTest, APodiumMadeBeforeTheBackgroundTakesItsPictureOnceOneExists) {
  MenuBackground::Unload();
  engine::Engine::StepFrame();
  auto image = PodiumImage(100, 50);
  auto* podium = image->GetComponent<PodiumRenderTexture>();
  EXPECT_FALSE(podium->newRenderTexture);
  // A frame without a background must pass quietly and leave the picture unmade.
  engine::Engine::StepFrame();
  EXPECT_FALSE(podium->newRenderTexture);
  bool done = false;
  MenuBackground::Load().Done([&done] { done = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 10));
  engine::Engine::StepFrame();
  ASSERT_TRUE(podium->newRenderTexture);
  // Asked of the current background, since cameras_ belongs to the one unloaded at the top of this
  // test.
  ASSERT_NE(MenuBackground::current()->shopCameraManager->renderTextureCamera(), nullptr);
}

// ---------------------------------------------------------------- swipes

engine::PointerEventData Pointer(int id, engine::Vector2 delta = {}) {
  // Only the id and the movement are filled in; a test that needs a position sets it itself.
  engine::PointerEventData e;
  e.pointerId = id;
  e.delta = delta;
  return e;
}

TEST_F(GarageCamerasTest, TheTouchAreaTracksAndEasesTheSwipe) {
  auto area = engine::CreateUIObject("TouchArea");
  auto* touch = area->AddComponent<MenuBackgroundTouchArea>();
  // The graphic is looked up when asked for, so one added after the touch area still counts.
  EXPECT_FALSE(touch->HasGraphic());
  area->AddComponent<engine::Image>();
  EXPECT_TRUE(touch->HasGraphic());

  auto press = Pointer(2);
  // A leftover speed from an earlier swipe, there to show that a new press stops it.
  touch->velocity = {9, 9};
  touch->OnInitializePotentialDrag(press);
  EXPECT_EQ(touch->velocity, (engine::Vector2{0, 0}));
  EXPECT_TRUE(touch->isHoldingDown);
  touch->OnBeginDrag(press);
  engine::Engine::StepFrame(0.05);  // the drag below reads this frame's length
  // Cleared so that the value checked below comes from this one drag event alone.
  touch->velocity = {};
  auto drag = Pointer(2, {10, 0});
  touch->OnDrag(drag);
  // Movement times 55 times the frame length: 10 * 55 * 0.05 = 27.5.
  EXPECT_NEAR(touch->velocity.x, 10 * 55 * 0.05f, 1e-3f);
  // While dragging it eases at 10 per second, otherwise at 1.
  const float before = touch->velocity.x;
  engine::Engine::StepFrame(0.05);
  // 10 per second over 0.05 s takes away half: 27.5 becomes 13.75. After the release, 1 per second
  // takes away a twentieth, leaving about 13.06, so the swipe runs on after the finger has gone.
  EXPECT_NEAR(touch->velocity.x, before * 0.5f, 1e-3f);
  auto other = Pointer(5);
  // Only the pointer that pressed, id 2, may end the hold; a second finger lifting must not cut
  // the swipe short.
  touch->OnPointerUp(other);
  EXPECT_TRUE(touch->isHoldingDown) << "another pointer's release";
  // The end of the drag clears both flags by itself, with no OnPointerUp for pointer 2.
  touch->OnEndDrag(press);
  EXPECT_FALSE(touch->isDragging);
  EXPECT_FALSE(touch->isHoldingDown);
  const float after = touch->velocity.x;
  engine::Engine::StepFrame(0.05);
  EXPECT_NEAR(touch->velocity.x, after * 0.95f, 1e-3f);

  // Without a background nothing eases.
  MenuBackground::Unload();
  const float still = touch->velocity.x;
  engine::Engine::StepFrame(0.05);
  EXPECT_EQ(touch->velocity.x, still);
}

// The podium ignores presses until isSwipeRotateActivated is set. The same event is sent twice, so
// the flag is the only difference between the two results.
TEST_F(GarageCamerasTest, ThePodiumTracksSwipesOnlyWhenAskedTo) {
  auto image = PodiumImage(100, 50);
  auto* podium = image->GetComponent<PodiumRenderTexture>();
  auto press = Pointer(1);
  podium->OnInitializePotentialDrag(press);
  EXPECT_FALSE(podium->isHoldingDown);
  podium->isSwipeRotateActivated = true;
  podium->OnInitializePotentialDrag(press);
  EXPECT_TRUE(podium->isHoldingDown);
}

// ---------------------------------------------------------------- drag rotation

class DragRotatorTest : public GarageCamerasTest {
 protected:
  // The fixture's SetUp comes first because it resets the engine, which would discard objects made
  // earlier. "Turned" must exist before SwitchTo looks it up by name, and its unturned rotation
  // becomes the base that a release returns to.
  void SetUp() override {
    GarageCamerasTest::SetUp();
    turned_ = engine::GameObject::Create("Turned");
    auto holder = engine::GameObject::Create("Rotator");
    rotator_ = holder->AddComponent<DragRotator>();
    rotator_->rotationForce = 0.5f;
    rotator_->elasticForce = 6;
    rotator_->SwitchTo("Turned");
  }
  // The angle is read in the range from 0 to 360, so a turn of -10 degrees shows as 350.
  float Yaw() { return turned_->transform().eulerAngles().y; }
  // The touch goes in by two routes: injected into Input, where a frame makes it current, and as a
  // pointer event handed straight to the rotator. Both use id 0 and the same position, so the
  // rotator can match the event to the touch.
  void Press(float x) {
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, {x, 100});
    engine::Engine::StepFrame();
    auto e = Pointer(0);
    e.position = {x, 100};
    rotator_->OnPointerDown(e);
  }
  engine::Handle<engine::GameObject> turned_;
  DragRotator* rotator_ = nullptr;
};

TEST_F(DragRotatorTest, DraggingTurnsAboutUpAndReleaseTurnsBack) {
  Press(100);
  engine::Input::InjectTouch(0, engine::TouchPhase::Moved, {120, 100});
  engine::Engine::StepFrame();
  // 20 px to the right at 0.5 degrees per pixel: 10 degrees the other way.
  EXPECT_NEAR(Yaw(), 350, 0.01f);
  // The turn follows each frame's movement and not the distance from the press. Otherwise the
  // resting finger, still 20 px from its start, would turn the target by another 10 degrees.
  engine::Engine::StepFrame();
  EXPECT_NEAR(Yaw(), 350, 0.01f) << "no movement, no turn";
  auto up = Pointer(0);
  rotator_->OnPointerUp(up);
  EXPECT_TRUE(rotator_->isRotatingBack);
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return !rotator_->isRotatingBack; }, 600));
  // Compared exactly: easing alone would only come near the base, so the last step has to set the
  // rotation outright.
  EXPECT_EQ(turned_->transform().rotation(), rotator_->baseRotation) << "it ends exactly on the base";
}

// From 0.9 degrees a single frame finishes the turn back. The flag is set by hand, so no press or
// drag is needed to get there.
TEST_F(DragRotatorTest, AnAngleUnderADegreeEndsTheTurnBackAtOnce) {
  turned_->transform().SetRotation(engine::Quaternion::Euler(0, 0.9f, 0));
  rotator_->isRotatingBack = true;
  engine::Engine::StepFrame();
  EXPECT_FALSE(rotator_->isRotatingBack);
  EXPECT_EQ(turned_->transform().rotation(), rotator_->baseRotation);
}

TEST_F(DragRotatorTest, SwitchingGivesTheOldTargetItsRotationBack) {
  turned_->transform().SetRotation(engine::Quaternion::Euler(0, 40, 0));
  rotator_->isRotatingBack = true;
  // Has to exist before the call, as it captures what is logged while it is alive.
  engine::LogCapture log;
  rotator_->SwitchTo("NoSuchObject");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No game object NoSuchObject found."));
  EXPECT_FALSE(rotator_->isRotatingBack);
  // The old target gets its base rotation back even though the new name is not found. The 40
  // degree turn must not stay on an object nobody is turning any more.
  EXPECT_NEAR(Yaw(), 0, 0.01f);
  EXPECT_EQ(rotator_->target.Get(), &turned_->transform()) << "the old target is kept";

  // The overload that takes a transform needs no lookup. The base is taken from the new target as
  // it stands, here 30 degrees, so a later release returns to that and not to zero.
  auto other = engine::GameObject::Create("Other");
  other->transform().SetRotation(engine::Quaternion::Euler(0, 30, 0));
  rotator_->SwitchTo(&other->transform());
  EXPECT_EQ(rotator_->target.Get(), &other->transform());
  EXPECT_NEAR(engine::Quaternion::Angle(rotator_->baseRotation, engine::Quaternion::Euler(0, 30, 0)), 0, 0.01f);
}

// The target is destroyed in the middle of a press. The frame and the release that follow must
// cope with the empty target, warn, and leave neither a drag nor a turn back pending.
TEST_F(DragRotatorTest, ATargetGoneIsWarnedAbout) {
  Press(100);
  engine::Destroy(turned_.Get());
  engine::LogCapture log;
  engine::Engine::StepFrame();
  auto up = Pointer(0);
  rotator_->OnPointerUp(up);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No target game object found."));
  EXPECT_FALSE(rotator_->isRotatingBack);
  EXPECT_FALSE(rotator_->isDragging);
}

// ---------------------------------------------------------------- riders and breathing

TEST_F(GarageCamerasTest, ThePosedRidersIdleDrawChangesEveryFrame) {
  // The draw lies between 0 and 1, so starting at -1 makes the first frame count as a change. Of
  // ten frames nine must differ, which leaves room for one accidental repeat.
  engine::Animator& animator = *cameras_->rider->animator;
  float last = -1;
  int changes = 0;
  for (int i = 0; i < 10; ++i) {
    engine::Engine::StepFrame();
    const float v = animator.GetFloat("Idle State");
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
    if (v != last) ++changes;
    last = v;
  }
  EXPECT_GE(changes, 9);
}

TEST_F(GarageCamerasTest, TheVictoryRiderCheersAndStaysTheWinner) {
  auto go = engine::GameObject::Create("PodiumRider");
  auto* animator = go->AddComponent<engine::Animator>();
  animator->SetController(RiderAnimatorController());
  auto* rider = go->AddComponent<VictoryRider>();
  // One frame for the rider component to start up before it is told anything.
  engine::Engine::StepFrame();
  rider->SetIsWinner(true);
  rider->PlayVictory();
  engine::Engine::StepFrames(3);
  // After three frames the animator may still be blending into the cheer, so a running transition
  // is accepted as well.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Victory") || animator->IsInTransition());
  engine::Engine::StepFrames(120);
  // The cheer plays once and then gives way to the winner's pose, which lasts until the flag is
  // cleared; after that the rider goes back to "Idle".
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Is Winner");
  rider->SetIsWinner(false);
  engine::Engine::StepFrames(60);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
}

// One object per case. In position mode the offset is added to the start position; in rotation
// mode the position must stay exactly where it was.
TEST(NoiseMovement, BreathesAboutTheStartAndKeepsRotationsUnit) {
  engine::Engine::Reset();
  struct Case {
    const char* name;
    bool rotation, freezeY;
  } cases[] = {{"position", false, false}, {"position, y frozen", false, true}, {"rotation", true, false}};
  for (const auto& c : cases) {
    auto go = engine::GameObject::Create(c.name);
    // The start pose is set before the component is added, as the breathing moves about the pose
    // it finds. Values other than zero reveal a movement about the origin.
    go->transform().SetLocalPosition({1, 2, 3});
    go->transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    auto* breathing = go->AddComponent<NoiseMovement>();
    breathing->breathingForce = 0.4f;
    breathing->breathingSpeed = 3;
    breathing->rotation = c.rotation;
    breathing->freezeY = c.freezeY;
    float moved = 0;
    for (int i = 0; i < 120; ++i) {
      engine::Engine::StepFrame();
      // The offset depends on the time alone, so asking again after the frame gives the same value
      // the component has just applied.
      const Vector3 d = breathing->Offset(engine::Time::time());
      // The offset goes half the force to either side: 0.4 / 2 = 0.2.
      EXPECT_LE(std::fabs(d.x), 0.2f) << c.name;
      if (c.freezeY) {
        EXPECT_EQ(d.y, 0) << c.name;
      }
      const engine::Quaternion q = go->transform().localRotation();
      // The square root of a quaternion's dot product with itself is its length. Adding noise to
      // the components without normalising would move it away from 1.
      EXPECT_NEAR(std::sqrt(engine::Quaternion::Dot(q, q)), 1, 1e-5f) << c.name;
      if (c.rotation) {
        EXPECT_EQ(go->transform().localPosition(), (Vector3{1, 2, 3})) << c.name;
        moved = std::max(moved, engine::Quaternion::Angle(q, engine::Quaternion::Euler(0, 90, 0)));
      } else {
        const Vector3 p = go->transform().localPosition();
        EXPECT_NEAR(p.x, 1 + d.x, 1e-5f) << c.name;
        if (c.freezeY) {
          EXPECT_EQ(p.y, 2) << c.name;
        }
        moved = std::max(moved, (p - Vector3{1, 2, 3}).magnitude());
      }
    }
    // The other checks would also pass for an object that never moved; this one would not.
    EXPECT_GT(moved, 0) << c.name << " breathes";
  }
  engine::Engine::Reset();
}

}  // namespace
