// The ragdolls: template order and errors, throws (from the physics rider, and a ghost's
// spread), water damping only below the surface, the roll cage thrown once per reset, pose
// copying, the sled's contact flag and the rider's contact particles.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "RagdollTestUtil.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/participant/RagdollRider.h"
#include "race/participant/RagdollRollCage.h"
#include "race/participant/RagdollSled.h"
#include "race/presentation/graphics/DrawQueue.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "level/builder/Level.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "race/sled/SledContent.h"
#include "race/sled/Snowmobile.h"
#include "shared/TempDir.h"

using engine::Vector3;
using ragdolltest::Track;

namespace {

// Shared set-up for the ragdoll tests: strong gravity along y, and a way to give a ragdoll its
// ground from a bare track. Tests that need still or weak gravity replace the value after SetUp
// has run.
class Ragdolls : public EngineTest {
 protected:
  // The base set-up runs first, so nothing it does to the physics can replace the gravity set
  // here.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Physics2D::SetGravity(Vector3(0, -35, 0));
  }
  // Wraps a track as ragdoll ground without building a Level; the test of the level's own ground
  // calls Init with the level instead.
  static RagdollGround Ground(std::shared_ptr<const SledTrack> t) { return RagdollGround::For(std::move(t)); }
};

}  // namespace

TEST_F(Ragdolls, RiderBodiesComeInTheFixedOrderPelvisFirstHeadLast) {
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  // Stops the test here on a wrong count, since the loop below indexes 11 bodies.
  ASSERT_EQ(r->bodies.size(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    ASSERT_NE(r->bodies[i], nullptr);
    // Index and name are tied together here, and other tests lean on that: they take bodies[1] as
    // a thigh, bodies[2] as the left calf and bodies[5] as the spine.
    EXPECT_EQ(r->bodies[i]->gameObject().name, RagdollRider::kBodyNames[i]);
  }
  EXPECT_EQ(r->pelvis, &r->bodies.front()->transform());
  EXPECT_EQ(r->bodies.back()->transform().parent()->gameObject().name, "Spine");
  EXPECT_GT(r->minSpeedForParticles, 0);
  EXPECT_EQ(engine::LayerMask::LayerToName(r->bodies[0]->gameObject().layer), "Player");
}

// Writes one broken template after another to the same file and expects FormatError from Load.
// Between them the cases show what a template needs: readable JSON, at least one body, a single
// root, parents that exist, a known shape, and bodies whose length and mass are not zero.
TEST_F(Ragdolls, BadTemplatesAreRefusedWithTheFileNamed) {
  testkit::TempDir dir("ragdoll");
  struct Case {
    const char* what;
    const char* json;
  } cases[] = {
      {"not json", "{"},
      {"unknown parent",
       R"({"bodies":[{"name":"A","from":[0,0],"to":[1,0]},{"name":"B","parent":"X","from":[0,0],"to":[1,0]}]})"},
      {"no length", R"({"bodies":[{"name":"A","from":[0,0],"to":[0,0]}]})"},
      {"mass 0", R"({"bodies":[{"name":"A","from":[0,0],"to":[1,0],"mass":0}]})"},
      {"two roots", R"({"bodies":[{"name":"A","from":[0,0],"to":[1,0]},{"name":"B","from":[0,0],"to":[1,0]}]})"},
      {"bad shape", R"({"bodies":[{"name":"A","from":[0,0],"to":[1,0],"shape":"cone"}]})"},
      {"no bodies", R"({"bodies":[]})"},
  };
  for (const auto& c : cases) {
    const auto file = dir.path() / "Bad.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file. Opening it again in the next round truncates the old text.
    std::ofstream(file) << c.json;
    try {
      // The failure line after this is reached only if Load returns. An exception of another type
      // is not caught here and fails the test by itself.
      RagdollTemplate::Load(file);
      ADD_FAILURE() << c.what;
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << c.what;
    }
  }
  // A missing file is a different error from a bad one, so a caller can tell the two apart.
  EXPECT_THROW(RagdollTemplate::Load(dir.path() / "Missing.json"), ZarnothUtils::IOError);

  // A rider whose bodies are out of order.
  RagdollTemplate swapped = ragdolltest::Rider();
  // The names are swapped in memory, after loading, so this refusal comes from
  // RagdollRider::Create and not from the file checks above.
  std::swap(swapped.bodies[1].name, swapped.bodies[3].name);
  EXPECT_THROW(RagdollRider::Create(swapped), ZarnothUtils::FormatError);
}

TEST_F(Ragdolls, ThrowFromPhysicsGivesEachBodyItsParticleVelocity) {
  const SledContent content = SledContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  auto samples = std::make_shared<std::vector<float>>(200, 0.0f);
  Snowmobile sled(VerletPhysics::Vector2d(20, 0),
                  std::make_shared<VerletPhysics::CollisionHeightMap>(samples, VerletPhysics::Vector2d(0.46, 1)),
                  content.rig, false);
  BikeRider& rider = *sled.rider;
  // Every particle moved by its own amount since the last physics step.
  const VerletPhysics::ParticlePtr particles[10] = {rider.ass,        rider.leftKnee, rider.leftFoot,  rider.rightKnee,
                                                    rider.rightFoot,  rider.shoulder, rider.leftElbow, rider.leftHand,
                                                    rider.rightElbow, rider.rightHand};
  for (int i = 0; i < 10; ++i) {
    // Changing the old position gives the particle a motion while the sled stays where it is. The
    // amounts all differ, so a body that took another particle's velocity would show.
    particles[i]->oldPositionLowFrequency =
        particles[i]->position - VerletPhysics::Vector2d(0.01 * (i + 1), -0.002 * (i + 1));
  }
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  r->ThrowRider(rider);
  const float dt = 1.0f / 60;
  // Bodies 0 to 9 share their index with the particle list, so a change in the order of either
  // breaks the match. There is no eleventh particle for the head.
  for (int i = 0; i < 11; ++i) {
    const int p = i == 10 ? 5 : i;  // the head takes the shoulder's
    const Vector3 v = r->bodies[static_cast<size_t>(i)]->velocity();
    EXPECT_NEAR(v.x, 0.01f * (p + 1) / dt * 0.4333f, 1e-3f) << RagdollRider::kBodyNames[static_cast<size_t>(i)];
    EXPECT_NEAR(v.y, -0.002f * (p + 1) / dt * 0.4333f, 1e-3f) << RagdollRider::kBodyNames[static_cast<size_t>(i)];
  }
}

// Throws one ragdoll again and again and measures how far each body's velocity strays from the one
// given. The expected ranges fit a tenth of the signed velocity on each axis, with 7 as the least:
// 200 gives 20 and 90 gives 9, while 30 gives 7 and so does -150, because its sign counts.
TEST_F(Ragdolls, GhostThrowSpreadNeverBelowSeven) {
  // A fixed seed makes the draws repeat from run to run, which the check on the widest draw
  // depends on.
  ZarnothUtils::SharedRandomScope seed(7);
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  struct Case {
    Vector3 v;
    float rangeX, rangeY;
  } cases[] = {{{30, -2, 0}, 7, 7}, {{200, -150, 0}, 20, 7}, {{-40, 90, 0}, 7, 9}, {{0, 0, 0}, 7, 7}};
  for (const auto& c : cases) {
    float widestX = 0, widestY = 0;
    // 40 throws of 11 bodies give 440 draws per axis, enough to come within a tenth of the range's
    // edge.
    for (int n = 0; n < 40; ++n) {
      // A throw replaces the velocity left by the one before; if it added to it, the difference
      // below would grow past the range.
      r->ThrowRider(c.v);
      for (auto* b : r->bodies) {
        const Vector3 d = b->velocity() - c.v;
        EXPECT_LE(std::abs(d.x), c.rangeX + 1e-4f);
        EXPECT_LE(std::abs(d.y), c.rangeY + 1e-4f);
        // The spread stays in the plane of the track, so z is exactly zero.
        EXPECT_EQ(b->velocity().z, 0);
        widestX = std::max(widestX, std::abs(d.x));
        widestY = std::max(widestY, std::abs(d.y));
      }
    }
    // The draws fill the range: a spread below 7 would show here.
    EXPECT_GT(widestX, c.rangeX * 0.9f) << c.v.x;
    EXPECT_GT(widestY, c.rangeY * 0.9f) << c.v.y;
  }
}

TEST_F(Ragdolls, WaterDampsEveryStepOnlyBelowTheSurface) {
  // With no gravity, damping is what is left to change the bodies' speed.
  engine::Physics2D::SetGravity(Vector3::zero());
  // Water with its surface at 0 from x 0 on.
  auto track = std::make_shared<Track>(Track::Flat(100, -20), 0.0f, 0.0f);
  struct Case {
    float pelvisY;
    bool damped;
  } cases[] = {{2.0f, false}, {0.05f, false}, {-0.05f, true}, {-3.0f, true}};
  for (const auto& c : cases) {
    RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
    r->Init(Ground(track));
    for (auto* b : r->bodies) b->angularDrag = 0;
    r->gameObject().transform().SetPosition(Vector3(50, c.pelvisY, 0));
    // Slow enough to stay on its side of the surface for the three steps.
    const Vector3 v(4, -1, 0);
    // One common velocity for all bodies means the joints have nothing to pull against.
    for (auto* b : r->bodies) b->SetVelocity(v);
    engine::Engine::StepFrames(3);
    // A step keeps 0.95 of the speed along x and 0.6 of the speed along y. After three steps under
    // water 4 becomes about 3.43 and -1 becomes -0.216.
    const float fx = c.damped ? std::pow(0.95f, 3.0f) : 1, fy = c.damped ? std::pow(0.6f, 3.0f) : 1;
    for (auto* b : r->bodies) {
      EXPECT_NEAR(b->velocity().x, v.x * fx, 1e-3f) << c.pelvisY;
      // Below the surface the pelvis stays below over three steps (it sinks).
      EXPECT_NEAR(b->velocity().y, v.y * fy, 1e-3f) << c.pelvisY;
    }
    engine::Destroy(&r->gameObject());
    // The next case puts its ragdoll at the same x, so this one is destroyed and a frame is run
    // before that.
    engine::Engine::StepFrame();
  }
  // Spin loses 1 % per step.
  std::vector<engine::Rigidbody*> one;
  auto* go = engine::GameObject::Create("spinner").Get();
  go->AddComponent<engine::CircleCollider>();
  one.push_back(go->AddComponent<engine::Rigidbody>());
  one[0]->SetAngularVelocity(Vector3(0, 0, 10));
  one[0]->SetVelocity(Vector3(1, 1, 0));
  // Called directly on a lone body, without a frame. The function is given bodies and no water
  // height, so deciding when to damp is left to its caller. One call takes the spin from 10 to
  // 9.9.
  DampRagdollInWater(one);
  EXPECT_FLOAT_EQ(one[0]->angularVelocity().z, 9.9f);
  EXPECT_FLOAT_EQ(one[0]->velocity().x, 0.95f);
  EXPECT_FLOAT_EQ(one[0]->velocity().y, 0.6f);
}

// The sled lies 5 below the water's surface throughout; what changes is whether it has been
// thrown. Before the throw a step leaves its speed alone, after it the same step damps it.
TEST_F(Ragdolls, SledIsDampedInWaterOnlyWhileCrashed) {
  engine::Physics2D::SetGravity(Vector3::zero());
  auto track = std::make_shared<Track>(Track::Flat(100, -20), 0.0f, 0.0f);
  RagdollSled* s = RagdollSled::Create(ragdolltest::Sled());
  s->Init(Ground(track), RagdollParticipantView{});
  s->gameObject().transform().SetPosition(Vector3(50, -5, 0));
  for (auto* b : s->bodies) b->angularDrag = 0;
  for (auto* b : s->bodies) b->SetVelocity(Vector3(2, 5, 0));
  engine::Engine::StepFrame();
  EXPECT_NEAR(s->bodies[0]->velocity().y, 5, 1e-3f) << "not thrown: not damped";
  // ThrowBike marks the crash, clears the contact and sets the velocity again. One damped step
  // then takes 5 to 3 on every body, within 0.001, which leaves no room for a random spread like
  // that of a ghost's rider.
  s->ThrowBike(Vector3(2, 5, 0));
  EXPECT_TRUE(s->hasCrashed);
  EXPECT_FALSE(s->hasContact);
  engine::Engine::StepFrame();
  for (auto* b : s->bodies) EXPECT_NEAR(b->velocity().y, 3, 1e-3f);
  for (auto* b : s->bodies) EXPECT_NEAR(b->angularVelocity().z, 0, 1e-6f);
  s->Exit();
  EXPECT_FALSE(s->hasCrashed);
}

TEST_F(Ragdolls, SledContactIsSetByTheGroundNotByTrackStructure) {
  auto track = std::make_shared<Track>(Track::Flat(100));
  // Gives the track a collider to land on.
  track->MakeChain();
  RagdollSled* s = RagdollSled::Create(ragdolltest::Sled());
  s->Init(Ground(track), RagdollParticipantView{});
  // A track-side structure the sled falls through first.
  auto* wall = engine::GameObject::Create("structure").Get();
  // The layer is what sets this structure apart from ground that counts as contact. It has no
  // rigidbody, so it hangs in place with its top at 3.2.
  wall->layer = RagdollLayer("TrackStructure");
  wall->transform().SetPosition(Vector3(50, 3, 0));
  wall->AddComponent<engine::PolygonCollider>()->Set({{-3, -0.2f}, {3, -0.2f}, {3, 0.2f}, {-3, 0.2f}});
  s->gameObject().transform().SetPosition(Vector3(50, 5, 0));
  s->ThrowBike(Vector3::zero());
  // In 20 steps a free fall under 35 covers about 1.9, which brings the sled from 5 down to the
  // structure.
  engine::Engine::StepFrames(20);
  EXPECT_FALSE(s->hasContact) << "resting on the structure";
  // Shows that the sled did fall, so the missing contact is not just a sled still up in the air.
  EXPECT_LT(s->vehiclePlacement->position().y, 4.0f);
  engine::Destroy(wall);
  // With the structure gone, one more second is enough to reach the ground at 0.
  engine::Engine::StepFrames(60);
  EXPECT_TRUE(s->hasContact);
  // No step runs between this throw and the check, so the flag is cleared by ThrowBike itself.
  s->ThrowBike(Vector3(0, 1, 0));
  EXPECT_FALSE(s->hasContact) << "a throw starts a new contact";
}

// Follows the cage through hidden, thrown, thrown again and reset. The first throw places it at
// the visual's pose, shows it and gives it the velocity; later throws are ignored until Reset
// hides it and clears isThrown.
TEST_F(Ragdolls, RollCageIsThrownOncePerReset) {
  PlayerSnapshot snap;
  snap.snowmobile.frame.angularVelocity = 90;
  auto* visual = engine::GameObject::Create("cageVisual").Get();
  visual->transform().SetPosition(Vector3(10, 4, 0));
  auto* sledGraphics = engine::GameObject::Create("sledGraphics").Get();
  sledGraphics->transform().SetPosition(Vector3(-10, 2, 0));
  bool hasVisual = true;
  RagdollParticipantView view;
  view.snapshot = &snap;
  view.sledGraphics = &sledGraphics->transform();
  // The callback reads hasVisual by reference each time it is called, so the test can take the
  // visual away between throws. The view also holds plain pointers to the snapshot and the sled
  // graphics, which must outlive their use by the cage.
  view.rollCageVisual = [&]() -> const engine::Transform* { return hasVisual ? &visual->transform() : nullptr; };

  RagdollRollCage* cage = RagdollRollCage::Create(ragdolltest::Cage());
  cage->Init(view);
  cage->Reset();
  EXPECT_FALSE(cage->gameObject().activeSelf());
  cage->Throw(Vector3(5, 6, 0));
  EXPECT_TRUE(cage->isThrown);
  EXPECT_TRUE(cage->gameObject().activeSelf());
  EXPECT_EQ(cage->rigidbody->transform().position(), Vector3(10, 4, 0));
  EXPECT_EQ(cage->rigidbody->velocity(), Vector3(5, 6, 0));
  // The cage spins at twice the frame's rate, turned from degrees to radians: 90 degrees per
  // second is about 1.571, doubled 3.142.
  EXPECT_NEAR(cage->rigidbody->angularVelocity().z, 90 * 3.14159265f / 180 * 2, 1e-4f);

  // The visual moves before the second throw, so a cage that read the pose again would turn up at
  // (30, 30).
  visual->transform().SetPosition(Vector3(30, 30, 0));
  cage->Throw(Vector3(-50, 0, 0));
  EXPECT_EQ(cage->rigidbody->transform().position(), Vector3(10, 4, 0)) << "a second throw does nothing";
  EXPECT_EQ(cage->rigidbody->velocity(), Vector3(5, 6, 0));

  cage->Reset();
  EXPECT_FALSE(cage->isThrown);
  EXPECT_FALSE(cage->gameObject().activeSelf());
  hasVisual = false;  // falls back to the sled graphics
  cage->Throw(Vector3(-50, 0, 0));
  EXPECT_EQ(cage->rigidbody->transform().position(), Vector3(-10, 2, 0));
  engine::Engine::StepFrame();
  // One step at -50 moves the cage about 0.83, from -10 to -10.83, so the physics body really
  // starts from the new place.
  EXPECT_LT(cage->rigidbody->transform().position().x, -10.5f);
}

// CopyRig matches joints by name from the given root down. The spine is turned 20 degrees inside a
// pelvis turned 30, so its copy must stand at 50 in the world; a joint without a namesake keeps
// its local pose and moves along with its parent.
TEST_F(Ragdolls, CopyRigTakesNamesakePosesAndKeepsTheRest) {
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  // A graphics skeleton with only some of the joints.
  auto* gPelvis = engine::GameObject::Create("Pelvis").Get();
  gPelvis->transform().SetPositionAndRotation(Vector3(100, 5, 1), engine::Quaternion::Euler(0, 0, 30));
  auto* gSpine = engine::GameObject::Create("Spine").Get();
  gSpine->transform().SetParent(&gPelvis->transform(), false);
  gSpine->transform().SetLocalPosition(Vector3(0.3f, 0, 0));
  gSpine->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 20));
  // A joint the ragdoll does not have, which the copy has to pass over.
  auto* other = engine::GameObject::Create("Other").Get();
  other->transform().SetParent(&gPelvis->transform(), false);

  auto* thigh = r->bodies[1];
  // Taken before the copy, to compare with afterwards.
  const Vector3 thighLocal = thigh->transform().localPosition();
  const engine::Quaternion thighLocalRot = thigh->transform().localRotation();
  r->CopyRig(gPelvis->transform());
  EXPECT_LT(Vector3::Distance(r->pelvis->position(), Vector3(100, 5, 1)), 1e-4f);
  EXPECT_LT(Vector3::Distance(r->bodies[5]->transform().position(), gSpine->transform().position()), 1e-4f);
  EXPECT_NEAR(r->bodies[5]->transform().eulerAngles().z, 50, 1e-3f);
  // No namesake: the thigh keeps its place relative to the pelvis.
  EXPECT_LT(Vector3::Distance(thigh->transform().localPosition(), thighLocal), 1e-5f);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1, and
  // its size is compared.
  EXPECT_NEAR(std::abs(engine::Quaternion::Dot(thigh->transform().localRotation(), thighLocalRot)), 1, 1e-5f);
  // The ragdoll's animator is in its "Ragdoll" state: no pose of its own over the bodies.
  ASSERT_NE(r->animator, nullptr);
  EXPECT_EQ(r->animator->state, "Ragdoll");
  // Applied by hand, as a frame would do it: a state with a pose of its own would turn the spine
  // away from 50 here.
  r->animator->ApplyPose();
  EXPECT_NEAR(r->bodies[5]->transform().eulerAngles().z, 50, 1e-3f);

  // The bodies start from the copied pose.
  engine::Physics2D::SetGravity(Vector3::zero());
  engine::Engine::StepFrame();
  EXPECT_LT(Vector3::Distance(r->pelvis->position(), Vector3(100, 5, 1)), 0.01f);
}

TEST_F(Ragdolls, CenterOfMassIsMassWeighted) {
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  Vector3 sum;
  float mass = 0;
  for (auto* b : r->bodies) {
    sum = sum + b->transform().position() * b->mass();
    mass += b->mass();
  }
  // Positions weighted by mass, over the total mass, which has to be above zero.
  const Vector3 expected = sum * (1 / mass);
  EXPECT_LT(Vector3::Distance(r->centerOfMass(), expected), 1e-5f);
  // Heavier torso: the centre sits above the seat and forward of it.
  EXPECT_GT(r->centerOfMass().y, r->pelvis->position().y);
}

// Drops the rider onto ground at 0 and collects what it emits. The first case emits; the second
// takes away the drop and most of the gravity, and the third keeps both but puts the ground on the
// track structure layer.
TEST_F(Ragdolls, RiderContactsThrowParticlesAboveTheSpeedOffWorldLayersOnly) {
  auto track = std::make_shared<Track>(Track::Flat(100));
  track->MakeChain();
  // Under weak gravity the ragdoll settles onto the ground too slowly for particles.
  struct Case {
    float dropHeight, gravity;
    const char* groundLayer;
    bool emits;
  } cases[] = {{3.0f, -35, "Default", true}, {0.0f, -1, "Default", false}, {3.0f, -35, "TrackStructure", false}};
  for (const auto& c : cases) {
    // Run again for each case, which puts gravity back to -35 before the case sets its own.
    SetUp();
    engine::Physics2D::SetGravity(Vector3(0, c.gravity, 0));
    engine::GameObject* chain = track->MakeChain();
    // The layer is set before the ragdoll exists, so its first touch already meets the right one.
    chain->layer = RagdollLayer(c.groundLayer);
    RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
    r->Init(Ground(track));
    std::vector<RagdollParticleEmit> emitted;
    // The ragdoll hands its particles to this callback, so the test can gather them without any
    // particle system.
    r->riderParticles = [&](const RagdollParticleEmit& e) { emitted.push_back(e); };
    // Lying flat, the lowest limb at the given height above the ground.
    r->gameObject().transform().SetPosition(Vector3(50, 0.6f + c.dropHeight, 0));
    // A fall of 3 under 35 takes about 0.41 s, so 90 steps leave over a second for the tumble.
    engine::Engine::StepFrames(90);
    EXPECT_EQ(!emitted.empty(), c.emits) << c.dropHeight << " " << c.groundLayer;
    for (const auto& e : emitted) {
      EXPECT_GE(e.speed, r->minSpeedForParticles);
      // Particles appear a little off the ragdoll's plane, at z -0.2, and within 0.1 of the
      // ground's height.
      EXPECT_NEAR(e.at.z, -0.2f, 1e-5f);
      EXPECT_NEAR(e.at.y, 0, 0.1f);
      EXPECT_EQ(e.mix.packed, 255);
    }
  }
}

TEST_F(Ragdolls, TemplatesAreResourcesOfTheParticipant) {
  // Registers the templates under the resource paths used below, so it has to come first.
  RegisterRagdollTemplates(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  auto* rider = engine::Resources::Instantiate<RagdollRider>("Player/RagdollRider");
  auto* sled = engine::Resources::Instantiate<RagdollSled>("Player/RagdollSled");
  auto* cage = engine::Resources::Instantiate<RagdollRollCage>("Player/RagdollRollCage");
  ASSERT_TRUE(rider && sled && cage);
  EXPECT_EQ(rider->bodies.size(), 11u);
  EXPECT_FALSE(sled->bodies.empty());
  EXPECT_NE(sled->vehiclePlacement, sled->root) << "the template's placement point";
  EXPECT_NE(cage->rigidbody, nullptr);
  // Two participants get two ragdolls.
  EXPECT_NE(engine::Resources::Instantiate<RagdollRider>("Player/RagdollRider"), rider);
}

TEST_F(Ragdolls, EquipmentCopiesTheGraphicsLooksIntoEveryJoint) {
  PlayerGraphics* g = PlayerGraphics::Create(ragdolltest::Rider(), ragdolltest::Sled());
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  RagdollSled* s = RagdollSled::Create(ragdolltest::Sled());
  auto* debug = engine::GameObject::Create("debug").Get();
  // A leftover debug mesh, which SetEquipment has to destroy and drop from the list.
  r->debugMeshes.push_back(debug);
  // The calf sits two joints down the graphics' tree; the ski one down the sled's.
  auto paint = [](engine::Transform* t, engine::Color c) {
    auto* mr = t->gameObject().GetComponent<engine::MeshRenderer>();
    // The material is cloned before it is tinted, because a shared one may be in use by other
    // renderers, which would change colour too.
    auto m = mr->sharedMaterial()->Clone();
    m->SetColor(c);
    mr->SetSharedMaterial(m);
  };
  paint(FindJoint(g->riderRoot, "LeftCalf"), engine::Color(0, 1, 0));
  paint(FindJoint(g->sledRoot, "Ski"), engine::Color(0, 0, 1));
  // The looks are copied at this moment, so the painting has to be done before.
  r->SetEquipment(*g);
  s->SetEquipment(*g);
  auto colour = [](engine::Rigidbody* b) {
    return b->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
  };
  EXPECT_EQ(colour(r->bodies[2]).g, 1);
  for (auto* b : s->bodies) {
    if (b->gameObject().name == "Ski") {
      EXPECT_EQ(colour(b).b, 1);
    }
  }
  EXPECT_TRUE(r->debugMeshes.empty());
  // Asked straight after SetEquipment, with no frame in between.
  EXPECT_TRUE(debug->IsDestroyed());
}

// Rider and sled are given the same level and must share one ground collider, a child object of
// the level. The second half lets both fall and checks the shadows against the bodies' final
// positions.
TEST_F(Ragdolls, TheLevelGroundIsOneChainOverItsCachedHeights) {
  auto* go = engine::GameObject::Create("level").Get();
  Level* level = go->AddComponent<Level>();
  level->levelData = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  TrackData& track = *level->levelData->trackData;
  // The chain takes its points from these heights, so the cache is built before either Init.
  track.BuildCache(0.2f);
  ASSERT_GT(track.cachedHeights.size(), 2u);
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  r->Init(*level);
  RagdollSled* s = RagdollSled::Create(ragdolltest::Sled());
  s->Init(*level, RagdollParticipantView{});
  int chains = 0;
  for (engine::Transform* c : go->transform().children()) chains += c->gameObject().name == "RagdollGround";
  EXPECT_EQ(chains, 1) << "made once per level";
  auto* chain = go->transform().Find("RagdollGround")->gameObject().GetComponent<engine::ChainCollider>();
  ASSERT_NE(chain, nullptr);
  // One point per cached height, at index times the step: point 10 lies at x 2.
  ASSERT_EQ(chain->points.size(), track.cachedHeights.size());
  EXPECT_FLOAT_EQ(chain->points[10].x, 10 * 0.2f);
  EXPECT_FLOAT_EQ(chain->points[10].y, track.cachedHeights[10]);
  // The ragdoll comes to rest on it.
  const float x = 30;
  r->gameObject().transform().SetPosition(Vector3(x, track.GetCachedElevation(x) + 2, 0));
  // The sled is dropped 10 further on, clear of the rider.
  s->gameObject().transform().SetPosition(Vector3(x + 10, track.GetCachedElevation(x + 10) + 2, 0));
  engine::Engine::StepFrames(180);
  // The ground's height is taken under the place where the pelvis ended up, as the body may have
  // rolled away from x 30.
  EXPECT_NEAR(r->pelvis->position().y, track.GetCachedElevation(r->pelvis->position().x), 0.5f);

  // Each casts its shadow on the level's ground under its bodies, following them as they tumble.
  drawqueue::Run();  // what a drawn frame rebuilds first
  struct Case {
    const char* what;
    PlayerShadow* shadow;
    const std::vector<engine::Rigidbody*>& bodies;
  } cases[] = {{"rider", r->shadow, r->bodies}, {"sled", s->shadow, s->bodies}};
  for (const auto& c : cases) {
    ASSERT_NE(c.shadow, nullptr) << c.what;
    ASSERT_EQ(c.shadow->level, level) << c.what;
    const std::vector<Vector3>& v = c.shadow->mesh->vertices();
    ASSERT_GE(v.size(), 4u) << c.what << ": drawn in the frame";
    // Finds the leftmost and rightmost body, which the shadow has to span with its margins added.
    float lo = 1e9f, hi = -1e9f;
    for (const engine::Rigidbody* b : c.bodies) {
      lo = std::min(lo, b->transform().position().x);
      hi = std::max(hi, b->transform().position().x);
    }
    const float left = c.shadow->transform().position().x;
    EXPECT_NEAR(left, lo - c.shadow->leftMargin, 1e-3f) << c.what << ": it spans the bodies";
    // Vertices are relative to the shadow's own transform, so its x is added to get the world
    // position of the right end.
    EXPECT_NEAR(left + v.back().x, hi + c.shadow->rightMargin, 1e-3f) << c.what;
    EXPECT_NEAR(v.front().y, track.GetCachedElevation(left) + c.shadow->offset.y, 1e-3f) << c.what << ": on the ground";
    // The first two vertices lie on either side of z 0, so the strip reaches both in front of the
    // bodies and behind them.
    EXPECT_LT(v.front().z, 0) << c.what << ": with depth";
    EXPECT_GT(v[1].z, 0) << c.what;
  }
}

// Runs the ragdoll's life in a race: made and hidden ahead of time, then shown, posed from the
// graphics and thrown, in that order. Posing comes before the throw so that the bodies fly off
// from where the rider was seen.
TEST_F(Ragdolls, KeptInactiveUntilACrashThenPosedAndThrown) {
  engine::Physics2D::SetGravity(Vector3::zero());
  RagdollRider* r = RagdollRider::Create(ragdolltest::Rider());
  r->Init(Ground(std::make_shared<Track>(Track::Flat(100))));
  r->gameObject().SetActive(false);
  // Checked before a frame has run, so hiding takes the bodies out of the physics at once.
  EXPECT_EQ(engine::Physics2D::bodyCount(), 0) << "no bodies while hidden";
  engine::Engine::StepFrame();

  auto* graphicsPelvis = engine::GameObject::Create("Pelvis").Get();
  graphicsPelvis->transform().SetPosition(Vector3(40, 3, 0));
  r->gameObject().SetActive(true);
  r->CopyRig(graphicsPelvis->transform());
  r->ThrowRider(Vector3(12, 0, 0));
  // The throw's spread is random per body; its mean is the velocity within the range.
  engine::Engine::StepFrames(30);
  EXPECT_EQ(engine::Physics2D::bodyCount(), 11);
  // 30 steps are 0.5 s: at 12 the pelvis travels 6, from 40 to 46, and a spread of up to 7 moves
  // that by at most 3.5, so it has to end between 42.5 and 49.5.
  EXPECT_GT(r->pelvis->position().x, 40 + 12 * 0.5f - 7 * 0.5f);
  EXPECT_LT(r->pelvis->position().x, 40 + 12 * 0.5f + 7 * 0.5f);
}
