// The part icon renderer: one at a time in the scene, hidden with its cameras off; the camera per
// part type (the engine's is the seat camera, offers too); icons resolve in request order each
// with a new texture of the asked size.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "garage/BikeUpgradeManager.h"
#include "menuscene/BikePartIconRenderer.h"
#include "race/presentation/compose/ComposeFixture.h"

namespace {

// Exercises the single icon renderer in two ways: which camera it picks for a part type, and what
// its queued requests deliver. The instance is created on first use and stays inactive with its
// cameras disabled while it has no work. RenderIcon returns a promise at once, and the texture
// arrives only as frames are stepped, so the second test steps until both results are there.
// Afterwards the renderer must be back in its hidden state.
class BikePartIconRendererTest : public ComposeFixture {};

TEST_F(BikePartIconRendererTest, OneHiddenRendererPicksTheCameraOfEachPartType) {
  EXPECT_FALSE(BikePartIconRenderer::hasInstance());
  BikePartIconRenderer* renderer = BikePartIconRenderer::instance();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(BikePartIconRenderer::instance(), renderer);
  EXPECT_EQ(renderer->gameObject().name, "BikePartIconRenderer");
  EXPECT_FALSE(renderer->gameObject().activeSelf());
  // Each row names two camera fields through pointers to members, one for ordinary icons and one
  // for offers. The engine row names seatCamera twice because it has no separate offer camera.
  struct Case {
    BikePartType type;
    engine::Handle<engine::Camera> BikePartIconRenderer::*ordinary;
    engine::Handle<engine::Camera> BikePartIconRenderer::*offer;
  } cases[] = {
      {BikePartType::Bar, &BikePartIconRenderer::barCamera, &BikePartIconRenderer::mainMenuBarCamera},
      {BikePartType::Seat, &BikePartIconRenderer::seatCamera, &BikePartIconRenderer::mainMenuSeatCamera},
      {BikePartType::Ecu, &BikePartIconRenderer::ecuCamera, &BikePartIconRenderer::mainMenuEcuCamera},
      {BikePartType::Skis, &BikePartIconRenderer::skisCamera, &BikePartIconRenderer::mainMenuSkisCamera},
      {BikePartType::Track, &BikePartIconRenderer::trackCamera, &BikePartIconRenderer::mainMenuTrackCamera},
      {BikePartType::Hood, &BikePartIconRenderer::hoodCamera, &BikePartIconRenderer::mainMenuHoodCamera},
      {BikePartType::Engine, &BikePartIconRenderer::seatCamera, &BikePartIconRenderer::seatCamera},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ASSERT_TRUE(renderer->*c.ordinary);
    EXPECT_EQ(renderer->CameraFor(c.type, false), (renderer->*c.ordinary).Get());
    EXPECT_EQ(renderer->CameraFor(c.type, true), (renderer->*c.offer).Get());
    EXPECT_FALSE((renderer->*c.ordinary)->enabled());
  }
  BikePartIconRenderer::DestroyInstance();
  // The frame step lets the destruction finish before hasInstance() is asked again.
  engine::Engine::StepFrame();
  EXPECT_FALSE(BikePartIconRenderer::hasInstance());
}

TEST_F(BikePartIconRendererTest, TwoRequestsResolveInTurnWithTheirOwnTextures) {
  BikePartIconRenderer* renderer = BikePartIconRenderer::instance();
  const Equipment e = SledOfTier(2);
  const BikePart* hood = BikeUpgrades().GetBikePartOfTypeAndTier(BikePartType::Hood, 2);
  // The local named engine does not hide the namespace in the lines below, because a name followed
  // by :: is looked up among namespaces and types, not variables.
  const BikePart* engine = BikeUpgrades().GetBikePartOfTypeAndTier(BikePartType::Engine, 2);
  ASSERT_TRUE(hood && engine);
  // The renderer serves as its own listener, so the listener exists for as long as the requests
  // do.
  engine::Handle<engine::Component> listener(renderer);
  engine::TextureRef first, second;
  renderer->RenderIcon(listener, e, *hood, nullptr, 364, 280, false).Then([&](engine::TextureRef t) { first = t; });
  // This request is made before any frame has run, so both are pending together. The different
  // sizes, 364x280 and 185x185, would reveal results delivered to the wrong caller.
  renderer->RenderIcon(listener, e, *engine, nullptr, 185, 185, true).Then([&](engine::TextureRef t) { second = t; });
  // Both callbacks write to locals of this test, so it waits for both before reading them. Running
  // out of steps fails here, before a null texture is read.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return first && second; }, 300));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->width(), 364);
  EXPECT_EQ(first->height(), 280);
  EXPECT_EQ(second->width(), 185);
  EXPECT_EQ(second->height(), 185);
  EXPECT_EQ(first->name, "bikePartIconTexture");
  EXPECT_EQ(first->wrapMode, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(first->format, engine::TextureFormat::ARGB32);
  EXPECT_FALSE(first->mipChain());
  EXPECT_FALSE(renderer->gameObject().activeSelf()) << "hidden again";
  // The second request was an engine offer, which uses the seat camera, so this is a camera that
  // has just been at work.
  EXPECT_FALSE(renderer->seatCamera->enabled());
}

}  // namespace
