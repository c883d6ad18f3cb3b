// The battle pass screen on the real menu canvas with a season of 31 tiers loaded: the tier it
// enters on, the list's start and page label, claims and purchases through its buttons and keys,
// the unlock confirmation, the boost countdown, the store shortcuts, the notification's upkeep,
// the season recorded as shown, and the saved equipment left alone.
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/duels/VersusBattlePassXpEarnedDisplay.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/widgets/BattlePassProgressInfo.h"
#include "menus/widgets/RewardsWidget.h"
#include "ui/widgets/ProgressBars.h"
#include "platform/notifications/Notifications.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "shared/FreshProgression.h"
#include "menus/RegisterMenuStandins.h"
#include "menus/offers/BattlepassPopup.h"
#include "menus/store/StoreMenu.h"

namespace {

using Tiers = BattlePassRewardTiers;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

// Builds a time marked as UTC with no milliseconds, so that comparisons with the season's dates do
// not depend on the machine's time zone.
DateTime Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}
// The fixed present of these tests. It lies inside the season that SetUp announces; the grace
// period tests move the season's end before it instead of moving the clock.
const DateTime kNow = Utc(2024, 5, 1, 12, 0);

// Tier 0 free of cost, tiers 1-30 100 experience and 10 hard each; every fourth tier is
// premium-only (hard currency), the others give soft currency.
std::string Season(const std::string& name = "bp1") {
  // Builds the rows as JSON. Tier 3 gives 5 + 10 * 3 = 35 soft currency for free, while tier 4
  // gives 40 hard to pass owners. The comma goes in front of each row but the first, which keeps
  // the list valid.
  std::string rows;
  for (int t = 0; t <= 30; ++t) {
    const bool premium = t > 0 && t % 4 == 0;
    rows += (t ? "," : "") + std::string("{\"tier\":") + std::to_string(t) +
            (premium ? ",\"premiumReward\":\"hard_currency\",\"premiumAmount\":40"
                     : ",\"freeReward\":\"soft_currency\",\"freeAmount\":" + std::to_string(5 + 10 * t)) +
            ",\"xpCost\":" + (t ? "100" : "0") + ",\"hardCurrencyCost\":" + (t ? "10" : "0") + "}";
  }
  // The name becomes the key that the season is found under, so it has to match the
  // battle_pass_name in the remote values.
  return R"({"battlePassRewards":{")" + name +
         R"(":{"seasonBannerImageAddress":"BattlePass/bp1_banner","experienceAmounts":{"CareerRace":60},"seasonPassRewards":[)" +
         rows + "]}}}";
}

// Fixture with a loaded season, a fixed clock and empty user data. A test sets up progress through
// the wallet helpers, opens the screen with Open, and then acts through buttons, cards or keys.
// Since a tier costs 100 experience, a total of 250 means tier 2 with 50 of 100 towards tier 3;
// the expected numbers below rest on that.
class BattlePassMenuTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The clock is fixed before anything reads the season's dates, so that the season counts as
    // running.
    DateTime::SetUtcNowSource(&Now);
    KnowServerTime(kNow);
    RegisterMenuStandins();
    BattlePassMenu::RegisterTemplate();
    // Progression is emptied before the season's values are fetched; the other way round would
    // wipe them again.
    glimra::testkit::FreshProgression();
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
        R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
            "battle_pass_season_end_date":"2099-01-01 00:00",
            "battle_pass_season_grace_period_end_date":"2099-02-01 00:00"})"));
    // No load takes place here, so the sections are marked as loaded by hand. Tests that renew the
    // user data have to repeat this, since fresh sections start without the marks.
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    // The two terms use different placeholder forms, {[0]} and {0}, because the screen fills them
    // in by different ways.
    LocalizationManager::SetTerm("Menus/BattlePassMenu/SeasonPassReward", "Tier {[0]} rewards");
    LocalizationManager::SetTerm("Menus/BattlePassMenu/UnlockTiersVerification", "Unlock tier {0}?");
    auto parsed = BattlePassRewardManager::Parse(Season());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // The parsed season is put in place before Load runs, so that the load finds its reward
    // manager already there.
    BattlePassCSVLoader::battlePassRewardManager() = std::make_shared<BattlePassRewardManager>(std::move(*parsed));
    host_ = engine::GameObject::Create("bp-host");
    // Load needs a live component to run on; it sits on host_, which the fixture holds for the
    // length of the test.
    auto* listener = host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
    bool loaded = false;
    BattlePassCSVLoader::Load(*listener).Done([&] { loaded = true; });
    // The load finishes over later frames, so up to 60 are stepped. The assertions after it stop a
    // test from running on a season that did not arrive. The highest index is 30 for 31 tiers, as
    // they count from 0.
    engine::Engine::StepUntil([&] { return loaded; }, 60);
    ASSERT_TRUE(BattlePassCSVLoader::IsLoaded());
    ASSERT_EQ(Tiers::MaxTierIndex(), 30);
  }
  void TearDown() override {
    // The season is dropped while the clock is still fixed; then the real clock comes back, before
    // the base fixture is torn down.
    glimra::testkit::FreshProgression();
    DateTime::SetUtcNowSource(nullptr);
    MainMenuTest::TearDown();
  }
  static DateTime Now() { return kNow; }
  static Wallet& W() { return PlayerData().wallet(); }
  // Adds to the balance instead of setting it: calls with 250, 100 and 200 leave 550, which is
  // tier 5. The item id carries the season's name, so it counts for bp1.
  static void Experience(int64_t total) { W().EarnItems("battle_pass_experience_bp1", total, std::nullopt); }
  // Adds hard currency as an earned reward, so two calls with 15 make 30. The amount has to fit 32
  // bits.
  static void Hard(int64_t amount) {
    Reward r;
    r.hard = static_cast<int32_t>(amount);
    W().EarnReward(&r, "test");
  }
  static void Premium() { W().EarnItems(BattlePassPremium::premiumID(), 1, std::nullopt); }
  // Opens the screen and lets the transition and the first layout frames pass, so that cards and
  // labels can be read. It returns null if no season is loaded; the check here does not stop the
  // test, so callers assert on the result.
  BattlePassMenu* Open() {
    BattlePassMenu* menu = BattlePassMenu::OpenIfLoaded();
    EXPECT_NE(menu, nullptr);
    Settle();
    Frames(3);
    return menu;
  }
  static std::string Text(const engine::Text* t) { return t ? t->text() : "(none)"; }
  // Looks at the whole parent chain, so an active label inside a hidden panel counts as not shown.
  // A null element counts as not shown as well.
  static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
  static bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  // Press and release get a frame each, so that a following call is seen as a new press and not as
  // a key held down. One call therefore takes two frames.
  static void Key(engine::KeyCode key) {
    engine::Input::InjectKey(key, true);
    Frames(1);
    engine::Input::InjectKey(key, false);
    Frames(1);
  }

  engine::Handle<engine::GameObject> host_;
  // Records the purchase popups that the screen asks for. It is declared ahead of progression_,
  // whose callback writes to it, and so is destroyed after that callback is gone.
  std::vector<std::pair<std::string, Reward>> popups_;
  // Tells the user data which item id holds the current season's experience, a name that comes
  // from the progression side.
  ServicesScope<UserDataServices> userdata_{
      [](UserDataServices& s) { s.battlePassExperienceName = [] { return BattlePassExperience::experienceName(); }; }};
  ServicesScope<ProgressionServices> progression_{[this](ProgressionServices& s) {
    s.showStorePurchasePopup = [this](const std::string& title, const Reward& r) { popups_.push_back({title, r}); };
  }};
};

TEST_F(BattlePassMenuTest, EntersOnTheTierToClaimOrTheNextOne) {
  struct Case {
    const char* what;
    int64_t experience;
    int32_t claimedThrough;  // -1: nothing
    bool premium;
    int32_t entry;
  };
  // Entry is the highest reached tier that can still be claimed, or else the next one, up to 30.
  // At 450 the player is on tier 4: with 3 claimed and no pass, tier 4 cannot be claimed and entry
  // is 5; with the pass it is 4. If only 2 is claimed, tier 3 comes first.
  const Case cases[] = {
      {"nothing claimed", 250, -1, false, 2},
      {"everything reached is claimed", 250, 2, false, 3},
      {"the only unclaimed reached tier is premium", 450, 3, false, 5},
      {"premium and unclaimed tiers: the current one", 450, 3, true, 4},
      {"a premium current tier and an earlier free one unclaimed", 450, 2, false, 3},
      {"a new player", 0, -1, false, 0},
      {"past the last tier, all claimed", 100000, 30, true, 30},
  };
  for (const Case& c : cases) {
    // Experience and claims add up, so each case starts from new user data.
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    Experience(c.experience);
    if (c.premium) Premium();
    // A separate value of -1 is needed for no claim, because tier 0 is a real tier with a reward
    // of its own.
    if (c.claimedThrough >= 0) Tiers::ClaimTier(c.claimedThrough);
    EXPECT_EQ(BattlePassMenu::EntryTier(), c.entry) << c.what;
  }
}

TEST_F(BattlePassMenuTest, OpensOnTheEntryTierWithItsButtonTextsAndList) {
  Experience(250);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  // 250 experience pays for two tiers and leaves 50 of the 100 for the third. Nothing is claimed
  // yet, so tier 2 is both the current and the selected tier.
  EXPECT_EQ(BattlePassMenu::StatusLine(), "battlepass Season 1 tier 2 selected 2 xp 50/100 button claim");
  EXPECT_EQ(Text(menu->highestUnlockedLabel), "2");
  EXPECT_EQ(Text(menu->xpForNextUnlockLabel), "50 / 100");
  EXPECT_EQ(Text(menu->freeSeasonNumberText), "Season 1");
  EXPECT_TRUE(Shown(menu->notificationSymbol)) << "the claim shows its mark";
  // Active without premium: the free panel, the premium and boost shortcuts, no claim-all.
  EXPECT_TRUE(Shown(menu->battlePassFreeGraphics));
  EXPECT_FALSE(Shown(menu->battlePassPremiumGraphics));
  EXPECT_FALSE(Shown(menu->battlePassGracePeriodGraphics));
  EXPECT_TRUE(Shown(menu->GetPremiumButton));
  EXPECT_TRUE(Shown(menu->GetBoostInStoreButton));
  EXPECT_FALSE(Shown(menu->ClaimAllUnclaimedButton));
  EXPECT_FALSE(Shown(menu->verificationPopup));
  // One card per piece: 31 tiers of one piece each.
  ASSERT_NE(menu->scroller, nullptr);
  EXPECT_EQ(menu->scroller->GetNumberOfCells(), 31);
  // The season is recorded as shown on entry, claim or not: its popup stops.
  EXPECT_TRUE(PlayerData().playerProgression.data.battlepassHasShownMenu["bp1"]);
  EXPECT_FALSE(BattlePassInfo::ShallShowBattlepassPopup());
}

TEST_F(BattlePassMenuTest, TheListStartsAtItsStartForTierOneAndCentredOtherwise) {
  struct Case {
    int64_t experience;
    int32_t entry;
  };
  for (const Case& c : {Case{100, 1}, Case{1500, 15}, Case{0, 0}}) {
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    Experience(c.experience);
    BattlePassMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->selectedTier, c.entry);
    // The position is worked out here from the list's own sizes, so that the test survives a
    // change of card width or spacing.
    engine::RecyclingList* list = menu->scroller->scroller;
    const float pitch = list->itemWidth + list->spacing;
    engine::RectTransform* view = engine::AsRect(list->transform());
    // The middle of the tier's first card minus half the view, kept within the scroll range. With
    // cards of 200, spacing 10 and a view of 1000, index 15 would give 15 * 210 + 100 - 500 =
    // 2750. The index is asked for because a tier with several pieces takes several cards.
    const float centred =
        std::clamp(menu->scroller->FirstIndexOfTier(c.entry) * pitch + list->itemWidth / 2 - view->rect().width / 2,
                   0.0f, list->maxScrollPosition());
    // Tier 1 is a case of its own: the list stays at its start, whatever the centred position
    // would be.
    EXPECT_NEAR(list->scrollPosition(), c.entry == 1 ? 0.0f : centred, 0.5f) << c.entry;
    // The page label names the last visible card's tier, less one.
    BattlePassRewardCard* last = menu->scroller->LastVisibleCard();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Text(menu->scrollerPageLabel), BattlePassMenu::PageLabel(last->tier));
    // The screen is closed before the user data is replaced, so the next round opens a new one
    // that reads the new progress.
    menu->CloseImmediate();
    Frames(2);
  }
  EXPECT_EQ(BattlePassMenu::PageLabel(7), "6 / 30");
  EXPECT_EQ(BattlePassMenu::PageLabel(30), "30 / 30") << "the last tier is not lowered";
}

TEST_F(BattlePassMenuTest, ClaimingOpensThePurchasePopupAndMovesOnToTheTierOnSale) {
  Experience(250);
  Hard(100);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  menu->claimButton->onClick.Invoke();
  ASSERT_EQ(popups_.size(), 1u);
  EXPECT_EQ(popups_[0].first, "Tier 2 rewards");
  // The sum is 45 soft currency: claiming the selected tier also collects the unclaimed ones below
  // it. The items that mark a tier as claimed go to the wallet but must not appear as rewards in
  // the popup.
  EXPECT_EQ(popups_[0].second.soft, 5 + 15 + 25) << "tiers 0 to 2, markers removed";
  EXPECT_TRUE(popups_[0].second.itemRewards.empty());
  EXPECT_TRUE(W().OwnsItem("bp1_free_2"));
  // The claim moves the selection on to tier 3, while the player's tier is still 2. The button
  // therefore offers tier 3 for its price of 10.
  EXPECT_EQ(BattlePassMenu::StatusLine(), "battlepass Season 1 tier 2 selected 3 xp 50/100 button buy 10");
  // Nothing left to claim: a claim still rebuilds, without a popup.
  menu->OnClickClaimSelectedReward();
  EXPECT_EQ(popups_.size(), 1u);
  // Tier 3 is free: bought at once.
  menu->buyButton->onClick.Invoke();
  // The confirmation is for purchases that run over a premium tier. Buying tier 3 from tier 2 does
  // not, so 10 of the 100 hard currency go at once.
  EXPECT_FALSE(Shown(menu->verificationPopup));
  EXPECT_EQ(W().hardAmount(), 90);
  EXPECT_EQ(Tiers::GetCurrentTier(), 3);
  ASSERT_EQ(popups_.size(), 2u);
  EXPECT_EQ(popups_[1].first, "Tier 3 rewards");
}

TEST_F(BattlePassMenuTest, BuyingPastAPremiumTierAsksFirstAndWaitsForTheMoney) {
  Experience(250);
  Hard(15);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  menu->OnClickClaimSelectedReward();
  // Tier 5 from tier 2: tiers 3-5, tier 4 premium-only.
  BattlePassRewardCard* five = nullptr;
  // Cards are reused by the list, so tier 5 is looked up among those now on show, and the test
  // stops if it is not there.
  for (BattlePassRewardCard* card : menu->scroller->VisibleCards())
    if (card->tier == 5) five = card;
  ASSERT_NE(five, nullptr);
  five->OnClickCard();
  EXPECT_EQ(menu->selectedTier, 5);
  // Tiers 3, 4 and 5 at 10 each. The premium-only tier 4 is paid for like the others, although its
  // reward stays locked without the pass.
  EXPECT_EQ(menu->ButtonState(), "buy 30");
  menu->OnClickBuySelectedReward();
  EXPECT_TRUE(Shown(menu->verificationPopup));
  EXPECT_EQ(Text(menu->verificationPopupHeaderText), "Unlock tier 3-5?");
  EXPECT_EQ(Text(menu->verificationPopupBuyButtonText), "<sprite name=currency hard> 30");
  // 15 hard for 30: the wallet's alert, the panel stays, nothing paid.
  menu->OnClickProceedWithBuyUnlockTierInVerificationPopup();
  // A failed payment must leave everything as it was: the panel open, the 15 hard currency in the
  // wallet and the player on tier 2.
  EXPECT_TRUE(Shown(menu->verificationPopup));
  EXPECT_EQ(W().hardAmount(), 15);
  EXPECT_EQ(Tiers::GetCurrentTier(), 2);
  menu->OnClickCloseVerificationPopup();
  EXPECT_FALSE(Shown(menu->verificationPopup));
  // With the money: paid, tiers 3 and 5 granted, the premium tier kept for the pass.
  Hard(15);
  menu->OnClickBuySelectedReward();
  menu->OnClickProceedWithBuyUnlockTierInVerificationPopup();
  EXPECT_FALSE(Shown(menu->verificationPopup));
  // The second 15 brings the wallet to exactly the price of 30, which is enough and leaves
  // nothing.
  EXPECT_EQ(W().hardAmount(), 0);
  EXPECT_EQ(Tiers::GetCurrentTier(), 5);
  EXPECT_TRUE(W().OwnsItem("bp1_free_5"));
  EXPECT_FALSE(W().OwnsItem("bp1_premium_4"));
  // The premium tier reached and not owned: premium only.
  menu->SelectTier(4);
  // Tier 4 has been reached by the purchase, so it is no longer for sale, and its reward needs the
  // pass. That gives a third button state besides claim and buy.
  EXPECT_EQ(menu->ButtonState(), "premium-only");
  menu->premiumOnlyButton->onClick.Invoke();
  EXPECT_FALSE(W().OwnsItem("bp1_premium_4")) << "the button only explains";
}

TEST_F(BattlePassMenuTest, ArrowsSelectAndEnterClaims) {
  Experience(550);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  // 550 experience is tier 5, which is free and unclaimed, so the arrows start from there.
  ASSERT_EQ(menu->selectedTier, 5);
  Key(engine::KeyCode::LeftArrow);
  EXPECT_EQ(menu->selectedTier, 4);
  EXPECT_EQ(menu->ButtonState(), "premium-only");
  Key(engine::KeyCode::LeftArrow);
  EXPECT_EQ(menu->selectedTier, 3);
  EXPECT_EQ(menu->ButtonState(), "claim");
  // Enter presses whichever action the selected tier offers. Here that is the claim for tier 3, so
  // tier 5 stays unclaimed and becomes the entry tier again.
  Key(engine::KeyCode::Return);
  EXPECT_TRUE(W().OwnsItem("bp1_free_3"));
  EXPECT_FALSE(W().OwnsItem("bp1_free_5")) << "the claim reaches the selected tier only";
  ASSERT_EQ(popups_.size(), 1u);
  // Far to the right: off the visible cards, the list follows the selection.
  for (int i = 0; i < 12; ++i) {
    Key(engine::KeyCode::RightArrow);
    // Waits out the list's easing after each press, so this part tests one finished jump at a
    // time.
    Frames(40);
  }
  const int32_t tier = menu->selectedTier;
  // After the claim the selection went back to tier 5, which still has a reward waiting, so twelve
  // presses to the right end on 17.
  EXPECT_EQ(tier, 17);
  bool shown = false;
  for (BattlePassRewardCard* card : menu->scroller->VisibleCards())
    shown |= card->tier == tier && card->isHighlighted();
  EXPECT_TRUE(shown) << "the selected tier's card is on show and highlighted";
  // Quick presses land while the list is still easing: each one counts, and the list ends on
  // the last.
  for (int i = 0; i < 6; ++i) {
    // Without a wait in between, the six presses take 12 frames in all. The selection must move at
    // once with each of them instead of waiting for the list, ending on 17 + 6 = 23.
    Key(engine::KeyCode::RightArrow);
    EXPECT_EQ(menu->selectedTier, tier + 1 + i) << "press " << i << " during the jump";
  }
  Frames(40);
  EXPECT_FALSE(menu->scroller->isJumping());
  shown = false;
  for (BattlePassRewardCard* card : menu->scroller->VisibleCards())
    shown |= card->tier == tier + 6 && card->isHighlighted();
  EXPECT_TRUE(shown) << "the last pressed tier's card is on show and highlighted";
}

TEST_F(BattlePassMenuTest, TheCurrentTierButtonJumpsThereAndSelectsIt) {
  Experience(1250);
  // 1250 experience is tier 12. With that claimed, the screen enters on 13, so the current tier
  // and the selected one differ and the button has something to do.
  Tiers::ClaimTier(12);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->selectedTier, 13);
  menu->OnClickScrollRight();
  Frames(40);
  menu->OnClickToCurrentTier();
  EXPECT_TRUE(menu->scroller->isJumping());
  menu->OnClickToCurrentTier();  // ignored while under way
  Frames(40);
  EXPECT_FALSE(menu->scroller->isJumping());
  EXPECT_EQ(menu->selectedTier, 12);
  ASSERT_NE(menu->selectedCard, nullptr);
  EXPECT_EQ(menu->selectedCard->tier, 12);
  // Tier 12 is a multiple of four and so premium-only; without the pass its free claim leaves the
  // premium reward locked.
  EXPECT_EQ(menu->ButtonState(), "premium-only");
}

TEST_F(BattlePassMenuTest, TheBoostCountdownFollowsTheEnabledBoostThatEndsLast) {
  auto& buffs = PlayerData().playerBuffsInfo.data;
  struct Case {
    const char* what;
    bool fifty, hundred;
    int fiftyHours, hundredHours;  // left at kNow, each run 10 h long
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"only the 100 boost runs", false, true, 2, 5, "5:0:0"},
      {"both run: the later end", true, true, 2, 5, "5:0:0"},
      {"both run, the 50 ends later", true, true, 7, 1, "7:0:0"},
      {"only the 50 boost runs", true, false, 3, 9, "3:0:0"},
      {"neither", false, false, 3, 9, std::nullopt},
  };
  for (const Case& c : cases) {
    buffs.battlePassXpBoost50Enabled = c.fifty;
    // A switched-off boost keeps its dates. In the case of 3 and 9 hours the 100 boost would end
    // later, but it is disabled, so the countdown has to show the 50 boost.
    buffs.battlePassXpBoost100Enabled = c.hundred;
    buffs.battlePassXpBoost50EndDate = kNow.Add(TimeSpan::FromHours(c.fiftyHours));
    // Each start lies 10 hours before its end, so the bar's fraction is the hours left divided by
    // 10: 5 hours left gives 0.5.
    buffs.battlePassXpBoost50StartDate = buffs.battlePassXpBoost50EndDate - TimeSpan::FromHours(10);
    buffs.battlePassXpBoost100EndDate = kNow.Add(TimeSpan::FromHours(c.hundredHours));
    buffs.battlePassXpBoost100StartDate = buffs.battlePassXpBoost100EndDate - TimeSpan::FromHours(10);
    const auto countdown = BattlePassMenu::BoostCountdownAt(kNow);
    ASSERT_EQ(countdown.has_value(), c.text.has_value()) << c.what;
    if (!countdown) continue;
    EXPECT_EQ(countdown->text, *c.text) << c.what;
    // Reading the number stops at the first colon, so "7:0:0" gives 7 and an expected fraction of
    // 0.7.
    const int hours = std::stoi(*c.text);
    EXPECT_NEAR(countdown->fraction, hours / 10.0f, 1e-4f) << c.what;
  }
  // Unpadded, whole hours past a day.
  EXPECT_EQ(BattlePassMenu::Clock(TimeSpan::FromSeconds(26 * 3600 + 5 * 60 + 7)), "26:5:7");
  // A time already past reads as none left, not as negative parts.
  EXPECT_EQ(BattlePassMenu::Clock(TimeSpan::FromSeconds(-(3 * 3600 + 43 * 60 + 39))), "0:0:0");
  // A boost without a start date shows no countdown.
  buffs.battlePassXpBoost100Enabled = true;
  buffs.battlePassXpBoost100StartDate = DateTime::MinValue();
  buffs.battlePassXpBoost50Enabled = false;
  // The minimum date stands for no start. The length of the boost is unknown then, so no fraction
  // can be worked out and the result is empty.
  EXPECT_FALSE(BattlePassMenu::BoostCountdownAt(kNow).has_value());
}

TEST_F(BattlePassMenuTest, StoreShortcutsOpenTheStoreOnTheirOffer) {
  // Makes an offer with a shown name and a product id. The shortcut has to find its offer by
  // product, and the result is then read by name.
  auto offer = [](const std::string& name, const std::string& product) {
    auto o = std::make_shared<StoreOffer>();
    o->offerName = name;
    o->productName = product;
    return o;
  };
  struct Case {
    bool premium;
    const char* scrolled;
  };
  for (const Case& c : {Case{true, "offer Season pass"}, Case{false, "offer Boost"}}) {
    // The store's refresh drops offers its catalogue does not hold: each shortcut starts afresh.
    PlayerData().storeInfo.data.currentStoreOffers = {offer("Gems", "com.glimra.gems"),
                                                      offer("Season pass", "com.glimra.battle.pass.premium"),
                                                      offer("Boost", "com.glimra.battle.pass.xp.50")};
    BattlePassMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    c.premium ? menu->OnClickGoToPremium() : menu->OnClickGoToBooster();
    Settle();
    Frames(3);
    // The cast gives null if another screen is in front, so the assertion also checks that the
    // store did open.
    auto* store = dynamic_cast<StoreMenu*>(Menu<>::current());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->scrolledTo, c.scrolled);
    // The store is closed first and then whatever screen was under it, so that the next round
    // opens the battle pass with no menu left behind.
    store->CloseImmediate();
    Frames(2);
    if (Menu<>::current()) Menu<>::current()->CloseImmediate();
    Frames(2);
  }
  // No matching offer: the store opens without a target.
  PlayerData().storeInfo.data.currentStoreOffers.clear();
  BattlePassMenu* menu = Open();
  menu->OnClickGoToPremium();
  Settle();
  Frames(3);
  auto* store = dynamic_cast<StoreMenu*>(Menu<>::current());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->scrolledTo, "");
}

TEST_F(BattlePassMenuTest, ClaimingTheLastRewardUnschedulesTheReminder) {
  platform::Notifications::Init();
  // Far ahead of any clock: a past time is not scheduled.
  const int64_t later = Utc(2098, 1, 1, 0, 0).Ticks();
  Experience(250);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  // Scheduled after the screen has opened, so that its removal can be put down to the claim alone.
  platform::Notifications::Schedule(BattlePassInfo::notificationID, later, "rewards", "battlePassUnclaimedReward");
  ASSERT_TRUE(platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID));
  menu->OnClickClaimSelectedReward();
  // At 250 experience the claim takes tiers 0 to 2, which leaves nothing to remind the player of.
  EXPECT_FALSE(platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID));
  // Something still to claim keeps it.
  Experience(100);
  platform::Notifications::Schedule(BattlePassInfo::notificationID, later, "rewards", "battlePassUnclaimedReward");
  Experience(200);  // tiers 3, 4 (premium) and 5 reached
  // The total is 550 by now. With everything up to tier 3 claimed and tier 4 locked without the
  // pass, the free reward of tier 5 alone has to keep the reminder alive.
  Tiers::ClaimTier(3);
  BattlePassMenu::CheckUnclaimedRewardsNotification();
  EXPECT_TRUE(platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID));
}

TEST_F(BattlePassMenuTest, BrowsingAndClosingLeaveTheSavedEquipmentAlone) {
  Experience(950);
  // A full copy as JSON, taken before the screen opens, so that changes made while opening would
  // show up too.
  const ZarnothUtils::Json before = PlayerData().equipment.data;
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  // Selecting a card shows its preview, which dresses a sled or rider; two frames let that begin
  // before the next card replaces it.
  for (BattlePassRewardCard* card : menu->scroller->VisibleCards()) {
    card->OnClickCard();
    Frames(2);
  }
  menu->OnClickScrollRight();
  Frames(40);
  menu->OnClickClose();
  Settle();
  EXPECT_EQ(dynamic_cast<BattlePassMenu*>(Menu<>::current()), nullptr);
  EXPECT_EQ(ZarnothUtils::Json(PlayerData().equipment.data), before);
}

TEST_F(BattlePassMenuTest, NoSeasonNoScreen) {
  glimra::testkit::FreshProgression();
  // Without season data the call returns null instead of opening an empty screen, and the status
  // line says so.
  EXPECT_EQ(BattlePassMenu::OpenIfLoaded(), nullptr);
  Settle();
  EXPECT_EQ(BattlePassMenu::StatusLine(), "battle pass not open");
}

TEST_F(BattlePassMenuTest, TheProgressWidgetShowsTheTierTheBarsStartAndTheNextReward) {
  auto canvas = engine::CreateUIObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  BattlePassProgressInfo* info = BattlePassProgressInfo::Build(canvas->transform());
  struct Case {
    int64_t total, gained;
    std::string counter, tier;
    float barStart;
    bool premiumCard;  // the next tier's last piece
  };
  // The bar starts at the experience within the tier less what was gained: 50 - 30 = 20, and 30 -
  // 80 = -50 when the gain crossed into a new tier. At 3100 the last tier is passed, so the
  // counter stays at 100/100 and the bar starts full.
  const Case cases[] = {
      {250, 30, "50/100", "2", 20, false},      // tier 3 next: soft
      {330, 80, "30/100", "3", -50, true},      // a new tier: the bar starts below its start; tier 4 premium
      {3100, 50, "100/100", "30", 100, false},  // the last tier: the bar starts full
  };
  for (const Case& c : cases) {
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    // The gain is already part of the total when the widget is told about it, so UpdateProgress
    // has to look back and not add it again.
    Experience(c.total);
    info->UpdateProgress(c.gained);
    EXPECT_EQ(Text(info->XPCounterText), c.counter) << c.total;
    EXPECT_EQ(Text(info->tierText), c.tier) << c.total;
    EXPECT_FLOAT_EQ(info->progressBar->currentXP(), c.barStart) << c.total;
    EXPECT_EQ(info->showsPremium(), c.premiumCard) << c.total;
    EXPECT_EQ(info->rewardTier, Tiers::GetNextTier());
  }
}

TEST_F(BattlePassMenuTest, InTheGracePeriodTheProgressCardGoesOnceTheCurrentTierIsClaimed) {
  // The season ended a month before the fixed present while its grace period runs on, so rewards
  // can still be claimed but no further tier is worked towards.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
          "battle_pass_season_end_date":"2024-04-01 00:00",
          "battle_pass_season_grace_period_end_date":"2099-02-01 00:00"})"));
  ASSERT_TRUE(BattlePassInfo::isGracePeriodActive());
  auto canvas = engine::CreateUIObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  BattlePassProgressInfo* info = BattlePassProgressInfo::Build(canvas->transform());
  Experience(450);  // tier 4, premium: the card shows the current tier's reward
  info->UpdateProgress(10);
  EXPECT_TRUE(info->showsPremium());
  EXPECT_TRUE(info->rewardCard->activeSelf());
  // The pass has to be owned before the claim, because tier 4 holds a premium reward and would
  // otherwise stay unclaimed.
  Premium();
  Tiers::ClaimTier(4);
  // A gain of 0 just refreshes the widget, which now finds the current tier claimed and removes
  // the card.
  info->UpdateProgress(0);
  EXPECT_TRUE(info->hasRemovedRewardCard);
  EXPECT_FALSE(info->rewardCard->activeSelf());
}

TEST_F(BattlePassMenuTest, TheEndOfRaceRewardsShowTheProgressAndRemindOfANewTier) {
  platform::Notifications::Init();
  auto canvas = engine::CreateUIObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  EndRaceRewardsLayer* layer = EndRaceRewardsLayer::Build(canvas->transform());
  struct Case {
    int64_t before, gained;
    bool reminded;
  };
  // 120 + 30 = 150 stays within tier 1, so there is no reminder. 180 + 40 = 220 passes 200 and
  // reaches tier 2, which brings one. Without a gain the progress block is hidden.
  for (const Case& c : {Case{120, 30, false}, Case{180, 40, true}, Case{0, 0, false}}) {
    // Notifications outlive the user data, so one left by the round before is removed first.
    if (platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID))
      platform::Notifications::Unschedule(BattlePassInfo::notificationID);
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    Experience(c.before + c.gained);
    CareerEndRace race;
    // The experience arrives as an ordinary item of the race reward; the layer finds the gain
    // there and shows its progress block only if there is one.
    if (c.gained > 0) race.trackReward.AddItem("battle_pass_experience_bp1", static_cast<int32_t>(c.gained));
    race.trackReward.soft = 10;
    layer->Initialize(race, true, race.trackReward, [](bool) {});
    EXPECT_EQ(layer->battlePassProgress->gameObject().activeSelf(), c.gained > 0) << c.before;
    EXPECT_EQ(platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID), c.reminded)
        << c.before;
  }
}

TEST_F(BattlePassMenuTest, TheDuelsBlockRemindsOfANewTiersRewardsThreeServerHoursOnUnlessOneIsPending) {
  platform::Notifications::Init();
  // Ahead of the machine's clock: the notifications drop a past time.
  const DateTime server = Utc(2098, 6, 1, 12, 0);
  const int64_t pendingAt = Utc(2098, 12, 1, 0, 0).Ticks();
  auto canvas = engine::CreateUIObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  VersusBattlePassXpEarnedDisplay* block = VersusBattlePassXpEarnedDisplay::Build(canvas->transform());
  struct Case {
    const char* name;
    int64_t before, gained;
    bool serverTime, pending;
    std::optional<int64_t> at;  // none: nothing scheduled
  };
  // The reminder is set by the server's time but stored in local time, so the expected value is
  // converted before the three hours are added.
  const int64_t threeHoursOn = (ZarnothUtils::TimeUtil::ToLocalTimeZone(server) + TimeSpan::FromHours(3)).Ticks();
  const Case cases[] = {
      {"no tier crossed", 120, 30, true, false, std::nullopt},
      {"a tier crossed", 180, 40, true, false, threeHoursOn},
      {"without the server time", 180, 40, false, false, std::nullopt},
      {"one already pending", 180, 40, true, true, pendingAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID))
      platform::Notifications::Unschedule(BattlePassInfo::notificationID);
    // Placed at a different time from the one the block would choose, so the check on the time
    // shows whether the pending notification was kept or replaced.
    if (c.pending)
      platform::Notifications::Schedule(BattlePassInfo::notificationID, pendingAt, "rewards",
                                        "battlePassUnclaimedReward");
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    Experience(c.before + c.gained);
    if (c.serverTime)
      KnowServerTime(server);
    else
      ZarnothUtils::TimeUtil::SetHasServerTime(false);
    // Called after the wallet holds the full total, so the block works out the tier before the
    // race as total less gain: 220 - 40 = 180, which is tier 1.
    block->Show(static_cast<int32_t>(c.gained), false);
    const auto scheduled = platform::Notifications::TryGetNotification(BattlePassInfo::notificationID);
    ASSERT_EQ(scheduled.has_value(), c.at.has_value());
    // An expected absence ends the case here; the checks below need a notification to read.
    if (!scheduled) continue;
    // The server clock runs on while the test does.
    EXPECT_NEAR(static_cast<double>(scheduled->localTime), static_cast<double>(*c.at),
                static_cast<double>(TimeSpan::TicksPerMinute));
    EXPECT_EQ(scheduled->intent, "battlePassUnclaimedReward");
  }
}

// The popup is still among the open ones (the screen may open a season popup of its own).
bool Listed(const Popup<>* popup) {
  // The pointer is only compared and not followed, so this may be asked about a popup that has
  // already been destroyed.
  const auto& open = Popup<>::popupList();
  return std::find(open.begin(), open.end(), popup) != open.end();
}

TEST_F(BattlePassMenuTest, TheSeasonPopupShowsItsBannerPictureAndSeasonTextsAndJoinsTheScreenOnce) {
  const std::string savedContent = engine::Application::ContentPath();
  // The banner pictures are read from the source data folder for the first part of the test; the
  // old path is put back before the popup is joined.
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  struct Case {
    const char* address;
    bool picture;
  };
  // The unknown address and the one that climbs a folder both end without a picture, and then the
  // label takes the banner's place.
  for (const Case& c : {Case{"BattlePass/bp1_banner", true}, Case{"BattlePass/none", false},
                        Case{"../UI/BattlePass/bp1_banner", false}}) {
    BattlepassPopup* popup = BattlepassPopup::Show(c.address);
    ASSERT_NE(popup, nullptr);
    // Called directly, so that the picture and texts can be checked without waiting for the popup
    // to load them.
    popup->LoadBackground();
    ASSERT_NE(popup->background, nullptr);
    EXPECT_EQ(popup->hasBanner(), c.picture) << c.address;
    if (c.picture) {
      EXPECT_EQ(popup->background->texture->width(), 960);
    }
    EXPECT_EQ(popup->bannerLabel->gameObject().activeSelf(), !c.picture) << c.address;
    // The season's terms only once the banner is in.
    EXPECT_EQ(popup->extraText1, c.picture ? "Popup/SeasonPassPopup/bp1_ExtraDescription1" : "") << c.address;
    EXPECT_EQ(popup->duelSpecific, c.picture ? "Popup/SeasonPassPopup/bp1_DuelSpecific" : "") << c.address;
    Popup<>::DestroyAll();
    Frames(2);
  }
  engine::Application::SetContentPath(savedContent);
  // Joining twice: the popup waits half a second after "Close", then the screen opens once.
  BattlepassPopup* popup = BattlepassPopup::Show("BattlePass/bp1_banner");
  ASSERT_NE(popup, nullptr);
  // Half a second passes first, so that the popup has finished opening and takes the button
  // presses.
  Frames(30);
  popup->OnClickJoinNow();
  popup->OnClickJoinNow();
  // Five frames are well short of the half-second wait, so the popup must still be open and the
  // screen must not be there yet. The 60 frames that follow are past it.
  Frames(5);
  EXPECT_TRUE(Popup<>::IsOpen<BattlepassPopup>()) << "still in its closing wait";
  EXPECT_EQ(dynamic_cast<BattlePassMenu*>(Menu<>::current()), nullptr);
  Frames(60);
  Settle();
  EXPECT_NE(dynamic_cast<BattlePassMenu*>(Menu<>::current()), nullptr);
  EXPECT_FALSE(Listed(popup));
  int screens = 0;
  // Walks from the front menu up through its parents and counts the battle pass screens, because a
  // second press could have left another one underneath.
  for (Menu<>* m = Menu<>::current(); m; m = m->parent()) screens += dynamic_cast<BattlePassMenu*>(m) != nullptr;
  EXPECT_EQ(screens, 1);
  // Closing goes the same way without the screen.
  Menu<>::current()->CloseImmediate();
  Settle();
  popup = BattlepassPopup::Show("BattlePass/bp1_banner");
  ASSERT_NE(popup, nullptr);
  Frames(30);
  popup->OnClickBackButton();
  // The popup counts as closing from the press on, although it stays listed until its wait has
  // passed.
  EXPECT_TRUE(popup->isClosing());
  Frames(60);
  Settle();
  EXPECT_FALSE(Listed(popup));
  EXPECT_EQ(dynamic_cast<BattlePassMenu*>(Menu<>::current()), nullptr);
}

TEST_F(BattlePassMenuTest, ATapOnACardSelectsItsTier) {
  Experience(250);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  BattlePassRewardCard* target = nullptr;
  for (BattlePassRewardCard* card : menu->scroller->VisibleCards())
    if (card->tier == 4) target = card;
  ASSERT_NE(target, nullptr);
  // Brings the layout up to date first; the corners read next would otherwise not match what the
  // event system hits.
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 corners[4];
  engine::AsRect(target->transform())->GetWorldCorners(corners);
  const engine::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  engine::EventSystem* events = engine::EventSystem::current();
  ASSERT_NE(events, nullptr);
  // A press and a release with the same pointer id on the same spot make a tap. It goes through
  // the event system, unlike the tests that call the card's handler, so it also shows that nothing
  // covers the card.
  events->Process({0, engine::PointerSample::Phase::Began, at});
  events->Process({0, engine::PointerSample::Phase::Ended, at});
  Frames(2);
  EXPECT_EQ(menu->selectedTier, 4);
  EXPECT_EQ(menu->selectedCard, target);
  // From tier 2, reaching tier 4 means paying for tiers 3 and 4 at 10 each.
  EXPECT_EQ(menu->ButtonState(), "buy 20") << "tiers 3 and 4 to buy";
}

TEST_F(BattlePassMenuTest, AfterTheSeasonTheGraceCountdownRunsAndEverythingLeftIsClaimedAtOnce) {
  // Ended a month before now; the grace period ends 30 h 15 min after now.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
          "battle_pass_season_end_date":"2024-04-01 12:00",
          "battle_pass_season_grace_period_end_date":"2024-05-02 18:15"})"));
  ASSERT_TRUE(BattlePassInfo::isGracePeriodActive());
  // 350 experience is tier 3, so tiers 0 to 3 are waiting and none of them needs the pass.
  Experience(350);
  BattlePassMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(Shown(menu->battlePassGracePeriodGraphics));
  EXPECT_TRUE(Shown(menu->battlePassGracePeriodFreeGraphics));
  EXPECT_FALSE(Shown(menu->battlePassFreeGraphics));
  EXPECT_FALSE(Shown(menu->explanationText));
  EXPECT_FALSE(Shown(menu->GetBoostInStoreButton)) << "no boosts to buy after the season";
  ASSERT_TRUE(Shown(menu->ClaimAllUnclaimedButton));
  // Just over a second of frames, because the label is rewritten once a second and needs a tick to
  // show the time.
  Frames(70);  // a one-second tick
  const std::string grace = Text(menu->gracePeriodTimerLabel);
  // The server clock has run on by the frames' time: a second or two.
  EXPECT_TRUE(grace.rfind("30:14:5", 0) == 0 || grace == "30:15:0") << grace << ": whole hours past a day, unpadded";
  menu->OnClickClaimAllUnclaimed();
  ASSERT_EQ(popups_.size(), 1u);
  // One press collects tiers 0 to 3, 80 soft currency in all, in a single popup instead of one for
  // each tier.
  EXPECT_EQ(popups_[0].second.soft, 5 + 15 + 25 + 35);
  EXPECT_TRUE(W().OwnsItem("bp1_free_3"));
  EXPECT_FALSE(Shown(menu->ClaimAllUnclaimedButton)) << "nothing left";
}

}  // namespace
