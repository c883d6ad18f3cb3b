// The currency flight into the top bar: how many icons an amount flies, which counters it pauses
// and when they count again (the first arrival, or the flight going away), and where it starts.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/ParticleAttractor.h"
#include "userdata/Reward.h"

namespace {

using Currency = TopBarView::Currency;

// A bar with five targets along its top and a flight of its own; it records its pause flags.
class FakeTopBar : public TopBarView {
 public:
  bool isActive() const override { return true; }
  void SetActive(bool) override {}
  void Show() override {}
  void EnableBackButton(bool) override {}
  void OnClickCloseSafe() override {}
  void MoveToFront() override {}
  void InitProfile() override {}
  // The currency's enum value is the index into the arrays, so the order in which SetUp fills the
  // targets must follow the enum.
  engine::Transform* particleTarget(Currency c) override { return targets[static_cast<int>(c)]; }
  bool isCountPaused(Currency c) const override { return paused[static_cast<int>(c)]; }
  void SetCountPaused(Currency c, bool p) override { paused[static_cast<int>(c)] = p; }
  CurrencyParticlesToTopBar* particlesToTopBar() override { return flight; }

  std::array<engine::Transform*, 5> targets{};
  std::array<bool, 5> paused{};
  CurrencyParticlesToTopBar* flight = nullptr;
};

// Each test gets a fresh engine, a fake bar that the UI services hand out, one flight below the
// bar's root and five landing points. The bar lives in the fixture, so its pause flags can still
// be read after the flight has been destroyed.
class CurrencyFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is reset before anything is created, since the objects made below belong to the
    // engine's current world.
    engine::Engine::Reset();
    services->topBar = [this] { return &bar; };
    root = engine::CreateUIObject("TopBar");
    for (int i = 0; i < 5; ++i) {
      auto target = engine::GameObject::Create("Target");
      // The targets stand at x = -400, -200, 0, 200 and 400, all at height 500, so each currency
      // has a landing point of its own.
      target->transform().SetPosition({-400.0f + 200 * i, 500, 0});
      bar.targets[i] = &target->transform();
    }
    bar.flight = CurrencyParticlesToTopBar::Build(root->transform());
    // A fixed seed makes the random icon counts the same in every run.
    bar.flight->SeedRandom(7);
    start = engine::GameObject::Create("Reward");
    start->transform().SetPosition({0, -300, 25});
  }
  void TearDown() override { engine::Engine::Reset(); }

  static bool Paused(const FakeTopBar& b, Currency c) { return b.paused[static_cast<int>(c)]; }

  ServicesScope<UIServices> services;
  FakeTopBar bar;
  engine::Handle<engine::GameObject> root, start;
};

TEST_F(CurrencyFlightTest, IconsPerAmount) {
  std::mt19937 random(1);
  // Below 20 there is one icon for each unit, and zero or a negative amount gives none. From 20 on
  // the count is drawn from a range.
  for (int amount : {1, 5, 19}) EXPECT_EQ(CurrencyParticlesToTopBar::IconCount(amount, random), amount);
  EXPECT_EQ(CurrencyParticlesToTopBar::IconCount(0, random), 0);
  EXPECT_EQ(CurrencyParticlesToTopBar::IconCount(-3, random), 0);
  struct Case {
    int amount, low, high;
  };
  // The limits match the whole square root of the amount and one and a half times that, rounded
  // down. For 1000 the root is 31 and 1.5 x 31 = 46.5 gives 46; for 20 it is 4 and 6.
  for (const Case& c : {Case{20, 4, 6}, Case{100, 10, 15}, Case{1000, 31, 46}}) {
    std::set<int> seen;
    // The widest range holds 16 values, so 400 draws are plenty to meet both of its ends if they
    // are spread evenly.
    for (int i = 0; i < 400; ++i) {
      const int n = CurrencyParticlesToTopBar::IconCount(c.amount, random);
      ASSERT_GE(n, c.low) << c.amount;
      ASSERT_LE(n, c.high) << c.amount;
      seen.insert(n);
    }
    EXPECT_TRUE(seen.count(c.low) && seen.count(c.high)) << c.amount << ": both ends are drawn";
  }
}

TEST_F(CurrencyFlightTest, NineteenCoinsFlyNineteenIconsTwentyFlyFourToSix) {
  bar.flight->PlaySoftCurrencyToTopBar(start->transform(), bar.targets[0], 19);
  bar.flight->PlayHardCurrencyToTopBar(start->transform(), bar.targets[1], 20);
  // The icons are counted after one step, which gives the particle systems the chance to emit
  // them.
  engine::Engine::StepFrame();
  EXPECT_EQ(bar.flight->softCurrencyParticleSystem->particleCount(), 19);
  const int hard = bar.flight->hardCurrencyParticleSystem->particleCount();
  EXPECT_GE(hard, 4);
  EXPECT_LE(hard, 6);
}

TEST_F(CurrencyFlightTest, OnlyTheRewardsCurrenciesPauseAndTheFirstArrivalResumes) {
  Reward reward;
  reward.soft = 50;
  reward.hard = 0;
  // This call is given neither bar nor flight. It reaches both through the UI services, which
  // SetUp has pointed at the fake.
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&start->transform(), &reward);
  EXPECT_TRUE(Paused(bar, Currency::Soft));
  for (Currency c : {Currency::Hard, Currency::Nitro, Currency::Rewind, Currency::ModCoin})
    EXPECT_FALSE(Paused(bar, c)) << static_cast<int>(c);
  EXPECT_EQ(bar.flight->particleAttractorSoft->target, bar.targets[0]);
  EXPECT_FALSE(bar.flight->hardCurrencyParticleSystem->isPlaying());

  // Paused while every icon still flies, and on the step the first one arrives (the live count
  // is taken before arrivals drop); counting again on the step after.
  int peak = 0, frames = 0, firstArrival = -1;
  // The limit of 600 steps keeps the test from hanging if the pause is never lifted; the assert
  // after the loop then reports it.
  for (; frames < 600 && Paused(bar, Currency::Soft); ++frames) {
    engine::Engine::StepFrame();
    const int alive = bar.flight->particleAttractorSoft->particlesAlive();
    // The count is compared with the peak before the peak is raised, so a growing number of icons
    // never looks like an arrival. Only the first drop is kept.
    if (alive < peak && firstArrival < 0) firstArrival = frames;
    peak = std::max(peak, alive);
  }
  ASSERT_FALSE(Paused(bar, Currency::Soft)) << "the first arrival clears the pause";
  // The counter is raised once more after the step that cleared the pause, so that step has index
  // frames - 1. With the first drop seen in step 40, the pause clears in step 41, the loop leaves
  // with 42, and 42 - 1 = 40 + 1.
  EXPECT_EQ(frames - 1, firstArrival + 1) << "cleared on the step after the first arrival";
  // An amount of 50 has the whole root 7, and 1.5 x 7 = 10.5 gives the upper limit 10.
  EXPECT_GE(peak, 7);
  EXPECT_LE(peak, 10);
  EXPECT_GT(firstArrival, 10) << "the icons take their time";
  // The rest arrive; the pause stays off, and the flight ends with none left.
  for (int i = 0; i < 600 && bar.flight->particleAttractorSoft->particlesAlive() > 0; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(bar.flight->particleAttractorSoft->particlesAlive(), 0);
  EXPECT_FALSE(Paused(bar, Currency::Soft));
}

TEST_F(CurrencyFlightTest, FlightGoneMidwayUnpausesEveryCounter) {
  Reward reward;
  reward.soft = 5;
  reward.nitro = 3;
  reward.modCoin = 40;
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&start->transform(), &reward);
  engine::Engine::StepFrames(3);
  // The pauses must really be in force at this point, or the checks after the flight is disabled
  // would pass without showing anything.
  ASSERT_TRUE(Paused(bar, Currency::Soft) && Paused(bar, Currency::Nitro) && Paused(bar, Currency::ModCoin));
  EXPECT_EQ(bar.flight->particleAttractorModCoin->target, bar.targets[4]);
  bar.flight->SetEnabled(false);
  // Read without a step in between: disabling the flight lifts the pauses within the call itself.
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(bar.paused[c]) << c;

  bar.flight->SetEnabled(true);
  bar.flight->PlayRewindCurrencyToTopBar(start->transform(), bar.targets[3], 2);
  ASSERT_TRUE(Paused(bar, Currency::Rewind));
  // The flight hangs below this root and goes with it, so the flight pointer in the bar must not
  // be used after this step. The bar and its flags belong to the fixture and stay readable.
  engine::Destroy(root);
  engine::Engine::StepFrame();
  EXPECT_FALSE(Paused(bar, Currency::Rewind)) << "destroyed: no counter stays frozen";
}

TEST_F(CurrencyFlightTest, StartsAtDepthZeroWhereverTheStartIs) {
  bar.flight->PlayNitroCurrencyToTopBar(engine::Vector3{120, -80, 40}, bar.targets[2], 3);
  // The position is read right after the call, with no frame stepped. Only the depth is replaced,
  // here 40 by 0, while x and y are kept as given.
  const engine::Vector3 at = bar.flight->nitroCurrencyParticleSystem->transform().position();
  EXPECT_FLOAT_EQ(at.x, 120);
  EXPECT_FLOAT_EQ(at.y, -80);
  EXPECT_FLOAT_EQ(at.z, 0);
}

TEST_F(CurrencyFlightTest, NothingToFlyOrNowhereToLandPausesNothing) {
  // Three separate reasons to do nothing: an amount of zero, a missing target and a missing
  // reward. None may leave a counter paused, since no icon would ever arrive to release it.
  bar.flight->PlaySoftCurrencyToTopBar(start->transform(), bar.targets[0], 0);
  bar.flight->PlayHardCurrencyToTopBar(start->transform(), nullptr, 10);
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&start->transform(), nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(bar.paused[c]) << c;
  // Without a top bar a reward flies nowhere.
  services->topBar = {};
  Reward reward;
  reward.soft = 10;
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&start->transform(), &reward);
  engine::Engine::StepFrame();
  EXPECT_EQ(bar.flight->softCurrencyParticleSystem->particleCount(), 0);
}

TEST_F(CurrencyFlightTest, PlayingAgainWhileFlyingSendsMore) {
  bar.flight->PlaySoftCurrencyToTopBar(start->transform(), bar.targets[0], 5);
  engine::Engine::StepFrames(2);
  bar.flight->PlaySoftCurrencyToTopBar(start->transform(), bar.targets[0], 4);
  engine::Engine::StepFrame();
  // Both amounts are below 20, so the numbers are exact: 5 still in the air and 4 new ones make 9.
  // A restart of the system would have left only 4.
  EXPECT_EQ(bar.flight->softCurrencyParticleSystem->particleCount(), 9);
  EXPECT_TRUE(Paused(bar, Currency::Soft));
}

}  // namespace
