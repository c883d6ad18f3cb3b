// The daily dash menu's advert part: shown in the race button's place once the day's attempts are
// used up, its button and text from the day's advert pacing, and a tap that counts a watched
// advert only when the advert was watched through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/dailydash/DailyDashMenuFixture.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "userdata/UserDataFixture.h"
#include "userdata/sections/DailyDash.h"

namespace {

using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

class DailyDashAdvert : public DailyDashMenuTest {
 protected:
  // Fixes the clock at noon of the tested day and creates that day's season record before the menu
  // is made, since day() and ShowDay both work on that day.
  void SetUp() override {
    DailyDashMenuTest::SetUp();
    // A fatal check in the base SetUp returns from that function only, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    UD::DailyDashClock::SetFixedNow(DateTime(2024, 3, 5, 12, 0, 0));
    PlayerData().dailyDash.data.CreateAndMoveToSeason(date_);
    // The prefix "Glimra Menus/DailyDashMenu/" is 27 characters long, so each term is translated
    // to its own last part, for example "GetMoreAttempts", and the labels can be compared without
    // real texts.
    for (const char* term : {"Glimra Menus/DailyDashMenu/NoMoreAttempts", "Glimra Menus/DailyDashMenu/AdAvailableIn",
                             "Glimra Menus/DailyDashMenu/GetMoreAttempts"})
      LocalizationManager::SetTerm(term, std::string(term).substr(27));
    menu = Menu<DailyDashMenu>::Create();
    ASSERT_NE(menu, nullptr);
    menu->gameObject().SetActive(true);
    DailyDashDay day;
    day.date = date_;
    menu->displayDay = day;
    menu->ShowDay(date_, "");
  }
  // Looks the day up again at each call and dereferences the result, so the season must have been
  // created first.
  UD::DailyDash::Day& day() { return *PlayerData().dailyDash.data.GetDayProgress(date_); }
  void Show() { menu->ShowDay(date_, ""); }

  const DateTime date_{2024, 3, 5};
  DailyDashMenu* menu = nullptr;
};

// The advert part and the race button exclude each other. With attempts used up, the day's record
// decides the rest: no session used allows an advert at once, one used session puts a pause in the
// way, and three leave no button at all.
TEST_F(DailyDashAdvert, ThePartFollowsTheDaysAttemptsAndPacing) {
  const struct {
    const char* what;
    int remaining, sessionsUsed, adsThisSession;
    bool part, button, enabled;
    const char* text;
  } cases[] = {
      {"attempts left", 2, 0, 0, false, false, false, nullptr},
      {"the day's first advert", 0, 0, 0, true, true, true, "GetMoreAttempts"},
      {"all sessions used", 0, 3, 0, true, false, false, "NoMoreAttempts"},
      {"a pause running", 0, 1, 0, true, true, false, ""},
  };
  for (const auto& c : cases) {
    // Works backwards from the attempts gained, so the case holds however many the day grants; 2
    // remaining means all but two are used.
    day().attemptsUsed = day().attemptsGained - c.remaining;
    day().sessionsUsed = c.sessionsUsed;
    day().adsWatchedThisSession = c.adsThisSession;
    // One hour before the fixed noon. With one session used the pause is still running at that
    // distance, while with none used the time doesn't hold the advert back.
    day().lastAdWatchedTime = DateTime(2024, 3, 5, 11, 0, 0);
    Show();
    EXPECT_EQ(menu->watchAdRoot->activeSelf(), c.part) << c.what;
    EXPECT_EQ(menu->raceButton->gameObject().activeSelf(), !c.part) << c.what;
    // The case without the part has a null text, which must not reach the label comparison.
    if (!c.part) continue;
    EXPECT_EQ(menu->watchAdButton->gameObject().activeSelf(), c.button) << c.what;
    EXPECT_EQ(menu->watchAdButton->interactable(), c.enabled) << c.what;
    EXPECT_EQ(menu->watchAdTimerLabel->text(), c.text) << c.what;
  }
}

// Starts each case with no attempts left, so those counted at the end come from the advert alone:
// one watched gives 3, one closed early gives 0. When no advert is ready, none is shown and the
// attempts are still granted.
TEST_F(DailyDashAdvert, ATapCountsAnAdvertOnlyWhenItWasWatchedThrough) {
  const struct {
    const char* what;
    bool ready, watched;
    int adsWatched;
    std::vector<std::string> shown;
  } cases[] = {
      {"a ready advert watched", true, true, 1, {"daily_dash_menu_reward"}},
      {"a ready advert closed early", true, false, 0, {"daily_dash_menu_reward"}},
      {"none ready, the server's time known", false, true, 1, {}},
  };
  for (const auto& c : cases) {
    day().attemptsUsed = day().attemptsGained;
    day().adsWatched = day().adsWatchedThisSession = day().sessionsUsed = 0;
    std::vector<std::string> shown;
    Tessolt::Deferred<> advert;
    // The callbacks refer to the case's locals. The scope is declared after them and so is
    // destroyed before them, which keeps the references valid.
    ServicesScope<UIServices> services([&](UIServices& ui) {
      ui.isRewardedAvailable = [&] { return c.ready; };
      ui.showRewardedAdFromPoolNoAdConsumed = [&](const std::string& placement) {
        shown.push_back(placement);
        return advert.Promise();
      };
    });
    menu->OnClickWatchAd();
    // Lets the tap be handled while the advert is still pending, so the outcome arrives later, as
    // a separate step.
    engine::Engine::StepFrame();
    // The advert ends a while after it was asked for.
    if (c.watched)
      advert.Resolve();
    else
      advert.Reject(Tessolt::Value(std::string("closed early")));
    // Gives the menu a few frames to react to the advert's end before the record is read.
    engine::Engine::StepFrames(3);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(day().adsWatched, c.adsWatched) << c.what;
    EXPECT_EQ(day().remainingAttempts(), 3 * c.adsWatched) << c.what;
    while (Popup<>::current()) Popup<>::current()->CloseImmediate();
  }
}

}  // namespace
