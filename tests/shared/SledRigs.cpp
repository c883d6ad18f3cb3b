#include "shared/SledRigs.h"

#include <cmath>

#include "physics/Wheel.h"

namespace testkit {

using namespace VerletPhysics;

FloorSled::FloorSled()
    : frame(std::make_shared<PhysicsObject>("frame")),
      rider(std::make_shared<PhysicsObject>("rider")),
      ski(std::make_shared<PhysicsObject>("ski")),
      band(std::make_shared<PhysicsObject>("band")) {
  world.gravity(Vector2d(0, -35));
  for (int i = 0; i < 10; ++i)
    f.push_back(frame->AddParticle(2.0 * std::cos(i * 0.6), 1.0 + 0.8 * std::sin(i * 0.6), 0.3));
  for (int i = 0; i < 10; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[(i + 1) % 10]));
  for (int i = 0; i < 5; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[i + 5]));
  hinge = std::make_shared<ConstraintAngularSuspension>(f[0], f[1], f[2]);
  frame->AddConstraint(hinge);
  frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspension>(f[3], f[4], f[5], f[6]));
  frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspensionTwoWay>(f[7], f[8], f[9]));

  for (int i = 0; i < 10; ++i) r.push_back(rider->AddParticle(0.3 * i - 1.0, 2.5 + 0.4 * std::sin(i * 1.3), 0.2));
  for (int i = 0; i + 1 < 10; ++i) rider->AddConstraint(std::make_shared<ConstraintStick>(r[i], r[i + 1]));
  for (int i = 0; i + 2 < 10; i += 2)
    rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[i], r[i + 2], 36, 2));
  for (int i = 0; i + 2 < 10; i += 3) {
    auto limit = std::make_shared<Constraint180>(r[i], r[i + 1], r[i + 2]);
    limit->isActive(true);
    rider->AddConstraint(limit);
    if (!fold) fold = limit;
  }
  rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[0], f[2], 100, 5));
  rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[9], f[7], 100, 5));
  rider->AddConstraint(std::make_shared<ConstraintDamper>(r[4], f[0], 3));

  // Ski: four nodes and a support, all rigid.
  std::vector<ParticlePtr> s;
  for (int i = 0; i < 4; ++i) s.push_back(ski->AddParticle(2.0 + 0.4 * i, 0.1 + (i == 3 ? 0.15 : 0.0), 0.05));
  auto support = ski->AddParticle(2.5, 0.5, 0.05);
  for (int i = 0; i + 1 < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(s[i], s[i + 1]));
  for (int i = 0; i < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(support, s[i]));
  ski->AddConstraint(std::make_shared<ConstraintSpringDamped>(support, f[0], 200, 10));
  ski->SetCoordinateFrameDefines(s[1], s[2]);

  // Band: four wheel centres, a support and a pivot.
  std::vector<ParticlePtr> b;
  for (int i = 0; i < 4; ++i) b.push_back(band->AddParticle(-0.5 - 0.5 * i, 0.2, 0.2));
  auto bandSupport = band->AddParticle(-1.2, 0.6, 0.1);
  auto pivot = band->AddParticle(-0.8, 0.7, 0.1);
  for (int i = 0; i < 4; ++i) band->AddConstraint(std::make_shared<ConstraintStick>(bandSupport, b[i]));
  for (int i = 1; i < 4; ++i) band->AddConstraint(std::make_shared<ConstraintStick>(b[i], b[i - 1]));
  band->AddConstraint(std::make_shared<ConstraintStick>(b[3], b[0]));
  band->AddConstraint(std::make_shared<ConstraintStick>(pivot, bandSupport));
  band->AddConstraint(std::make_shared<ConstraintSpringDamped>(pivot, f[5], 300, 10));
  band->AddConstraint(std::make_shared<ConstraintSpringDamped>(b[0], f[6], 300, 10));
  auto floor = std::make_shared<ConstraintFloor>(0.0);
  std::vector<ParticlePtr> low = s;
  low.insert(low.end(), b.begin(), b.end());
  floor->SetParticles(low);
  band->AddConstraint(floor);
  frame->SetCoordinateFrameDefines(f[0], f[5]);

  push = std::make_shared<Force>(r[5], Vector2d(1, 0.5), true);
  rider->AddForce(push);
  twist = std::make_shared<Torque>(f[3], f[8], "twist");
  frame->AddForce(twist);

  for (const auto& body : {frame, rider, ski, band}) world.AddPhysicsObject(body);
  world.SaveInitialState();
}

namespace {

struct CageRig {
  std::vector<Vector2d> joints{{-0.6, 1.4}, {0.0, 1.6}, {0.5, 1.3}};
};

}  // namespace

GroundSled::GroundSled(CollisionStructurePtr ground, Vector2d at)
    : ski(std::make_shared<ParticleSki>("ski")),
      band(std::make_shared<SimpleCaterpillarBand>("band")),
      frame(std::make_shared<PhysicsObject>("frame")),
      cage(std::make_shared<RollCage>("cage")) {
  world.gravity(Vector2d(0, -35));
  const double s = 2.30787;
  ski->Init(at + Vector2d(1.2 * s, 0), SkiRig{}, 1.0, s, s);
  band->Init(at, BandRig{}, 2.0, s, s, s);
  parts.footrest = frame->AddParticle(at + Vector2d(-0.2 * s, 0.6 * s), 0.5);
  parts.front = frame->AddParticle(at + Vector2d(1.0 * s, 0.6 * s), 0.5);
  seat = frame->AddParticle(at + Vector2d(-1.2 * s, 0.7 * s), 0.5);
  frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, parts.front));
  frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.footrest));
  frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.front));
  // Ski hung under the front: a soft fork to its centre and sticks that hold its pitch.
  auto fork = std::make_shared<ConstraintDirectionalSuspension>(parts.front, ski->center, parts.front, ski->center);
  fork->minLength = fork->restLength * 0.5;
  fork->maxLength = fork->restLength * 1.5;
  frame->AddConstraint(fork);
  frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->leftEdge(), 300, 10));
  frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->bend(), 300, 10));
  // Band hung under the footrest and the seat.
  frame->AddConstraint(
      std::make_shared<ConstraintSpringDamped>(parts.footrest, band->damperAttachmentRight(), 300, 10));
  frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(seat, band->damperAttachmentLeft(), 300, 10));
  frame->AddConstraint(std::make_shared<ConstraintStick>(seat, band->attachment));
  frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, band->attachment));
  frame->AddConstraint(std::make_shared<ConstraintCollisionObject>(frame.get(), ground, 0.75, 1));
  cage->Init(at, CageRig{}, parts, s, s);
  cage->AddConstraint(std::make_shared<ConstraintCollisionParticles>(cage.get(), cage->particles, ground));

  skiContact = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), ground, 0.01, 0.01);
  ski->AddConstraint(skiContact);
  bandContact = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), ground, 0.01, 1);
  bandContact->SetPhysicsSettings(PhysicsSettings{});
  band->AddConstraint(bandContact);

  world.AddPhysicsObject(ski);
  world.AddPhysicsObject(band);
  for (const WheelPtr& w : band->wheels) world.AddPhysicsObject(w);
  world.AddPhysicsObject(frame);
  world.AddPhysicsObject(cage);
}

}  // namespace testkit
