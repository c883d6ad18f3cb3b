// The event screen: opening raises the free seconds; an entry the backend does not answer shows
// the error page and is sent again only every 5 s, not each frame; the track page waits for both
// the cards and the session counts. Each card takes its own ranks of the all-tracks answer; a time
// without a rank is retried, and a region change clears the rank labels. The track panel changes
// only when another card is centred, sliding out before it shows the new track.
#include <gtest/gtest.h>

#include <functional>

#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTrackCard.h"
#include "menus/events/EventTrackInfo.h"
#include "menus/events/JamEventFixture.h"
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

const DateTime kNow = kJamNow;

RaceEvent Jam() { return JamEvent(); }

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
  const auto& stats = PlayerData().events.data.GetEventStats(9001, "");
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(1), 600);
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->page() == EventTracksMenu::Page::Error; }, 120));
  EXPECT_TRUE(EventTracksMenu::StatusLines().front().starts_with("event 9001 page error cards "))
      << EventTracksMenu::StatusLines().front();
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
  Frames(30);            // the opening's own loads settled first
  menu->BuildCards({});  // no metadata: each card names its missing track
  ASSERT_EQ(menu->tracks.size(), 2u);
  EXPECT_EQ(menu->card(1)->errorLabel->text(), "Missing track with id sweden_lakes");
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->overall.pending == 0; }, 120));
  menu->card(0)->yourBestTime = 64.773f;  // as the first track's load gives it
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
  EXPECT_TRUE(status.find(" cards 2 selected ") != std::string::npos) << status;
  EXPECT_TRUE(status.ends_with(" rank -")) << status;  // two tracks: only the overall board ranks

  const ZarnNet::NetServices saved = ZarnNet::NetServices::Get();
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    s.nation = [] { return std::optional<std::string>("se"); };
    s.region = [] { return std::optional<std::string>("1"); };
  });
  const bool cleared = engine::Engine::StepUntil([menu] { return menu->card(0)->ranks.text.empty(); }, 10);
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
  Frames(30);  // the opening's own loads settled first
  menu->BuildCards({});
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

TEST_F(EventTracksMenuTest, TheTrackPageShowsOnceCardsAndSessionCountsAreInWhicheverComesLast) {
  Menu<MainMenu>::OpenImmediate();
  for (const bool cardsFirst : {true, false}) {
    SCOPED_TRACE(cardsFirst ? "cards first" : "session counts first");
    EventTracksMenu* menu = EventTracksMenu::OpenFor(Jam());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Settle());
    // Offline: the entry and the metadata both fail.
    ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->page() == EventTracksMenu::Page::Error; }, 120));
    const std::function<void()> cards = [menu] { menu->BuildCards({}); };
    const std::function<void()> counts = [menu] {
      menu->event()->userStats = RaceEvent::UserStats{};
      menu->TryShowTrackScreen();
    };
    (cardsFirst ? cards : counts)();
    EXPECT_NE(menu->page(), EventTracksMenu::Page::Loaded);
    (cardsFirst ? counts : cards)();
    EXPECT_EQ(menu->page(), EventTracksMenu::Page::Loaded);
    // Try again only hides the page and asks for nothing it has.
    menu->OnClickTryAgain();
    EXPECT_FALSE(menu->isRequestingEnterEvent);
    EXPECT_EQ(menu->tracks.size(), 2u);
    menu->Close();
    ASSERT_TRUE(Settle());
  }
}

TEST_F(EventTracksMenuTest, ThePanelFollowsTheCentredCardOnlyWhenItChanges) {
  Menu<MainMenu>::OpenImmediate();
  EventTracksMenu* menu = EventTracksMenu::OpenFor(Jam());
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Settle());
  Frames(30);  // the opening's own loads settled first
  menu->BuildCards({});
  // A panel of its own: the screen's follows its carousel every frame.
  EventTrackInfo* info = EventTrackInfo::Make(*engine::AsRect(menu->transform()));
  info->ToggleTrackInfo(menu->card(0), true);
  EXPECT_TRUE(info->isVisible);
  EXPECT_EQ(info->leaderboard->trackIndex, 0);
  info->ToggleTrackInfo(menu->card(0), false);
  EXPECT_TRUE(info->isVisible) << "the same card again";
  EXPECT_FALSE(info->moving());
  info->ToggleTrackInfo(menu->card(1), false);
  EXPECT_FALSE(info->isVisible) << "another card: out first";
  EXPECT_EQ(info->currentEventTrackCard(), menu->card(1));
  EXPECT_EQ(info->leaderboard->trackIndex, 0) << "the new content waits for the panel to be out";
  ASSERT_TRUE(engine::Engine::StepUntil([info] { return info->isVisible && !info->moving(); }, 120));
  EXPECT_EQ(info->leaderboard->trackIndex, 1);
}

}  // namespace
}  // namespace mainmenutest
