// The scene mirror and the sandbox model builder over the engine's scene.
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/ParticleSki.h"
#include "physics/ParticleWheels.h"
#include "physics/builder/ModelBuilder.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using VerletBuilder::BuilderStateMachine;
using VerletBuilder::ModelConverter;
using VerletBuilder::VerletSceneObject;

namespace {

class SceneMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      (level == engine::LogLevel::Error ? errors : infos).emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Log::ResetSink();
    engine::Engine::Reset();
  }
  VerletSceneObject& Mirror(std::shared_ptr<PhysicsSystem> world) {
    auto* mirror = engine::GameObject::Create("mirror")->AddComponent<VerletSceneObject>();
    mirror->physicsSystem = std::move(world);
    return *mirror;
  }
  bool Logged(const std::vector<std::string>& lines, const std::string& want) const {
    return std::find(lines.begin(), lines.end(), want) != lines.end();
  }
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

}  // namespace

TEST_F(SceneMirrorTest, PlacesTheObjectAtTheBodiesReferencePositions) {
  auto world = std::make_shared<PhysicsSystem>();
  world->gravity(Vector2d(0, 0));
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(2, 4), 1, 0.5, 1, 1, 1);
  auto ski = std::make_shared<ParticleSki>("ski");
  ski->Init(Vector2d(10, 0), testkit::SkiRig{}, 1, 1, 1);
  world->AddPhysicsObject(wheel);
  world->AddPhysicsObject(ski);
  world->AddPhysicsObject(std::make_shared<PhysicsObject>("empty"));
  VerletSceneObject& mirror = Mirror(world);

  mirror.UpdatePhysics(1.0 / 60);
  engine::Vector3 at = mirror.transform().position();
  EXPECT_FLOAT_EQ(at.x, (2 + 9.8f) / 2) << "the ski's centre node";
  EXPECT_FLOAT_EQ(at.y, 2);
  mirror.UpdateTransform();
  at = mirror.transform().position();
  EXPECT_FLOAT_EQ(at.x, (2 + 10) / 2.0f) << "the ski's support, its first particle";
  EXPECT_FLOAT_EQ(at.y, (4 + 0.3f) / 2);
  const engine::Vector2 center = mirror.CalculateCenter();
  EXPECT_FLOAT_EQ(center.x, 6);
}

TEST_F(SceneMirrorTest, StepsOncePerFixedStepAndComplainsWithoutAWorld) {
  auto world = std::make_shared<PhysicsSystem>();
  world->gravity(Vector2d(0, -35));
  auto body = std::make_shared<PhysicsObject>("b");
  auto p = body->AddParticle(0, 0, 1);
  world->AddPhysicsObject(body);
  Mirror(world);
  engine::Engine::StepFrames(3);
  PhysicsSystem reference;
  reference.gravity(Vector2d(0, -35));
  auto refBody = std::make_shared<PhysicsObject>("b");
  auto q = refBody->AddParticle(0, 0, 1);
  reference.AddPhysicsObject(refBody);
  for (int i = 0; i < 3; ++i) reference.UpdatePhysics(1.0 / 60);
  EXPECT_EQ(p->position, q->position);

  auto& lonely = Mirror(nullptr);
  engine::Engine::StepFrame();
  EXPECT_TRUE(Logged(errors, "no PhysicsSystem"));
  lonely.UpdatePhysics(1.0 / 60);
  lonely.UpdateTransform();
}

TEST_F(SceneMirrorTest, LowFrequencySamplesSanityAndStateCopies) {
  auto world = std::make_shared<PhysicsSystem>();
  auto body = std::make_shared<PhysicsObject>("b");
  auto p = body->AddParticle(1, 2, 1);
  world->AddPhysicsObject(body);
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(0, 0), 1, 1, 1, 1, 1);
  wheel->angle = 0.7;
  world->AddPhysicsObject(wheel);
  VerletSceneObject& mirror = Mirror(world);
  mirror.StoreOldPositions();
  mirror.StoreOldPositions();
  EXPECT_EQ(p->oldPositionLowFrequency, p->position);
  EXPECT_EQ(p->olderPositionLowFrequency, p->position);
  mirror.StoreOldAngles();
  EXPECT_EQ(wheel->oldAngleLowFrequency, 0.7);

  EXPECT_TRUE(mirror.isSane());
  p->oldPosition.x = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(mirror.isSane()) << "infinite is not NaN";
  p->oldPosition.x = std::nan("");
  EXPECT_FALSE(mirror.isSane());
  p->oldPosition = p->position;

  auto otherWorld = std::make_shared<PhysicsSystem>();
  auto otherBody = std::make_shared<PhysicsObject>("b");
  auto o = otherBody->AddParticle(5, 6, 1);
  o->oldPosition = Vector2d(4, 6);
  otherWorld->AddPhysicsObject(otherBody);
  auto otherWheel = std::make_shared<Wheel>("w");
  otherWheel->Init(Vector2d(0, 0), 1, 1, 1, 1, 1);
  otherWheel->angle = -3.0;  // the short way from 0.7 is forward across pi
  otherWorld->AddPhysicsObject(otherWheel);
  VerletSceneObject& other = Mirror(otherWorld);

  mirror.UpdateLowPass(other, 0.75);
  EXPECT_DOUBLE_EQ(p->position.x, 1 + 0.25 * 4);
  const double shortest = std::remainder(-3.0 - 0.7, 2 * M_PI);
  EXPECT_GT(shortest, 0);
  EXPECT_NEAR(wheel->angle, 0.7 + 0.25 * shortest, 1e-12);

  mirror.SetState(other);
  EXPECT_EQ(p->position, Vector2d(5, 6));
  EXPECT_EQ(p->oldPosition, Vector2d(4, 6));
}

TEST_F(SceneMirrorTest, BuilderStickKinds) {
  auto& a = *engine::GameObject::Create("a")->AddComponent<VerletBuilder::Particle>();
  auto& b = *engine::GameObject::Create("b")->AddComponent<VerletBuilder::Particle>();
  a.physicsParticle = std::make_shared<Particle>(Vector2d(0, 0), 1);
  b.physicsParticle = std::make_shared<Particle>(Vector2d(1, 0), 1);
  auto& stick = *engine::GameObject::Create("s")->AddComponent<VerletBuilder::Stick>();
  stick.Init(&a, &b);
  struct Case {
    bool pulling, pushing;
    double stiffness, damping;
    const std::type_info& kind;
    double wantStiffness;
  };
  const Case cases[] = {
      {true, true, 5, 0, typeid(ConstraintSpring), 5},
      {true, true, 5, 2, typeid(ConstraintSpringDamped), 5},
      {true, true, 10, 2, typeid(ConstraintSpringDamped), 10},
      {true, true, 10, 0, typeid(ConstraintStick), -1},
      {true, false, 3, 1, typeid(ConstraintPullingSpringDamped), 3},
      {false, true, 3, 1, typeid(ConstraintPushingSpringDamped), 3},
      {false, false, 3, 1, typeid(ConstraintSpringDamped), 0},  // a pure damper
  };
  for (const Case& c : cases) {
    stick.pulling = c.pulling;
    stick.pushing = c.pushing;
    stick.stiffness = c.stiffness;
    stick.damping = c.damping;
    auto made = BuilderStateMachine::CreatePhysicsStick(stick);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), c.kind) << c.pulling << c.pushing << " " << c.stiffness << "/" << c.damping;
    if (auto* spring = dynamic_cast<ConstraintSpring*>(made.get())) {
      EXPECT_EQ(spring->stiffness, c.wantStiffness);
    }
  }
}

TEST_F(SceneMirrorTest, BuilderTurnsScenePartsIntoAModelThatSteps) {
  engine::GameObject& root = *engine::GameObject::Create("Builder");
  auto place = [&](const char* name, float x, float y) -> engine::GameObject& {
    engine::GameObject& go = *engine::GameObject::Create(name);
    go.transform().SetParent(&root.transform(), false);
    go.transform().SetPosition(engine::Vector3(x, y, 0));
    return go;
  };
  auto* ground = place("Ground", 0, 0).AddComponent<VerletBuilder::HeightMap>();
  ground->Init(std::vector<float>(20, 0.0f), engine::Vector2(1, 1));
  auto* left = place("Left", 3, 2).AddComponent<VerletBuilder::Particle>();
  auto* right = place("Right", 5, 2).AddComponent<VerletBuilder::Particle>();
  right->Init(2);
  auto* wheel = place("Wheel", 4, 1).AddComponent<VerletBuilder::Wheel>();
  wheel->Init(0.5, 1);
  wheel->heightMaps.emplace_back(ground);
  auto* bar = place("Bar", 0, 0).AddComponent<VerletBuilder::Stick>();
  bar->Init(left, right);
  auto* builder = root.AddComponent<BuilderStateMachine>();
  builder->originParticle = left;
  builder->orientationParticle = right;

  engine::Engine::StepFrame();
  ASSERT_TRUE(builder->sceneObject);
  EXPECT_EQ(builder->sceneObject->gameObject().name, "PhysicsObject");
  const auto& bodies = builder->physicsSystem->physicsObjects();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(builder->physicsObject->particles.size(), 2u);
  EXPECT_EQ(builder->physicsObject->damp, 0) << "an unnamed body";
  auto physicsWheel = std::dynamic_pointer_cast<Wheel>(bodies[1]);
  ASSERT_NE(physicsWheel, nullptr);
  ASSERT_EQ(physicsWheel->constraints.size(), 1u);
  EXPECT_NE(dynamic_cast<ConstraintCollisionWheel*>(physicsWheel->constraints[0].get()), nullptr);
  EXPECT_NE(builder->physicsObject->FindConstraint<ConstraintCollisionObject>(), nullptr);
  EXPECT_NE(builder->physicsObject->FindConstraint<ConstraintStick>(), nullptr);
  EXPECT_NEAR(builder->physicsObject->translation().x, 3, 1e-6) << "framed by its origin particle";
  EXPECT_NEAR(builder->physicsObject->translation().y, 2, 0.01);
  EXPECT_THROW(builder->FindPhysicsParticle("Right"), std::runtime_error) << "the parts are consumed";
  EXPECT_TRUE(Logged(infos, "Created 1 heightmaps"));
  EXPECT_TRUE(Logged(infos, "Created 2 particles"));
  EXPECT_TRUE(Logged(infos, "Created 1 wheels"));
  EXPECT_TRUE(Logged(infos, "Created 1 sticks"));

  // The model now steps from its own scene object. Its body keeps no velocity between passes
  // (damp 0), so the bar creeps down by dt^2 g per pass. The wheel body turns but moves only with
  // a body that holds its centre, which here none does.
  const double y0 = builder->physicsObject->particles[0]->position.y;
  engine::Engine::StepFrames(10);
  const double perPass = (1.0 / 1020) * (1.0 / 1020) * 9.81;
  EXPECT_NEAR(y0 - builder->physicsObject->particles[0]->position.y, 10 * 17 * perPass, 1e-9);
  EXPECT_EQ(physicsWheel->center->position, Vector2d(4, 1));
}

TEST_F(SceneMirrorTest, FindModelPartNamesTheMissingPart) {
  engine::GameObject& root = *engine::GameObject::Create("Builder");
  auto* builder = root.AddComponent<BuilderStateMachine>();
  try {
    builder->FindModelPart<VerletBuilder::Particle>("hip");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Could not find model part (hip)");
  }
}

TEST_F(SceneMirrorTest, StickPickingMakesAStickUnderTheBuilder) {
  engine::GameObject& root = *engine::GameObject::Create("Builder");
  auto* builder = root.AddComponent<BuilderStateMachine>();
  engine::GameObject& a = *engine::GameObject::Create("knee");
  a.AddComponent<VerletBuilder::Particle>();
  engine::GameObject& b = *engine::GameObject::Create("foot");
  b.AddComponent<VerletBuilder::Particle>();
  engine::GameObject& plain = *engine::GameObject::Create("rock");

  builder->OnSelectionChanged(&a);
  EXPECT_EQ(builder->state, BuilderStateMachine::State::Idle) << "idle ignores selections";
  builder->state = BuilderStateMachine::State::StickPickFirst;
  builder->OnSelectionChanged(&plain);
  EXPECT_EQ(builder->state, BuilderStateMachine::State::StickPickFirst);
  builder->OnSelectionChanged(&a);
  EXPECT_EQ(builder->state, BuilderStateMachine::State::StickPickSecond);
  builder->OnSelectionChanged(&b);
  EXPECT_EQ(builder->state, BuilderStateMachine::State::Idle);
  EXPECT_TRUE(Logged(infos, "particle 1: knee"));
  EXPECT_TRUE(Logged(infos, "particle 2: foot"));
  auto* stick = builder->FindModelPart<VerletBuilder::Stick>("Stick 1").physicsStick.get();
  EXPECT_EQ(stick, nullptr) << "made, not yet built";
  const auto& made = builder->FindModelPart<VerletBuilder::Stick>("Stick 1");
  EXPECT_EQ(made.particle1.Get(), a.GetComponent<VerletBuilder::Particle>());
  EXPECT_EQ(made.particle2.Get(), b.GetComponent<VerletBuilder::Particle>());
  EXPECT_EQ(made.stiffness, 10);
}

TEST_F(SceneMirrorTest, ConverterTurnsBodiesBackIntoParts) {
  auto world = std::make_shared<PhysicsSystem>();
  auto body = std::make_shared<PhysicsObject>("frame");
  auto a = body->AddParticle(0, 0, 1);
  a->name = "hip";
  auto b = body->AddParticle(2, 0, 3);
  auto spring = std::make_shared<ConstraintSpringDamped>(a, b, 4, 7);
  body->AddConstraint(spring);
  world->AddPhysicsObject(body);
  auto wheel = std::make_shared<Wheel>("front");
  wheel->Init(Vector2d(5, 1), 2, 0.4, 1, 1, 1);
  world->AddPhysicsObject(wheel);

  engine::GameObject& root = *engine::GameObject::Create("Builder");
  auto* builder = root.AddComponent<BuilderStateMachine>();
  ModelConverter converter(world);
  converter.Convert(*builder);
  auto& hip = builder->FindModelPart<VerletBuilder::Particle>("hip");
  EXPECT_EQ(hip.weight, 1);
  auto& unnamed = builder->FindModelPart<VerletBuilder::Particle>("Particle1");
  EXPECT_EQ(unnamed.weight, 3);
  EXPECT_FLOAT_EQ(unnamed.transform().position().x, 2);
  auto& stick = builder->FindModelPart<VerletBuilder::Stick>("Stick1");
  EXPECT_EQ(stick.stiffness, 4);
  EXPECT_EQ(stick.damping, 7);
  EXPECT_EQ(stick.particle2.Get(), &unnamed);
  auto& front = builder->FindModelPart<VerletBuilder::Wheel>("front");
  EXPECT_FLOAT_EQ(static_cast<float>(front.radius), 0.4f);
  EXPECT_TRUE(Logged(infos, "Creating object: frame (frame)"));

  wheel->AddConstraint(std::make_shared<ConstraintCollisionWheel>(wheel.get(), nullptr, 0.75, 1, 0));
  ModelConverter again(world);
  try {
    again.Convert(*builder);
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "VerletPhysics.ConstraintCollisionWheel");
  }
}

TEST_F(SceneMirrorTest, BuilderPartsReportZeroWeightAndRadius) {
  auto* p = engine::GameObject::Create("knee")->AddComponent<VerletBuilder::Particle>();
  p->Init(0);
  auto* w = engine::GameObject::Create("rim")->AddComponent<VerletBuilder::Wheel>();
  w->Init(0, 1);
  engine::Engine::StepFrame();
  EXPECT_TRUE(Logged(errors, "Weight of particle knee cannot be 0"));
  EXPECT_TRUE(Logged(errors, "Radius of wheel rim cannot be 0"));
}
