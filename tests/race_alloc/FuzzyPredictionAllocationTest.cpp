// FuzzyAI's airborne decision, with both landing predictions over up to 3 s, allocates nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameObject.h"
#include "level/builder/Level.h"
#include "race/ai/FuzzyAI.h"
#include "race/sled/SledContent.h"
#include "shared/HeapCount.h"

namespace {

// The least an AIPlayer needs, with answers fixed to a race under way: started, not finished, not
// ragdolling. `physics` stays null until the test sets it, which has to come before Init.
struct Rider : AIPlayer {
  PlayerPhysics* physics = nullptr;
  PlayerPhysics* aiPhysics() const override { return physics; }
  bool hasCrossedFinishLine() const override { return false; }
  bool isRagdolling() const override { return false; }
  bool isGameCoreLoaded() const override { return true; }
  bool hasRaceStarted() const override { return true; }
};

}  // namespace

TEST(FuzzyPredictionAllocation, AirborneDecisionsAllocateNothing) {
  const SledContent content = SledContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  FlatSledTrack flat(400, TrackMaterialProportions::AllPacked());
  auto sledObject = engine::GameObject::Create("Sled");
  auto* physics = sledObject->AddComponent<PlayerPhysics>();
  physics->playerPhysicsSettings = content.playerPhysicsSettings;
  physics->trackMaterials = content.trackMaterials;
  physics->Init(flat, content.rig, false, false);
  physics->SetEquipment(BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5});
  physics->Respawn(20 * SledTrack::meters2Verlet, 0);

  // Two grounds as the rider sees them: one it lands on, one too far below to reach in 3 s.
  auto levelObject = engine::GameObject::Create("Level");
  auto* level = levelObject->AddComponent<Level>();
  level->levelData = std::make_shared<LevelData>(nullptr);
  TrackData& track = *level->levelData->trackData;
  track.cachedHeightsStep = 0.1f;
  // 4001 heights 0.1 apart span 400.
  track.cachedHeights.assign(4001, -3.0f);

  Rider who;
  who.physics = physics;
  FuzzyAI ai;
  ai.Init(&who, level);
  // The test runs no physics step after this, so one second in the air for both ski and band
  // stands for the whole measurement.
  physics->snowmobile->frontSkiInAirForTime = physics->snowmobile->rearBandInAirForTime = 1.0;

  long long allocations = 0;
  for (float ground : {-3.0f, -1000.0f}) {
    // Refilling at the same size reuses the vector's storage, and it happens before the counter is
    // read, so it stays out of the count.
    track.cachedHeights.assign(track.cachedHeights.size(), ground);
    // The counter is read anew for each ground, so the sum covers just the 2 x 200 HandleInput
    // calls.
    const long long before = testkit::HeapAllocations();
    for (int i = 0; i < 200; ++i) ai.HandleInput();
    allocations += testkit::HeapAllocations() - before;
  }
  EXPECT_EQ(allocations, 0);
  // The rider and the AI still point at these objects, so they go after the last decision.
  engine::Destroy(sledObject.Get());
  engine::Destroy(levelObject.Get());
}
