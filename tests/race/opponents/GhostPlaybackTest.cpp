// Ghost playback: the run's state at a race time from cursors that carry over between lookups,
// the event lists' entry in force, and the drive of a ghost participant.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/Log.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "race/RaceObjects.h"

namespace {

// Snapshots at i/30 s whose frame x is 10 i, so a blend's factor shows in x.
Replay GhostRun(int frames) {
  Replay r;
  for (int i = 0; i < frames; ++i) {
    PlayerSnapshot s;
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {10.0f * static_cast<float>(i), 1.0f};
    s.snowmobile.frame.angle = 5.0f;
    r.snapshots.push_back(s);
  }
  return r;
}

float X(const PlayerSnapshot& s) { return s.snowmobile.frame.position.x; }

NitroEvent Nitro(float t, bool on) {
  NitroEvent e;
  e.timestamp = t;
  e.isBurningNitro = on;
  return e;
}

}  // namespace

TEST(GhostPlayback, PlayBlendsTheSnapshotsAroundTheTime) {
  Replay r = GhostRun(3);
  // 0.05 lies halfway between 1/30 and 2/30.
  const PlayerSnapshot& mid = r.Play(0.05f);
  EXPECT_EQ(&mid, &r.interpolatedSnapshot);
  EXPECT_NEAR(X(mid), 15.0f, 1e-3f);
  EXPECT_NEAR(mid.timestamp, 0.05f, 1e-6f);
  EXPECT_EQ(r.snapshotIndex, 2);

  // Backwards from there: the first and second, factor 0.3.
  EXPECT_NEAR(X(r.Play(0.01f)), 3.0f, 1e-3f);
  // Landing on a snapshot's time blends it in whole; the same time again then gives the stored
  // snapshot at the cursor itself.
  EXPECT_NEAR(X(r.Play(2.0f / 30.0f)), 20.0f, 1e-4f);
  EXPECT_EQ(&r.Play(2.0f / 30.0f), &r.snapshots[2]);
  // Before the start: the first stored snapshot.
  EXPECT_EQ(&r.Play(-1.0f), &r.snapshots[0]);
}

TEST(GhostPlayback, PastTheEndTheGhostStaysAtTheLastSnapshot) {
  Replay r = GhostRun(3);
  for (float t : {0.5f, 5.0f, 600.0f}) {
    const PlayerSnapshot& s = r.Play(t);
    EXPECT_EQ(&s, &r.snapshots.back()) << t;
    EXPECT_FLOAT_EQ(s.timestamp, 2.0f / 30.0f);
  }
  EXPECT_EQ(r.snapshotIndex, 2);
}

TEST(GhostPlayback, CursorJumpsGiveTheSameStateAsASearchFromTheStart) {
  // Forward steps, rewinds and scrubbing in both directions: whatever the cursor's history,
  // the state at a time is the one a fresh search finds.
  Replay r = GhostRun(900);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> anywhere(-1.0f, 31.0f);
  float t = 0;
  for (int step = 0; step < 5000; ++step) {
    if (step % 50 == 49)
      t = anywhere(rng);
    else
      t += (step % 7 == 0) ? -0.2f : 1.0f / 60.0f;
    const float clamped = std::fmin(std::fmax(t, 0.0f), 899.0f / 30.0f);
    const float expected = clamped * 300.0f;
    ASSERT_NEAR(X(r.Play(t)), expected, 2e-2f) << "step " << step << " t " << t;
    ASSERT_GE(r.snapshotIndex, 0);
    ASSERT_LT(r.snapshotIndex, 900);
  }
}

TEST(GhostPlayback, NotANumberNeitherMovesNorSpreads) {
  Replay r = GhostRun(10);
  r.Play(0.1f);
  const int32_t cursor = r.snapshotIndex;
  const PlayerSnapshot& s = r.Play(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(&s, &r.snapshots[static_cast<size_t>(cursor)]);
  EXPECT_EQ(r.snapshotIndex, cursor);
  EXPECT_FALSE(std::isnan(X(s)));

  // A snapshot with a broken frame angle stops the blend: the ghost holds where it is, and
  // the log says so once per run of the program.
  Replay bad = GhostRun(10);
  bad.snapshots[4].snowmobile.frame.angle = std::numeric_limits<float>::quiet_NaN();
  Race().loggedFaltyDataWarning = false;
  engine::LogCapture log;
  bad.Play(3.0f / 30.0f);
  EXPECT_EQ(&bad.Play(3.5f / 30.0f), &bad.snapshots[3]);
  EXPECT_EQ(&bad.Play(3.6f / 30.0f), &bad.snapshots[3]);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Faulty replay data detected"));

  // A broken timestamp blends nothing in rather than spreading into the state.
  Replay odd = GhostRun(4);
  odd.snapshots[2].timestamp = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(std::isnan(X(odd.Play(0.05f))));
}

TEST(GhostPlayback, EmptyRunGivesTheUntouchedBlendTarget) {
  Replay r;
  const PlayerSnapshot& s = r.Play(3.0f);
  EXPECT_EQ(&s, &r.interpolatedSnapshot);
  EXPECT_EQ(X(s), 0.0f);
  EXPECT_EQ(&r.PlayNitro(3.0f), &r.nitroSnapshot);
  EXPECT_EQ(&r.PlayWhip(3.0f), &r.whipSnapshot);
  EXPECT_EQ(r.GetNitroTimestampForLastSnapshot(), 0.0f);
}

TEST(GhostPlayback, NitroEntryInForce) {
  Replay r = GhostRun(2);
  r.nitroEvents = {Nitro(0, false), Nitro(12.0f, true), Nitro(14.0f, false)};
  struct Case {
    float time;
    float entry;
  };
  for (Case c : std::vector<Case>{{13.0f, 12.0f}, {15.0f, 14.0f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {12.5f, 12.0f}})
    EXPECT_EQ(r.PlayNitro(c.time).timestamp, c.entry) << c.time;

  // The clock moved back from 13 to 11 with the cursor on the 12.0 entry: the next change
  // stays until the clock passes it.
  r.PlayNitro(13.0f);
  EXPECT_EQ(r.PlayNitro(11.0f).timestamp, 12.0f);
  EXPECT_EQ(r.PlayNitro(11.5f).timestamp, 12.0f);
  EXPECT_EQ(r.PlayNitro(12.2f).timestamp, 12.0f);
  // Moved back past more than one entry: the earliest one later than the time.
  r.PlayNitro(20.0f);
  EXPECT_EQ(r.PlayNitro(11.0f).timestamp, 12.0f);
  EXPECT_FLOAT_EQ(r.GetNitroTimestampForLastSnapshot(), 14.0f);
}

TEST(GhostPlayback, CopiesAroundATimeAndTheCrashCheck) {
  Replay r = GhostRun(31);  // 0 .. 1 s
  EXPECT_FLOAT_EQ(r.GetSnapshotBefore(0.5f).timestamp, 14.0f / 30.0f);
  EXPECT_FLOAT_EQ(r.GetSnapshotBefore(15.0f / 30.0f).timestamp, 14.0f / 30.0f);
  EXPECT_FLOAT_EQ(r.GetSnapshotAfter(15.0f / 30.0f).timestamp, 15.0f / 30.0f);
  EXPECT_FLOAT_EQ(r.GetSnapshotAfter(0.51f).timestamp, 16.0f / 30.0f);
  EXPECT_EQ(r.GetSnapshotBefore(0.0f).timestamp, 0.0f);       // none earlier: the first
  EXPECT_FLOAT_EQ(r.GetSnapshotAfter(9.0f).timestamp, 1.0f);  // none later: the last

  r.nitroEvents = {Nitro(0, false), Nitro(0.4f, true)};
  EXPECT_FLOAT_EQ(r.GetNitroSnapshotBefore(0.5f).timestamp, 0.4f);
  EXPECT_EQ(r.GetNitroSnapshotBefore(0.4f).timestamp, 0.0f);
  r.whips.resize(1);
  EXPECT_EQ(r.GetWhipSnapshotBefore(0.0f).timestamp, 0.0f);

  struct Case {
    float crashAt, time, distance;
    bool close;
  };
  for (Case c : std::vector<Case>{{9.5f, 10, 0.5f, true},
                                  {10.5f, 10, 0.5f, true},
                                  {9.4f, 10, 0.5f, false},
                                  {10.6f, 10, 0.5f, false},
                                  {10.0f, 10, 0.0f, true}}) {
    Replay crash = GhostRun(1);
    crash.snapshots[0].timestamp = 0;
    PlayerSnapshot s;
    s.timestamp = c.crashAt;
    s.isCrashing = true;
    crash.snapshots.push_back(s);
    PlayerSnapshot calm;
    calm.timestamp = c.time;
    crash.snapshots.push_back(calm);
    EXPECT_EQ(crash.IsTimeCloseToCrash(c.time, c.distance), c.close) << c.crashAt;
  }
}

namespace {

// The participant side of a ghost, recorded.
struct FakeGhost : GhostParticipant {
  float clock = 0;
  bool crossed = false;
  float raceTime = -1;
  int finishCalls = 0;
  bool burning = false;
  int nitroStates = 0;
  PlayerSnapshot shown;

  float RacePausableTime() const override { return clock; }
  bool hasCrossedFinishLine() const override { return crossed; }
  void SetRaceTime(float t) override { raceTime = t; }
  void SetHasCrossedFinishLine(bool c) override { crossed = c; }
  void OnFinishLineCrossed() override { ++finishCalls; }
  void SetNitroState(const NitroEvent&) override { ++nitroStates; }
  void SetBurningNitro(bool b) override { burning = b; }
  void ApplySnapshot(const PlayerSnapshot& s) override { shown.Copy(s); }
};

}  // namespace

TEST(GhostPlayback, GhostReportsItsCrossingOnceFromTheHalfwayStep) {
  auto run = std::make_shared<Replay>(GhostRun(4));
  run->snapshots[3].hasCrossedFinishLine = true;  // crossed between 2/30 and 3/30
  run->header.versionNumber = 5;
  FakeGhost ghost;
  PlayerReplay drive;
  drive.Init(&ghost, run);
  const float step = 1.0f / 300.0f;
  int crossedAtStep = -1;
  for (int i = 0; i <= 60; ++i) {
    ghost.clock = static_cast<float>(i) * step;
    drive.FixedTick(step);
    if (ghost.crossed && crossedAtStep < 0) crossedAtStep = i;
  }
  // 2.5/30 s is step 25.
  EXPECT_EQ(crossedAtStep, 25);
  EXPECT_EQ(ghost.finishCalls, 1);
  // Past the end the race time stays at the run's last timestamp.
  EXPECT_FLOAT_EQ(ghost.raceTime, 3.0f / 30.0f);
  EXPECT_FLOAT_EQ(X(ghost.shown), 30.0f);
  EXPECT_NEAR(drive.internalTime, 61 * step, 1e-5f);
}

TEST(GhostPlayback, GhostBurnsNitroOnlyWithinItsRecordedChanges) {
  auto run = std::make_shared<Replay>(GhostRun(2));
  run->header.versionNumber = 5;
  run->nitroEvents = {Nitro(0, true), Nitro(12.0f, true), Nitro(14.0f, false), Nitro(16.0f, true)};
  FakeGhost ghost;
  PlayerReplay drive;
  drive.Init(&ghost, run);
  struct Case {
    float time;
    bool burning;
  };
  // At 0 the start entry burns, but never before the start; after the last entry never.
  for (Case c : std::vector<Case>{{0.0f, false}, {13.0f, true}, {15.0f, false}, {16.0f, false}, {17.0f, false}}) {
    ghost.clock = c.time;
    drive.FixedTick(1.0f / 60.0f);
    EXPECT_EQ(ghost.burning, c.burning) << c.time;
  }

  // Runs older than the nitro records leave the participant's nitro alone.
  auto old = std::make_shared<Replay>(GhostRun(2));
  old->header.versionNumber = 2;
  old->nitroEvents = {Nitro(0, true), Nitro(1.0f, true)};
  FakeGhost other;
  PlayerReplay oldDrive;
  oldDrive.Init(&other, old);
  other.clock = 0.5f;
  oldDrive.FixedTick(1.0f / 60.0f);
  EXPECT_EQ(other.nitroStates, 0);
  EXPECT_FALSE(other.burning);
}
