// The background duel deleter as this build runs it (every duel endpoint switched off): which
// jobs end at once, which go after their one refused request, what a cancel leaves of the
// current duel, and that stopping the registered cancel leaves delete jobs alone.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "menus/duels/VersusDeleter.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

class VersusDeleterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
};

TEST_F(VersusDeleterTest, EachJobEndsAndItsObjectGoes) {
  struct Case {
    const char* what;
    std::function<VersusDeleter*()> start;
    int frames;  // frames after which the object is gone
  };
  const Case cases[] = {
      {"a delete without the opponent's id sends nothing", [] { return VersusDeleter::DeleteChallenge("c1", ""); }, 1},
      {"a bot delete without an id sends nothing", [] { return VersusDeleter::DeleteBotChallenge(""); }, 1},
      // The refusal comes a frame after the request.
      {"a delete is refused once", [] { return VersusDeleter::DeleteChallenge("c1", "c2"); }, 3},
      {"a bot delete is refused once", [] { return VersusDeleter::DeleteBotChallenge("c1"); }, 3},
      {"a cancel is refused once", [] { return VersusDeleter::CancelChallenge("c1", "c2", 7); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Handle<VersusDeleter> job(c.start());
    ASSERT_TRUE(job);
    EXPECT_FALSE(job->isDone());
    engine::Engine::StepFrames(c.frames);
    EXPECT_FALSE(job) << "gone after " << c.frames << " frames";
    EXPECT_EQ(VersusDeleter::deleterInstance(), nullptr);
  }
}

TEST_F(VersusDeleterTest, ARefusedCancelLeavesTheCurrentDuelInPlace) {
  PlayerData().versus.data.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}});
  engine::Handle<VersusDeleter> job(VersusDeleter::CancelChallenge("c1", "", std::nullopt));
  EXPECT_EQ(VersusDeleter::deleterInstance(), job.Get());
  engine::Engine::StepFrames(4);
  EXPECT_FALSE(job);
  EXPECT_EQ(PlayerData().versus.data.currentChallengeId.str(), "c1");
}

TEST_F(VersusDeleterTest, AbortStopsOnlyTheRegisteredCancel) {
  engine::Handle<VersusDeleter> cancel(VersusDeleter::CancelChallenge("c1", "c2", std::nullopt));
  VersusDeleter::Abort();
  EXPECT_TRUE(cancel->isDone());
  EXPECT_EQ(VersusDeleter::deleterInstance(), nullptr);

  engine::Handle<VersusDeleter> remove(VersusDeleter::DeleteChallenge("c3", "c4"));
  VersusDeleter::Abort();
  EXPECT_TRUE(remove->isDeleting) << "delete jobs are never registered";
  engine::Engine::StepFrame();
  EXPECT_FALSE(cancel) << "the stopped cancel goes on its next frame without a request";
  EXPECT_TRUE(remove);
}

}  // namespace
