// The event screen: opening raises the free seconds and shows a race widget a track; an entry the
// backend does not answer shows the error page and is sent again only every 5 s, not each frame.
// Each card takes its own ranks of the all-tracks answer; a time without a rank is retried, and a
// region change clears the rank labels.
#include <gtest/gtest.h>

#include "core/Time.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/NetServices.h"
#include "race/modes/EventMode.h"
#include "ui/framework/StandardPopups.h"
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
  EXPECT_EQ(EventTracksMenu::StatusLines(),
            std::vector<std::string>{"event 9001 page error cards 2 selected 0 time --:--.--- rank -"});
  // Without an entry the daily re-entry is due at once; failures still wait their turn.
  const float first = *menu->enterGate.lastFailure;
  ASSERT_TRUE(
      engine::Engine::StepUntil([menu, first] { return engine::Time::realtimeSinceStartup() - first >= 4.5f; }, 1000));
  EXPECT_EQ(*menu->enterGate.lastFailure, first);
  ASSERT_TRUE(engine::Engine::StepUntil([menu, first] { return *menu->enterGate.lastFailure != first; }, 120));
  EXPECT_GE(*menu->enterGate.lastFailure - first, EventTracksRules::kEnterRetrySeconds);
}

TEST_F(EventTracksMenuTest, EachCardShowsItsOwnRankAndARegionChangeClearsThem) {
  Menu<MainMenu>::OpenImmediate();
  EventTracksMenu* menu = EventTracksMenu::OpenFor(Jam());
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->overall.pending == 0; }, 120));
  menu->bestTimes[0] = 64.773f;  // as the first track's load gives it
  menu->CheckRanks();
  EXPECT_TRUE(menu->rankRetry.pending) << "a time without a rank";
  // No region: two entries a track; the second track's global entry has no place.
  menu->ApplyTrackRanks({{"g0", 1, 4}, {"n0", 1, 1}, {"g1", 0, 4}, {"n1", 0, 1}});
  EXPECT_FALSE(menu->rankRetry.pending);
  auto lines = menu->CardLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" rank 1/4 arrow up")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" rank - arrow none")) << lines[1];
  const std::string status = menu->StatusLine();
  EXPECT_TRUE(status.starts_with("event 9001 page ")) << status;
  EXPECT_TRUE(status.find(" cards 2 selected 0 time ") != std::string::npos) << status;
  EXPECT_TRUE(status.ends_with(" rank -")) << status;  // two tracks: only the overall board ranks

  const ZarnNet::NetServices saved = ZarnNet::NetServices::Get();
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    s.nation = [] { return std::optional<std::string>("se"); };
    s.region = [] { return std::optional<std::string>("1"); };
  });
  const bool cleared = engine::Engine::StepUntil([menu] { return menu->cardRanks[0].text.empty(); }, 10);
  lines = menu->CardLines();
  ZarnNet::NetServices::Install(saved);
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(lines[0].ends_with(" rank - arrow up")) << "labels cleared, the arrow kept: " << lines[0];
}

TEST_F(EventTracksMenuTest, DecliningTheNeededSledStartsNoRaceButKeepsTheStartingRank) {
  RaceEvent jam = Jam();
  jam.requiredBike = 5;  // a fresh player rides and owns only tier 1
  Menu<MainMenu>::OpenImmediate();
  EventTracksMenu* menu = EventTracksMenu::OpenFor(jam);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Settle());
  menu->ApplyTrackRanks({{"g0", 3, 4}, {"n0", 1, 1}});
  menu->OnClickRace(0);
  auto question = [] { return dynamic_cast<GenericPopup*>(Popup<>::current()); };
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return question() != nullptr; }, 10));
  ASSERT_TRUE(question()->title.label);
  EXPECT_EQ(question()->title.label->text(), "Winter Jam");
  question()->OnClickNo();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return question() == nullptr; }, 120));
  engine::Engine::StepUntil([] { return false; }, 30);
  EXPECT_TRUE(engine::FindObjectsOfType<EventMode>(false).empty());
  EXPECT_EQ(PlayerData().events.data.GetEventStats(9001, "").lastRanksForLeaderboard.at("0"), 3);
}

}  // namespace
}  // namespace mainmenutest
