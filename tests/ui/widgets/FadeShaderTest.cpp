// The fade image drawn headless through its own shader: its stepped alpha decides whether it
// covers what is behind.
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/ImageWidgets.h"

using namespace engine;

namespace {

TEST(FadeShader, DrawsWhereItsStepAllowsAndNowhereElse) {
  struct Case {
    float stepMin, stepMax;
    bool covers;
  };
  // The image is drawn with alpha 1. That lies above the range from 0.4 to 0.7, so the red covers
  // the canvas. It lies below 1.5, so with the second range nothing of the image appears.
  const Case cases[] = {{0.4f, 0.7f, true}, {1.5f, 2.0f, false}};
  for (const Case& c : cases) {
    Engine::Reset();
    RenderSystem::SetErrorChecks(true);
    auto graphics = Graphics::CreateHeadless(32, 16);
    ASSERT_NE(graphics, nullptr);
    auto go = CreateUIObject("canvas");
    go->AddComponent<Canvas>();
    auto img = CreateUIObject("fade", &go->transform());
    // Stretched over the whole canvas with no extra size, so the pixel read at (16, 8), the middle
    // of the 32 x 16 target, lies inside the image.
    AsRect(*img)->SetAnchors({0, 0}, {1, 1});
    AsRect(*img)->SetSizeDelta({0, 0});
    auto* f = img->AddComponent<UIFadeImage>();
    f->color = Color(1, 0, 0, 1);
    f->stepMin = c.stepMin;
    f->stepMax = c.stepMax;
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    const Color32 p = graphics->ReadPixel(16, 8);
    EXPECT_EQ(p.r > 200, c.covers) << int(p.r);
    EXPECT_LT(p.g, 30);
    // The graphics object is released before the engine is reset, and the next case creates both
    // anew.
    graphics.reset();
    Engine::Reset();
  }
}

}  // namespace
