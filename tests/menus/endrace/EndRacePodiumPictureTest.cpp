// The podium's picture: the preloader dresses its riders with its own skin generator at the
// podium's sizes, the podium layer stands copies of them on its steps (the player second between
// the two replays here), its camera draws them into a temporary picture of the image's size,
// the winner cheers after half a second, and leaving gives the picture back.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "garage/SledEquipment.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "menuscene/RiderAnimators.h"

namespace {

class EndRacePodiumPictureTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    saved_ = engine::Application::PersistentDataPath();
    // Redirected before the fresh user data is made, so whatever is stored from here on lands in
    // the temporary folder.
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshUserData();
    RegisterRagdollTemplates(Data() / "Player");
    PreloadedEndracePodium::RegisterTemplate();
  }
  void TearDown() override {
    // One last frame runs while the temporary path is still in force, so anything it stores does
    // not reach the saved path.
    engine::Engine::StepFrame();
    engine::Application::SetPersistentDataPath(saved_);
    ComposeFixture::TearDown();
    engine::Resources::Clear();
  }
  // A null decal leaves the basic rider, which has no helmet effect. The tests use that to tell a
  // rider with an effect from one without.
  static Equipment Rider(const char* helmetDecal) {
    Equipment e;
    e.rider = RiderTools::CreateBasic();
    if (helmetDecal) e.rider.riderGearDecal[static_cast<int32_t>(RiderGearType::Helmet)] = helmetDecal;
    return e;
  }
  std::string saved_;
  testkit::TempDir dir_;
};

TEST_F(EndRacePodiumPictureTest, ThePreloadedRidersStandOnThePodiumInItsPicture) {
  PreloadedEndracePodium* podium = PreloadedEndracePodium::Create();
  ASSERT_NE(podium, nullptr);
  ASSERT_NE(podium->skinGenerator, nullptr);
  EXPECT_EQ(podium->skinGenerator->riderResolution, QualityUtil::endracePodiumRiderResolution());
  EXPECT_EQ(podium->skinGenerator->bikeResolution, QualityUtil::endracePodiumSledResolution());
  // A named list because LoadRiders takes its address, and the loading goes on over several
  // frames; a temporary would be gone by then.
  const std::vector<Equipment> opponents{Rider("hellracer1_helmet_decal"), Rider(nullptr)};
  ASSERT_TRUE(Settle(podium->LoadRiders(Rider(nullptr), &opponents, nullptr), 600));
  const auto& player = podium->preloadedPlayer;
  ASSERT_NE(player.texture, nullptr);
  EXPECT_EQ(player.texture->name, "riderTexture_podium");
  // The glow picture is half as wide as the rider's own.
  EXPECT_EQ(player.textureGlow->width() * 2, player.texture->width());
  // The first opponent's helmet has an effect, kept hidden until the podium takes it.
  EXPECT_EQ(podium->preloadedOpponents[0].helmetEffect, "hellracer1_helmet_decal");
  ASSERT_TRUE(podium->preloadedOpponents[0].effect);
  EXPECT_FALSE(podium->preloadedOpponents[0].effect->activeSelf());
  EXPECT_FALSE(podium->preloadedOpponents[1].effect);

  engine::Handle<engine::GameObject> canvas = engine::CreateUIObject("Canvas");
  // The canvas size decides the size of the podium's picture, checked below as 1920 by 1080.
  engine::AsRect(canvas->transform())->SetSizeDelta({1920, 1080});
  EndRacePodiumLayer* layer = EndRacePodiumLayer::Build(canvas->transform());
  UserTrackResult results;
  results.players.push_back({UserTrackResult::PlayerType::Replay, 30, "a", {}, {}});
  results.players.push_back({UserTrackResult::PlayerType::Player, 31, "me", {}, {}});
  results.players.push_back({UserTrackResult::PlayerType::Replay, 32, "b", {}, {}});
  layer->Initialize(results, podium, [] {});
  // Each slot wears its preloaded rider's meshes and material.
  const PreloadedEndracePodium::PreloadedPodiumRider* expected[] = {&podium->preloadedOpponents[0], &player,
                                                                    &podium->preloadedOpponents[1]};
  // The slots follow the finishing order: opponent 0, the player, opponent 1. The comparison is of
  // the mesh and material objects themselves, so a slot must share the preloaded ones; an equal
  // copy would fail.
  for (size_t i = 0; i < 3; ++i) {
    const engine::SkinnedMeshRenderer* mine =
        layer->podiumRiders[i].riderGraphics.GetMeshRenderer(RiderGearType::Helmet);
    const engine::SkinnedMeshRenderer* theirs = expected[i]->model.graphics.GetMeshRenderer(RiderGearType::Helmet);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->sharedMesh, theirs->sharedMesh) << i;
    EXPECT_EQ(mine->sharedMaterial(), theirs->sharedMaterial()) << i;
    EXPECT_NE(mine->sharedMaterial()->GetTexture("_Diffuse"), nullptr) << i;
  }

  // The winner (the first replay) wears its helmet effect on its head.
  ASSERT_TRUE(layer->podiumRiders[0].effect);
  // The effect has moved from hidden on the preloaded rider to shown under the slot's own holder.
  // The player in second place has no decal and so gets none.
  EXPECT_EQ(layer->podiumRiders[0].effect->transform().parent(), layer->podiumRiders[0].fxHolder);
  EXPECT_TRUE(layer->podiumRiders[0].effect->activeSelf());
  EXPECT_FALSE(layer->podiumRiders[1].effect);

  // Counted before the layer is switched on, so that pictures already taken by others do not
  // matter: the layer must add exactly one and later give it back.
  const size_t targetsBefore = engine::RenderTargetPool::inUse();
  layer->gameObject().SetActive(true);
  ASSERT_NE(layer->podiumRenderTexture(), nullptr);
  EXPECT_EQ(layer->podiumRenderTexture()->name, EndRacePodiumLayer::kTextureName);
  EXPECT_EQ(layer->podiumRenderTexture()->width(), 1920);
  EXPECT_EQ(layer->podiumRenderTexture()->height(), 1080);
  EXPECT_EQ(layer->podiumRenderCamera->targetTexture, layer->podiumRenderTexture());
  EXPECT_TRUE(layer->podiumRenderCamera->enabled());
  EXPECT_EQ(engine::RenderTargetPool::inUse(), targetsBefore + 1);

  // The picture has no content until a frame is drawn, so this must come before it is read back.
  graphics->BeginFrame();
  graphics->DrawScene();
  graphics->EndFrame();
  const engine::TextureRef photo = layer->podiumRenderTexture()->ToTexture2D();
  ASSERT_NE(photo, nullptr);
  int covered = 0;
  // Every eighth pixel each way gives 240 x 135 = 32400 samples, enough to tell a partly covered
  // picture from an empty or a full one.
  for (int y = 0; y < photo->height(); y += 8)
    for (int x = 0; x < photo->width(); x += 8) covered += photo->GetPixel32(x, y).a > 0;
  EXPECT_GT(covered, 500) << "the steps and riders cover part of the clear picture";
  EXPECT_LT(covered, (photo->width() / 8) * (photo->height() / 8)) << "the sun shows through the rest";

  // Forty frames are about two thirds of a second, past the half second the winner waits. The
  // cheer goes to the first slot, not to the player in the second.
  engine::Engine::StepFrames(40);
  EXPECT_TRUE(layer->playedVictory);
  EXPECT_TRUE(layer->podiumRiders[0].victory->animator->GetBool("Is Winner"));
  EXPECT_FALSE(layer->podiumRiders[1].victory->animator->GetBool("Is Winner"));

  // A later layer with a backdrop over the podium stops the camera; a bare one does not.
  engine::Handle<engine::GameObject> bare = engine::CreateUIObject("Scoreboard", &canvas->transform());
  engine::Engine::StepFrame();
  EXPECT_TRUE(layer->podiumRenderCamera->enabled());
  engine::Handle<engine::GameObject> cover = engine::CreateUIObject("Rewards", &canvas->transform());
  // A backdrop counts as a cover even at three quarters opacity. The check runs each frame, so one
  // step is enough to stop the camera, and hiding the cover starts it again in the same way.
  cover->AddComponent<engine::Image>()->color = {0, 0, 0, 0.75f};
  engine::Engine::StepFrame();
  EXPECT_TRUE(layer->IsCovered());
  EXPECT_FALSE(layer->podiumRenderCamera->enabled());
  EXPECT_NE(layer->podiumRenderTexture(), nullptr) << "the picture keeps its last frame";
  cover->SetActive(false);
  engine::Engine::StepFrame();
  EXPECT_TRUE(layer->podiumRenderCamera->enabled());

  // Hidden, the camera stops drawing; destroyed, the picture goes back to the pool.
  layer->gameObject().SetActive(false);
  // Read without stepping a frame: switching the layer off stops the camera at once.
  EXPECT_FALSE(layer->podiumRenderCamera->enabled());
  // The canvas goes before the podium, because the layer's riders still share the podium's meshes
  // and materials.
  engine::DestroyImmediate(canvas.Get());
  EXPECT_EQ(engine::RenderTargetPool::inUse(), targetsBefore);
  engine::DestroyImmediate(podium->gameObject());
}

}  // namespace

namespace {

TEST_F(EndRacePodiumPictureTest, ALayerWhoseSceneWentFirstStaysQuiet) {
  engine::Handle<engine::GameObject> canvas = engine::CreateUIObject("Canvas");
  EndRacePodiumLayer* layer = EndRacePodiumLayer::Build(canvas->transform());
  // Takes the 3D scene away before the layer is initialized. Initializing, showing and hiding it
  // must then all pass without touching the scene, and no picture may be taken for it.
  engine::DestroyImmediate(layer->podiumMeshesRoot);
  UserTrackResult results;
  results.players.push_back({UserTrackResult::PlayerType::Player, 31, "me", {}, {}});
  PreloadedEndracePodium* podium = PreloadedEndracePodium::Create();
  layer->Initialize(results, podium, [] {});
  layer->gameObject().SetActive(true);
  layer->gameObject().SetActive(false);
  EXPECT_EQ(layer->podiumRenderTexture(), nullptr);
  engine::DestroyImmediate(canvas.Get());
  engine::DestroyImmediate(podium->gameObject());
}

}  // namespace
