// The level-up popup's claim and back key, the rank popup's bar, markers, arrow and cards (also
// with no maximum level), the tier names, the daily and inactivity reward popups, and the store
// section's daily check that opens the daily one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/popups/ProgressionPopups.h"
#include "menus/popups/RewardPopups.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/popups/StoreDailyReward.h"
#include "progression/economy/PurchaseKeys.h"
#include "foundation/time/TimeUtil.h"
#include "menus/widgets/LevelUpWidget.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "shared/FreshMenus.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "shared/FreshNet.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// Gives each test its own user data, net state, menus and temporary save folder, with the popup
// templates registered so that Show and Open have something to build from. The tests open a popup,
// let its transition finish with Settle, then read its public fields, the wallet and the list of
// open popups. User data, credential, terms and open popups are shared program-wide, which is why
// both ends of a test clear them.
class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // Read before the path is replaced, because TearDown has to put this value back for whatever
    // runs next.
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshUserDataRun();
    // A set canvas size keeps the widths measured by the rank tests independent of the size an
    // earlier test left behind.
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    LevelUpPopup::RegisterTemplate();
    RankProgressionPopup::RegisterTemplate();
    ShowStorePurchasePopup::RegisterTemplate();
    DailyRewardPopup::RegisterTemplate();
    InactivityRewardPopup::RegisterTemplate();
    glimra::testkit::FreshMenus();
  }
  void TearDown() override {
    // Open popups go before the engine, the user data and the terms are reset, so that none stays
    // in the shared list for the next test.
    Popup<>::DestroyAll();
    glimra::testkit::FreshUserDataRun();
    glimra::testkit::FreshNet();
    LocalizationManager::Reset();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  // Steps frames until no popup is in transition, with a limit of 240. The result is meant to be
  // asserted: a transition that hangs then fails the test instead of letting it read a half-open
  // popup.
  static bool Settle() {
    return engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 240);
  }
  // Lists the type names in the order of the popup list. Comparing the whole list shows both that
  // the expected popup is open and that nothing else is.
  static std::vector<std::string> OpenNames() {
    std::vector<std::string> names;
    for (Popup<>* p : Popup<>::popupList()) names.push_back(p->typeName());
    return names;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder exists for as
  // long as the persistent path points to it.
  testkit::TempDir dir_{"menupopups"};
  std::string savedPath_;
};

TEST_F(PopupsTest, LevelUpClaimShowsItemRewardsOnlyAndTheBackKeyStays) {
  // All six amounts are zero, so the item added below is the whole content of this reward.
  Reward items(0, 0, 0, 0, 0, 0);
  items.itemRewards = {{"frame_gold", 1}};
  Reward currency(300, 5, 0, 0, 0, 0);
  // Levels 1..12: 10 and 11 give currency only, 12 an item.
  UD::PlayerProgression::levelTable().assign(12, {100, std::nullopt});
  // The table counts from zero: level 10 is at index 9, level 11 at 10 and level 12 at 11.
  UD::PlayerProgression::levelTable()[9].reward = currency;
  UD::PlayerProgression::levelTable()[10].reward = currency;
  UD::PlayerProgression::levelTable()[11].reward = items;
  LocalizationManager::SetTerm(LevelUpPopup::kRewardTitleTerm, "Level {0} reward");
  // An empty title means that no reward popup is expected, and the loop then skips the checks on
  // it.
  struct Case {
    int from, to;
    std::vector<std::string> after;
    std::string title;
  };
  // Going from 9 to 11 passes levels 10 and 11, both currency only, so nothing follows the claim.
  // Going from 10 to 12 passes level 12 with its item, and the term's {0} becomes 12.
  const Case cases[] = {{9, 11, {}, ""}, {10, 12, {"ShowStorePurchasePopup"}, "Level 12 reward"}};
  for (const Case& c : cases) {
    int closed = 0;
    LevelUpPopup* popup = LevelUpPopup::Show(c.from, c.to);
    ASSERT_TRUE(popup);
    popup->onClose = [&] { ++closed; };
    ASSERT_TRUE(Settle());
    EXPECT_EQ(popup->widget->newLevelLabel->text(), std::to_string(c.to));
    {
      // The capture lives in its own block, so it holds just what the back key logs.
      engine::LogCapture log;
      popup->OnClickBackButton();
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No behaviour associated with back button"));
    }
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"LevelUpPopup"}) << "the back key does not close it";
    popup->OnClickClaim();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OpenNames(), c.after) << c.from << " to " << c.to;
    EXPECT_FALSE(popup->widget->animator->GetBool(LevelUpWidget::kShowParameter)) << "the widget hides";
    if (!c.title.empty()) {
      auto* shown = dynamic_cast<ShowStorePurchasePopup*>(Popup<>::current());
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->title->text(), c.title);
      EXPECT_EQ(shown->reward.itemRewards.size(), 1u);
      EXPECT_EQ(closed, 0) << "onClose waits for the reward popup";
      shown->Close();
      ASSERT_TRUE(Settle());
    }
    // Both cases end at one close. Without an item the level-up popup's own closing runs the
    // callback; with one, it runs when the reward popup closes.
    EXPECT_EQ(closed, 1);
    // The next case compares the whole list of open popups, so nothing may be left over from this
    // one.
    Popup<>::DestroyAll();
  }
}

// Player at level 12 and halfway to 13, with 70 still to earn. The bar works in levels, so the
// position is 12.5 of 45, about 0.278 of the width, and the slider, the fill and the markers are
// all checked against that.
TEST_F(PopupsTest, RankPopupOnA45LevelBar) {
  RankProgressionPopup* popup = Popup<RankProgressionPopup>::Open();
  ASSERT_TRUE(popup);
  // Must be set before Init, which divides by it and makes one marker for each level from 0 to 45,
  // hence 46.
  popup->maxLevel = 45;
  popup->Init(0, 12, 70, 0.5f);
  LevelProgressionBar* bar = popup->levelProgressionBar;
  EXPECT_FLOAT_EQ(bar->slider->value(), 12.5f / 45);
  const float barWidth = engine::AsRect(bar->transform())->rect().width;
  EXPECT_NEAR(bar->slider->fillRect->rect().width, barWidth * 12.5f / 45, 0.5f) << "the fill shows the position";
  ASSERT_EQ(bar->markers.size(), 46u);
  // Markers are spaced over the scrolling content, one stride per level, so level 10 stands ten
  // strides from the left.
  const float stride = popup->content->rect().width / 45;
  for (int level = 0; level <= 45; ++level) {
    LevelProgressionBarMarker* m = bar->markers[static_cast<size_t>(level)];
    // Levels 5, 10 and so on up to 45 get a number and a solid mark. Level 0 also divides by 5, so
    // it needs the separate lower bound to stay plain.
    const bool major = level >= 5 && level % 5 == 0;
    EXPECT_EQ(m->label->text(), major ? std::to_string(level) : "") << level;
    EXPECT_FLOAT_EQ(m->mark->color.a, major ? 1.0f : 0.25f) << level;
    // Marks at or below the position are switched off: at 12.5 the mark of level 12 is hidden and
    // that of 13 is the first one shown.
    EXPECT_EQ(m->mark->gameObject().activeSelf(), level >= 13) << level;
    EXPECT_NEAR(engine::AsRect(m->transform())->anchoredPosition().x, level * stride, 1e-3) << level;
  }
  EXPECT_EQ(bar->fillArea->transform().GetSiblingIndex(), static_cast<int>(bar->transform().childCount()) - 1)
      << "the fill draws over the markers";
  EXPECT_EQ(popup->levelProgressionArrow->label->text(), "70 <sprite name=xp> until next Rank");
  using S = RankProgressionPopupCard::CardState;
  // At level 12 the first class has all its triggers behind it, while the second class's first
  // card does not even start yet.
  EXPECT_EQ(popup->classes[0]->cardA->state, S::Archived);
  EXPECT_EQ(popup->classes[0]->cardB->state, S::Archived);
  EXPECT_EQ(popup->classes[0]->cardC->state, S::Archived);
  EXPECT_EQ(popup->classes[1]->cardA->state, S::Locked);
  EXPECT_TRUE(popup->classes[1]->cardA->locked->activeSelf());
  EXPECT_FALSE(popup->classes[1]->cardA->open->activeSelf());
  // A second Init makes the markers anew.
  popup->Init(0, 20, 10, 0);
  // Still 46 and not 92: the markers of the first Init are replaced, not added to.
  EXPECT_EQ(bar->markers.size(), 46u);
  EXPECT_EQ(popup->classes[1]->cardA->state, S::Archived);
  EXPECT_EQ(popup->classes[1]->cardB->state, S::Archived) << "its trigger, 20, is reached";
  EXPECT_EQ(popup->classes[1]->cardC->state, S::Open) << "20 is below its trigger, 25";
}

TEST_F(PopupsTest, RankPopupWithoutAMaximumLevelStaysAtZero) {
  RankProgressionPopup* popup = Popup<RankProgressionPopup>::Open();
  ASSERT_TRUE(popup);
  // Dividing 12.5 by a maximum of zero would give infinity, and that would spread into the slider
  // value and the positions. The popup has to come out at zero instead.
  popup->maxLevel = 0;
  popup->Init(0, 12, 70, 0.5f);
  EXPECT_TRUE(popup->levelProgressionBar->markers.empty());
  EXPECT_EQ(popup->levelProgressionBar->slider->value(), 0);
  EXPECT_EQ(popup->levelProgressionBar->slider->fillRect->rect().width, 0) << "an empty bar draws no fill";
  const float x = popup->content->anchoredPosition().x;
  // The content's exact place does not matter here, just that no infinity or NaN got into it.
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_EQ(engine::AsRect(popup->levelProgressionArrow->transform())->anchoredPosition().x, 0);
}

// The card is put together by hand from bare UI objects, without the popup around it, so that
// Init's choice of state can be tried at its exact limits.
TEST_F(PopupsTest, CardsAndTierNames) {
  auto go = engine::CreateUIObject("Card");
  auto* card = go->AddComponent<RankProgressionPopupCard>();
  // The creating call returns a handle and the card's field takes a plain pointer, hence the &*.
  // The child hangs under the card's own transform.
  card->archived = &*engine::CreateUIObject("A", &go->transform());
  card->open = &*engine::CreateUIObject("O", &go->transform());
  card->locked = &*engine::CreateUIObject("L", &go->transform());
  card->bikeLabel = engine::CreateUIObject("B", &go->transform())->AddComponent<engine::Text>();
  using S = RankProgressionPopupCard::CardState;
  struct Case {
    int start, trigger, player;
    S state;
  };
  // With a start of 15 and a trigger of 20, level 14 is locked, 15 to 19 are open and 20 is
  // archived. When both are zero the trigger is reached at once, so the card is archived without
  // an open stage.
  const Case cases[] = {{15, 20, 14, S::Locked},
                        {15, 20, 15, S::Open},
                        {15, 20, 19, S::Open},
                        {15, 20, 20, S::Archived},
                        {0, 0, 0, S::Archived}};
  for (const Case& c : cases) {
    card->Init(c.start, c.trigger, c.player);
    EXPECT_EQ(card->state, c.state) << c.player;
    EXPECT_EQ(card->archived->activeSelf(), c.state == S::Archived);
    EXPECT_EQ(card->open->activeSelf(), c.state == S::Open);
    EXPECT_EQ(card->locked->activeSelf(), c.state == S::Locked);
  }
  // Level 50 would archive this card, but an unused card shows none of its three faces, nor its
  // label.
  card->useThisCard = false;
  card->Init(0, 0, 50);
  EXPECT_FALSE(card->archived->activeSelf() || card->open->activeSelf() || card->locked->activeSelf());
  EXPECT_FALSE(card->bikeLabel->gameObject().activeSelf());

  // Numbers outside the named tiers take the nearest name: -2 and 0 read like 1, and 8 reads like
  // 7.
  const std::pair<int, const char*> tiers[] = {{-2, "Beginner"}, {0, "Beginner"}, {1, "Beginner"}, {3, "Intermediate"},
                                               {5, "Pro-Am"},    {7, "Factory"},  {8, "Factory"}};
  for (auto [tier, name] : tiers) EXPECT_EQ(Tier::GetTierName(tier), name) << tier;
}

TEST_F(PopupsTest, DailyRewardShowsItsIconsIgnoresBackAndGrantsOnlyToItsUser) {
  // The id has to equal the one given to Init below, as the popup compares the two to notice a
  // change of user.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("u-1", "One", "pw", ZarnNet::Authentication::User);
  UserDataManager& data = PlayerData();
  // Nothing is loaded in this test, so the loaded flags are set by hand.
  data.didLoadAll = true;
  data.storeInfo.isLoaded = true;
  struct Case {
    int gold, nitro;
    bool goldShown, nitroShown;
  };
  // An amount of zero hides its icon, so each is tried alone and then both together.
  const Case cases[] = {{0, 5, false, true}, {20, 0, true, false}, {20, 5, true, true}};
  for (const Case& c : cases) {
    int grants = 0;
    DailyRewardPopup* popup = Popup<DailyRewardPopup>::Open();
    ASSERT_TRUE(popup);
    popup->Init("amount", "u-1", c.gold, c.nitro);
    // Counts runs of the callback that stands for the grant, so a second claim would show up as 2.
    popup->onClosed = [&] { ++grants; };
    EXPECT_TRUE(DailyRewardPopup::isOpen());
    EXPECT_EQ(popup->goldRoot->activeSelf(), c.goldShown) << c.gold << "/" << c.nitro;
    EXPECT_EQ(popup->nitroRoot->activeSelf(), c.nitroShown) << c.gold << "/" << c.nitro;
    ASSERT_TRUE(Settle());
    // Both back handlers are called, and the transition time is then waited out, so that a close
    // started by either would be seen.
    popup->OnClickBackButton();
    popup->OnClickBack();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Popup<>::IsOpen<DailyRewardPopup>()) << "the back key does nothing";
    popup->OnClaim();
    popup->OnClaim();
    EXPECT_EQ(grants, 1);
    // Checked without stepping a frame: the flag drops in the claim itself, not when the closing
    // animation ends.
    EXPECT_FALSE(DailyRewardPopup::isOpen());
    Popup<>::DestroyAll();
  }
  // Another user signs in while it is open: dropped, nothing granted.
  int grants = 0;
  DailyRewardPopup* popup = Popup<DailyRewardPopup>::Open();
  ASSERT_TRUE(popup);
  popup->Init("amount", "u-1", 0, 5);
  popup->onClosed = [&] { ++grants; };
  // Replaces the signed-in user while the popup still carries u-1. The mismatch can be read at
  // once, but the popup acts on it in a frame step.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("u-2", "Two", "pw", ZarnNet::Authentication::User);
  EXPECT_TRUE(popup->didSwitchUser());
  engine::Engine::StepFrame();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Popup<>::IsOpen<DailyRewardPopup>());
  EXPECT_FALSE(DailyRewardPopup::isOpen());
  // The callback must stay unrun, since the reward belonged to u-1 and would otherwise reach u-2.
  EXPECT_EQ(grants, 0);
}

TEST_F(PopupsTest, InactivityRewardClosesWhenTheComebackIsCountedAndGrantsNothingThen) {
  UserDataManager& data = PlayerData();
  // Equal to the comeback number passed to SetAmount below, which means this comeback has been
  // dealt with and the popup has no reason to stay.
  data.profile.data.inactiveCount = 2;
  InactivityRewardPopup* popup = Popup<InactivityRewardPopup>::Open();
  ASSERT_TRUE(popup);
  popup->SetAmount("300", InactivityRewardPopup::RewardAmount2, 2);
  EXPECT_TRUE(InactivityRewardPopup::isOpen());
  engine::Engine::StepFrame();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Popup<>::IsOpen<InactivityRewardPopup>()) << "comeback 2 is already counted";
  EXPECT_FALSE(InactivityRewardPopup::isOpen());

  // Signed out, the profile "download" is the local section, already at the number: no grant.
  const int64_t hardBefore = data.wallet().hardAmount();
  popup = Popup<InactivityRewardPopup>::Open();
  ASSERT_TRUE(popup);
  popup->SetAmount("300", InactivityRewardPopup::RewardAmount2, 2);
  // Claimed before any frame is stepped, because a frame would close the popup by itself, as seen
  // above, and the claim would go untried.
  popup->ClaimInactivityReward();
  // The claim finishes over later frames, so these give a wrong late grant time to reach the
  // wallet before it is compared.
  for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(data.wallet().hardAmount(), hardBefore);
  EXPECT_EQ(data.profile.data.inactiveCount, 2);

  // Below the number: the counter takes it and the reward is earned once.
  data.profile.data.inactiveCount = 1;
  popup->ClaimInactivityReward();
  popup->ClaimInactivityReward();
  for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(data.profile.data.inactiveCount, 2);
  // One amount, although the claim was called twice before any frame ran.
  EXPECT_EQ(data.wallet().hardAmount(), hardBefore + InactivityRewardPopup::RewardAmount2);
}

}  // namespace

// The store section's daily check: a held pass's reward once a server day, the elite stack on
// the first claim only, nothing while another popup shows, without a pass or without server time.
TEST_F(PopupsTest, TheStoresDailyCheckOffersAHeldPasssRewardOnceADay) {
  using ZarnothUtils::DateTime;
  using ZarnothUtils::DateTimeKind;
  using ZarnothUtils::TimeUtil;
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("u-1", "One", "pw", ZarnNet::Authentication::User);
  UserDataManager& data = PlayerData();
  data.didLoadAll = true;
  data.storeInfo.isLoaded = true;
  auto& store = data.storeInfo.data;
  store.subscriptionKey = PurchaseKeys::GetEliteProPassKey();
  store.subcriptionStatus = true;
  // Later than every server time used below, so the pass does not run out during the test.
  store.subscriptionPeriodEnd = DateTime(2024, 6, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  // Sets the server clock to an hour of a day in May 2024, in UTC. The daily check goes by this
  // clock, so the test can move through days without waiting.
  auto at = [](int day, int hour) {
    TimeUtil::UpdateServerTime(DateTime(2024, 5, day, hour, 0, 0, 0, DateTimeKind::Utc));
  };
  auto check = [] { return StoreDailyReward::UpdateDailyHcAmountToClaim(); };

  TimeUtil::SetHasServerTime(false);
  EXPECT_FALSE(check()) << "no server time";
  at(1, 10);
  DailyRewardPopup* popup = check();
  ASSERT_TRUE(popup);
  // 1050 is the pass's 50 a day plus a stack of 1000. The second day's 50, further down, shows the
  // two parts separately.
  EXPECT_EQ(popup->goldAmount, 1050) << "the elite stack joins the first claim";
  EXPECT_EQ(popup->nitroAmount, 100);
  // The bytes C2 A0 are a non-breaking space in UTF-8. The literal is split after them because a
  // hex escape takes in every hex digit that follows, and would swallow the amount.
  EXPECT_EQ(popup->amountLabel->text(),
            "<sprite name=currency hard>\xC2\xA0"
            "1050  <sprite name=nitro>\xC2\xA0"
            "100");
  ASSERT_TRUE(Settle());
  // Balances are taken before the claim and compared as differences, so the starting amounts do
  // not matter.
  const int64_t hard = data.wallet().hardAmount(), nitro = data.wallet().nitroAmount();
  popup->OnClaim();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(data.wallet().hardAmount(), hard + 1050);
  EXPECT_EQ(data.wallet().nitroAmount(), nitro + 100);
  at(1, 23);
  EXPECT_FALSE(check()) << "claimed today";
  // Just two hours after the refused check, but a new UTC date: the reward goes by calendar day,
  // not by 24 hours passed.
  at(2, 1);
  // Opened merely to be in the way. Its own reward plays no part here.
  Popup<InactivityRewardPopup>::Open();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(check()) << "another popup on show";
  Popup<>::DestroyAll();
  // The same server time as the refused check, so being blocked by another popup does not use up
  // the day's reward.
  popup = check();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->goldAmount, 50) << "the stack came once";
  Popup<>::DestroyAll();
  // Cleared by hand, since this popup was destroyed and not claimed. A leftover flag then cannot
  // be the cause of the empty result below.
  DailyRewardPopup::isOpen() = false;
  store.subcriptionStatus = false;
  // A new day with server time and no popup open, which leaves the missing pass as the one thing
  // that can stop the offer.
  at(3, 1);
  EXPECT_FALSE(check()) << "no pass";
  // Server time is held statically and would carry over into later tests.
  TimeUtil::SetHasServerTime(false);
}
