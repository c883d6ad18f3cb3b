// Track props: spawning from templates, the editor helpers, decorations on the highest track point.
#include <gtest/gtest.h>

#include <numbers>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "level/LevelData.h"
#include "level/LevelServices.h"
#include "level/TrackProp.h"
#include "level/TrackTestUtil.h"

using tracktest::Polyline;

namespace {

PropCollisionData Box() {
  PropCollisionData d;
  d.splineP1 = {-2, 0, 0};
  d.splineP2 = {-1, 0.5f, 0};
  d.splineP3 = {1, 1.5f, 0};
  d.splineP4 = {2, 2, 0};
  d.left = 2;
  d.right = 2;
  d.top = 2;
  return d;
}

class TrackProps : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Resources::Register("Props/Kicker", [] {
      auto go = engine::GameObject::Create("Kicker");
      auto* prop = go->AddComponent<TrackProp>();
      prop->SetCollisionData(Box());
      prop->isBoostZone = true;
      return go;
    });
    engine::Resources::Register("Props/Broken", [] { return engine::GameObject::Create("Broken"); });
    list.propList = {{"Broken one", 7, "Props/Broken"}, {"Kicker", 7, "Props/Kicker"}, {"Other", 9, "Props/Missing"}};
  }
  void TearDown() override {
    engine::Resources::Unregister("Props/Kicker");
    engine::Resources::Unregister("Props/Broken");
    LevelServices::Edit([](LevelServices& s) { s.currentLevelData = nullptr; });
    engine::Engine::Reset();
  }
  TrackPropList list;
};

}  // namespace

TEST_F(TrackProps, SpawnSkipsTemplatesWithoutAPropAndPlacesTheCopy) {
  auto parent = engine::GameObject::Create("level");
  engine::LogCapture log;
  TrackProp* prop = list.Spawn(TrackPropData(7, {30, 4}, std::numbers::pi_v<float> / 2), &parent->transform());
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to spawn prop Props/Broken, TrackProp script is missing"));
  EXPECT_NEAR(prop->transform().position().x, 30, 1e-4);
  EXPECT_NEAR(prop->transform().position().y, 4, 1e-4);
  EXPECT_EQ(prop->GetPropData()->propID, 7);

  prop->BuildRuntimeCollisionData();
  const PropCollisionData& r = prop->runtimeCollisionData();
  EXPECT_EQ(r.position, (level::Vec2{30, 4}));
  EXPECT_NEAR(r.top, 2, 1e-4) << "a quarter turn: the largest original x";
  EXPECT_TRUE(prop->IsInsideSpeedBoostZone({28.5f, 5}));
  EXPECT_FALSE(prop->IsInsideSpeedBoostZone({29.5f, 5})) << "the last 0.75 of the width";
  EXPECT_FALSE(prop->IsInsideSpeedBoostZone({40, 5}));

  EXPECT_EQ(list.Spawn(5, &parent->transform()), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to spawn prop 5, it doesn't exist"));
  EXPECT_TRUE(list.ValidatePropData(TrackPropData(9, {}, 0)));
  EXPECT_FALSE(list.ValidatePropData(TrackPropData(5, {}, 0)));
}

TEST_F(TrackProps, EditorHelpersReadTheObjectsPlacement) {
  engine::LogCapture quiet;
  TrackProp* prop = list.Spawn(7, nullptr);
  ASSERT_NE(prop, nullptr);
  prop->transform().SetPosition({12, 3, 0});
  prop->transform().SetEulerAngles({0, 0, -90});
  prop->EditorDidChangePosition();
  EXPECT_EQ(prop->GetPropData()->position, (level::Vec2{12, 3}));
  EXPECT_NEAR(prop->GetPropData()->rotation, 1.5f * std::numbers::pi_v<float>, 1e-3) << "-90 degrees as 270";
  const level::Vec3 top = prop->EditorGetNormalizedHeight(1.0f);
  EXPECT_NEAR(top.x, 14, 1e-4);
  EXPECT_NEAR(top.y, 5, 1e-3);
}

TEST_F(TrackProps, DecorationSitsAtTheHighestTrackPointAroundIt) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->trackData->points = Polyline({{0, 0}, {10, 6}, {20, 0}});
  EXPECT_EQ(FetchHighestTrackPointInSpan::GetSamplePositions({5, 1, 2}, 3, 1)[0], (level::Vec3{2, 1, 2}));
  EXPECT_EQ(FetchHighestTrackPointInSpan::GetSamplePositions({5, 1, 2}, 3, 3)[2].x, 8);

  auto go = engine::GameObject::Create("tree");
  go->transform().SetPosition({9, 100, 0});
  auto* fetch = go->AddComponent<FetchHighestTrackPointInSpan>();
  fetch->span = 2;
  fetch->samplePointCount = 5;  // x = 7, 8, 9, 10, 11
  auto* place = go->AddComponent<PlacePropAtTrackHeight>();
  place->yOffset = 0.5f;
  engine::Engine::StepFrames(3);
  EXPECT_FALSE(fetch->hasElevation()) << "no race level yet";
  LevelServices::Edit([level](LevelServices& s) { s.currentLevelData = [level] { return level; }; });
  engine::Engine::StepFrames(200);  // the lookup retries once a second
  ASSERT_TRUE(fetch->hasElevation());
  EXPECT_NEAR(fetch->GetHighestElevation(), 6, 1e-3);
  EXPECT_TRUE(place->initialized);
  EXPECT_NEAR(go->transform().position().y, 6.5f, 1e-3);
  EXPECT_EQ(go->transform().position().x, 9);
}
