// A race participant's generated textures follow the device: the rider's skin and the sled's
// atlas are 512 pixels square from 8001 MB of memory outside performance mode and 256 below, and
// carry mip chains unless the device saves memory (below 3000 MB, or performance mode, which
// counts as none). The participant's graphics come from the race's own resource.
#include <gtest/gtest.h>

#include "engine/EngineServices.h"
#include "core/Resources.h"
#include "engine/render/DeviceInfo.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/RiderGraphics.h"

namespace {

class RaceTextureSizes : public ComposeFixture {
 protected:
  void TearDown() override {
    engine::DeviceInfo::ClearOverride();
    engine::EngineServices::Edit([](engine::EngineServices& s) { s.performanceMode = {}; });
    ComposeFixture::TearDown();
  }
};

TEST_F(RaceTextureSizes, SkinAndAtlasFollowTheDevicesMemoryAndPerformanceMode) {
  struct Case {
    const char* name;
    int32_t memory;
    bool performance;
    int side;
    bool mips;
  };
  const Case cases[] = {
      {"plenty of memory", 16000, false, 512, true}, {"8000 MB is below the larger size", 8000, false, 256, true},
      {"8001 MB", 8001, false, 512, true},           {"a device that saves memory", 2999, false, 256, false},
      {"performance mode", 16000, true, 256, false},
  };
  RegisterRagdollTemplates(Data() / "Player");
  Equipment equipment = SledOfTier(2);
  equipment.rider = RiderTools::CreateBasic();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = c.memory;
    engine::DeviceInfo::Override(info);
    engine::EngineServices::Edit([&](engine::EngineServices& s) { s.performanceMode = [&] { return c.performance; }; });
    auto* g = engine::Resources::Instantiate<PlayerGraphics>("Player/PlayerGraphics");
    ASSERT_NE(g, nullptr);
    g->Init(nullptr);
    ASSERT_TRUE(Settle(g->SetEquipment(equipment), 300));
    ASSERT_TRUE(g->composedSled());
    SledGraphicsComposer* composer = g->composedSled()->composer();
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return composer->diffuseAtlas() != nullptr; }, 300));

    const engine::TextureRef skin = g->riderGraphics->renderers.combined->sharedMaterial()->GetTexture("_Diffuse");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width(), c.side);
    EXPECT_EQ(skin->mipChain(), c.mips);
    const engine::TextureRef atlas = composer->diffuseAtlas();
    EXPECT_EQ(atlas->width(), c.side);
    EXPECT_EQ(atlas->height(), c.side);
    EXPECT_EQ(atlas->mipChain(), c.mips);
    engine::Destroy(&g->gameObject());
    engine::Engine::StepFrame();
  }
}

}  // namespace
