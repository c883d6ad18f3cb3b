// Seasons: windows and their edges, on the UTC date rather than the local one.
#include <gtest/gtest.h>

#include "foundation/time/DateTime.h"
#include "foundation/time/SeasonManager.h"
#include "foundation/time/TimeZoneInfo.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

namespace {
DateTime g_now;
DateTime FakeNow() { return g_now; }

class SeasonTest : public ::testing::Test {
 protected:
  void SetUp() override { DateTime::SetUtcNowSource(&FakeNow); }
  void TearDown() override {
    DateTime::SetUtcNowSource(nullptr);
    ZarnothUtils::TimeZoneInfo::SetLocalOverride(std::nullopt);
  }
  static void At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    g_now = DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
  }
};
}  // namespace

TEST_F(SeasonTest, WindowsAndTheirEdges) {
  using F = bool (*)();
  struct Case {
    int y, mo, d, h, mi, s;
    F flag;
    bool want;
  };
  const Case cases[] = {
      {2023, 12, 31, 23, 54, 59, &SeasonManager::isNewYear, false},
      {2023, 12, 31, 23, 55, 0, &SeasonManager::isNewYear, true},
      {2024, 1, 1, 3, 59, 59, &SeasonManager::isNewYear, true},
      {2024, 1, 1, 4, 0, 0, &SeasonManager::isNewYear, false},
      {2024, 1, 2, 1, 0, 0, &SeasonManager::isNewYear, false},
      {2023, 10, 23, 12, 0, 0, &SeasonManager::isHalloween, false},
      {2023, 10, 24, 0, 0, 0, &SeasonManager::isHalloween, true},
      {2023, 11, 3, 23, 59, 59, &SeasonManager::isHalloween, true},
      {2023, 11, 4, 0, 0, 0, &SeasonManager::isHalloween, false},
      {2023, 12, 19, 23, 59, 59, &SeasonManager::isChristmas, false},
      {2023, 12, 20, 0, 0, 0, &SeasonManager::isChristmas, true},
      {2024, 1, 5, 12, 0, 0, &SeasonManager::isChristmas, true},
      {2024, 1, 6, 0, 0, 0, &SeasonManager::isChristmas, false},
      {2024, 9, 12, 12, 0, 0, &SeasonManager::isProgrammersDay, true},
      {2023, 9, 12, 12, 0, 0, &SeasonManager::isProgrammersDay, false},
      {2023, 9, 13, 12, 0, 0, &SeasonManager::isProgrammersDay, true},
      {2024, 6, 4, 12, 0, 0, &SeasonManager::isIndependenceDay, true},
      {2024, 7, 4, 12, 0, 0, &SeasonManager::isIndependenceDay, false},
      {2024, 12, 24, 12, 0, 0, &SeasonManager::isChristmasEve, true},
      {2024, 12, 24, 12, 0, 0, &SeasonManager::isChristmas, true},
      {2024, 12, 25, 0, 0, 0, &SeasonManager::isChristmasDay, true},
      {2024, 3, 14, 12, 0, 0, &SeasonManager::isPiDay, true},
      {2024, 11, 19, 12, 0, 0, &SeasonManager::isInternaionalMensDay, true},
  };
  for (const Case& c : cases) {
    At(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(c.flag(), c.want) << g_now.ToRoundTripString();
  }
}

TEST_F(SeasonTest, UsesUtcNotTheDevicesLocalDate) {
  // Local time is already 1 January while UTC is still 31 December 22:00.
  ZarnothUtils::TimeZoneInfo::SetLocalOverride(ZarnothUtils::TimeZoneInfo("Test/Plus3", "XXX-3"));
  At(2023, 12, 31, 22, 0, 0);
  EXPECT_EQ(DateTime::Now().Day(), 1);
  EXPECT_FALSE(SeasonManager::isNewYear());
  EXPECT_TRUE(SeasonManager::isChristmas());
}
