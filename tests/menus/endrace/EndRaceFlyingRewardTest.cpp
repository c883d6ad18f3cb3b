// The end-of-race reward counter: its label, merging, a chain of flights collecting into the last
// one, and a split into one flight per currency that settles once every part has merged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/endrace/EndRaceFlyingReward.h"

namespace {

// Puts all counters under one root, so that flights between them share a coordinate space and
// copies made by a split can be counted as its children.
class EndRaceFlyingRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    root = engine::CreateUIObject("root");
  }
  void TearDown() override { engine::Engine::Reset(); }
  EndRaceFlyingReward* Counter(const std::string& name, float x) {
    EndRaceFlyingReward* c = EndRaceFlyingReward::Make(root->transform(), name);
    engine::AsRect(c->transform())->SetAnchoredPosition({x, 0});
    return c;
  }
  // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.45 becomes 27 frames
  // and 0.6 becomes 36.
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  engine::Handle<engine::GameObject> root;
};

// The order of precedence is hard, soft, rewind, nitro, mod coins, then victory points. The icon
// flag matters only for hard and soft; the next three carry their sprite even without it.
TEST_F(EndRaceFlyingRewardTest, TheLabelShowsTheFirstCurrencyThatApplies) {
  struct Case {
    int32_t soft;
    int64_t rep;
    int32_t hard, rewind, nitro, modCoin, victoryPoints;
    bool icon;
    const char* text;
  };
  const std::vector<Case> cases = {
      {10, 0, 5, 0, 0, 0, 0, true, "<sprite name=currency hard> 5"},
      {10, 0, 5, 0, 0, 0, 0, false, "5"},
      {10, 0, 0, 2, 0, 0, 0, true, "<sprite name=currency soft> 10"},
      {10, 0, 0, 0, 0, 0, 0, false, "10"},
      {0, 0, 0, 2, 7, 0, 0, false, "<sprite name=rewind> 2"},
      {0, 0, 0, 0, 7, 3, 0, false, "<sprite name=nitro> 7"},
      {0, 0, 0, 0, 0, 3, 0, false, "<sprite name=mod_coin> 3"},
      {0, 0, 0, 0, 0, 0, 4, false, "+4"},
      // Experience rides along in merges and splits but is never written.
      {0, 20, 0, 0, 0, 0, 0, true, ""},
  };
  EndRaceFlyingReward* c = Counter("c", 0);
  for (const Case& k : cases) {
    // One counter serves all the cases, so each Init must replace every amount of the case before,
    // or an earlier currency would win the label.
    c->Init(k.soft, k.rep, 0, k.hard, k.rewind, k.nitro, k.modCoin, k.victoryPoints, k.icon);
    EXPECT_EQ(c->rewardLabel->text(), k.text) << k.text;
  }
}

TEST_F(EndRaceFlyingRewardTest, MergingAddsTheCurrenciesAndKeepsVictoryPointsAndTheIconFlag) {
  EndRaceFlyingReward* target = Counter("target", 0);
  EndRaceFlyingReward* other = Counter("other", 0);
  target->Init(100, 5, 0, 0, 0, 0, 0, 2, false);
  other->Init(50, 10, 0, 1, 0, 0, 3, 9, true);
  target->MergeWith(*other);
  EXPECT_EQ(target->soft, 150);
  EXPECT_EQ(target->rep, 15);
  EXPECT_EQ(target->hard, 1);
  EXPECT_EQ(target->modCoin, 3);
  // Victory points stay at the target's 2 instead of becoming 11, and the icon flag is likewise
  // not taken from the other counter.
  EXPECT_EQ(target->victoryPoints, 2);
  EXPECT_FALSE(target->showIcon);
}

// The amounts travel along the chain: b collects 10 and holds 30, then brings these to c for a
// total of 60. The second flight starts only after the first has settled, so b already has a's
// share when it leaves.
TEST_F(EndRaceFlyingRewardTest, ThreeFlightsCollectIntoTheLastOne) {
  EndRaceFlyingReward* a = Counter("a", -400);
  EndRaceFlyingReward* b = Counter("b", 0);
  EndRaceFlyingReward* c = Counter("c", 400);
  a->Init(10, 0, 0, 0, 0, 0, 0, 0, true);
  b->Init(20, 0, 0, 0, 0, 0, 0, 0, true);
  c->Init(30, 0, 0, 0, 0, 0, 0, 0, true);
  bool first = false, second = false;
  a->FlyTo(b, 0.5f).Done([&] { first = true; });
  Seconds(0.45f);
  EXPECT_FALSE(first) << "still flying";
  // At 0.95 seconds the 0.5 second flight has landed and the target's merge clip has played; the
  // landing alone does not settle the promise.
  Seconds(0.5f);
  EXPECT_TRUE(first) << "settled by the target's merge clip";
  EXPECT_FALSE(a->gameObject().activeSelf());
  b->FlyTo(c, 0.5f).Done([&] { second = true; });
  Seconds(1);
  EXPECT_TRUE(second);
  EXPECT_EQ(c->soft, 60);
}

TEST_F(EndRaceFlyingRewardTest, ASplitFliesEachCurrencyToItsTargetAndSettlesAfterAll) {
  EndRaceFlyingReward* source = Counter("source", 0);
  EndRaceFlyingReward* soft = Counter("soft", -500);
  EndRaceFlyingReward* xp = Counter("xp", 0);
  EndRaceFlyingReward* mod = Counter("mod", 500);
  source->Init(0, 20, 0, 0, 0, 0, 3, 0, true);
  bool done = false;
  source->SplitAndFlyTo(0.5f, soft, xp, nullptr, nullptr, nullptr, mod).Done([&] { done = true; });
  // The counter itself carries the experience, a copy beside it the mod coins.
  EXPECT_EQ(source->rep, 20);
  EXPECT_EQ(source->modCoin, 0);
  // The four counters plus one copy: two currencies need two flights, and the source itself makes
  // one of them.
  EXPECT_EQ(root->transform().childCount(), 5);
  // The flights land at 0.5 seconds, but the merge clips are still playing at 0.6. By 1.1 seconds
  // both are over.
  Seconds(0.6f);
  EXPECT_FALSE(done) << "the merges have not played";
  Seconds(0.5f);
  EXPECT_TRUE(done);
  EXPECT_EQ(xp->rep, 20);
  EXPECT_EQ(mod->modCoin, 3);
  // A target was given for soft, but the source holds none, so nothing flies there and the split
  // does not wait for it.
  EXPECT_EQ(soft->soft, 0);
}

TEST_F(EndRaceFlyingRewardTest, ASplitWithoutTargetsSettlesOnTheNextFrame) {
  EndRaceFlyingReward* source = Counter("source", 0);
  source->Init(5, 0, 0, 0, 4, 0, 0, 0, true);
  bool done = false;
  // Soft has no target, nitro is flown only to a nitro target.
  source->SplitAndFlyTo(0.5f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).Done([&] { done = true; });
  // Even with nothing to fly, the split does not settle inside the call, so a caller can attach
  // its callbacks first.
  EXPECT_FALSE(done);
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(done);
}

TEST_F(EndRaceFlyingRewardTest, ADisabledCounterDropsItsFlightForGood) {
  EndRaceFlyingReward* a = Counter("a", 0);
  EndRaceFlyingReward* b = Counter("b", 300);
  a->Init(10, 0, 0, 0, 0, 0, 0, 0, true);
  bool settled = false;
  // Finally is used because it would run on success and on failure alike. Its silence shows that
  // the promise never settles, so nothing that must happen may depend on it once the counter is
  // disabled.
  a->FlyTo(b, 0.5f).Finally([&] { settled = true; });
  a->Disable();
  // Two seconds are well past the end of the 0.5 second flight and its merge, so a flight that was
  // merely delayed would have shown up.
  Seconds(2);
  EXPECT_FALSE(settled);
  EXPECT_EQ(b->soft, 0);
}

}  // namespace
