// The rider's head and seat colliders: following their joints with the prediction, staying
// collided or not when the contact ends, and their sizes against the sled model on a fixture
// track: riding, a landing and a wheelie never touch the ground, a roll onto the back and a nose
// dive do, on the physics-posed skeleton and on the drawn rider. Also the participant graphics
// posed from the snapshot, and the colliders and ragdoll pose moving to the drawn rider.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RagdollTestUtil.h"
#include "SledSim.h"
#include "core/Application.h"
#include "core/Transform.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/RiderCollision.h"
#include "race/presentation/graphics/DrawQueue.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "race/sled/SledContent.h"

using engine::Vector3;
using ragdolltest::Track;
using VerletPhysics::Vector2d;

namespace {

const SledContent& Content() {
  static const SledContent c = SledContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  return c;
}

class RiderColliders : public EngineTest {
 protected:
  void TearDown() override {
    if (!previousContent_.empty()) engine::Application::SetContentPath(previousContent_);
    EngineTest::TearDown();
  }
  // drawn: with the rider's looks, baked before it is handed back.
  PlayerGraphics* MakeGraphics(bool drawn = false) {
    if (!drawn) {
      PlayerGraphics* g = PlayerGraphics::Create(ragdolltest::Rider(), ragdolltest::Sled());
      g->Init(nullptr);
      return g;
    }
    if (previousContent_.empty()) previousContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    const auto looks = PlayerLooks::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
    PlayerGraphics* g = PlayerGraphics::Create(ragdolltest::Rider(), ragdolltest::Sled(), {}, looks);
    g->Init(nullptr);
    g->SetEquipment(ZarnNet::Glimra::UserData::Equipment{});
    for (int i = 0; i < 60 && !g->followsDrawnRider(); ++i) engine::Engine::StepFrame();
    EXPECT_TRUE(g->followsDrawnRider()) << "the drawn rider was baked";
    return g;
  }
  std::string previousContent_;
};

// The sled model on a track, its graphics and colliders following every fixed step.
class Rig {
 public:
  Rig(const Track& track, float startX, PlayerGraphics* graphics)
      : ride(track, Content(), BikePartAttributes{}, false, startX), wrapper(ride.physics()), graphics(graphics) {
    chain = track.MakeChain();
    Sync();
    graphics->OnRestart();
    engine::Engine::StepFrame();
  }
  // One fixed step; true when a collider is hit.
  bool Step(const PhysicsInput& in = {}) {
    ride.Step(in);
    Sync();
    engine::Engine::StepFrame();
    return graphics->isCollided();
  }
  // Steps for `seconds`; the first step with a hit, or -1.
  int Run(float seconds, const PhysicsInput& in = {}) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
      if (Step(in)) return i;
    return -1;
  }
  void Sync() {
    wrapper.MakeSnapshot(0, snapshot, nullptr);
    graphics->UpdateGraphics(snapshot);
  }
  // Turns the sled about a scene point (degrees, counter-clockwise) and lifts it; at rest.
  void Place(engine::Vector2 around, float degrees, float lift) {
    Snowmobile& s = ride.sled();
    s.SetRotation(Vector2d(around.x * SledTrack::meters2Verlet, around.y * SledTrack::meters2Verlet),
                  degrees * 3.14159265 / 180);
    for (const auto& body : s.physicsObjects())
      for (const auto& p : body->particles) {
        p->position.y += lift * SledTrack::meters2Verlet;
        p->oldPosition = p->position;
        p->oldPositionLowFrequency = p->position;
      }
    s.ClearVelocities();
    Sync();
    graphics->OnRestart();
    engine::Engine::StepFrame();
    graphics->SetIsCollided(false);
  }
  engine::Vector2 Scene(const VerletPhysics::Particle& p) const { return PhysicsScaleWrapper::ToScene(p.position); }

  sledsim::Ride ride;
  PhysicsScaleWrapper wrapper;
  PlayerGraphics* graphics;
  PlayerSnapshot snapshot;
  engine::GameObject* chain = nullptr;
};

std::vector<float> CliffTrack() {
  // Flat, then a 3 drop at x 80, then flat again.
  std::vector<float> h = Track::Flat(400);
  for (size_t i = 0; i < h.size(); ++i)
    if (static_cast<float>(i) * Track::kStep >= 80) h[i] = -3;
  return h;
}

}  // namespace

TEST_F(RiderColliders, FollowTheirJointsWithThePredictionAndClearOnRestart) {
  engine::Physics2D::SetGravity(Vector3::zero());
  auto* parent = engine::GameObject::Create("Head").Get();
  auto* two = engine::GameObject::Create("HeadEnd").Get();
  parent->transform().SetPosition(Vector3(0, 10, 0));
  two->transform().SetPosition(Vector3(2, 10, 0));
  auto* go = engine::GameObject::Create("HeadCollider").Get();
  go->transform().SetParent(&parent->transform(), false);
  go->AddComponent<engine::CircleCollider>()->Set(Vector3::zero(), 0.2f);
  go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* rc = go->AddComponent<RiderCollision>();
  rc->Init(nullptr);
  EXPECT_EQ(rc->GetParent(), &parent->transform());
  EXPECT_EQ(go->transform().parent(), nullptr) << "moved out of the rider";
  rc->parentTwo = &two->transform();
  rc->SetPredictionFrames(-3);
  EXPECT_EQ(rc->predictionFrames, 0);
  rc->SetPredictionFrames(1.25f);

  struct Case {
    float lerp, expectedX;
  } cases[] = {{0.5f, 1}, {-1, 0}, {3, 2}};
  for (const auto& c : cases) {
    rc->SetParentLerpPercent(c.lerp);
    rc->UpdatePosition(engine::Vector2(12, 0));
    engine::Engine::StepFrame();
    // At the target, then carried on by the rider's velocity x 1.25 over the step.
    EXPECT_NEAR(go->transform().position().x, c.expectedX + 12 * 1.25f / 60, 1e-4f) << c.lerp;
    EXPECT_NEAR(rc->rigidBody->velocity().x, 15, 1e-4f);
  }
  rc->isCollided = true;
  rc->OnRestart();
  engine::Engine::StepFrame();
  EXPECT_FALSE(rc->isCollided);
  EXPECT_EQ(rc->rigidBody->velocity(), Vector3::zero());
}

TEST_F(RiderColliders, LeavingTheContactClearsOnlyWhenAllowed) {
  Track track(Track::Flat(100));
  track.MakeChain();
  for (bool canExit : {false, true}) {
    auto* parent = engine::GameObject::Create("Pelvis").Get();
    auto* go = engine::GameObject::Create("SeatCollider").Get();
    go->transform().SetParent(&parent->transform(), false);
    go->AddComponent<engine::CircleCollider>()->Set(Vector3::zero(), 0.2f);
    go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* rc = go->AddComponent<RiderCollision>();
    rc->collisionCanExit = canExit;
    rc->Init(nullptr);
    for (float y : {1.0f, 0.1f, 1.0f, 1.0f}) {
      parent->transform().SetPosition(Vector3(30, y, 0));
      rc->UpdatePosition(engine::Vector2::zero());
      engine::Engine::StepFrame();
      if (y < 0.5f) {
        EXPECT_TRUE(rc->isCollided);
      }
    }
    EXPECT_EQ(rc->isCollided, !canExit) << canExit;
    rc->OnRestart();
    EXPECT_FALSE(rc->isCollided);
  }
}

TEST_F(RiderColliders, GraphicsArePosedFromTheSnapshot) {
  PlayerGraphics* g = MakeGraphics();
  g->startLinePosition = 100;
  ASSERT_EQ(g->riderColliders.size(), 2u);
  EXPECT_EQ(g->riderColliders[0]->gameObject().name, "HeadCollider");
  EXPECT_EQ(g->riderColliders[1]->GetParent(), g->pelvis());
  PlayerSnapshot s;
  s.rider.position = engine::Vector2(5, 2);
  const auto& pelvis = ragdolltest::Rider().bodies[0];
  const auto* spine = ragdolltest::Rider().Find("Spine");
  const float rest = std::atan2(spine->to.y - pelvis.from.y, spine->to.x - pelvis.from.x) * 57.2957795f;
  s.rider.angle = rest + 90;  // the torso turned a quarter on its back
  s.snowmobile.frame.position = engine::Vector2(6, 1);
  s.snowmobile.frame.angle = 20;
  g->UpdateGraphics(s);
  EXPECT_LT(Vector3::Distance(g->pelvis()->position(), Vector3(105, 2, 0)), 1e-4f);
  // The spine's end, in the template above-forward of the seat, turned by 90 degrees.
  const Vector3 shoulder = g->riderRoot->Find("Spine")->Find("SpineEnd")->position();
  EXPECT_NEAR(shoulder.x, 105 - spine->to.y, 1e-3f);
  EXPECT_NEAR(shoulder.y, 2 + spine->to.x, 1e-3f);
  // The sled's footrest point (the frame position) is where the snapshot puts it.
  const auto& chassis = ragdolltest::Sled().bodies[0];
  const Vector3 footrest =
      g->sledRoot->position() - engine::Quaternion::Euler(0, 0, 20) * Vector3(chassis.from.x, chassis.from.y, 0);
  EXPECT_LT(Vector3::Distance(footrest, Vector3(106, 1, 0)), 1e-3f);

  g->SetVisible(false);
  EXPECT_FALSE(g->isVisible());
  EXPECT_FALSE(g->rider->activeSelf());
  EXPECT_FALSE(g->snowmobileGraphics->activeSelf());
  EXPECT_TRUE(g->riderColliders[0]->isActiveAndEnabled()) << "the colliders stay with the level";
  g->SetVisible(true);
  EXPECT_TRUE(g->isVisible());
}

TEST_F(RiderColliders, RidingALandingAndAWheelieNeverTouchTheGround) {
  for (bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "on the drawn rider" : "on the physics-posed skeleton");
    Track track(CliffTrack());
    {
      Rig rig(track, 20, MakeGraphics(drawn));
      PhysicsInput hold;
      hold.throttle = true;
      bool flew = false;
      int hit = -1;
      for (int i = 0; i < 8 * 60 && hit < 0; ++i) {
        if (rig.Step(hold)) hit = i;
        flew = flew || rig.ride.sled().isAirborne;
      }
      EXPECT_EQ(hit, -1) << "riding and landing off the drop";
      EXPECT_GT(rig.snapshot.snowmobile.frame.position.x, 100) << "the ride passed the drop";
      EXPECT_TRUE(flew);
    }
    // Nose up on the band, with the throttle held at the lower angles. (Steeper, the heavy rider
    // is behind the band's contact and the sled goes over onto its back: a crash.)
    struct Case {
      float degrees;
      bool throttle;
    } wheelies[] = {{15, true}, {25, true}, {35, false}, {40, false}};
    for (const auto& c : wheelies) {
      SetUp();
      Track flat(Track::Flat(200));
      Rig rig(flat, 40, MakeGraphics(drawn));
      // Up on the band about the rear wheel's ground point.
      const engine::Vector2 rear = rig.snapshot.snowmobile.rearBand.rearWheelPosition;
      rig.Place(engine::Vector2(rear.x, 0), c.degrees, 0.05f);
      EXPECT_GT(rig.ride.physics().frameAngle(), c.degrees - 10) << "nose up";
      PhysicsInput gas;
      gas.throttle = c.throttle;
      const int hit = rig.Run(3, gas);
      EXPECT_EQ(hit, -1) << c.degrees << " frame angle " << rig.ride.physics().frameAngle() << " head "
                         << rig.graphics->riderColliders[0]->isCollided << " seat "
                         << rig.graphics->riderColliders[1]->isCollided << " head y "
                         << rig.graphics->riderColliders[0]->transform().position().y << " seat y "
                         << rig.graphics->riderColliders[1]->transform().position().y;
    }
    SetUp();
  }
}

TEST_F(RiderColliders, ARollOntoTheBackAndANoseDiveTouchTheGround) {
  for (bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "on the drawn rider" : "on the physics-posed skeleton");
    Track flat(Track::Flat(200));
    {
      Rig rig(flat, 40, MakeGraphics(drawn));
      const engine::Vector2 at = rig.snapshot.snowmobile.frame.position;
      // Upside down, a little above the ground.
      rig.Place(engine::Vector2(at.x, at.y + 1.4f), 180, 0);
      EXPECT_GT(std::abs(rig.ride.physics().frameAngle()), 150);
      EXPECT_GE(rig.Run(2), 0) << "on its back";
    }
    {
      SetUp();
      Rig rig(flat, 40, MakeGraphics(drawn));
      const auto& ski = *rig.ride.sled().frontSki;
      engine::Vector2 tip = PhysicsScaleWrapper::ToScene(ski.particles.front()->position);
      for (const auto& p : ski.particles) {
        const engine::Vector2 q = PhysicsScaleWrapper::ToScene(p->position);
        if (q.x > tip.x) tip = q;
      }
      // Nose down past upright onto the ski's tip, dropped from a little height.
      rig.Place(tip, -100, 1.0f);
      EXPECT_LT(rig.ride.physics().frameAngle(), -60) << "nose down";
      EXPECT_GE(rig.Run(3), 0) << "nose dive";
    }
    SetUp();
  }
}

TEST_F(RiderColliders, OnTheDrawnRiderTheJumpStanceMovesTheCollidersAndTheRagdollPose) {
  PlayerGraphics* g = MakeGraphics(true);
  ASSERT_EQ(g->riderColliders.size(), 2u);
  PlayerSnapshot s;
  s.snowmobile.frame.position = engine::Vector2(6, 1);
  s.rider.position = engine::Vector2(6.2f, 1.8f);
  s.rider.angle = 60;
  auto pose = [&] {
    g->OnRestart();  // snaps the pelvis onto its goal
    g->UpdateGraphics(s);
    engine::Engine::StepFrame();  // the colliders' kinematic moves land in the physics step
  };
  pose();
  auto find = [&](const char* name) { return FindJoint(&g->riderGraphics->transform(), name); };
  RiderCollision* head = g->riderColliders[0];
  RiderCollision* seat = g->riderColliders[1];
  EXPECT_EQ(seat->GetParent()->parent(), find("Hips")) << "the seat on the drawn hips";
  EXPECT_LT(Vector3::Distance(seat->transform().position(), seat->GetParent()->position()), 1e-4f);
  EXPECT_EQ(head->GetParent()->parent(), find("Head"));
  EXPECT_EQ(head->parentTwo, nullptr);
  // The skeleton the ragdoll copies stands on the drawn hips, its spine along the drawn one.
  EXPECT_LT(Vector3::Distance(g->pelvis()->position(), find("Hips")->position()), 1e-4f);
  auto angleOf = [](engine::Vector3 d) { return std::atan2(d.y, d.x) * 57.2957795f; };
  engine::Transform* spine = g->pelvis()->Find("Spine");
  ASSERT_TRUE(spine);
  const float drawnSpine = angleOf(find("Neck")->position() - find("Spine")->position());
  EXPECT_NEAR(angleOf(spine->rotation() * Vector3(1, 0, 0)), drawnSpine, 1e-2f);

  const Vector3 hipsBefore = find("Hips")->position(), seatBefore = seat->transform().position();
  const Vector3 headBefore = head->transform().position();
  // Full stance: into it on a jump with 0.12 s of air, 0.3 s of it.
  g->UpdateJumpStance(JumpStanceInputs{true, 0.12, 0.5f, 0.3f});
  ASSERT_TRUE(g->riderGraphics->jumpStance.active);
  pose();
  const Vector3 moved = find("Hips")->position() - hipsBefore;
  EXPECT_NEAR(moved.x, 0.3f, 1e-3f) << "the stance's pelvis shift, the sled level";
  EXPECT_NEAR(moved.y, 0.1f, 1e-3f);
  EXPECT_GT(Vector3::Distance(seat->transform().position(), seatBefore), 0.3f) << "the seat goes with the hips";
  EXPECT_LT(Vector3::Distance(seat->transform().position(), seat->GetParent()->position()), 1e-4f);
  EXPECT_GT(Vector3::Distance(head->transform().position(), headBefore), 0.3f)
      << "the head turns forward with the pelvis";
  const float turned = angleOf(spine->rotation() * Vector3(1, 0, 0)) - drawnSpine;
  EXPECT_NEAR(turned, -20, 1e-2f) << "the ragdoll starts in the stance";
}

// What the colliders and a crash's ragdoll read from the drawn rider is the same whether frames
// are drawn after every step or never: only the limbs' reach waits for a draw.
TEST_F(RiderColliders, OnTheDrawnRiderDrawingChangesNothingTheRaceReads) {
  struct Read {
    std::vector<Vector3> colliders;  // per step: each collider's point and where it moved
    std::vector<Vector3> joints;     // at the crash reads: every skeleton joint's place and axis
  };
  auto ride = [&](bool drawEveryStep) {
    PlayerGraphics* g = MakeGraphics(true);
    Read read;
    PlayerSnapshot s;
    g->OnRestart();
    for (int step = 0; step < 90; ++step) {
      const float t = static_cast<float>(step) / 60;
      s.snowmobile.frame.position = engine::Vector2(6 + 9 * t, 1 + std::sin(3 * t));
      s.snowmobile.frame.angle = 25 * std::sin(2 * t);
      s.rider.position = engine::Vector2(6.2f + 9 * t, 1.8f + std::sin(3 * t));
      s.rider.velocity = engine::Vector2(9, 3 * std::cos(3 * t));
      s.rider.angle = 60 + 15 * std::cos(5 * t);
      // A jump stance in and out, and the head's goal blending back and forth.
      g->UpdateJumpStance(
          JumpStanceInputs{step == 10, step >= 10 && step < 20 ? 0.12 : 0.0, step > 50 ? 0.9f : 0.5f, 1.0f / 60});
      g->riderGraphics->riderHeadAim->moveIkGoalToScriptGoal = (step / 25) % 2 == 0;
      g->UpdateGraphics(s);
      if (drawEveryStep) drawqueue::Run();
      engine::Engine::StepFrame();
      for (RiderCollision* c : g->riderColliders) {
        read.colliders.push_back(c->GetParent()->position());
        read.colliders.push_back(c->transform().position());
      }
      if (step == 30 || step == 89) {
        g->FinishPose();  // as a crash does before the ragdoll copies the skeleton
        std::vector<engine::Transform*> open{g->pelvis()};
        while (!open.empty()) {
          engine::Transform* j = open.back();
          open.pop_back();
          read.joints.push_back(j->position());
          read.joints.push_back(j->rotation() * Vector3(1, 0, 0));
          for (engine::Transform* c : j->children()) open.push_back(c);
        }
      }
    }
    return read;
  };
  const Read drawn = ride(true), undrawn = ride(false);
  ASSERT_EQ(drawn.colliders.size(), undrawn.colliders.size());
  ASSERT_EQ(drawn.joints.size(), undrawn.joints.size());
  ASSERT_GT(drawn.joints.size(), 20u);
  for (size_t i = 0; i < drawn.colliders.size(); ++i) {
    ASSERT_EQ(drawn.colliders[i].x, undrawn.colliders[i].x) << "step " << i / 4;
    ASSERT_EQ(drawn.colliders[i].y, undrawn.colliders[i].y) << "step " << i / 4;
  }
  for (size_t i = 0; i < drawn.joints.size(); ++i) {
    ASSERT_EQ(drawn.joints[i].x, undrawn.joints[i].x) << "skeleton value " << i;
    ASSERT_EQ(drawn.joints[i].y, undrawn.joints[i].y) << "skeleton value " << i;
  }
}
