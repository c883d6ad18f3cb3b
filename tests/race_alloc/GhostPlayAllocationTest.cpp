// A ghost's lookups allocate nothing per step: a whole race of fixed steps, rewinds and scrubs
// over a long run, with every operator new of the process counted (hence a program of its own).

#include <gtest/gtest.h>

#include <memory>

#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "shared/HeapCount.h"

namespace {

struct QuietGhost : GhostParticipant {
  float clock = 0;
  bool crossed = false;
  PlayerSnapshot shown;
  float RacePausableTime() const override { return clock; }
  bool hasCrossedFinishLine() const override { return crossed; }
  void SetRaceTime(float) override {}
  void SetHasCrossedFinishLine(bool c) override { crossed = c; }
  void OnFinishLineCrossed() override {}
  void SetNitroState(const NitroEvent&) override {}
  void SetBurningNitro(bool) override {}
  void ApplySnapshot(const PlayerSnapshot& s) override { shown.Copy(s); }
};

}  // namespace

TEST(GhostPlayAllocation, StepsRewindsAndScrubsAllocateNothing) {
  auto run = std::make_shared<Replay>();
  for (int i = 0; i < 1800; ++i) {
    PlayerSnapshot s;
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {static_cast<float>(i), 0};
    s.hasCrossedFinishLine = i == 1799;
    run->snapshots.push_back(s);
  }
  for (int i = 0; i < 40; ++i) {
    WhipEvent w;
    w.timestamp = 1.5f * static_cast<float>(i);
    run->whips.push_back(w);
    NitroEvent n;
    n.timestamp = 1.5f * static_cast<float>(i);
    n.isBurningNitro = (i % 2) == 1;
    run->nitroEvents.push_back(n);
  }
  QuietGhost ghost;
  PlayerReplay drive;
  drive.Init(&ghost, run);

  const long long before = testkit::HeapAllocations();
  const float step = 1.0f / 60.0f;
  for (int i = 0; i < 4000; ++i) {
    ghost.clock = static_cast<float>(i) * step;
    if (i % 500 == 499) ghost.clock -= 3.0f;  // rewind
    if (i % 900 == 899) ghost.clock = 45.0f;  // scrub ahead
    drive.FixedTick(step);
    run->IsTimeCloseToCrash(ghost.clock, 0.5f);
  }
  EXPECT_EQ(testkit::HeapAllocations() - before, 0);
  EXPECT_TRUE(ghost.crossed);
}
