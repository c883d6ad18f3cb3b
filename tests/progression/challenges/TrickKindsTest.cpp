// Flips, trick times and whip and scrub counts, fed with the trick detector's events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "progression/challenges/FlipChallenges.h"
#include "progression/challenges/TrickTimeChallenges.h"
#include "progression/challenges/WhipScrubChallenges.h"
#include "progression/challenges/ChallengeTestKit.h"

using namespace challengetest;

namespace {

// ---- flips

TEST(FlipChallenge, BothCapsEachDirectionAndEitherCountsAny) {
  FakePlayer p;
  // The arguments after the state are the backflips and then the frontflips needed, so this one
  // wants two backs and one front, three flips in total.
  FlipChallenge both(FlipChallenge::State::Both, 2, 1);
  // Three fronts are landed but just one is wanted. The two extra are not stored and do not stand
  // in for backflips, hence 1/3 below.
  Jump(both, p, 1.0f, [&](int i) {
    if (i < 3) both.OnFrontflipCompleted();
  });
  Wait(both, Frames(0.6f));
  EXPECT_EQ(both.storedFrontflipsCompleted, 1);
  EXPECT_EQ(both.progressText(), "1/3");
  Jump(both, p, 1.0f, [&](int i) {
    if (i < 2) both.OnBackflipCompleted();
  });
  Wait(both, Frames(0.6f));
  EXPECT_TRUE(both.isCompleted());
  EXPECT_EQ(both.progressText(), "3/3");

  // With Either the first number is a shared total that one direction can fill alone, here with
  // three backflips.
  FlipChallenge either(FlipChallenge::State::Either, 3, 0);
  Jump(either, p, 1.0f, [&](int i) {
    if (i < 3) either.OnBackflipCompleted();
  });
  Wait(either, Frames(0.6f));
  EXPECT_TRUE(either.isCompleted());
}

TEST(FlipChallenge, ALandingStillInItsWindowCountsAtTheFinishLine) {
  FakePlayer p;
  FlipChallenge flip(FlipChallenge::State::Backflips, 1, 0);
  Jump(flip, p, 1.0f, [&](int i) {
    if (i == 5) flip.OnBackflipCompleted();
  });
  // The count is in frames here, not seconds: three frames leave the verification window open.
  Wait(flip, 3);
  // Called straight after the short wait, with no frame in between, so the finish line itself has
  // to store the pending flip.
  flip.OnCrossFinishLine(p);
  EXPECT_TRUE(flip.isCompleted());
}

TEST(MultiFlipChallenge, ARunOfJumpsWithinTheGraceSecond) {
  FakePlayer p;
  MultiFlipChallenge multi(MultiFlipChallenge::State::Backflips, 3);
  // Two flips in the first jump and one in the second make the three needed. The 0.3 s on the
  // ground between them is inside the grace second, so the run carries over.
  Jump(multi, p, 1.0f, [&](int i) {
    if (i == 10 || i == 40) multi.OnBackflipCompleted();
  });
  Wait(multi, Frames(0.3f));
  Jump(multi, p, 0.5f, [&](int i) {
    if (i == 20) multi.OnBackflipCompleted();
  });
  Wait(multi, Frames(0.6f));
  EXPECT_TRUE(multi.isCompleted());

  MultiFlipChallenge late(MultiFlipChallenge::State::Backflips, 3);
  Jump(late, p, 1.0f, [&](int i) {
    if (i == 10 || i == 40) late.OnBackflipCompleted();
  });
  // 1.1 s on the ground passes the grace second, so the run falls back to 0 even though both flips
  // were landed without a crash.
  Wait(late, Frames(1.1f));
  EXPECT_EQ(late.amountCompleted, 0);
  EXPECT_FLOAT_EQ(late.currentProgress(), 0.0f);
}

TEST(FlipsInARowChallenge, Sequences) {
  using T = FlipsInARowChallenge::FlipType;
  // The trailing underscore matters: a local struct named Jump would hide the kit's Jump function
  // that the loop below calls.
  struct Jump_ {
    std::string flips;  // 'b' back, 'f' front, in one jump
    float air;
  };
  struct Case {
    const char* name;
    std::vector<FlipsInARowChallenge::FlipInfo> entries;
    std::vector<Jump_> jumps;
    bool completed;
    // Compared with totalFlipsCompleted, which can be above zero in a row that did not complete,
    // as in the last case.
    int flipsCounted;
  };
  // The entries must be filled in order. A 1.0 s jump that leaves its entry short, or adds a flip
  // of the wrong kind, starts the row over, while a 0.4 s hop does not. Two entries of the same
  // kind can be filled in one jump.
  const std::vector<Case> cases = {
      {"two backs, then a front", {{T::Back, 2}, {T::Front, 1}}, {{"bb", 1.0f}, {"f", 1.0f}}, true, 3},
      {"a front with the two backs starts over", {{T::Back, 2}, {T::Front, 1}}, {{"bbf", 1.0f}}, false, 0},
      {"one back and a long jump starts over", {{T::Back, 2}, {T::Front, 1}}, {{"b", 1.0f}}, false, 0},
      {"a front first is ignored", {{T::Back, 2}, {T::Front, 1}}, {{"f", 1.0f}}, false, 0},
      {"back, back in one jump", {{T::Back, 1}, {T::Back, 1}}, {{"bb", 1.0f}}, true, 2},
      // The front is taken as the second entry: the hop moved on.
      {"a hop moves on unfinished", {{T::Back, 2}, {T::Front, 1}}, {{"b", 0.4f}, {"f", 1.0f}}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    FlipsInARowChallenge row(c.entries);
    for (const Jump_& j : c.jumps) {
      Jump(row, p, j.air, [&](int i) {
        // The whole string is sent in the first air frame, in order, so the sequence depends on
        // the order of the events and not on their spacing.
        if (i == 0)
          for (char f : j.flips) f == 'b' ? row.OnBackflipCompleted() : row.OnFrontflipCompleted();
      });
      // The next jump starts 0.2 s after the landing, sooner than the half-second window ends. The
      // row therefore has to carry on while the last landing is still unverified.
      Wait(row, Frames(0.2f));
    }
    Wait(row, Frames(0.6f));
    EXPECT_EQ(row.isCompleted(), c.completed);
    EXPECT_EQ(row.totalFlipsCompleted, c.flipsCounted);
  }
}

TEST(FlipKinds, ABackflipFollowedByACrashInsideTheWindowCountsForNone) {
  FakePlayer p;
  FlipChallenge flip(FlipChallenge::State::Backflips, 1, 0);
  MultiFlipChallenge multi(MultiFlipChallenge::State::Backflips, 1);
  FlipsInARowChallenge row({{FlipsInARowChallenge::FlipType::Back, 1}});
  // The three kinds are driven through the base class, so the same events reach them by virtual
  // dispatch. One backflip would complete any of them, which leaves the crash as the sole reason
  // for the result.
  for (TrackChallenge* c : std::vector<TrackChallenge*>{&flip, &multi, &row}) {
    SCOPED_TRACE(c->kindName());
    Jump(*c, p, 1.0f, [&](int i) {
      if (i == 5) c->OnBackflipCompleted();
    });
    Wait(*c, Frames(0.3f));
    Frame(*c, Ground(), [&] { c->OnCrash(); });
    // A full second more shows that the lost flip is not stored late, when its window would have
    // ended.
    Wait(*c, Frames(1.0f));
    EXPECT_FALSE(c->isCompleted());
    EXPECT_EQ(c->storedProgress(), 0.0f);
  }
}

// ---- trick times

// n frames of a trick: performing events, then the ending event.
void Hold(TrickTimeChallenge& c, float seconds, const std::function<void()>& perform,
          const std::function<void()>& end) {
  // The frames are grounded even for whips and scrubs, because the tests feed the trick time
  // through the events. Each performing event passes kFrame, so the frames add up to the wanted
  // seconds.
  for (int i = 0; i < Frames(seconds); ++i) Frame(c, Ground(), perform);
  Frame(c, Ground(), end);
}

TEST(TrickTimeChallenge, HoldingATrickForATime) {
  // The last argument tells whether separate tries add up. With false, one hold has to reach the 3
  // s by itself.
  WheelieDurationChallenge wheelie(WheelieDurationChallenge::State::Rear, 3, false);
  const auto perform = [&] { wheelie.OnWheelie(0, kFrame); };
  const auto end = [&] { wheelie.OnWheelieCompleted(0); };
  Hold(wheelie, 2, perform, end);
  // The two holds make 4 s together, more than the target, yet nothing is stored because neither
  // reached 3 s.
  Hold(wheelie, 2, perform, end);
  Wait(wheelie, Frames(0.6f));
  EXPECT_EQ(wheelie.storedProgress(), 0.0f);
  // The other wheel's events do nothing.
  for (int i = 0; i < Frames(4); ++i) Frame(wheelie, Ground(), [&] { wheelie.OnNosie(0, kFrame); });
  EXPECT_EQ(wheelie.currentProgress(), 0.0f);
  Hold(wheelie, 3.5f, perform, end);
  Wait(wheelie, Frames(0.6f));
  EXPECT_TRUE(wheelie.isCompleted());

  // With true the tries add up: 1.2 s gives 1.2 / 2 = 0.6, and a further 1.0 s makes 2.2 s, enough
  // for the target of 2.
  WhipDurationChallenge whip(2, true);
  Hold(
      whip, 1.2f, [&] { whip.OnWhip(0, kFrame); }, [&] { whip.OnWhipCompleted(0); });
  Wait(whip, Frames(0.6f));
  // Compared with a tolerance, since the time is a sum of many float frame steps.
  EXPECT_NEAR(whip.storedProgress(), 0.6f, 1e-3f);
  Hold(
      whip, 1.0f, [&] { whip.OnWhip(0, kFrame); }, [&] { whip.OnWhipCompleted(0); });
  Wait(whip, Frames(0.6f));
  EXPECT_TRUE(whip.isCompleted());

  ScrubDurationChallenge scrub(2, true);
  Hold(
      scrub, 1.5f, [&] { scrub.OnScrub(0, kFrame); }, [&] { scrub.OnScrubCompleted(0); });
  Wait(scrub, Frames(0.2f));
  // The crash comes 0.2 s after the scrub, inside the window. Even a challenge that adds up its
  // tries loses the unverified 1.5 s.
  Frame(scrub, Ground(), [&] { scrub.OnCrash(); });
  EXPECT_EQ(scrub.storedProgress(), 0.0f);
  EXPECT_EQ(scrub.currentProgress(), 0.0f);
}

TEST(TrickTimeChallenge, TheFinishLineCommitsUnverifiedTime) {
  FakePlayer p;
  WheelieDurationChallenge wheelie(WheelieDurationChallenge::State::Rear, 3, false);
  Hold(
      wheelie, 3.5f, [&] { wheelie.OnWheelie(0, kFrame); }, [&] { wheelie.OnWheelieCompleted(0); });
  // 0.2 s is too short for the window to close, so the 3.5 s are still unverified when the line is
  // crossed.
  Wait(wheelie, Frames(0.2f));
  wheelie.OnCrossFinishLine(p);
  EXPECT_TRUE(wheelie.isCompleted());
}

TEST(RiderLeanDurationChallenge, LeansByPlace) {
  using L = RiderLeanDurationChallenge::Leaning;
  using P = RiderLeanDurationChallenge::ProgressType;
  RiderLeanDurationChallenge inAir(L::Left, P::InAir, 1, false);
  ChallengeFrame f = Ground();
  f.leaning = static_cast<int32_t>(L::Left);
  // Two seconds is twice the target, so a lean wrongly counted on the ground would show up
  // clearly.
  for (int i = 0; i < Frames(2); ++i) Frame(inAir, f);
  EXPECT_EQ(inAir.time, 0.0f);
  f.isAirborne = true;
  for (int i = 0; i < Frames(0.5f); ++i) Frame(inAir, f);
  EXPECT_NEAR(inAir.time, 0.5f, 1e-3f);
  f.isAirborne = false;  // a grounded frame ends the short try
  Frame(inAir, f);
  EXPECT_EQ(inAir.time, 0.0f);

  RiderLeanDurationChallenge none(L::None, P::Both, 1, false);
  // None has no picture of its own in this check: it is expected to show Leanright.
  EXPECT_EQ(none.icon(), TrackChallenge::Icon::Leanright);
  // None counts the time spent without leaning. The extra frame makes sure the summed float steps
  // reach the full second.
  Wait(none, Frames(1.0f) + 1);
  ChallengeFrame leaning = Ground();
  leaning.leaning = static_cast<int32_t>(L::Right);
  // The lean ends the try after its second is full. The time is kept, and 0.6 s of leaning is
  // enough for the window to pass and store it.
  for (int i = 0; i < Frames(0.6f); ++i) Frame(none, leaning);
  EXPECT_TRUE(none.isCompleted());
}

TEST(TrickTimeChallenge, Texts) {
  EXPECT_EQ(WhipDurationChallenge(10, false).GetProgressText(0.37f), "3/10");
  EXPECT_EQ(WhipDurationChallenge(2.25f, false).GetProgressText(1), "2.25/2.25");
  EXPECT_EQ(WhipDurationChallenge(2.5f, false).GetProgressText(0.5f), "1.2/2.5");
}

// ---- whip and scrub counts

// A jump with whips ending at the given air frames.
void WhipJump(TrackChallenge& c, const FakePlayer& p, float air, std::vector<int> whipsAt, bool scrub = false) {
  Jump(c, p, air, [&](int i) {
    // A frame listed twice would send two events, and a number past the last air frame would send
    // none. The scrub flag switches the kind for the whole jump.
    for (int at : whipsAt)
      if (at == i) scrub ? c.OnScrubCompleted(0.2f) : c.OnWhipCompleted(0.2f);
  });
}

TEST(WhipCounts, CountsCommittedAfterTheLanding) {
  FakePlayer p;
  TrickCountChallenge whips(CountedTrick::Whip, 3);
  WhipJump(whips, p, 1.0f, {10, 30});
  Wait(whips, Frames(0.6f));
  EXPECT_EQ(whips.storedCompleted, 2);
  EXPECT_EQ(whips.progressText(), "2/3");

  TrickCountChallenge crashed(CountedTrick::Whip, 3);
  WhipJump(crashed, p, 1.0f, {10, 30});
  Wait(crashed, Frames(0.3f));
  Frame(crashed, Ground(), [&] { crashed.OnCrash(); });
  EXPECT_EQ(crashed.currentCompleted, 0);
  EXPECT_EQ(crashed.currentProgress(), 0.0f);

  // Two whips are stored already, so these two would make four. The count is expected to stop at
  // the three needed.
  WhipJump(whips, p, 1.0f, {5, 10});
  Wait(whips, Frames(0.6f));
  EXPECT_TRUE(whips.isCompleted());
  // The challenge is complete by now, so this further whip leaves the count at 3.
  WhipJump(whips, p, 1.0f, {5});
  EXPECT_EQ(whips.currentCompleted, 3);
  // A scrub count hears no whips.
  TrickCountChallenge scrubs(CountedTrick::Scrub, 1);
  WhipJump(scrubs, p, 1.0f, {5});
  EXPECT_EQ(scrubs.currentCompleted, 0);
  WhipJump(scrubs, p, 1.0f, {5}, true);
  Wait(scrubs, Frames(0.6f));
  EXPECT_TRUE(scrubs.isCompleted());
}

TEST(WhipCounts, RowsOfJumps) {
  struct J {
    float air;
    std::vector<int> whips;
  };
  struct Case {
    const char* name;
    std::vector<J> jumps;
    bool completed;
    int row;
  };
  // The row counts tricks and not jumps, so three whips in one jump are enough. A trickless jump
  // of 0.8 s clears the row and leaves just the last whip, 1, while a 0.45 s hop keeps it, 2.
  const std::vector<Case> cases = {
      {"one a jump", {{1.0f, {10}}, {1.0f, {10}}, {1.0f, {10}}}, true, 3},
      {"a long trickless jump breaks the row", {{1.0f, {10}}, {0.8f, {}}, {1.0f, {10}}}, false, 1},
      {"a short hop does not", {{1.0f, {10}}, {0.45f, {}}, {1.0f, {10}}}, false, 2},
      {"three in one jump", {{1.0f, {5, 20, 40}}}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    TricksInARowChallenge row(CountedTrick::Whip, 3);
    for (const J& j : c.jumps) {
      WhipJump(row, p, j.air, j.whips);
      // Five frames on the ground, far less than the window, so the row has to survive landings
      // that are not yet verified.
      Wait(row, 5);
    }
    Wait(row, Frames(0.6f));
    EXPECT_EQ(row.isCompleted(), c.completed);
    EXPECT_EQ(row.totalCompleted, c.row);
  }
  FakePlayer p;
  TricksInARowChallenge partial(CountedTrick::Whip, 3);
  WhipJump(partial, p, 1.0f, {5, 10});
  // No wait comes before the line, so the finish line stores the two pending whips. That gives 2/3
  // but does not complete the row.
  partial.OnCrossFinishLine(p);
  EXPECT_FALSE(partial.isCompleted());
  EXPECT_EQ(partial.progressText(), "2/3");
}

TEST(WhipCounts, OverTheFinishLine) {
  struct Case {
    const char* name;
    bool whipBefore, whipAfter, crashAfter;
    bool completed;
  };
  for (const Case& c :
       {Case{"whip after the line", false, true, false, true}, Case{"whip before the line", true, false, false, false},
        Case{"crash after the whip", false, true, true, false}}) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    TrickOverTheFinishLineChallenge over(CountedTrick::Whip);
    if (c.whipBefore) over.OnWhipCompleted(0.3f);
    over.OnCrossFinishLine(p);
    if (c.whipAfter) over.OnWhipCompleted(0.3f);
    if (c.crashAfter) over.OnCrashAfterFinishLine();
    // The result is read after this call, because a crash beyond the line can still take back a
    // whip that counted.
    over.OnFinishTimesCollected(50, 60);
    EXPECT_EQ(over.isCompleted(), c.completed);
  }
}

}  // namespace
