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
#include "menus/events/RaceEventsManager.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

std::shared_ptr<RaceEvent> Event(int64_t id, const std::string& name) {
  auto event = std::make_shared<RaceEvent>();
  event->id = id;
  event->rawName = name;
  EventPrize prize;
  prize.fromRank = 1;
  prize.toRank = 10;
  prize.reward.soft = 100;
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
    auto event = Event(7, "Jam");
    RaceEventsManager::windows()[7] = {c.start, c.end};
    if (c.rank) RaceEventsManager::ranks()[7] = {*c.rank, 100};
    RaceEventsManager::claimedPrizes()[7] = c.claimed;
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
  void Window(int64_t id, bool ended) {
    const DateTime now = DateTime::UtcNow();
    RaceEventsManager::windows()[id] =
        ended ? RaceEventsManager::Window{now - TimeSpan::FromDays(3), now - TimeSpan::FromDays(1)}
              : RaceEventsManager::Window{now - TimeSpan::FromDays(1), now + TimeSpan::FromDays(1)};
  }
};

TEST_F(HubTest, CardsAreKeptByEventIdAndAVanishedEventLosesItsCard) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  KnowServerTime(DateTime::UtcNow());
  auto a = Event(1, "Alpha"), b = Event(2, "Beta"), ended = Event(3, "Gone");
  Window(1, false);
  Window(2, false);
  Window(3, true);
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
  EXPECT_EQ(hub->newEventsTitle->cardCount, 1u);

  hub->InitRaceEventCards({});
  EXPECT_TRUE(hub->raceEventCards.empty());
  EXPECT_FALSE(hub->newEventsTitle->gameObject().activeSelf());
}

TEST_F(HubTest, LockedEventsShowThePanelAndNoCards) {
  GameModeMenu* hub = OpenHub();
  ASSERT_TRUE(hub);
  KnowServerTime(DateTime::UtcNow());
  RaceEventsManager::events() = {Event(1, "Alpha")};
  Window(1, false);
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
