// What every challenge kind shares: the verification window, reset, completion and the texts.
#include <gtest/gtest.h>

#include "progression/challenges/FlipChallenges.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/challenges/ChallengeTestKit.h"

using namespace challengetest;

namespace {

// Two backflips needed, each committed by the window after its landing.
FlipChallenge TwoBackflips() { return FlipChallenge(FlipChallenge::State::Backflips, 2, 0); }

TEST(TrackChallengeWindow, ACrashInsideTheWindowLosesTheTrickAndHalfASecondKeepsIt) {
  struct Case {
    // Frames takes seconds, so a crashAfter of 0.3 becomes the number of frames in 0.3 s. The
    // negative value selects the run in which no crash is sent.
    const char* name;
    float crashAfter;  // seconds after the landing; < 0: none
    float stored;
  };
  for (const Case& c :
       {Case{"crash at 0.3 s", 0.3f, 0.0f}, Case{"no crash", -1, 0.5f}, Case{"crash at 0.6 s", 0.6f, 0.5f}}) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    FlipChallenge flip = TwoBackflips();
    Jump(flip, p, 1.0f, [&](int i) {
      if (i == 10) flip.OnBackflipCompleted();
    });
    // One of the two needed flips is 1 / 2 = 0.5. It already shows as current progress although
    // the landing is still being verified.
    EXPECT_FLOAT_EQ(flip.currentProgress(), 0.5f);
    EXPECT_TRUE(flip.isVerifyingTrick());
    // Without a crash this waits Frames(1), a whole second and not a single frame, so the window
    // has surely run out.
    const int before = c.crashAfter < 0 ? Frames(1) : Frames(c.crashAfter);
    Wait(flip, before);
    if (c.crashAfter >= 0) Frame(flip, Ground(), [&] { flip.OnCrash(); });
    Wait(flip, Frames(1));
    // The window is half a second. A crash at 0.3 s falls inside it, so nothing was stored and
    // current progress drops back to 0. At 0.6 s the flip is already stored, and the crash can no
    // longer take the 0.5 away.
    EXPECT_FLOAT_EQ(flip.storedProgress(), c.stored);
    EXPECT_FLOAT_EQ(flip.currentProgress(), c.stored);
  }
}

TEST(TrackChallengeWindow, AFrameLongerThanTheWindowEndsItInThatFrame) {
  FakePlayer p;
  FlipChallenge flip = TwoBackflips();
  // The callback ignores its frame index and reports a backflip on each air frame, far more than
  // the two needed. Stored progress is still expected to stop at 1.0.
  Jump(flip, p, 0.5f, [&](int) { flip.OnBackflipCompleted(); });
  ASSERT_TRUE(flip.isCompleted() == false && flip.isVerifyingTrick());
  // A single 0.6 s frame outlasts the half-second window, so closing the window, storing and
  // completing must happen in that one update.
  Frame(flip, Ground(0.6f));
  EXPECT_FALSE(flip.isVerifyingTrick());
  EXPECT_FLOAT_EQ(flip.storedProgress(), 1.0f);
  EXPECT_TRUE(flip.isCompleted());
}

TEST(TrackChallengeState, ResetClearsEverythingAndSetCompletedClearsAFailure) {
  FakePlayer p;
  FlipChallenge flip = TwoBackflips();
  // The failure is set first so that the check after SetCompleted shows it being cleared.
  flip.setHasFailed(true);
  flip.SetCompleted();
  EXPECT_TRUE(flip.isCompleted());
  EXPECT_FALSE(flip.hasFailed());
  flip.Reset();
  EXPECT_FALSE(flip.isCompleted());
  EXPECT_FALSE(flip.isVerifyingTrick());
  EXPECT_EQ(flip.storedProgress(), 0.0f);
  EXPECT_EQ(flip.currentBackflipsCompleted, 0);
  // The completion callback hears a completion through the window.
  int heard = 0;
  // Installed after SetCompleted and Reset, so the count covers just the completion earned by the
  // jump below.
  flip.onMissionCompleted = [&](Mission&) { ++heard; };
  Jump(flip, p, 1.0f, [&](int i) {
    if (i < 2) flip.OnBackflipCompleted();
  });
  Wait(flip, Frames(0.6f));
  EXPECT_EQ(heard, 1);
}

TEST(ChallengeTexts, DurationsCountsAndDecimals) {
  using namespace challengetext;
  EXPECT_EQ(DurationText(2.25f * 1.0f, CountDecimals(2.25f), 2.25f), "2.25/2.25");
  // 2.5 * 0.5 is 1.25. The target has one decimal, so the progress is cut to one as well, giving
  // 1.2 and not 1.3.
  EXPECT_EQ(DurationText(2.5f * 0.5f, CountDecimals(2.5f), 2.5f), "1.2/2.5");
  EXPECT_EQ(DurationText(10.0f * 0.37f, CountDecimals(10.0f), 10.0f), "3/10");
  struct Count {
    int32_t n;
    float progress;
    const char* text;
  };
  // Halves go to the even number: 4 * 0.625 = 2.5 gives 2, 4 * 0.875 = 3.5 gives 4, and 3 * 0.5 =
  // 1.5 gives 2.
  for (const Count& c : {Count{4, 0.625f, "2/4"}, Count{4, 0.875f, "4/4"}, Count{3, 0.5f, "2/3"}, Count{5, 0.5f, "2/5"},
                         Count{2, 0.5f, "1/2"}, Count{3, 0.0f, "0/3"}})
    EXPECT_EQ(CountText(c.n, c.progress), c.text) << c.n << " x " << c.progress;
  struct Decimals {
    float value;
    int32_t decimals;
  };
  // 0.3 is not exact as a float; its shortest text still reads "0.3".
  for (const Decimals& d :
       {Decimals{2.5f, 1}, Decimals{3.0f, 0}, Decimals{0.3f, 1}, Decimals{2.25f, 2}, Decimals{12.125f, 3}})
    EXPECT_EQ(CountDecimals(d.value), d.decimals) << d.value;
  EXPECT_EQ(UpToTwoDecimals(1.5f), "1.5");
  EXPECT_EQ(UpToTwoDecimals(2.0f), "2");
  EXPECT_DOUBLE_EQ(FloorToDecimals(1.29f, 1), 1.2);
}

}  // namespace
