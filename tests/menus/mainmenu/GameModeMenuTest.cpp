// The game mode hub: which event gets a card, cards kept by event id across refreshes, the
// past-events entry, the strip's position restored a frame after entering (also after a
// restart), the career card's click and the locked daily dash.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/Analytics.h"
#include "menus/dailydash/DailyDashLockedPopup.h"
#include "menus/events/RaceEventCard.h"
#include "progression/events/RaceEventsManager.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

std::shared_ptr<RaceEvent> Event(int64_t id, const std::string& name) {
  auto event = std::make_shared<RaceEvent>();
  event->id = id;
  event->rawName = name;
  event->typeEnum = RaceEvent::Type::Jam;
  EventPrize prize;
  prize.rewardType = "softCurrency";
  prize.rewardValue = "100";
  prize.positionMin = 1;
  prize.positionMax = 10;
  event->parsedEventPrizes.push_back(prize);
  return event;
}

TEST_F(MainMenuTest, AnEndedEventKeepsItsCardOnlyWhileAPrizeWaitsToBeClaimed) {
  const DateTime now(2026, 5, 1, 12, 0, 0);
  const DateTime past(2026, 4, 1), soon(2026, 5, 2), later(2026, 6, 1);
  struct Case {
    const char* name;
    DateTime start, end;
    std::optional<int64_t> rank;
    bool claimed;
    bool shown;
  };
  const Case cases[] = {
      {"running", past, soon, std::nullopt, false, true},
      {"not started", soon, later, std::nullopt, false, true},
      {"ended, prize waiting", past, past + TimeSpan::FromDays(2), 3, false, true},
      {"ended, prize claimed", past, past + TimeSpan::FromDays(2), 3, true, false},
      {"ended, no prize at that rank", past, past + TimeSpan::FromDays(2), 50, false, false},
      {"ended, no rank cached", past, past + TimeSpan::FromDays(2), std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    glimra::testkit::FreshMenus();
    RaceEventsManager::state() = {};
    RaceEventsManager::state().ranks.emplace();
    auto event = Event(7, "Jam");
    event->startDateTime = c.start;
    event->endDateTime = c.end;
    if (c.rank) RaceEventsManager::state().ranks->ranks[7].globalRank = BoardRank{"b", *c.rank, 100};
    if (c.claimed) {
      RaceEvent::UserStats finished;
      finished.didFinish = true;
      event->userStats = finished;
    }
    EXPECT_EQ(GameModeMenu::ShouldShowEvent(*event, now), c.shown) << c.name;
  }
}

class HubTest : public MainMenuTest {
 protected:
  GameModeMenu* OpenHub() {
    Menu<MainMenu>::OpenImmediate();
    GameModeMenu* hub = Menu<GameModeMenu>::Open();
    EXPECT_TRUE(Settle());
    return hub;
  }
  static void Window(RaceEvent& event, bool ended) {
    const DateTime now = DateTime::UtcNow();
    event.startDateTime = now - TimeSpan::FromDays(ended ? 3 : 1);
    event.endDateTime = ended ? now - TimeSpan::FromDays(1) : now + TimeSpan::FromDays(1);
  }
};

TEST_F(HubTest, CardsAreKeptByEventIdAndAVanishedEventLosesItsCard) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  KnowServerTime(DateTime::UtcNow());
  auto a = Event(1, "Alpha"), b = Event(2, "Beta"), ended = Event(3, "Gone");
  Window(*a, false);
  Window(*b, false);
  Window(*ended, true);
  hub->InitRaceEventCards({a, b, ended});
  ASSERT_EQ(hub->raceEventCards.size(), 2u);
  RaceEventCard* alpha = hub->raceEventCards[1].Get();
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->gameObject().name, "raceEventCard (Alpha)");
  EXPECT_TRUE(hub->pastEventsRoot->activeSelf()) << "an event ended";

  a->rawName = "Alpha renamed";
  hub->InitRaceEventCards({a, nullptr});
  Frames(2);
  ASSERT_EQ(hub->raceEventCards.size(), 1u);
  EXPECT_EQ(hub->raceEventCards[1].Get(), alpha) << "the same card, refreshed in place";
  EXPECT_EQ(alpha->title->text(), "Alpha renamed");
  EXPECT_FALSE(hub->pastEventsRoot->activeSelf());
  EXPECT_TRUE(hub->newEventsTitle->gameObject().activeSelf());
  EXPECT_EQ(hub->newEventsTitle->eventCards.size(), 1u);

  hub->InitRaceEventCards({});
  EXPECT_TRUE(hub->raceEventCards.empty());
  EXPECT_FALSE(hub->newEventsTitle->gameObject().activeSelf());
}

DateTime deviceClock;
DateTime DeviceClock() { return deviceClock; }

TEST_F(HubTest, AnEventCardsTitleCountdownAndUnclaimedBadge) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  const DateTime now = DateTime::UtcNow();
  KnowServerTime(now);
  struct Case {
    const char* name;
    RaceEvent::Type type;
    TimeSpan fromStart, toEnd;  // now - start, end - now
    const char* title;
    const char* countdownStart;
    bool soon;
  };
  const Case cases[] = {
      {"jam", RaceEvent::Type::Jam, TimeSpan::FromDays(1), TimeSpan::FromDays(1), "Cup", "Ends in", false},
      {"flash", RaceEvent::Type::Flash, -TimeSpan::FromDays(1), TimeSpan::FromDays(2),
       "<color=#ff0000>Flash</color> #<color=#f6ff00>12</color>", "Starts in", true},
      {"single", RaceEvent::Type::Single, TimeSpan::FromDays(3), -TimeSpan::FromDays(1), "<color=#f6ff00>Cup</color>",
       "Ended", false},
  };
  for (const Case& c : cases) {
    auto event = Event(5, "Cup");
    event->typeEnum = c.type;
    event->eventNumber = 12;
    event->startDateTime = now - c.fromStart;
    event->endDateTime = now + c.toEnd;
    RaceEventCard* card = hub->makeRaceEventCard(*hub->scroll->content);
    ASSERT_TRUE(card);
    card->Init(*event);
    EXPECT_EQ(card->title->text(), c.title) << c.name;
    EXPECT_EQ(card->status->text().rfind(c.countdownStart, 0), 0u) << c.name << ": " << card->status->text();
    EXPECT_EQ(card->comingSoonRoot->activeSelf(), c.soon) << c.name;
    engine::Destroy(card->gameObject());
  }

  // An ended event: the badge from ranks fetched after the end; without them it asks, and
  // offline it asks again only after a minute, not on every changed countdown.
  auto ended = Event(6, "Cup");
  ended->startDateTime = now - TimeSpan::FromDays(2);
  ended->endDateTime = now - TimeSpan::FromMinutes(10);
  RaceEventsManager::state() = {};
  RaceEventsManager::state().ranks.emplace();
  auto& cached = RaceEventsManager::state().ranks->ranks[6];
  cached.globalRank = BoardRank{"b", 2, 100};
  cached.lastUpdated = now.Ticks();
  RaceEventCard* card = hub->makeRaceEventCard(*hub->scroll->content);
  card->Init(*ended);
  EXPECT_TRUE(card->unclaimedPrizesRoot->activeSelf());
  EXPECT_EQ(card->rankRequests(), 0);
  RaceEvent::UserStats finished;
  finished.didFinish = true;
  ended->userStats = finished;
  card->Init(*ended);
  EXPECT_FALSE(card->unclaimedPrizesRoot->activeSelf()) << "claimed";

  cached.lastUpdated = (ended->endDateTime - TimeSpan::FromMinutes(1)).Ticks();
  ended->userStats.reset();
  card->Init(*ended);
  EXPECT_FALSE(card->unclaimedPrizesRoot->activeSelf()) << "ranks from before the end count for nothing";
  EXPECT_EQ(card->rankRequests(), 1);
  Frames(5);  // no backend: the request fails
  for (int s = 1; s <= 3; ++s) card->UpdateCountdown(now + TimeSpan::FromSeconds(s));
  EXPECT_EQ(card->rankRequests(), 1) << "within a minute of the failure";
  deviceClock = DateTime::UtcNow() + TimeSpan::FromSeconds(61);
  DateTime::SetUtcNowSource(&DeviceClock);
  card->UpdateCountdown(now + TimeSpan::FromSeconds(4));
  DateTime::SetUtcNowSource(nullptr);
  EXPECT_EQ(card->rankRequests(), 2) << "a minute later";
  engine::Destroy(card->gameObject());
}

TEST_F(HubTest, LockedEventsShowThePanelAndNoCards) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  KnowServerTime(DateTime::UtcNow());
  auto alpha = Event(1, "Alpha");
  Window(*alpha, false);
  RaceEventsManager::state().events = RaceEventsManager::CachedRaceEvents{{alpha}};
  hub->UpdateEvents(false);
  EXPECT_TRUE(hub->eventsLockedRoot->activeSelf()) << "a fresh player has events locked";
  EXPECT_TRUE(hub->raceEventCards.empty());
}

TEST_F(HubTest, TheStripsPositionIsRestoredAFrameAfterEnteringAlsoAfterARestart) {
  GameModeMenu::SetScrollPosition(0.75f);
  engine::Preferences::Reload();  // the next run reads it from the file
  Menu<MainMenu>::OpenImmediate();
  GameModeMenu* hub = Menu<GameModeMenu>::Open();
  ASSERT_TRUE(hub && hub->scroll && hub->scroll->content);
  // A strip wider than its view, so that a position means something.
  engine::RectTransform* wide = engine::AsRect(*engine::CreateUIObject("Wide", hub->scroll->content));
  wide->SetSizeDelta({6000, 100});
  wide->gameObject().AddComponent<engine::LayoutElement>()->preferredWidth = 6000;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(hub->scroll->normalizedPosition().x, 0, 1e-3) << "not before the next frame";
  // Frames that draw: the canvases lay out as they would before each picture.
  ASSERT_TRUE(engine::Engine::StepUntil(
      [] {
        engine::Canvas::ForceUpdateCanvases();
        return !MenuTransition::isTransitioning();
      },
      600));
  Frames(1);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(hub->scroll->normalizedPosition().x, 0.75f, 1e-3);

  hub->scroll->SetNormalizedPosition({0.25f, 0});
  hub->Close();
  ASSERT_TRUE(Settle());
  engine::Preferences::Reload();
  EXPECT_NEAR(GameModeMenu::scrollPosition(), 0.25f, 1e-3) << "stored on leaving";
}

TEST_F(HubTest, TheCareerCardLogsAndOpensTheCareerMenu) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  hub->worldTourCard->button->onClick.Invoke();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "GameModeMenu", "CareerMenu"}));
}

TEST_F(HubTest, ALockedDailyDashOpensItsPopupInsteadOfTheMenu) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  hub->dailyDashCard->button->onClick.Invoke();
  Frames(30);
  EXPECT_TRUE(dynamic_cast<DailyDashLockedPopup*>(Popup<>::current()));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "GameModeMenu"}));
}

}  // namespace
}  // namespace mainmenutest
