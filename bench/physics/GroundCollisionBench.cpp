// One 1/60 s update of a ski, a four-wheel band and a frame driving over a 2,000-unit
// height map, collisions included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/CaterpillarBand.h"
#include "physics/ParticleSki.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"

using namespace VerletPhysics;

namespace {

struct SkiRig {
  Vector2d leftEnd{-0.6, 0}, attachment{-0.2, 0}, bend{0.3, 0}, rightEnd{0.6, 0.15}, support{0, 0.3};
};
struct BandRig {
  Vector2d support{-0.7, 0.5};
  Vector2d centerPivot{-0.5, 0.6};
  std::vector<Vector2d> wheels{{0, 0}, {-0.45, 0}, {-0.9, 0}, {-1.35, 0}};
  double wheelRadius = 0.15;
};
struct Settings {
  double frontSkiFriction = 0.01, frontSkiElasticity = 0.01, frontSkiBuoyancy = 0, frontSkiArea = 0,
         frontSkiSurfaceTensionFactor = 1, frontSkiFluidDragFactor = 1;
  double tracksFriction = 1, tracksElasticity = 0.01, tracksAngularDamp = 0.998, tracksRollingDamp = 0.998,
         tracksBuoyancy = 0, tracksMaxFrictionCap = 8.16, tracksGroundToWheelWeightRatio = 0.85, tracksArea = 0,
         tracksSurfaceTensionFactor = 1, tracksFluidDragFactor = 1;
};

struct DrivingSled {
  static constexpr double kLength = 2000.0;
  PhysicsSystem world;
  std::shared_ptr<ParticleSki> ski = std::make_shared<ParticleSki>("ski");
  std::shared_ptr<SimpleCaterpillarBand> band = std::make_shared<SimpleCaterpillarBand>("band");
  std::shared_ptr<PhysicsObject> frame = std::make_shared<PhysicsObject>("frame");
  Vector2d start{10, 2};
  std::shared_ptr<ConstraintCollisionCaterpillarBand> bandContact;

  DrivingSled() {
    // Rolling hills sampled every 0.461574 units, as the level hands them over.
    auto samples = std::make_shared<std::vector<float>>();
    const double spacing = 0.461574;
    for (int i = 0; i * spacing <= kLength; ++i) {
      const double x = i * spacing;
      samples->push_back(static_cast<float>(1.5 * std::sin(x * 0.05) + 0.4 * std::sin(x * 0.31)));
    }
    auto ground = std::make_shared<CollisionHeightMap>(samples, Vector2d(spacing, 1));
    start.y = ground->GetHeightAt(static_cast<int>(start.x / spacing)) + 1.0;

    world.gravity(Vector2d(0, -35));
    const double s = 2.30787;
    const Vector2d at = start;
    ski->Init(at + Vector2d(1.2 * s, 0), SkiRig{}, 1.0, s, s);
    band->Init(at, BandRig{}, 2.0, s, s, s);
    auto footrest = frame->AddParticle(at + Vector2d(-0.2 * s, 0.6 * s), 0.5);
    auto front = frame->AddParticle(at + Vector2d(1.0 * s, 0.6 * s), 0.5);
    auto seat = frame->AddParticle(at + Vector2d(-1.2 * s, 0.7 * s), 0.5);
    frame->AddConstraint(std::make_shared<ConstraintStick>(footrest, front));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, footrest));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, front));
    auto fork = std::make_shared<ConstraintDirectionalSuspension>(front, ski->center, front, ski->center);
    fork->minLength = fork->restLength * 0.5;
    fork->maxLength = fork->restLength * 1.5;
    frame->AddConstraint(fork);
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(front, ski->leftEdge(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(front, ski->bend(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(footrest, band->damperAttachmentRight(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(seat, band->damperAttachmentLeft(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintStick>(footrest, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintCollisionObject>(frame.get(), ground, 0.75, 1));

    auto skiContact = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), ground, 0.01, 0.01);
    skiContact->SetPhysicsSettings(Settings{});
    skiContact->materialMaxSinkDepth = 0.1;
    skiContact->materialDensity = 0.01;
    ski->AddConstraint(skiContact);
    bandContact = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), ground, 0.01, 1);
    bandContact->SetPhysicsSettings(Settings{});
    bandContact->materialMaxSinkDepth = 0.1;
    bandContact->materialDensity = 0.01;
    band->AddConstraint(bandContact);

    world.AddPhysicsObject(ski);
    world.AddPhysicsObject(band);
    for (const WheelPtr& w : band->wheels) world.AddPhysicsObject(w);
    world.AddPhysicsObject(frame);
    for (int i = 0; i < 120; ++i) world.UpdatePhysics(1.0 / 60);
    world.SaveInitialState();
  }

  void Update() {
    if (band->position().x > kLength - 50) {
      world.ResetToInitialState(Vector2d::zero);
      band->Reset();
    }
    band->SetThrottleAmount(-60);
    world.UpdatePhysics(1.0 / 60);
  }
};

void BM_SledOnHeightMapUpdate(benchmark::State& state) {
  DrivingSled sled;
  double travelled = 0;
  double contacts = 0;
  double updates = 0;
  for (auto _ : state) {
    const double before = sled.band->position().x;
    sled.Update();
    travelled += std::max(0.0, sled.band->position().x - before);
    contacts += sled.bandContact->isInContact ? 1 : 0;
    updates += 1;
    benchmark::DoNotOptimize(sled.world.centerOfMass());
  }
  // How far the sled drove per update and how often the band touched the ground.
  state.counters["distancePerUpdate"] = travelled / updates;
  state.counters["bandContactShare"] = contacts / updates;
  state.counters["bodies"] = static_cast<double>(sled.world.physicsObjects().size());
}
BENCHMARK(BM_SledOnHeightMapUpdate);

}  // namespace
