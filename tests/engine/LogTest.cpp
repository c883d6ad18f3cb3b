// The platform log's levels: debug lines stay out of the default output unless asked for.

#include <gtest/gtest.h>

#include "core/Log.h"

namespace {

TEST(Log, DebugLinesReachTheDefaultOutputOnlyWhenEnabled) {
  engine::Log::ResetSink();
  engine::Log::SetDebugEnabled(false);
  testing::internal::CaptureStderr();
  engine::Log::Debug("quiet detail");
  engine::Log::Info("plain news");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[Info] plain news\n");

  engine::Log::SetDebugEnabled(true);
  testing::internal::CaptureStderr();
  engine::Log::Debug("quiet detail");
  err = testing::internal::GetCapturedStderr();
  engine::Log::SetDebugEnabled(false);
  EXPECT_EQ(err, "[Debug] quiet detail\n");
}

TEST(Log, ASinkReceivesDebugLinesWhateverTheSwitch) {
  engine::Log::SetDebugEnabled(false);
  engine::LogCapture log;
  engine::Log::Debug("detail");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Debug);
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 0);
}

}  // namespace
