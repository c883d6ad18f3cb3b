// The end of a frame and what reads it: a drawn frame ends after its screen canvases, a frame
// that draws nothing as the next one begins; a texture halves into a 16-bit target on the GPU;
// the two blur passes smooth a pattern along their own axis only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "engine/render/BlurShaders.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/render/Material.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using ZarnothUtils::GraphicsUtil;

namespace {

// One record per call of OnFrameEnd, so the size of the list is also the number of times a
// listener was told.
struct Told {
  int64_t frame;
  bool drawn;
  Color32 pixel;  // the screen's lower left corner, when drawn
};

// Remembers what each call saw, so a test can check it after the frame has moved on. With askAgain
// set, it makes a new request from inside the callback.
class Listener : public FrameEndListener {
 public:
  std::vector<Told> told;
  bool askAgain = false;
  void OnFrameEnd(Graphics* drawn) override {
    Color32 c{};
    // Rows count from the top here, so height() - 1 is the bottom row. An undrawn frame passes
    // null, and then there is no screen to read.
    if (drawn) c = drawn->ReadPixel(0, drawn->height() - 1);
    told.push_back({Time::frameCount(), drawn != nullptr, c});
    if (askAgain) {
      // Cleared before asking, so one setting gives one extra request; left set, each later call
      // would ask again without end.
      askAgain = false;
      FrameCapture::RequestEndOfFrame(*this);
    }
  }
};

class FrameEnd : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(16, 8);
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown.
    ASSERT_NE(graphics, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    // Released by hand so that it goes before the engine is torn down; left to the member's
    // destructor, it would outlive EngineTest::TearDown.
    graphics.reset();
    EngineTest::TearDown();
  }
  // One whole frame. StepFrame comes first, so a request already pending when this is called is
  // answered there, as an undrawn frame; to hear of a drawn one, ask between StepFrame and
  // DrawScene.
  void DrawnFrame() {
    Engine::StepFrame();
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  std::unique_ptr<Graphics> graphics;
};

TEST_F(FrameEnd, ADrawnFrameEndsAfterItsScreenCanvases) {
  // A green overlay over the whole screen: only a read after the canvases sees it.
  auto go = CreateUIObject("canvas");
  go->AddComponent<Canvas>();
  auto img = CreateUIObject("green", &go->transform());
  AsRect(*img)->SetAnchors({0, 0}, {1, 1});
  AsRect(*img)->SetSizeDelta({0, 0});
  img->AddComponent<Image>()->color = Color(0, 1, 0, 1);

  Listener l;
  // The step comes before the request, which ties the request to the frame drawn below and not to
  // the one before it.
  Engine::StepFrame();
  FrameCapture::RequestEndOfFrame(l);
  FrameCapture::RequestEndOfFrame(l);
  EXPECT_TRUE(FrameCapture::IsPending(l));
  const int64_t asked = Time::frameCount();
  graphics->BeginFrame();
  graphics->DrawScene();
  // Checked before EndFrame, so the listener has to be told by the time DrawScene returns.
  ASSERT_EQ(l.told.size(), 1u) << "asking twice is one request";
  EXPECT_EQ(l.told[0].frame, asked);
  EXPECT_TRUE(l.told[0].drawn);
  EXPECT_EQ(l.told[0].pixel, (Color32{0, 255, 0, 255}));
  EXPECT_FALSE(FrameCapture::IsPending(l));
  graphics->EndFrame();
  // A second full frame would reach the listener again if its request had stayed in the queue.
  DrawnFrame();
  EXPECT_EQ(l.told.size(), 1u) << "told once";
}

TEST_F(FrameEnd, AnUndrawnFrameEndsAsTheNextBegins) {
  Listener l;
  Engine::StepFrame();
  const int64_t asked = Time::frameCount();
  FrameCapture::RequestEndOfFrame(l);
  EXPECT_TRUE(l.told.empty()) << "the frame has not ended yet";
  l.askAgain = true;
  Engine::StepFrame();
  // Exactly one entry, although the callback asked again during this same step: the new request
  // has to wait and must not be served in the round that made it.
  ASSERT_EQ(l.told.size(), 1u);
  EXPECT_EQ(l.told[0].frame, asked) << "told before the clocks advance";
  EXPECT_FALSE(l.told[0].drawn);
  EXPECT_TRUE(FrameCapture::IsPending(l)) << "asked again from inside: the end of the frame now beginning";
  graphics->BeginFrame();
  graphics->DrawScene();
  graphics->EndFrame();
  ASSERT_EQ(l.told.size(), 2u);
  EXPECT_EQ(l.told[1].frame, asked + 1);
  EXPECT_TRUE(l.told[1].drawn);
}

TEST_F(FrameEnd, ACancelledOrDestroyedListenerIsNotTold) {
  Listener kept;
  auto gone = std::make_unique<Listener>();
  Listener cancelled;
  for (Listener* l : {&kept, gone.get(), &cancelled}) FrameCapture::RequestEndOfFrame(*l);
  FrameCapture::Cancel(cancelled);
  // Listener has no code of its own to withdraw a request, so destroying it must be enough; a
  // stale entry would make the next frame end call a dead object.
  gone.reset();
  EXPECT_EQ(FrameCapture::pendingCount(), 1);
  DrawnFrame();
  EXPECT_EQ(kept.told.size(), 1u);
  EXPECT_TRUE(cancelled.told.empty());
  EXPECT_EQ(FrameCapture::pendingCount(), 0);
}

TEST_F(FrameEnd, ReadScreenKeepsWhatTheFormatHolds) {
  graphics->clearColor = Color(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
  // No DrawScene in between, so the screen holds the clear colour alone.
  graphics->BeginFrame();
  graphics->EndFrame();
  const TextureRef full = FrameCapture::ReadScreen(*graphics, TextureFormat::RGBA32, "full");
  const TextureRef small = FrameCapture::ReadScreen(*graphics, TextureFormat::RGB565, "dump");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->name, "dump");
  EXPECT_EQ(small->width(), 16);
  EXPECT_EQ(small->height(), 8);
  EXPECT_EQ(small->wrapMode, TextureWrapMode::Clamp);
  EXPECT_EQ(full->GetPixel32(3, 3), (Color32{100, 100, 100, 255}));
  // Worked through: red and blue have 5 bits, 100 * 31 / 255 = 12.2, stored as 12, which widens to
  // 99; green has 6 bits, 100 * 63 / 255 = 24.7, stored as 25, which widens to 101.
  EXPECT_EQ(small->GetPixel32(3, 3), (Color32{99, 101, 99, 255}));
}

// --- the GPU steps of a blurred backdrop ---

class Passes : public FrameEnd {
 protected:
  void SetUp() override {
    FrameEnd::SetUp();
    RegisterBlurShaders();
  }
  // Copies a target into a CPU texture of the same size, or returns null when the read fails, so
  // callers check the result before using it.
  static TextureRef Read(const RenderTexture& rt, TextureFormat format = TextureFormat::RGBA32) {
    auto t = std::make_shared<Texture2D>(rt.width(), rt.height());
    t->format = format;
    return ReadPixelsInto(rt, *t) ? t : nullptr;
  }
};

int Channel(Color32 c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; }

TEST_F(Passes, HalvingIntoRgb565AveragesEachBlockAndKeepsSixteenBits) {
  // 4x2 pixels, each of the two 2x2 blocks of distinct colours none of which 16 bits hold.
  Texture2D source(4, 2);
  source.SetWrapMode(TextureWrapMode::Clamp);
  const Color32 px[2][4] = {{{10, 20, 30, 255}, {50, 60, 70, 255}, {200, 100, 0, 255}, {100, 200, 3, 255}},
                            {{90, 100, 110, 255}, {130, 140, 150, 255}, {0, 0, 250, 255}, {40, 20, 90, 255}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixel32(x, y, px[y][x]);
  source.Apply();
  auto copy = std::make_shared<Material>(kTexturedUnlitShader);
  copy->SetTexture("_Texture", std::make_shared<Texture2D>(source));

  struct Case {
    const char* name;
    TextureFormat format;
  };
  for (const Case& c : {Case{"rgba8", TextureFormat::ARGB32}, Case{"rgb565", TextureFormat::RGB565}}) {
    SCOPED_TRACE(c.name);
    RenderTexture half(2, 1, 1, c.format);
    EXPECT_EQ(half.format(), c.format);
    // The centre of each target pixel falls on the corner shared by the four texels of its block,
    // where a linear sample weighs each by a quarter. Red of block 0 gives (10 + 50 + 90 + 130) /
    // 4 = 70; picking any single texel would miss by at least 20.
    ASSERT_TRUE(GraphicsUtil::DrawTexture(copy.get(), half, 2, 1, source, {0, 0, 1, 1}));
    const TextureRef got = Read(half);
    ASSERT_NE(got, nullptr);
    for (int block = 0; block < 2; ++block) {
      const Color32 g = got->GetPixel32(block, 0);
      EXPECT_EQ(g.a, 255);
      for (int i = 0; i < 3; ++i) {
        const float mean = (Channel(px[0][2 * block], i) + Channel(px[0][2 * block + 1], i) +
                            Channel(px[1][2 * block], i) + Channel(px[1][2 * block + 1], i)) /
                           4.0f;
        // One step of the format: 5 bits for red and blue, 6 for green.
        const float step = c.format == TextureFormat::RGB565 ? 255.0f / (i == 1 ? 63 : 31) : 1;
        // The mean 70 lies between the 5-bit reds 66 and 74, and a tolerance of one step (about
        // 8.2) accepts either way of rounding.
        EXPECT_NEAR(Channel(g, i), mean, step) << "block " << block << " channel " << i;
        if (c.format == TextureFormat::RGB565) {
          // The tolerance above would also pass a target that secretly kept 8 bits. Quantizing
          // again tells them apart: 66 or 74 stays as it is, while an unrounded 70 would change.
          const Color32 q = QuantizeToFormat(g, TextureFormat::RGB565);
          EXPECT_EQ(Channel(q, i), Channel(g, i)) << "a 16-bit value, block " << block << " channel " << i;
        }
      }
    }
  }
}

// A pattern in a 16x8 RGB565 target.
RenderTextureRef Pattern(bool (*white)(int x, int y)) {
  Texture2D t(16, 8);
  // Point sampling at equal size puts each texel on one pixel unmixed, and black and white are
  // exact in RGB565, so the stripes start with the full contrast of 255.
  t.filterMode = FilterMode::Point;
  t.SetWrapMode(TextureWrapMode::Clamp);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) t.SetPixel32(x, y, white(x, y) ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  t.Apply();
  auto rt = std::make_shared<RenderTexture>(16, 8, 1, TextureFormat::RGB565);
  if (!GraphicsUtil::DrawTexture(*rt, 16, 8, t, {0, 0, 1, 1})) return nullptr;
  return rt;
}

// The largest difference of red between neighbours along x (dx) or y (dy), away from the edges.
int Largest(const Texture2D& t, int dx, int dy) {
  int most = 0;
  // In a 16x8 texture this visits x 2 to 13 and y 2 to 5, so the neighbour at +1 stays inside the
  // texture.
  for (int y = 2; y + 2 < t.height(); ++y)
    for (int x = 2; x + 2 < t.width(); ++x)
      most = std::max(most, std::abs(t.GetPixel32(x, y).r - t.GetPixel32(x + dx, y + dy).r));
  return most;
}

TEST_F(Passes, EachBlurPassSmoothsAlongItsOwnAxisOnly) {
  struct Case {
    const char* name;
    bool (*white)(int, int);
    const char* shader;
    bool smoothsAcross, smoothsUpDown;
  };
  // The unary plus turns the lambda into a plain function pointer, which the table stores and the
  // comparison with c.white below relies on.
  auto columns = +[](int x, int) { return x % 2 == 0; };
  auto rows = +[](int, int y) { return y % 2 == 0; };
  const Case cases[] = {
      {"columns_across", columns, kBlurHorizontallyShader, true, false},
      {"columns_up_down", columns, kBlurVerticallyShader, false, false},
      {"rows_across", rows, kBlurHorizontallyShader, false, false},
      {"rows_up_down", rows, kBlurVerticallyShader, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderTextureRef src = Pattern(c.white);
    ASSERT_NE(src, nullptr);
    const TextureRef before = Read(*src);
    ASSERT_NE(before, nullptr);
    Material pass(c.shader);
    pass.SetTexture("_Raw", src);
    RenderTexture out(16, 8, 1, TextureFormat::RGB565);
    ASSERT_TRUE(GraphicsUtil::DrawMaterial(pass, out));
    const TextureRef after = Read(out);
    ASSERT_NE(after, nullptr);
    // Contrast is measured along the axis on which the pattern alternates, whichever way the pass
    // blurs; a pass across rows must therefore leave the full 255 between them.
    const bool across = c.white == columns;
    const int was = Largest(*before, across ? 1 : 0, across ? 0 : 1);
    const int now = Largest(*after, across ? 1 : 0, across ? 0 : 1);
    EXPECT_EQ(was, 255);
    if (c.smoothsAcross || c.smoothsUpDown)
      EXPECT_LT(now, 40) << "neighbours of the stripes nearly alike";
    else
      EXPECT_EQ(now, 255) << "a pass leaves the other axis alone";
    // Never darker on the whole: the weights add up to one.
    long sum = 0;
    for (const Color32& p : after->pixels()) sum += p.r;
    // Half the pixels are white, hence 127.5. Weights adding up to 0.9 would give about 115 and
    // fail, while the margin of 6 leaves room for 5-bit rounding.
    EXPECT_NEAR(static_cast<double>(sum) / static_cast<double>(after->pixels().size()), 127.5, 6);
  }
}

TEST_F(Passes, TwoPassesBlurACheckerboardIntoGrey) {
  RenderTextureRef src = Pattern(+[](int x, int y) { return (x + y) % 2 == 0; });
  ASSERT_NE(src, nullptr);
  Material across(kBlurHorizontallyShader), upDown(kBlurVerticallyShader);
  across.SetTexture("_Raw", src);
  auto mid = std::make_shared<RenderTexture>(16, 8, 1, TextureFormat::RGB565);
  ASSERT_TRUE(GraphicsUtil::DrawMaterial(across, *mid));
  // The first pass must already be drawn into mid, since the second one reads it as its input.
  upDown.SetTexture("_Raw", mid);
  RenderTexture out(16, 8, 1, TextureFormat::RGB565);
  ASSERT_TRUE(GraphicsUtil::DrawMaterial(upDown, out));
  const TextureRef got = Read(out);
  ASSERT_NE(got, nullptr);
  // Neighbouring 5-bit reds lie 8 or 9 apart and two steps make at least 16, so this allows a
  // difference of one step at most.
  EXPECT_LT(Largest(*got, 1, 0), 16);
  EXPECT_LT(Largest(*got, 0, 1), 16);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 14; ++x) EXPECT_NEAR(got->GetPixel32(x, y).r, 128, 20) << x << "," << y;
}

}  // namespace
