// The folder's pile and its tiles' countdown, driven frame by frame on the store's clock.
#include <gtest/gtest.h>

#include <set>

#include "menus/offers/StoreOfferMainMenuFolder.h"

namespace {

using storefolder::Countdown;
constexpr float kFrame = 1.0f / 60.0f;

// Hours are not padded but minutes and seconds are, so 59 seconds reads 0:00:59. Hours do not roll
// over into days either: 47 h stays 47. A negative remainder is shown as zero.
TEST(StoreOfferMainMenuFolderTest, CountdownText) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  for (Case k :
       {Case{47 * 3600 + 5 * 60 + 9, "47:05:09"}, Case{59, "0:00:59"}, Case{0, "0:00:00"}, Case{-5, "0:00:00"}}) {
    EXPECT_EQ(storefolder::CountdownText(k.seconds),
              std::string("<sprite name=timer><color=#FFD02E>") + k.text + "</color>");
  }
}

TEST(StoreOfferMainMenuFolderTest, CountdownOnlyUnderFortyEightHours) {
  struct Case {
    const char* name;
    int64_t left;
    bool hasDuration, dailyDeal, shown;
  };
  // The first row meets every condition for showing; each later row breaks one of them.
  const Case cases[] = {
      {"47 h", 47 * 3600, true, false, true},   {"49 h", 49 * 3600, true, false, false},
      {"daily deal", 3600, true, true, false},  {"no duration", 3600, false, false, false},
      {"already over", -1, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Countdown c;
    // The first argument is the end time, not the time left: the 47 h case ends at 1000 + 169200 =
    // 170200, and "already over" ends at 999, one second before now.
    c.Start(1000 + k.left, k.hasDuration, k.dailyDeal, 1000);
    EXPECT_EQ(c.visible, k.shown);
    EXPECT_EQ(c.shouldUpdate, k.shown);
  }
}

TEST(StoreOfferMainMenuFolderTest, TileExpiresWithinOneSecondOnTheStoreClock) {
  Countdown c;
  int64_t serverNow = 10'000;
  c.Start(serverNow + 2, true, false, serverNow);
  ASSERT_TRUE(c.shouldUpdate);
  // Frames advance the store's clock; the device clock takes no part.
  int frames = 0;
  float clock = 0;
  // The frame limit, ten seconds' worth, turns a tile that never expires into a failed check
  // instead of an endless loop.
  while (!c.expired && frames < 600) {
    ++frames;
    clock += kFrame;
    // The cast drops fractions, so the store's clock moves in whole seconds: it stays at 10000 for
    // about 60 frames and reaches the end time, 10002, after about 120.
    c.Step(kFrame, true, true, serverNow + static_cast<int64_t>(clock));
  }
  EXPECT_TRUE(c.expired);
  EXPECT_LE(frames * kFrame, 4.0f) << "gone within a second of passing its end";
}

TEST(StoreOfferMainMenuFolderTest, CountdownHiddenWithoutServerTimeOrForBannersAndFreebies) {
  struct Case {
    const char* name;
    bool hasServerTime, updatable;
  };
  for (Case k : {Case{"no server time", false, true}, Case{"banner or freebie", true, false}}) {
    SCOPED_TRACE(k.name);
    Countdown c;
    // With 4000 seconds left the countdown starts visible, so it is the Step below that hides it.
    c.Start(5000, true, false, 1000);
    ASSERT_TRUE(c.visible);
    c.Step(kFrame, k.hasServerTime, k.updatable, 1000);
    EXPECT_FALSE(c.visible);
    // Hidden must not count as expired: the offer itself is still running.
    EXPECT_FALSE(c.expired);
  }
}

TEST(StoreOfferMainMenuFolderTest, PileHoldsTwoShuffledWithTheBannerFirst) {
  const std::vector<std::string> five{"A", "B", "C", "D", "E"};
  // The fixed seed gives the same sequence of draws on each run.
  std::mt19937 rng(7);
  std::set<std::vector<std::string>> seen;
  for (int i = 0; i < 40; ++i) {
    const auto pile = storefolder::Pile(five, std::nullopt, rng);
    ASSERT_EQ(pile.size(), 2u);
    EXPECT_NE(pile[0], pile[1]);
    // Order counts here, so {A, B} and {B, A} are two entries; five offers allow 20 such pairs.
    seen.insert(pile);
  }
  EXPECT_GT(seen.size(), 1u) << "the pile is shuffled";
  // The banner takes one of the two places, which leaves a single place for the five offers.
  const auto withBanner = storefolder::Pile(five, std::string("S"), rng);
  ASSERT_EQ(withBanner.size(), 2u);
  EXPECT_EQ(withBanner[0], "S");
  EXPECT_TRUE(storefolder::Pile({}, std::nullopt, rng).empty());
  // A banner without offers makes a pile of one; the second place is not padded.
  EXPECT_EQ(storefolder::Pile({}, std::string("S"), rng), std::vector<std::string>{"S"});
}

}  // namespace
