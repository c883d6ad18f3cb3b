// Rigid bodies over the 2D world: falling onto the ground chain, layer filtering, one enter and
// one exit per collider pair with the impact speed, kinematic moves that see static ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/physics2d/Rigidbody.h"

using namespace engine;

namespace {

class Contacts : public Component, public CollisionReceiver {
 public:
  struct Entry {
    bool enter;
    std::string other;
    float speed;
    std::vector<ContactPoint> points;
    int64_t step;
  };
  std::vector<Entry> log;
  void OnCollisionEnter(const Collision& c) override { Note(true, c); }
  void OnCollisionExit(const Collision& c) override { Note(false, c); }
  int count(bool enter) const {
    int n = 0;
    for (const auto& e : log) n += e.enter == enter;
    return n;
  }

 private:
  void Note(bool enter, const Collision& c) {
    log.push_back({enter, c.gameObject().name, c.relativeSpeed(), c.contacts, Time::fixedStepCount()});
  }
};

class Rigidbodies : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(9, "Bodies");
    auto* g = GameObject::Create("ground").Get();
    g->layer = 8;
    ground = g->AddComponent<ChainCollider>();
    // Flat at 0 from -20 to 20 with a sample every 0.5, as the level's height cache gives it.
    ground->SetFromHeights(-20, 0.5f, std::vector<float>(81, 0.0f));
    groundLog = g->AddComponent<Contacts>();
  }

  template <class Shape>
  Rigidbody* Body(const char* name, Vector3 at, Shape** shape, Contacts** log) {
    auto* go = GameObject::Create(name).Get();
    go->layer = 9;
    go->transform().SetPosition(at);
    *shape = go->AddComponent<Shape>();
    auto* rb = go->AddComponent<Rigidbody>();
    *log = go->AddComponent<Contacts>();
    return rb;
  }

  void Seconds(float s) { Engine::StepFrames(static_cast<int>(std::lround(s * 60))); }

  ChainCollider* ground = nullptr;
  Contacts* groundLog = nullptr;
};

}  // namespace

TEST_F(Rigidbodies, BoxFallsAndRestsOnTheChainThenSleeps) {
  BoxCollider* box;
  Contacts* log;
  Rigidbody* rb = Body("box", Vector3(0, 5, 2), &box, &log);
  box->Set(Vector3::zero(), Vector3(1, 1, 1));
  rb->SetMass(3);
  Seconds(3);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(rb->transform().position().z, 2) << "z is kept, not simulated";
  EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.01f);
  EXPECT_EQ(log->count(true), 1);
  EXPECT_EQ(log->count(false), 0);
  EXPECT_EQ(groundLog->count(true), 1);
  Seconds(3);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_FLOAT_EQ(rb->mass(), 3);
}

TEST_F(Rigidbodies, GravityIsTheEngineGravityAndSettable) {
  CircleCollider* ball;
  Contacts* log;
  Rigidbody* rb = Body("ball", Vector3(0, 100, 0), &ball, &log);
  Physics2D::SetGravity(Vector3(0, -35, 0));
  Engine::StepFrames(30);
  EXPECT_NEAR(rb->velocity().y, -35 * 0.5f, 0.05f);
  rb->SetUseGravity(false);
  const float vy = rb->velocity().y;
  Engine::StepFrames(10);
  EXPECT_NEAR(rb->velocity().y, vy, 0.01f);
  Engine::Reset();
  EXPECT_NEAR(Physics2D::gravity().y, -9.81f, 1e-6f) << "a reset restores the default";
}

TEST_F(Rigidbodies, IgnoredLayerPairsPassThroughWithoutEvents) {
  struct Case {
    bool ignore;
    bool rests;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    if (&c != cases) SetUp();
    Physics2D::IgnoreLayerCollision(8, 9, c.ignore);
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(9, 8), c.ignore) << "the matrix is symmetric";
    CircleCollider* ball;
    Contacts* log;
    Rigidbody* rb = Body("ball", Vector3(0, 2, 0), &ball, &log);
    Seconds(2);
    EXPECT_EQ(rb->transform().position().y > 0, c.rests) << c.ignore;
    EXPECT_EQ(log->count(true), c.rests ? 1 : 0);
    EXPECT_EQ(groundLog->count(true), c.rests ? 1 : 0);
  }
}

TEST_F(Rigidbodies, OneEnterAndOneExitPerPairWithTheImpactSpeed) {
  Physics2D::SetGravity(Vector3(0, -35, 0));
  // A lying capsule touches the chain with its box and both end circles: still one pair.
  CapsuleCollider* cap;
  Contacts* log;
  Rigidbody* rb = Body("capsule", Vector3(0, 4.3f, 0), &cap, &log);
  cap->Set(Vector3::zero(), 0.3f, 2, 0);
  Seconds(1.5f);
  ASSERT_EQ(log->count(true), 1);
  EXPECT_EQ(log->count(false), 0);
  // Dropped 4 from rest: sqrt(2 * 35 * 4) = 16.7, within a step of gravity.
  EXPECT_NEAR(log->log[0].speed, std::sqrt(2 * 35 * 4.0f), 0.7f);
  EXPECT_EQ(log->log[0].other, "ground");
  ASSERT_FALSE(log->log[0].points.empty());
  for (const auto& p : log->log[0].points) EXPECT_NEAR(p.point.y, 0, 0.05f);
  ASSERT_EQ(groundLog->count(true), 1);
  EXPECT_FLOAT_EQ(groundLog->log[0].speed, log->log[0].speed);

  rb->transform().SetPosition(Vector3(0, 10, 0));
  rb->SetVelocity(Vector3::zero());
  Engine::StepFrames(2);
  EXPECT_EQ(log->count(false), 1);
  EXPECT_EQ(groundLog->count(false), 1);
  EXPECT_EQ(log->count(true), 1);
}

TEST_F(Rigidbodies, KinematicMovesSeeStaticGroundAndPushDynamicBodies) {
  CircleCollider* head;
  Contacts* log;
  Rigidbody* rb = Body("head", Vector3(0, 3, 0), &head, &log);
  head->Set(Vector3::zero(), 0.25f);
  rb->SetKinematic(true);
  Seconds(1);
  EXPECT_NEAR(rb->transform().position().y, 3, 1e-5f) << "no gravity on a kinematic body";

  struct Step {
    float y;
    int enters, exits;
  } path[] = {{1.0f, 0, 0}, {0.2f, 1, 0}, {0.1f, 1, 0}, {0.6f, 1, 1}, {0.0f, 2, 1}};
  for (const auto& s : path) {
    rb->MovePosition(Vector3(1, s.y, 0));
    Engine::StepFrame();
    EXPECT_NEAR(rb->transform().position().x, 1, 1e-5f);
    EXPECT_NEAR(rb->transform().position().y, s.y, 1e-5f);
    EXPECT_EQ(log->count(true), s.enters) << s.y;
    EXPECT_EQ(log->count(false), s.exits) << s.y;
    EXPECT_EQ(groundLog->count(true), s.enters) << s.y;
  }
  ASSERT_FALSE(log->log[0].points.empty());
  EXPECT_NEAR(log->log[0].points[0].point.x, 1, 0.01f);
  EXPECT_NEAR(log->log[0].points[0].point.y, 0.1f, 0.11f);

  // Its own velocity carries it on from the moved-to pose, and reads as the contact speed.
  rb->MovePosition(Vector3(5, 2, 0));
  rb->SetVelocity(Vector3(0, -60, 0));
  Engine::StepFrame();
  EXPECT_NEAR(rb->transform().position().y, 1, 1e-4f);
  rb->MovePosition(Vector3(5, 0.9f, 0));
  Engine::StepFrame();
  EXPECT_NEAR(rb->transform().position().y, -0.1f, 1e-4f);
  ASSERT_EQ(log->count(true), 3);
  EXPECT_NEAR(log->log.back().speed, 60, 0.01f);

  // A dynamic box in its way is pushed aside.
  rb->SetVelocity(Vector3::zero());
  BoxCollider* box;
  Contacts* boxLog;
  Rigidbody* pushed = Body("box", Vector3(-5, 0.5f, 0), &box, &boxLog);
  box->Set(Vector3::zero(), Vector3(1, 1, 1));
  Seconds(0.5f);
  for (int i = 0; i < 30; ++i) {
    rb->MovePosition(Vector3(-7 + i * 0.1f, 0.5f, 0));
    Engine::StepFrame();
  }
  EXPECT_GT(pushed->transform().position().x, -4.5f);
  EXPECT_GE(boxLog->count(true), 1);
}

TEST_F(Rigidbodies, HingedBodiesStayJoinedAndDestroyedBodiesLeaveQuietly) {
  CircleCollider* a;
  CircleCollider* b;
  Contacts* la;
  Contacts* lb;
  Rigidbody* upper = Body("upper", Vector3(0, 3, 0), &a, &la);
  Rigidbody* lower = Body("lower", Vector3(0, 2, 0), &b, &lb);
  a->Set(Vector3::zero(), 0.2f);
  b->Set(Vector3::zero(), 0.2f);
  upper->SetKinematic(true);
  auto* hinge = lower->gameObject().AddComponent<HingeJoint>();
  hinge->connectedBody = upper;
  hinge->anchor = Vector3(0, 1, 0);
  lower->SetVelocity(Vector3(5, 0, 0));
  Seconds(2);
  EXPECT_NEAR(Vector3::Distance(upper->transform().position(), lower->transform().position()), 1, 0.02f);
  Destroy(&upper->gameObject());
  Seconds(1);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  EXPECT_LT(lower->transform().position().y, 0.5f) << "free again, it falls";
}

TEST_F(Rigidbodies, RaysHitTheShapesInTheirPlaneWithinTheirDepth) {
  auto* go = GameObject::Create("ball").Get();
  go->transform().SetPosition(Vector3(5, 2, 0));
  auto* ball = go->AddComponent<CircleCollider>();
  ball->Set(Vector3::zero(), 0.5f);
  struct Case {
    Collider2D* shape;
    Vector3 origin, direction;
    bool hits;
    float distance;
  } cases[] = {
      {ground, {3, 10, 0}, {0, -1, 0}, true, 10}, {ground, {3, -10, 0}, {0, 1, 0}, true, 10},
      {ground, {3, 10, 0}, {0, 1, 0}, false, 0},  {ball, {0, 2, 0}, {1, 0, 0}, true, 4.5f},
      {ball, {0, 2, 2}, {1, 0, 0}, false, 0},   // beside its depth
      {ball, {5, 2, -9}, {0, 0, 1}, false, 0},  // along z: no extent in the plane
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_EQ(c.shape->Raycast(c.origin, c.direction, 100, hit), c.hits)
        << c.origin.x << " " << c.origin.y << " " << c.origin.z;
    if (!c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_EQ(hit.collider, c.shape);
    EXPECT_NEAR(Vector3::Dot(hit.normal, c.direction), -1, 1e-4f);
  }
}
