// The event leaderboard screen's versus and watch: an ended event's versus only alerts; a running
// event that needs a sled the player does not ride asks first, and declining starts nothing; the
// overall board of several tracks offers neither, a one-track event's overall board is its track's.
// A tab shows the player's place on its board and the National tab the player's flag.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/teams/TeamLogo.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/EventLeaderboardTab.h"
#include "net/NetServices.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "race/modes/EventMode.h"
#include "ui/framework/StandardPopups.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::TimeSpan;

// Holds the server clock at kJamNow, so whether an event has ended depends on the end time a test
// gives it, not on the day the test runs.
class EventLeaderboardMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kJamNow);
    EventLeaderboardMenu::RegisterTemplate();
    Menu<MainMenu>::OpenImmediate();
  }
  // Returns null when the menu does not open, so callers assert on the result before using it.
  EventLeaderboardMenu* Open(const RaceEvent& event, bool overall) {
    EventLeaderboardMenu* menu = Menu<EventLeaderboardMenu>::Open();
    if (!menu) return nullptr;
    // The menu gets its own copy of the event. A test may go on editing its local event, and the
    // change reaches only the next menu it opens.
    auto shared = std::make_shared<const RaceEvent>(event);
    overall ? menu->InitOverall(shared, 0) : menu->InitTrack(shared, 0);
    Settle();
    return menu;
  }
  // A row with no team fields set. The team test below fills those in itself.
  static EventLeaderboardPage::Score Row() {
    EventLeaderboardPage::Score s;
    s.user.userId = "bo";
    s.user.username = "bo";
    s.time = 70;
    return s;
  }
};

// Each case opens a new menu, clicks versus on another runner's row, reads the title of the popup
// that answers and then checks that no race began.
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
    // One minute before the pinned clock is enough to count as ended. The other case keeps the
    // fixture's end time.
    if (c.ended) jam.endDateTime = kJamNow - TimeSpan::FromMinutes(1);
    jam.requiredBike = c.requiredBike;
    EventLeaderboardMenu* menu = Open(jam, false);
    ASSERT_TRUE(menu);
    // The button shows in both cases, even for the ended event, so the refusal has to come from
    // the click and not from a hidden button.
    EXPECT_TRUE(menu->showsRowButtons());
    menu->OnClickVS(Row());
    // The alert for an ended event, the sled question otherwise.
    std::string title;
    ASSERT_TRUE(engine::Engine::StepUntil(
        [&] {
          if (auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current()); alert && alert->title.label)
            title = alert->title.label->text();
          if (auto* question = dynamic_cast<GenericPopup*>(Popup<>::current()); question && question->title.label) {
            // The title is copied before the answer, since declining may close the popup that owns
            // the label.
            title = question->title.label->text();
            question->OnClickNo();
          }
          return !title.empty();
        },
        10));
    EXPECT_EQ(title, c.title);
    // The alert is never answered here, so it is cleared away. Otherwise the next case could find
    // it as the current popup and read the wrong title.
    Popup<>::DestroyAll();
    // A race started by mistake gets thirty frames to appear. Checked at once, the two
    // expectations below could pass too early.
    Frames(30);
    EXPECT_TRUE(engine::FindObjectsOfType<EventMode>(false).empty());
    EXPECT_FALSE(menu->isAwayOnVersus);
    menu->Close();
    ASSERT_TRUE(Settle());
  }
}

// The same overall opening is tried with two tracks and then with one, so only the track count can
// explain the different buttons.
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

TEST_F(EventLeaderboardMenuTest, ATabShowsThePlacesOnItsBoardAndTheNationalTabThePlayersFlag) {
  // The whole service set is saved and put back right after opening, before the first assertion,
  // so a failing check cannot leave the nation "se" behind for later tests. It also means that the
  // menu has to take the nation while it opens.
  const ZarnNet::NetServices saved = ZarnNet::NetServices::Get();
  ZarnNet::NetServices::Edit(
      [](ZarnNet::NetServices& s) { s.nation = [] { return std::optional<std::string>("se"); }; });
  EventLeaderboardMenu* menu = Open(JamEvent(), false);
  ZarnNet::NetServices::Install(saved);
  ASSERT_TRUE(menu);
  // The indexes below rely on this order, with the global tab first and the national tab second.
  ASSERT_EQ(menu->tabs.size(), 4u);
  EventLeaderboardTab* global = menu->tabs[0];
  EventLeaderboardTab* national = menu->tabs[1];
  ASSERT_TRUE(national->flag && national->flag->nation());
  EXPECT_EQ(national->flag->nation()->id, "se");
  // The selected tab's button is disabled, so the two buttons swap states when the other tab is
  // clicked.
  EXPECT_FALSE(global->button->IsInteractable()) << "the selected tab";
  EXPECT_TRUE(national->button->IsInteractable());
  menu->OnClickTab(EventLeaderboardPage::Tab::National);
  EXPECT_TRUE(global->button->IsInteractable());
  EXPECT_FALSE(national->button->IsInteractable());
  struct Case {
    int64_t rank;
    const char* text;
  };
  // A BoardRank counts from one: rank 3 reads "#3", and 0 means no position.
  for (const Case& c : {Case{3, "#3"}, Case{0, EventLeaderboardTab::noPosition}}) {
    BoardRank rank;
    rank.rank = c.rank;
    global->SetRank(rank);
    EXPECT_EQ(global->positionLabel->text(), c.text);
  }
  // The plain number counts from zero: 4 reads "#5", and -1 means no position. Passing a one-based
  // rank here would show the player one place too low.
  for (const Case& c : {Case{4, "#5"}, Case{-1, EventLeaderboardTab::noPosition}}) {
    global->SetRank(c.rank);
    EXPECT_EQ(global->positionLabel->text(), c.text);
  }
}

// Both event boards name a row through one label: the runner's team name and logo beside the
// name while teams are on and the row has a team.
TEST_F(EventLeaderboardMenuTest, ARowNamesTheRunnersTeamBesideTheirNameWhileTeamsAreOn) {
  struct Case {
    const char* name;
    bool teamsOn;
    const char* teamName;
    std::string shown;
  } cases[] = {
      {"in a team", true, "Wolves", "bo [Wolves]"},
      {"no team", true, "", "bo"},
      {"teams off", false, "Wolves", "bo"},
  };
  // A copy, so the edits in the loop do not overwrite the value that is put back at the end.
  const auto saved = UIServices::Get().areTeamsEnabled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is captured by value in both lambdas, because the installed function outlives this
    // statement.
    UIServices::Edit([on = c.teamsOn](UIServices& ui) { ui.areTeamsEnabled = [on] { return on; }; });
    engine::Handle<engine::GameObject> board = engine::CreateUIObject("Board");
    board->AddComponent<engine::Canvas>();
    EventLeaderboardPage::Score score = Row();
    // The id and logo are set in all three cases, so an empty team name alone is enough to make
    // the row count as having no team.
    score.user.teamId = "t1";
    score.user.teamName = c.teamName;
    score.user.logoIcon = "icon_3";
    score.user.logoBackground = "shield_2";
    TeamUserNameAndLogoLabel* label =
        EventBoardRowName(*engine::AsRect(board->transform()), score, {0, 0}, {600, 80}, 30);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->gameObject().name, "UserName");
    EXPECT_EQ(label->ShownText(), c.shown);
    ASSERT_TRUE(label->teamLogo);
    // The logo object exists even without a team and is only switched off, which is why the
    // pointer is asserted in each case.
    EXPECT_EQ(label->teamLogo->gameObject().activeSelf(), c.shown != "bo");
    engine::Destroy(board.Get());
  }
  UIServices::Edit([&saved](UIServices& ui) { ui.areTeamsEnabled = saved; });
}

}  // namespace
}  // namespace mainmenutest
