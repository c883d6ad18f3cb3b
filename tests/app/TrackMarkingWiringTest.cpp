// Track markings in a race as start-up wires it: the player's own sled carries the rider's
// trigger, so a hint chain laid on the track in front of it (as the skill-school mode lays them)
// finds the rider when the sled drives in and greys or colours by the rider's race input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/ServiceWiring.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/physics2d/Physics.h"
#include "level/LevelData.h"
#include "level/LevelMeta.h"
#include "level/TrackTestUtil.h"
#include "level/builder/Level.h"
#include "level/builder/Prefab.h"
#include "level/effects/LevelTrackMarking.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "shared/RaceFixture.h"

namespace {

using Marking = LevelTrackMarking;

class MarkingMode : public PlayMode<MarkingMode> {
 public:
  void OnBackButton() override {}
};

// A one-metre marking tile: one strip layer on a material with the grey input, wide in z so
// its zone reaches the sled's lane.
engine::Handle<engine::GameObject> MarkingTemplate(const engine::MaterialRef& material) {
  return Prefab::Make([material] {
    engine::ConstructionScope scope;
    auto go = engine::GameObject::Create("marking template");
    go->AddComponent<engine::MeshCollider>();
    auto layerGo = engine::GameObject::Create("layer");
    layerGo->transform().SetParent(&go->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>("strip");
    std::vector<engine::Vector3> v;
    for (int k = 0; k < 8; ++k) v.push_back({static_cast<float>(8 - k) / 8, 0, k % 2 ? 4.0f : -4.0f});
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    layerGo->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    layerGo->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* layer = layerGo->AddComponent<LevelTrackLayer>();
    layer->meshes = {mesh};
    layer->snapToTrack = true;
    auto* tile = go->AddComponent<Marking>();
    tile->trackLayers = {layer};
    tile->trackBounds = engine::Bounds(engine::Vector3(0.5f, 0, 0), engine::Vector3(1, 1, 8));
    return go;
  });
}

class MarkingsWired : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    glimra::app::WireServices();
    mode = racetest::NewMode<MarkingMode>();
    racetest::RaceOn(*mode, std::make_unique<racetest::FlatTrack>());
    player = racetest::AddLocalPlayer(*mode);
    // The race's level: flat at the race track's height.
    level = engine::GameObject::Create("level")->AddComponent<Level>();
    level->levelData = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
    level->levelData->trackData = tracktest::Track({{0, 0}, {500, 0}, {1000, 0}});
    level->levelData->trackData->BuildCache(0.2f);
    mode->gameCore->level = level;
  }
  void TearDown() override { engine::Engine::Reset(); }

  // A brake stretch from `ahead` to `ahead + length` metres in front of the sled.
  std::vector<Marking*> BrakeStretch(float ahead, float length) {
    material = std::make_shared<engine::Material>("Glimra/Unlit");
    material->SetFloat("_gray", -1);
    templ = MarkingTemplate(material);
    const float from = player->centerOfMass().x - level->levelData->trackData->startExtentLength() + ahead;
    return LevelTrackMarkings::BuildMarkings(
        *level, *templ->GetComponent<Marking>(),
        {{Marking::MarkingType::Brake, Marking::SenseType::Brake, from, from + length}}, &level->transform());
  }
  static float Gray(const Marking* tile) { return tile->trackLayers[0]->renderer->sharedMaterial()->GetFloat("_gray"); }

  MarkingMode* mode = nullptr;
  Player* player = nullptr;
  Level* level = nullptr;
  engine::MaterialRef material;
  engine::Handle<engine::GameObject> templ;
};

TEST_F(MarkingsWired, TheSledsTriggerIsBoundToItsParticipant) {
  auto* trigger = player->GetComponentInChildren<PlayerTrackMarkerTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isInitialized);
  EXPECT_EQ(trigger->player, static_cast<TrackMarkerRider*>(player));
  EXPECT_NE(trigger->GetComponent<engine::BoxCollider>(), nullptr) << "on the sled's track events collider";
  mode->gameInput.SetBrake(true);
  ASSERT_TRUE(trigger->GetPlayerInput());
  EXPECT_TRUE(trigger->GetPlayerInput()->brake);
  EXPECT_FALSE(trigger->GetPlayerInput()->leanLeft);
}

TEST_F(MarkingsWired, AChainFollowsTheBrakeOfTheSledDrivingThroughIt) {
  const auto tiles = BrakeStretch(4, 40);
  ASSERT_EQ(tiles.size(), 40u);
  Marking* chain = tiles[0];
  bool brake = false;
  mode->harnessInput = [&brake](GameInput& in) {
    in.SetThrottle(true);
    in.SetBrake(brake);
  };
  int steps = 0;
  while (!chain->riderTrigger() && steps++ < 600) engine::Engine::StepFrame();
  ASSERT_NE(chain->riderTrigger(), nullptr) << "the sled never reached the chain";
  EXPECT_EQ(chain->riderTrigger(), player->GetComponentInChildren<PlayerTrackMarkerTrigger>());
  EXPECT_FALSE(chain->IsDoingCorrectSense());
  EXPECT_EQ(Gray(chain), Marking::grayColor) << "a brake stretch without the brake";

  brake = true;
  engine::Engine::StepFrames(3);
  ASSERT_NE(chain->riderTrigger(), nullptr);
  EXPECT_TRUE(chain->IsDoingCorrectSense());
  for (const Marking* t : tiles) EXPECT_EQ(Gray(t), Marking::noGrayColor);

  brake = false;
  engine::Engine::StepFrames(3);
  ASSERT_NE(chain->riderTrigger(), nullptr);
  EXPECT_FALSE(chain->IsDoingCorrectSense());
  EXPECT_EQ(Gray(tiles.back()), Marking::grayColor);
}

}  // namespace
