// The mod box tab and its popups over the shipped mods tables: the panel's server-time states, a
// card a slot, starting a countdown, opening now for hard currency (the price fixed while the
// popup is open) or by an advert with its six-hour wait, and the unboxing popup's cards, coins
// and onboarding close; the animations' figures as rules.
#include "../mainmenu/MenuFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Time.h"
#include "engine/ui/Selectable.h"
#include "foundation/FoundationServices.h"
#include "foundation/promise/Promise.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/GarageModsCards.h"
#include "menus/garage/ModBoxCard.h"
#include "menus/garage/ModBoxOpenNowPopup.h"
#include "menus/garage/ModBoxPanel.h"
#include "menus/garage/ModUnboxingAnimations.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "shared/FreshGarage.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/ModsUserData.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using Result = ModBoxOpenNowPopup::PopupResult;

// Four forms, chosen by size: from an hour up, hours and minutes with the seconds dropped (5:59:59
// gives "5h 59m"); from ten minutes, minutes alone; from one minute, minutes and seconds; below
// that, seconds. The cases sit on both sides of the ten-minute and one-minute edges, where a wrong
// comparison would show.
TEST(ModChestRulesTest, TheWaitForTheNextAdvertReadsInFourFormsAndNeverBelowNothing) {
  const struct {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {TimeSpan::FromParts(0, 5, 59, 59), "5h 59m"},
      {TimeSpan::FromParts(0, 1, 0, 0), "1h 0m"},
      {TimeSpan::FromParts(0, 0, 59, 30), "59m"},
      {TimeSpan::FromParts(0, 0, 10, 0), "10m"},
      {TimeSpan::FromParts(0, 0, 9, 59), "9m 59s"},
      {TimeSpan::FromParts(0, 0, 1, 0), "1m 0s"},
      {TimeSpan::FromParts(0, 0, 0, 59), "59s"},
      {TimeSpan(), "0s"},
      {-TimeSpan::FromSeconds(12), "0s"},  // an advert time already passed
  };
  for (const auto& c : cases)
    EXPECT_EQ(ModBoxOpenNowPopup::TimeStringToNextAd(c.span), c.text) << c.span.TotalSeconds();
}

// The expected figures follow one pattern: card k takes flight at 1.8 + 0.3k seconds and its gain
// starts 1.5 seconds later. With n cards the coins start at 2.2 + 0.3n and the guided ending at
// 3.0 + 0.3n. So three cards give 3.1 and 3.9, the latter being the moment of the last card's
// gain.
TEST(ModChestRulesTest, TheUnboxingDelaysFollowTheCardCount) {
  const struct {
    int cards;
    std::vector<float> flight, gain;
    float coins, guided;
  } cases[] = {
      {0, {}, {}, 2.2f, 3.0f},
      {1, {1.8f}, {3.3f}, 2.5f, 3.3f},
      {3, {1.8f, 2.1f, 2.4f}, {3.3f, 3.6f, 3.9f}, 3.1f, 3.9f},
  };
  for (const auto& c : cases) {
    const auto d = ModUnboxingPopup::DelaysFor(c.cards);
    // Fatal on a mismatch, because the loop below indexes the computed delays by the expected
    // count.
    ASSERT_EQ(d.flight.size(), c.flight.size());
    for (size_t k = 0; k < c.flight.size(); ++k) {
      EXPECT_NEAR(d.flight[k], c.flight[k], 1e-5) << c.cards << " cards, card " << k;
      EXPECT_NEAR(d.gain[k], c.gain[k], 1e-5) << c.cards << " cards, card " << k;
    }
    EXPECT_NEAR(d.coins, c.coins, 1e-5) << c.cards;
    EXPECT_NEAR(d.guidedEnding, c.guided, 1e-5) << c.cards;
  }
}

// The pour time is a step and not a slope: 749 coins still take 0.5 seconds and 750 take 1.3.
TEST(ModChestRulesTest, CoinsPourLongerFrom750AndAreCountedByParticle) {
  EXPECT_FLOAT_EQ(ModCoinsAnimation::PourSeconds(0), 0.5f);
  EXPECT_FLOAT_EQ(ModCoinsAnimation::PourSeconds(749), 0.5f);
  EXPECT_FLOAT_EQ(ModCoinsAnimation::PourSeconds(750), 1.3f);
  EXPECT_FLOAT_EQ(ModCoinsAnimation::PourSeconds(5000), 1.3f);
  // Half way through 100 coins: 10 particles due, less those already out.
  EXPECT_EQ(ModCoinsAnimation::ParticlesDue(0.25f, 0.5f, 100, 5, 0), 10);
  // 100 coins at 5 a particle make 20 particles, so 10 are due at half the pour time. With 8
  // already out 2 remain to be sent, and with 12 out the result stops at 0 and does not go
  // negative.
  EXPECT_EQ(ModCoinsAnimation::ParticlesDue(0.25f, 0.5f, 100, 5, 8), 2);
  EXPECT_EQ(ModCoinsAnimation::ParticlesDue(0.25f, 0.5f, 100, 5, 12), 0);
  // Each pair of neighbouring figures marks an edge. At 5 coins a particle the stack stays small
  // up to and including 40 consumed particles, medium up to and including 160, and is large from
  // 161.
  const struct {
    int consumed;
    const char* stack;
  } stacks[] = {{0, "empty"}, {1, "small"}, {40, "small"}, {41, "medium"}, {160, "medium"}, {161, "large"}};
  for (const auto& s : stacks) EXPECT_STREQ(ModCoinsAnimation::StackState(s.consumed, 5), s.stack) << s.consumed;
  // 100 coins: the burst of 20 and 20 more; all 40 arrived shows every coin.
  EXPECT_EQ(ModCoinsAnimation::CountShown(0, 20, 100, 5), 0);
  // The shown count is the consumed share of all 40 particles: 10 / 40 x 100 = 25. More arrivals
  // than expected, 45 here, stay at the full 100.
  EXPECT_EQ(ModCoinsAnimation::CountShown(10, 20, 100, 5), 25);
  EXPECT_EQ(ModCoinsAnimation::CountShown(40, 20, 100, 5), 100);
  EXPECT_EQ(ModCoinsAnimation::CountShown(45, 20, 100, 5), 100);
}

// Fixture that runs the real mod box menus on player data reset for each test. Tests fill the
// slots with Put, open the tab with OpenTab, move the server clock with Pass and then run frames,
// so that the screens react to a time the test controls.
class ModChestScreensTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    glimra::testkit::FreshGarage();
    // Emptied first, so that the manager holds just what the two tables parsed below give it.
    ModItems().Clear();
    ASSERT_TRUE(ModItems().ParseTable(ModItemManager::modsDescFilename, Shipped(ModItemManager::modsDescFilename)));
    ASSERT_TRUE(ModItems().ParseTable(ModItemManager::modsUpgradeCostFilename,
                                      Shipped(ModItemManager::modsUpgradeCostFilename)));
    // Copied before the edit below, so that TearDown can put back the services as they were.
    savedGarage_ = GarageServices::Get();
    // The garage services are pointed at the live player data. Each lambda looks PlayerData() up
    // when called and keeps no pointer of its own, so the screens and the tests' expectations read
    // the same slots, wallet and cards.
    GarageServices::Edit([](GarageServices& s) {
      s.modChestSlots = []() -> ModChestSlots* { return &*PlayerData().mods.data.modChestInstances; };
      s.timeAtLastViewAdToUnlockChest = [] { return PlayerData().mods.data.timeAtLastViewAdToUnlockChest; };
      s.saveMods = [] { PlayerData().mods.Save(); };
      s.earnModCoins = [](int32_t coins, const std::string& source, const std::string&) {
        PlayerData().wallet().EarnModCoins(coins, source);
      };
      s.earnModCards = [](const std::string& modId, int32_t amount, const std::string& source) {
        PlayerData().mods.data.EarnModCards(modId, amount, source);
      };
      s.modLevel = [](const std::string& modId) { return PlayerData().mods.data.GetModLevel(modId); };
      s.modCardCount = [](const std::string& modId) { return PlayerData().mods.data.GetCardCount(modId); };
    });
    PlayerData().mods.data.OnLoad();
    PlayerData().mods.isLoaded = true;
    PlayerData().walletCurrencies.isLoaded = true;
    // A fixed wait and price, which every price expected below rests on: the cost is the share of
    // the four hours still to run times 10, rounded up. One hour left gives ceil(2.5) = 3, and a
    // chest not yet started costs the full 10.
    auto kind = ModItems().GetModChestData(ModItemManager::commonChestId);
    kind->unlockTime = TimeSpan::FromHours(4);
    kind->goldCostToUnlock = 10;
    DailyGoalsMenu::RegisterTemplate();
    ModBoxOpenNowPopup::RegisterTemplate();
    ModUnboxingPopup::RegisterTemplate();
    KnowServerTime(now_);
  }
  void TearDown() override {
    // The request installed by a test captures that test's local variables by reference, so it
    // must not outlive the test.
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.serverTimeRequest = nullptr; });
    ZarnothUtils::GetServerTimeSpamProtected::ResetState();
    MainMenuTest::TearDown();
    GarageServices::Install(savedGarage_);
    glimra::testkit::FreshGarage();
  }
  // Reads the whole file as raw bytes; binary mode keeps line endings from being translated. A
  // file that cannot be opened yields an empty vector, so the failure shows up in the caller's
  // parsing and not here.
  static std::vector<uint8_t> Shipped(const std::string& name) {
    std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR "/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static ModChestSlots& Slots() { return *PlayerData().mods.data.modChestInstances; }
  // The slot and the caller share the same chest, so a test can set unlockTime on the result
  // afterwards. Left alone, the chest waits for its countdown to be started. With the panel
  // already open, RefreshModBoxList is needed before the new chest has its card.
  static std::shared_ptr<ModChestInstance> Put(int slot, const std::string& id) {
    auto chest = std::make_shared<ModChestInstance>();
    chest->ID = id;
    Slots()[static_cast<size_t>(slot)] = chest;
    return chest;
  }
  // Moves the test's own clock and the server time together, since expectations are worked out
  // from now_. It runs no frames: callers step some afterwards to let the panel or popup notice.
  void Pass(TimeSpan span) {
    now_ = now_.Add(span);
    ZarnothUtils::TimeUtil::UpdateServerTime(now_);
  }
  // The daily goals menu on its mod box tab, as the main menu's mod boxes button leaves it.
  ModBoxPanel* OpenTab() {
    auto* menu = Menu<DailyGoalsMenu>::Open();
    EXPECT_TRUE(menu);
    Settle();
    menu->SwitchToModBoxTab();
    Frames(2);
    return menu->modBoxPanel;
  }
  // Looked up afresh on each call, because the panel may have rebuilt its list and an earlier card
  // pointer would then be stale. An index past the list throws.
  static ModBoxCard* Card(ModBoxPanel* panel, int slot) { return panel->cards.at(static_cast<size_t>(slot)); }
  // Gives the popup four frames to appear, then returns it only if it is the current one; null
  // when another kind, or none, is on top.
  static ModBoxOpenNowPopup* OpenNow() {
    Frames(4);
    return dynamic_cast<ModBoxOpenNowPopup*>(Popup<>::current());
  }
  // Searches the whole list, so it finds the unboxing popup even beneath another one. It runs no
  // frames, so callers step them first.
  static ModUnboxingPopup* Unboxing() {
    for (Popup<>* p : Popup<>::popupList())
      if (auto* u = dynamic_cast<ModUnboxingPopup*>(p)) return u;
    return nullptr;
  }

  DateTime now_ = DateTime(2026, 3, 14, 12, 0, 0, 0, DateTimeKind::Utc);
  GarageServices savedGarage_;
};

TEST_F(ModChestScreensTest, WithoutTheServersTimeThePanelAsksAndAFailureOffersARetry) {
  // Undoes the server time that SetUp made known; with it the panel would have no reason to ask.
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  // One entry for each request the panel sends, left unsettled so that the test decides when and
  // how each ends. The size therefore counts the requests, and back() is the latest.
  std::vector<Tessolt::Deferred<>> pending;
  ZarnothUtils::FoundationServices::Edit([&](auto& s) {
    s.serverTimeRequest = [&](const ZarnothUtils::TimeUtil::Listener&) {
      pending.emplace_back();
      return pending.back().Promise();
    };
  });
  ModBoxPanel* panel = OpenTab();
  EXPECT_EQ(panel->state(), "Loading");
  ASSERT_EQ(pending.size(), 1u);
  pending.back().Reject(Tessolt::Value(std::string("offline")));
  Frames(2);
  EXPECT_EQ(panel->state(), "Error");
  EXPECT_TRUE(panel->cards.empty());

  panel->OnClickRetry();
  EXPECT_EQ(panel->state(), "Loading");
  ASSERT_EQ(pending.size(), 2u);
  // The time is set before the promise resolves because the promise carries no value: the panel
  // has to find the time in TimeUtil once it is told to go on.
  ZarnothUtils::TimeUtil::UpdateServerTime(now_);
  ZarnothUtils::TimeUtil::SetHasServerTime(true);
  pending.back().Resolve();
  Frames(3);
  EXPECT_EQ(panel->state(), "Normal");
  EXPECT_EQ(panel->cards.size(), 4u) << "a card a slot, empty ones too";
}

TEST_F(ModChestScreensTest, ACardASlotInEachOfItsStates) {
  // Slot 0 is not filled here, since the fresh player data already holds the victory chest there.
  // This one gets no unlockTime and so reads as waiting.
  Put(1, ModItemManager::commonChestId);
  auto unlocking = Put(2, ModItemManager::commonChestId);
  auto ready = Put(3, ModItemManager::commonChestId);
  unlocking->unlockTime = now_.Add(TimeSpan::FromHours(1));
  ready->unlockTime = now_.Add(-TimeSpan::FromSeconds(1));
  ModBoxPanel* panel = OpenTab();
  ASSERT_EQ(panel->state(), "Normal");
  // The first line is the panel's state, so the chest in slot n stands at index n + 1, which the
  // other tests rely on. The prices are 10 for the full wait, ceil(1/4 x 10) = 3 for one hour
  // left, and 0 for ready.
  EXPECT_EQ(
      ModBoxPanel::StatusLines(),
      (std::vector<std::string>{"chests Normal", "0 victory_chest victory cost 0", "1 common_chest waiting cost 10",
                                "2 common_chest unlocking cost 3", "3 common_chest ready cost 0"}));
  EXPECT_FALSE(Card(panel, 0)->cardButton->interactable()) << "the victory chest waits for its keys";
  EXPECT_EQ(Card(panel, 2)->statusState->state(), "watch_ad");
  EXPECT_EQ(Card(panel, 3)->backgroundState->state(), "ready");

  // Emptying the slot changes only the data; the open panel shows it after the refresh.
  Slots()[1].reset();
  panel->RefreshModBoxList();
  EXPECT_EQ(Card(panel, 1)->contentState->state(), "empty");
  EXPECT_FALSE(Card(panel, 1)->cardButton->interactable());
}

TEST_F(ModChestScreensTest, TheOnboardingChestNeverOffersTheAdvert) {
  auto chest = Put(1, ModItemManager::onboardingChestId);
  chest->unlockTime = now_.Add(TimeSpan::FromHours(1));
  ModBoxPanel* panel = OpenTab();
  // Shows that an advert is available at this moment, so the "normal" state below, where a common
  // chest would show "watch_ad", comes from the kind of chest and not from the six-hour wait.
  ASSERT_TRUE(ModItems().CanWatchAdToOpenChest());
  EXPECT_EQ(Card(panel, 1)->statusState->state(), "normal");
  EXPECT_EQ(panel->GetOnboardingModBoxCard(), Card(panel, 1));
}

TEST_F(ModChestScreensTest, TappingStartsOneCountdownAndAnotherChestOffersItsFullPriceWithoutAdvert) {
  Put(1, ModItemManager::commonChestId);
  Put(2, ModItemManager::commonChestId);
  ModBoxPanel* panel = OpenTab();
  Card(panel, 1)->OnClickCard();
  // The countdown has only just begun, so practically all four hours remain and rounding up keeps
  // the price at 10.
  EXPECT_EQ(ModBoxPanel::StatusLines().at(2), "1 common_chest unlocking cost 10");
  // Slot 1 is already counting, so this tap cannot start a second countdown and brings up the
  // popup instead, without the advert.
  Card(panel, 2)->OnClickCard();
  ModBoxOpenNowPopup* popup = OpenNow();
  ASSERT_TRUE(popup);
  EXPECT_EQ(ModBoxOpenNowPopup::StatusLine(), "opennow cost 10 ad hidden");
  popup->OnClickCancel();
  Frames(30);
  EXPECT_EQ(ModBoxPanel::StatusLines().at(3), "2 common_chest waiting cost 10") << "cancelled: nothing changed";
}

TEST_F(ModChestScreensTest, PayingOpensAtThePriceShownWhenThePopupOpenedAndShowsWhatItGave) {
  auto chest = Put(1, ModItemManager::commonChestId);
  chest->unlockTime = now_.Add(TimeSpan::FromHours(1));  // a quarter of four hours left
  PlayerData().wallet().EarnHard(5, std::string("test"));
  ModBoxPanel* panel = OpenTab();
  Card(panel, 1)->OnClickCard();
  ModBoxOpenNowPopup* popup = OpenNow();
  ASSERT_TRUE(popup);
  EXPECT_EQ(ModBoxOpenNowPopup::StatusLine(), "opennow cost 3 ad enabled") << "ceil(0.25 x 10)";
  // Ten of the 240 minutes are now left, for which a newly worked out price would be ceil(0.42) =
  // 1. The popup must still charge 3.
  Pass(TimeSpan::FromMinutes(50));
  Frames(2);
  EXPECT_EQ(popup->unlockCost, 3) << "the price stays while the popup is open";
  // Taken before paying, so that the difference checked below is exactly what the chest gave.
  const int64_t coinsBefore = PlayerData().wallet().modCoinAmount();
  popup->OnClickPayToOpen();
  Frames(4);
  // The 5 earned above less the price of 3.
  EXPECT_EQ(PlayerData().wallet().hardAmount(), 2);
  EXPECT_FALSE(Slots()[1]) << "the opened chest leaves its slot";
  ModUnboxingPopup* unboxing = Unboxing();
  ASSERT_TRUE(unboxing);
  EXPECT_EQ(unboxing->chestId, "common_chest");
  EXPECT_EQ(PlayerData().wallet().modCoinAmount() - coinsBefore, unboxing->content.modCoins);
  EXPECT_EQ(ModBoxPanel::StatusLines().at(2), "1 empty");
}

TEST_F(ModChestScreensTest, TooLittleHardCurrencyOffersTheStoreAndKeepsTheChest) {
  Put(1, ModItemManager::commonChestId);
  ModBoxPanel* panel = OpenTab();
  // Asks for the purchase directly, without the tap that would start the countdown. The wallet
  // holds no hard currency, so the price of 10 cannot be met.
  Card(panel, 1)->PayToUnlockNow();
  ModBoxOpenNowPopup* popup = OpenNow();
  ASSERT_TRUE(popup);
  popup->OnClickPayToOpen();
  Frames(4);
  const ShowStoreOffersPopup* offers = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* o = dynamic_cast<ShowStoreOffersPopup*>(p)) offers = o;
  ASSERT_TRUE(offers) << "the hard-currency offers";
  EXPECT_EQ(offers->titleTerm, ShowStoreOffersPopup::kCurrencyTitle);
  // The offers come on top of this popup and do not replace it, and neither the chest nor its slot
  // has been touched.
  EXPECT_TRUE(Popup<>::IsOpen<ModBoxOpenNowPopup>());
  EXPECT_TRUE(Slots()[1]);
  EXPECT_FALSE(Unboxing());
}

TEST_F(ModChestScreensTest, AnAdvertOpensTheCountingChestAndTheNextWaitsSixHours) {
  auto first = Put(1, ModItemManager::commonChestId);
  first->unlockTime = now_.Add(TimeSpan::FromHours(1));
  std::vector<std::string> placements;
  std::vector<Tessolt::Deferred<>> adverts;
  ServicesScope<UIServices> ads([&](UIServices& s) {
    s.topBar = [this]() -> TopBarView* { return &bar_; };
    // Each advert asked for is recorded by its placement and stays pending until the test rejects
    // it, as skipped, or resolves it, as watched.
    s.showRewardedAdFromPoolNoAdConsumed = [&](const std::string& placement) {
      placements.push_back(placement);
      adverts.emplace_back();
      return adverts.back().Promise();
    };
  });
  ModBoxPanel* panel = OpenTab();

  Card(panel, 1)->OnClickCard();
  ModBoxOpenNowPopup* popup = OpenNow();
  ASSERT_TRUE(popup);
  popup->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 1u);
  adverts.back().Reject(Tessolt::Value(std::string("skipped")));
  Frames(4);
  EXPECT_TRUE(Slots()[1]) << "a skipped advert opens nothing";
  // Still the default value: a skipped advert must not start the six-hour wait, or the second
  // attempt below would be refused.
  EXPECT_EQ(PlayerData().mods.data.timeAtLastViewAdToUnlockChest, DateTime());

  popup->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 2u);
  adverts.back().Resolve();
  Frames(4);
  EXPECT_EQ(placements, (std::vector<std::string>{"reroll_daily_goal", "reroll_daily_goal"}));
  EXPECT_FALSE(Slots()[1]);
  EXPECT_TRUE(Unboxing());
  // Despite its name the field holds the moment from which the next advert is allowed, so
  // subtracting the present gives about plus six hours. The upper bound leaves 0.01 hours, 36
  // seconds, for the clock running on between frames.
  const TimeSpan wait = PlayerData().mods.data.timeAtLastViewAdToUnlockChest - now_;
  EXPECT_GE(wait.TotalHours(), 6.0);
  EXPECT_LT(wait.TotalHours(), 6.01) << "six hours of server time from the advert";
  Unboxing()->OnClickOK();
  Frames(30);

  auto second = Put(2, ModItemManager::commonChestId);
  second->unlockTime = now_.Add(TimeSpan::FromHours(1));
  // The second chest was put in while the panel was open, so its card has to be built before it
  // can be looked up.
  panel->RefreshModBoxList();
  EXPECT_EQ(Card(panel, 2)->statusState->state(), "normal");
  Card(panel, 2)->OnClickCard();
  popup = OpenNow();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->adState(), "disabled");
  EXPECT_EQ(popup->GetTimeStringToNextAd(), "5h 59m") << "a moment of the six hours has passed";
  // Leaves 30.5 seconds plus the moment that had run before the wait was set. The half second
  // keeps the text at "30s" despite that moment and the frame that follows.
  Pass(TimeSpan::FromHours(6) - TimeSpan::FromSeconds(30.5));
  Frames(1);
  EXPECT_EQ(popup->GetTimeStringToNextAd(), "30s");
  EXPECT_EQ(popup->adState(), "disabled");
  // Goes half a second beyond the six hours, enough to cover the same small offset, so the open
  // popup enables the advert by itself on the next frame.
  Pass(TimeSpan::FromSeconds(31));
  Frames(1);
  EXPECT_EQ(popup->adState(), "enabled");
}

TEST_F(ModChestScreensTest, ACountdownThatEndsRebuildsTheListAndAReadyChestOpensOnATap) {
  auto chest = Put(1, ModItemManager::commonChestId);
  chest->unlockTime = now_.Add(TimeSpan::FromSeconds(1));
  ModBoxPanel* panel = OpenTab();
  // One second of four hours is a tiny share, but rounding up keeps the price at 1 until the chest
  // is ready.
  EXPECT_EQ(ModBoxPanel::StatusLines().at(2), "1 common_chest unlocking cost 1");
  // Kept for comparing addresses only. Once the list is rebuilt this card may be gone, so it must
  // not be dereferenced.
  ModBoxCard* before = Card(panel, 1);
  Pass(TimeSpan::FromSeconds(2));
  Frames(2);
  EXPECT_NE(Card(panel, 1), before) << "the list is made again";
  EXPECT_EQ(ModBoxPanel::StatusLines().at(2), "1 common_chest ready cost 0");
  // A chest that is ready opens straight from the tap, with no popup and no payment in between.
  Card(panel, 1)->OnClickCard();
  Frames(4);
  EXPECT_FALSE(Slots()[1]);
  ASSERT_TRUE(Unboxing());
  EXPECT_EQ(Unboxing()->chestId, "common_chest");
}

TEST_F(ModChestScreensTest, TheVictoryChestOpensWithItsKeysAndWaitsForTheNextServerMidnight) {
  auto victory = ModItems().GetVictoryChest();
  ASSERT_TRUE(victory);
  // Filling the keys up to the required number is what makes this chest ready; it has no countdown
  // to run down.
  victory->ownedKeys = victory->requiredKeysToOpen;
  ModBoxPanel* panel = OpenTab();
  EXPECT_EQ(ModBoxPanel::StatusLines().at(1), "0 victory_chest ready cost 0");
  ASSERT_TRUE(Card(panel, 0)->cardButton->interactable());
  Card(panel, 0)->PayToUnlockNow();
  Frames(4);
  EXPECT_FALSE(Popup<>::IsOpen<ModBoxOpenNowPopup>()) << "never bought";
  Card(panel, 0)->OnClickCard();
  Frames(4);
  EXPECT_TRUE(Unboxing());
  EXPECT_EQ(Slots()[0], victory) << "it stays in its slot";
  // Opening uses up the keys. The same chest object stays in slot 0 and goes back to its locked
  // state, unlike other chests, whose slots are emptied.
  EXPECT_EQ(victory->ownedKeys, 0);
  EXPECT_EQ(ModBoxPanel::StatusLines().at(1), "0 victory_chest victory cost 0");
  EXPECT_FALSE(Card(panel, 0)->cardButton->interactable());
}

TEST_F(ModChestScreensTest, WithoutTheConfirmationTheChestOpensPaidWhenAffordableAndFreeOtherwise) {
  // With 12 the price of 10 is paid and 2 remain. With 4 the price cannot be met, yet the chest
  // still opens and the 4 are left untouched.
  const struct {
    int hard;
    int after;
  } cases[] = {{12, 2}, {4, 4}};
  for (const auto& c : cases) {
    PlayerData().wallet().EarnHard(c.hard, std::string("test"));
    Put(1, ModItemManager::commonChestId);
    ModBoxPanel* panel = OpenTab();
    ModBoxCard* card = Card(panel, 1);
    // Read before the opening, which takes the chest out of its slot.
    const int32_t cost = ModChestRules::GetGoldCostToUnlock(card->chest);
    card->DisablePayConfirmPopup();
    card->PayToUnlockNow();
    Frames(4);
    EXPECT_FALSE(Popup<>::IsOpen<ModBoxOpenNowPopup>());
    EXPECT_FALSE(Slots()[1]) << c.hard << " hard";
    EXPECT_TRUE(Unboxing());
    ASSERT_EQ(cost, 10);
    EXPECT_EQ(PlayerData().wallet().hardAmount(), c.after) << c.hard << " hard";
    // Clears the popups, the menu and the rest of the hard currency for the next case. Without the
    // last step the second case would start with 2 + 4 = 6 and not the 4 it expects.
    Popup<>::DestroyAll();
    Menu<>::current()->CloseImmediate();
    Frames(4);
    PlayerData().wallet().SpendHard(PlayerData().wallet().hardAmount());
  }
}

// Shows the unboxing popup directly with contents written by hand, so these tests need neither a
// chest in a slot nor a random draw of what it holds.
class UnboxingPopupTest : public ModChestScreensTest {
 protected:
  ModUnboxingPopup* Show(const std::string& kind, ModChestContent content) {
    ModUnboxingPopup* popup = ModUnboxingPopup::ShowPopup(kind, content);
    EXPECT_TRUE(popup);
    return popup;
  }
  // Ids in the order of the popup's own card list, so that both the selection and the shuffling
  // can be compared.
  static std::vector<std::string> CardIds(const ModUnboxingPopup& popup) {
    std::vector<std::string> ids;
    for (GarageModsCardSmall* card : popup.cards) ids.push_back(card->GetModItem()->ID);
    return ids;
  }
};

TEST_F(UnboxingPopupTest, CardsOfKnownModsWithCardsOnlyAndOnlyTheOnboardingChestKeepsTheirOrder) {
  // Seven entries, of which two must be dropped: the id missing from the mods table and the one
  // with a count of 0. The five others stay.
  const ModChestContent content{30,
                                {{"ComebackBoost", 2},
                                 {"NoSuchMod", 3},
                                 {"StuddedTrack", 0},
                                 {"FastTrack", 1},
                                 {"UphillBoost", 4},
                                 {"RollCage", 1},
                                 {"WideSkis", 2}}};
  const std::vector<std::string> kept{"ComebackBoost", "FastTrack", "UphillBoost", "RollCage", "WideSkis"};
  ModUnboxingPopup* onboarding = Show(ModItemManager::onboardingChestId, content);
  EXPECT_EQ(CardIds(*onboarding), kept);
  onboarding->CloseImmediate();
  Frames(2);
  bool shuffled = false;
  // A shuffle may happen to return the original order, so one draw proves nothing. Five cards have
  // 120 orders, which makes twenty unchanged draws in a row practically impossible for a working
  // shuffle. The loop stops at the first order that differs, and each draw must still hold exactly
  // the same five cards.
  for (int i = 0; i < 20 && !shuffled; ++i) {
    ModUnboxingPopup* popup = Show(ModItemManager::commonChestId, content);
    auto ids = CardIds(*popup);
    EXPECT_TRUE(std::is_permutation(ids.begin(), ids.end(), kept.begin(), kept.end()));
    shuffled = ids != kept;
    popup->CloseImmediate();
    Frames(2);
  }
  EXPECT_TRUE(shuffled) << "twenty draws in catalogue order";
}

TEST_F(UnboxingPopupTest, CardsFlyCountAndTheCoinsAreAllCountedBeforeClosing) {
  ModUnboxingPopup* popup = Show(ModItemManager::commonChestId, {60, {{"ComebackBoost", 3}}});
  int closed = 0;
  popup->onCloseUnboxing = [&] { ++closed; };
  ASSERT_EQ(popup->cards.size(), 1u);
  GarageModsCardSmall* card = popup->cards[0];
  EXPECT_EQ(card->content->state(), "hidden");
  // Ten seconds of frames: the opening, the flight, the gain and the coins' pour and count.
  for (int i = 0; i < 600; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(card->content->state(), "normal");
  // The position is relative to the card's parent, so zero means that the flight has ended exactly
  // on its place.
  EXPECT_EQ(card->transform().localPosition(), engine::Vector3{}) << "landed in its place";
  EXPECT_EQ(card->gameObject().GetComponent<ModCardAnimation>()->revealPlayed(), "common");
  EXPECT_EQ(ModUnboxingPopup::StatusLine(), "unboxing common_chest cards 1 coins 60 shown 60");
  EXPECT_TRUE(popup->chestAnimation->opened());
  popup->OnClickOK();
  // The callback has run by the time OnClickOK returns, and exactly once.
  EXPECT_EQ(closed, 1);
}

TEST_F(UnboxingPopupTest, TheOnboardingChestsCloseButtonReturnsAtItsGuidedEnding) {
  ModUnboxingPopup* popup = Show(ModItemManager::onboardingChestId, {10, {{"ComebackBoost", 1}}});
  EXPECT_FALSE(popup->closeButton->gameObject().activeSelf());
  // About one second, well before the 3.3 seconds at which the guided ending of a single card is
  // due.
  Frames(60);
  EXPECT_FALSE(popup->closeButton->gameObject().activeSelf()) << "not before the ending";
  // Six more seconds carry the popup past the guided ending and leave the guide time to type its
  // text, which has to be complete before the full-screen button takes a tap.
  for (int i = 0; i < 360; ++i) engine::Engine::StepFrame();
  // The guide asks for a tap first; only that tap brings the button back, pointed at.
  Onboarding::OverlayOnboarding* overlay = Onboarding::OverlayOnboarding::current();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(popup->closeButton->gameObject().activeSelf()) << "not before the tap";
  ASSERT_TRUE(overlay->entireScreenInvisibleButton->gameObject().activeSelf()) << "the text is typed";
  overlay->entireScreenInvisibleButton->onClick.Invoke();
  engine::Engine::StepFrame();
  EXPECT_TRUE(popup->closeButton->gameObject().activeSelf());
  EXPECT_EQ(overlay->shownArrows(), 1);
  popup->OnClickOK();
  EXPECT_TRUE(Onboarding::OverlayOnboarding::IsDestroyed()) << "closing takes the guide away";
}

}  // namespace
}  // namespace mainmenutest
