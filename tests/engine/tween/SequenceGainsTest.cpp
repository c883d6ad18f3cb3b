// Prepending, callbacks at a time of the timeline, incremental loops, shakes and punches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tween/Shake.h"
#include "engine/EngineTest.h"
#include "engine/tween/TweenTestUtil.h"

using namespace engine;

namespace {

class SequenceGainsTest : public EngineTest {};

// Each entry: (frame it began moving, frame it ended).
TEST_F(SequenceGainsTest, PrependPlaysFirstAndMovesTheRestLater) {
  TweenLog a, b, c;
  auto s = Sequence::Create();
  s.Append(a.Make(10)).Append(b.Make(10)).Prepend(c.Make(20));
  EXPECT_FLOAT_EQ(s.Duration(), 40 / 60.0f);
  Engine::StepFrames(45);
  EXPECT_EQ(c.StartFrame(), 0);
  EXPECT_EQ(c.completes, std::vector<int64_t>{20});
  EXPECT_EQ(a.StartFrame(), 20);
  EXPECT_EQ(a.completes, std::vector<int64_t>{30});
  EXPECT_EQ(b.completes, std::vector<int64_t>{40});
}

TEST_F(SequenceGainsTest, AJoinAfterAPrependPlaysWithIt) {
  TweenLog a, b, c;
  auto s = Sequence::Create();
  s.Append(a.Make(10)).Prepend(b.Make(20)).Join(c.Make(5));
  Engine::StepFrames(35);
  EXPECT_EQ(b.StartFrame(), 0);
  EXPECT_EQ(c.StartFrame(), 0);
  EXPECT_EQ(c.completes, std::vector<int64_t>{5});
  EXPECT_EQ(a.completes, std::vector<int64_t>{30});
}

TEST_F(SequenceGainsTest, CallbacksFireWhenTheTimelineReachesThemOncePerLoop) {
  std::vector<std::pair<std::string, int64_t>> calls;
  auto note = [&](std::string what) { return [&calls, what] { calls.emplace_back(what, Time::frameCount()); }; };
  TweenLog a;
  auto s = Sequence::Create();
  s.Append(a.Make(30)).InsertCallback(0.25f, note("quarter")).InsertCallback(1.0f, note("late"));
  s.SetLoops(2);
  EXPECT_FLOAT_EQ(s.Duration(false), 1.0f) << "a callback past the end lengthens the sequence";
  Engine::StepFrames(120);
  const std::vector<std::pair<std::string, int64_t>> want = {
      {"quarter", 15}, {"late", 60}, {"quarter", 75}, {"late", 120}};
  EXPECT_EQ(calls, want);
}

TEST_F(SequenceGainsTest, AJoinAfterACallbackStartsAtItsTime) {
  TweenLog a, b;
  auto s = Sequence::Create();
  s.Append(a.Make(30)).InsertCallback(0.25f, [] {}).Join(b.Make(10));
  Engine::StepFrames(40);
  EXPECT_EQ(b.StartFrame(), 15);
  EXPECT_EQ(b.completes, std::vector<int64_t>{25});
}

TEST_F(SequenceGainsTest, ACallbackOnAStartedSequenceIsRefused) {
  auto s = Sequence::Create();
  s.AppendInterval(1);
  Engine::StepFrame();
  bool called = false;
  s.InsertCallback(0.5f, [&] { called = true; });
  Engine::StepFrames(70);
  EXPECT_FALSE(called);
}

// Loop k reports k + its eased progress, so a lerp by it carries on where the last loop ended.
TEST_F(SequenceGainsTest, IncrementalLoopsCarryOn) {
  struct Case {
    LoopType type;
    float atMidSecond, atEnd;
  };
  const Case cases[] = {
      {LoopType::Incremental, 1.5f, 3.0f},
      {LoopType::Restart, 0.5f, 1.0f},
      {LoopType::Yoyo, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TweenLog log;
    const int64_t f0 = Time::frameCount();
    log.Make(20).SetLoops(3, c.type);
    Engine::StepFrames(30);
    EXPECT_NEAR(log.At(f0 + 30), c.atMidSecond, 1e-5f);
    Engine::StepFrames(30);
    EXPECT_NEAR(log.Last(), c.atEnd, 1e-5f);
    EXPECT_EQ(log.completes, std::vector<int64_t>{f0 + 60});
  }
}

TEST_F(SequenceGainsTest, IncrementalSequencesRestartTheirItems) {
  TweenLog a;
  auto s = Sequence::Create();
  s.Append(a.Make(10)).SetLoops(2, LoopType::Incremental);
  Engine::StepFrames(15);
  EXPECT_NEAR(a.At(15), 0.5f, 1e-5f);
  Engine::StepFrames(5);
  EXPECT_EQ(a.completes, (std::vector<int64_t>{10, 20}));
}

// Shakes and punches end exactly where they began, stay within their strength and do move.
TEST_F(SequenceGainsTest, ShakesAndPunchesEndWhereTheyStarted) {
  struct Case {
    const char* name;
    bool punch;
    float seconds;
    int vibrato;
    float extra;  // randomness or elasticity
  };
  const Case cases[] = {
      {"shake", false, 1.0f, 10, 90},         {"shake without spread", false, 0.5f, 4, 0},
      {"short shake", false, 0.05f, 10, 180}, {"punch", true, 1.0f, 10, 1},
      {"stiff punch", true, 0.5f, 6, 0},      {"no vibrato", true, 1.0f, 0, 0.5f},
  };
  const Vector3 strength{0, 0, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> seen;
    auto report = [&](Vector3 v) { seen.push_back(v); };
    Tween t = c.punch ? Punch(c.seconds, strength, c.vibrato, c.extra, report)
                      : Shake(c.seconds, strength, c.vibrato, c.extra, report, true, 7);
    Engine::StepFrames(static_cast<int>(c.seconds * 60) + 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Vector3::zero());
    EXPECT_TRUE(t.IsComplete());
    float most = 0;
    for (const Vector3& v : seen) {
      EXPECT_NEAR(v.x, 0, 1e-6f) << "an axis of no strength stays";
      most = std::max(most, std::abs(v.z));
    }
    EXPECT_LE(most, 30.0f + 1e-4f);
    EXPECT_GT(most, 0.0f);
  }
}

TEST_F(SequenceGainsTest, PunchSwingsBackByItsElasticityAndShrinks) {
  const auto stiff = PunchPath(1, {10, 0, 0}, 4, 0);
  const auto loose = PunchPath(1, {10, 0, 0}, 4, 1);
  ASSERT_EQ(stiff.size(), 5u);
  EXPECT_FLOAT_EQ(stiff[1].x, 10);
  EXPECT_FLOAT_EQ(stiff[2].x, 0) << "no elasticity: it never passes its start";
  EXPECT_LT(loose[2].x, 0);
  EXPECT_GT(loose[3].x, 0);
  EXPECT_LT(loose[3].x, loose[1].x);
  EXPECT_EQ(SamplePath(loose, 0), Vector3::zero());
  EXPECT_EQ(SamplePath(loose, 1), Vector3::zero());
  EXPECT_FLOAT_EQ(SamplePath(loose, 0.125f).x, 5);
  // The same seed shakes the same way.
  EXPECT_EQ(ShakePath(1, {1, 1, 1}, 10, 90, true, 3), ShakePath(1, {1, 1, 1}, 10, 90, true, 3));
}

}  // namespace
