// The race rider wears the skin booth's photographs of its gear: its material gets the booth's
// three textures (the same pictures the booth makes for that gear anywhere else, as glimra-compose
// --rider writes them) with the level's sky, every piece of the combined mesh samples the booth's
// slot for it, and no booth stays behind once the skin is on.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/BoothRiderSkin.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "race/presentation/graphics/RiderMeta.h"

namespace {

using engine::Color32;

class RaceRiderSkinTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    meta_ = RiderMeta::Load(Data() / "Player" / "RiderMeta.json");
    riderT_ = RiderGraphicsTemplate::Load(Data() / "Player" / "RiderGraphics.json");
    sledT_ = SledGraphicsTemplate::Load(Data() / "Player" / "SledGraphics.json");
    holder_ = engine::GameObject::Create("Player").Get();
    sled_ = BuildSledGraphics(sledT_, &holder_->transform());
    rider_ = BuildRiderGraphics(riderT_, &meta_, sled_, &holder_->transform());
    ASSERT_TRUE(BoothRiderSkin::Available());
    skin_ = std::make_unique<BoothRiderSkin>(holder_, nullptr, 128);
    rider_->skinSource = skin_.get();
    rider_->playerIngameLocal = BoothRiderSkin::RiderMaterial(*rider_->playerIngameLocal);
  }

  int Booths() const {
    int n = 0;
    for (engine::Transform* c : holder_->transform().children())
      if (c->gameObject().GetComponent<SkinGenerator>()) ++n;
    return n;
  }

  RiderMeta meta_;
  RiderGraphicsTemplate riderT_;
  SledGraphicsTemplate sledT_;
  engine::GameObject* holder_ = nullptr;
  BuiltSled sled_;
  RiderGraphics* rider_ = nullptr;
  std::unique_ptr<BoothRiderSkin> skin_;
};

TEST_F(RaceRiderSkinTest, TheRiderWearsTheBoothsPhotographsWhereItsPiecesSample) {
  const auto gear = RiderTools::CreateBasic();
  const engine::Color sky{0.2f, 0.4f, 0.6f, 1};
  auto environment = std::make_shared<engine::Texture2D>(4, 4);
  rider_->rimColor = sky;
  rider_->environment = environment;
  ASSERT_TRUE(Settle(rider_->SetEquipment(RiderGearLook::From(gear)), 300));
  EXPECT_EQ(Booths(), 0) << "the booth goes once the skin is on";

  const engine::SkinnedMeshRenderer* combined = rider_->renderers.combined;
  const engine::MaterialRef m = combined->sharedMaterial();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shaderName(), compose::kRiderShader);
  const engine::TextureRef diffuse = m->GetTexture("_Diffuse");
  ASSERT_TRUE(diffuse);
  EXPECT_EQ(diffuse->width(), 128);
  ASSERT_TRUE(m->GetTexture("_Normal"));
  EXPECT_EQ(m->GetTexture("_Normal")->width(), 64);
  EXPECT_TRUE(m->GetTexture("_EmissionTexture"));
  EXPECT_EQ(m->GetColor("_RimColor"), sky);
  EXPECT_EQ(m->GetTexture("_Environment"), environment);

  // The booth's own photographs of the same gear.
  SkinGenerator* booth = SkinGenerator::Create(&holder_->transform(), 128, 256);
  RiderTextures own;
  auto p = booth->GetRiderTexture(booth, gear, 1, nullptr, nullptr, nullptr, true);
  p.Then([&](const RiderTextures& t) { own = t; });
  ASSERT_TRUE(Settle(p));
  ASSERT_TRUE(own.diffuse);
  for (int y = 4; y < 128; y += 8)
    for (int x = 4; x < 128; x += 8)
      ASSERT_EQ(diffuse->GetPixel32(x, y), own.diffuse->GetPixel32(x, y)) << x << "," << y;

  // The helmet comes last in the combined mesh: its coordinates fall in the booth's helmet slot,
  // and every coordinate of the rider falls in some slot.
  const auto& uv = combined->sharedMesh->uv(0);
  const size_t helmet = meta_.maleLods[1][RiderGearSlot::Helmet]->vertices().size();
  ASSERT_GT(uv.size(), helmet);
  auto inside = [](const compose::RigRect& r, engine::Vector2 p) {
    return p.x >= r.x - 1e-5f && p.x <= r.x + r.w + 1e-5f && p.y >= r.y - 1e-5f && p.y <= r.y + r.h + 1e-5f;
  };
  const compose::RigRect helmetSlot = booth->SlotRect(RiderGearType::Helmet, false);
  for (size_t i = uv.size() - helmet; i < uv.size(); ++i) ASSERT_TRUE(inside(helmetSlot, uv[i])) << i;
  for (size_t i = 0; i < uv.size(); ++i) {
    bool any = false;
    for (const auto& [type, left] : SkinGenerator::kSlots) any = any || inside(booth->SlotRect(type, left), uv[i]);
    ASSERT_TRUE(any) << "vertex " << i << " samples outside every slot";
  }
  // And the booth's slots are the catalogue's regions.
  for (const auto& [type, left] : SkinGenerator::kSlots)
    EXPECT_EQ(booth->SlotRect(type, left), meta_.textureLayout.Region(type, left)) << static_cast<int>(type) << left;
}

TEST_F(RaceRiderSkinTest, WithoutTheGearRecordTheRiderKeepsItsColours) {
  RiderGearLook e = RiderGearLook::From(RiderTools::CreateBasic());
  e.rider.reset();
  ASSERT_TRUE(Settle(rider_->SetEquipment(e), 300));
  EXPECT_FALSE(rider_->renderers.combined->sharedMaterial()->GetTexture("_Diffuse"));
  EXPECT_EQ(Booths(), 0);
}

}  // namespace
