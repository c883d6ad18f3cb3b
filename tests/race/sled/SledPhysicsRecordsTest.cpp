// The sled's physics records as the ground collisions read them.
#include <gtest/gtest.h>

#include "physics/CaterpillarBand.h"
#include "physics/ParticleSki.h"
#include "race/sled/SnowmobilePhysicsRig.h"
#include "race/sled/SnowmobilePhysicsSettings.h"
#include "race/sled/TrackMaterialSettings.h"

using namespace VerletPhysics;

TEST(SledPhysicsRecordsTest, SettingsReachTheSkiAndBandCollisions) {
  SnowmobilePhysicsRig rig;
  rig.ski.leftEnd = {-0.6, 0};
  rig.ski.attachment = {-0.2, 0};
  rig.ski.bend = {0.3, 0};
  rig.ski.rightEnd = {0.6, 0.15};
  rig.ski.support = {0, 0.3};
  rig.band.support = {-0.7, 0.5};
  rig.band.centerPivot = {-0.5, 0.6};
  rig.band.wheels = {{0, 0}, {-0.5, 0}};
  rig.band.wheelRadius = 0.15;

  ParticleSki ski("ski");
  ski.Init(Vector2d(0, 0), rig.ski, 1, 1, 1);
  SimpleCaterpillarBand band("band");
  band.Init(Vector2d(0, 0), rig.band, 2, 1, 1, 1);

  SnowmobilePhysicsSettings settings;
  settings.tracksAngularDamp = 0.5;
  ConstraintCollisionParticleSki skiContact(&ski, nullptr, 0, 0);
  skiContact.SetPhysicsSettings(settings);
  ConstraintCollisionCaterpillarBand bandContact(&band, nullptr, 0, 0);
  bandContact.SetPhysicsSettings(settings);

  EXPECT_EQ(skiContact.friction, 0.01);
  EXPECT_EQ(skiContact.surfaceTensionFactor, 1);
  EXPECT_EQ(bandContact.maxFrictionCap, 8.16);
  EXPECT_EQ(bandContact.groundToWheelWeightRatio, 0.85);
  for (const WheelPtr& w : band.wheels) {
    EXPECT_EQ(w->angDamp, 0.5);
    EXPECT_EQ(w->rollDamp, 0.998);
  }
}

TEST(SledPhysicsRecordsTest, TrackMaterialDefaults) {
  const TrackMaterialSettings material;
  EXPECT_EQ(material.name, "Tha Groovy Material");
  EXPECT_EQ(material.friction, 0.9);
  EXPECT_EQ(material.density, 0.01);
  EXPECT_EQ(material.tracksRollDamp, 0);
  EXPECT_EQ(material.maxSinkDepth, 0);
}
