// Race times: validity bounds, texts and differences, which time is better; the stopwatches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/StopWatch.h"
#include "foundation/FoundationServices.h"
#include "shared/ServicesScope.h"

using ZarnothUtils::RaceTimeUtil;
using OptF = std::optional<float>;
using OptD = std::optional<double>;

TEST(RaceTimeUtilValidity, Bounds) {
  struct Case {
    OptF t;
    bool race, overall;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c :
       {Case{900.0f, true, true}, Case{900.001f, false, true}, Case{0.0f, false, false}, Case{-1.0f, false, false},
        Case{NAN, false, false}, Case{inf, false, false}, Case{std::nullopt, false, false}, Case{0.001f, true, true},
        Case{86400.0f, false, true}, Case{86400.01f, false, false}}) {
    EXPECT_EQ(RaceTimeUtil::IsValid(c.t), c.race) << (c.t ? *c.t : -999);
    EXPECT_EQ(RaceTimeUtil::IsValidOverall(c.t), c.overall) << (c.t ? *c.t : -999);
  }
}

TEST(RaceTimeUtilText, StandardForms) {
  struct Case {
    OptF t;
    const char* time;
    const char* overall;
  };
  for (const Case& c :
       {Case{std::nullopt, "N/A", "N/A"}, Case{0.0f, "N/A", "N/A"}, Case{59.9999f, "0:59.999", "0:59.999"},
        Case{600.0f, "10:00.000", "10:00.000"}, Case{83.4567f, "1:23.456", "1:23.456"},
        Case{1000.0f, "N/A", "16:40.000"}, Case{3725.5f, "N/A", "62:05.500"}, Case{0.001f, "0:00.001", "0:00.001"}}) {
    EXPECT_EQ(RaceTimeUtil::FormatTime(c.t), c.time);
    EXPECT_EQ(RaceTimeUtil::FormatOverallTime(c.t), c.overall);
  }
  EXPECT_EQ(RaceTimeUtil::FormatTime(OptD{}), "N/A");
  EXPECT_EQ(RaceTimeUtil::FormatTime(OptD{83.4567}), "1:23.456");
  EXPECT_EQ(RaceTimeUtil::FormatTime(OptF{}, "--"), "--");
  EXPECT_EQ(RaceTimeUtil::FormatTime(OptF{83.4567f}, "N/A", "{0}m {1}s {2:D3}"), "1m 23s 456");
}

TEST(RaceTimeUtilText, FastFormsFillTheCallersBuffer) {
  struct Case {
    float t;
    const char* fast;
    const char* shortText;
  };
  for (const Case& c :
       {Case{0.0f, "00:00.000", "00:00"}, Case{3725.5f, "62:05.500", "62:06"}, Case{6000.0f, "99:59.999", "99:59"},
        Case{83.4567f, "01:23.456", "01:24"}, Case{83.0f, "01:23.000", "01:23"}, Case{83.2f, "01:23.200", "01:24"},
        Case{59.0f, "00:59.000", "00:59"}, Case{59.001f, "00:59.001", "01:00"}, Case{59.0005f, "00:59.000", "00:59"},
        Case{0.001f, "00:00.001", "00:01"}, Case{-5.0f, "00:00.000", "00:00"}, Case{1e9f, "99:59.999", "99:59"}}) {
    std::string buffer(9, '#');
    char* before = buffer.data();
    RaceTimeUtil::FormatTimeFast(c.t, std::span<char, 9>(buffer.data(), 9));
    EXPECT_EQ(buffer, c.fast) << c.t;
    EXPECT_EQ(buffer.data(), before);
    std::string shortBuffer(5, '#');
    RaceTimeUtil::FormatShortTimeFast(c.t, std::span<char, 5>(shortBuffer.data(), 5));
    EXPECT_EQ(shortBuffer, c.shortText) << c.t;
    EXPECT_EQ(RaceTimeUtil::FormatShortTime(c.t), c.shortText);
  }
}

TEST(RaceTimeUtilText, Differences) {
  struct Case {
    OptF a, b;
    const char* diff;
  };
  for (const Case& c : {Case{11.5f, 10.0f, "+1.50"}, Case{10.0f, 10.25f, "-0.25"}, Case{10.004f, 10.0f, "+0.004"},
                        Case{0.0049f, 0.0f, "+0.005"}, Case{0.0000123f, 0.0f, "+0.00001"}, Case{7.0f, 7.0f, "-0.00"},
                        Case{0.125f, 0.0f, "+0.13"}, Case{0.0f, 0.125f, "-0.13"}, Case{std::nullopt, 1.0f, ""},
                        Case{1.0f, std::nullopt, ""}}) {
    EXPECT_EQ(RaceTimeUtil::FormatTimeDiff(c.a, c.b), c.diff);
  }
  EXPECT_EQ(RaceTimeUtil::FormatTimeDiffColored(9.0f, 10.0f), "<color=#1DF261>-1.00</color>");
  EXPECT_EQ(RaceTimeUtil::FormatTimeDiffColored(10.0f, 10.0f), "<color=#1DF261>-0.00</color>");
  EXPECT_EQ(RaceTimeUtil::FormatTimeDiffColored(11.0f, 10.0f), "<color=#D83C27>+1.00</color>");
  EXPECT_EQ(RaceTimeUtil::FormatTimeDiffColored(std::nullopt, 10.0f), "<color=#D83C27></color>");
}

TEST(RaceTimeUtilBetter, OnlyValidTimesCount) {
  struct Case {
    OptD oldTime, newTime;
    bool better;
  };
  for (const Case& c :
       {Case{std::nullopt, std::nullopt, false}, Case{std::nullopt, 50.0, true}, Case{50.0, 50.0, false},
        Case{50.0, 49.9, true}, Case{50.0, std::nullopt, false}, Case{50.0, 50.1, false},
        // Invalid new times never count as records.
        Case{50.0, 0.0, false}, Case{50.0, -3.0, false}, Case{50.0, NAN, false}, Case{std::nullopt, 0.0, false},
        Case{std::nullopt, 901.0, false}, Case{950.0, 920.0, false},
        // A stored time that is itself invalid does not block a real one.
        Case{NAN, 50.0, true}, Case{0.0, 50.0, true}, Case{1200.0, 850.0, true}}) {
    EXPECT_EQ(RaceTimeUtil::IsNewTimeValidAndBetter(c.oldTime, c.newTime), c.better)
        << (c.oldTime ? *c.oldTime : -1) << " -> " << (c.newTime ? *c.newTime : -1);
  }
}

TEST(StopWatches, ResetAndRestoreOnTheirClocks) {
  float fixedClock = 100.0f, realClock = 5.0f;
  ServicesScope<ZarnothUtils::FoundationServices> services([&](ZarnothUtils::FoundationServices& s) {
    s.gameClock = [&] { return fixedClock; };
    s.realTimeClock = [&] { return realClock; };
  });

  ZarnothUtils::StopWatch watch;
  EXPECT_EQ(watch.time(), 100.0f);  // a new stopwatch reads the clock itself
  watch.Restore(12.5f);
  EXPECT_EQ(watch.time(), 12.5f);
  fixedClock += 1.0f;
  EXPECT_EQ(watch.time(), 13.5f);
  watch.Reset();
  EXPECT_EQ(watch.time(), 0.0f);

  ZarnothUtils::StopWatchRealTime real;
  real.Restore(2.0f);
  fixedClock += 50.0f;  // the other clock does not move it
  EXPECT_EQ(real.time(), 2.0f);
  realClock += 0.5f;
  EXPECT_EQ(real.time(), 2.5f);
}
