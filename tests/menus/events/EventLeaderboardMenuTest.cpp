// The event leaderboard screen's versus and watch: an ended event's versus only alerts; a running
// event that needs a sled the player does not ride asks first, and declining starts nothing; the
// overall board of several tracks offers neither, a one-track event's overall board is its track's.
#include <gtest/gtest.h>

#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "race/modes/EventMode.h"
#include "ui/framework/StandardPopups.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::TimeSpan;

class EventLeaderboardMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kJamNow);
    EventLeaderboardMenu::RegisterTemplate();
    Menu<MainMenu>::OpenImmediate();
  }
  EventLeaderboardMenu* Open(const RaceEvent& event, bool overall) {
    EventLeaderboardMenu* menu = Menu<EventLeaderboardMenu>::Open();
    if (!menu) return nullptr;
    auto shared = std::make_shared<const RaceEvent>(event);
    overall ? menu->InitOverall(shared, 0) : menu->InitTrack(shared, 0);
    Settle();
    return menu;
  }
  static EventLeaderboardPage::Score Row() {
    EventLeaderboardPage::Score s;
    s.user.userId = "bo";
    s.user.username = "bo";
    s.time = 70;
    return s;
  }
};

TEST_F(EventLeaderboardMenuTest, VersusOnAnEndedEventAlertsAndANeededSledIsAskedForFirst) {
  struct Case {
    const char* name;
    bool ended;
    int32_t requiredBike;
    const char* title;
  };
  const Case cases[] = {
      {"ended", true, 0, "Event ended"},
      {"needs tier 5", false, 5, "Winter Jam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaceEvent jam = JamEvent();
    if (c.ended) jam.endDateTime = kJamNow - TimeSpan::FromMinutes(1);
    jam.requiredBike = c.requiredBike;
    EventLeaderboardMenu* menu = Open(jam, false);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->showsRowButtons());
    menu->OnClickVS(Row());
    // The alert for an ended event, the sled question otherwise.
    std::string title;
    ASSERT_TRUE(engine::Engine::StepUntil(
        [&] {
          if (auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current()); alert && alert->title.label)
            title = alert->title.label->text();
          if (auto* question = dynamic_cast<GenericPopup*>(Popup<>::current()); question && question->title.label) {
            title = question->title.label->text();
            question->OnClickNo();
          }
          return !title.empty();
        },
        10));
    EXPECT_EQ(title, c.title);
    Popup<>::DestroyAll();
    Frames(30);
    EXPECT_TRUE(engine::FindObjectsOfType<EventMode>(false).empty());
    EXPECT_FALSE(menu->isAwayOnVersus);
    menu->Close();
    ASSERT_TRUE(Settle());
  }
}

TEST_F(EventLeaderboardMenuTest, OnlyATracksBoardOffersVersusAndWatch) {
  RaceEvent jam = JamEvent();
  EventLeaderboardMenu* menu = Open(jam, true);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->showsRowButtons()) << "two tracks: the overall board";
  EXPECT_EQ(menu->trackName->text(), "Overall");
  menu->Close();
  ASSERT_TRUE(Settle());
  jam.tracks = {"forest_loop"};
  menu = Open(jam, true);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->showsRowButtons()) << "one track: its own board";
}

}  // namespace
}  // namespace mainmenutest
