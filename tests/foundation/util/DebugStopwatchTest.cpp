// The developer timing aids: the stopwatch's text on the real-time clock, a reset, and the debug
// variables' load settling on the next frame, never at once.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/util/DebugStopwatch.h"

using ZarnothUtils::DebugStopwatch;

TEST(DebugStopwatch, ReportsRealTimeWithFourDecimalsAndPrintsNothing) {
  engine::Engine::Reset();
  DebugStopwatch stopwatch;
  engine::Engine::StepFrame(1.5);
  EXPECT_EQ(stopwatch.ElapsedText(), "1.5000 seconds");
  engine::LogCapture log;
  stopwatch.Report("Level data read", 3, "track");
  EXPECT_TRUE(log.lines().empty());
  stopwatch.Reset();
  EXPECT_EQ(stopwatch.ElapsedText(), "0.0000 seconds");
}

TEST(DebugVar, KeepsTheDefaultsAndLoadsOnTheNextFrame) {
  engine::Engine::Reset();
  int lives = 3;
  ZarnothUtils::DebugVar::Fetch("lives", lives);
  EXPECT_EQ(lives, 3);
  bool loaded = false;
  ZarnothUtils::DebugVar::Load().Then([&] { loaded = true; });
  EXPECT_FALSE(loaded);
  engine::Engine::StepFrame();
  EXPECT_TRUE(loaded);
}
