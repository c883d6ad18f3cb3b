// GraphicsUtil::AddAnimation: the first animation is appended, the rest join it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTest.h"
#include "engine/render/GraphicsUtil.h"
#include "engine/tween/TweenTestUtil.h"

using namespace engine;

namespace {

class AddAnimationTest : public EngineTest {};

TEST_F(AddAnimationTest, FirstIsAppendedTheRestJoinIt) {
  struct Case {
    std::vector<bool> hasAddedFirst;
    std::vector<int> frames;
    std::vector<int64_t> starts;
    int64_t total;
  };
  const Case cases[] = {
      {{false, true, true}, {10, 20, 5}, {0, 0, 0}, 20},  // the usual use: all together
      {{false, false}, {10, 20}, {0, 10}, 30},
      {{false, true, false, true}, {10, 5, 10, 20}, {0, 0, 10, 10}, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    Engine::Reset();
    std::vector<TweenLog> logs(c.frames.size());
    auto s = Sequence::Create();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      auto returned = ZarnothUtils::GraphicsUtil::AddAnimation(s, logs[i].Make(c.frames[i]), c.hasAddedFirst[i]);
      EXPECT_TRUE(returned == s);
    }
    EXPECT_NEAR(s.Duration(), c.total / 60.0f, 1e-6f);
    Engine::StepFrames(static_cast<int>(c.total) + 5);
    for (size_t i = 0; i < logs.size(); ++i) {
      EXPECT_EQ(logs[i].StartFrame(), c.starts[i]) << i;
      EXPECT_EQ(logs[i].completes, std::vector<int64_t>{c.starts[i] + c.frames[i]}) << i;
    }
  }
}

}  // namespace
