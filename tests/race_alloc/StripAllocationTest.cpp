// The ground strips rebuild every frame into buffers and meshes they keep: once grown, a race's
// worth of frames of a shadow and a snow edge allocates nothing.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/TrackSnowEdge.h"
#include "shared/HeapCount.h"

namespace {
struct Lane : SnowEdgeRider {
  int startIndex() const override { return 2; }
};
}  // namespace

TEST(StripAllocation, ShadowAndSnowEdgeFramesAllocateNothing) {
  auto levelObject = engine::GameObject::Create("Level");
  auto* level = levelObject->AddComponent<Level>();
  level->levelData = std::make_shared<LevelData>(nullptr);
  TrackData& track = *level->levelData->trackData;
  track.cachedHeightsStep = 0.2f;
  track.cachedHeights.resize(5001);
  for (size_t i = 0; i < track.cachedHeights.size(); ++i) track.cachedHeights[i] = 0.01f * static_cast<float>(i % 300);
  auto cameraObject = engine::GameObject::Create("RaceCamera");
  level->raceCamera = cameraObject->AddComponent<RaceCameraBase>();

  auto sled = engine::GameObject::Create("Sled"), nose = engine::GameObject::Create("Nose");
  auto* shadow = PlayerShadow::Create("Shadow", nullptr);
  shadow->followJoints = {&sled->transform(), &nose->transform()};
  shadow->Init(level);
  Lane lane;
  auto* edge = TrackSnowEdge::Create("Edge", nullptr, 0.45f);
  edge->followJoints = {&sled->transform()};
  edge->Init(level, &lane);

  auto frame = [&](int i) {
    const float x = 20.0f + 0.37f * static_cast<float>(i);
    sled->transform().SetPosition({x, 1, 0});
    // The sled's length changes as it pitches, so the shadow's width does too.
    nose->transform().SetPosition({x + 1.5f + 0.4f * static_cast<float>(i % 7) / 7.0f, 1.2f, 0.5f});
    cameraObject->transform().SetPosition({x + 2.0f, 5, -12});
    shadow->Rebuild();
    edge->Rebuild();
  };
  for (int i = 0; i < 20; ++i) frame(i);  // grows the buffers to their widest
  ASSERT_GT(shadow->mesh->vertexCount(), 0);
  ASSERT_GT(edge->mesh->vertexCount(), 0);
  const long long before = testkit::HeapAllocations();
  for (int i = 20; i < 2000; ++i) frame(i);
  EXPECT_EQ(testkit::HeapAllocations() - before, 0);
  engine::Destroy(levelObject.Get());
}
