// The event screen: opening raises the free seconds; an entry the backend does not answer shows
// the error page and is sent again only every 5 s, not each frame; the track page waits for both
// the cards and the session counts. Each card takes its own ranks of the all-tracks answer; a time
// without a rank is retried, and a region change clears the rank labels. The track panel changes
// only when another card is centred, sliding out before it shows the new track. The overall rank
// sets the prize panel (race, claim or finish), the prize arrow and the rank label; an ended
// event's automatic finish waits while a run of the event is still queued for upload.
#include <gtest/gtest.h>

#include <functional>

#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/EventPrizesList.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTrackCard.h"
#include "menus/events/EventTrackInfo.h"
#include "menus/events/JamEventFixture.h"
#include "menus/events/EventTracksMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/popups/OutsidePopups.h"
#include "net/HighscoreManager.h"
#include "net/NetServices.h"
#include "race/modes/EventMode.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RaceEvents.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

const DateTime kNow = kJamNow;

RaceEvent Jam() { return JamEvent(); }

EventPrize Line(const char* type, int64_t min, int64_t max, const char* soft) {
  EventPrize p;
  p.rewardType = "softCurrency";
  p.rewardValue = soft;
  p.positionMin = min;
  p.positionMax = max;
  p.positionType = type;
  return p;
}

// A one-track event with prizes for first place and the top tenth.
RaceEvent WithPrizes(int64_t id, bool ended) {
  RaceEvent e = JamEvent();
  e.id = id;
  e.boardId = "prized" + std::to_string(id);
  e.tracks = {"forest_loop"};
  e.parsedEventPrizes = {Line("position", 1, 1, "1000"), Line("percentage", 1, 10, "100")};
  if (ended) e.endDateTime = kNow - TimeSpan::FromMinutes(1);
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

TEST_F(EventTracksMenuTest, TheOverallRankSetsThePrizePanelTheArrowAndTheRankLabel) {
  struct Case {
    const char* name;
    bool ended, claimed;
    RaceEvent::Type type;
    int64_t rank, total;
    const char* panel;
    const char* arrow;
    const char* label;
  };
  const Case cases[] = {
      {"running, first", false, false, RaceEvent::Type::Jam, 1, 1, "prizelist status Locked claim hidden race shown",
       "up", "100%"},
      {"ended with the prize open", true, false, RaceEvent::Type::Jam, 1, 1,
       "prizelist status Finished claim shown Claim race hidden", "up", "100%"},
      {"ended, claimed", true, true, RaceEvent::Type::Jam, 5, 100, "prizelist status Claimed claim hidden race hidden",
       "up", "5%"},
      {"ended Repeated below every prize", true, false, RaceEvent::Type::Repeated, 50, 100,
       "prizelist status Claimed claim shown Finish race hidden", "none", "50%"},
  };
  Menu<MainMenu>::OpenImmediate();
  int64_t id = 9300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaceEvent event = WithPrizes(++id, c.ended);
    event.typeEnum = c.type;
    event.userStats = RaceEvent::UserStats{};
    event.userStats->didFinish = c.claimed;
    EventTracksMenu* menu = EventTracksMenu::OpenFor(event);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Settle());
    Frames(30);  // the opening's own loads settled first
    menu->SetOverallRank({"g", c.rank, c.total});
    Frames(1);
    EXPECT_EQ(menu->prizesList->StatusLine(), c.panel);
    EXPECT_STREQ(menu->prizeArrow->Name(), c.arrow);
    EXPECT_NE(menu->topRankLabel->text().find(c.label), std::string::npos) << menu->topRankLabel->text();
    EXPECT_TRUE(menu->StatusLine().ends_with(" rank " + std::to_string(c.rank) + "/" + std::to_string(c.total)))
        << menu->StatusLine();
    Popup<>::DestroyAll();  // the offline finish's failure
    menu->Close();
    ASSERT_TRUE(Settle());
  }
}

TEST_F(EventTracksMenuTest, AnEndedEventsFinishWaitsWhileARunOfItIsQueuedForUpload) {
  RaceEvent event = WithPrizes(9401, true);
  event.userStats = RaceEvent::UserStats{};
  const std::string board = event.GetTrackBoardId(0).ToString();
  bool saved = false;
  ZarnNet::HighscoreManager::AddHighscore("forest_loop", event.GetTrackBoardId(0), std::nullopt, 70.0f,
                                          ZarnNet::HighscoreManager::BoardSettings::GlobalOnly, false, true)
      .Finally([&saved] { saved = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&saved] { return saved; }, 10));
  ASSERT_TRUE(ZarnNet::HighscoreManager::HasUnsynchedScore(board));
  Menu<MainMenu>::OpenImmediate();
  EventTracksMenu* menu = EventTracksMenu::OpenFor(event);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Settle());
  Frames(30);
  Popup<>::DestroyAll();
  // Below every prize: nothing to claim, so the event would be closed for the player at once.
  menu->SetOverallRank({"g", 50, 100});
  EXPECT_TRUE(menu->prizesList->isWaitingForUpload);
  Frames(120);
  EXPECT_EQ(Popup<>::current(), nullptr) << "no finish request while the run waits";
  ZarnNet::HighscoreManager::RemoveHighscore(board);  // as the upload leaves it
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return !menu->prizesList->isWaitingForUpload; }, 10));
}

TEST_F(EventTracksMenuTest, TheDiskFullNoticeShowsOnEntryOnceARunAndThePollButtonOpensThePoll) {
  Menu<MainMenu>::OpenImmediate();
  ASSERT_TRUE(Settle());
  std::vector<std::string> shown;
  const UserDataServices saved = UserDataServices::Get();
  UserDataServices::Edit([&](auto& s) {
    s.showAlert = [&](const std::string& h, const std::string& b) { shown.push_back(h + "|" + b); };
  });
  PlayerData().showDiskFullPopup = true;
  for (int i = 0; i < 2; ++i) {
    EventTracksMenu* menu = EventTracksMenu::OpenFor(Jam());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(shown, std::vector<std::string>{"General/DiskFullHeader|General/DiskFull"}) << "entry " << i;
    if (i == 1) {
      PollPopup::RegisterTemplate();
      menu->OnClickPoll();
      ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::current() != nullptr; }, 120));
      EXPECT_NE(dynamic_cast<PollPopup*>(Popup<>::current()), nullptr);
      Popup<>::current()->Close();
      Settle();
    }
    menu->Close();
    ASSERT_TRUE(Settle());
  }
  UserDataServices::Install(saved);
}

}  // namespace
}  // namespace mainmenutest
