// Off-screen photographs: pooled temporary targets come back for reuse, a rig on its own layer
// is seen by its camera and by no scene camera, and the read-back keeps what each texture format
// can hold.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/Renderer.h"
#include "engine/render/GLDevice.h"

using namespace engine;

namespace {

// The pool is static state shared by the whole process, so the test empties it first and last. In
// between it follows the count of targets in use: releasing a makes it the one free target that
// fits the next equal request.
TEST(RenderTargetPool, ReusesAGivenBackTargetOfTheSameKindOnly) {
  RenderTargetPool::Clear();
  auto a = RenderTargetPool::GetTemporary(32, 16, 24);
  EXPECT_EQ(RenderTargetPool::inUse(), 1u);
  auto b = RenderTargetPool::GetTemporary(32, 16, 24);
  EXPECT_NE(a, b) << "a target in use is never handed out twice";
  RenderTargetPool::ReleaseTemporary(a);
  // The result needs no name because it is a again, which now counts as in use until the loop
  // below gives it back.
  EXPECT_EQ(RenderTargetPool::GetTemporary(32, 16, 24), a);
  auto deep = RenderTargetPool::GetTemporary(32, 16, 32);
  EXPECT_NE(deep, a);
  EXPECT_EQ(RenderTargetPool::DepthBitsOf(*deep), 32);
  // Asking for 16 depth bits yields a target that reports 24, so a caller can get more depth than
  // it named.
  auto odd = RenderTargetPool::GetTemporary(8, 8, 16);
  EXPECT_EQ(RenderTargetPool::DepthBitsOf(*odd), 24);
  // Four distinct targets are out here, since the repeated request returned a, so four releases
  // bring the count to zero.
  for (auto& t : {a, b, deep, odd}) RenderTargetPool::ReleaseTemporary(t);
  // This texture never came from the pool. Releasing it must leave the count at 0 rather than take
  // one off.
  RenderTargetPool::ReleaseTemporary(std::make_shared<RenderTexture>(4, 4, 1));
  EXPECT_EQ(RenderTargetPool::inUse(), 0u);
  RenderTargetPool::Clear();
  EXPECT_EQ(RenderTargetPool::pooled(), 0u);
}

// One row of the format table: a colour before and after it passes through the format. The name
// becomes part of the test's name, so gtest needs it unique and made of letters, digits and
// underscores.
struct FormatCase {
  const char* name;
  TextureFormat format;
  Color32 in, out;
};

class Quantize : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Quantize, KeepsWhatTheFormatHolds) {
  EXPECT_EQ(QuantizeToFormat(GetParam().in, GetParam().format), GetParam().out);
}

// The formats without alpha give 255 whatever alpha went in, here 40, 7 and 100. The channel ends
// 0 and 255 survive 565 exactly, while values between them move to the nearest step.
INSTANTIATE_TEST_SUITE_P(
    Formats, Quantize,
    ::testing::Values(FormatCase{"rgba32_keeps_all", TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
                      FormatCase{"argb32_keeps_all", TextureFormat::ARGB32, {10, 20, 30, 40}, {10, 20, 30, 40}},
                      FormatCase{"rgb24_opaque", TextureFormat::RGB24, {10, 20, 30, 40}, {10, 20, 30, 255}},
                      FormatCase{"rgb565_ends_kept", TextureFormat::RGB565, {0, 255, 0, 7}, {0, 255, 0, 255}},
                      // 100 in 5 bits is 12 of 31 (98.7), in 6 bits 25 of 63 (101.2).
                      FormatCase{"rgb565_rounds", TextureFormat::RGB565, {100, 100, 100, 100}, {99, 101, 99, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// A rig: an orthographic camera drawing only the rig layer, looking at one coloured quad.
class Photograph : public EngineTest {
 protected:
  // The order matters: the engine comes first, then the device, then the shaders that the quad's
  // material names. A failed ASSERT here makes gtest skip the test body, though TearDown still
  // runs.
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(32, 32);
    ASSERT_NE(graphics, nullptr);
    RenderSystem::RegisterBuiltinShaders();
    rig = GameObject::Create("rig");
    rig->layer = kOffscreenRigLayer;
    rig->transform().SetPosition({20, 10, 10});
    auto camObject = GameObject::Create("rigCamera");
    camObject->layer = kOffscreenRigLayer;
    // Passing false keeps the child's local pose, so the camera ends up one unit in front of the
    // rig, at (20, 10, 9) in the world.
    camObject->transform().SetParent(&rig->transform(), false);
    camObject->transform().SetLocalPosition({0, 0, -1});
    rigCamera = camObject->AddComponent<Camera>();
    rigCamera->orthographic = true;
    // This is half the view's height, so the view is 1 unit high. In an 8 x 8 picture a pixel is
    // 0.125 units, and the 0.5 unit quad covers pixels 2 to 5 each way.
    rigCamera->orthographicSize = 0.5f;
    rigCamera->cullingMask = kOffscreenRigMask;
    // Alpha 0 in the background lets the tests tell a format that keeps alpha from one that turns
    // it into 255.
    rigCamera->backgroundColor = Color(0, 0, 0, 0);
    // The camera stays disabled so that DrawScene does not draw with it. Photograph is handed the
    // camera directly and works all the same.
    rigCamera->SetEnabled(false);

    auto quad = GameObject::Create("quad");
    quad->layer = kOffscreenRigLayer;
    quad->transform().SetParent(&rig->transform(), false);
    auto mesh = std::make_shared<Mesh>("quad");
    mesh->SetVertices({{-0.25f, -0.25f, 0}, {-0.25f, 0.25f, 0}, {0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}});
    // Both triangles run clockwise as the rig camera sees them.
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateBounds();
    quad->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto m = std::make_shared<Material>("Glimra/Unlit");
    // Red reads back as about 100, which 565 cannot hold exactly, so the two formats give visibly
    // different pixels.
    m->SetColor(Color(100 / 255.0f, 1, 0, 1));
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    EXPECT_EQ(RenderTargetPool::inUse(), 0u) << "every photograph gives its target back";
    EngineTest::TearDown();
  }
  std::unique_ptr<Graphics> graphics;
  Handle<GameObject> rig;
  // Borrowed: the component belongs to its game object.
  Camera* rigCamera = nullptr;
};

TEST_F(Photograph, ReadsTheRigIntoTheTextureInItsFormat) {
  Texture2D rgba(8, 8), rgb565(8, 8, true);
  rgb565.format = TextureFormat::RGB565;
  // Taken before the photograph, so a rise can only come from the photograph itself.
  const uint64_t applied = rgb565.uploadCount();
  ASSERT_TRUE(OffscreenCamera::Photograph(*rigCamera, rgba));
  ASSERT_TRUE(OffscreenCamera::Photograph(*rigCamera, rgb565, 32));
  const Color32 c = rgba.GetPixel32(4, 4);
  EXPECT_NEAR(c.r, 100, 1);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(rgba.GetPixel32(0, 0), (Color32{0, 0, 0, 0})) << "a format with alpha keeps the cleared alpha";
  // The expected value is built from the pixel just read, not from 100, so a rounding step in the
  // driver cannot upset it.
  EXPECT_EQ(rgb565.GetPixel32(4, 4), QuantizeToFormat(c, TextureFormat::RGB565));
  EXPECT_EQ(rgb565.GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
  EXPECT_GT(rgb565.uploadCount(), applied) << "the texture is applied, so its mips are made again";
  EXPECT_FALSE(rigCamera->targetTexture) << "the camera's own target is put back";
}

// The depth asked of a pooled target is the one the driver gives its framebuffer, and depth
// still sorts in it: a quad in front of the rig's quad hides it, whatever its drawing order.
TEST_F(Photograph, ATargetHasTheDepthBufferItWasAskedFor) {
  auto front = GameObject::Create("front");
  front->layer = kOffscreenRigLayer;
  front->transform().SetParent(&rig->transform(), false);
  // Half way between the rig camera at local z = -1 and the rig's quad at 0.
  front->transform().SetLocalPosition({0, 0, -0.5f});
  auto mesh = std::make_shared<Mesh>("small");
  // At 0.2 units wide it covers only pixels 3 and 4 of the 8, so pixel 2 still shows the green of
  // the quad behind.
  mesh->SetVertices({{-0.1f, -0.1f, 0}, {-0.1f, 0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3});
  mesh->RecalculateBounds();
  front->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto m = std::make_shared<Material>("Glimra/Unlit");
  m->SetColor(Color(0, 0, 1, 1));
  // Queued after the rig's quad: only the depth test keeps it in front.
  m->renderQueue = 2001;
  front->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  for (int bits : {24, 32}) {
    // With the pool empty, the photograph has to make its target. The GetTemporary below, with
    // equal size and depth, then gets that same target back for inspection.
    RenderTargetPool::Clear();
    Texture2D picture(8, 8);
    ASSERT_TRUE(OffscreenCamera::Photograph(*rigCamera, picture, bits)) << bits;
    EXPECT_EQ(picture.GetPixel32(4, 4), (Color32{0, 0, 255, 255})) << bits;
    EXPECT_EQ(picture.GetPixel32(2, 2).g, 255) << bits << ": the rig's quad around it";
    auto target = RenderTargetPool::GetTemporary(8, 8, bits);
    EXPECT_EQ(target->target().DepthSize(), bits) << "the pooled framebuffer's depth attachment";
    RenderTargetPool::ReleaseTemporary(target);
  }
}

TEST_F(Photograph, SceneCamerasNeverShowTheRigLayer) {
  auto camObject = GameObject::Create("sceneCamera");
  // The same place and view size as the rig camera, so only the culling mask can keep the quad out
  // of the picture.
  camObject->transform().SetPosition({20, 10, 9});
  auto* scene = camObject->AddComponent<Camera>();
  scene->orthographic = true;
  scene->orthographicSize = 0.5f;
  scene->backgroundColor = Color(0, 0, 1, 1);
  graphics->BeginFrame();
  graphics->DrawScene();
  graphics->EndFrame();
  EXPECT_EQ(graphics->ReadPixel(16, 16), (Color32{0, 0, 255, 255}));

  Texture2D picture(4, 4);
  // The centre pixel would be covered by the quad if Photograph put the rig mask in place of the
  // camera's own.
  ASSERT_TRUE(OffscreenCamera::Photograph(*scene, picture));
  EXPECT_EQ(picture.GetPixel32(2, 2), (Color32{0, 0, 255, 255})) << "a photograph keeps the camera's mask";
}

}  // namespace
