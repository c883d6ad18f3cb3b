// The daily dash screen's standings rows, its timer texts, the way on to the next day and the
// introduction shown once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashLockedPopup.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/dailydash/DailyDashMenuFixture.h"
#include "menus/dailydash/DailyDashMenuPlacement.h"
#include "shared/MenuStack.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ProfilePicture.h"
#include "userdata/UserDataFixture.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Onboarding.h"

namespace {

using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

class DailyDashScreen : public DailyDashMenuTest {
 protected:
  void SetUp() override {
    DailyDashMenuTest::SetUp();
    // An ASSERT in the base SetUp leaves only that function, so without this check the lines below
    // would go on with player data that failed to load.
    if (HasFatalFailure()) return;
    // Each term is translated to its own last part and a placeholder: the prefix "Glimra
    // Menus/DailyDashMenu/" is 27 characters long, which leaves "TrackExpire {[0]}". The tests can
    // then see which term was used and whether a value was filled in.
    for (const char* term : {"Glimra Menus/DailyDashMenu/TrackExpire", "Glimra Menus/DailyDashMenu/NextSeasonIn",
                             "Glimra Menus/DailyDashMenu/TrackExpired", "Glimra Menus/DailyDashMenu/NextSeasonExpired",
                             "Glimra Menus/DailyDashMenu/NextDay", "Glimra Menus/DailyDashMenu/ClaimAllRewards"})
      LocalizationManager::SetTerm(term, std::string(term).substr(27) + " {[0]}");
    LocalizationManager::SetTerm("Glimra Menus/DailyDashMenu/MonthAndDateColored",
                                 "<color=#{[COLOR1]}>{[MONTH]}</color> <color=#{[COLOR2]}>{[DATE]}</color>");
    // The introduction is tested on its own.
    PlayerData().onboarding.data.dailyDash.hasSeenIntroduction = true;
  }
  void TearDown() override {
    // Popups go first, while the terms and the player's data they may use are still there; the
    // base TearDown resets both.
    Popup<>::DestroyAll();
    DailyDashMenuTest::TearDown();
  }
  // The menu showing `date` of a season with `rewards` rewards, by the clock `now`.
  void Open(const DateTime& date, const DateTime& now, int rewards = 25) {
    // The clock is fixed before the season and the menu are made, so that both start from the same
    // time.
    UD::DailyDashClock::SetFixedNow(now);
    // Creates the progress that day() looks up; the tests change it after Open and then call the
    // menu again.
    PlayerData().dailyDash.data.CreateAndMoveToSeason(date);
    menu = Menu<DailyDashMenu>::Create();
    ASSERT_NE(menu, nullptr);
    menu->gameObject().SetActive(true);
    DailyDashSeason season;
    season.date = DateTime(date.Year(), date.Month(), 1);
    for (int i = 0; i < rewards; ++i) season.rewards.push_back("soft=150");
    DailyDashDay day;
    day.date = date;
    day.opponentTimes = {36.567112f, 37.029f, 37.252f, 38.0f, 40.0f, 42.26593f};
    season.days.push_back(day);
    // The season and the day are handed to the menu directly, and ShowDay comes last because it
    // builds the screen from them.
    menu->displaySeason = season;
    menu->displayDay = day;
    menu->ShowDay(date, "");
  }
  // Dereferences the lookup without a check, so it is only for dates in a season that Open has
  // created.
  UD::DailyDash::Day& day(const DateTime& date) { return *PlayerData().dailyDash.data.GetDayProgress(date); }

  DailyDashMenu* menu = nullptr;
};

TEST_F(DailyDashScreen, ARowShowsItsRiderWithTheRaceTimeOrNA) {
  const DateTime date(2024, 3, 5);
  Open(date, DateTime(2024, 3, 5, 12, 0, 0));
  // A single row takes all the cases in turn, so highlight and background must be set both ways by
  // each Init.
  DailyDashMenuPlacement* row = DailyDashMenuPlacement::Create(*menu->placementRoot);
  const struct {
    const char* what;
    bool me;
    int placement;
    // Times are cut to the millisecond, not rounded: 42.26593 shows as 0:42.265. No time, a time
    // of 0 and one over 900 seconds all show as N/A.
    std::optional<float> time;
    const char* shown;
    // Follows the placement, not the kind of row: 1 and 3 use the odd background, 2 and 4 the even
    // one.
    bool odd;
  } cases[] = {
      {"the player", true, 1, 42.26593f, "0:42.265", true}, {"a ghost", false, 2, 36.567112f, "0:36.567", false},
      {"a time of 0", false, 3, 0.0f, "N/A", true},         {"over 900 s", false, 4, 900.5f, "N/A", false},
      {"no time", true, 4, std::nullopt, "N/A", false},
  };
  for (const auto& c : cases) {
    if (c.me)
      row->InitMe(c.placement, c.time);
    else
      row->InitOpponent(c.placement, c.time, "Yeti");
    EXPECT_EQ(row->placementLabel->text(), std::to_string(c.placement)) << c.what;
    EXPECT_EQ(row->timeLabel->text(), c.shown) << c.what;
    EXPECT_EQ(row->oddBackground->activeSelf(), c.odd) << c.what;
    EXPECT_EQ(row->evenBackground->activeSelf(), !c.odd) << c.what;
    EXPECT_EQ(row->highlight->activeSelf(), c.me) << c.what;
    // InitMe is given no name, so name and picture are checked for opponents only.
    if (!c.me) {
      EXPECT_EQ(row->nameLabel->text(), "Yeti") << c.what;
      EXPECT_EQ(row->profilePicture->userId(), "") << c.what << ": the default picture";
    }
  }
}

TEST_F(DailyDashScreen, TheStandingsRowsFollowTheDayAndAreReused) {
  const DateTime date(2024, 3, 5);
  Open(date, DateTime(2024, 3, 5, 12, 0, 0));
  day(date).group = 1;
  // An attempt started but never finished: the best time 0 counts as present and goes first.
  day(date).attemptsUsed = 1;
  day(date).bestTime = 0;
  // Open has already shown the day, so it is shown again to pick up the group and the attempt set
  // above.
  menu->ShowDay(date, "");
  // The player's row and three opponents, though the day has six opponent times.
  ASSERT_EQ(menu->placementList.size(), 4u);
  EXPECT_TRUE(menu->placementList[0]->highlight->activeSelf());
  EXPECT_EQ(menu->placementList[0]->timeLabel->text(), "N/A");
  const char* names[] = {"Sasquatch", "Yeti", "Wendigo"};
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(menu->placementList[k]->nameLabel->text(), names[k - 1]) << "row " << k;
    EXPECT_FALSE(menu->placementList[k]->highlight->activeSelf()) << "row " << k;
  }
  // In this group the first opponent has the first of the day's times, 36.567112.
  EXPECT_EQ(menu->placementList[1]->timeLabel->text(), "0:36.567");

  // A day without an attempt: three rows, the fourth kept hidden.
  day(date).attemptsUsed = 0;
  menu->ShowDay(date, "");
  // The list keeps its length when a row is no longer needed; code that walks it must look at
  // activeSelf, not at the size.
  ASSERT_EQ(menu->placementList.size(), 4u);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(menu->placementList[k]->gameObject().activeSelf()) << "row " << k;
  EXPECT_FALSE(menu->placementList[3]->gameObject().activeSelf());
  // This row was the player's a moment ago and now holds the first opponent, so the opponents have
  // moved up by one.
  EXPECT_EQ(menu->placementList[0]->nameLabel->text(), "Sasquatch");
}

TEST_F(DailyDashScreen, TheTimerTextsCountDownAndTheEndedDayOffersTheNextOne) {
  const DateTime date(2024, 3, 31);
  // One hour before the end of both the day and the month, so the track and the season counters
  // are both still running.
  Open(date, DateTime(2024, 3, 31, 23, 0, 0));
  EXPECT_TRUE(menu->trackExpireLabel->text().starts_with("TrackExpire ")) << menu->trackExpireLabel->text();
  // Longer than the bare prefix, so a remaining time was really filled in. Its wording is left to
  // the time formatting.
  EXPECT_GT(menu->trackExpireLabel->text().size(), std::string("TrackExpire ").size());
  EXPECT_TRUE(menu->nextSeasonTimerLabel->text().starts_with("NextSeasonIn ")) << menu->nextSeasonTimerLabel->text();
  EXPECT_EQ(menu->trackDateLabel->text(),
            "<color=#FFFFFF>" + ZarnothUtils::TimeUtil::GetMonthName(3) + "</color> <color=#E16D00>31</color>");
  EXPECT_FALSE(menu->nextDayRoot->activeSelf());
  EXPECT_TRUE(menu->raceButton->gameObject().activeSelf());

  // A second past midnight: the day is over within the screen's next tick.
  UD::DailyDashClock::SetFixedNow(DateTime(2024, 4, 1, 0, 0, 1));
  // Update refreshes the texts only when this timer has run out; at 0 the next call does it at
  // once, without stepping frames.
  menu->textUpdateTimer = 0;
  menu->Update();
  // The placeholder stays in the text because the expired terms are shown without a value.
  EXPECT_EQ(menu->trackExpireLabel->text(), "TrackExpired {[0]}");
  EXPECT_EQ(menu->nextSeasonTimerLabel->text(), "NextSeasonExpired {[0]}");
  EXPECT_TRUE(menu->isCurrentDayExpired);
  EXPECT_TRUE(menu->nextDayRoot->activeSelf());
  // The number is that of the day on the screen, 31 March, although the clock already reads 1
  // April.
  EXPECT_EQ(menu->nextDayLabel->text(), "NextDay 31");
  EXPECT_FALSE(menu->raceButton->gameObject().activeSelf());
  EXPECT_FALSE(menu->watchAdRoot->activeSelf());

  // Without the server's time the counters say nothing.
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  // Called directly, since the Update above has just refreshed the texts and the timer may still
  // be running.
  menu->UpdateTimerTexts();
  EXPECT_EQ(menu->trackExpireLabel->text(), "");
  EXPECT_EQ(menu->nextSeasonTimerLabel->text(), "");
}

TEST_F(DailyDashScreen, TheNextDayWaitsForTheOldSeasonsRewards) {
  const struct {
    const char* what;
    DateTime shown, now;
    // Completed days less claimed rewards is what is still owed: 3 and 2 leave one reward
    // unclaimed, 3 and 3 none.
    int completed, claimed;
    // An unclaimed reward holds the player back only when the next day is in another month, and
    // only then does the alert show. While the shown day still runs the click does nothing, so
    // both are false.
    bool moves, alert;
  } cases[] = {
      {"the last of the month, a reward unclaimed", {2024, 3, 31}, {2024, 4, 1, 9, 0, 0}, 3, 2, false, true},
      {"the last of the month, all claimed", {2024, 3, 31}, {2024, 4, 1, 9, 0, 0}, 3, 3, true, false},
      {"within the month, a reward unclaimed", {2024, 3, 5}, {2024, 3, 6, 9, 0, 0}, 3, 2, true, false},
      {"the day still running", {2024, 3, 5}, {2024, 3, 5, 23, 0, 0}, 3, 2, false, false},
  };
  for (const auto& c : cases) {
    // Starts each case from empty progress; otherwise the days and claims of the case before would
    // count in this one.
    PlayerData().dailyDash.data = UD::DailyDash();
    // Opened at noon of the shown day, while it still runs. The clock moves to the case's time
    // only after the progress is set, so the day ends with the screen open.
    Open(c.shown, DateTime(c.shown.Year(), c.shown.Month(), c.shown.Day(), 12, 0, 0));
    UD::DailyDash::Season& season = *PlayerData().dailyDash.data.GetSeasonProgress(c.shown);
    for (int d = 0; d < c.completed; ++d) season.days[d].bestPlacement = 1;
    season.claimedRewards = c.claimed;
    UD::DailyDashClock::SetFixedNow(c.now);
    // Worked out before the click, because the click may move the progress on to the new day.
    const int32_t group = DailyDashManager::CalculateNextGroup(c.shown);
    menu->OnClickNextDay();
    engine::Engine::StepFrames(4);  // a popup counts once it shows
    const DateTime current = PlayerData().dailyDash.data.currentDate.Date();
    // Only the date is compared, as the clock's time of day is not part of the day moved to.
    EXPECT_EQ(current, c.moves ? c.now.Date() : c.shown) << c.what;
    // The cast gives null both for no popup and for one of another type, so either counts as no
    // alert. The text is compared too, so that a different alert does not pass for this one.
    auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
    EXPECT_EQ(alert != nullptr && alert->message.label && alert->message.label->text() == "ClaimAllRewards {[0]}",
              c.alert)
        << c.what;
    // Only a case that moves has progress for the new day, and the group taken before the click
    // must have been given to it.
    if (c.moves) {
      const UD::DailyDash::Day* next = PlayerData().dailyDash.data.GetDayProgress(c.now);
      ASSERT_NE(next, nullptr) << c.what;
      EXPECT_EQ(next->group, group) << c.what;
    }
    Popup<>::DestroyAll();
    // The menu goes at once, not at the end of the frame, so the next case does not open beside
    // it. The `menu` pointer is stale until Open sets it again.
    engine::DestroyImmediate(menu->gameObject());
  }
}

TEST_F(DailyDashScreen, TheIntroductionShowsOnce) {
  // Undoes what SetUp did to keep the introduction out of the other tests.
  PlayerData().onboarding.data.dailyDash.hasSeenIntroduction = false;
  const DateTime date(2024, 3, 5);
  Open(date, DateTime(2024, 3, 5, 12, 0, 0));
  engine::Engine::StepFrames(4);
  auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
  ASSERT_NE(alert, nullptr);
  // The flag is set by showing the introduction, before the popup is closed, so leaving the screen
  // early does not bring it back.
  EXPECT_TRUE(PlayerData().onboarding.data.dailyDash.hasSeenIntroduction);
  Popup<>::DestroyAll();
  // The same call that showed it the first time must now open nothing.
  menu->ShowDay(date, "");
  engine::Engine::StepFrames(4);
  EXPECT_EQ(Popup<>::current(), nullptr);
}

TEST_F(DailyDashScreen, WatchingTheDayNeedsNoAttemptLeft) {
  const DateTime date(2024, 3, 5);
  Open(date, DateTime(2024, 3, 5, 12, 0, 0));
  // Uses up every attempt gained, which must stop a race but not a replay.
  day(date).attemptsUsed = day(date).attemptsGained;
  day(date).bestTime = 42.5f;
  ZarnNet::API::LeaderboardScore score;
  score.user.userId = "u-7";
  score.user.username = "bo";
  score.time = 40.25f;
  std::string race, own, row;
  // The returned callbacks write into the strings by reference, so the strings are declared first
  // and have to live until the frames below have run.
  auto reason = [](std::string& into) {
    return [&into](const Tessolt::Value& why) {
      // A failure value can be of any type. The pointer form of any_cast gives null instead of
      // throwing when it is not a string, and "?" then marks a failure of another kind.
      const auto* text = std::any_cast<std::string>(&why);
      into = text ? *text : "?";
    };
  };
  menu->StartRace().Fail(reason(race));
  menu->OnClickWatchReplay().Fail(reason(own));
  menu->OnClickWatchOpponentRace(score).Fail(reason(row));
  engine::Engine::StepFrames(4);
  EXPECT_EQ(race, "No daily dash attempts left today");
  // Checks only that the refusal is not the one for attempts. The string is empty if the call did
  // not fail, and may hold another reason if it did.
  EXPECT_NE(own, race) << "the player's own run";
  EXPECT_NE(row, race) << "a row's run";
}

TEST_F(DailyDashScreen, TheLockedPopupSaysWhyAndClosesOnOkOrBack) {
  LocalizationManager::SetTerm(DailyDashLockedPopup::descriptionTerm, "Locked for now");
  // Each way of closing gets a popup of its own, since the first pass has closed the one it
  // opened.
  for (const bool back : {false, true}) {
    DailyDashLockedPopup* popup = DailyDashLockedPopup::Open();
    ASSERT_NE(popup, nullptr);
    engine::Engine::StepFrames(2);
    EXPECT_EQ(popup->description->text(), "Locked for now");
    if (back)
      popup->OnClickBackButton();
    else
      popup->closeButton->onClick.Invoke();
    // Enough frames for the popup to finish closing; it stops being the current one only some time
    // after the click. `popup` is not used after this.
    engine::Engine::StepFrames(30);
    EXPECT_EQ(Popup<>::current(), nullptr) << (back ? "back" : "OK");
  }
}

}  // namespace
