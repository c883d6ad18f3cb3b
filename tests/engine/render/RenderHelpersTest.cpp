// Quality rules by device memory, culling on weak devices, physical sizes to pixels and world
// units, mesh subdivision, billboards, light-map tiling, screen sleep (drawing into a render
// texture is in DrawTest.cpp, on the GL path).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/render/Material.h"
#include "engine/render/MeshExt.h"
#include "engine/render/QualityUtil.h"
#include "engine/EngineServices.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/Renderer.h"

using engine::Vector2;
using engine::Vector3;
using ZarnothUtils::CameraUtil;

namespace {

// Each test starts from a reset engine and an invented device of 4000 MB. The device override and
// the service hooks are global, so whatever a test changes there has to be undone before the next
// one runs.
class RenderHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    Device(4000);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::DeviceInfo::ClearOverride();
    // The quality test's hook captures a local variable by reference. It must not outlive that
    // test, or the next read of the memory would follow a dead reference.
    engine::EngineServices::Edit([](auto& s) { s.performanceMode = {}; });
  }
  // Replaces the whole device description, not just the named values: a later call that gives only
  // the memory puts platform, graphics memory, texture size and dpi back to these defaults.
  static void Device(int32_t memory, engine::DevicePlatform platform = engine::DevicePlatform::Other,
                     int32_t graphics = 1024, int32_t maxTexture = 4096, float dpi = 96) {
    engine::DeviceInfo info;
    info.systemMemoryMB = memory;
    info.graphicsMemoryMB = graphics;
    info.maxTextureSize = maxTexture;
    info.dpi = dpi;
    info.platform = platform;
    engine::DeviceInfo::Override(info);
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// The rows stand on both sides of the steps. At 999 MB the menu bike gets 256 and at 1000 MB it
// gets 512, so that step includes its own value. The race bike is different: 8000 MB still gives
// 256 and only 8001 gives 512.
TEST_F(RenderHelpers, QualityFollowsTheMemoryThresholds) {
  // Some columns answer for several getters: raceBike and menuBike also cover the riders, podium
  // covers rider and sled, and saveGarage also covers the removal of bikes. Dirt particles are
  // expected to be the opposite of lowEnd.
  struct Row {
    int32_t memory;
    int32_t raceBike, menuBike, podium, decalCache, gearIcon;
    float decalScale;
    bool lowEnd, noToastIcons, noPreviewDecal, unloadMenus, saveGarage;
  };
  const std::vector<Row> rows = {
      {0, 256, 256, 256, 4, 512, 0.5f, true, true, true, true, true},
      {999, 256, 256, 256, 4, 512, 0.5f, true, true, true, true, true},
      {1000, 256, 512, 512, 8, 512, 0.5f, true, true, true, true, true},
      {1399, 256, 512, 512, 8, 512, 0.5f, true, true, true, true, true},
      {1400, 256, 512, 512, 8, 512, 0.5f, false, true, true, true, true},
      {1500, 256, 512, 512, 8, 512, 0.5f, false, true, false, true, true},
      {2000, 256, 1024, 512, 16, 1024, 0.75f, false, false, false, true, true},
      {2500, 256, 1024, 1024, 16, 1024, 0.75f, false, false, false, false, true},
      {3000, 256, 1024, 1024, 16, 1024, 0.75f, false, false, false, false, false},
      {4000, 256, 1024, 1024, 32, 1024, 1.0f, false, false, false, false, false},
      {8000, 256, 2048, 1024, 64, 1024, 1.0f, false, false, false, false, false},
      {8001, 512, 2048, 1024, 64, 1024, 1.0f, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.memory);
    // Nothing is reset between rows, so a getter that remembered its first answer would fail from
    // the next step on.
    Device(r.memory);
    EXPECT_EQ(QualityUtil::raceBikeResolution(), r.raceBike);
    EXPECT_EQ(QualityUtil::raceRiderResolution(), r.raceBike);
    EXPECT_EQ(QualityUtil::menuBikeResolution(), r.menuBike);
    EXPECT_EQ(QualityUtil::menuRiderResolution(), r.menuBike);
    EXPECT_EQ(QualityUtil::endracePodiumRiderResolution(), r.podium);
    EXPECT_EQ(QualityUtil::endracePodiumSledResolution(), r.podium);
    EXPECT_EQ(QualityUtil::garageDecalPreviewCachingMax(), r.decalCache);
    EXPECT_EQ(QualityUtil::gearIconResolution(), r.gearIcon);
    EXPECT_FLOAT_EQ(QualityUtil::downScaleFactorDecalPreview(), r.decalScale);
    EXPECT_EQ(QualityUtil::isLowEndDevice(), r.lowEnd);
    EXPECT_EQ(QualityUtil::showDirtParticles(), !r.lowEnd);
    EXPECT_EQ(QualityUtil::doNotShowAchievementIconsInToast(), r.noToastIcons);
    EXPECT_EQ(QualityUtil::doNotShowPreviewDecal(), r.noPreviewDecal);
    EXPECT_EQ(QualityUtil::unloadMenusWhileRacing(), r.unloadMenus);
    EXPECT_EQ(QualityUtil::shouldSaveMemoryInGarage(), r.saveGarage);
    EXPECT_EQ(QualityUtil::removeBikesWhenEnteringBikeMenu(), r.saveGarage);
  }
  // Performance mode counts a large device as having no memory, read anew at every access.
  Device(16000);
  // The hook reads this variable at the time of the call. Setting it to false further down must
  // therefore bring back the 16000 MB answers without installing a new hook.
  bool performance = true;
  engine::EngineServices::Edit([&](auto& s) { s.performanceMode = [&] { return performance; }; });
  EXPECT_EQ(QualityUtil::memory(), 0);
  EXPECT_EQ(QualityUtil::raceBikeResolution(), 256);
  EXPECT_EQ(QualityUtil::menuBikeResolution(), 256);
  EXPECT_EQ(QualityUtil::gearIconResolution(), 512);
  EXPECT_TRUE(QualityUtil::isLowEndDevice());
  performance = false;
  EXPECT_EQ(QualityUtil::raceBikeResolution(), 512);
}

// Each row sets at most one limit, which shows that one is enough to cull. Equality counts as
// weak: a minimum of 2000 culls the 2000 MB device, while 1999 does not. The texture limit works
// the same way up, so 8192 culls a device of 4096 and 2048 leaves it alone.
TEST_F(RenderHelpers, CullerDeactivatesOrDestroysOnWeakDevicesOfItsPlatforms) {
  using P = engine::DevicePlatform;
  // The flags say on which platforms the limits are tested. They matter for Android, iOS and the
  // editor; a device of platform Other is tested even with flags of 0.
  struct Case {
    const char* what;
    P platform;
    int32_t flags;
    int32_t minMemory, minGraphics, maxTexture;
    bool culled;
  };
  // The device: 2000 MB, 1024 MB graphics, 4096 pixel textures.
  const std::vector<Case> cases = {
      {"no tests", P::Other, 7, 0, 0, 0, false},
      {"memory equal", P::Other, 7, 2000, 0, 0, true},
      {"memory above", P::Other, 7, 1999, 0, 0, false},
      {"graphics equal", P::Other, 7, 0, 1024, 0, true},
      {"texture below limit", P::Other, 7, 0, 0, 8192, true},
      {"texture above", P::Other, 7, 0, 0, 2048, false},
      {"android listed", P::Android, PerformanceCuller::Android, 3000, 0, 0, true},
      {"android not listed", P::Android, PerformanceCuller::iOS | PerformanceCuller::Editor, 3000, 0, 0, false},
      {"ios not listed", P::IOS, PerformanceCuller::Android, 3000, 0, 0, false},
      {"editor not listed", P::Editor, PerformanceCuller::iOS, 3000, 0, 0, false},
      {"other platforms always test", P::Other, 0, 3000, 0, 0, true},
  };
  // The whole table runs twice, because both ways of culling must reach the same decisions and
  // differ only in what is left of the object.
  for (const bool destroy : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (destroy ? " destroy" : " deactivate"));
      Device(2000, c.platform, 1024, 4096);
      auto go = engine::GameObject::Create("prop");
      go->SetActive(false);  // set up before it wakes
      auto* culler = go->AddComponent<PerformanceCuller>();
      culler->platform = c.flags;
      culler->minimumSystemMemory = c.minMemory;
      culler->minimumGraphicsMemory = c.minGraphics;
      culler->maximumTextureSize = c.maxTexture;
      culler->destroy = destroy;
      // The culler wakes here, with its fields already filled in. The frame step after it gives
      // the culling time to take effect before the outcome is read.
      go->SetActive(true);
      engine::Engine::StepFrame();
      if (!c.culled) {
        // The handle is checked with ASSERT because the next line goes through it, which a
        // destroyed object would not allow.
        ASSERT_TRUE(go.IsAlive());
        EXPECT_TRUE(go->activeSelf());
      } else if (destroy) {
        EXPECT_FALSE(go.IsAlive());
      } else {
        ASSERT_TRUE(go.IsAlive());
        EXPECT_FALSE(go->activeSelf());
      }
      // Props that were kept or only deactivated are removed, so they do not pile up over the
      // cases. A destroyed one has nothing left to remove.
      if (go.IsAlive()) engine::DestroyImmediate(go.Get());
    }
  }
}

TEST_F(RenderHelpers, PhysicalSizesBecomePixelsAndWorldUnitsOnThePlaneOfTheTrack) {
  // At 160 dots per inch the numbers are easy to follow: 2 inches are 320 pixels, 2.54 cm are one
  // inch or 160 pixels, and a finger of 1 cm is about 63 pixels.
  Device(4000, engine::DevicePlatform::Other, 1024, 4096, 160);
  EXPECT_FLOAT_EQ(CameraUtil::InchesToScreen(2), 320);
  EXPECT_FLOAT_EQ(CameraUtil::CentimetersToScreen(2.54f), 160);
  EXPECT_FLOAT_EQ(CameraUtil::CentimeterToInches(5.08f), 2);
  EXPECT_FLOAT_EQ(CameraUtil::InchesToCentimeter(2), 5.08f);
  EXPECT_FLOAT_EQ(CameraUtil::FingerWidthInCentimeters(), 1);
  EXPECT_NEAR(CameraUtil::FingerWidthInScreen(), 160 / 2.54f, 1e-3f);

  for (const bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    auto go = engine::GameObject::Create("camera");
    // The camera is 25 units from the plane z = 0. Its x and y are off the origin, so a conversion
    // that forgot the camera's position would show up in the round trip.
    go->transform().SetPosition({3, 2, -25});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographic = orthographic;
    // Both projections' settings are filled in on each pass, and only the one in use may affect
    // the result. As half the view's height, 9 gives 18 units over 720 pixels, so an inch is 160 *
    // 18 / 720 = 4 units.
    camera->orthographicSize = 9;
    camera->fieldOfView = 50;
    // This fixture creates no graphics device, so the camera's pixel size is given by hand.
    camera->pixelWidth = 1280;
    camera->pixelHeight = 720;
    EXPECT_EQ(CameraUtil::GetScreenSize(*camera), Vector2(1280, 720));
    if (orthographic) {
      EXPECT_FLOAT_EQ(CameraUtil::InchesToWorld(1, *camera), 160.0f * 18 / 720);
    } else {
      // The view's height at the camera's distance from the plane, per screen pixel.
      EXPECT_NEAR(CameraUtil::InchesToWorld(1, *camera), 160.0f * 2 * 25 * std::tan(25 * 3.14159265f / 180) / 720,
                  1e-4f);
    }
    // An inch of screen (160 px) measured on the plane z = 0 through the camera's own projection.
    const Vector3 a = CameraUtil::ScreenToWorldPoint({400, 300}, *camera);
    // 160 pixels above the first point, which is one inch here. The plane is square to the view,
    // so the scale is the same all over the screen and the points need not lie at its centre.
    const Vector3 b = CameraUtil::ScreenToWorldPoint({400, 460}, *camera);
    EXPECT_NEAR(a.z, 0, 1e-3f);
    EXPECT_NEAR(b.z, 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(a, b), CameraUtil::InchesToWorld(1, *camera), 1e-3f);
    EXPECT_NEAR(CameraUtil::CentimetersToWorld(2.54f, *camera), CameraUtil::InchesToWorld(1, *camera), 1e-5f);
    // 0.39370078 is 1 / 2.54, the finger's one centimetre in inches.
    EXPECT_NEAR(CameraUtil::FingerWidthInWorld(*camera), CameraUtil::InchesToWorld(0.39370078f, *camera), 1e-6f);
    // Going back to the screen must land on the pixel the point came from, which ties the two
    // conversions together.
    const Vector3 back = CameraUtil::WorldToScreenPoint(a, *camera);
    EXPECT_NEAR(back.x, 400, 1e-2f);
    EXPECT_NEAR(back.y, 300, 1e-2f);
    engine::DestroyImmediate(go.Get());
  }
}

namespace {

// Sums the signed areas of the first submesh's triangles. It suits only flat meshes in the xy
// plane, since it reads just the z of the cross product. Clockwise triangles count as negative:
// corners (0, 0), (0, 4), (4, 0) give -8.
float Area(const engine::Mesh& m) {
  const auto& v = m.vertices();
  const auto& t = m.GetTriangles(0);
  float area = 0;
  // The bound stops before an incomplete triple, and an empty list gives an area of 0.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 e1 = v[static_cast<size_t>(t[i + 1])] - v[static_cast<size_t>(t[i])];
    const Vector3 e2 = v[static_cast<size_t>(t[i + 2])] - v[static_cast<size_t>(t[i])];
    area += Vector3::Cross(e1, e2).z * 0.5f;  // signed: the winding must survive
  }
  return area;
}

}  // namespace

TEST_F(RenderHelpers, TessellateSplitsEachTriangleInFourPerLevel) {
  engine::Mesh tri;
  tri.SetVertices({{0, 0, 0}, {0, 4, 0}, {4, 0, 0}});
  tri.SetUVs(0, {{0, 0}, {0, 1}, {1, 0}});
  // Channels 0 and 2 are filled and 1 is left empty, to show that the filled ones are interpolated
  // and the empty one stays empty.
  tri.SetUVs(2, {{1, 1}, {1, 1}, {3, 1}});
  tri.SetTriangles({0, 1, 2});
  const float area = Area(tri);

  // Each level works on its own copy, because Tessellate changes the mesh it is given.
  engine::Mesh same = tri;
  MeshExt::Tessellate(same, 0);
  EXPECT_EQ(same.vertexCount(), 3);
  EXPECT_EQ(same.GetTriangles(0).size(), 3u);

  engine::Mesh once = tri;
  MeshExt::Tessellate(once);
  EXPECT_EQ(once.vertexCount(), 6);
  // Three corner triangles come first and the middle one last. Vertices 3, 4 and 5 are the
  // midpoints of edges 0-1, 1-2 and 2-0, and all four triangles keep the clockwise winding.
  EXPECT_EQ(once.GetTriangles(0), (std::vector<int>{0, 3, 5, 3, 1, 4, 5, 4, 2, 4, 5, 3}));
  // Midpoints in order: edge (Q, P), then (R, Q), then (P, R); every present channel follows.
  ExpectNear(once.vertices()[3], {0, 2, 0});
  ExpectNear(once.vertices()[4], {2, 2, 0});
  ExpectNear(once.vertices()[5], {2, 0, 0});
  EXPECT_EQ(once.uv(0)[4], Vector2(0.5f, 0.5f));
  EXPECT_EQ(once.uv(2)[5], Vector2(2, 1));
  EXPECT_TRUE(once.uv(1).empty());
  // The source was given no normals, yet the result has one for each vertex.
  EXPECT_EQ(once.normals().size(), 6u);
  // Four triangles of -2 make the original -8. A child wound the wrong way would add +2 and change
  // the sum.
  EXPECT_FLOAT_EQ(Area(once), area);

  engine::Mesh twice = tri;
  MeshExt::Tessellate(twice, 2);
  EXPECT_EQ(twice.GetTriangles(0).size(), 16u * 3);
  // 6 after the first pass; then 6 midpoints on the outer half-edges and 2 on each of the three
  // inner edges, which the middle triangle walks the other way round.
  EXPECT_EQ(twice.vertexCount(), 18);
  EXPECT_FLOAT_EQ(Area(twice), area);
  // Half of the width of 4. The test never asks for the bounds, so Tessellate has to set them.
  EXPECT_FLOAT_EQ(twice.bounds().extents.x, 2);

  // Two triangles sharing an edge in opposite directions get a midpoint each on it.
  engine::Mesh quad;
  quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  // The first triangle walks the diagonal from 2 to 0 and the second from 0 to 2.
  quad.SetTriangles({0, 1, 2, 0, 2, 3});
  MeshExt::Tessellate(quad);
  EXPECT_EQ(quad.vertexCount(), 4 + 3 + 3);
  // The first triangle adds vertices 4 to 6 and the second 7 to 9. The diagonal's midpoint is the
  // last of the first group and the first of the second, both at (0.5, 0.5).
  ExpectNear(quad.vertices()[6], quad.vertices()[7]);
  // The same edge in the same direction shares its midpoint.
  engine::Mesh twin;
  twin.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // All three edges repeat in the same direction, so the second triangle adds nothing: 3 corners
  // and 3 midpoints.
  twin.SetTriangles({0, 1, 2, 0, 1, 2});
  MeshExt::Tessellate(twin);
  EXPECT_EQ(twin.vertexCount(), 6);
}

TEST_F(RenderHelpers, BillboardFadesByDistanceAndFacesTheCamera) {
  auto cameraObject = engine::GameObject::Create("camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto go = engine::GameObject::Create("sign");
  // Inactive until its references are set, so the billboard wakes with a camera, a sprite and a
  // label.
  go->SetActive(false);
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>("Glimra/VertexLit");
  // An alpha below 1 shows that the fade multiplies the material's own alpha instead of replacing
  // it.
  material->SetColor("_Color", {1, 0.5f, 0.25f, 0.8f});
  renderer->SetSharedMaterial(material);
  auto* label = go->AddComponent<engine::TextMesh>();
  label->color = {0, 1, 0, 1};
  auto* billboard = go->AddComponent<Billboard>();
  billboard->cameraTransform = &cameraObject->transform();
  billboard->alphaAtDistance = engine::AnimationCurve::Linear(10, 1, 20, 0);  // gone from 20 units
  billboard->sprite = renderer;
  billboard->text = label;
  billboard->aimTowardsCamera = true;
  go->SetActive(true);

  // A visibility of -1 asks the loop to work the value out from the distance; 0 and above is the
  // expected value itself.
  struct Step {
    Vector3 position;
    float visibility;
  };
  // The distances are 10, about 18.03 and about 40.3. The middle one gives (20 - 18.03) / 10, or
  // about 0.2, so the sprite's alpha is about 0.16. The last lies past the curve's end and must
  // stay at 0.
  for (const Step& s : {Step{{0, 0, 0}, 1.0f}, Step{{0, 15, 0}, -1}, Step{{5, 0, 30}, 0.0f}}) {
    SCOPED_TRACE(s.position.y + s.position.z);
    go->transform().SetPosition(s.position);
    engine::Engine::StepFrame();
    const float d = Vector3::Distance(s.position, {0, 0, -10});
    const float v = s.visibility >= 0 ? s.visibility : std::clamp((20 - d) / 10, 0.0f, 1.0f);
    const engine::Color c = renderer->material()->color();
    EXPECT_NEAR(c.r, 1, 1e-5f);
    EXPECT_NEAR(c.a, 0.8f * v, 1e-4f);
    // The sprite's renderer is switched off at zero visibility, unlike the label.
    EXPECT_EQ(renderer->enabled(), v > 0);
    EXPECT_NEAR(label->color.g, 1, 1e-5f);
    EXPECT_NEAR(label->color.a, v, 1e-4f);  // the label stays on, however faint
    EXPECT_TRUE(label->enabled());
    // Its front faces the camera: forward points from the camera through the object.
    ExpectNear(go->transform().forward(), (s.position - Vector3(0, 0, -10)).normalized());
    // Facing the camera alone would allow any roll; this rules out a sign hanging upside down.
    EXPECT_GE(Vector3::Dot(go->transform().up(), Vector3::up()), 0);
  }
}

TEST_F(RenderHelpers, SimpleBillboardTakesTheCamerasHeadingOnly) {
  auto cameraObject = engine::GameObject::Create("camera");
  // The pitch of 20 degrees is there to be ignored; only the turn of 35 may reach the billboard.
  cameraObject->transform().SetEulerAngles({20, 35, 0});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // The billboard is given no camera by the test and has to fetch it through this service.
  engine::EngineServices::Edit([camera](auto& s) { s.menuBackgroundCamera = [camera] { return camera; }; });
  auto go = engine::GameObject::Create("tree");
  auto* billboard = go->AddComponent<SimpleBillboard>();
  engine::Engine::StepFrame();
  EXPECT_EQ(billboard->camera, camera);
  const Vector3 cf = cameraObject->transform().forward();
  // Dropping y shortens the forward vector to cos 20, about 0.94, so it is normalised again before
  // the comparison.
  ExpectNear(go->transform().forward(), Vector3(cf.x, 0, cf.z).normalized());
  // TearDown clears only the performance hook. This one holds a plain pointer to the test's
  // camera, so it is removed here.
  engine::EngineServices::Edit([](auto& s) { s.menuBackgroundCamera = {}; });
}

// The renderer's vector holds the scale in x and y and the offset in z and w. The component splits
// it into two material properties, with zeros in the unused halves.
TEST_F(RenderHelpers, LightmapTilingGoesToTheRenderersOwnMaterial) {
  auto go = engine::GameObject::Create("rock");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto shared = std::make_shared<engine::Material>("Glimra/VertexLit");
  renderer->SetSharedMaterial(shared);
  renderer->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.2f};
  auto* adjust = go->AddComponent<LightmapTilingAdjustment>();
  adjust->renderer = renderer;
  engine::Engine::StepFrame();
  // The values must go to a material of this renderer's own. Written to the shared one, they would
  // reach whatever else draws with it.
  ASSERT_NE(renderer->material(), shared);
  EXPECT_EQ(renderer->material()->GetVector("_LightMapOffset"), engine::Vector4(0.1f, 0.2f, 0, 0));
  EXPECT_EQ(renderer->material()->GetVector("_LightMapTiling"), engine::Vector4(0.5f, 0.25f, 0, 0));
  // The shared material may have the property, but this rock's 0.1 must not have reached it.
  EXPECT_FALSE(shared->HasProperty("_LightMapOffset") && shared->GetVector("_LightMapOffset").x != 0);
}

TEST_F(RenderHelpers, ScreenSleepIsKeptOffOnlyForNever) {
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::Never);
  EXPECT_FALSE(ScreenTimeoutUtil::screenMaySleep());
  // A value outside the named ones, coming after Never, must not let the screen sleep.
  ScreenTimeoutUtil::SetScreenTimeout(static_cast<ScreenTimeout>(7));
  EXPECT_FALSE(ScreenTimeoutUtil::screenMaySleep());
  for (auto t : {ScreenTimeout::NotInGame, ScreenTimeout::SystemSetting}) {
    // Starting from Never each time means that the true below comes from the value under test and
    // not from the previous pass.
    ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::Never);
    ScreenTimeoutUtil::SetScreenTimeout(t);
    EXPECT_TRUE(ScreenTimeoutUtil::screenMaySleep());
  }
}
