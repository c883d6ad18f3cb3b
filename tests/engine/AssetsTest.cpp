// The asset registry: lookups by key and type, sweeps shared by the asks before them, and an ask
// after a sweep waiting for the next one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Assets.h"
#include "core/Engine.h"

using engine::Assets;

namespace {

// The registry is global state, so it is emptied on both sides of each test and the counts below
// start from zero.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

}  // namespace

TEST_F(AssetsTest, AKeyHoldsOneAssetOfOneType) {
  auto first = Assets::Add("a", std::make_shared<std::string>("first"));
  EXPECT_EQ(Assets::Find<std::string>("a"), first);
  // A key held under another type reads as absent: the lookup gives null, not a cast pointer.
  EXPECT_EQ(Assets::Find<int>("a"), nullptr);
  EXPECT_EQ(Assets::Find<std::string>("b"), nullptr);
  auto second = Assets::Add("a", std::make_shared<std::string>("second"));
  EXPECT_EQ(*Assets::Find<std::string>("a"), "second");
  EXPECT_EQ(Assets::count(), 1);
  // The registry's own hold is left out of this count, and `first` points at the replaced asset,
  // so `second` is the one user.
  EXPECT_EQ(Assets::useCount("a"), 1);
  EXPECT_EQ(Assets::useCount("b"), 0);
  engine::Engine::Reset();
  EXPECT_EQ(Assets::count(), 0);
  EXPECT_EQ(*first, "first") << "users keep what they hold";
}

TEST_F(AssetsTest, AsksBeforeASweepShareItAndALaterAskWaitsForTheNext) {
  Assets::Add("x", std::make_shared<int>(1));
  Assets::Add("y", std::make_shared<int>(2));
  // Nobody kept what Add returned, so x and y have no users. Both asks come before the frame step
  // that sweeps, so each reports the whole sweep's 2, not a share of it.
  const auto one = Assets::UnloadUnusedAssets();
  const auto two = Assets::UnloadUnusedAssets();
  EXPECT_FALSE(one.isDone());
  EXPECT_EQ(one.unloaded(), 0);
  engine::Engine::StepFrame();
  EXPECT_TRUE(one.isDone());
  EXPECT_TRUE(two.isDone());
  EXPECT_EQ(one.unloaded(), 2);
  EXPECT_EQ(two.unloaded(), 2);
  EXPECT_EQ(Assets::count(), 0);

  // While `held` lives, z has a user and the sweep finds nothing to drop.
  auto held = Assets::Add("z", std::make_shared<int>(3));
  const auto later = Assets::UnloadUnusedAssets();
  EXPECT_FALSE(later.isDone());
  engine::Engine::StepFrame();
  EXPECT_TRUE(later.isDone());
  EXPECT_EQ(later.unloaded(), 0);
  EXPECT_EQ(one.unloaded(), 2) << "an earlier sweep's count stays its own";
  EXPECT_TRUE(Assets::Has("z"));
}
