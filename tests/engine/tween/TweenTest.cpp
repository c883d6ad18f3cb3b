// Tweens and sequences: eases, delays, loops, timeline placement, kills, timeScale and unscaled
// time, pause, refusals, throwing callbacks, Reset.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "core/Log.h"
#include "engine/tween/TweenTestUtil.h"

using namespace engine;

namespace {

class TweenTest : public EngineTest {};

TEST(EaseTest, CurvesHitTheirEndsAndKnownMidpoints) {
  struct Case {
    Ease ease;
    float quarter, half;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutQuad, 0.125f, 0.5f},
      {Ease::InCubic, 0.015625f, 0.125f},
      {Ease::OutCubic, 0.578125f, 0.875f},
      {Ease::InOutCubic, 0.0625f, 0.5f},
      {Ease::InSine, 0.0761205f, 0.2928932f},
      {Ease::OutSine, 0.3826834f, 0.7071068f},
      {Ease::InOutSine, 0.1464466f, 0.5f},
      {Ease::OutBack, 0.8174097f, 1.0876975f},
      {Ease::InOutExpo, 0.015625f, 0.5f},
      {Ease::InCirc, 0.0317542f, 0.1339746f},
      {Ease::OutCirc, 0.6614378f, 0.8660254f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
  }
}

TEST_F(TweenTest, RunsForItsDurationAfterItsDelayAndEndsOnce) {
  TweenLog log;
  auto t = log.Make(30).SetDelay(0.25f).SetEase(Ease::InQuad);
  Engine::StepFrames(14);
  EXPECT_TRUE(log.updates.empty());  // still in its delay
  Engine::StepFrames(16);
  EXPECT_NEAR(log.At(30), 0.25f, 1e-5f);  // half way, eased
  Engine::StepFrames(14);
  EXPECT_TRUE(log.completes.empty());
  Engine::StepFrame();
  EXPECT_EQ(log.completes, std::vector<int64_t>{45});
  EXPECT_FLOAT_EQ(log.Last(), 1.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());
  const size_t shown = log.updates.size();
  Engine::StepFrames(10);
  EXPECT_EQ(log.updates.size(), shown);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A curve ease gives the curve's value at each progress, overshoot included; its ends are the
// curve's, not 0 and 1.
TEST_F(TweenTest, ACurveEaseFollowsItsCurve) {
  TweenLog log;
  log.Make(30).SetEase(AnimationCurve::Linear({{0.0f, 0.0f}, {0.5f, 1.2f}, {1.0f, 1.0f}}));
  Engine::StepFrames(15);
  EXPECT_NEAR(log.At(15), 1.2f, 1e-5f);
  Engine::StepFrames(15);
  EXPECT_NEAR(log.At(30), 1.0f, 1e-5f);
  EXPECT_EQ(log.completes, std::vector<int64_t>{30});
  EXPECT_NEAR(Evaluate(Ease::Custom, 0.3f), 0.3f, 1e-6f) << "the ease alone is linear";
}

TEST_F(TweenTest, ATweenMadeDuringAFrameMovesFromTheNext) {
  TweenLog log;
  auto go = GameObject::Create("maker");
  auto* p = go->AddComponent<Probe>();
  p->update = [&](Probe&) {
    if (Time::frameCount() == 1) log.Make(2);
  };
  Engine::StepFrame();
  EXPECT_TRUE(log.updates.empty());
  Engine::StepFrames(2);
  EXPECT_EQ(log.completes, std::vector<int64_t>{3});
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<std::pair<int64_t, float>> samples;  // frame, progress shown
    int64_t completeFrame;                           // -1: never within the run
  };
  const Case cases[] = {
      {3, LoopType::Restart, {{5, 0.5f}, {12, 0.2f}, {25, 0.5f}, {30, 1.0f}}, 30},
      {2, LoopType::Yoyo, {{5, 0.5f}, {10, 1.0f}, {13, 0.7f}, {20, 0.0f}}, 20},
      {3, LoopType::Yoyo, {{15, 0.5f}, {25, 0.5f}, {30, 1.0f}}, 30},
      {-1, LoopType::Restart, {{105, 0.5f}, {118, 0.8f}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loops);
    Engine::Reset();
    TweenLog log;
    auto t = log.Make(10).SetLoops(c.loops, c.type);
    Engine::StepFrames(120);
    for (auto& [frame, value] : c.samples) EXPECT_NEAR(log.At(frame), value, 1e-5f) << "frame " << frame;
    if (c.completeFrame < 0) {
      EXPECT_TRUE(log.completes.empty());
      EXPECT_TRUE(t.IsActive());
      t.Kill(true);  // ends with the loop it is in
      EXPECT_EQ(log.completes, std::vector<int64_t>{120});
      EXPECT_FLOAT_EQ(log.Last(), 1.0f);
    } else {
      EXPECT_EQ(log.completes, std::vector<int64_t>{c.completeFrame});
    }
  }
}

TEST_F(TweenTest, ALoopingSequenceReplaysItsItems) {
  TweenLog a, b, seq;
  auto s = Sequence::Create();
  s.Append(a.Make(10)).Append(b.Make(10));
  s.SetLoops(2, LoopType::Restart).OnComplete([&] { seq.completes.push_back(Time::frameCount()); });
  Engine::StepFrames(50);
  EXPECT_EQ(a.completes, (std::vector<int64_t>{10, 30}));
  EXPECT_EQ(b.completes, (std::vector<int64_t>{20, 40}));
  EXPECT_EQ(seq.completes, std::vector<int64_t>{40});
  EXPECT_NEAR(a.At(25), 0.5f, 1e-5f);  // second loop, from the start again

  Engine::Reset();
  TweenLog c, d;
  auto y = Sequence::Create();
  y.Append(c.Make(10)).Append(d.Make(10));
  y.SetLoops(2, LoopType::Yoyo);
  Engine::StepFrames(40);
  EXPECT_NEAR(d.At(25), 0.5f, 1e-5f);  // going back through the second item
  EXPECT_EQ(c.At(25), -1.0f);          // the first is not reached yet on the way back
  EXPECT_NEAR(c.At(35), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(c.Last(), 0.0f);
  EXPECT_EQ(c.completes, std::vector<int64_t>{10});  // not again on the way back
  EXPECT_FALSE(y.IsActive());
}

TEST_F(TweenTest, AppendAndJoinPlaceItemsOnTheTimeline) {
  // Ops: 'A' append, 'J' join, 'I' interval (frames), 'D' append with a delay of 5 frames.
  struct Op {
    char kind;
    int frames;
  };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<std::pair<int64_t, int64_t>> spans;  // (start, end) frame of each tween
    int64_t total;
  };
  const Case cases[] = {
      {"append, append", {{'A', 10}, {'A', 20}}, {{0, 10}, {10, 30}}, 30},
      {"append, join", {{'A', 10}, {'J', 20}}, {{0, 10}, {0, 20}}, 20},
      {"append after the longest", {{'A', 20}, {'J', 10}, {'A', 10}}, {{0, 20}, {0, 10}, {20, 30}}, 30},
      {"join the joined", {{'A', 10}, {'J', 5}, {'J', 8}}, {{0, 10}, {0, 5}, {0, 8}}, 10},
      {"join first", {{'J', 10}, {'J', 5}}, {{0, 10}, {0, 5}}, 10},
      {"interval, append", {{'A', 10}, {'I', 5}, {'A', 10}}, {{0, 10}, {15, 25}}, 25},
      {"interval, join", {{'A', 10}, {'I', 5}, {'J', 10}}, {{0, 10}, {10, 20}}, 20},
      {"append with delay", {{'A', 10}, {'D', 10}}, {{0, 10}, {15, 25}}, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    std::vector<TweenLog> logs(c.ops.size());
    std::vector<int64_t> seqDone;
    auto s = Sequence::Create();
    s.OnComplete([&] { seqDone.push_back(Time::frameCount()); });
    size_t n = 0;
    for (const auto& op : c.ops) {
      if (op.kind == 'I') {
        s.AppendInterval(op.frames / 60.0f);
        continue;
      }
      auto t = logs[n++].Make(op.frames);
      if (op.kind == 'D') t.SetDelay(5 / 60.0f);
      if (op.kind == 'J')
        s.Join(t);
      else
        s.Append(t);
    }
    EXPECT_NEAR(s.Duration(), c.total / 60.0f, 1e-6f);
    Engine::StepFrames(static_cast<int>(c.total) + 10);
    ASSERT_EQ(c.spans.size(), n);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(logs[i].StartFrame(), c.spans[i].first) << "tween " << i;
      EXPECT_EQ(logs[i].completes, std::vector<int64_t>{c.spans[i].second}) << "tween " << i;
    }
    EXPECT_EQ(seqDone, std::vector<int64_t>{c.total});
  }
}

TEST_F(TweenTest, MixedSequenceEndsExactlyAtItsSummedTime) {
  // 0.25 + max(0.5, 0.3, nested 0.2 + 0.2) + 0.1 + 0.15 = 1 s: frame 60, not 59 or 61.
  std::vector<int64_t> done;
  auto inner = Sequence::Create();
  inner.Append(Tween::Create(0.2f)).Append(Tween::Create(0.2f));
  auto s = Sequence::Create();
  s.Append(Tween::Create(0.25f)).Append(Tween::Create(0.5f)).Join(Tween::Create(0.3f)).Join(inner);
  s.AppendInterval(0.1f).Append(Tween::Create(0.15f));
  s.OnComplete([&] { done.push_back(Time::frameCount()); });
  for (int i = 0; i < 70; ++i) Engine::StepFrame(1.0 / 60.0);
  EXPECT_EQ(done, std::vector<int64_t>{60});
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsEveryCallbackOfThatTarget) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    Engine::Reset();
    int x = 0, y = 0;
    TweenLog x1, x2, y1, nestedX, nestedOther;
    x1.Make(30).SetTarget(&x);
    y1.Make(30).SetTarget(&y);
    auto s = Sequence::Create();
    std::vector<int64_t> seqDone;
    s.Append(nestedX.Make(20).SetTarget(&x)).Join(nestedOther.Make(20));
    s.OnComplete([&] { seqDone.push_back(Time::frameCount()); });
    // Killed from another tween's callback within a frame: x2 is later in the list.
    Tween::Create(1.0f).OnUpdate([&](float) {
      if (Time::frameCount() == 5) {
        EXPECT_EQ(Tweens::Kill(&x, complete), 3);
      }
    });
    x2.Make(30).SetTarget(&x);

    Engine::StepFrames(5);
    // Not moved on the frame of the kill; killed with completion, only shown at its end.
    EXPECT_EQ(x2.updates.size(), complete ? 5u : 4u);
    const size_t shown1 = x1.updates.size(), shown2 = x2.updates.size(), shownN = nestedX.updates.size();
    Engine::StepFrames(40);
    const std::vector<int64_t> atKill = complete ? std::vector<int64_t>{5} : std::vector<int64_t>{};
    for (auto* log : {&x1, &x2, &nestedX}) {
      EXPECT_EQ(log->completes, atKill);
      if (complete) {
        EXPECT_FLOAT_EQ(log->Last(), 1.0f);
      }
    }
    EXPECT_EQ(x1.updates.size(), shown1);
    EXPECT_EQ(x2.updates.size(), shown2);
    EXPECT_EQ(nestedX.updates.size(), shownN);
    EXPECT_EQ(y1.completes, std::vector<int64_t>{30});
    EXPECT_EQ(nestedOther.completes, std::vector<int64_t>{20});  // the sequence goes on
    EXPECT_EQ(seqDone, std::vector<int64_t>{20});
  }
}

TEST_F(TweenTest, KillingASequenceSilencesItsItems) {
  TweenLog a, b;
  bool done = false;
  auto s = Sequence::Create();
  s.Append(a.Make(10)).Append(b.Make(10)).OnComplete([&] { done = true; });
  Engine::StepFrames(5);
  s.Kill();
  Engine::StepFrames(30);
  EXPECT_EQ(a.updates.size(), 5u);
  EXPECT_TRUE(a.completes.empty());
  EXPECT_TRUE(b.updates.empty());
  EXPECT_FALSE(done);

  Engine::Reset();
  TweenLog c, d;
  auto t = Sequence::Create();
  t.Append(c.Make(10)).Append(d.Make(10)).OnComplete([&] { done = true; });
  Engine::StepFrames(5);
  t.Kill(true);  // every item reaches its end, in order, then the sequence
  EXPECT_EQ(c.completes, std::vector<int64_t>{5});
  EXPECT_EQ(d.completes, std::vector<int64_t>{5});
  EXPECT_FLOAT_EQ(d.Last(), 1.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, TimeScaleAndUnscaledTime) {
  struct Case {
    float timeScale;
    bool unscaled;
    int64_t completeFrame;  // -1: not within 60 frames
  };
  const Case cases[] = {
      {1.0f, false, 10}, {0.5f, false, 20}, {2.0f, false, 5}, {0.0f, false, -1}, {0.0f, true, 10}, {0.5f, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeScale << (c.unscaled ? " unscaled" : ""));
    Engine::Reset();
    Time::SetTimeScale(c.timeScale);
    TweenLog log;
    log.Make(10).SetUnscaledTime(c.unscaled);
    Engine::StepFrames(60);
    if (c.completeFrame < 0) {
      EXPECT_TRUE(log.updates.empty());
    } else {
      EXPECT_EQ(log.completes, std::vector<int64_t>{c.completeFrame});
    }
  }
}

TEST_F(TweenTest, HeldByTimeScaleZeroOrPauseThenGoesOnWhereItWas) {
  TweenLog log;
  auto t = log.Make(10);
  Engine::StepFrames(4);
  Time::SetTimeScale(0);
  Engine::StepFrames(30);
  EXPECT_EQ(log.updates.size(), 4u);
  Time::SetTimeScale(1);
  t.Pause();
  Engine::StepFrames(30);
  EXPECT_EQ(log.updates.size(), 4u);
  t.Play();
  Engine::StepFrame();
  EXPECT_NEAR(log.Last(), 0.5f, 1e-5f);
  Engine::StepFrames(5);
  EXPECT_EQ(log.completes, std::vector<int64_t>{70});
}

TEST_F(TweenTest, ItemsAreRefusedOnceTheyOrTheSequenceHaveStarted) {
  LogCapture capture;
  auto running = Tween::Create(1.0f);
  auto s = Sequence::Create();
  auto first = Tween::Create(0.5f);
  s.Append(first);
  Engine::StepFrame();
  s.Append(Tween::Create(1.0f));  // the sequence has started
  auto other = Sequence::Create();
  other.Append(running);  // the tween has started
  other.Append(first);    // already in a sequence
  other.Append(other);    // itself
  EXPECT_EQ(capture.Count(LogLevel::Warning), 4);
  EXPECT_NEAR(s.Duration(), 0.5f, 1e-6f);
  EXPECT_NEAR(other.Duration(), 0.0f, 1e-6f);
  EXPECT_TRUE(running.IsActive());  // still playing on its own
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndOnlyItsTweenStops) {
  LogCapture capture;
  auto bad = Tween::Create(1.0f, [](float) { throw std::runtime_error("boom"); });
  TweenLog good;
  good.Make(10);
  Engine::StepFrames(10);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(good.completes, std::vector<int64_t>{10});
}

TEST_F(TweenTest, ResetDropsTweensWithoutCallbacks) {
  TweenLog log;
  auto t = log.Make(10);
  Engine::StepFrames(3);
  Engine::Reset();
  EXPECT_FALSE(t.IsActive());
  Engine::StepFrames(20);
  EXPECT_EQ(log.updates.size(), 3u);
  EXPECT_TRUE(log.completes.empty());
  // Time restarts at 0 after the reset: a new tween takes its full length, not a jump.
  TweenLog fresh;
  fresh.Make(10);
  Engine::StepFrames(9);
  EXPECT_TRUE(fresh.completes.empty());
  Engine::StepFrame();
  EXPECT_EQ(fresh.completes.size(), 1u);
}

}  // namespace
