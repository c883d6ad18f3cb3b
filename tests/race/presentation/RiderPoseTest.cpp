// The rider's pose: the two-bone reach (within reach, too far, too near, the bend side), the
// jump stance's window and exits, the head aim's signed angle and limits, and the pelvis
// following the physics rider (a snap after a restart, a blend otherwise, offsets held at 1).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "race/presentation/graphics/RiderSolver.h"

using engine::Vector3;

namespace {
// The step counts in the tests below rest on this step: 18 steps make 0.3 s and 12 make 0.2 s.
constexpr float kStep = 1.0f / 60.0f;
}

// With bones of 1.0 and 0.5 the end can stand between 1.0 - 0.5 = 0.5 and 1.0 + 0.5 = 1.5 from the
// root. A goal at exactly 1.5 still counts as reached; outside the range the end stops at the
// nearer of the two distances.
TEST(TwoBoneSolver, ReachesWithinRangeAndPointsOrFoldsOutside) {
  struct Case {
    const char* what;
    Vector3 goal;
    bool reached;
    float endDistance;  // from the root
  } cases[] = {
      {"within reach", {1.2f, 0.4f, 0}, true, std::sqrt(1.2f * 1.2f + 0.4f * 0.4f)},
      {"exactly straight", {1.5f, 0, 0}, true, 1.5f},
      {"too far: straight towards it", {4, 0, 0}, false, 1.5f},
      {"too near: folded as far as it goes", {0.1f, 0, 0}, false, 0.5f},
      {"on the root", {0, 0, 0}, false, 0.5f},
  };
  for (const auto& c : cases) {
    // The goal on the root gives no direction to reach in, so only distances and bone lengths are
    // compared for the cases out of reach. They must hold there too: a bone is never stretched or
    // shortened to get closer.
    const auto r = ridersolver::SolveTwoBone({0, 0, 0}, 1.0f, 0.5f, c.goal, {0, -1, 0});
    EXPECT_EQ(r.reached, c.reached) << c.what;
    EXPECT_NEAR(r.end.magnitude(), c.endDistance, 1e-4f) << c.what;
    EXPECT_NEAR(r.mid.magnitude(), 1.0f, 1e-4f) << c.what << ": the upper bone keeps its length";
    EXPECT_NEAR((r.end - r.mid).magnitude(), 0.5f, 1e-4f) << c.what << ": the lower bone keeps its length";
    if (c.reached) {
      EXPECT_NEAR((r.end - c.goal).magnitude(), 0, 1e-4f) << c.what;
    }
  }
  // The middle joint bends to the hint's side of the line.
  EXPECT_LT(ridersolver::SolveTwoBone({0, 0, 0}, 1, 1, {1.5f, 0, 0}, {0, -1, 0}).mid.y, 0);
  // Two bones of 1 over a span of 1.5 put the joint at x 0.75 and about 0.66 off the line, so
  // flipping the hint moves it clearly from one side to the other.
  EXPECT_GT(ridersolver::SolveTwoBone({0, 0, 0}, 1, 1, {1.5f, 0, 0}, {0, 1, 0}).mid.y, 0);
}

// The solver's result has to arrive in the transforms here: each joint is the child of the one
// before, so turning the upper and middle joints carries the end along.
TEST_F(EngineTest, LimbChainPutsTheHandOnTheGoal) {
  auto joint = [](const char* n, engine::Transform* parent, Vector3 local) {
    engine::GameObject* g = engine::GameObject::Create(n).Get();
    g->transform().SetParent(parent, false);
    g->transform().SetLocalPosition(local);
    return &g->transform();
  };
  engine::Transform* root = joint("Chest", nullptr, {0, 0, 0});
  LimbChain c;
  c.upper = joint("Upper", root, {0, 0, 0});
  // Both bones are 0.3 long and start in one straight line along -z, so the limb has no bend of
  // its own and the side comes from the default direction.
  c.mid = joint("Mid", c.upper, {0, 0, -0.3f});
  c.end = joint("End", c.mid, {0, 0, -0.3f});
  // About 0.42 from the shoulder, inside the full reach of 0.6, so the end can land on the goal
  // exactly.
  c.goal = joint("Goal", nullptr, {0.4f, -0.1f, -0.1f});
  // Nothing in the chain is turned before the solve, so this local direction is also down in the
  // world.
  c.bendDefaultLocalDirection = {0, -1, 0};
  c.Solve();
  EXPECT_NEAR((c.end->position() - c.goal->position()).magnitude(), 0, 1e-4f);
  // The bones are equal, so the middle of the line from shoulder to goal, at y -0.05, lies level
  // with the joint along that line. Being lower than that means bending below the line.
  EXPECT_LT(c.mid->position().y, -0.05f) << "the elbow bends down";
}

// Both ends of the window are outside it. The limits are floats widened to double: 0.1f is
// slightly more than 0.1, and a plain 0.15 would fall just inside the upper limit, so the exact
// cases must be cast from the float.
TEST(JumpStance, EntersOnlyInTheAirTimeWindowAfterAJump) {
  struct Case {
    const char* what;
    double air;
    bool jumpedNow;
    bool active;
  } cases[] = {
      {"0.1 s exactly", static_cast<double>(0.1f), true, false},
      {"0.15 s exactly", static_cast<double>(0.15f), true, false},
      {"inside the window", 0.12, true, true},
      {"below the window", 0.05, true, false},
  };
  for (const auto& c : cases) {
    JumpStance r;
    // The lean of 0.5 stays under the 0.7 that ends the stance, so air time and the jump flag
    // alone decide these cases.
    r.Update({c.jumpedNow, c.air, 0.5f, kStep});
    EXPECT_EQ(r.active, c.active) << c.what;
  }
  // A jump reported more than 0.3 s before the window is too old.
  JumpStance late;
  late.Update({true, 0.0, 0.5f, kStep});
  // 20 steps are about 0.33 s, just past the 0.3 s a jump is remembered. The air time of 0.05
  // stays below the window meanwhile, so the stance cannot start early.
  for (int i = 0; i < 20; ++i) late.Update({false, 0.05, 0.5f, kStep});
  late.Update({false, 0.12, 0.5f, kStep});
  EXPECT_FALSE(late.active);
}

TEST(JumpStance, BlendsInAndLeavesOnLandingOrLean) {
  JumpStance r;
  r.Update({true, 0.12, 0.5f, kStep});
  ASSERT_TRUE(r.active);
  // An air time of 0.5 is far past the entry window, which limits only the start: an active stance
  // goes on. These 16 steps stay short of 0.3 s even with the entering step counted, and the next
  // two complete it.
  for (int i = 0; i < 16; ++i) r.Update({false, 0.5, 0.5f, kStep});
  EXPECT_LT(r.timer, 1) << "not full before 0.3 s";
  for (int i = 0; i < 2; ++i) r.Update({false, 0.5, 0.5f, kStep});
  EXPECT_FLOAT_EQ(r.timer, 1) << "full after 0.3 s";
  EXPECT_NEAR(r.position.x, 0.3f, 1e-6f);
  EXPECT_NEAR(r.position.y, 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(r.rotation, -20);

  // The limits differ in kind: air time of exactly 0.01f already counts as landed, while a lean of
  // exactly 0.7f does not yet end the stance.
  struct Exit {
    const char* what;
    double air;
    float lean;
    bool ends;
  } exits[] = {
      {"0.01 s of air exactly", static_cast<double>(0.01f), 0.5f, true},
      {"still flying", 0.02, 0.5f, false},
      {"a strong lean", 0.5, 0.71f, true},
      {"a lean at the limit", 0.5, 0.7f, false},
  };
  for (const auto& e : exits) {
    // A copy, so that each exit starts from the same fully blended stance.
    JumpStance k = r;
    k.Update({false, e.air, e.lean, kStep});
    EXPECT_EQ(!k.active, e.ends) << e.what;
    if (e.ends) {
      EXPECT_FLOAT_EQ(k.timer, 1) << e.what << ": the blend starts out on the next step";
    }
  }
  JumpStance out = r;
  out.Update({false, 0.0, 0.5f, kStep});
  // The landing step above only ends the stance. Of the 12 steps that blend out, 11 leave about
  // 1/12 on the timer, and the next one uses it up.
  for (int i = 0; i < 11; ++i) out.Update({false, 0.0, 0.5f, kStep});
  EXPECT_GT(out.timer, 0) << "not out before 0.2 s";
  out.Update({false, 0.0, 0.5f, kStep});
  EXPECT_NEAR(out.timer, 0, 1e-6f) << "out in 0.2 s";
}

// The angle is positive clockwise, the reverse of atan2, and the vectors' lengths do not matter. A
// vector without length gives 0 instead of an undefined angle.
TEST(RiderHeadAim, SignedAngleAndLimits) {
  struct Case {
    const char* what;
    Vector3 from, to;
    float angle;
  } cases[] = {
      {"straight along", {1, 0, 0}, {2, 0, 0}, 0},
      {"downwards is positive", {1, 0, 0}, {0, -1, 0}, 90},
      {"upwards is negative", {1, 0, 0}, {0, 1, 0}, -90},
      {"no length", {0, 0, 0}, {1, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(RiderHeadAim::SignedAngle(c.from, c.to), c.angle, 1e-3f) << c.what;

  // The default window is 30..110: a look at 0 degrees lies outside, nearer the upper limit.
  struct Limit {
    const char* what;
    float a;
    float expected;  // with the head's own angle 0
  } limits[] = {
      {"0 degrees: at the look-up limit", 0, -30},       {"just below the window", 29, -30},
      {"past the look-down limit", 120, -110},           {"far past the look-down limit", 200, -110},
      {"nearly opposite the window's middle", 240, -80},
  };
  // The result has the opposite sign to the look angle, since the limits are clockwise and a turn
  // about z is not: a look held at 30 comes out as -30.
  for (const auto& l : limits) EXPECT_NEAR(RiderHeadAim::LimitedAngle(l.a, 0, 30, 110), l.expected, 1e-3f) << l.what;
}

TEST_F(EngineTest, HeadGoalAtZeroDegreesGoesToTheLimit) {
  engine::GameObject* go = engine::GameObject::Create("Rider").Get();
  auto* h = go->AddComponent<RiderHeadAim>();
  auto t = [](const char* n) { return &engine::GameObject::Create(n)->transform(); };
  h->face = t("Face");
  h->neck = t("Neck");
  h->scriptIkGoalHead = t("Goal");
  h->lookAheadX = 8;
  h->lookAheadY = 1;
  // With no share of velocity the look point depends only on the fixed distances and the ground
  // height.
  h->lookAheadVelocityFactor = 0;
  // The face is as high as the look point, so the look is level, at 0 degrees to the neck's axis
  // and outside the 30..110 window.
  h->face->SetPosition({0, 1, 0});
  h->neck->SetRotation(engine::Quaternion::Euler(0, 0, -90));  // the spine's axis along +x
  h->Init(0, [](float) { return 0.0f; });                      // the look point (8, 1): straight along the neck
  PlayerSnapshot s;
  h->UpdateGraphics(s, kStep);
  const Vector3 d = h->scriptIkGoalHead->position() - h->face->position();
  EXPECT_NEAR(d.magnitude(), 1, 1e-4f);
  // The factor turns radians into degrees. The goal sits one unit from the face at about (0.87,
  // -0.5), the limit of 30 degrees below the level look.
  EXPECT_NEAR(std::atan2(d.y, d.x) * 57.2957795f, -30, 1e-2f);
}

class RiderFollowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* go = engine::GameObject::Create("Rider").Get();
    r_ = go->AddComponent<RiderGraphics>();
    engine::GameObject* p = engine::GameObject::Create("Hips").Get();
    p->transform().SetParent(&go->transform(), false);
    r_->pelvis = &p->transform();
    r_->Init(0, true, {});
  }
  // The frame stands at the origin, so the rider's position is also the offset from the sled, and
  // the pelvis can be compared with it directly.
  static PlayerSnapshot At(engine::Vector2 rider, float riderAngle) {
    PlayerSnapshot s;
    s.snowmobile.frame.position = {0, 0};
    s.rider.position = rider;
    s.rider.angle = riderAngle;
    return s;
  }
  RiderGraphics* r_ = nullptr;
};

TEST_F(RiderFollowTest, SnapsAfterARestartAndBlendsOtherwise) {
  r_->UpdateGraphics(At({0.2f, 0.5f}, 0), kStep);  // the neutral pose
  r_->OnRestart();
  r_->UpdateGraphics(At({0.4f, 0.8f}, 20), kStep);
  EXPECT_NEAR(r_->pelvis->position().x, 0.4f, 1e-5f);
  EXPECT_NEAR(r_->pelvis->position().y, 0.8f, 1e-5f);

  // Following from 0 again: the goal is approached over a second.
  r_->timeFollowingSnapshot = 0;
  // The goal is 0.2 further on, and one step of a one-second blend covers a small part of it. The
  // upper bound of 0.45 is a quarter of the way.
  r_->UpdateGraphics(At({0.6f, 0.8f}, 20), kStep);
  EXPECT_GT(r_->pelvis->position().x, 0.4f);
  EXPECT_LT(r_->pelvis->position().x, 0.45f);
}

TEST_F(RiderFollowTest, OffsetsAboveOneAreHeld) {
  // After the restart the pelvis goes straight to its goal, so one update per case is enough to
  // compare exact positions.
  r_->OnRestart();
  struct Case {
    const char* what;
    engine::Vector2 rider, expected;
  } cases[] = {
      {"inside", {0.5f, 0.9f}, {0.5f, 0.9f}},
      {"above 1 in x and y", {1.7f, 1.4f}, {1, 1}},
      {"negative: not limited", {-2.5f, -1.5f}, {-2.5f, -1.5f}},
  };
  for (const auto& c : cases) {
    r_->UpdateGraphics(At(c.rider, 0), kStep);
    EXPECT_NEAR(r_->pelvis->position().x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(r_->pelvis->position().y, c.expected.y, 1e-5f) << c.what;
  }
  // During a bake the rider is not moved at all.
  r_->isBakingMesh = true;
  // The last case left the pelvis at x -2.5, so keeping that value shows this update changed
  // nothing.
  r_->UpdateGraphics(At({0.1f, 0.1f}, 0), kStep);
  EXPECT_NEAR(r_->pelvis->position().x, -2.5f, 1e-5f);
}
