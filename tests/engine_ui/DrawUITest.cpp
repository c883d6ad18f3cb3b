// What the canvases put on screen, read back headless: images (tint, atlas sprites, slices,
// fill), raw images, text with outline and shadow, group fading, masks, world canvases in the
// scene, and how quads batch.
#include <functional>
#include <memory>

#include "engine/EngineServices.h"
#include "engine/Graphics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/CanvasBuild.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 180;

class DrawUI : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(kW, kH);
    ASSERT_NE(graphics, nullptr);
    auto go = GameObject::Create("camera");
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->transform().SetPosition({0, 0, -10});
    canvas = MakeCanvas();
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    graphics.reset();
    UITest::TearDown();
  }
  void Frame() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  // A pixel by screen coordinates with y up, as the canvas counts.
  Color32 At(int x, int y) { return graphics->ReadPixel(x, kH - 1 - y); }
  // An image of the given size with its lower left corner at (x, y) on screen.
  template <class T = Image>
  T* Put(Component& parent, const char* name, float x, float y, float w, float h, Color c = Color::white()) {
    auto* rt = Child(parent, name, {w, h});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    auto* g = rt->gameObject().AddComponent<T>();
    g->color = c;
    return g;
  }
  std::unique_ptr<Graphics> graphics;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
};

::testing::AssertionResult Is(Color32 got, Color32 want, int tolerance = 8) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), wanted (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                       << ")";
}

const Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// A 16x8 atlas: the left half red, the right half green with a blue one-pixel frame.
SpriteAtlasRef TwoSpriteAtlas() {
  auto tex = std::make_shared<Texture2D>(16, 8);
  tex->filterMode = FilterMode::Point;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool frame = x >= 8 && (x == 8 || x == 15 || y == 0 || y == 7);
      tex->SetPixel(x, y, x < 8 ? Color(1, 0, 0, 1) : frame ? Color(0, 0, 1, 1) : Color(0, 1, 0, 1));
    }
  tex->Apply();
  auto atlas = std::make_shared<SpriteAtlas>(tex);
  atlas->Add("red", {0, 0, 8, 8});
  atlas->Add("framed", {8, 0, 8, 8}, {1, 1, 1, 1});
  return atlas;
}

}  // namespace

TEST_F(DrawUI, ImagesShowTheirSpriteTintSlicesAndFill) {
  auto atlas = TwoSpriteAtlas();
  auto* plain = Put(*canvas, "plain", 10, 10, 40, 40, Color(0, 0, 1, 1));
  auto* red = Put(*canvas, "red", 60, 10, 40, 40);
  red->sprite = atlas->GetSprite("red");
  auto* tinted = Put(*canvas, "tinted", 110, 10, 40, 40, Color(0.5f, 1, 1, 1));
  tinted->sprite = atlas->GetSprite("red");
  auto* sliced = Put(*canvas, "sliced", 160, 10, 80, 80);
  sliced->sprite = atlas->GetSprite("framed");
  sliced->type = Image::Type::Sliced;
  auto* fill = Put(*canvas, "fill", 10, 100, 200, 20, Color(0, 1, 0, 1));
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0.25f;
  auto* fillRight = Put(*canvas, "fill from the right", 10, 130, 200, 20, Color(1, 0, 0, 1));
  fillRight->type = Image::Type::Filled;
  fillRight->fillOrigin = Image::FillOrigin::Right;
  fillRight->fillAmount = 0.5f;
  Frame();
  (void)plain;
  EXPECT_TRUE(Is(At(30, 30), kBlue)) << "no sprite: the colour alone";
  EXPECT_TRUE(Is(At(5, 30), kBlack));
  EXPECT_TRUE(Is(At(80, 30), kRed));
  EXPECT_TRUE(Is(At(130, 30), {128, 0, 0, 255}));
  // Sliced: the one-pixel border stays one pixel wide while the middle stretches.
  EXPECT_TRUE(Is(At(160, 50), kBlue)) << "left border";
  EXPECT_TRUE(Is(At(162, 50), kGreen)) << "stretched middle, next to the border";
  EXPECT_TRUE(Is(At(239, 50), kBlue)) << "right border";
  EXPECT_TRUE(Is(At(200, 89), kBlue)) << "top border";
  EXPECT_TRUE(Is(At(40, 110), kGreen)) << "a quarter from the left";
  EXPECT_TRUE(Is(At(70, 110), kBlack)) << "the rest unfilled";
  EXPECT_TRUE(Is(At(60, 140), kBlack));
  EXPECT_TRUE(Is(At(150, 140), kRed)) << "half from the right";
  EXPECT_EQ(detail::LastUIRenderStats().canvases, 1);
}

TEST_F(DrawUI, GroupsFadeMasksClipAndScreenCanvasesDrawOverTheScene) {
  auto* group = Child(*canvas, "group", {0, 0});
  group->Stretch();
  auto* cg = group->gameObject().AddComponent<CanvasGroup>();
  cg->alpha = 0.5f;
  Put(*group, "faded", 10, 10, 40, 40);
  auto* inner = Put(*group, "inner group", 60, 10, 40, 40);
  inner->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* mask = Put<RawImage>(*canvas, "viewport", 150, 50, 60, 60, Color(0, 0, 0, 0));
  mask->gameObject().AddComponent<RectMask2D>();
  Put(*mask, "content", -100, -100, 300, 300, Color(0, 1, 0, 1));
  auto* nested = Put<RawImage>(*mask, "inner viewport", 40, 40, 60, 60, Color(0, 0, 0, 0));
  nested->gameObject().AddComponent<RectMask2D>();
  Put(*nested, "inner content", -20, -20, 100, 100, Color(1, 0, 0, 1));
  Frame();
  EXPECT_TRUE(Is(At(30, 30), {128, 128, 128, 255}));
  EXPECT_TRUE(Is(At(80, 30), {64, 64, 64, 255})) << "groups multiply";
  EXPECT_TRUE(Is(At(160, 60), kGreen)) << "inside the mask";
  EXPECT_TRUE(Is(At(145, 60), kBlack)) << "left of the mask";
  EXPECT_TRUE(Is(At(160, 115), kBlack)) << "above the mask";
  EXPECT_TRUE(Is(At(200, 100), kRed)) << "where both masks overlap";
  EXPECT_TRUE(Is(At(215, 100), kBlack)) << "the inner mask is clipped by the outer";

  // A full-screen canvas image covers what the camera drew.
  auto* cover = Put(*canvas, "cover", 0, 0, kW, kH, Color(1, 1, 1, 1));
  Frame();
  EXPECT_TRUE(Is(At(300, 170), kWhite));
  cover->gameObject().SetActive(false);
  Frame();
  EXPECT_TRUE(Is(At(300, 170), kBlack)) << "an inactive object draws nothing";
}

// The selected control wears a frame whatever its own look: the toolkit's mild tint alone moves
// a pixel by a few steps, the frame by far more; a pointer press takes it away until the keys
// move the selection again; a mask clips it as it clips the control.
TEST_F(DrawUI, TheSelectedControlWearsAFrameUntilAPointerPress) {
  auto* es = GameObject::Create("events")->AddComponent<EventSystem>();
  es->navigationRoot = [this] { return &canvas->gameObject(); };
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  auto* first = Put(*canvas, "first", 40, 60, 80, 40, grey);
  first->gameObject().AddComponent<Button>();
  auto* second = Put(*canvas, "second", 200, 60, 80, 40, grey);
  second->gameObject().AddComponent<Button>()->transition = Selectable::Transition::None;
  const Color32 plain{128, 128, 128, 255}, frame = Color32::From(detail::kSelectionFrameColor);
  Engine::StepFrame();  // the screen's first control is selected
  struct Step {
    const char* what;
    std::function<void()> act;
    Color32 firstEdge, secondEdge;
  } steps[] = {
      {"the first control selected", [] {}, frame, plain},
      {"an arrow moves it on, to a control without a look of its own", [&] { es->Move(MoveDirection::Right); }, plain,
       frame},
      {"a pointer press hides it",
       [&] {
         es->Process({0, PointerSample::Phase::Began, {5, 5}});
       },
       plain, plain},
      {"the keys show it again", [&] { es->Move(MoveDirection::Left); }, frame, plain},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Frame();
    EXPECT_TRUE(Is(At(40, 80), s.firstEdge));
    EXPECT_TRUE(Is(At(200, 80), s.secondEdge));
    EXPECT_TRUE(Is(At(80, 80), plain)) << "the middle keeps the control's own look";
  }
  // Inside a mask the frame is cut where the control is.
  auto* mask = Put<RawImage>(*canvas, "viewport", 0, 120, 100, 40, Color(0, 0, 0, 0));
  mask->gameObject().AddComponent<RectMask2D>();
  auto* clipped = Put(*mask, "clipped", 60, 5, 30, 50, grey);
  clipped->gameObject().AddComponent<Button>();
  es->SetSelectedGameObject(&clipped->gameObject());
  Frame();
  EXPECT_TRUE(Is(At(60, 140), frame));
  EXPECT_TRUE(Is(At(60, 165), kBlack)) << "the frame's upper part lies outside the mask";
}

// A raw image without a texture whose material holds a render texture shows what a camera
// drew into it in this frame; an image with a texture of its own still shows that texture.
TEST_F(DrawUI, ARawImageShowsALivePicture) {
  auto picture = std::make_shared<RenderTexture>(32, 32, 1);
  auto* painter = GameObject::Create("painter")->AddComponent<Camera>();
  painter->backgroundColor = Color(0, 0, 1, 1);
  painter->targetTexture = picture;
  painter->depth = -5;
  auto* live = Put<RawImage>(*canvas, "live", 20, 20, 60, 60);
  auto material = std::make_shared<Material>(*DefaultUIMaterial());
  material->SetTexture("_MainTex", picture);
  live->material = material;
  Frame();
  EXPECT_TRUE(Is(At(50, 50), kBlue));
  painter->backgroundColor = Color(0, 1, 0, 1);
  Frame();
  EXPECT_TRUE(Is(At(50, 50), kGreen)) << "the picture is this frame's";
  auto own = std::make_shared<Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) own->SetPixel(x, y, Color(1, 0, 0, 1));
  own->Apply();
  live->texture = own;
  Frame();
  EXPECT_TRUE(Is(At(50, 50), kRed));
}

// The anti-aliasing pass smooths the scene before the screen canvases draw: a one-pixel line of
// the UI (the pass's hardest case) keeps its exact colour beside the black it is drawn over.
TEST_F(DrawUI, ScreenCanvasesDrawSharpOverTheAntiAliasedScene) {
  EngineServices::Edit([](EngineServices& s) { s.antiAliasing = [] { return true; }; });
  struct Restore {
    ~Restore() {
      EngineServices::Edit([](EngineServices& s) { s.antiAliasing = {}; });
    }
  } restore;
  Put(*canvas, "line", 100, 20, 1, 100);
  Frame();
  ASSERT_TRUE(graphics->antiAliasing());
  for (int y = 30; y < 110; y += 20) {
    EXPECT_EQ(At(100, y).r, 255) << y;
    EXPECT_EQ(At(99, y).r, 0) << y;
    EXPECT_EQ(At(101, y).r, 0) << y;
  }
}

TEST_F(DrawUI, NeighboursOfOneAtlasShareABatchAndTextDrawsFromTheGlyphAtlas) {
  auto atlas = TwoSpriteAtlas();
  auto* a = Put(*canvas, "a", 0, 0, 10, 10);
  a->sprite = atlas->GetSprite("red");
  auto* b = Put(*canvas, "b", 20, 0, 10, 10);
  b->sprite = atlas->GetSprite("framed");
  Frame();
  EXPECT_EQ(detail::LastUIRenderStats().batches, 1);
  EXPECT_EQ(detail::LastUIRenderStats().quads, 2);
  auto* label = Put<Text>(*canvas, "label", 40, 0, 100, 40);
  label->SetText("ab");
  auto* c = Put(*canvas, "c", 200, 0, 10, 10);
  c->sprite = atlas->GetSprite("red");
  Frame();
  EXPECT_EQ(detail::LastUIRenderStats().batches, 3) << "atlas, glyphs, atlas";
  // A material of its own breaks the batch and draws with its properties.
  auto tint = std::make_shared<Material>("Glimra/Unlit");
  tint->SetColor(Color(0, 0, 1, 1));
  auto* d = Put(*canvas, "d", 220, 0, 10, 10);
  d->sprite = atlas->GetSprite("red");
  d->material = tint;
  auto* e = Put(*canvas, "e", 240, 0, 10, 10);
  e->sprite = atlas->GetSprite("red");
  e->material = tint;
  Frame();
  EXPECT_EQ(detail::LastUIRenderStats().batches, 4) << "the two with the material share one";
  EXPECT_TRUE(Is(At(225, 5), kBlack)) << "red sprite times blue";
  EXPECT_TRUE(Is(At(205, 5), kRed));
  d->sprite = nullptr;
  e->sprite = nullptr;
  Frame();
  EXPECT_TRUE(Is(At(225, 5), kBlue)) << "white times blue";
}

TEST_F(DrawUI, TextDrawsInsideItsRectangleWithOutlineAndShadow) {
  auto* label = Put<Text>(*canvas, "label", 20, 40, 280, 100, Color(1, 1, 1, 1));
  label->fontSize = 80;
  label->bold = true;
  label->alignment = TextAnchor::MiddleCenter;
  label->SetText("II");
  Frame();
  // Count lit pixels inside and outside the rectangle.
  auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  };
  auto white = [](Color32 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  auto red = [](Color32 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
  auto blue = [](Color32 p) { return p.b > 200 && p.r < 60 && p.g < 60; };
  const int inside = count(20, 40, 300, 140, white);
  EXPECT_GT(inside, 300) << "two bold strokes 80 units tall";
  EXPECT_EQ(count(0, 0, kW, 40, white) + count(0, 140, kW, kH, white), 0);
  // Centred: the ink is balanced about the middle.
  const int left = count(20, 40, 160, 140, white), right = count(160, 40, 300, 140, white);
  EXPECT_NEAR(left, right, inside / 5);
  EXPECT_EQ(count(20, 40, 300, 140, red), 0);

  label->outlineWidth = 3;
  label->outlineColor = Color(1, 0, 0, 1);
  label->shadow = true;
  label->shadowColor = Color(0, 0, 1, 1);
  label->shadowOffset = {12, -12};
  Frame();
  EXPECT_GT(count(20, 40, 300, 140, red), 100) << "outline around the strokes";
  EXPECT_GT(count(0, 0, kW, kH, blue), 50) << "the shadow shows below and right";
  EXPECT_GT(count(20, 40, 300, 140, white), inside / 2) << "fills stay on top of outlines";
}

TEST_F(DrawUI, ACameraCanvasFillsItsCamerasViewAndDrawsAfterTheScene) {
  canvas->gameObject().SetActive(false);
  auto go = CreateUIObject("camera canvas");
  auto* cc = go->AddComponent<Canvas>();
  cc->renderMode = RenderMode::ScreenSpaceCamera;
  cc->worldCamera = camera;
  cc->planeDistance = 5;
  Put(*cc, "corner", 10, 20, 30, 30, Color(0, 1, 0, 1));
  // Scene geometry nearer than the plane is still covered: screen canvases draw after the scene.
  auto quad = CreateUIObject("world quad");
  auto* wc = quad->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  AsRect(*quad)->SetSizeDelta({100, 100});
  AsRect(*quad)->SetPosition({0, 0, -9});
  quad->AddComponent<Image>()->color = Color(0, 0, 1, 1);
  Frame();
  EXPECT_TRUE(Is(At(25, 35), kGreen));
  EXPECT_TRUE(Is(At(5, 35), kBlue)) << "the scene around it";
  EXPECT_TRUE(Is(At(45, 35), kBlue));
}

TEST_F(DrawUI, AWorldCanvasDrawsInTheSceneWhereTheCameraSeesIt) {
  camera->transform().SetPosition({0, 0, -10});
  auto go = CreateUIObject("world");
  auto* wc = go->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  auto* rt = AsRect(*go);
  rt->SetSizeDelta({2, 2});
  rt->SetPosition({0, 0, 0});
  auto* img = Child(*wc, "image", {0, 0});
  img->Stretch();
  img->gameObject().AddComponent<Image>()->color = Color(1, 0, 0, 1);
  Frame();
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), kRed));
  EXPECT_TRUE(Is(At(5, 5), kBlack)) << "a 2x2 square at 10 units fills only the middle";
  EXPECT_EQ(detail::LastUIRenderStats().canvases, 0) << "not among the screen canvases";
  wc->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), kBlack)) << "a disabled canvas leaves the scene";
  wc->SetEnabled(true);
  img->GetComponent<Image>()->color = Color(0, 1, 0, 1);
  Frame();
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), kGreen)) << "and comes back with its new colour";
}
