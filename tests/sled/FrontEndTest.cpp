// The physics front end: settling (also over ground too deep for the turn onto it), lean
// factors, boost zones and nitro, trick gravity, a step that allocates nothing, the pinned
// ride on a built-in level and the flat ride checks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "SledSim.h"
#include "SledTestUtil.h"
#include "level/builder/Level.h"
#include "shared/HeapCount.h"

using VerletPhysics::Vector2d;

namespace {

// Flat ground with a boost zone and, optionally, a pit beyond x `pitFrom`.
class TestTrack : public SledTrack {
 public:
  explicit TestTrack(float pitFrom = 1e9f, float pitDepth = 0, float boostFrom = 1e9f) : boostFrom_(boostFrom) {
    std::vector<float> h;
    for (int i = 0; i * 0.2f < 3000; ++i) h.push_back(i * 0.2f >= pitFrom ? -pitDepth : 0.0f);
    heights_ = h;
    auto data = std::make_shared<std::vector<float>>(h);
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(data, Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return TrackMaterialProportions::AllPacked(); }
  std::optional<float> WaterSurfaceAt(float) const override { return std::nullopt; }
  bool BoostZoneAt(engine::Vector2 p) const override { return p.x >= boostFrom_ && p.x < boostFrom_ + 10; }
  float GroundAt(float x) const override {
    return heights_[static_cast<size_t>(std::clamp(x / 0.2f, 0.0f, heights_.size() - 1.0f))];
  }

 private:
  std::vector<float> heights_;
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
  float boostFrom_;
};

// Level ground where the sled settles, then falling 10 degrees.
class SlopeTrack : public SledTrack {
 public:
  SlopeTrack() {
    auto data = std::make_shared<std::vector<float>>();
    for (int i = 0; i * 0.2f < 400; ++i) data->push_back(Height(i * 0.2f));
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(data, Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  static float Height(float x) { return x < 30 ? 0.0f : (30 - x) * 0.17632698f; }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return TrackMaterialProportions::AllPacked(); }
  std::optional<float> WaterSurfaceAt(float) const override { return std::nullopt; }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float x) const override { return Height(x); }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

bool Finite(const Snowmobile& s) {
  for (const auto& b : s.physicsObjects())
    for (const auto& p : b->particles)
      if (!std::isfinite(p->position.x) || !std::isfinite(p->position.y)) return false;
  return true;
}

}  // namespace

TEST(SledFrontEnd, SettlesOnceAndRespawnsAtTheGround) {
  TestTrack track;
  sledtest::Content();
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysics& p = ride.physics();
  EXPECT_TRUE(p.isInitialized);
  const auto* before = p.snowmobile.get();
  p.Init(track, sledtest::Content().rig, false, false);
  EXPECT_EQ(p.snowmobile.get(), before) << "a second Init does nothing";
  EXPECT_NEAR(p.snowmobile->rearBand->damperAttachmentLeft()->position.x * SledTrack::verlet2Meters, 40, 1.5);
  EXPECT_LT(std::abs(p.frameAngle()), 5);
  EXPECT_FALSE(p.snowmobile->isBroken());
  EXPECT_TRUE(p.dontInterpolateThisFrame);
}

TEST(SledFrontEnd, GroundTooFarBelowTheSkiForTheTurnLeavesTheSledFinite) {
  // The ski hangs over a pit 30 deep while the band stands on its rim; the turn onto the ground
  // would take asin of more than 1.
  TestTrack track(10.9f, 30);
  auto object = engine::GameObject::Create("sled");
  auto* p = object->AddComponent<PlayerPhysics>();
  p->playerPhysicsSettings = sledtest::Content().playerPhysicsSettings;
  p->trackMaterials = sledtest::Content().trackMaterials;
  p->Init(track, sledtest::Content().rig, false, false);
  EXPECT_TRUE(Finite(*p->snowmobile));
  engine::Destroy(object.Get());
}

TEST(SledFrontEnd, RespawnWithPartsInsideTheGroundLiftsTheSledInsteadOfLaunchingIt) {
  // Level on a 10 degree slope, the band's rear wheels start deep in the rising ground behind.
  SlopeTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysics& p = ride.physics();
  for (const double x : {40.0, 100.0}) {
    p.Respawn(x * SledTrack::meters2Verlet, SlopeTrack::Height(static_cast<float>(x)) * SledTrack::meters2Verlet);
    EXPECT_TRUE(Finite(*p.snowmobile)) << x;
    EXPECT_FALSE(p.snowmobile->isBroken()) << x;
    const Vector2d at = ride.FramePosition();
    EXPECT_NEAR(at.x, x, 3) << "it stays where it was put";
    EXPECT_LT(at.y - track.GroundAt(static_cast<float>(at.x)), 1.5) << "it stays on the ground";
    const auto& f = *p.snowmobile->frame->footrest;
    EXPECT_LT((f.position - f.oldPosition).length() * SledTrack::verlet2Meters * 1020, 6) << "it is not thrown";
  }
}

TEST(SledFrontEnd, LeaningTakesTorqueOnlyWithTheLeaningEndOnTheGround) {
  TestTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysics& p = ride.physics();
  p.leaningBackFactor = 0.89;
  p.gyro->lean2DRiderSmoothing = 0;
  struct Case {
    float stickX;
    double skiAir, bandAir, factor;
  };
  for (const Case& c :
       {Case{-1, 0, 0, 0.89}, Case{1, 0, 0, 0.89}, Case{-1, 0.03, 0, 1.0}, Case{1, 0, 0.03, 1.0}, Case{0, 0, 0, 1.0}}) {
    p.gyro->SetStance({c.stickX, 0});
    p.snowmobile->frontSkiInAirForTime = c.skiAir;
    p.snowmobile->rearBandInAirForTime = c.bandAir;
    p.participant.landingBonusMultiplier = 0;
    p.UpdatePhysics(1.0 / 60);
    EXPECT_NEAR(p.engine->torqueMultiplier, c.factor, 1e-12) << c.stickX << " " << c.skiAir << " " << c.bandAir;
  }
  p.participant.landingBonusMultiplier = 0.5;
  p.gyro->SetStance({0, 0});
  p.UpdatePhysics(1.0 / 60);
  EXPECT_DOUBLE_EQ(p.engine->torqueMultiplier, 1.5);
}

TEST(SledFrontEnd, BoostZoneGivesNitroSettingsWithoutBurningAndNitroBurnsOnlyOnTheGround) {
  TestTrack track(1e9f, 0, 60);
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysics& p = ride.physics();
  p.participant.hasGameInput = true;
  double burnt = 0;
  p.participant.burnNitro = [&](double dt) { burnt += dt; };
  const double normal = p.engine->minTorque;
  PhysicsInput hold;
  hold.throttle = true;
  bool sawZone = false;
  for (int i = 0; i < 600 && ride.FramePosition().x < 80; ++i) {
    // Where the rear wheel is when the step decides.
    const double x = p.snowmobile->rearBand->damperAttachmentLeft()->position.x * SledTrack::verlet2Meters;
    ride.Step(hold);
    if (x >= 60 && x < 70) {
      sawZone = true;
      EXPECT_DOUBLE_EQ(p.engine->minTorque, normal * 1.25);
      EXPECT_FALSE(p.participant.isBurningNitro);
    }
    if (x >= 71) {
      EXPECT_DOUBLE_EQ(p.engine->minTorque, normal) << "left the zone";
    }
  }
  EXPECT_TRUE(sawZone);
  EXPECT_EQ(burnt, 0);

  p.participant.nitroInput = true;
  ride.Step(hold);
  EXPECT_TRUE(p.participant.didUseNitro);
  EXPECT_TRUE(p.participant.isBurningNitro);
  EXPECT_GT(burnt, 0);
  p.snowmobile->isRearBandInAir = true;
  const double b = burnt;
  p.UpdatePhysics(1.0 / 60);
  EXPECT_FALSE(p.participant.isBurningNitro) << "in the air the tank keeps";
  EXPECT_EQ(burnt, b);
  EXPECT_DOUBLE_EQ(p.engine->minTorque, normal * 1.25);
}

TEST(SledFrontEnd, TrickGravityChangesOncePerTrickAndStaysInRange) {
  TestTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerGravity g;
  PlayerGravity::GravitySettings s;
  s.backflipInfluence = 0.1;
  s.resetGravityForce = 0;
  g.Init(&ride.physics(), s);
  g.UpdateGravity(1.0 / 60, {});
  EXPECT_EQ(g.finalGravity, -35);
  PlayerGravity::GravityTrickData d;
  d.totalAirTime = 0.5;
  g.UpdateGravity(1.0 / 60, d);
  d.totalBackflips = 2;
  g.UpdateGravity(1.0 / 60, d);
  EXPECT_FLOAT_EQ(g.finalGravity, -42) << "two backflips make it 7 stronger";
  g.UpdateGravity(1.0 / 60, d);
  EXPECT_FLOAT_EQ(g.finalGravity, -42) << "once, at the step the total grows";
  EXPECT_EQ(ride.sled().gravity().y, -42);
  d.totalBackflips = 1000;
  g.UpdateGravity(1.0 / 60, d);
  EXPECT_FLOAT_EQ(g.finalGravity, -105) << "at most three times the resting gravity";
  d.totalBackflips = -1000;
  g.UpdateGravity(1.0 / 60, d);
  EXPECT_FLOAT_EQ(g.finalGravity, 105);
}

TEST(SledFrontEnd, AFixedStepAllocatesNothing) {
  TestTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{1, 1, 1, 1, 1}, true, 40);
  PhysicsInput in;
  in.throttle = true;
  in.lean = {0.3f, -0.5f};
  for (int i = 0; i < 30; ++i) ride.Step(in);
  PlayerPhysics& p = ride.physics();
  const long long before = testkit::HeapAllocations();
  for (int i = 0; i < 120; ++i) {
    p.UpdateMaterial();
    p.HandleInput(in);
    p.UpdatePhysics(1.0 / 60);
  }
  EXPECT_EQ(testkit::HeapAllocations() - before, 0);
}

TEST(SledRide, ScriptParsingRefusesBadLines) {
  const auto s = sledsim::InputScript::Parse("# comment\n0 1 0 0 0\n\n2.5 0 1 -1 0.5 # brake\n");
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_TRUE(s.At(1).throttle);
  EXPECT_TRUE(s.At(2.5).brake);
  EXPECT_FLOAT_EQ(s.At(9).lean.y, 0.5f);
  for (const char* bad : {"0 1 0 0", "0 2 0 0 0", "0 1 0 3 0", "1 1 0 0 0\n0 1 0 0 0", "x 1 0 0 0", "0 1 0 0 0 7"})
    EXPECT_THROW(sledsim::InputScript::Parse(bad), std::runtime_error) << bad;
}

TEST(SledRide, FlatRideChecksPass) {
  FlatSledTrack flat(3000, TrackMaterialProportions::AllPacked());
  for (const auto& [attrs, lo, hi] :
       {std::tuple{BikePartAttributes{}, 18.0, 24.0}, std::tuple{BikePartAttributes{1, 1, 1, 1, 1}, 30.0, 40.0}}) {
    sledsim::Ride ride(flat, sledtest::Content(), attrs, false, 20);
    PhysicsInput hold;
    hold.throttle = true;
    double top = 0, pitch = 0;
    for (int i = 0; i < 16 * 60; ++i) {
      ride.Step(hold);
      pitch = std::max(pitch, std::abs(static_cast<double>(ride.physics().frameAngle())));
      if (i > 12 * 60) top = std::max(top, ride.FrameVelocity().x);
    }
    EXPECT_GE(top, lo);
    EXPECT_LE(top, hi);
    EXPECT_LT(pitch, 90) << "no loop-over at launch";
    EXPECT_FALSE(ride.sled().isBroken());
  }
}

TEST(SledRide, ScriptedRideOnABuiltInLevelIsPinned) {
  sledsim::Levels levels(GLIMRA_SOURCE_DATA_DIR);
  std::string error;
  Level* level = levels.Build("forest_first_tracks", error);
  ASSERT_NE(level, nullptr) << error;
  LevelSledTrack track(*level);
  std::ifstream f(std::filesystem::path(GLIMRA_FIXTURES_DIR) / "rides" / "lean_and_brake.txt");
  std::stringstream text;
  text << f.rdbuf();
  const auto script = sledsim::InputScript::Parse(text.str());
  auto run = [&] {
    sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, false,
                       level->levelData->startLinePosition() - 4);
    for (int i = 0; i < 600; ++i) ride.Step(script.At(i / 60.0));
    EXPECT_TRUE(ride.AllFinite());
    return ride.hash();
  };
  const std::uint64_t hash = run();
  EXPECT_EQ(run(), hash) << "the same ride twice gives the same bits";
  // Pinned: a change to the sled model, its data or the physics changes this on purpose only.
  EXPECT_EQ(hash, 0x250c704c87f2cd4dull) << std::hex << hash;
}
