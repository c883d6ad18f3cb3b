// Rotations of MathUtil and VectorExt, BoundsUtil boxes against the camera, the profiling report.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/math/MathUtil.h"
#include "foundation/math/VectorExt.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using ZarnothUtils::MathUtil;

namespace {
// Checks plane rotations, the fast normalize, box helpers and the profiling text against values
// worked out by hand. AngleZ() reads the signed angle back from a rotation about z, whose z and w
// are the sine and cosine of half the angle, so the rotation tests can compare plain radians. The
// camera test has no fixture and resets the engine itself, before and after.
float AngleZ(Quaternion q) { return 2.0f * std::atan2(q.z, q.w); }
}  // namespace

TEST(MathUtilRotation, FromToRotationZ) {
  const float pi = std::numbers::pi_v<float>;
  // The two targets lie just above and just below the negative x axis, so the tiny y alone decides
  // between a half turn forwards and one backwards.
  EXPECT_NEAR(AngleZ(MathUtil::FromToRotationZ({1, 0, 0}, {-1, 0.0001f, 0})), pi, 1e-3f);
  EXPECT_NEAR(AngleZ(MathUtil::FromToRotationZ({1, 0, 0}, {-1, -0.0001f, 0})), -pi, 1e-3f);
  // Wrapped into -pi..pi: from just below -x to just above it is a small step, not a full turn.
  EXPECT_NEAR(AngleZ(MathUtil::FromToRotationZ({-1, -0.01f, 0}, {-1, 0.01f, 0})), -0.02f, 1e-4f);
  EXPECT_NEAR(AngleZ(MathUtil::FromToRotationZ({0, 1, 0}, {1, 0, 0})), -pi / 2, 1e-5f);
  // A zero vector has no direction, so either side being zero has to give exactly the identity.
  EXPECT_EQ(MathUtil::FromToRotationZ({0, 0, 0}, {1, 0, 0}), Quaternion::identity());
  EXPECT_EQ(MathUtil::FromToRotationZ({1, 0, 0}, {0, 0, 0}), Quaternion::identity());
}

TEST(VectorExtRotation, RotateAroundPivotAndToRotation) {
  // The offset from the pivot is (1, 0). A quarter turn makes it (0, 1), and adding the pivot
  // gives (1, 2).
  const Vector2 r = VectorExt::RotateAround(Vector2{2, 1}, Vector2{1, 1}, 90.0f);
  EXPECT_NEAR(r.x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.y, 2.0f, 1e-5f);
  const Vector3 r3 = VectorExt::RotateAround(Vector3{2, 1, 7}, Vector3{1, 1, 3}, 180.0f);
  EXPECT_NEAR(r3.x, 0.0f, 1e-5f);
  EXPECT_NEAR(r3.y, 1.0f, 1e-5f);
  // The turn works in the plane only: z comes out as exactly 0, neither the point's 7 nor the
  // pivot's 3.
  EXPECT_EQ(r3.z, 0.0f);
  EXPECT_NEAR(AngleZ(VectorExt::ToRotation({0, -3})), -std::numbers::pi_v<float> / 2, 1e-5f);
  const Quaternion q = QuaternionExt::RotateZ(90.0f);
  const Vector3 turned = q * Vector3{1, 0, 0};
  EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
  // FastNormalized: close to unit length, zero stays zero.
  const Vector2 n = MathUtil::FastNormalized({3, 4});
  EXPECT_NEAR(n.magnitude(), 1.0f, 2e-3f);
  EXPECT_EQ(MathUtil::FastNormalized({0, 0}), Vector2::zero());
  const SerializableVector2 s = Vector2{1.5f, -2};
  EXPECT_EQ(static_cast<Vector2>(s), (Vector2{1.5f, -2}));
}

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "enginekit/math/BoundsUtil.h"

TEST(BoundsUtilBoxes, LerpClampsAndOrthoViewMatchesTheCamera) {
  const engine::Bounds a({0, 0, 0}, {2, 2, 2}), b({10, 0, 0}, {4, 6, 2});
  const engine::Bounds mid = ZarnothUtils::BoundsUtil::Lerp(a, b, 0.5f);
  EXPECT_EQ(mid.center, (Vector3{5, 0, 0}));
  EXPECT_EQ(mid.size(), (Vector3{3, 4, 2}));
  // Factors outside 0 to 1 stop at the ends, so 7 gives the second box and -1 the first.
  EXPECT_EQ(ZarnothUtils::BoundsUtil::Lerp(a, b, 7.0f), b);
  EXPECT_EQ(ZarnothUtils::BoundsUtil::Lerp(a, b, -1.0f), a);

  engine::Engine::Reset();
  auto go = engine::GameObject::Create("cam");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5.0f;
  cam->pixelWidth = 1600;
  cam->pixelHeight = 900;
  go->transform().SetPosition({3, 4, -10});
  const engine::Bounds view = ZarnothUtils::BoundsUtil::FromOrthoView(*cam);
  // The box takes x and y from the camera but lies flat at z 0, not at the camera's -10. Its
  // height is twice the orthographic size, 10, and its width is 1600 / 900 times that, about 17.8.
  EXPECT_EQ(view.center, (Vector3{3, 4, 0}));
  EXPECT_FLOAT_EQ(view.size().x, 1600.0f / 900.0f * 10.0f);
  EXPECT_FLOAT_EQ(view.size().y, 10.0f);
  EXPECT_EQ(view.size().z, 0.0f);
  engine::Engine::Reset();
}

TEST(MathUtilProfile, ReportsBothMethods) {
  const std::string report = MathUtil::ProfileFastInverseSqrt(2, 100);
  // Times and errors differ from run to run, so only the fixed labels are looked for.
  EXPECT_NE(report.find("Regular normalize: "), std::string::npos);
  EXPECT_NE(report.find("Fast inverse normalize avg error: "), std::string::npos);
  EXPECT_NE(report.find("%"), std::string::npos);
}
