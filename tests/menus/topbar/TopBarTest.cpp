// The menus' top bar: its counters on the wallet, tabs, the store's flows, the return to a race,
// the gifted currency and the harness's line, on the bar's own template under the menu canvas.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/prefs/StoredPrefsUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "menus/topbar/TopBar.h"
#include "menus/topbar/TopBarScreens.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "ui/teams/TeamLogo.h"
#include "race/core/GameMode.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "shared/StoreTables.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/ParticleAttractor.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

using Currency = TopBarView::Currency;
using engine::Engine;

// A store menu that records what the bar asks of it.
class FakeStoreMenu : public Menu<FakeStoreMenu>, public TopBarStoreMenu {
 public:
  // The list is static, so a test can read it without finding the menu the bar made. It therefore
  // outlives each test, and SetUp has to empty it.
  static inline std::vector<std::string> calls;
  // Returns a promise from an empty task, so the bar's wait for the store goes through the same
  // path as with a store that has real work to do.
  Tessolt::Promise<> Init() override {
    calls.push_back("Init");
    return Tessolt::PromiseFactory::StartNew([] {});
  }
  void ScrollToTop() override { calls.push_back("ScrollToTop"); }
  void ScrollToOffer(const std::string& name) override { calls.push_back("Offer " + name); }
  void ScrollToSection(const std::string& name) override { calls.push_back("Section " + name); }
};

// Puts a factory for a bare menu into the resource registry, where Menu::CreateMenu can find it by
// name. The factory keeps its own copy of the name because it runs long after this call has
// returned.
template <class T>
void RegisterMenuAs(const std::string& name) {
  UIResources::Register(std::string(UIResources::kMenus) + name, [name] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(name);
    // The bare object is given no animator, so the menu is told not to use one when it opens and
    // closes.
    go->template AddComponent<T>()->useAnimator = false;
    return go;
  });
}

// One type serves under several registered names. The tests tell these menus apart by name, as
// with "BikeMenu" and "Other", not by class.
class Screen : public Menu<Screen> {};

// The smallest game mode that can be created. Its presence on an object is what makes the bar
// treat a race as running.
class RaceMode : public TypedGameMode<RaceMode> {
 public:
  void OnBackButton() override {}
};

class TopBarTest : public ::testing::Test {
 protected:
  // The order matters: the data path must point to the temporary directory before the preferences
  // are reloaded, or they would be read from the previous place. Menus are registered here but the
  // bar is not made, so a test can fill the wallet before it first calls Bar().
  void SetUp() override {
    Engine::Reset();
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Preferences::Reload();
    glimra::testkit::FreshUserData();
    menutest::RegisterInterface();
    TopBar::Register();
    RegisterMenuAs<FakeStoreMenu>("StoreMenu");
    for (const char* name : {"BikeMenu", "GarageMenu", "DailyGoalsMenu", "Other"}) RegisterMenuAs<Screen>(name);
    FakeStoreMenu::calls.clear();
    // Both hooks go through TopBar's static functions at each call and do not hold a bar. After
    // the bar is destroyed the first one gives null, and asking for the bar does not create it.
    ui_->topBar = []() -> TopBarView* { return TopBar::instance(); };
    ui_->setTopBarActive = [](bool active) { TopBar::SetIsActive(active); };
    // The main bundle is in and the server's time known: the store's waits pass.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true;
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
  }
  // Undoes the process-wide state: the server time, the bundle flag, the time scale that one test
  // sets to 0, the engine's objects and the data path. The preferences are reloaded last so that
  // they come from the restored path.
  void TearDown() override {
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false;
    engine::Time::SetTimeScale(1);
    Engine::Reset();
    engine::Application::SetPersistentDataPath(old_);
    engine::Preferences::Reload();
  }
  // Makes the bar on the first call and returns the same one afterwards. A bar that exists but is
  // hidden stays hidden, because the switch is used only when there is none.
  TopBar& Bar() {
    if (!TopBar::instance()) TopBar::SetIsActive(true);
    return *TopBar::instance();
  }
  static auto& Currencies() { return PlayerData().walletCurrencies.data; }
  // Makes a menu registered under this name, opens it and lets the change settle, so on return the
  // bar can be checked against the new current menu. Tests also use it to leave whatever menu is
  // showing.
  static Menu<>* OpenNamed(const std::string& name) {
    Menu<>* made = Menu<>::CreateMenu(name);
    Menu<>::OpenMenuImmediate(made, {});
    menutest::Settle();
    return made;
  }

  // As a member, the directory exists before SetUp runs and is removed after TearDown, so the data
  // path is valid for the whole test.
  testkit::TempDir dir_{"topbar"};
  std::string old_;
  ServicesScope<UIServices> ui_;
};

// ---------------------------------------------------------------- counters

TEST_F(TopBarTest, CountersCountUpFromZeroOnAHalfSecondSpringInScaledTime) {
  // The amount is in the wallet before the bar exists, and the counter still starts near 0. A bar
  // that began at the wallet's value would fail the first check.
  Currencies().soft.earned = 5000;
  TopBar& bar = Bar();
  Engine::StepFrame();
  EXPECT_LT(bar.displayedAmount(Currency::Soft), 1000) << "the first frame starts near 0";
  // Fifteen more frames land in the middle of the movement and 300 more let it settle. The middle
  // value is held to a range, since the exact number depends on the spring.
  Engine::StepFrames(15);
  const int64_t partWay = bar.displayedAmount(Currency::Soft);
  EXPECT_GT(partWay, 1000);
  EXPECT_LT(partWay, 5000) << "it counts rather than jumps";
  Engine::StepFrames(300);
  EXPECT_EQ(bar.displayedAmount(Currency::Soft), 5000);
  EXPECT_EQ(bar.softLabel->text(), "5000") << "a plain number, no grouping";

  // Frozen time (a paused race) freezes the counters.
  Currencies().soft.earned = 1000;
  // The wallet already says 1000 while time stands still, so 60 frames of unchanged 5000 show that
  // the counter follows scaled time and not the number of frames.
  engine::Time::SetTimeScale(0);
  Engine::StepFrames(60);
  EXPECT_EQ(bar.displayedAmount(Currency::Soft), 5000);
  engine::Time::SetTimeScale(1);
  Engine::StepFrames(300);
  EXPECT_EQ(bar.displayedAmount(Currency::Soft), 1000) << "and counts down too";
}

// Pausing works per counter: soft stands at 0 while hard reaches its 40 within the same frames.
// The change made during the pause is not lost, it is just not shown.
TEST_F(TopBarTest, APausedCounterHoldsUntilResumedThenCountsOn) {
  TopBar& bar = Bar();
  Engine::StepFrames(10);
  bar.SetCountPaused(Currency::Soft, true);
  Currencies().soft.earned = 1000;
  Currencies().hard.earned = 40;
  Engine::StepFrames(120);
  EXPECT_EQ(bar.displayedAmount(Currency::Soft), 0) << "paused";
  EXPECT_EQ(bar.displayedAmount(Currency::Hard), 40) << "the others follow";
  bar.SetCountPaused(Currency::Soft, false);
  // Ten frames after resuming, the counter must be under way but not done. If the spring had gone
  // on behind the pause for those 120 frames, the full 1000 would appear at once.
  Engine::StepFrames(10);
  EXPECT_GT(bar.displayedAmount(Currency::Soft), 0);
  EXPECT_LT(bar.displayedAmount(Currency::Soft), 1000) << "counts up, not a jump";
  Engine::StepFrames(300);
  EXPECT_EQ(bar.displayedAmount(Currency::Soft), 1000);
}

// The shown nitro is the wallet's count plus the whole part of the tank: 3 plus 2 from 2.9 gives
// 5. Rounding the tank, or the sum of 5.9, would give 6.
TEST_F(TopBarTest, NitroCountsTheTankTruncatedAndHalvesRoundToEven) {
  Currencies().nitro.earned = 3;
  PlayerData().nitro.isLoaded = true;
  PlayerData().nitro.data.nitroLeftInTank = 2.9f;
  TopBar& bar = Bar();
  Engine::StepFrames(400);
  EXPECT_EQ(bar.displayedAmount(Currency::Nitro), 5);

  // Exact halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4, and -0.5
  // becomes 0. Values just off the half, 2.49 and 2.51, go to the nearest number as usual.
  const struct {
    float smoothed;
    int64_t shown;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {2.49f, 2}, {2.51f, 3}};
  for (const auto& c : cases) EXPECT_EQ(TopBar::RoundHalfEven(c.smoothed), c.shown) << c.smoothed;
}

// The wallet has the reward from the start, but the flight pauses the counter until the particles
// arrive. Without that pause the number would rise before anything reached the bar.
TEST_F(TopBarTest, ARewardFliesInAndItsCounterCountsOnArrival) {
  TopBar& bar = Bar();
  Engine::StepFrame();
  auto from = engine::GameObject::Create("RewardCard");
  from->transform().SetPosition({0, -200, 0});
  Reward reward;
  reward.hard = 25;
  Currencies().hard.earned = 25;  // granted as the flight starts
  CurrencyParticlesToTopBar::PlayRewardToTopBar(&from->transform(), &reward);
  // Asserted because the loop below runs only while the counter is paused; with no pause it would
  // end at once and check nothing.
  ASSERT_TRUE(bar.isCountPaused(Currency::Hard));
  EXPECT_EQ(bar.particlesToTopBar()->particleAttractorHard->target, &bar.hardLabel->transform());
  // The limit of 600 frames turns a flight that never lands into a failure after the loop instead
  // of an endless test.
  for (int frames = 0; frames < 600 && bar.isCountPaused(Currency::Hard); ++frames) {
    Engine::StepFrame();
    // The pause is looked at again after the step, because that very frame may bring the arrival,
    // and from then on the counter may move.
    if (bar.isCountPaused(Currency::Hard)) {
      ASSERT_EQ(bar.displayedAmount(Currency::Hard), 0) << frames;
    }
  }
  ASSERT_FALSE(bar.isCountPaused(Currency::Hard));
  Engine::StepFrames(300);
  EXPECT_EQ(bar.displayedAmount(Currency::Hard), 25);
}

// ---------------------------------------------------------------- showing, tabs and status

TEST_F(TopBarTest, TheSwitchMakesTheBarOnceAndAGoneBarClearsIt) {
  EXPECT_EQ(TopBar::instance(), nullptr) << "nothing made before it is switched on";
  TopBar::SetIsActive(false);
  EXPECT_EQ(TopBar::instance(), nullptr) << "switching off makes none";
  TopBar::SetIsActive(true);
  TopBar* bar = TopBar::instance();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->transform().parent(), &MenuCanvas::instance()->root());
  EXPECT_TRUE(bar->gameObject().activeSelf());
  TopBar::SetIsActive(false);
  EXPECT_EQ(TopBar::instance(), bar);
  EXPECT_FALSE(bar->gameObject().activeSelf());
  TopBar::SetIsActive(true);
  EXPECT_EQ(TopBar::instance(), bar) << "one bar";
  engine::Destroy(bar->gameObject());
  // Destruction takes effect with the frame. After it both the instance and the active flag must
  // be cleared; a pointer left behind would make the next switch use a dead bar.
  Engine::StepFrame();
  EXPECT_EQ(TopBar::instance(), nullptr);
  EXPECT_FALSE(TopBar::isActiveFlag());
}

TEST_F(TopBarTest, StatusShowsOneTabSetAndRefusesOtherValues) {
  TopBar& bar = Bar();
  bar.SetStatus(TopBarView::Status::Minimal);
  EXPECT_TRUE(bar.tabsMinimal->activeSelf());
  EXPECT_FALSE(bar.tabsRegular->activeSelf());
  bar.RestoreTabs();
  EXPECT_TRUE(bar.tabsRegular->activeSelf());
  EXPECT_FALSE(bar.tabsMinimal->activeSelf());
  try {
    // The enum can hold a number that names no status, here 7. It must throw instead of leaving
    // some mix of tab sets, and the message has to name the status.
    bar.SetStatus(static_cast<TopBarView::Status>(7));
    FAIL() << "an unknown status is refused";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("status"), std::string::npos);
  }
}

// The selected tab is marked by making it not interactable, so choosing another tab also has to
// enable the previous one. The cases run on one bar to cover that change.
TEST_F(TopBarTest, TheSelectedTabIsTheOneThatCannotBePressed) {
  TopBar& bar = Bar();
  // The tabs are pointers to members, so one loop can compare each of them with the selected one.
  // For "none" the pointer is null, which equals no tab, and all four must be pressable.
  const struct {
    const char* name;
    void (TopBar::*select)();
    engine::Button* TopBar::*selected;
  } cases[] = {{"garage", &TopBar::ShowBikeSelected, &TopBar::garageButton},
               {"rider", &TopBar::ShowRiderSelected, &TopBar::riderButton},
               {"none", &TopBar::ShowNoneSelected, nullptr}};
  for (const auto& c : cases) {
    (bar.*c.select)();
    for (engine::Button* TopBar::*tab :
         {&TopBar::garageButton, &TopBar::riderButton, &TopBar::dailyGoalsButton, &TopBar::shopButton})
      EXPECT_EQ((bar.*tab)->interactable(), tab != c.selected) << c.name;
  }
}

// A menu is opened and a frame stepped after the race starts and again after it ends, before
// anything is checked. The test therefore does not settle whether the buttons would change without
// a menu change.
TEST_F(TopBarTest, DuringARaceTheGarageGoalsAndProfileHide) {
  TopBar& bar = Bar();
  OpenNamed("Other");
  Engine::StepFrame();
  EXPECT_TRUE(bar.garageButton->gameObject().activeSelf());
  auto race = engine::GameObject::Create("race");
  race->AddComponent<RaceMode>();
  OpenNamed("BikeMenu");
  Engine::StepFrame();
  EXPECT_FALSE(bar.garageButton->gameObject().activeSelf());
  EXPECT_FALSE(bar.dailyGoalsButton->gameObject().activeSelf());
  EXPECT_FALSE(bar.playerProfile->gameObject().activeSelf());
  EXPECT_TRUE(bar.riderButton->gameObject().activeSelf());
  engine::Destroy(race);
  // Destroying the mode takes effect with this frame. Without it the next menu could open while
  // the race still counts as running.
  Engine::StepFrame();
  OpenNamed("Other");
  Engine::StepFrame();
  EXPECT_TRUE(bar.garageButton->gameObject().activeSelf()) << "back once no mode runs";
}

// ---------------------------------------------------------------- the return to the race

TEST_F(TopBarTest, BackFromTheGarageAfterLeavingARaceToUpgradeReentersIt) {
  TopBar& bar = Bar();
  int returns = 0;
  bar.SetReturnToRace([&] { ++returns; });
  OpenNamed("Other");
  bar.OnClickUpgradeFromRace();
  EXPECT_EQ(bar.status(), TopBarView::Status::Minimal);
  OpenNamed("Other");
  bar.OnClickClose();
  EXPECT_EQ(returns, 0) << "another menu does not go back to the race";
  EXPECT_TRUE(bar.WillReturnToRace()) << "and the flag stays";
  // The close before this may still be changing menus, so it is allowed to finish before the next
  // one opens.
  menutest::Settle();
  OpenNamed("BikeMenu");
  bar.OnClickClose();
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(bar.WillReturnToRace());
  menutest::Settle();
  OpenNamed("BikeMenu");
  bar.OnClickClose();
  EXPECT_EQ(returns, 1) << "once";
}

// ---------------------------------------------------------------- the store

TEST_F(TopBarTest, TheStoreOpensOnceForTwoQuickPresses) {
  TopBar& bar = Bar();
  OpenNamed("Other");
  ASSERT_NE(TopBar::storeMenu(), nullptr) << "the hidden store is made with the bar";
  EXPECT_FALSE(TopBar::storeMenu()->gameObject().activeSelf());
  bar.OnClickStore();
  EXPECT_TRUE(bar.isOpeningStore());
  bar.OnClickStore();
  menutest::Settle();
  Engine::StepFrames(5);
  EXPECT_EQ(Menu<>::current(), TopBar::storeMenu());
  EXPECT_EQ(FakeStoreMenu::calls, (std::vector<std::string>{"Init", "ScrollToTop"}));
  EXPECT_FALSE(bar.isOpeningStore());
  EXPECT_EQ(bar.selectedTab(), bar.shopButton);
  EXPECT_FALSE(bar.canOpenStore()) << "not again while it is the current menu";

  // A purchase's flight holds a counter; leaving the store lets it go.
  bar.SetCountPaused(Currency::Soft, true);
  // Two counters are held because leaving the store must release whichever ones are paused, not
  // just one. The frame before the check shows that they are not released while the store is still
  // current.
  bar.SetCountPaused(Currency::Rewind, true);
  Engine::StepFrame();
  EXPECT_TRUE(bar.isCountPaused(Currency::Soft)) << "held while the store shows";
  OpenNamed("Other");
  Engine::StepFrame();
  EXPECT_FALSE(bar.isCountPaused(Currency::Soft));
  EXPECT_FALSE(bar.isCountPaused(Currency::Rewind));
}

// The bar makes its hidden store with the player's current offers brought up to date.
TEST_F(TopBarTest, TheHiddenStoreIsMadeWithTheOffersUpToDate) {
  // Answers any reward id with 500 soft, so the offer's "rwd_x" resolves without a real reward
  // table.
  struct AnyReward : StoreRewardSource {
    std::optional<Reward> GetReward(const std::string&) const override {
      Reward r;
      r.soft = 500;
      return r;
    }
  };
  auto& section = PlayerData().storeInfo;
  section.isLoaded = true;
  // One coin pack on sale every day of the rotation.
  std::vector<std::string> cells(StoreManager::kLayoutCells);
  cells[0] = cells[1] = "all";
  cells[7] = "Coins Pack";
  cells[10] = "soft";
  cells[11] = "100";
  cells[17] = "rwd_x";
  cells[18] = "Coins";
  cells[19] = "regular";
  std::string layout = glimra::testkit::kStoreLayoutHeader;
  // Adds a comma before each cell except the first, which gives the right number of columns even
  // where cells are empty.
  for (size_t i = 0; i < cells.size(); ++i) layout += (i ? "," : "") + cells[i];
  layout += "\n";
  glimra::testkit::FreshProgression();
  // The reward source goes in after the fresh progression, which would otherwise replace it, and
  // before the layout is loaded. The reset at the end of the test takes it out again.
  ProgressionObjects::Edit([](ProgressionObjects& r) { r.storeRewards = std::make_shared<AnyReward>(); });
  ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
  StoreManager::InitAllTimeSpans();
  // The server time is fixed, so which offers are current does not depend on the clock of the
  // machine running the test.
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 1, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  // Shows that neither loading the layout nor setting the time fills the player's offers, so the
  // one found later comes from making the bar and its store.
  ASSERT_TRUE(section.data.currentStoreOffers.empty());

  Bar();
  OpenNamed("Other");
  ASSERT_NE(TopBar::storeMenu(), nullptr);
  ASSERT_EQ(section.data.currentStoreOffers.size(), 1u);
  EXPECT_EQ(section.data.currentStoreOffers[0]->offerName, "Coins Pack");
  glimra::testkit::FreshProgression();
}

TEST_F(TopBarTest, BuyButtonsScrollTheStoreAndInsideItDoNotReopenIt) {
  auto& store = PlayerData().storeInfo.data;
  // StarterPack comes first and must be passed over, and two names fit "Soft" so that the list
  // order has to decide. No name fits nitro, which is the case that falls back to a section.
  for (const char* name : {"StarterPack", "RewindsSmall", "SoftMedium", "SoftLarge"}) {
    auto offer = std::make_shared<StoreOffer>();
    offer->offerName = name;
    store.currentStoreOffers.push_back(offer);
  }
  EXPECT_EQ(TopBar::FindOfferToScroll("Soft"), "SoftMedium") << "the first in list order";
  EXPECT_EQ(TopBar::FindOfferToScroll("soft"), std::nullopt) << "case-sensitive";

  TopBar& bar = Bar();
  OpenNamed("Other");
  bar.OnClickBuyRewind();
  menutest::Settle();
  Engine::StepFrames(60);
  EXPECT_EQ(Menu<>::current(), TopBar::storeMenu());
  // Opening through a buy button scrolls to the matching offer in place of the usual scroll to the
  // top, so "ScrollToTop" must not appear.
  EXPECT_EQ(FakeStoreMenu::calls, (std::vector<std::string>{"Init", "Offer RewindsSmall"}));
  FakeStoreMenu::calls.clear();
  bar.OnClickBuyNitro();
  Engine::StepFrames(60);
  // With the store already current there is no second "Init". Nitro has no matching offer here, so
  // the store is scrolled to its consumables section.
  EXPECT_EQ(FakeStoreMenu::calls, (std::vector<std::string>{"Section Consumables"})) << "scrolled, not reopened";
}

// ---------------------------------------------------------------- gifted currency

TEST_F(TopBarTest, GiftedHardCurrencyIsEarnedOnceOnArrivalOrWhenTheBarGoesFirst) {
  const struct {
    const char* name;
    bool destroyMidFlight;
  } cases[] = {{"lands", false}, {"the bar goes before it lands", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the fixture's own steps again to give each case a new bar and new user data. TearDown
    // has to come first: it restores the old data path, which SetUp then saves once more.
    TearDown();
    SetUp();
    TopBar& bar = Bar();
    Wallet& wallet = PlayerData().wallet();
    const int64_t before = wallet.hardAmount();
    bar.ShowGainHardCurrencyEffectForGiftedTicket({100, 100, 0}, 30);
    Engine::StepFrames(10);
    EXPECT_EQ(wallet.hardAmount(), before) << "not before it lands";
    if (c.destroyMidFlight) {
      engine::Destroy(bar.gameObject());
      // One frame carries out the destruction, and the payment must have happened by its end, well
      // before the flight would have landed.
      Engine::StepFrame();
    } else {
      Engine::StepFrames(60);
    }
    EXPECT_EQ(wallet.hardAmount(), before + 30);
    // Waits past the normal landing time, so a second payment by an effect still running would
    // show up as 60 instead of 30.
    Engine::StepFrames(60);
    EXPECT_EQ(wallet.hardAmount(), before + 30) << "once";
    EXPECT_EQ(engine::GameObject::Find("GainCurrencyEffect"), nullptr) << "the effect is gone";
  }
}

// ---------------------------------------------------------------- profile, dots and flags

TEST_F(TopBarTest, InitProfileFillsTheMiniProfile) {
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u-7", "Frosty", "pw", ZarnNet::Authentication::User);
  TopBar& bar = Bar();
  bar.InitProfile();
  EXPECT_EQ(bar.playerProfile->nameLabel->text(), "Frosty");
  EXPECT_FALSE(bar.playerProfile->teamLogo->gameObject().activeSelf()) << "no team";
  Engine::StepFrame();
  EXPECT_FALSE(bar.playerProfile->loginButton->activeSelf()) << "signed in";
  ZarnNet::Net().credential = nullptr;
  Engine::StepFrame();
  EXPECT_TRUE(bar.playerProfile->loginButton->activeSelf());
}

// The arguments are the level before and after, then the experience before and after. Merging
// keeps the first gain's start, level 3 with 20, and takes the second's end, level 6 with 5, so
// the levels gained are 6 less 3 and not the 2 of the last gain.
TEST_F(TopBarTest, APendingExperienceGainShowsTheStateBeforeItAndMergesTheNext) {
  TopBar& bar = Bar();
  bar.AddXpProgress(3, 4, 20, 10);
  bar.AddXpProgress(4, 6, 10, 5);
  ASSERT_TRUE(bar.xpProgress());
  const auto& p = *bar.xpProgress();
  EXPECT_EQ(p.levelBefore, 3);
  EXPECT_EQ(p.levelXpBefore, 20);
  EXPECT_EQ(p.levelAfter, 6);
  EXPECT_EQ(p.levelXpAfter, 5);
  EXPECT_EQ(p.levelsGained, 3);
}

TEST_F(TopBarTest, TheStoreDotFollowsTheUnseenOffers) {
  TopBar& bar = Bar();
  auto& section = PlayerData().storeInfo;
  section.isLoaded = true;
  // Pointers to members let one loop try each flag by itself, which shows that any single one is
  // enough to light the dot.
  bool ZarnNet::Glimra::UserData::StoreInfo::*flags[] = {
      &ZarnNet::Glimra::UserData::StoreInfo::hasUnseenDailyOffersInStore,
      &ZarnNet::Glimra::UserData::StoreInfo::hasUnseenSpecialOffersInStore,
      &ZarnNet::Glimra::UserData::StoreInfo::hasUnseenLimitedOffersInStore,
      &ZarnNet::Glimra::UserData::StoreInfo::hasUnseenLimitedSaleOffersInStore};
  for (auto flag : flags) {
    bar.UpdateStoreNotification();
    // From the second pass on, this also shows that the dot goes out once the previous flag has
    // been cleared.
    EXPECT_FALSE(bar.storeDotShown());
    section.data.*flag = true;
    bar.UpdateStoreNotification();
    EXPECT_TRUE(bar.storeDotShown());
    section.data.*flag = false;
  }
}

TEST_F(TopBarTest, GoalProgressSeenOnTheGoalsMenuIsNotUnseen) {
  Bar();
  OpenNamed("Other");
  TopBarView::SetDailyGoalProgressFlag(true);
  EXPECT_TRUE(StoredPrefsUtil::GetBool(TopBarView::kUnseenDailyGoalsProgressKey));
  OpenNamed("DailyGoalsMenu");
  // The stored value is still true from the step above if opening the menu left it alone.
  // Reporting progress while the goals menu is current must leave it false, so the call cannot
  // simply skip writing.
  TopBarView::SetDailyGoalProgressFlag(true);
  EXPECT_FALSE(StoredPrefsUtil::GetBool(TopBarView::kUnseenDailyGoalsProgressKey));
  TopBarView::SetGarageUnseenFlag(true);
  // Reloading drops the values in memory and reads the stored ones, so the flag is found again
  // only if it was written out.
  engine::Preferences::Reload();
  EXPECT_TRUE(StoredPrefsUtil::GetBool(TopBarView::kUnseenGarageItemsKey)) << "saved";
}

// The amounts are the displayed ones, so the counters need their 300 frames to settle before 150
// can appear. A hidden bar still reports its amounts, tabs and dots; just the word after "topbar"
// changes.
TEST_F(TopBarTest, TheHarnessLineSaysWhatTheBarShows) {
  Currencies().hard.earned = 150;
  TopBar& bar = Bar();
  Engine::StepFrames(300);
  EXPECT_EQ(bar.DescribeLine(), "topbar shown hard 150 soft 0 nitro 0 rewind 0 tabs regular dots 0 0 0");
  bar.SetStatus(TopBarView::Status::Minimal);
  TopBar::SetIsActive(false);
  EXPECT_EQ(bar.DescribeLine(), "topbar hidden hard 150 soft 0 nitro 0 rewind 0 tabs minimal dots 0 0 0");
}

// ---------------------------------------------------------------- layout

TEST_F(TopBarTest, AtSevenTwentyNoTabCounterOrButtonLiesOverAnother) {
  engine::Canvas::SetScreenSize(1280, 720);
  TopBar& bar = Bar();
  // Forces the layout now, because no frame is stepped before the rectangles are read.
  engine::Canvas::ForceUpdateCanvases();
  auto& root = *engine::AsRect(bar.transform());
  // Builds a rectangle from two opposite corners, the lower left and the upper right, which is
  // enough as long as the part is not rotated.
  auto box = [](engine::Transform& t) {
    engine::Vector3 c[4];
    engine::AsRect(t)->GetWorldCorners(c);
    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  };
  // A counter's label, icon and buy button are one group: they may touch one another.
  struct Part {
    std::string name, group;
    engine::Rect rect;
  };
  std::vector<Part> parts;
  // Remembers the last counter label passed, since the icons are all called "Icon" and can be
  // assigned only by their place among the children. For "Hard", "Icon", "HardBuyButton" all three
  // join the group "Hard"; the label must therefore come before its icon and button.
  std::string counter;
  for (int i = 0; i < root.childCount(); ++i) {
    engine::Transform& child = *root.GetChild(i);
    const std::string name = child.gameObject().name;
    if (!child.gameObject().activeSelf()) continue;
    if (name == "TabsRegular") {
      auto& tabs = *engine::AsRect(child);
      for (int t = 0; t < tabs.childCount(); ++t)
        parts.push_back(
            {tabs.GetChild(t)->gameObject().name, tabs.GetChild(t)->gameObject().name, box(*tabs.GetChild(t))});
      continue;
    }
    if (name == "Hard" || name == "Soft" || name == "Nitro" || name == "Rewind") counter = name;
    if (name == "Icon" || name == counter || name == counter + "BuyButton") {
      parts.push_back({name == "Icon" ? counter + "Icon" : name, counter, box(child)});
    } else if (name == "BackButton" || name == "PlayerMiniProfile" || name == "ModCoin" || name == "OptionsButton") {
      parts.push_back({name, name, box(child)});
    }
  }
  // 2 and 5 and 12 and 2 make 21. Without this minimum, renamed children would drop out of the
  // list and the overlap check would pass with little or nothing to compare.
  ASSERT_GE(parts.size(), 21u) << "back, profile, five tabs, four counters of three, the mod coin and options";
  // Each pair is compared once. With exactly 21 parts there are 210 pairs, of which 12 lie within
  // the four counters and are skipped.
  for (size_t a = 0; a < parts.size(); ++a)
    for (size_t b = a + 1; b < parts.size(); ++b) {
      if (parts[a].group == parts[b].group) continue;
      EXPECT_FALSE(parts[a].rect.Overlaps(parts[b].rect)) << parts[a].name << " over " << parts[b].name;
    }
}

}  // namespace
