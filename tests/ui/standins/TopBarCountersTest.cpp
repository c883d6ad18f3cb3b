// The top bar's counters with the currency flight: a counter follows the wallet, holds while its
// icons fly, and counts up to the new balance once the first one has landed.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/standins/TopBar.h"
#include "ui/standins/TopBarCounters.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/standins/TeamLogo.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "ui/widgets/ParticleAttractor.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

using Currency = TopBarView::Currency;

// The bar as the framework sees it, over the counters.
class BarOverCounters : public TopBarView {
 public:
  // Takes the pointer by reference, since the fixture builds this view while its counters are
  // still null; the view then sees the value SetUp assigns.
  explicit BarOverCounters(TopBarCounters*& c) : counters(c) {}
  bool isActive() const override { return true; }
  void SetActive(bool) override {}
  void Show() override {}
  void EnableBackButton(bool) override {}
  void OnClickCloseSafe() override {}
  void MoveToFront() override {}
  void InitProfile() override {}
  engine::Transform* particleTarget(Currency c) override { return counters->particleTarget(c); }
  bool isCountPaused(Currency c) const override { return counters->isCountPaused(c); }
  void SetCountPaused(Currency c, bool p) override { counters->SetCountPaused(c, p); }
  CurrencyParticlesToTopBar* particlesToTopBar() override { return counters->particlesToTopBar; }
  TopBarCounters*& counters;
};

// Runs the real counters behind a thin TopBarView. Tests change the wallet directly and step
// frames; the counters pick up the change by themselves. The currency flight reaches the same
// counters through the topBar service, which returns the view, and pauses and releases them there.
class TopBarCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    // Must be set before a flight is played, as this is how the flight finds its targets and pause
    // flags.
    services->topBar = [this] { return &view; };
    auto bar = engine::CreateUIObject("TopBar");
    engine::AsRect(*bar)->SetSizeDelta({1920, 120});
    counters = TopBarCounters::Build(*engine::AsRect(*bar));
  }
  void TearDown() override { engine::Engine::Reset(); }
  static auto& Currencies() { return PlayerData().walletCurrencies.data; }

  ServicesScope<UIServices> services;
  TopBarCounters* counters = nullptr;
  // Declared after counters, because it binds a reference to that member.
  BarOverCounters view{counters};
};

TEST_F(TopBarCountersTest, CountersFollowTheWalletAndHoldWhilePaused) {
  Currencies().soft.earned = 1200;
  Currencies().nitro.earned = 3;
  // The first balance appears in full after a single frame; only later changes are counted up.
  engine::Engine::StepFrame();
  EXPECT_EQ(counters->softLabel->text(), "1,200");
  EXPECT_EQ(counters->nitroLabel->text(), "3");
  EXPECT_EQ(counters->hardLabel->text(), "0");

  counters->SetCountPaused(Currency::Soft, true);
  Currencies().soft.earned = 1300;
  Currencies().nitro.earned = 5;
  // Long enough for a count to finish, as the nitro counter shows, so an unchanged soft counter is
  // really held and not just slow.
  engine::Engine::StepFrames(120);
  EXPECT_EQ(counters->softLabel->text(), "1,200") << "paused";
  EXPECT_EQ(counters->nitroLabel->text(), "5");
  counters->SetCountPaused(Currency::Soft, false);
  // 20 frames land in the middle of the count from 1200 to 1300; the 100 after that complete it.
  engine::Engine::StepFrames(20);
  const int64_t partWay = counters->shownAmount(Currency::Soft);
  EXPECT_GT(partWay, 1200);
  EXPECT_LT(partWay, 1300) << "it counts up rather than jumps";
  engine::Engine::StepFrames(100);
  EXPECT_EQ(counters->softLabel->text(), "1,300");
}

TEST_F(TopBarCountersTest, ARewardFliesInAndTheCounterCountsOnArrival) {
  // Lets the counter show its starting 0 first. Otherwise the 25 would be its first balance and
  // appear at once, without counting.
  engine::Engine::StepFrame();
  auto from = engine::GameObject::Create("RewardCard");
  from->transform().SetPosition({0, -200, 0});
  Reward reward;
  reward.hard = 25;
  Currencies().hard.earned = 25;  // granted as the flight starts
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&from->transform(), &reward);
  // The pause must start in the call itself: the wallet already holds the 25, and a single
  // unpaused frame would start the count too early.
  ASSERT_TRUE(counters->isCountPaused(Currency::Hard));
  EXPECT_EQ(counters->particlesToTopBar->particleAttractorHard->target, &counters->hardLabel->transform());
  int frames = 0;
  // The limit of 600 frames keeps a flight that never lands from hanging the test; the assertion
  // after the loop tells that apart from an arrival.
  for (; frames < 600 && counters->isCountPaused(Currency::Hard); ++frames) {
    engine::Engine::StepFrame();
    // Checked again after the step, because on the frame of the landing the counter may already
    // have moved.
    if (counters->isCountPaused(Currency::Hard)) {
      ASSERT_EQ(counters->hardLabel->text(), "0") << frames;
    }
  }
  ASSERT_FALSE(counters->isCountPaused(Currency::Hard));
  engine::Engine::StepFrames(120);
  EXPECT_EQ(counters->hardLabel->text(), "25");
}

}  // namespace

namespace {

TEST(TopBarStandin, CarriesTheCountersAndTheFlight) {
  engine::Engine::Reset();
  auto go = TopBar::Build();
  TopBar* bar = go->GetComponent<TopBar>();
  ASSERT_TRUE(bar && bar->counters);
  // The calls go through the base interface, as the framework makes them.
  TopBarView& view = *bar;
  ASSERT_TRUE(view.particlesToTopBar());
  EXPECT_EQ(view.particleTarget(Currency::Soft), &bar->counters->softLabel->transform());
  EXPECT_EQ(view.particleTarget(Currency::ModCoin), bar->counters->modCoinParticleTarget);
  // Pausing one currency sets only its own flag; nitro, checked below, keeps counting.
  view.SetCountPaused(Currency::Rewind, true);
  EXPECT_TRUE(bar->counters->pauseRewindCount);
  EXPECT_TRUE(view.isCountPaused(Currency::Rewind));
  EXPECT_FALSE(view.isCountPaused(Currency::Nitro));
  engine::Engine::Reset();
}

TEST(TopBarStandin, InitProfileFillsTheMiniProfile) {
  engine::Engine::Reset();
  glimra::testkit::FreshUserData();
  // The credential is global. It is cleared further down, which both tests the signed-out state
  // and keeps it from reaching later tests.
  ZarnNet::GlobalSettings::credential =
      std::make_shared<ZarnNet::Credential>("u-7", "Frosty", "pw", ZarnNet::Authentication::User);
  auto go = TopBar::Build();
  TopBar* bar = go->GetComponent<TopBar>();
  ASSERT_TRUE(bar && bar->miniProfile);
  static_cast<TopBarView&>(*bar).InitProfile();
  EXPECT_EQ(bar->miniProfile->nameLabel->text(), "Frosty");
  EXPECT_FALSE(bar->miniProfile->teamLogo->gameObject().activeSelf()) << "no team";
  // The login button follows the credential frame by frame, so it needs a step here, and clearing
  // the credential brings it back without another InitProfile.
  engine::Engine::StepFrame();
  EXPECT_FALSE(bar->miniProfile->loginButton->activeSelf()) << "signed in";
  ZarnNet::GlobalSettings::credential = nullptr;
  engine::Engine::StepFrame();
  EXPECT_TRUE(bar->miniProfile->loginButton->activeSelf());
  engine::Engine::Reset();
}

}  // namespace
