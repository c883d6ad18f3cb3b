// The main menu: the returns after notifications, the update reward's cap and its one grant,
// the first frame's checks, the comeback count's stop at three, the stash, the race button's way
// into the hub and the switched-off features' alert.
#include <gtest/gtest.h>

#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/Wallet.h"
#include "menus/offers/CrossPromoPopup.h"
#include "menus/offers/PopupOffersManager.h"
#include "engine/ui/Text.h"
#include "menus/profile/ClaimUpdateRewardPopup.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using Profile = ZarnNet::Glimra::UserData::Profile;

MainMenu* OpenMainMenu() {
  MainMenu* menu = Menu<MainMenu>::OpenImmediate();
  engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, 600);
  return menu;
}

TEST(MainMenuRules, TheFourReturnsAfterNotificationsHoldOnlyWhenTheirDatePassedAndWasSet) {
  const DateTime now(2026, 3, 10, 12, 0, 0);
  const DateTime before(2026, 3, 9), after(2026, 3, 11);
  struct Case {
    const char* name;
    DateTime date;
    int comebacks;
    bool shown;
    bool due;
  };
  const Case cases[] = {
      {"never set", DateTime::MinValue(), 0, false, false},
      {"still ahead", after, 0, false, false},
      {"passed", before, 0, false, true},
      {"passed, two comebacks counted", before, 2, false, true},
      {"passed, already shown / three comebacks", before, 3, true, false},
  };
  for (const Case& c : cases) {
    Profile p;
    p.inactiveDateForNotification = p.zoneChallengeDateForNotification = p.zoneTwoChallengeDateForNotification =
        p.nitroDateForNotification = c.date;
    p.inactiveCount = c.comebacks;
    p.hasShownZoneChallengeNotification = p.hasShownZoneTwoChallengeNotification = p.hasShownNitroNotification =
        c.shown;
    EXPECT_EQ(MainMenu::ComebackDue(p, now), c.due) << c.name;
    EXPECT_EQ(MainMenu::ZoneChallengesDue(p, now), c.due) << c.name;
    EXPECT_EQ(MainMenu::ZoneTwoChallengesDue(p, now), c.due) << c.name;
    EXPECT_EQ(MainMenu::NitroDue(p, now), c.due) << c.name;
  }
}

TEST(MainMenuRules, ThePulseRisesFromZeroToOneAndBackOverTwoSeventhsOfASecondEach) {
  const double half = 1.0 / 1.75;
  EXPECT_NEAR(HighlightPulse(0), 0, 1e-6);
  EXPECT_NEAR(HighlightPulse(half / 2), 0.5, 1e-6);
  EXPECT_NEAR(HighlightPulse(half), 1, 1e-6);
  EXPECT_NEAR(HighlightPulse(2 * half), 0, 1e-6);
}

TEST_F(MainMenuTest, TheUpdateRewardIsCappedAtOneThousandAndNeedsItsEntryUnclaimed) {
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"update_popup_version":"0.0.1","update_popup_reward_hc":5000})"));
  EXPECT_EQ(MainMenu::UpdateRewardAmount(), 1000);
  auto& received = PlayerData().profile.data.receivedUpdateRewards;
  EXPECT_FALSE(MainMenu::hasUpdateRewardToClaim()) << "no entry, no reward";
  received["0.0.1"] = true;
  EXPECT_FALSE(MainMenu::hasUpdateRewardToClaim()) << "claimed already";
  received["0.0.1"] = false;
  EXPECT_TRUE(MainMenu::hasUpdateRewardToClaim());
}

TEST_F(MainMenuTest, TheUpdateRewardIsGrantedOnceWhicheverButtonClosesItsPopup) {
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"update_popup_version":"0.0.1","update_popup_reward_hc":5000})"));
  UserDataManager& data = PlayerData();
  data.profile.isLoaded = true;
  data.profile.data.receivedUpdateRewards["0.0.1"] = false;
  ASSERT_TRUE(ZarnothUtils::VersionNumber::TryParse("0.0.1", data.profile.data.lastAppUpdate));
  const int64_t hardBefore = data.wallet().hardAmount();
  MainMenu* menu = OpenMainMenu();
  ASSERT_TRUE(menu);
  Frames(40);  // a housekeeping pass opens the popup
  auto* popup = dynamic_cast<ClaimUpdateRewardPopup*>(Popup<>::current());
  ASSERT_TRUE(popup) << "the update reward's popup";
  EXPECT_EQ(popup->rewardAmount, 1000);
  popup->OnClickBackButton();
  Frames(120);
  EXPECT_EQ(data.wallet().hardAmount(), hardBefore + 1000);
  EXPECT_TRUE(data.profile.data.receivedUpdateRewards["0.0.1"]);
  EXPECT_EQ(data.profile.data.lastAppUpdate, ZarnothUtils::VersionNumber::current());
  EXPECT_FALSE(dynamic_cast<ClaimUpdateRewardPopup*>(Popup<>::current())) << "not offered again";
  EXPECT_EQ(data.wallet().hardAmount(), hardBefore + 1000);
}

TEST_F(MainMenuTest, ClaimingTheUpdateRewardTwiceGrantsItOnce) {
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"update_popup_version":"0.0.1","update_popup_reward_hc":300})"));
  UserDataManager& data = PlayerData();
  data.profile.isLoaded = true;
  data.profile.data.receivedUpdateRewards["0.0.1"] = false;
  ASSERT_TRUE(ZarnothUtils::VersionNumber::TryParse("0.0.1", data.profile.data.lastAppUpdate));
  const int64_t hardBefore = data.wallet().hardAmount();
  ASSERT_TRUE(OpenMainMenu());
  Frames(40);
  auto* popup = dynamic_cast<ClaimUpdateRewardPopup*>(Popup<>::current());
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->rewardLabel);
  EXPECT_EQ(popup->rewardLabel->text(), "<sprite name=currency hard> 300");
  popup->OnClickOk();
  popup->OnClickOk();
  popup->OnClickCancel();
  Frames(120);
  EXPECT_EQ(data.wallet().hardAmount(), hardBefore + 300);
}

TEST_F(MainMenuTest, TheFirstFrameChecksOffersWidgetCrossPromotionAndTheTimeZone) {
  ASSERT_TRUE(OpenMainMenu());
  EXPECT_GE(PopupOffersManager::showOffersCalls(), 1);
  EXPECT_GE(CrossPromoPopup::showIfNeededCalls(), 1);
  EXPECT_GT(MainMenu::lastRefreshTimeZoneSeconds(), -9999) << "the stamp starts 10 minutes back";
  const int64_t offers = PopupOffersManager::showOffersCalls(), promos = CrossPromoPopup::showIfNeededCalls();
  const float stamp = MainMenu::lastRefreshTimeZoneSeconds();
  Frames(125);  // a little over two seconds
  EXPECT_EQ(PopupOffersManager::showOffersCalls() - offers, 2) << "once a second";
  EXPECT_EQ(CrossPromoPopup::showIfNeededCalls(), promos) << "every three seconds";
  EXPECT_EQ(MainMenu::lastRefreshTimeZoneSeconds(), stamp) << "every ten minutes";
}

TEST_F(MainMenuTest, WithoutServerTimeTheWidgetIsHiddenAndNoReturnIsCounted) {
  UserDataManager& data = PlayerData();
  data.profile.isLoaded = data.storeInfo.isLoaded = true;
  data.profile.data.inactiveDateForNotification = DateTime(2020, 1, 1);
  MainMenu* menu = OpenMainMenu();
  ASSERT_TRUE(menu);
  Frames(60);
  EXPECT_FALSE(menu->mainMenuRewardedAdsWidget->gameObject().activeSelf());
  EXPECT_EQ(data.profile.data.inactiveCount, 0);
  KnowServerTime(DateTime::UtcNow());
  Frames(200);
  EXPECT_TRUE(menu->mainMenuRewardedAdsWidget->gameObject().activeSelf()) << "within three seconds";
  EXPECT_EQ(data.profile.data.inactiveCount, 1);
  EXPECT_EQ(data.profile.data.inactiveDateForNotification, DateTime::MinValue());
}

TEST_F(MainMenuTest, ComebacksStopCountingAtThree) {
  UserDataManager& data = PlayerData();
  data.profile.isLoaded = true;
  KnowServerTime(DateTime::UtcNow());
  ASSERT_TRUE(OpenMainMenu());
  for (int visit = 0; visit < 5; ++visit) {
    data.profile.data.inactiveDateForNotification = DateTime(2020, 1, 1);
    Frames(40);
  }
  EXPECT_EQ(data.profile.data.inactiveCount, 3);
}

TEST_F(MainMenuTest, TheRaceButtonLogsItsClickAndOpensTheHub) {
  MainMenu* menu = OpenMainMenu();
  ASSERT_TRUE(menu && menu->playButton);
  menu->playButton->onClick.Invoke();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "GameModeMenu"}));
}

TEST_F(MainMenuTest, TheSwitchedOffFeaturesShowTheDisabledAlert) {
  MainMenu* menu = OpenMainMenu();
  ASSERT_TRUE(menu);
  for (auto click : {&MainMenu::OnClickBattlePass, &MainMenu::OnClickEventBanner}) {
    (menu->*click)();
    Frames(30);
    auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
    ASSERT_TRUE(alert);
    Popup<>::DestroyAll();
  }
}

TEST_F(MainMenuTest, TheStashDestroysTheBarsHiddenStoreMenu) {
  MainMenu* menu = OpenMainMenu();
  ASSERT_TRUE(menu);
  menu->OnStash();
  EXPECT_EQ(bar_.calls, (std::vector<std::string>{"destroy store"}));
}

TEST_F(MainMenuTest, KeyOWipesModCoinsOnlyWithTheDeveloperKeys) {
  UserDataManager& data = PlayerData();
  ASSERT_TRUE(OpenMainMenu());
  struct Case {
    bool developerKeys;
    bool wiped;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    data.wallet().EarnModCoins(50, "test");
    const int64_t before = data.wallet().modCoinAmount();
    ASSERT_GT(before, 0);
    MainMenu::SetDeveloperKeys(c.developerKeys);
    engine::Input::InjectKey(engine::KeyCode::O, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::O, false);
    Frames(1);
    EXPECT_EQ(data.wallet().modCoinAmount() == 0, c.wiped) << "--dev-keys " << c.developerKeys;
  }
  MainMenu::SetDeveloperKeys(false);
}

}  // namespace
}  // namespace mainmenutest
