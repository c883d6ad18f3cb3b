// The events menu: when it downloads, which tab each event's card joins, ended events with an
// unclaimed prize moved to the front and opened once, the card's countdown states, the centring
// of cards and the start tabs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameObject.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "menus/events/CardScrollEntry.h"
#include "menus/events/EventCard.h"
#include "menus/events/EventMenuEventInfo.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/events/EventsMenu.h"
#include "menus/mainmenu/MenuFixture.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// A fixed moment handed to the menu and the cards as the current time, so whether an event is
// running, over or still to come follows from its offsets alone and not from the day the tests
// run. The download test below goes by the device clock instead.
const DateTime kNow(2026, 5, 1, 12, 0, 0);

TimeSpan Days(int n) { return TimeSpan::FromDays(n); }

// Both spans are measured from kNow, and a negative one flips to the other side of it. Event(2,
// -day, Days(2)) starts on 2 May and ends on 3 May; Event(3, Days(3), -day) ran from 28 to 30
// April.
std::shared_ptr<RaceEvent> Event(int64_t id, TimeSpan fromStart, TimeSpan toEnd) {
  auto event = std::make_shared<RaceEvent>();
  event->id = id;
  event->rawName = "Jam " + std::to_string(id);
  event->boardId = "b" + std::to_string(id);
  event->typeEnum = RaceEvent::Type::Jam;
  event->tracks = {"forest_loop"};
  event->startDateTime = kNow - fromStart;
  event->endDateTime = kNow + toEnd;
  // The one prize covers places 1 to 10, so the ranks 2 and 3 used further down earn it and rank
  // 50 does not.
  EventPrize prize;
  prize.rewardType = "softCurrency";
  prize.rewardValue = "100";
  prize.positionMin = 1;
  prize.positionMax = 10;
  event->parsedEventPrizes.push_back(prize);
  return event;
}

// Keeps the order of the cards, since the tests compare order as well as membership. An empty
// handle or a card without an event becomes -1, which shows up as a mismatch in the list instead
// of a crash.
std::vector<int64_t> Ids(const std::vector<engine::Handle<EventCard>>& cards) {
  std::vector<int64_t> ids;
  for (const auto& c : cards) ids.push_back(c && c->raceEvent ? c->raceEvent->id : -1);
  return ids;
}

class EventsMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    EventsMenu::RegisterTemplate();
    EventTracksMenu::RegisterTemplate();
    EventTracksMenu::ForgetLastViewedEvent();
  }
  // The events menu is opened over the main menu. A menu that does not settle is reported by the
  // EXPECT but still returned, so callers check only the pointer.
  EventsMenu* OpenMenu() {
    Menu<MainMenu>::OpenImmediate();
    EventsMenu* menu = Menu<EventsMenu>::Open();
    EXPECT_TRUE(Settle());
    return menu;
  }
  // didFinish alone is what keeps event 4 out of the unclaimed prizes below, although that event
  // has ended and does have a prize.
  static RaceEvent::UserStats Finished() {
    RaceEvent::UserStats stats;
    stats.didFinish = true;
    return stats;
  }
};

TEST_F(EventsMenuTest, DownloadsAtMostEvery250SecondsOfTheDeviceClock) {
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  struct Case {
    const char* name;
    std::optional<TimeSpan> sinceLast;  // none: never downloaded
    bool due;
  };
  const Case cases[] = {
      {"never", std::nullopt, true},
      {"10 s ago", TimeSpan::FromSeconds(10), false},
      {"249 s ago", TimeSpan::FromSeconds(249), false},
      {"251 s ago", TimeSpan::FromSeconds(251), true},
      {"clock set back before it", -TimeSpan::FromSeconds(60), true},
  };
  for (const Case& c : cases) {
    // No value becomes MinValue, the mark of a menu that never downloaded. 249 and 251 stay a
    // second clear of the limit because the clock is read again inside the check. The negative
    // span puts the last download a minute into the future; that counts as due, or a clock set
    // back would hold up downloads until it caught up.
    menu->lastEventDownloadTime = c.sinceLast ? DateTime::UtcNow() - *c.sinceLast : DateTime::MinValue();
    EXPECT_EQ(menu->isTimeToDownloadEvents(), c.due) << c.name;
  }
  // Shown again within 250 s: no second download.
  const int before = menu->downloadsStarted();
  menu->lastEventDownloadTime = DateTime::UtcNow();
  // BeforeEnter is called directly, as when the menu is shown again. The count is compared with
  // its earlier value because opening the menu may already have started a download.
  menu->BeforeEnter();
  EXPECT_EQ(menu->downloadsStarted(), before);
}

TEST_F(EventsMenuTest, CardsJoinTheirTabAndEndedUnclaimedPrizesAreRemembered) {
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  const TimeSpan day = Days(1);
  auto running = Event(1, day, day);
  auto soon = Event(2, -day, Days(2));
  auto ended = Event(3, Days(3), -day);
  auto claimed = Event(4, Days(3), -Days(2));
  claimed->userStats = Finished();
  auto noTracks = Event(5, day, day);
  noTracks->tracks.clear();
  auto noPrizes = Event(6, Days(3), -Days(3));
  noPrizes->parsedEventPrizes.clear();
  // The upcoming event is passed before the running one, yet the running one must come first in
  // the active list. Event 5 has no tracks and gets no card in either list. The past cards run
  // from the latest end to the earliest, which is also the order they are passed in.
  menu->BuildCards({soon, ended, running, claimed, noTracks, noPrizes}, kNow);
  EXPECT_EQ(Ids(menu->eventCardActiveEntries), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Ids(menu->eventCardHistoryEntries), (std::vector<int64_t>{3, 4, 6}));
  // Only event 3 meets all the conditions: it has ended, it has a prize and its stats are not
  // finished. Event 4 fails on the stats, event 6 on the prizes and event 1 is still running.
  ASSERT_EQ(menu->raceEventsWithPrizesByBoardId.size(), 1u);
  EXPECT_EQ(menu->raceEventsWithPrizesByBoardId.begin()->second->id, 3);
  EXPECT_EQ(menu->eventCardsByEventId.count(3), 1u);
  EXPECT_FALSE(menu->downloadingEvents);
  EXPECT_FALSE(menu->noJamsAvailableObject->activeSelf());
  EXPECT_TRUE(menu->eventCardActiveEntries[0]->cardScrollEntry->isGlowEnabled);
  EXPECT_FALSE(menu->eventCardHistoryEntries[0]->cardScrollEntry->isGlowEnabled);

  // A second build on the same menu replaces the first one's cards. The notice depends on the
  // active list alone, so it shows even though the past list holds a card.
  menu->BuildCards({ended}, kNow);
  EXPECT_TRUE(menu->noJamsAvailableObject->activeSelf()) << "no active card";
}

TEST_F(EventsMenuTest, EndedEventsEarningAPrizeMoveToTheFrontAndOneScreenOpens) {
  const TimeSpan day = Days(1);
  struct Case {
    const char* name;
    bool mayOpen;
    int64_t rankB;  // rank on event 8's prize board; 7 always ranks 2
    std::vector<int64_t> active, past;
    int opened;
  };
  // In the first two cases both earners go ahead of running event 1, with 8 before 7 although the
  // ranks list 7 first. An open popup holds back only the screen, not the move. Even with two
  // earners just one screen opens.
  const Case cases[] = {
      {"both earn", true, 3, {8, 7, 1}, {}, 1},
      {"a popup is open", false, 3, {8, 7, 1}, {}, 0},
      {"one earns nothing", true, 50, {7, 1}, {8}, 1},
  };
  for (const Case& c : cases) {
    // The main bundle is in, so the event's screen opens at once.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true;
    EventsMenu* menu = OpenMenu();
    ASSERT_TRUE(menu);
    auto running = Event(1, day, day);
    auto a = Event(7, Days(3), -day);
    auto b = Event(8, Days(4), -Days(2));
    menu->BuildCards({running, a, b}, kNow);
    ASSERT_EQ(menu->raceEventsWithPrizesByBoardId.size(), 2u) << c.name;
    // The last entry belongs to no event of the menu. Its rank 1 would win a prize if boards were
    // not matched by id, so it has to be passed over.
    const std::vector<BoardRank> ranks{{a->GetPrizesBoardId().ToString(), 2, 100},
                                       {b->GetPrizesBoardId().ToString(), c.rankB, 100},
                                       {"another-board", 1, 100}};
    menu->ApplyPastEventRanks(ranks, c.mayOpen);
    EXPECT_EQ(Ids(menu->eventCardActiveEntries), c.active) << c.name;
    EXPECT_EQ(Ids(menu->eventCardHistoryEntries), c.past) << c.name;
    EXPECT_EQ(menu->eventScreensOpened(), c.opened) << c.name;
    EXPECT_TRUE(menu->eventCardsByEventId[7]->hasUnclaimedPrizes) << c.name;
    // Moving the card between the lists is not enough: its object must also hang under the jam
    // tab's content, or it would still be drawn among the past events.
    EXPECT_EQ(menu->eventCardsByEventId[7]->transform().parent(), &menu->jamContent->transform()) << c.name;
    Frames(30);
    Settle();
    if (c.opened)
      EXPECT_EQ(Stack().back(), "EventTracksMenu") << c.name;
    else
      EXPECT_EQ(Stack().back(), "EventsMenu") << c.name;
    // The download progress is shared beyond this menu, so the flag is put back before the next
    // case and the next test.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false;
    // gtest runs SetUp and TearDown once around the whole test, so each case rebuilds the fixture
    // itself. Ending on SetUp leaves a built fixture for gtest's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(EventsMenuTest, ACardsCountdownStatesAndLine) {
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  KnowServerTime(kNow);
  const TimeSpan day = Days(1);
  struct Case {
    const char* name;
    TimeSpan fromStart, toEnd;
    bool soon, locked, completed;
    const char* line;
  };
  // The first event starts and ends at the same moment, a day ahead. That is enough here, as its
  // start has not come and so its end does not matter yet.
  const Case cases[] = {
      {"not started", -day, day, true, true, false, "card 12 Flash #12 soon lock unclaimed no"},
      {"running", day, day, false, false, false, "card 12 Flash #12 running open unclaimed no"},
      {"ended", Days(2), -day, false, false, true, "card 12 Flash #12 ended open unclaimed no"},
  };
  for (const Case& c : cases) {
    auto event = Event(12, c.fromStart, c.toEnd);
    event->typeEnum = RaceEvent::Type::Flash;
    event->eventNumber = 12;
    EventCard* card = EventCard::Make(*menu->jamContent);
    card->Init(*event, kNow);
    EXPECT_EQ(card->comingSoonObject->activeSelf(), c.soon) << c.name;
    EXPECT_EQ(card->lockObject->activeSelf(), c.locked) << c.name;
    EXPECT_EQ(card->completedObject->activeSelf(), c.completed) << c.name;
    EXPECT_EQ(card->description->color.r, c.completed ? EventCard::inactiveColor.r : 1.0f) << c.name;
    EXPECT_EQ(card->StatusLine(kNow), c.line);
    // Only a changed text touches the widgets.
    card->lockObject->SetActive(!c.locked);
    // The moment is unchanged and so is the text, which means the lock just set the wrong way
    // round must stay wrong. If every call wrote to the widgets, the lock would flip back.
    card->UpdateCountdown(kNow);
    EXPECT_EQ(card->lockObject->activeSelf(), !c.locked) << c.name;
    engine::Destroy(card->gameObject());
  }
}

TEST_F(EventsMenuTest, ACardIsScaledAndCentredByItsDistanceFromTheMiddle) {
  struct Case {
    float offset;  // card centre - view centre, in half widths
    float d;
    bool centred;
  };
  // A card at 0.25 is centred and one at 0.5 no longer is. The sign of the offset drops out, and
  // the distance stops at 1: three half widths away still gives 1.
  const Case cases[] = {{0, 0, true}, {0.25f, 0.25f, true}, {-0.5f, 0.5f, false}, {0.75f, 0.75f, false}, {3, 1, false}};
  for (const Case& c : cases) {
    // With the view centre at 100 and a half width of 200, the offset 0.25 puts the card at 150,
    // and 50 / 200 gives 0.25 again.
    EXPECT_FLOAT_EQ(CardScrollEntry::Distance(100 + 200 * c.offset, 200, 100), c.d) << c.offset;
  }
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  EventCard* card = EventCard::Make(*menu->jamContent);
  card->gameObject().SetActive(true);
  engine::Vector3 corners[4];
  engine::AsRect(card->transform())->GetWorldCorners(corners);
  // Corners 0 and 2 are opposite corners of the rectangle, so half their difference in x is the
  // half width, and adding it to the left edge gives the card's centre.
  const float half = (corners[2].x - corners[0].x) / 2, x = corners[0].x + half;
  for (const Case& c : cases) {
    card->cardScrollEntry->isGlowEnabled = true;
    // The card stays where it is and the view centre moves the other way: taking half * offset
    // from x leaves the card exactly that far to the right of the view.
    card->cardScrollEntry->UpdateScrollPosition({x - half * c.offset, 0, 0});
    EXPECT_EQ(card->cardScrollEntry->isCentered, c.centred) << c.offset;
    // The scale falls in a straight line from 1 in the middle to 0.8 at distance 1, so the card at
    // 0.5 is drawn at 0.9. The rim goes later than the centring: 0.75 still has it, 1 does not.
    EXPECT_NEAR(card->cardScrollEntry->scaleRoot->transform().localScale().x, 1 - 0.2f * c.d, 1e-4f) << c.offset;
    EXPECT_EQ(card->cardScrollEntry->rimBackground->activeSelf(), c.d < 0.9f) << c.offset;
  }
}

TEST_F(EventsMenuTest, ANewTabSlidesInFromTheSideItsIndexLiesOn) {
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  // Starting on the events tab, index 0, fixes the direction of the first click: the past tab has
  // the higher index and must come from the right.
  menu->Init(EventsMenu::EventTabs::Jam);
  const float centre = menu->animationCenter->transform().position().x;
  const float right = menu->animationRight->transform().position().x + EventsMenu::offscreenOffset;
  const float left = menu->animationLeft->transform().position().x;
  struct Case {
    const char* name;
    // Pointers to members let one loop run both directions: the handler to call, the tab it brings
    // in and the tab it puts away.
    void (EventsMenu::*click)();
    engine::Handle<engine::GameObject> EventsMenu::*shown;
    engine::Handle<engine::GameObject> EventsMenu::*hidden;
    float from;
  };
  const Case cases[] = {
      {"to the past tab", &EventsMenu::OnClickHistoryTab, &EventsMenu::historyTab, &EventsMenu::eventsTab, right},
      {"back to the events", &EventsMenu::OnClickEventsTab, &EventsMenu::eventsTab, &EventsMenu::historyTab, left},
  };
  const auto x = [](const engine::Handle<engine::GameObject>& tab) { return tab->transform().position().x; };
  for (const Case& c : cases) {
    (menu->*c.click)();
    const auto& tab = menu->*c.shown;
    // Read before any frame has run, so the click itself must place the tab at its starting side.
    // Left to the first frame, the tab would flash up at its old place.
    EXPECT_FLOAT_EQ(x(tab), c.from) << c.name;
    EXPECT_TRUE(tab->activeSelf()) << c.name;
    EXPECT_FALSE((menu->*c.hidden)->activeSelf()) << c.name << ": the old tab hides at once";
    // Ten frames fall within the slide and the seventy in all lie beyond it, so the tab is caught
    // once on its way and once at rest.
    Frames(10);
    EXPECT_GT(std::abs(x(tab) - centre), 1.0f) << c.name << ": still on its way";
    EXPECT_LT(std::abs(x(tab) - centre), std::abs(c.from - centre)) << c.name;
    Frames(60);
    EXPECT_NEAR(x(tab), centre, 1e-3f) << c.name << ": in the middle after 0.65 s";
  }
}

TEST_F(EventsMenuTest, StartTabsAndTheDuelTab) {
  EventsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  struct Case {
    EventsMenu::EventTabs tab;
    int index;
    bool events, history;
  };
  // Flash has no tab of its own and lands on index 1 like History. Duel takes index 2 and shows
  // neither of the two tabs.
  const Case cases[] = {{EventsMenu::EventTabs::History, 1, false, true},
                        {EventsMenu::EventTabs::Jam, 0, true, false},
                        {EventsMenu::EventTabs::Flash, 1, false, true},
                        {EventsMenu::EventTabs::Duel, 2, false, false}};
  for (const Case& c : cases) {
    // One menu is used throughout, so each Init must also hide what the one before it showed.
    menu->Init(c.tab);
    EXPECT_EQ(menu->currentActiveTabIndex, c.index);
    EXPECT_EQ(menu->eventsTab->activeSelf(), c.events);
    EXPECT_EQ(menu->historyTab->activeSelf(), c.history);
  }
  // Back to index 0 first, so a duel button that did switch tabs would be noticed.
  menu->Init(EventsMenu::EventTabs::Jam);
  menu->OnClickDuelTab();
  Frames(30);
  EXPECT_EQ(menu->currentActiveTabIndex, 0) << "the duel button only alerts";
  EXPECT_TRUE(Popup<>::isShowingPopup());
}

}  // namespace
}  // namespace mainmenutest
