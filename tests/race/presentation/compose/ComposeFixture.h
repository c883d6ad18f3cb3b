#pragma once
// A headless engine with the shipped garage tables, the looks' resources and a content folder
// for the sled part assets: the shipped one, or a test's own copy of some of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Resources.h"
#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "foundation/promise/Promise.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"

class ComposeFixture : public EngineTest {
 protected:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;

  static std::filesystem::path Data() { return GLIMRA_SOURCE_DATA_DIR; }

  void SetUp() override {
    EngineTest::SetUp();
    static const bool loaded = [] {
      auto files = GarageContent::ReadFolder(Data().string());
      return GarageContent::Load(files).empty();
    }();
    ASSERT_TRUE(loaded);
    savedContentPath_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(Data().string());
    compose::RegisterComposeResources(Data());
    engine::RenderSystem::SetErrorChecks(true);
    graphics = engine::Graphics::CreateHeadless(32, 32);
    ASSERT_NE(graphics, nullptr);
  }
  void TearDown() override {
    SledPartAtlasBuilder::Destroy();
    EXPECT_EQ(engine::RenderSystem::lastStats().glErrors, 0);
    graphics.reset();
    // Later suites in the same process load what they expect, not the shipped content.
    engine::Application::SetContentPath(savedContentPath_);
    for (const char* path : {"Renderer/SledPartAtlasBuilder", "SkinGenerator", "Renderer/BikePartTextureBuilder",
                             "Renderer/TextureToTextureRenderer"})
      engine::Resources::Unregister(path);
    EngineTest::TearDown();
  }

  static Equipment SledOfTier(int tier, int plateSeed = -1) {
    Equipment e;
    e.bikeTier = tier;
    e.bikes[tier] = BikeTools::CreateWithRarity(BikePartRarity::Common, tier, plateSeed);
    return e;
  }

  // Steps frames until the promise settles (false when it never does within the limit).
  template <class P>
  static bool Settle(const P& p, int maxFrames = 120) {
    auto settled = std::make_shared<bool>(false);
    p.Finally([settled] { *settled = true; });
    return engine::Engine::StepUntil([settled] { return *settled; }, maxFrames);
  }

  std::unique_ptr<engine::Graphics> graphics;
  std::string savedContentPath_;
};
