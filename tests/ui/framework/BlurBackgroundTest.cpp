// A popup's blurred backdrop: the capture waits for the end of the frame it was asked in, then
// takes one step a frame and is done four frames later; the picture it shows is the drawn
// screen blurred; without blurring it only waits for the frame's end; a capture dropped or
// destroyed never calls back. Drawn headless, as `glimra --headless` draws, and without any GL
// context, as tests that draw nothing run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine_ui/UITest.h"
#include "ui/framework/BlurBackground.h"

using namespace engine;
using Step = BlurBackground::Step;

namespace {

class Blur : public UITest {
 protected:
  BlurBackground* Make(const char* name = "PopupCanvas") {
    auto go = CreateUIObject(name);
    go->AddComponent<Canvas>()->sortingOrder = 10;
    auto* b = go->AddComponent<BlurBackground>();
    auto img = CreateUIObject("rawImage", &go->transform());
    AsRect(*img)->SetAnchors({0, 0}, {1, 1});
    AsRect(*img)->SetSizeDelta({0, 0});
    b->rawImage = img->AddComponent<RawImage>();
    b->rawImage->color = Color(1, 1, 1, 0);  // nothing covers the screen until it is shown
    b->rawImage->raycastTarget = false;
    return b;
  }
};

TEST_F(Blur, WithoutAContextTheStepsKeepTheirFramesAndThePictureIsBlack) {
  BlurBackground* b = Make();
  Engine::StepFrame();
  int called = 0;
  b->Capture(true, [&] { ++called; });
  EXPECT_EQ(b->step(), Step::WaitingForFrameEnd);
  EXPECT_TRUE(b->isCapturing());
  EXPECT_EQ(BlurBackground::capturesInProgress(), 1);
  // The frame ends as the next begins; the halving follows in that frame's routines.
  const Step after[] = {Step::Downsized, Step::BlurredHorizontally, Step::BlurredVertically, Step::Done};
  for (Step want : after) {
    EXPECT_EQ(called, 0);
    Engine::StepFrame();
    EXPECT_EQ(b->step(), want) << "frame " << Time::frameCount();
  }
  EXPECT_EQ(called, 1) << "four frames after the one asked in";
  EXPECT_FALSE(b->isCapturing());
  EXPECT_EQ(BlurBackground::capturesInProgress(), 0);
  const TextureRef& pic = b->textureBlurredVertically();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->name, "textureBlurredVertically");
  EXPECT_EQ(pic->format, TextureFormat::RGB565);
  EXPECT_EQ((BlurBackground::Size{pic->width(), pic->height()}), (BlurBackground::Size{640, 360}));
  EXPECT_EQ(pic->GetPixel32(320, 180), (Color32{0, 0, 0, 255}));
  ASSERT_NE(b->backdropMaterial(), nullptr);
  EXPECT_EQ(b->backdropMaterial()->shaderName(), BlurBackground::kTexturedUnlitLerpShader);
  EXPECT_EQ(b->backdropMaterial()->mainTexture(), pic);
  EXPECT_EQ(b->rawImage->material, b->backdropMaterial());
  EXPECT_EQ(b->rawImage->texture, pic);
  Engine::StepFrames(3);
  EXPECT_EQ(called, 1);
}

TEST_F(Blur, WithoutBlurringOnlyTheFrameEndIsWaitedFor) {
  BlurBackground* b = Make();
  int called = 0;
  b->Capture(false, [&] { ++called; });
  EXPECT_EQ(called, 0);
  Engine::StepFrame();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(b->step(), Step::Done);
  EXPECT_EQ(b->textureBlurredVertically(), nullptr);
  EXPECT_EQ(b->rawImage->material, nullptr);
}

TEST_F(Blur, ADroppedOrDestroyedCaptureNeverCallsBack) {
  BlurBackground* a = Make("a");
  BlurBackground* gone = Make("gone");
  std::vector<const char*> calls;
  a->Capture(true, [&] { calls.push_back("a first"); });
  gone->Capture(true, [&] { calls.push_back("gone"); });
  EXPECT_EQ(BlurBackground::capturesInProgress(), 2);
  Engine::StepFrames(2);
  a->Capture(true, [&] { calls.push_back("a again"); });
  EXPECT_EQ(a->step(), Step::WaitingForFrameEnd) << "started over";
  Destroy(gone->gameObject());
  Engine::StepFrame();
  EXPECT_EQ(BlurBackground::capturesInProgress(), 1);
  Engine::StepFrames(5);
  EXPECT_EQ(calls, (std::vector<const char*>{"a again"}));
  EXPECT_EQ(BlurBackground::capturesInProgress(), 0);

  // Switched off while waiting for the frame's end: dropped too.
  BlurBackground* off = Make("off");
  off->Capture(false, [&] { calls.push_back("off"); });
  off->gameObject().SetActive(false);
  EXPECT_FALSE(off->isCapturing());
  Engine::StepFrames(2);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(BlurBackground::capturesInProgress(), 0);
}

TEST_F(Blur, SizesAreHalfTheScreenTruncated) {
  EXPECT_EQ(BlurBackground::smallTextureSize(), (BlurBackground::Size{640, 360})) << "no output: 1280x720";
  auto g = Graphics::CreateHeadless(101, 57);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(BlurBackground::smallTextureSize(), (BlurBackground::Size{50, 28}));
  const TextureRef large = BlurBackground::BorrowTextureLarge();
  const RenderTextureRef small = BlurBackground::BorrowTextureSmall();
  EXPECT_EQ(large->width(), 101);
  EXPECT_EQ(large->height(), 57);
  EXPECT_EQ(large->format, TextureFormat::RGB565);
  EXPECT_FALSE(large->mipChain());
  EXPECT_EQ(small->width(), 50);
  EXPECT_EQ(small->format(), TextureFormat::RGB565);
  EXPECT_EQ(small->antiAliasing(), 1);
}

// Drawn as the game's headless run draws: a frame, then its draw.
class DrawnBlur : public Blur {
 protected:
  static constexpr int kW = 64, kH = 32;
  void SetUp() override {
    Blur::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(kW, kH);
    ASSERT_NE(graphics, nullptr);
    // The scene behind: the left half red, the right half blue.
    auto go = CreateUIObject("behind");
    go->AddComponent<Canvas>();
    for (int i = 0; i < 2; ++i) {
      auto half = CreateUIObject(i == 0 ? "red" : "blue", &go->transform());
      AsRect(*half)->SetAnchors({i * 0.5f, 0}, {i * 0.5f + 0.5f, 1});
      AsRect(*half)->SetSizeDelta({0, 0});
      half->AddComponent<Image>()->color = i == 0 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
    }
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    graphics.reset();
    Blur::TearDown();
  }
  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  std::unique_ptr<Graphics> graphics;
};

TEST_F(DrawnBlur, TheDrawnScreenIsReadAtItsEndAndBlurredOnePassAFrame) {
  BlurBackground* b = Make();
  Engine::StepFrame();
  Draw();
  int called = 0;
  Engine::StepFrame();
  b->Capture(true, [&] { ++called; });
  Draw();
  EXPECT_EQ(b->step(), Step::ScreenRead) << "read at the end of the frame's draw";
  EXPECT_FALSE(b->rawImage->enabled()) << "off while the screen is read";
  struct Expect {
    Step step;
    bool imageOn;
  };
  const Expect frames[] = {
      {Step::Downsized, true}, {Step::BlurredHorizontally, true}, {Step::BlurredVertically, true}, {Step::Done, true}};
  for (const Expect& e : frames) {
    EXPECT_EQ(called, 0);
    Engine::StepFrame();
    EXPECT_EQ(b->step(), e.step);
    EXPECT_EQ(b->rawImage->enabled(), e.imageOn);
    Draw();
  }
  EXPECT_EQ(called, 1);

  const TextureRef& pic = b->textureBlurredVertically();
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(pic->width(), kW / 2);
  ASSERT_EQ(pic->height(), kH / 2);
  const int y = kH / 4;
  const Color32 left = pic->GetPixel32(1, y), right = pic->GetPixel32(kW / 2 - 2, y);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 40);
  // Across the edge the two colours run into each other in small steps.
  const Color32 l = pic->GetPixel32(kW / 4 - 1, y), r = pic->GetPixel32(kW / 4, y);
  for (const Color32& c : {l, r}) {
    EXPECT_GT(c.r, 50);
    EXPECT_GT(c.b, 50);
  }
  for (int x = 0; x + 1 < kW / 2; ++x)
    EXPECT_LT(std::abs(pic->GetPixel32(x, y).r - pic->GetPixel32(x + 1, y).r), 70) << x;

  // Shown fully, the backdrop puts the blurred picture over the screen.
  b->backdropMaterial()->SetColor(Color(1, 1, 1, 1));
  b->rawImage->color = Color(1, 1, 1, 1);
  Engine::StepFrame();
  Draw();
  const Color32 mid = graphics->ReadPixel(kW / 2, kH / 2);
  EXPECT_GT(mid.r, 50);
  EXPECT_GT(mid.b, 50);
  const Color32 far = graphics->ReadPixel(1, kH / 2);
  EXPECT_GT(far.r, 200);
  EXPECT_LT(far.b, 40);
}

TEST_F(DrawnBlur, WithoutBlurringTheCallbackRunsAtTheEndOfTheDrawnFrame) {
  BlurBackground* b = Make();
  Engine::StepFrame();
  int called = 0;
  b->Capture(false, [&] { ++called; });
  Draw();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(b->step(), Step::Done);
}

}  // namespace
