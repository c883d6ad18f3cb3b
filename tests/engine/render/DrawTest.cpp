// The GL draw path seen through its pixels: the projection agrees with the camera's own, the
// depth buffer keeps near geometry in front whatever the draw order, transparent geometry blends
// over what is behind it in back-to-front and layer order, textures and edited meshes reach the
// screen, render targets read back what was drawn into them and are sampled by materials without
// a read-back, textures are drawn into render targets on the GPU, and the built-in shaders build.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineServices.h"
#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/render/Material.h"
#include "engine/render/PixelCount.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A square of side `size` facing the camera, centred on its object, in one colour.
MeshRef Square(float size, Color c = Color::white()) {
  auto m = std::make_shared<Mesh>("square");
  const float h = size * 0.5f;
  m->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}});
  m->SetColors({c, c, c, c});
  m->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  m->RecalculateBounds();
  return m;
}

MaterialRef Unlit(Color c, int queue = Material::kGeometryQueue) {
  RenderSystem::RegisterBuiltinShaders();
  auto m = std::make_shared<Material>("Glimra/Unlit");
  m->SetColor(c);
  m->renderQueue = queue;
  return m;
}

MeshRenderer* Quad(const char* name, Vector3 at, float size, MaterialRef material, MeshRef mesh = nullptr) {
  auto go = GameObject::Create(name);
  go->transform().SetPosition(at);
  go->AddComponent<MeshFilter>()->sharedMesh = mesh ? mesh : Square(size);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  return r;
}

// 64x64 headless output seen by a camera at the origin looking along +z.
class Draw : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(64, 64);
    ASSERT_NE(graphics, nullptr);
    auto go = GameObject::Create("camera");
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 100.0f;
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    EngineTest::TearDown();
  }
  Color32 Frame(int x = 32, int y = 32) {
    graphics->BeginFrame();
    graphics->DrawScene();
    return graphics->ReadPixel(x, y);
  }
  std::unique_ptr<Graphics> graphics;
  Camera* camera = nullptr;
};

bool Near(Color32 a, Color32 b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult Is(Color32 got, Color32 want, int tolerance = 3) {
  if (Near(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), wanted (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                       << ")";
}

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

}  // namespace

// The benchmarks' floors replay a frame's covered pixels: fragments that pass the depth test,
// overdraw counted, and nothing while counting is off.
TEST_F(Draw, CoveredPixelsCountTheFragmentsThatPass) {
  auto* front = Quad("front", {0, 0, 5}, 4, Unlit(Color(1, 0, 0, 1)));
  pixelcount::SetOn(true);
  Frame();
  const int64_t frontAlone = pixelcount::lastFrame();
  EXPECT_GT(frontAlone, 0);
  EXPECT_LT(frontAlone, 64 * 64);
  Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
  struct Case {
    const char* name;
    bool counting;
    int frontQueue;
    int64_t want;
  };
  const Case cases[] = {
      {"counting off", false, Material::kGeometryQueue, 0},
      {"an opaque front hides as much of the back as it covers", true, Material::kGeometryQueue, 64 * 64},
      {"a transparent front over the back", true, Material::kTransparentQueue, 64 * 64 + frontAlone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pixelcount::SetOn(c.counting);
    front->SetSharedMaterial(Unlit(Color(1, 0, 0, 1), c.frontQueue));
    Frame();
    EXPECT_EQ(pixelcount::lastFrame(), c.want);
  }
  pixelcount::SetOn(false);
}

TEST_F(Draw, TheFrameIsAGLPictureOfTheOutputSize) {
  EXPECT_EQ(graphics->width(), 64);
  EXPECT_EQ(graphics->height(), 64);
  EXPECT_FALSE(graphics->rendererName().empty());
  EXPECT_NE(graphics->driverName().find("EGL"), std::string::npos);
  EXPECT_EQ(graphics->samples(), 1) << "anti-aliasing is a pass, never multisampling";
  EXPECT_TRUE(Is(Frame(), kBlack)) << "the camera clears to its background";
}

// Headless frames are resolved when read, not when ended: a read shows the last ended frame,
// whether the frames before it were read or not.
TEST_F(Draw, AReadShowsTheLastEndedFrameWhicheverFramesWereRead) {
  const auto ended = [&](Color background) {
    camera->backgroundColor = background;
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  };
  ended(Color(1, 0, 0, 1));
  ended(Color(0, 0, 1, 1));
  EXPECT_TRUE(Is(graphics->ReadPixel(32, 32), kBlue));
  EXPECT_TRUE(Is(graphics->ReadPixel(5, 60), kBlue)) << "a second read of the same frame";
  ended(Color(0, 1, 0, 1));
  EXPECT_TRUE(Is(graphics->ReadPixel(32, 32), kGreen)) << "a frame after a read one";
  ended(Color(1, 0, 0, 1));
  ended(Color(1, 0, 0, 1));
  EXPECT_TRUE(Is(graphics->ReadPixel(32, 32), kRed));
}

// Pixels the camera's own projection names are where the draw path puts the geometry.
TEST_F(Draw, GeometryLandsWhereTheCameraProjectsIt) {
  struct Case {
    const char* name;
    bool orthographic;
    Vector3 at;
  };
  const Case cases[] = {{"perspective, off centre", false, {1.5f, -1.0f, 10}},
                        {"perspective, far", false, {-6.0f, 4.0f, 40}},
                        {"orthographic", true, {2.0f, 1.5f, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    auto go = GameObject::Create("camera");
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->orthographic = c.orthographic;
    camera->orthographicSize = 5;
    camera->fieldOfView = 50;
    go->transform().SetPosition({0.5f, 0.25f, -1});
    go->transform().SetRotation(Quaternion::Euler(0, 4, 0));
    Quad("dot", c.at, c.orthographic ? 0.4f : 0.03f * c.at.z, Unlit(Color(1, 0, 0, 1)));
    graphics->BeginFrame();
    graphics->DrawScene();
    const Vector3 s = camera->WorldToScreenPoint(c.at);
    const int x = static_cast<int>(s.x), yTop = 63 - static_cast<int>(s.y);
    EXPECT_TRUE(Is(graphics->ReadPixel(x, yTop), kRed)) << "at " << x << ", " << yTop;
    EXPECT_TRUE(Is(graphics->ReadPixel((x + 32) % 64, (yTop + 32) % 64), kBlack)) << "and nowhere else";
  }
}

// The near square covers the far one whichever is drawn first.
TEST_F(Draw, NearGeometryCoversFarGeometryWhateverTheDrawOrder) {
  for (const bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near drawn first" : "far drawn first");
    auto* nearQuad = Quad("near", {0, 0, 5}, 2, Unlit(Color(1, 0, 0, 1)));
    auto* farQuad = Quad("far", {0, 0, 20}, 16, Unlit(Color(0, 1, 0, 1)));
    // Sorting order comes before depth among opaque geometry, so it sets the draw order.
    nearQuad->sortingOrder = nearFirst ? 0 : 1;
    farQuad->sortingOrder = nearFirst ? 1 : 0;
    EXPECT_TRUE(Is(Frame(), kRed));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 14), kGreen)) << "the far one shows around the near one";
    Destroy(nearQuad->gameObject());
    Destroy(farQuad->gameObject());
    Engine::StepFrame();
  }
}

TEST_F(Draw, TransparentGeometryBlendsOverWhatIsBehindItInItsOrder) {
  struct Case {
    const char* name;
    float redZ, greenZ;        // two half-transparent squares over opaque blue
    int redOrder, greenOrder;  // sorting orders
    const char* redLayer;
    Color32 want;
  };
  // Red over (green over blue) = (0.5, 0.25, 0.25); green over (red over blue) = (0.25, 0.5, 0.25).
  const Color32 redOnTop{128, 64, 64, 255}, greenOnTop{64, 128, 64, 255};
  const Case cases[] = {
      {"back to front: red nearer", 5, 8, 0, 0, "Default", redOnTop},
      {"back to front: green nearer", 8, 5, 0, 0, "Default", greenOnTop},
      {"a higher order draws later though farther", 8, 5, 1, 0, "Default", redOnTop},
      {"a higher sorting layer draws later though farther", 8, 5, 0, 1, "Front", redOnTop},
  };
  const char* layers[] = {"Default", "Front"};
  RenderSystem::SetSortingLayers(layers, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* back = Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
    auto* red = Quad("red", {0, 0, c.redZ}, 4, Unlit(Color(1, 0, 0, 0.5f), Material::kTransparentQueue));
    auto* green = Quad("green", {0, 0, c.greenZ}, 4, Unlit(Color(0, 1, 0, 0.5f), Material::kTransparentQueue));
    red->sortingOrder = c.redOrder;
    green->sortingOrder = c.greenOrder;
    red->sortingLayerName = c.redLayer;
    EXPECT_TRUE(Is(Frame(), c.want, 4));
    for (auto* r : {back, red, green}) Destroy(r->gameObject());
    Engine::StepFrame();
  }
  RenderSystem::SetSortingLayers(layers, 1);
}

// The level batcher moves every material into the geometry queue: a transparent shader still
// blends and still waits for what is behind it; an opaque material's alpha blends over what was
// drawn before it, unless its shader (or a base) declares that it always writes alpha one.
TEST_F(Draw, BlendingFollowsTheShaderWhateverTheQueue) {
  Shader::Register(
      {"Test/AlphaOne", {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 2000, "Unlit", {}, {}, false, true});
  Shader::Register({"Test/AlphaOneByBase", {{"_Color", Color::white()}}, 2000, "", {}, "Test/AlphaOne"});
  Shader::Register({"Test/TransparentOverAlphaOne", {{"_Color", Color::white()}}, 2000, "", {}, "Test/AlphaOne", true});
  struct Case {
    const char* name;
    const char* shader;
    int backOrder, frontOrder;
    Color32 want;
  };
  const Case cases[] = {
      {"transparent shader, geometry queue, drawn first by order", "Glimra/UnlitTransparent", 1, 0, {128, 0, 128, 255}},
      {"opaque shader with alpha, drawn after the back", "Glimra/Unlit", 0, 1, {128, 0, 128, 255}},
      {"opaque shader declaring alpha one", "Test/AlphaOne", 0, 1, {255, 0, 0, 255}},
      {"its alpha one inherited from the base", "Test/AlphaOneByBase", 0, 1, {255, 0, 0, 255}},
      {"alpha one declared by a transparent shader's base is ignored",
       "Test/TransparentOverAlphaOne",
       1,
       0,
       {128, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSystem::RegisterBuiltinShaders();
    auto* back = Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
    auto glass = std::make_shared<Material>(c.shader);
    glass->SetColor(Color(1, 0, 0, 0.5f));
    glass->renderQueue = Material::kGeometryQueue;
    auto* front = Quad("front", {0, 0, 5}, 4, glass);
    back->sortingOrder = c.backOrder;
    front->sortingOrder = c.frontOrder;
    EXPECT_TRUE(Is(Frame(), c.want, 4));
    Destroy(back->gameObject());
    Destroy(front->gameObject());
    Engine::StepFrame();
  }
}

// The vertex-lit program's alpha is its colours': drawn opaque without blending only while the
// vertex colours and "_Color" are all opaque; any alpha below one still blends over the back.
TEST_F(Draw, AVertexLitMeshBlendsUnlessItsColoursAreOpaque) {
  Shader::Register({"Test/VertexLit", {{"_Color", Color::white()}}, 2000, "VertexLit", {}, {}});
  struct Case {
    const char* name;
    Color vertex;
    float materialAlpha;
    int blended;
    Color32 want;
  };
  const Case cases[] = {
      {"opaque colours", Color(1, 0, 0, 1), 1.0f, 0, {255, 0, 0, 255}},
      {"a vertex alpha of one half", Color(1, 0, 0, 0.5f), 1.0f, 1, {128, 0, 128, 255}},
      {"a material alpha of one half", Color(1, 0, 0, 1), 0.5f, 1, {128, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* back = Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
    auto material = std::make_shared<Material>("Test/VertexLit");
    material->SetColor(Color(1, 1, 1, c.materialAlpha));
    auto* front = Quad("front", {0, 0, 5}, 4, material, Square(4, c.vertex));
    back->sortingOrder = 0;
    front->sortingOrder = 1;
    EXPECT_TRUE(Is(Frame(), c.want, 4));
    // The back is unlit in opaque colours without a texture: it does not blend either.
    EXPECT_EQ(RenderSystem::lastStats().blendedDrawCalls, c.blended);
    Destroy(back->gameObject());
    Destroy(front->gameObject());
    Engine::StepFrame();
  }
}

// The unlit, lit and sky programs' alpha is their colours' times their texture's: over an
// opaque texture they draw without blending once it is uploaded; a texel below one, a texture
// edited to be see-through, or a render texture's picture (any alpha) blends over the back.
TEST_F(Draw, ATexturedMeshBlendsUnlessItsTextureIsOpaque) {
  Shader::Register({"Test/Sky", {{"_Color", Color::white()}, {"_SkyTexture", TextureRef()}}, 2000, "Sky", {}, {}});
  RenderSystem::RegisterBuiltinShaders();
  const Color32 opaque{255, 0, 0, 255}, half{255, 0, 0, 128};
  struct Case {
    const char* name;
    const char* shader;
    const char* property;
    Color32 texel;
    int blended;
    Color32 want;
  };
  const Case cases[] = {
      {"unlit, an opaque texture", "Glimra/Unlit", "_MainTex", opaque, 0, {255, 0, 0, 255}},
      {"unlit, a texel alpha of one half", "Glimra/Unlit", "_MainTex", half, 1, {128, 0, 127, 255}},
      {"lit, an opaque texture", "Glimra/Lit", "_MainTex", opaque, 0, {255, 0, 0, 255}},
      {"lit, a texel alpha of one half", "Glimra/Lit", "_MainTex", half, 1, {128, 0, 127, 255}},
      {"sky, an opaque texture", "Test/Sky", "_SkyTexture", opaque, 0, {255, 0, 0, 255}},
      {"sky, a texel alpha of one half", "Test/Sky", "_SkyTexture", half, 1, {128, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* back = Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
    auto texture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) texture->SetPixel32(x, y, c.texel);
    texture->Apply();
    auto material = std::make_shared<Material>(c.shader);
    material->SetTexture(c.property, texture);
    auto* front = Quad("front", {0, 0, 5}, 4, material);
    back->sortingOrder = 0;
    front->sortingOrder = 1;
    EXPECT_TRUE(Is(Frame(), c.want, 4)) << "the frame that uploads the texture";
    EXPECT_TRUE(Is(Frame(), c.want, 4));
    EXPECT_EQ(RenderSystem::lastStats().blendedDrawCalls, c.blended);
    if (c.texel.a == 255) {
      // Made see-through: the next frame blends, before and after the new texels are uploaded.
      texture->SetPixel32(0, 0, half), texture->SetPixel32(1, 0, half);
      texture->SetPixel32(0, 1, half), texture->SetPixel32(1, 1, half);
      texture->Apply();
      for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(Is(Frame(), {128, 0, 127, 255}, 4)) << "frame " << frame << " after the edit";
        EXPECT_EQ(RenderSystem::lastStats().blendedDrawCalls, 1) << "frame " << frame << " after the edit";
      }
    }
    Destroy(back->gameObject());
    Destroy(front->gameObject());
    Engine::StepFrame();
  }
  // A render texture cleared to transparent black: its picture's alpha is not known to be one.
  auto* back = Quad("back", {0, 0, 30}, 40, Unlit(Color(0, 0, 1, 1)));
  auto rt = std::make_shared<RenderTexture>(8, 8, 1);
  auto material = std::make_shared<Material>("Glimra/Unlit");
  material->SetTexture("_MainTex", rt);
  auto* front = Quad("front", {0, 0, 5}, 4, material);
  back->sortingOrder = 0;
  front->sortingOrder = 1;
  Frame();
  EXPECT_TRUE(Is(Frame(), kBlue, 4)) << "the empty picture lets the back show";
  EXPECT_EQ(RenderSystem::lastStats().blendedDrawCalls, 1);
}

TEST_F(Draw, TransparentGeometryBehindOpaqueGeometryIsHidden) {
  Quad("wall", {0, 0, 5}, 4, Unlit(Color(0, 0, 1, 1)));
  Quad("glass", {0, 0, 10}, 4, Unlit(Color(1, 0, 0, 0.5f), Material::kTransparentQueue));
  EXPECT_TRUE(Is(Frame(), kBlue));
}

// A backdrop that promises to paint its camera's whole view opaque spares that camera's colour
// clear (what the last frame left stays where the backdrop does not reach, which shows the
// clear was skipped); a promise for another camera, or a colour that is not opaque, does not.
TEST_F(Draw, ABackdropCoveringTheViewSparesOnlyItsOwnCamerasColourClear) {
  auto otherGo = GameObject::Create("other camera");
  auto* other = otherGo->AddComponent<Camera>();
  otherGo->SetActive(false);
  const struct {
    const char* name;
    bool ownCamera;
    float alpha;
    bool cleared;
  } cases[] = {
      {"its own camera, opaque", true, 1.0f, false},
      {"another camera", false, 1.0f, true},
      {"not opaque", true, 0.5f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera->backgroundColor = Color(0, 1, 0, 1);
    auto* wall = Quad("last frame", {0, 0, 10}, 40, Unlit(Color(1, 0, 0, 1)));
    ASSERT_TRUE(Is(Frame(2, 2), kRed));
    Destroy(wall->gameObject());
    Engine::StepFrame();
    auto* backdrop = Quad("backdrop", {0, 0, 10}, 2, Unlit(Color(0, 0, 1, c.alpha)));
    backdrop->coversViewOf = c.ownCamera ? camera : other;
    EXPECT_TRUE(Is(Frame(2, 2), c.cleared ? kGreen : kRed));
    Destroy(backdrop->gameObject());
    Engine::StepFrame();
  }
}

// The rows a backdrop says nearer geometry hides are left as they were (the last frame's red
// shows there, the clear being spared); above them, and for another camera, it is drawn.
TEST_F(Draw, ABackdropIsNotDrawnInTheRowsItSaysAreHidden) {
  auto otherGo = GameObject::Create("other camera");
  auto* other = otherGo->AddComponent<Camera>();
  otherGo->SetActive(false);
  const struct {
    const char* name;
    bool ownCamera;
    float hidden;
    bool bottomDrawn;
  } cases[] = {
      {"its own camera, lower half hidden", true, 0.5f, false},
      {"its own camera, nothing hidden", true, 0.0f, true},
      {"another camera", false, 0.5f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera->backgroundColor = Color(0, 1, 0, 1);
    auto* wall = Quad("last frame", {0, 0, 10}, 40, Unlit(Color(1, 0, 0, 1)));
    ASSERT_TRUE(Is(Frame(2, 2), kRed));
    Destroy(wall->gameObject());
    Engine::StepFrame();
    auto* backdrop = Quad("backdrop", {0, 0, 10}, 40, Unlit(Color(0, 0, 1, 1)));
    backdrop->coversViewOf = camera;
    backdrop->viewHiddenBelow = c.hidden;
    if (!c.ownCamera) backdrop->coversViewOf = other;
    Frame();
    // Read from the top: the view's upper half first.
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 2), kBlue));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 31), kBlue));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 33), c.bottomDrawn ? kBlue : kRed));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 62), c.bottomDrawn ? kBlue : kRed));
    Destroy(backdrop->gameObject());
    Engine::StepFrame();
  }
}

// What lies behind the geometry under a backdrop's cut is cut with it, in that backdrop's camera
// only; a renderer that does not say so is drawn there, and nothing is cut without a backdrop.
TEST_F(Draw, WhatLiesBehindTheBackdropCutIsNotDrawnInItsRows) {
  auto otherGo = GameObject::Create("other camera");
  auto* other = otherGo->AddComponent<Camera>();
  otherGo->SetActive(false);
  const struct {
    const char* name;
    bool behind;
    bool backdrop;
    bool ownCamera;
    bool bottomDrawn;
  } cases[] = {
      {"behind the cut", true, true, true, false},
      {"not said to be behind", false, true, true, true},
      {"the backdrop of another camera", true, true, false, true},
      {"no backdrop", true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera->backgroundColor = Color(0, 0, 0, 1);
    auto* wall = Quad("last frame", {0, 0, 10}, 40, Unlit(Color(1, 0, 0, 1)));
    ASSERT_TRUE(Is(Frame(2, 2), kRed));
    Destroy(wall->gameObject());
    Engine::StepFrame();
    Renderer* backdrop = nullptr;
    if (c.backdrop) {
      backdrop = Quad("backdrop", {0, 0, 20}, 80, Unlit(Color(0, 0, 1, 1)));
      backdrop->coversViewOf = c.ownCamera ? camera : other;
      backdrop->viewHiddenBelow = 0.5f;
    }
    auto* band = Quad("band", {0, 0, 10}, 40, Unlit(Color(0, 1, 0, 1)));
    band->behindBackdropCut = c.behind;
    Frame();
    // Read from the top: the view's upper half first.
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 2), kGreen));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 31), kGreen));
    const Color32 under = c.ownCamera && c.backdrop ? kRed : kBlue;
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 33), c.bottomDrawn ? kGreen : under));
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 62), c.bottomDrawn ? kGreen : under));
    Destroy(band->gameObject());
    if (backdrop) Destroy(backdrop->gameObject());
    Engine::StepFrame();
  }
}

// A renderer limited to a run of its mesh's triangles draws only those; the rest of the mesh
// leaves the background, and a run past the end is cut at it.
TEST_F(Draw, ARendererDrawsOnlyTheRunOfTrianglesItIsGiven) {
  // Two quads side by side: triangles 0 and 1 on the left half, 2 and 3 on the right.
  auto mesh = std::make_shared<Mesh>("two quads");
  mesh->SetVertices({{-2, -2, 0}, {-2, 2, 0}, {0, -2, 0}, {0, 2, 0}, {2, -2, 0}, {2, 2, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5});
  mesh->RecalculateBounds();
  auto* r = Quad("two quads", {0, 0, 5}, 0, Unlit(Color(1, 0, 0, 1)), mesh);
  const struct {
    int first, count;
    bool left, right;
  } cases[] = {
      {0, -1, true, true}, {0, 2, true, false}, {2, 2, false, true}, {2, 40, false, true}, {1, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.first << ", " << c.count);
    r->drawnFirstTriangle = c.first;
    r->drawnTriangleCount = c.count;
    Frame();
    EXPECT_TRUE(Is(graphics->ReadPixel(24, 32), c.left ? kRed : kBlack));
    EXPECT_TRUE(Is(graphics->ReadPixel(40, 32), c.right ? kRed : kBlack));
  }
}

TEST_F(Draw, TexturesAndEditedMeshesReachTheScreen) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  tex->filterMode = FilterMode::Point;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));  // bottom left
  tex->SetPixel(1, 0, Color(0, 1, 0, 1));
  tex->SetPixel(0, 1, Color(0, 0, 1, 1));
  tex->SetPixel(1, 1, Color(1, 1, 1, 1));
  tex->Apply();
  auto mat = Unlit(Color::white());
  mat->SetTexture("_MainTex", tex);
  auto mesh = Square(4);
  Quad("textured", {0, 0, 5}, 4, mat, mesh);
  // The square fills the view's middle: its quarters show the texels, bottom row first.
  Frame();
  EXPECT_TRUE(Is(graphics->ReadPixel(24, 40), kRed));
  EXPECT_TRUE(Is(graphics->ReadPixel(40, 40), kGreen));
  EXPECT_TRUE(Is(graphics->ReadPixel(24, 24), kBlue));
  // Pixels changed and applied are uploaded again.
  tex->SetPixel(0, 0, Color(0, 0, 0, 1));
  tex->Apply();
  EXPECT_TRUE(Is(Frame(24, 40), kBlack));
  // New vertex colours are uploaded again.
  mesh->SetColors(std::vector<Color>(4, Color(0, 0, 1, 1)));
  EXPECT_TRUE(Is(Frame(40, 40), Color32{0, 0, 0, 255})) << "green texel times blue vertices";
  EXPECT_TRUE(Is(graphics->ReadPixel(40, 24), kBlue)) << "white texel times blue vertices";
}

TEST_F(Draw, ARenderTargetReadsBackWhatWasDrawnIntoIt) {
  // An off-screen camera sees a red square on green; the frame's camera sees nothing.
  auto rt = std::make_shared<RenderTexture>(48, 32);
  rt->name = "photo";
  auto go = GameObject::Create("photographer");
  go->transform().SetPosition({100, 0, 0});
  auto* shooter = go->AddComponent<Camera>();
  shooter->targetTexture = rt;
  shooter->orthographic = true;
  shooter->orthographicSize = 4;
  shooter->backgroundColor = Color(0, 1, 0, 1);
  Quad("subject", {100 - 3, 0, 10}, 4, Unlit(Color(1, 0, 0, 1)));
  EXPECT_TRUE(Is(Frame(), kBlack));
  EXPECT_EQ(shooter->pixelWidth, 48);
  EXPECT_EQ(shooter->pixelHeight, 32);

  const TextureRef photo = rt->ToTexture2D();
  ASSERT_NE(photo, nullptr);
  ASSERT_EQ(photo->width(), 48);
  ASSERT_EQ(photo->height(), 32);
  // The square spans x -5..-1 of a view 12 wide: pixels 0..20 of 48 (texture rows from the bottom).
  const Vector3 centre = shooter->WorldToScreenPoint({97, 0, 10});
  EXPECT_TRUE(Is(photo->GetPixel32(static_cast<int>(centre.x), static_cast<int>(centre.y)), kRed));
  EXPECT_TRUE(Is(photo->GetPixel32(40, 16), kGreen));
  EXPECT_TRUE(Is(photo->GetPixel32(10, 2), kGreen)) << "below the square";

  Texture2D wrong(8, 8);
  EXPECT_FALSE(rt->ReadPixels(wrong)) << "sizes must match";

  const auto dir = std::filesystem::temp_directory_path() / ("glimra-draw-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "photo.png").string();
  ASSERT_TRUE(rt->SavePNG(png));
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 48);
  EXPECT_EQ(loaded->h, 32);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  const auto* p = static_cast<const uint8_t*>(rgba->pixels);
  const auto at = [&](int x, int yTop) { return p + yTop * rgba->pitch + 4 * x; };
  EXPECT_TRUE(Is({at(40, 16)[0], at(40, 16)[1], at(40, 16)[2], 255}, kGreen));
  const int cy = 31 - static_cast<int>(centre.y);
  EXPECT_TRUE(Is({at(static_cast<int>(centre.x), cy)[0], at(static_cast<int>(centre.x), cy)[1],
                  at(static_cast<int>(centre.x), cy)[2], 255},
                 kRed))
      << "the file is the picture the right way up";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  std::filesystem::remove_all(dir);
}

TEST_F(Draw, AMaterialSamplesARenderTextureAsDrawnThisFrame) {
  // An earlier camera photographs a square on green; a quad in front of the frame's camera shows
  // the photograph through its material.
  for (int samples : {1, 4}) {
    SCOPED_TRACE(samples);
    Engine::Reset();
    auto go = GameObject::Create("camera");
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->orthographic = true;
    camera->orthographicSize = 4;
    auto rt = std::make_shared<RenderTexture>(32, 32, samples);
    auto shooterObject = GameObject::Create("photographer");
    shooterObject->transform().SetPosition({100, 0, 0});
    auto* shooter = shooterObject->AddComponent<Camera>();
    shooter->targetTexture = rt;
    shooter->depth = -1;
    shooter->orthographic = true;
    shooter->orthographicSize = 4;
    shooter->backgroundColor = Color(0, 1, 0, 1);
    // The subject fills the photograph's left half.
    auto* subject = Quad("subject", {98, 0, 10}, 4, Unlit(Color(1, 0, 0, 1)));
    auto shown = Unlit(Color::white());
    shown->SetTexture("_MainTex", rt);
    EXPECT_EQ(shown->GetRenderTexture("_MainTex"), rt);
    EXPECT_EQ(shown->GetTexture("_MainTex"), nullptr);
    Quad("screen", {0, 0, 10}, 8, shown);  // fills the frame's view

    EXPECT_TRUE(Is(Frame(16, 32), kRed)) << "the photograph's left half";
    EXPECT_TRUE(Is(graphics->ReadPixel(48, 32), kGreen)) << "its background";
    // The next frame shows the next photograph, not a stale copy.
    subject->sharedMaterials()[0]->SetColor(Color(0, 0, 1, 1));
    EXPECT_TRUE(Is(Frame(16, 32), kBlue));
  }
}

TEST_F(Draw, ACameraSamplingItsOwnTargetSeesWhiteInsteadOfItsPixels) {
  auto rt = std::make_shared<RenderTexture>(16, 16, 1);
  camera->targetTexture = rt;
  camera->orthographic = true;
  camera->backgroundColor = Color(1, 0, 0, 1);
  auto m = Unlit(Color(0, 0, 1, 1));
  m->SetTexture("_MainTex", rt);
  Quad("mirror", {0, 0, 10}, 20, m);
  Frame();
  const TextureRef photo = rt->ToTexture2D();
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(Is(photo->GetPixel32(8, 8), kBlue)) << "blue times white";
}

TEST_F(Draw, DrawTextureFillsTheRectangleCountedFromTheTop) {
  auto target = std::make_shared<RenderTexture>(4, 4, 1);
  Texture2D source(2, 2);
  source.filterMode = FilterMode::Point;
  source.SetWrapMode(TextureWrapMode::Clamp);
  source.SetPixel(0, 1, {1, 0, 0, 1});  // top left
  source.SetPixel(1, 1, {0, 1, 0, 1});  // top right
  source.SetPixel(0, 0, {0, 0, 1, 1});  // bottom left
  source.SetPixel(1, 0, {1, 1, 1, 1});  // bottom right
  Texture2D black(1, 1);
  using ZarnothUtils::GraphicsUtil;
  EXPECT_FALSE(GraphicsUtil::DrawTexture(*target, 0, 8, source, {0, 0, 1, 1})) << "an empty view";
  ASSERT_TRUE(GraphicsUtil::DrawTexture(*target, 8, 8, black, {0, 0, 1, 1}));
  // The view is 8 x 8 units over the 4 x 4 target: its top-left quarter is pixels x 0..1, rows 2..3.
  ASSERT_TRUE(GraphicsUtil::DrawTexture(*target, 8, 8, source, {0, 0, 0.5f, 0.5f}));
  TextureRef got = target->ToTexture2D();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetPixel32(0, 3), kRed);
  EXPECT_EQ(got->GetPixel32(1, 3), kGreen);
  EXPECT_EQ(got->GetPixel32(0, 2), kBlue);
  EXPECT_EQ(got->GetPixel32(1, 2), (Color32{255, 255, 255, 255}));
  for (auto [x, y] : {std::pair{2, 3}, std::pair{0, 1}, std::pair{3, 0}})
    EXPECT_EQ(got->GetPixel32(x, y), kBlack) << x << "," << y;

  // A half-transparent tint over the bottom-right quarter blends with what is there.
  auto tint = Unlit(Color(1, 1, 1, 0.5f));
  ASSERT_TRUE(GraphicsUtil::DrawTexture(tint.get(), *target, 8, 8, source, {0.5f, 0.5f, 0.5f, 0.5f}));
  got = target->ToTexture2D();
  ASSERT_NE(got, nullptr);
  const Color32 c = got->GetPixel32(3, 0);  // the source's bottom right, white, at half
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 128, 2);
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(got->GetPixel32(1, 3), kGreen);

  // Drawn between frames it leaves the frame's own drawing alone.
  Quad("dot", {0, 0, 10}, 4, Unlit(Color(1, 0, 0, 1)));
  graphics->BeginFrame();
  ASSERT_TRUE(GraphicsUtil::DrawTexture(*target, 8, 8, black, {0, 0, 1, 1}));
  graphics->DrawScene();
  EXPECT_TRUE(Is(graphics->ReadPixel(32, 32), kRed));
  EXPECT_TRUE(Is(graphics->ReadPixel(2, 2), kBlack));
}

// Off, a tilted square's edges are hard steps of the two colours; the settings' anti-aliasing
// blends them in one pass over the picture and leaves flat areas as they are. It follows the
// setting from the next frame on, either way.
TEST_F(Draw, AntiAliasingFollowsTheSetting) {
  bool fxaa = false;
  EngineServices::Edit([&](EngineServices& s) { s.antiAliasing = [&] { return fxaa; }; });
  struct Restore {
    ~Restore() {
      EngineServices::Edit([](EngineServices& s) { s.antiAliasing = {}; });
    }
  } restore;
  auto* r = Quad("tilted", {0, 0, 5}, 3, Unlit(Color(1, 1, 1, 1)));
  r->transform().SetRotation(Quaternion::Euler(0, 0, 30));
  Texture2D frame(64, 64);
  for (const bool on : {false, true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    fxaa = on;
    Frame();
    EXPECT_EQ(graphics->antiAliasing(), on);
    EXPECT_EQ(graphics->samples(), 1);
    ASSERT_TRUE(graphics->ReadPixels(frame));
    int between = 0;
    for (const Color32& c : frame.pixels()) between += c.r > 20 && c.r < 235;
    if (on)
      EXPECT_GT(between, 20) << "the edges are smoothed";
    else
      EXPECT_EQ(between, 0) << "one sample a pixel: nothing between the colours";
    EXPECT_TRUE(Is(graphics->ReadPixel(32, 32), Color32{255, 255, 255, 255})) << "inside the square";
    EXPECT_TRUE(Is(graphics->ReadPixel(2, 2), kBlack)) << "away from it";
    EXPECT_EQ(frame.pixels()[0].a, 255);
  }
}

TEST_F(Draw, ABrokenProgramIsReportedAndItsGeometrySkipped) {
  LogCapture log;
  Shader::Register({"Test/Missing", {{"_Color", Color::white()}}, 2000, "NoSuchProgram", {}, {}});
  Quad("unseen", {0, 0, 5}, 4, std::make_shared<Material>("Test/Missing"));
  EXPECT_TRUE(Is(Frame(), kBlack));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchProgram")) << "named in the error";
  // Unknown shader names draw unlit.
  Quad("plain", {0, 0, 6}, 4, std::make_shared<Material>("Test/NeverRegistered"));
  EXPECT_TRUE(Is(Frame(), Color32{255, 255, 255, 255}));
}

TEST_F(Draw, EveryBuiltinShaderBuilds) {
  LogCapture log;
  RenderSystem::RegisterBuiltinShaders();
  float z = 5;
  for (const char* name : {"Glimra/Unlit", "Glimra/Lit", "Glimra/UnlitTransparent", "Glimra/Particles"}) {
    SCOPED_TRACE(name);
    auto* r = Quad(name, {0, 0, z}, 4, std::make_shared<Material>(name));
    Frame();
    EXPECT_EQ(RenderSystem::lastStats().drawCalls, 1);
    Destroy(r->gameObject());
    Engine::StepFrame();
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A static batch member is drawn only while its renderer is enabled, its object and every parent
// active and its layer in the camera's mask, whatever its batch neighbours do.
TEST_F(Draw, AStaticBatchMemberDrawsOnlyWhileItIsActiveAndSeen) {
  const struct {
    const char* name;
    std::function<void(MeshRenderer&, GameObject& parent)> change;
    Color32 want;
  } cases[] = {
      {"as batched", [](MeshRenderer&, GameObject&) {}, kRed},
      {"its object inactive", [](MeshRenderer& r, GameObject&) { r.gameObject().SetActive(false); }, kBlack},
      {"its parent inactive", [](MeshRenderer&, GameObject& p) { p.SetActive(false); }, kBlack},
      {"its renderer disabled", [](MeshRenderer& r, GameObject&) { r.SetEnabled(false); }, kBlack},
      {"its layer outside the camera's mask", [](MeshRenderer& r, GameObject&) { r.gameObject().layer = 5; }, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera->cullingMask = ~(1 << 5);
    auto parent = GameObject::Create("parent");
    auto* seen = Quad("seen", {0, 0, 5}, 4, Unlit(Color(1, 0, 0, 1)));
    auto* aside = Quad("aside", {30, 0, 5}, 4, Unlit(Color(0, 1, 0, 1)));
    seen->transform().SetParent(&parent->transform(), true);
    ASSERT_EQ(StaticBatching::Combine({&seen->gameObject(), &aside->gameObject()}, nullptr), 2);
    ASSERT_TRUE(seen->isPartOfStaticBatch());
    c.change(*seen, *parent);
    EXPECT_TRUE(Is(Frame(), c.want));
    Destroy(*parent.Get());
    Destroy(aside->gameObject());
    Engine::StepFrame();
  }
}
