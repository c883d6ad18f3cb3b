// The carousel's rules driven frame by frame: the automatic step waits for both cards, the
// refresh period, the dots, and how cards survive a refresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/offers/StoreOfferScrollerController.h"

namespace {

using Dot = StoreOfferScrollerCarousel::Dot;
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> Ids(int n) {
  std::vector<std::string> ids;
  for (int i = 0; i < n; ++i) ids.push_back("O" + std::to_string(i));
  return ids;
}

// Frames until the current card changes (or limit frames pass).
int FramesToNextCard(StoreOfferScrollerCarousel& c, int limit) {
  // Compares with the index at the call, so the first change of any kind ends the count. The index
  // changes only when a slide finishes, so the result covers the wait and the slide together.
  const int32_t from = c.currentDataIndex;
  for (int f = 1; f <= limit; ++f) {
    c.Tick(kFrame);
    if (c.currentDataIndex != from) return f;
  }
  // Lies far outside the ranges the callers accept, so running into the limit fails their checks.
  return -1;
}

TEST(StoreOfferScrollerTest, FirstCardShowsAtOnceThenStepsEverySixSecondsPlusTheSlide) {
  StoreOfferScrollerCarousel c;
  c.UpdateDisplayedOffers(Ids(3));
  EXPECT_EQ(c.currentDataIndex, 0);
  EXPECT_FALSE(c.Moving());
  // 6 s wait, then a 0.3 s slide before the next card is current.
  const int steps[] = {1, 2, 0};
  // The last step wraps from the third card back to the first.
  for (int expected : steps) {
    const int frames = FramesToNextCard(c, 600);
    // 6.3 s is 378 frames; the margin of three frames covers rounding as the frame times add up.
    EXPECT_NEAR(frames * kFrame, 6.3f, 3 * kFrame);
    EXPECT_EQ(c.currentDataIndex, expected);
  }
}

TEST(StoreOfferScrollerTest, JumpWhileMovingIsIgnoredAndTheStepWaits) {
  StoreOfferScrollerCarousel c;
  // Shorter than the default, so if the timer did run during the slide, an automatic step would
  // soon come due and upset the counts below.
  c.scrollInterval = 1.0f;
  c.UpdateDisplayedOffers(Ids(3));
  ASSERT_TRUE(c.JumpToIndex(2, 1.0f));
  // The refused jump leaves the running one untouched, which is why the test still ends on card 2.
  EXPECT_FALSE(c.JumpToIndex(1, 0.1f));
  // The slide takes a second, during which no automatic step counts time.
  for (int f = 0; f < 30; ++f) c.Tick(kFrame);
  EXPECT_TRUE(c.Moving());
  EXPECT_EQ(c.scrollTimer, 0.0f);
  // The slide lasts 60 frames and 30 have passed, so 30 remain.
  EXPECT_NEAR(FramesToNextCard(c, 600), 30, 1);
  EXPECT_EQ(c.currentDataIndex, 2);
}

TEST(StoreOfferScrollerTest, AsksForARefreshEveryTenSeconds) {
  StoreOfferScrollerCarousel c;
  // Twenty seconds is twice the refresh period, so a timer that ran without cards would have asked
  // here.
  EXPECT_FALSE(c.Tick(20.0f)) << "no refresh before the first cards";
  c.UpdateDisplayedOffers(Ids(2));
  std::vector<int> refreshFrames;
  // 1300 frames are about 21.7 s: enough for the refreshes at 10 and 20 s, too few for a third.
  for (int f = 1; f <= 1300; ++f)
    if (c.Tick(kFrame)) refreshFrames.push_back(f);
  ASSERT_EQ(refreshFrames.size(), 2u);
  EXPECT_NEAR(refreshFrames[0], 600, 2);
  // The margin is wider than for the first refresh because rounding can add up over two periods.
  EXPECT_NEAR(refreshFrames[1], 1200, 3);
}

TEST(StoreOfferScrollerTest, DotsFollowOffersUpToFifteen) {
  struct Case {
    int offers;
    int shown;
  };
  // 15 and 17 sit on either side of the limit: two offers beyond it get no dot of their own, and
  // the row stays at fifteen.
  for (Case k : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{15, 15}, Case{17, 15}}) {
    SCOPED_TRACE(k.offers);
    StoreOfferScrollerCarousel c;
    c.UpdateDisplayedOffers(Ids(k.offers));
    const auto dots = c.Dots(k.offers);
    ASSERT_EQ(dots.size(), 15u);
    int shown = 0, active = 0;
    for (Dot d : dots) {
      shown += d != Dot::Hidden;
      active += d == Dot::Active;
    }
    EXPECT_EQ(shown, k.shown);
    // One dot is active as soon as there is an offer, and none when the carousel is empty.
    EXPECT_EQ(active, k.offers > 0 ? 1 : 0);
    if (k.offers > 0) {
      EXPECT_EQ(dots[0], Dot::Active);
    }
  }
}

TEST(StoreOfferScrollerTest, RefreshKeepsCardsAndReplacesAVanishedCurrentAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> next;
    std::vector<std::string> displayed;
    int32_t current;
  };
  // The current card is followed by its id, not its index: B at 1 becomes 0 once A is gone. If B
  // itself is gone, the first card takes over, and an empty list gives -1 and an uninitialised
  // carousel.
  const Case cases[] = {
      {"current kept, new appended", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, 1},
      {"other vanished, current moves up", {"B", "C"}, {"B", "C"}, 0},
      {"current vanished", {"A", "C"}, {"A", "C"}, 0},
      {"all gone", {}, {}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StoreOfferScrollerCarousel c;
    c.UpdateDisplayedOffers({"A", "B", "C"});
    // Set directly so that B is current without a slide, which keeps Moving false before the
    // refresh.
    c.currentDataIndex = 1;  // "B" shown
    c.UpdateDisplayedOffers(k.next);
    EXPECT_EQ(c.displayedOffers, k.displayed);
    EXPECT_EQ(c.currentDataIndex, k.current);
    EXPECT_FALSE(c.Moving());
    EXPECT_EQ(c.isInitialized, !k.next.empty());
  }
}

TEST(StoreOfferScrollerTest, CurrentVanishingMidSlideShowsTheFirstCardWithoutAnimation) {
  StoreOfferScrollerCarousel c;
  c.UpdateDisplayedOffers({"A", "B", "C"});
  // During this slide A is still the current card, although B is already on its way in.
  ASSERT_TRUE(c.JumpToIndex(1, 0.3f));
  // A disappears while the slide's target, B, survives. The slide is dropped all the same, and B
  // becomes current at index 0 without another Tick.
  c.UpdateDisplayedOffers({"B", "C"});
  EXPECT_FALSE(c.Moving());
  EXPECT_EQ(c.currentDataIndex, 0);
  EXPECT_EQ(c.StatusLine(), "carousel offers 2 dots 2 current 0 B");
}

}  // namespace
