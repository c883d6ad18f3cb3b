// The advert reward popups: the main menu's series (zone rows, slots moving on, the end of the
// row, a remote row of another length, a missing zone) and the end-of-race multiplier's answers
// with the refusal timer kept on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/MainMenuRewardedAdPopup.h"
#include "menus/store/RewardedAdPopup.h"
#include "shared/FreshRemoteSettings.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Profile.h"

namespace {

using ZarnothUtils::DateTime;

// Replaces the advert service with one the test answers by hand. Showing an advert records its
// placement and leaves a promise open; Answer settles it, so a test can look at the popup while
// the advert is still playing.
class AdvertRewardPopupsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    MainMenuRewardedAdPopup::RegisterTemplate();
    RewardedAdPopup::RegisterTemplate();
    KnowServerTime(now_);
    auto& data = PlayerData();
    // Nothing is loaded from disk here, so the sections the popups use are marked as loaded by
    // hand.
    data.adsInfo.isLoaded = data.profile.isLoaded = data.walletGeneralItems.isLoaded = true;
    data.didLoadAll = true;
    // Reads available_ at each call, so a test can take the adverts away while a popup is open.
    ui_->isRewardedAvailable = [this] { return available_; };
    ui_->showRewardedAdFromPoolNoAdConsumed = [this](const std::string& placement) {
      placements_.push_back(placement);
      // A new promise for each advert. The popup holds its promise while the test keeps the side
      // that settles it.
      advert_.emplace();
      return advert_->Promise();
    };
  }
  // Needs an advert in progress and clears it afterwards, so a second Answer without a new advert
  // fails. The two frames let the popup react to the result before the test looks at it.
  void Answer(bool completed) {
    ASSERT_TRUE(advert_);
    if (completed)
      advert_->Resolve();
    else
      advert_->Reject(Tessolt::Value(std::string("Dismissed")));
    advert_.reset();
    Frames(2);
  }
  // Waits up to 30 frames for the popup to show but doesn't report whether it did. A popup that
  // closes itself at once just ends the wait, so callers check the result or IsOpen themselves.
  MainMenuRewardedAdPopup* OpenSeries() {
    MainMenuRewardedAdPopup* popup = MainMenuRewardedAdPopup::Open();
    if (popup) popup->Init();
    // Shown once the backdrop is captured.
    engine::Engine::StepUntil([] { return IsOpen(); }, 30);
    return popup;
  }
  static bool IsOpen() { return Popup<>::IsOpen<MainMenuRewardedAdPopup>(); }
  // A file that can't be opened gives an empty string.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A fixed moment in UTC, so that timers and countdowns can be compared with exact offsets from
  // it.
  DateTime now_{2024, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc};
  bool available_ = true;
  // Empty when no advert is playing.
  std::optional<Tessolt::Deferred<>> advert_;
  std::vector<std::string> placements_;
};

// ---- the main menu's series

TEST_F(AdvertRewardPopupsTest, EachAdvertPaysItsSlotOfTheZoneRowAndSelectsTheNext) {
  struct Case {
    int32_t zone;
    int32_t watched;
    const char* before;
    int64_t soft, hard;
    const char* after;
  };
  const Case cases[] = {
      {1, 0, "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 0 button enabled", 25, 0,
       "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 1 button enabled"},
      {3, 0, "mainmenuads Zone3 slots 35/0 40/0 55/0 85/4 selected 0 button enabled", 35, 0,
       "mainmenuads Zone3 slots 35/0 40/0 55/0 85/4 selected 1 button enabled"},
      // The fourth advert pays the last slot; then nothing is selected and the button stays off.
      {1, 3, "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 3 button enabled", 60, 3,
       "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected none button disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The new user data replaces what SetUp prepared, so the loaded flags must be set again, and
    // the reference is taken only after this call.
    glimra::testkit::FreshUserData();
    auto& data = PlayerData();
    data.adsInfo.isLoaded = data.profile.isLoaded = data.walletGeneralItems.isLoaded = true;
    data.didLoadAll = true;
    // Gives the player the zones in order up to the one under test; for zone 3 these are Zone_1,
    // Zone_2 and Zone_3.
    for (int32_t z = 1; z <= c.zone; ++z) data.wallet().EarnItems("Zone_" + std::to_string(z), 1, std::string("test"));
    data.adsInfo.data.mainMenuRewardedAdNumber = c.watched;
    // The payment is checked as a difference, so whatever balance the player starts with doesn't
    // matter.
    const int64_t soft = data.wallet().GetTotalSoft(), hard = data.wallet().GetTotalHard();
    MainMenuRewardedAdPopup* popup = OpenSeries();
    ASSERT_TRUE(popup);
    EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(), c.before);
    popup->OnClickYes();
    EXPECT_EQ(placements_.back(), "main_menu_reward");
    Answer(true);
    EXPECT_EQ(data.wallet().GetTotalSoft() - soft, c.soft);
    EXPECT_EQ(data.wallet().GetTotalHard() - hard, c.hard);
    EXPECT_EQ(data.adsInfo.data.mainMenuRewardedAdNumber, c.watched + 1);
    EXPECT_TRUE(popup->rewardContainers[c.watched]->isCompleted);
    EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(), c.after);
    // Pressing again past the row plays nothing.
    placements_.clear();
    // Only the case that starts at three watched gets here, as 3 + 1 fills the row. The click goes
    // straight to the handler, so the handler itself has to refuse, not just the disabled button.
    if (c.watched + 1 >= MainMenuRewardedAdPopup::kMaxSlots) {
      popup->OnClickYes();
      EXPECT_TRUE(placements_.empty());
    }
    // Each case needs a newly opened popup, because the zone and the watched count are set before
    // opening.
    Popup<>::DestroyAll();
    Frames(1);
  }
}

TEST_F(AdvertRewardPopupsTest, ARemoteRowOfAnotherLengthShowsItsSlotsOnlyAndPaysNothingPastThem) {
  // The setting's value is itself JSON inside a string, which is why its quotes are escaped, and
  // the amounts are strings too. Silver becomes the soft amount and Gold the hard one.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"ads_main_rewarded_reward_list":"{\"Zone1\":[{\"Silver\":\"10\",\"Gold\":\"0\"},{\"Silver\":\"0\",\"Gold\":\"2\"}]}"})"));
  auto& data = PlayerData();
  MainMenuRewardedAdPopup* popup = OpenSeries();
  ASSERT_TRUE(popup);
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(), "mainmenuads Zone1 slots 10/0 0/2 selected 0 button enabled");
  // The popup has containers for four slots, so the two without a reward are hidden instead of
  // shown empty.
  EXPECT_FALSE(popup->rewardContainers[2]->gameObject().activeSelf());
  EXPECT_FALSE(popup->rewardContainers[3]->gameObject().activeSelf());
  for (int i = 0; i < 2; ++i) {
    popup->OnClickYes();
    Answer(true);
  }
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(), "mainmenuads Zone1 slots 10/0 0/2 selected none button disabled");
  // Taken after both slots are paid, so the 2 hard from the second slot is already in it.
  const int64_t hard = data.wallet().GetTotalHard();
  // An advert result arriving for a slot past the row pays nothing.
  popup->AdWatched();
  EXPECT_EQ(data.wallet().GetTotalHard(), hard);
  EXPECT_EQ(data.adsInfo.data.mainMenuRewardedAdNumber, 2);
}

// The remote rows hold only Zone2 while this player, given no zones here, is on Zone1. The popup
// closes without falling back to another row and without paying.
TEST_F(AdvertRewardPopupsTest, AZoneMissingFromTheRowsClosesThePopupAtOnce) {
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"ads_main_rewarded_reward_list":"{\"Zone2\":[{\"Silver\":\"10\",\"Gold\":\"0\"}]}"})"));
  const int64_t soft = PlayerData().wallet().GetTotalSoft();
  OpenSeries();
  Frames(5);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(PlayerData().wallet().GetTotalSoft(), soft);
}

TEST_F(AdvertRewardPopupsTest, AFailedAdvertOrNoneReadyChangesNothing) {
  MainMenuRewardedAdPopup* popup = OpenSeries();
  ASSERT_TRUE(popup);
  const int64_t soft = PlayerData().wallet().GetTotalSoft();
  popup->OnClickYes();
  // The rejected advert leaves slot 0 selected and the button enabled, so the player can try
  // again.
  Answer(false);
  EXPECT_EQ(PlayerData().wallet().GetTotalSoft(), soft);
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(),
            "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 0 button enabled");
  available_ = false;
  // Nothing is clicked here; the open popup has to notice by itself that no advert is ready.
  Frames(70);
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(),
            "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 0 button disabled");
}

TEST_F(AdvertRewardPopupsTest, APeriodRestartWhileOpenPlaysTheResetAndTheNextOpeningStartsAgain) {
  auto& ads = PlayerData().adsInfo.data;
  // Four watched uses up the row. The refresh time is still a second ahead, so the popup first
  // opens with nothing selected.
  ads.mainMenuRewardedAdNumber = 4;
  ads.mainMenuRewardedAdRefreshTime = now_.AddSeconds(1);
  MainMenuRewardedAdPopup* popup = OpenSeries();
  ASSERT_TRUE(popup);
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(),
            "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected none button disabled");
  // Moves the server clock from before the refresh time to four seconds after it while the popup
  // stays open.
  KnowServerTime(now_.AddSeconds(5));
  Frames(70);
  EXPECT_GE(popup->resetAnimations, 1);
  // The reset clears the saved count, not just the display, which is why the popup opened next
  // starts at slot 0.
  EXPECT_EQ(ads.mainMenuRewardedAdNumber, 0);
  Popup<>::DestroyAll();
  Frames(1);
  OpenSeries();
  EXPECT_EQ(MainMenuRewardedAdPopup::StatusLine(),
            "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 0 button enabled");
}

// Three watched still leaves the fourth advert, so the entry stays positive; at four it is
// disabled but goes on counting down.
TEST_F(AdvertRewardPopupsTest, TheMainMenuEntryIsPositiveWhileAdvertsAreLeftAndCountsDownThePeriod) {
  struct Case {
    int32_t watched;
    const char* line;
  };
  // A fresh period of 18 hours starts at the first look.
  const Case cases[] = {
      {0, "ads 17H 59M 59S positive"}, {3, "ads 17H 59M 59S positive"}, {4, "ads 17H 59M 59S disabled"}};
  for (const Case& c : cases) {
    auto& ads = PlayerData().adsInfo.data;
    ads.mainMenuRewardedAdNumber = c.watched;
    // Eighteen hours from now_, seen one second later, leaves 17H 59M 59S. Both times are set
    // again for each case so that a running clock doesn't add up over the loop.
    ads.mainMenuRewardedAdRefreshTime = now_.AddHours(18);
    KnowServerTime(now_.AddSeconds(1));
    auto root = engine::CreateUIObject("Entry");
    auto* widget = root->AddComponent<MainMenuRewardedAdsWidget>();
    auto claim = WidgetTemplates::BuildNormalizedButton(*engine::AsRect(*root), "RewardedAdButton", "Free",
                                                        NormalizedButton::Status::Positive);
    // The widget is put together by hand, so its handles must be set before UpdateStatus. The
    // button's own label serves as the countdown text.
    widget->claimButton = engine::Handle<NormalizedButton>(claim.button);
    widget->countdownTimer = engine::Handle<engine::Text>(claim.label);
    widget->UpdateStatus();
    EXPECT_EQ(widget->StatusLine(), c.line);
    engine::Destroy(root.Get());
  }
}

// ---- the end-of-race multiplier

TEST_F(AdvertRewardPopupsTest, TheMultiplierPopupAnswersOnceAndARefusalStartsTheSavedTimer) {
  struct Case {
    const char* name;
    int32_t deniedBefore;
    int choice;  // 0 No, 1 advert watched, 2 advert failed
    int32_t answer;
    double timerHours;  // negative: untouched
    int32_t deniedAfter;
  };
  const int32_t yes = static_cast<int32_t>(DialogResult::Yes), no = static_cast<int32_t>(DialogResult::No);
  const Case cases[] = {
      {"first refusal: 0 hours", 0, 0, no, 0, 1},
      {"later refusal: 24 hours", 1, 0, no, 24, 2},
      {"watched", 0, 1, yes, -1, 0},
      {"advert failed", 0, 2, no, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& profile = PlayerData().profile;
    // The cases share one profile, so the timer and the count are put back by hand before each.
    profile.data.ResetRewardPopupDeniedTimer();
    profile.data.adRewardPopupDeniedCount = c.deniedBefore;
    // Removes the save of the case before; otherwise the wait for the file below could end on the
    // old one.
    std::filesystem::remove(profile.savePath().unsafePath());
    // Keeps each answer in a list, so a popup that answered twice would fail the comparison.
    std::vector<int32_t> answers;
    // 40 is the race reward and 2 the multiplier, so the popup shows 40 and 40 * 2 = 80.
    RewardedAdPopup::Show(40, 2).Then([&](int32_t b) { answers.push_back(b); });
    engine::Engine::StepUntil([] { return Popup<>::IsOpen<RewardedAdPopup>(); }, 30);
    // Show returns only the promise of the answer, so the popup is looked up by its type among the
    // open ones.
    RewardedAdPopup* popup = nullptr;
    for (Popup<>* p : Popup<>::popupList())
      if (auto* r = dynamic_cast<RewardedAdPopup*>(p)) popup = r;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->currencyText->text(), "40");
    EXPECT_EQ(popup->currencyMultipliedText->text(), "80");
    if (c.choice == 0) {
      popup->noButton->onClick.Invoke();
    } else {
      popup->yesButton->onClick.Invoke();
      EXPECT_EQ(placements_.back(), "career_endrace_menu_reward_popup");
      // The back key waits while the advert plays.
      popup->OnClickBackButton();
      EXPECT_TRUE(answers.empty());
      Answer(c.choice == 1);
    }
    engine::Engine::StepUntil([] { return !Popup<>::IsOpen<RewardedAdPopup>(); }, 120);
    EXPECT_EQ(answers, std::vector<int32_t>{c.answer});
    EXPECT_EQ(profile.data.adRewardPopupDeniedCount, c.deniedAfter);
    if (c.timerHours >= 0) {
      // The server clock runs on while the popup opens.
      const double off = (profile.data.adRewardPopupDeniedTimer - now_.AddHours(c.timerHours)).TotalSeconds();
      EXPECT_TRUE(off >= 0 && off < 60) << off;
      // The save isn't there at once after the click, so the test steps up to 120 frames until the
      // file appears.
      ASSERT_TRUE(
          engine::Engine::StepUntil([&] { return std::filesystem::exists(profile.savePath().unsafePath()); }, 120))
          << "the refusal is saved";
      const auto file = nlohmann::json::parse(ReadFile(profile.savePath().unsafePath()));
      // The file holds the profile as JSON text inside the savedValue string, so it takes a second
      // parse to reach the count.
      const auto saved = nlohmann::json::parse(file["savedValue"].get<std::string>());
      EXPECT_EQ(saved["adRewardPopupDeniedCount"], c.deniedAfter);
    }
  }
}

}  // namespace
