// The graphics' turn about z gives Quaternion::Euler(0, 0, deg)'s very bits: the poses, colliders
// and ride results built on it stay as they were.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Math.h"
#include "race/presentation/graphics/TurnAboutZ.h"

TEST(TurnAboutZ, SameBitsAsEulerAboutZ) {
  std::vector<float> angles = {0.0f,
                               -0.0f,
                               90,
                               -90,
                               180,
                               -180,
                               360,
                               -360,
                               720.5f,
                               1e-8f,
                               -1e-8f,
                               1e6f,
                               -3.4e4f,
                               std::numeric_limits<float>::denorm_min(),
                               57.29577951308232f,
                               std::numeric_limits<float>::infinity()};
  // And a dense sweep over the angles a race gives (sled pitch, limb directions, pelvis turns).
  for (int i = -20000; i <= 20000; ++i) angles.push_back(static_cast<float>(i) * 0.0371f);
  auto bits = [](engine::Quaternion q) {
    return std::vector<uint32_t>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                 std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
  };
  for (float a : angles) {
    const engine::Quaternion euler = engine::Quaternion::Euler(0, 0, a), turn = graphics::TurnAboutZ(a);
    ASSERT_EQ(bits(turn), bits(euler)) << "at " << a << " degrees: (" << turn.x << ", " << turn.y << ", " << turn.z
                                       << ", " << turn.w << ") vs (" << euler.x << ", " << euler.y << ", " << euler.z
                                       << ", " << euler.w << ")";
  }
}
