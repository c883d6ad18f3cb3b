// The event screen: opening raises the free seconds and shows a race widget a track; an entry the
// backend does not answer shows the error page and is sent again only every 5 s, not each frame.
#include <gtest/gtest.h>

#include "core/Time.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/RaceEvents.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

const DateTime kNow(2026, 5, 1, 12, 0, 0);

RaceEvent Jam() {
  RaceEvent e;
  e.id = 9001;
  e.rawName = "Winter Jam";
  e.boardId = "jam9001";
  e.typeEnum = RaceEvent::Type::Jam;
  e.tracks = {"forest_loop", "sweden_lakes"};
  e.startDateTime = kNow - TimeSpan::FromDays(1);
  e.endDateTime = kNow + TimeSpan::FromDays(1);
  e.sessionSeconds = 600;
  e.sessionFreeDailyTimeSpan = TimeSpan::FromParts(0, 13, 30, 0);
  return e;
}

class EventTracksMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kNow);
    EventTracksMenu::RegisterTemplate();
    EventTracksMenu::ForgetLastViewedEvent();
  }
  void TearDown() override {
    EventTracksMenu::ForgetLastViewedEvent();
    MainMenuTest::TearDown();
  }
};

TEST_F(EventTracksMenuTest, AFailedEntryShowsTheErrorPageAndIsSentAgainOnlyEveryFiveSeconds) {
  KnowServerTime(kNow + TimeSpan::FromHours(2));  // past the free-session time of 13:30
  Menu<MainMenu>::OpenImmediate();
  EventTracksMenu* menu = EventTracksMenu::OpenFor(Jam());
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(menu->raceButtons.size(), 2u);
  const auto& stats = PlayerData().events.data.GetEventStats(9001, "");
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(1), 600);
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->page == EventTracksMenu::Page::Error; }, 120));
  EXPECT_EQ(EventTracksMenu::StatusLines(), std::vector<std::string>{"event 9001 page error cards 2 time --:--.---"});
  // Without an entry the daily re-entry is due at once; failures still wait their turn.
  const float first = *menu->enterGate.lastFailure;
  ASSERT_TRUE(
      engine::Engine::StepUntil([menu, first] { return engine::Time::realtimeSinceStartup() - first >= 4.5f; }, 1000));
  EXPECT_EQ(*menu->enterGate.lastFailure, first);
  ASSERT_TRUE(engine::Engine::StepUntil([menu, first] { return *menu->enterGate.lastFailure != first; }, 120));
  EXPECT_GE(*menu->enterGate.lastFailure - first, EventTracksRules::kEnterRetrySeconds);
}

}  // namespace
}  // namespace mainmenutest
