// The sponsor popup: its backdrop's fade in and out, its text's location, and the main menu's
// date window (both ends excluded), views per day and minutes between views.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "engine/ui/Text.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/LubrexPopup.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/ServicesScope.h"
#include "progression/career/ContentGating.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

// userData_ is a member, so the replaced ownsZone is in place before a test body runs and lasts as
// long as the fixture. The main menu test depends on it: it asserts AreEventsUnlocked before it
// opens the menu.
class SponsorPopupTest : public mainmenutest::MainMenuTest {
 protected:
  // Race events open with zone 2.
  ServicesScope<UserDataServices> userData_{
      [](UserDataServices& s) { s.ownsZone = [](int32_t zone) { return zone <= 2; }; }};
};

// StepFade is called directly with chosen times, so no frames need to run. The steps share one
// popup and its timer, so their order matters. Open, the timer reaches 0.35 at the third step:
// (0.35 - 0.1) x 2 = 0.5. The first closing step must leave the timer held at 1, not 2.425,
// because the next one expects 1 - 1.75 x 0.2 = 0.65.
TEST_F(SponsorPopupTest, TheBackdropFadesInAfterATenthAndOutAtOneAndThreeQuartersThePace) {
  LubrexPopup* popup = LubrexPopup::ShowLubrexPopup("Lakeside");
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->fadebg, nullptr);
  EXPECT_EQ(popup->fadebg->color.a, 0) << "the start colour on creation";
  EXPECT_NE(popup->eventInfo->text().find("Lakeside"), std::string::npos) << popup->eventInfo->text();
  struct Step {
    bool close;
    float dt, fade;
  };
  // Open: (t - 0.1) x 2 within 0..1; closing: the timer itself, less 1.75 dt a step, within 0..1.
  const Step steps[] = {{false, 0.05f, 0}, {false, 0.05f, 0}, {false, 0.25f, 0.5f}, {false, 0.25f, 1},
                        {false, 2.0f, 1},  {true, 0.1f, 1},   {true, 0.2f, 0.65f},  {true, 0.2f, 0.3f},
                        {true, 0.2f, 0},   {true, 0.2f, 0}};
  for (const Step& s : steps) {
    popup->clickedClose = s.close;
    EXPECT_NEAR(popup->StepFade(s.dt), s.fade, 1e-5) << "after " << s.dt << (s.close ? " closing" : " open");
  }
}

TEST_F(SponsorPopupTest, TheMainMenuShowsItStrictlyInsideItsWindowAtMostTwiceADayAnHourApart) {
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"lubrex_popup_start_date":"2030-01-01 10:00","lubrex_popup_end_date":"2030-01-08 10:00",
          "lubrex_popup_event_location":"Lakeside","lubrex_popup_max_views_per_day":2,
          "lubrex_popup_minutes_between_views":60})"));
  UserDataManager& data = PlayerData();
  for (auto* section : data.allUserData()) section->isLoaded = true;
  data.didLoadAll = true;
  ASSERT_TRUE(ContentGating::AreEventsUnlocked());
  MainMenu* menu = Menu<MainMenu>::OpenImmediate();
  ASSERT_NE(menu, nullptr);
  Settle();
  // Opening the menu may bring up popups of its own. They are removed, and the count and time
  // reset after that, so the first step starts from a player who has seen nothing.
  Popup<>::DestroyAll();
  data.playerProgression.data.numTimesShownLubrexPopup = 0;
  data.playerProgression.data.lastShownLubrexPopupTime = DateTime::MinValue();
  // The test's zone is the server's: local server time equals the server time.
  ZarnothUtils::TimeUtil::UpdateTimeZoneInfo();
  const DateTime start(2030, 1, 1, 10, 0, 0, 0, DateTimeKind::Utc);
  struct Step {
    double minutes;  // after the window's start
    bool shown;
  };
  // Minute 30 is too soon after minute 1, while 61 is a full hour later. 125 and 600 are refused
  // because two views were used that day. 14 * 60 is midnight, so a new day allows two more. The
  // last step is 10:01 on 8 January, a minute past the end.
  const Step steps[] = {{-1, false},
                        {1, true},
                        {30, false},
                        {61, true},
                        {125, false},
                        {600, false},
                        {14 * 60, true},
                        {14 * 60 + 61, true},
                        {14 * 60 + 200, false},
                        {7 * 24 * 60 + 1, false}};
  for (const Step& s : steps) {
    const DateTime at = start.AddMinutes(s.minutes);
    ZarnothUtils::TimeUtil::UpdateServerTime(at);
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    const double off = (ZarnothUtils::TimeUtil::serverTimeLocal() - at).TotalMinutes();
    if (off < -1 || off > 1) GTEST_SKIP() << "the machine's zone is not UTC";
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning() && !MenuTransition::isTransitioning(); },
                              120);
    // The stored time is compared rather than the count, because the count goes back to zero on a
    // new day and could not show by itself whether a view took place.
    const DateTime before = data.playerProgression.data.lastShownLubrexPopupTime;
    menu->CheckForLubrexPopup();
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
    EXPECT_EQ(data.playerProgression.data.lastShownLubrexPopupTime != before, s.shown) << s.minutes << " min";
    EXPECT_EQ(Popup<>::IsOpen<LubrexPopup>(), s.shown) << s.minutes << " min";
    // Removed after each step, so that IsOpen in the next one can only report a popup which that
    // step opened.
    Popup<>::DestroyAll();
  }
  // Two views were counted on 2 January, and the last step shows nothing. Zero here means a check
  // on a later day clears the count even when it refuses the popup.
  EXPECT_EQ(data.playerProgression.data.numTimesShownLubrexPopup, 0) << "the last day's count starts again";
}

}  // namespace
