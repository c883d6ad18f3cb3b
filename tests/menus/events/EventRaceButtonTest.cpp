// The event race widget: which of race, buy more or nothing each frame shows for ended, session,
// unlimited and time events, the clock's warning share, and buying: time paid from the wallet,
// sessions through the switched-off endpoint (an error, nothing paid), a price the wallet cannot
// pay sent to the offers popup.
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/EventRaceButton.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/MyUserData.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RaceEvents.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// Drives one race widget through hand-built events and reads its one-line status back. The fixture
// pins the server clock to this time; each test then alters a Jam event and hands it to Frame.
// Free, used and bought seconds live in the player data under the event's id and group, not in the
// event, so a timed test writes them with TimeBudget before calling Frame. A purchase is a click,
// a wait for the question popup, an answer and more frames before the wallet or the stats are
// read.
const DateTime kNow(2026, 5, 1, 12, 0, 0);

// Running by default, with one unused session on each of two tracks. The price lists pair up by
// position, so step 0 costs 200 soft. Each call returns a new object that a test may change
// freely.
std::shared_ptr<RaceEvent> Jam() {
  auto e = std::make_shared<RaceEvent>();
  e->id = 9001;
  e->rawName = "Winter Jam";
  e->boardId = "jam9001";
  e->typeEnum = RaceEvent::Type::Jam;
  e->tracks = {"forest_loop", "sweden_lakes"};
  e->startDateTime = kNow - TimeSpan::FromDays(1);
  e->endDateTime = kNow + TimeSpan::FromDays(1);
  e->sessionSeconds = 600;
  e->buySessionsCount = 1;
  e->buySessionSeconds = 120;
  e->buySessionsCurrencyTypes = {"soft", "hard"};
  e->buySessionsCurrencyAmounts = {200, 10};
  e->userStats = RaceEvent::UserStats{};
  e->userStats->earnedSessions = {1, 1};
  e->userStats->boughtSessions = {0, 0};
  e->userStats->usedSessions = {0, 0};
  return e;
}

class EventRaceButtonTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kNow);
    root_ = engine::CreateUIObject("Track");
    widget_ = EventRaceButton::Make(*engine::AsRect(*root_));
  }
  void TearDown() override {
    engine::Destroy(root_.Get());
    MainMenuTest::TearDown();
  }
  // Init binds the event again and a single Update follows, so the line is the first one after the
  // change. Tests of later updates call Update themselves.
  std::string Frame(const std::shared_ptr<RaceEvent>& e, bool endRace = false) {
    widget_->Init(e, 0, endRace, false);
    widget_->Update();
    return widget_->StatusLine();
  }
  static ZarnNet::Glimra::UserData::RaceEvents::EventStats& Stats(const RaceEvent& e) {
    return PlayerData().events.data.GetEventStats(e.id, e.groupId.value_or(std::string()));
  }
  // Free time is fixed at 600 s, so used = 450 leaves 150 s, shown as 02:30. Bought seconds are
  // left as they are.
  void TimeBudget(const RaceEvent& e, float used) {
    PlayerData().didLoadAll = true;
    PlayerData().events.isLoaded = true;
    Stats(e).SetFreeSeconds(0, 600);
    Stats(e).SetUsedSeconds(0, used);
  }
  // Null when no popup is open and also when the current one is of another kind, so callers await
  // it before they dereference it.
  static GenericPopup* Question() { return dynamic_cast<GenericPopup*>(Popup<>::current()); }
  static bool AwaitQuestion() {
    return engine::Engine::StepUntil([] { return Question() != nullptr; }, 10);
  }

  engine::Handle<engine::GameObject> root_;
  EventRaceButton* widget_ = nullptr;
};

TEST_F(EventRaceButtonTest, EachFrameShowsTheFirstCaseThatApplies) {
  struct Case {
    const char* what;
    std::function<void(RaceEvent&)> change;
    float usedSeconds;  // below 0: no time budget loaded
    bool endRace;
    const char* line;
    bool raceInput;
    bool blocked;
  };
  const Case cases[] = {
      {"one session", {}, -1, false, "sessions 1 sessions left race shown buy hidden", true, false},
      {"none left, sold",
       [](RaceEvent& e) {
         e.userStats->usedSessions = {1, 0};
       },
       -1, false, "sessions wait or buy more sessions race hidden buy shown", false, true},
      {"none left, not sold",
       [](RaceEvent& e) {
         e.userStats->usedSessions = {1, 0};
         // A count of 0 means none are sold, although prices are still listed; the race button
         // then stays visible but takes no input.
         e.buySessionsCount = 0;
       },
       -1, false, "sessions wait or buy more sessions race shown buy hidden", false, true},
      {"unlimited", [](RaceEvent& e) { e.unlimitedSessions = true; }, -1, false,
       "sessions 9999 sessions left race shown buy hidden", true, false},
      {"ended, whatever the counts", [](RaceEvent& e) { e.endDateTime = kNow - TimeSpan::FromSeconds(1); }, -1, false,
       "sessions this event has ended race hidden buy hidden", true, true},
      {"time left", [](RaceEvent& e) { e.keepTimeOnExitRace = true; }, 450, false,
       "sessions Racing left: 02:30 race shown buy hidden", true, false},
      {"time used up exactly, sold", [](RaceEvent& e) { e.keepTimeOnExitRace = true; }, 600, false,
       "sessions Out of time race hidden buy shown", true, true},
      {"time used up, not sold",
       [](RaceEvent& e) {
         e.keepTimeOnExitRace = true;
         // The other way of not selling: the count is still 1, but no price is left.
         e.buySessionsCurrencyAmounts.clear();
       },
       600, false, "sessions Out of time race shown buy hidden", false, true},
      {"time used up, not sold, end of race",
       [](RaceEvent& e) {
         e.keepTimeOnExitRace = true;
         e.buySessionsCurrencyAmounts.clear();
       },
       600, true, "sessions Out of time race hidden buy hidden", false, true},
  };
  // The widget and the stats under id 9001 carry over from case to case. The untimed cases come
  // first and every timed one writes its own budget, so none depends on a leftover.
  for (const Case& c : cases) {
    auto e = Jam();
    // An empty std::function throws when called.
    if (c.change) c.change(*e);
    if (c.usedSeconds >= 0) TimeBudget(*e, c.usedSeconds);
    EXPECT_EQ(Frame(e, c.endRace), c.line) << c.what;
    // Input, visibility and blocking are three separate answers: for the ended event the race
    // button is hidden and the player blocked, yet the button still counts as interactable.
    EXPECT_EQ(widget_->raceButton->interactable(), c.raceInput) << c.what;
    EXPECT_EQ(widget_->IsPlayerBlockedFromRacing(), c.blocked) << c.what;
    EXPECT_EQ(widget_->clockNode->activeSelf(), e->keepTimeOnExitRace && !widget_->hasEventEnded()) << c.what;
  }
}

TEST_F(EventRaceButtonTest, TheClockWarnsFromThreeQuartersUsedAndTheWaitCountsDown) {
  auto timed = Jam();
  timed->keepTimeOnExitRace = true;
  // 449 of 600 s is just under 75 %, 450 exactly 75 %, so the limit itself already warns.
  const struct {
    float used;
    engine::Color colour;
  } shares[] = {{449, EventRaceButton::clockNormalColor}, {450, EventRaceButton::clockWarningColor}};
  for (const auto& s : shares) {
    TimeBudget(*timed, s.used);
    Frame(timed);
    EXPECT_EQ(widget_->clockFillerImage->color, s.colour) << s.used;
    // The angle is the share still left: 450 used gives 360 - 270 = 90 degrees.
    EXPECT_FLOAT_EQ(widget_->clockAngle, 360 - s.used / 600 * 360);
  }
  auto none = Jam();
  none->userStats->usedSessions = {1, 0};
  Frame(none);
  const std::string wait = widget_->buySessionsButtonLabel->text();
  // rfind limited to position 0 matches only at the start, so this tests the prefix and leaves the
  // rest of the label open.
  EXPECT_EQ(wait.rfind(EventRaceButton::newSessionsText, 0), 0u) << wait;
  widget_->Update();  // less than a second later: the text stays
  EXPECT_EQ(widget_->buySessionsButtonLabel->text(), wait);
}

TEST_F(EventRaceButtonTest, BuyingTimePaysTheWalletAndSessionsFailWithoutPaying) {
  Wallet& wallet = PlayerData().wallet();
  wallet.EarnSoft(500, std::string("test"));
  auto timed = Jam();
  timed->keepTimeOnExitRace = true;
  TimeBudget(*timed, 600);
  Frame(timed);
  widget_->OnClickBuySessions();
  ASSERT_TRUE(AwaitQuestion());
  Question()->OnClickYes();
  Frames(60);
  EXPECT_EQ(wallet.softAmount(), 300);  // price step 0
  EXPECT_FLOAT_EQ(Stats(*timed).GetBoughtSeconds(0), 120);
  EXPECT_EQ(Stats(*timed).GetSecondsPurchaseCount(0), 1);
  // No Init here: the bought 120 s must reach the bound widget through Update alone, 600 + 120 -
  // 600 = 120 s, or 02:00.
  widget_->Update();
  EXPECT_EQ(widget_->StatusLine(), "sessions Racing left: 02:00 race shown buy hidden");

  auto sessions = Jam();
  sessions->userStats->usedSessions = {1, 0};
  Frame(sessions);
  widget_->OnClickBuySessions();
  ASSERT_TRUE(AwaitQuestion());
  Question()->OnClickYes();
  Frames(60);
  EXPECT_TRUE(dynamic_cast<GenericErrorPopup*>(Popup<>::current()));
  // Still 300 from the first purchase. That covers the session price of 200, so the error is not
  // for lack of currency.
  EXPECT_EQ(wallet.softAmount(), 300);
  EXPECT_EQ(sessions->GetSessions(0), 0);
}

TEST_F(EventRaceButtonTest, APriceTheWalletCannotPayOpensTheCurrencyOffers) {
  auto timed = Jam();
  timed->keepTimeOnExitRace = true;
  TimeBudget(*timed, 600);
  Frame(timed);
  widget_->OnClickBuySessions();
  ASSERT_TRUE(AwaitQuestion());
  Question()->OnClickYes();
  Frames(60);
  EXPECT_EQ(Stats(*timed).GetBoughtSeconds(0), 0);
  EXPECT_TRUE(Popup<>::IsOpen<ShowStoreOffersPopup>());
}

TEST_F(EventRaceButtonTest, AnOfferOpenWhenTheEventEndsClosesWithoutBuying) {
  PlayerData().wallet().EarnSoft(500, std::string("test"));
  auto timed = Jam();
  timed->keepTimeOnExitRace = true;
  TimeBudget(*timed, 600);
  Frame(timed);
  widget_->OnClickBuySessions();
  ASSERT_TRUE(AwaitQuestion());
  // The event ends while the question is open and unanswered; the 30 frames alone have to close
  // it.
  KnowServerTime(timed->endDateTime + TimeSpan::FromSeconds(1));
  Frames(30);
  EXPECT_FALSE(Question());
  EXPECT_EQ(PlayerData().wallet().softAmount(), 500);
}

}  // namespace
}  // namespace mainmenutest
