// The sled's value types: the torque curve, settings blending and derivation, the material
// blend, attributes, the rocket and the readers of the designer data.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "foundation/util/Errors.h"
#include "race/sled/BikeMeta.h"
#include "race/sled/EngineTorqueFunction.h"
#include "race/sled/PlayerPhysics.h"
#include "race/sled/Rocket.h"
#include "race/RaceServices.h"
#include "SledTestUtil.h"
#include "shared/TempDir.h"

using Json = nlohmann::ordered_json;

TEST(SledRecords, TorqueCurveRisesToTwiceTheStandstillTorqueThenStepsDown) {
  // The default settings supply the numbers in the cases below; changing a default engine value
  // means working the table out again.
  const SnowmobilePhysicsSettings s;
  EngineTorqueFunction e(nullptr, s.enginePeakVelocity, s.engineMaxVelocity, s.engineMinTorque, s.enginePeakTorque,
                         s.engineMaxVelocityTorque);
  struct Case {
    double v, torque;
  };
  // The torque rises in a line from 270 at 0 to 540 at 71, so 35.5 gives 405. Just past 71 it
  // drops to 350 and falls in a line to 46 at 80, so the halfway point 75.5 gives (350 + 46) / 2 =
  // 198. Speeds below 0 and above 80 keep the end values, and 71 itself still belongs to the
  // rising part.
  for (const Case& c : {Case{-5, 270}, Case{0, 270}, Case{35.5, 405}, Case{71, 540}, Case{71.0 + 1e-9, 350},
                        Case{75.5, 198}, Case{80, 46}, Case{81, 46}, Case{1e6, 46}}) {
    EXPECT_NEAR(e.GetTorque(c.v), c.torque, 1e-6) << "v " << c.v;
  }
  // The multiplier scales the finished torque, also below speed 0: 540 x 1.5 = 810 and 270 x 1.5 =
  // 405.
  e.torqueMultiplier = 1.5;
  EXPECT_DOUBLE_EQ(e.GetTorque(71), 810);
  EXPECT_DOUBLE_EQ(e.GetTorque(-5), 405);
  e.Tick(1.0 / 60);  // no band: nothing to drive, nothing to break
}

namespace {

// Gives each field its own number, counting up from base + 1 in the order of Fields(). Base 0
// fills 1 to 74 and base 100 fills 101 to 174, so a blend that mixes up two fields gives a wrong
// number and is noticed.
SnowmobilePhysicsSettings Numbered(double base) {
  SnowmobilePhysicsSettings s;
  double v = base;
  for (const auto& f : SnowmobilePhysicsSettings::Fields()) s.*f.member = (v += 1.0);
  return s;
}

}  // namespace

TEST(SledRecords, SettingsListAll74FieldsInOrderWithTheirDefaults) {
  const auto& fields = SnowmobilePhysicsSettings::Fields();
  // An ASSERT, because the next checks index into the list. A new field has to be added to
  // Fields() as well as to the struct, and it changes this count.
  ASSERT_EQ(fields.size(), 74u);
  EXPECT_STREQ(fields.front().name, "engineMinTorque");
  EXPECT_STREQ(fields[25].name, "rearBrakeAmount");
  EXPECT_STREQ(fields.back().name, "assWeight");
  const SnowmobilePhysicsSettings s;
  EXPECT_EQ(s.lean2DThrottleGroundedTiltStrength, 1.0 / 60.0);
  EXPECT_EQ(s.lean2DGroundedMaxTiltForce, 35.0 / 6.0);
  EXPECT_EQ(s.tracksMaxFrictionCap, 8.16);
  EXPECT_EQ(s.skiJointMinAngle, -45);
  int none = 0;
  // Each comparison adds 0 or 1, so the sum counts the fields without a group. Those are left out
  // when attributes are turned into settings.
  for (const auto& f : fields) none += f.group == SettingsGroup::None;
  EXPECT_EQ(none, 2) << "stickToGroundForce and assWeight";
}

TEST(SledRecords, LerpingSettingsIsPerFieldAndExtrapolates) {
  const SnowmobilePhysicsSettings a = Numbered(0), b = Numbered(100);
  // 2 and -0.5 lie outside the range on purpose of the check: the first field goes from 1 to 101,
  // so t = 2 must give 201 and t = -0.5 must give -49. Clamping would return 101 and 1.
  for (double t : {0.0, 1.0, 2.0, -0.5}) {
    const SnowmobilePhysicsSettings r = SnowmobilePhysicsSettings::LerpPhysicsSettings(a, b, t);
    for (const auto& f : SnowmobilePhysicsSettings::Fields())
      EXPECT_DOUBLE_EQ(r.*f.member, a.*f.member + (b.*f.member - a.*f.member) * t) << f.name << " t " << t;
  }
  // At both ends the result must equal its input exactly, with no rounding left over from the
  // blend.
  EXPECT_EQ(SnowmobilePhysicsSettings::LerpPhysicsSettings(a, b, 0), a);
  EXPECT_EQ(SnowmobilePhysicsSettings::LerpPhysicsSettings(a, b, 1), b);
}

TEST(SledRecords, EachGroupTakesItsBlendAndTheUngroupedFieldsStayAtTheMinimum) {
  auto object = engine::GameObject::Create("physics");
  auto* physics = object->AddComponent<PlayerPhysics>();
  physics->playerPhysicsSettings.minSnowmobilePhysicsSettings = Numbered(0);
  physics->playerPhysicsSettings.maxSnowmobilePhysicsSettings = Numbered(1000);
  const auto& min = physics->playerPhysicsSettings.minSnowmobilePhysicsSettings;
  const auto& max = physics->playerPhysicsSettings.maxSnowmobilePhysicsSettings;

  // With each attribute at 0 the blend factor is 0 for each group, so the result is the minimum
  // record itself.
  EXPECT_EQ(physics->GetPhysicsSettingsFromBikePartAttributes(), min) << "attributes all 0";

  // With the default map, speed alone decides the TopSpeed group and has no part in the others.
  // Those fields must land exactly on the maximum while the rest stay exactly on the minimum.
  physics->originalSpeed = 1;
  const SnowmobilePhysicsSettings speedOnly = physics->GetPhysicsSettingsFromBikePartAttributes();
  for (const auto& f : SnowmobilePhysicsSettings::Fields()) {
    const double want = f.group == SettingsGroup::TopSpeed ? max.*f.member : min.*f.member;
    EXPECT_EQ(speedOnly.*f.member, want) << f.name;
  }

  // Acceleration 0.8 x acceleration + 0.2 x weight; a multiplicative modifier is a share of the
  // sled's own value with a floor.
  physics->originalSpeed = 0;
  physics->originalAcceleration = 0.5;
  // 0.01 lies below the floor of 0.0285, so the modifier below is a share of the floor: 0.01 + 0.1
  // x 0.0285 = 0.01285. A share of the sled's own weight would give 0.011.
  physics->originalWeight = 0.01;
  physics->SetMultiplicativeBikePartAttributes("mod", BikePartAttributes{0, 0, 0, 0.1, 0});
  // Setting a modifier marks the settings as changed; the final attributes are read after
  // GetPhysicsSettingsFromBikePartAttributes has worked them out.
  EXPECT_TRUE(physics->settingsChanged);
  const SnowmobilePhysicsSettings mixed = physics->GetPhysicsSettingsFromBikePartAttributes();
  EXPECT_DOUBLE_EQ(physics->finalBikePartAttributes.weight, 0.01 + 0.1 * 0.0285);
  // t = 0.4 + 0.2 x 0.01285 = 0.40257. engineMinTorque is the first field, 1 in the minimum and
  // 1001 in the maximum, so it becomes about 403.57.
  const double t = 0.8 * 0.5 + 0.2 * (0.01 + 0.1 * 0.0285);
  EXPECT_DOUBLE_EQ(mixed.engineMinTorque, min.engineMinTorque + (max.engineMinTorque - min.engineMinTorque) * t);
  EXPECT_EQ(mixed.assWeight, min.assWeight);
  // The component was added to this object, so physics and the references min and max must not be
  // used after this call.
  engine::Destroy(object.Get());
}

TEST(SledRecords, MaterialBlendWeighsEachMaterialByItsShare) {
  TrackMaterials m;
  // Each material gets different numbers, so that a blend using the wrong material's value cannot
  // pass.
  for (int i = 0; i < 5; ++i) {
    auto& e = m.physicsSettings[static_cast<size_t>(i)];
    e.friction = 1 + i;
    e.tracksRollDamp = 0.1 * i;
    e.density = 0.5 + i;
    e.maxSinkDepth = 2 * i;
    e.surfaceTension = 3 + i;
    e.fluidDrag = 0.25 * i;
  }
  TrackMaterialSettings blend;
  blend.name = "kept";
  // The blend is written into the caller's record. It overwrites the numbers and leaves the name
  // alone.
  m.GetMaterialBlend(TrackMaterialProportions::AllPacked(), blend);
  EXPECT_EQ(blend.friction, 1);
  EXPECT_EQ(blend.density, 0.5);
  EXPECT_EQ(blend.name, "kept");
  // Bytes count as shares of 255: friction is (128 x 1 + 127 x 2) / 255, about 1.498.
  m.GetMaterialBlend(TrackMaterialProportions::FromBytes(128, 127, 0, 0, 0), blend);
  EXPECT_NEAR(blend.friction, (128 * 1.0 + 127 * 2.0) / 255, 1e-7);
  EXPECT_NEAR(blend.surfaceTension, (128 * 3.0 + 127 * 4.0) / 255, 1e-7);
  // With no material at all the weights are 0 and so is the result; it must not become a division
  // by a zero sum.
  m.GetMaterialBlend(TrackMaterialProportions::FromBytes(0, 0, 0, 0, 0), blend);
  EXPECT_EQ(blend.friction, 0);
  EXPECT_EQ(blend.fluidDrag, 0);

  TrackMaterialSettings a, b;
  a.friction = 0.1;
  b.friction = 0.7;
  // Unlike GetMaterialBlend, this returns a new record. The expected values repeat the float
  // arithmetic step by step, because the same sum in double precision can differ in the last
  // digits.
  const TrackMaterialSettings half = TrackMaterialSettings::Lerp(a, b, 0.5);
  EXPECT_EQ(half.friction, static_cast<double>(0.1f + (0.7f - 0.1f) * 0.5f)) << "blended in single precision";
  EXPECT_EQ(half.name, "Tha Groovy Material");
  EXPECT_EQ(TrackMaterialSettings::Lerp(a, b, 2).friction, static_cast<double>(0.1f + (0.7f - 0.1f) * 2.0f))
      << "not clamped";
}

TEST(SledRecords, AttributesArithmetic) {
  const BikePartAttributes a{0.3, 0.7, 0.11, 0.9, 0.13};
  // These comparisons are exact and may be: halving and doubling lose no bits in binary floating
  // point, and a + a - a comes back to a.
  EXPECT_EQ(a / 2, a * 0.5);
  EXPECT_EQ(a + a - a, a);
  // The values differ by less than 1e-7 here, and equality must still tell them apart.
  EXPECT_NE(a, a * 1.0000001);
  EXPECT_EQ((a * BikePartAttributes{2, 2, 2, 2, 2}), a * 2);
}

TEST(SledRecords, RocketAsksForPowerThenStrengthThenStops) {
  // No sled is attached: the rocket must keep its time and stop by itself without one.
  Rocket r(nullptr, 10, 1, 30, 0.25);
  r.Fire();
  int ticks = 0;
  // The limit of 1000 ends the test if the rocket never stops. The step of 0.125 is exact in
  // binary, so eight ticks make exactly 1.0, which is not more than the duration, and the ninth
  // ends the boost.
  while (r.isBoosting && ticks < 1000) {
    r.Tick(0.125);
    ++ticks;
  }
  EXPECT_EQ(ticks, 9) << "1.0 s is not yet more than the duration";
  // With a sled the requests show in its boost magnitude.
  auto sled = sledtest::SettledSled();
  Rocket rocket(sled.get(), 10, 1, 30, 0.25);
  rocket.Fire();
  // At 0.1 s the rocket is still within its first 0.25 s and asks for 30.
  rocket.Tick(0.1);
  EXPECT_EQ(sled->boostMagnitude, 30);
  // This update clears the request of 30. Without it the sled would keep the larger request, and
  // the 10 asked for next would not show. The next tick brings the time to 0.3 s, past 0.25.
  sled->UpdatePhysics(1.0 / 60);
  rocket.Tick(0.2);
  EXPECT_EQ(sled->boostMagnitude, 10);
  rocket.Fire();  // already boosting: keeps its time
  EXPECT_DOUBLE_EQ(rocket.beenBoostingForTime, 0.3);
}

TEST(SledRecords, CatalogueSledComesFromTheGarageServiceWhenWired) {
  BikeMeta meta;
  meta.id = {3, 7};
  EXPECT_EQ(meta.id.ToString(), "3 7");
  EXPECT_EQ(meta.id, (BikeId{3, 7}));
  EXPECT_FALSE(meta.GetBike().has_value()) << "no garage wired";
  // The first number of the id is handed to the service as the tier, so {3, 7} asks for tier 3.
  RaceServices::Edit([](RaceServices& s) { s.createRandomBike = [](int tier) { return Json{{"tier", tier}}; }; });
  EXPECT_EQ(meta.GetBike().value()["tier"], 3);
  // The services outlive this test, so the entry is taken out again; a later test that expects no
  // garage would otherwise find this one.
  RaceServices::Edit([](RaceServices& s) { s.createRandomBike = nullptr; });
}

TEST(SledRecords, ShippedDataLoadsAndBadDataIsRefusedByName) {
  const SledContent& c = sledtest::Content();
  const auto& map = c.playerPhysicsSettings.attributeToPhysicsMap;
  // Each row is a weighted mean of the five attributes. With weights adding up to 1, attributes
  // that are all 1 give a blend factor of 1, which is the maximum settings.
  for (const auto* row : {&map.topSpeedInfluence, &map.accelerationInfluence, &map.tractionInfluence,
                          &map.suspensionInfluence, &map.tiltingInfluence, &map.brakingInfluence})
    EXPECT_NEAR(row->speed + row->acceleration + row->traction + row->weight + row->handling, 1.0, 1e-12);
  EXPECT_GE(c.rig.band.wheels.size(), 4u);
  // Measured from the right end of the ski to the left edge of the last wheel, which is its centre
  // less the radius.
  EXPECT_NEAR((c.rig.ski.rightEnd.x - (c.rig.band.wheels.back().x - c.rig.band.wheelRadius)), 241, 1);
  // The same factors, 0.03 x 0.4333, turn rig units into scene units in the rider's height check.
  EXPECT_NEAR(c.rig.band.wheelRadius * 0.03 * 0.4333, 0.3314745, 0.001);
  EXPECT_NEAR(c.speedBoost.Evaluate(0, 20, 1), 1, 0.05) << "a soft, fast, flat landing";
  EXPECT_EQ(c.speedBoost.speedBoostFactorAtImpact.Evaluate(13), 0);
  EXPECT_EQ(c.speedBoost.speedBoostFactorAtImpact.Evaluate(20), 0);
  const auto& min = c.playerPhysicsSettings.minSnowmobilePhysicsSettings;
  for (double v : {min.lean2DFlatLandingMaxBonus, min.lean2DFlatLandingBonusTime, min.lean2DJumpForce,
                   min.lean2DDownForce, min.lean2DMomentLeanForce, min.lean2DLeanDrag, min.lean2DAirDragCoefficient,
                   min.frontSkiArea, min.tracksArea, min.frontSkiBuoyancy, min.tracksBuoyancy})
    EXPECT_GT(v, 0) << "what the defaults switch off is on";

  struct Bad {
    const char* name;
    Json json;
    const char* says;
  };
  // A misspelt key, a value of the wrong type and a document of the wrong shape. In each case the
  // message has to name both the fault and the file, so that the data can be mended without a
  // debugger.
  for (const Bad& b :
       {Bad{"unknown", Json{{"engineMinTorqe", 1}}, "engineMinTorqe"},
        Bad{"text", Json{{"assWeight", "x"}}, "assWeight"}, Bad{"array", Json::array(), "not an object"}}) {
    try {
      SnowmobilePhysicsSettings::FromJson(b.json, "settings.json");
      // Reached when FromJson accepts the bad data, since a throw skips this line.
      ADD_FAILURE() << b.name;
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos);
    }
  }
  Json half = Json::parse(R"({"speed": 0.5, "acceleration": 0, "traction": 0, "weight": 0, "handling": 0})");
  Json maps;
  for (const char* row : {"topSpeedInfluence", "accelerationInfluence", "tractionInfluence", "suspensionInfluence",
                          "tiltingInfluence", "brakingInfluence"})
    maps[row] = Json::parse(R"({"speed": 1, "acceleration": 0, "traction": 0, "weight": 0, "handling": 0})");
  // The other five rows add up to 1, so the braking row alone can be the reason for the refusal.
  maps["brakingInfluence"] = half;
  EXPECT_THROW(AttributeToPhysicsMap::FromJson(maps, "map"), ZarnothUtils::FormatError) << "a row adding up to 0.5";
  // The key is there but its list is empty, which must be refused and not read as materials full
  // of defaults.
  EXPECT_THROW(TrackMaterials::FromJson(Json{{"physicsSettings", Json::array()}}, "m"), ZarnothUtils::FormatError);

  // An empty folder is a reading fault and gives IOError, where wrong contents give FormatError.
  testkit::TempDir dir("sled-content");
  EXPECT_THROW(SledContent::Load(dir.path()), ZarnothUtils::IOError);
}
