// The invariant macro: silent when the condition holds, and when it breaks one error line that
// names the message, the condition and the place, then abort (debug) or InvariantError (release).
#include <gtest/gtest.h>

#include "core/Assert.h"
#include "core/Log.h"

namespace {

int Checked(int value) {
  GLIMRA_ASSERT(value >= 0, "a count is never negative");
  return value;
}

TEST(AssertTest, AHoldingInvariantCostsNothingVisible) {
  engine::LogCapture log;
  EXPECT_EQ(Checked(3), 3);
  EXPECT_TRUE(log.lines().empty());
}

#ifdef NDEBUG
TEST(AssertTest, ABrokenInvariantIsLoggedWithItsPlaceAndThrows) {
  engine::LogCapture log;
  try {
    Checked(-1);
    FAIL() << "no InvariantError";
  } catch (const engine::InvariantError& e) {
    EXPECT_NE(std::string(e.what()).find("a count is never negative (value >= 0) at engine/AssertTest.cpp:"),
              std::string::npos)
        << e.what();
  }
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invariant failed: a count is never negative"));
}
#else
TEST(AssertTest, ABrokenInvariantAbortsInDebugBuilds) {
  EXPECT_DEATH(Checked(-1), "Invariant failed: a count is never negative");
}
#endif

}  // namespace
