// Screenshots with a transparent background: the colour and alpha unmixed from the two
// backgrounds, a rig's picture written as a PNG (subject opaque, background clear), a second
// picture in the same second refused, and the camera indices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/Graphics.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "menus/devtools/Screenshots.h"
#include "shared/FreshMenus.h"
#include "shared/TempDir.h"

using namespace engine;

namespace {

// Checks that transparency is recovered from two renders of the same view, one over black and one
// over white, first as plain pixel arithmetic and then through a real render. The fixture builds a
// camera and a quad on a headless device and points the persistent data path at a temporary
// folder. TakePhoto only records the request and the chosen camera; the next engine step makes the
// picture, and the tests then read the folder, the log and the camera's state.
TEST(TransparentScreenshot, UnmixesColourAndAlphaFromTheTwoBackgrounds) {
  struct Case {
    const char* what;
    Color32 overBlack, overWhite, want;
  } cases[] = {
      {"opaque keeps its colour", {200, 40, 10, 255}, {200, 40, 10, 255}, {200, 40, 10, 255}},
      {"background becomes clear black", {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},
      {"half see-through red", {128, 0, 0, 255}, {255, 127, 127, 255}, {255, 0, 0, 128}},
      // Sampling noise may make white darker than black: alpha stays at most 1.
      {"brighter over black", {90, 90, 90, 255}, {80, 80, 80, 255}, {90, 90, 90, 255}},
  };
  for (const Case& c : cases) {
    // The expected values follow alpha = 255 - (white - black), with the colour over black divided
    // by that alpha. Half see-through red: green is 127 over white and 0 over black, so alpha is
    // 128, and red 128 / 128 gives the full 255.
    const auto out = CaptureScreenshot::Transparent({c.overBlack}, {c.overWhite});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], c.want) << c.what;
  }
}

// A rig as the test scene holds it: one sled camera before a quad that fills its middle.
class ScreenshotRig : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    glimra::testkit::FreshMenus();
    graphics = Graphics::CreateHeadless(32, 32);
    ASSERT_NE(graphics, nullptr);
    RenderSystem::RegisterBuiltinShaders();
    // Each test its own folder: the suite runs these side by side.
    folder.emplace("screenshots");
    dir = folder->path();
    // Pictures() counts the files in this folder, so the path has to be set before a photo is
    // taken.
    Application::SetPersistentDataPath(dir.string());

    rig = GameObject::Create("rig");
    rig->layer = kOffscreenRigLayer;
    shots = rig->AddComponent<HiResScreenShots>();
    // Differs from the 32 by 32 device on purpose: a picture 40 wide shows that its size comes
    // from this field and not from the screen.
    shots->resolution = 40;
    auto cam = GameObject::Create("cam");
    cam->layer = kOffscreenRigLayer;
    cam->transform().SetParent(&rig->transform(), false);
    cam->transform().SetLocalPosition({0, 0, -2});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the height of the view, so the camera sees 2 units and the quad of 1 unit covers the
    // middle half: pixels 10 to 30 of 40. The corners are therefore background and pixel (20, 20)
    // is subject.
    camera->orthographicSize = 1;
    // The camera draws only the rig's layer, which is why the quad below is put on that layer too;
    // on another one it would be missing from the picture.
    camera->cullingMask = kOffscreenRigMask;
    // Switched off so that it takes no part in ordinary frames; the photo has to work with a
    // disabled camera.
    camera->SetEnabled(false);
    shots->bikeCameras[0] = camera;

    auto quad = GameObject::Create("quad");
    quad->layer = kOffscreenRigLayer;
    quad->transform().SetParent(&rig->transform(), false);
    auto mesh = std::make_shared<Mesh>("quad");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateBounds();
    quad->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto m = std::make_shared<Material>("Glimra/Unlit");
    m->SetColor(Color(1, 100 / 255.0f, 0, 1));
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  }
  void TearDown() override {
    // The scene goes first, while the graphics device its meshes and materials were used with
    // still exists; the folder is removed last.
    Engine::Reset();
    graphics.reset();
    folder.reset();
  }
  int Pictures() const {
    int n = 0;
    // The comparison adds 1 for a .png and 0 for other files.
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".png";
    return n;
  }
  std::unique_ptr<Graphics> graphics;
  std::optional<testkit::TempDir> folder;
  std::filesystem::path dir;
  Handle<GameObject> rig;
  HiResScreenShots* shots = nullptr;
};

TEST_F(ScreenshotRig, ThePictureIsTheSubjectOverAClearBackgroundAndItsCameraIsLeftAsItWas) {
  Camera& camera = *shots->bikeCameras[0];
  // A colour unlike black and white, so that a background left over from either render would show
  // in the comparison at the end.
  camera.backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
  LogCapture log;
  shots->TakePhoto(1);
  Engine::StepFrame();
  EXPECT_FALSE(shots->shouldTakePhoto);
  ASSERT_EQ(Pictures(), 1);
  std::string written;
  for (const auto& e : std::filesystem::directory_iterator(dir)) written = e.path().string();
  EXPECT_NE(written.find("screenshot_40x40_"), std::string::npos) << written;
  auto picture = LoadImageFile(written);
  ASSERT_TRUE(picture) << picture.error();
  const TextureRef& t = *picture;
  ASSERT_EQ(t->width(), 40);
  EXPECT_EQ(t->GetPixel32(0, 0).a, 0);
  EXPECT_EQ(t->GetPixel32(39, 39), (Color32{0, 0, 0, 0}));
  const Color32 centre = t->GetPixel32(20, 20);
  EXPECT_EQ(centre.a, 255);
  EXPECT_EQ(centre.r, 255);
  // Green was given as 100 / 255 in floating point, so one step of rounding is allowed.
  EXPECT_NEAR(centre.g, 100, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Cliiiiick!\nImage saved to\n" + written));
  EXPECT_EQ(camera.backgroundColor, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(camera.clearFlags, Camera::ClearFlags::SolidColor);
  EXPECT_FALSE(camera.targetTexture);
}

TEST_F(ScreenshotRig, ASecondPictureInTheSameSecondIsRefused) {
  // The file of this second already stands; a second boundary between the steps is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The path depends on the current second, so writing a file here first makes the coming photo
    // collide with it.
    const std::string path = shots->PhotoPath();
    { std::ofstream(path) << "first"; }
    LogCapture log;
    shots->TakePhoto(1);
    Engine::StepFrame();
    // The path has moved on, so the second changed during the attempt and the photo may have had a
    // free name. Nothing can be concluded from it, and the loop tries again.
    if (shots->PhotoPath() != path) continue;
    EXPECT_TRUE(log.Contains(LogLevel::Error, HiResScreenShots::kChargingError));
    // Each earlier attempt is expected to leave one file. If its late photo already took the new
    // second's name, this attempt's own file was written over that same name.
    EXPECT_EQ(Pictures(), 1 + attempt) << "nothing written over it";
    EXPECT_FALSE(shots->shouldTakePhoto);
    return;
  }
  FAIL() << "never two steps in one second";
}

TEST_F(ScreenshotRig, CameraIndicesChooseSledOrRiderCameras) {
  auto other = GameObject::Create("rider");
  Camera* rider = other->AddComponent<Camera>();
  shots->riderCameras[1] = rider;
  // Negative numbers choose rider cameras and positive ones sled cameras, both counted from 1: -2
  // is riderCameras[1] and 1 is bikeCameras[0].
  shots->TakePhoto(-2);
  EXPECT_EQ(shots->photoCamera.Get(), rider);
  shots->TakePhoto(1);
  EXPECT_EQ(shots->photoCamera.Get(), shots->bikeCameras[0].Get());
  // No frame has been stepped, so the request is still waiting.
  EXPECT_TRUE(shots->shouldTakePhoto);
}

}  // namespace
