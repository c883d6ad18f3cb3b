// The prize list as the prize screen shows it: which row a rank reaches and what each row says
// and plays (before, the player's, after; the closing row), its heights; rows reused while the
// list scrolls keep no trace of the prize they showed before, and the list jumps back to the
// player's row when the event ends while it is shown. The compact row's rank text. The track
// panel's board pins the player's row when the top it shows leaves it out.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/events/EventPrizesMenu.h"
#include "menus/events/EventPrizesScroller.h"
#include "menus/events/EventTrackCard.h"
#include "menus/events/EventTrackInfo.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "ui/widgets/WidgetArt.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::TimeSpan;

EventPrize Line(const char* type, int64_t min, int64_t max, const char* value, const char* kind = "softCurrency") {
  EventPrize p;
  p.rewardType = kind;
  p.rewardValue = value;
  p.positionMin = min;
  p.positionMax = max;
  p.positionType = type;
  return p;
}

std::shared_ptr<RaceEvent> Autumn(std::vector<EventPrize> prizes) {
  auto e = std::make_shared<RaceEvent>(JamEvent());
  e->id = 9101;
  e->tracks = {"forest_loop"};
  e->parsedEventPrizes = std::move(prizes);
  e->userStats = RaceEvent::UserStats{};
  return e;
}

std::string Tr(const char* term) { return LocalizationManager::GetTranslation(term); }

class EventPrizesScrollerTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kJamNow);
    EventPrizesMenu::RegisterTemplate();
    Menu<MainMenu>::OpenImmediate();
  }
  EventPrizesScroller* Show(std::shared_ptr<RaceEvent> event, int64_t rank, int64_t total) {
    EventPrizesMenu* menu = Menu<EventPrizesMenu>::Open();
    if (!menu) return nullptr;
    menu->Init(std::move(event));
    Settle();
    menu->shouldDownloadRank = false;  // offline: the rank comes from the case
    menu->OnRankUpdated(rank, total);
    Frames(3);
    return menu->scroller;
  }
  static EventPrizeItem* Row(EventPrizesScroller* list, int index) {
    engine::RectTransform* item = list->scroller->ItemFor(index);
    return item ? item->gameObject().GetComponent<EventPrizeItem>() : nullptr;
  }
};

TEST_F(EventPrizesScrollerTest, TheRankReachesOneRowAndEachRowShowsItsPrizeAndPlace) {
  // First place, second and third, the top tenth; then the closing row.
  const std::vector<EventPrize> table = {Line("position", 1, 1, "1000"), Line("position", 2, 3, "500"),
                                         Line("percentage", 1, 10, "100")};
  struct Case {
    const char* name;
    int64_t rank, total;
    int32_t target;
    std::vector<int32_t> status;  // a row, the closing row last
  };
  const Case cases[] = {
      {"first", 1, 100, 0, {1, 2, 2, 2}},         {"third, in a range", 3, 100, 1, {0, 1, 2, 2}},
      {"by percentile", 8, 100, 2, {0, 0, 1, 2}}, {"below every prize", 50, 100, 3, {0, 0, 0, 1}},
      {"no rank", 0, 0, 3, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventPrizesScroller* list = Show(Autumn(table), c.rank, c.total);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentScrollIndex, c.target);
    ASSERT_EQ(list->NumberOfCells(), 4);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EventPrizeItem* row = Row(list, i);
      ASSERT_TRUE(row);
      EXPECT_EQ(row->status, c.status[i]);
      const bool reached = c.status[i] == 1;
      EXPECT_EQ(row->hasReachedPrize, reached);
      EXPECT_EQ(row->transform().localScale().x, reached ? EventPrizeItem::reachedScale : 1.0f);
      EXPECT_EQ(row->glow->activeSelf(), reached);
      EXPECT_EQ(row->playerPicture->activeSelf(), reached);
    }
    // What the rows say does not depend on the rank.
    const char* captions[] = {"General/Rank", "General/Top", "General/Top", "Menus/Events/NoRank"};
    const char* ranks[] = {"1", "3", "10%", ""};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Row(list, i)->positionCaption->text(), Tr(captions[i]));
      EXPECT_EQ(Row(list, i)->rankLabel->text(), ranks[i]);
    }
    EXPECT_EQ(Row(list, 3)->currencyLabel->text(), Tr("Menus/EventTracks/NoPrize"));
    EXPECT_FALSE(Row(list, 3)->currencyImage->gameObject().activeSelf());
    Menu<>::current()->Close();
    Settle();
  }
}

TEST_F(EventPrizesScrollerTest, APrizeWithItemsGetsTheTallRowAndAnEmptyTableNoRows) {
  EventPrizesScroller* list =
      Show(Autumn({Line("position", 1, 1, "helmet_a", "item"), Line("position", 2, 2, "50")}), 1, 10);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->CellSize(0), 352);
  EXPECT_EQ(list->CellSize(1), 270);
  EXPECT_EQ(list->CellSize(2), 270) << "the closing row";
  EXPECT_TRUE(Row(list, 0)->expanded);
  EXPECT_FALSE(Row(list, 1)->expanded);
  Menu<>::current()->Close();
  Settle();
  list = Show(Autumn({}), 1, 10);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->NumberOfCells(), 0);
  EXPECT_EQ(list->scroller->itemCount(), 0);
}

TEST_F(EventPrizesScrollerTest, ReusedRowsShowOnlyTheirOwnPrizeAndTheEndBringsThePlayersRowBack) {
  std::vector<EventPrize> table;
  for (int64_t p = 1; p <= 30; ++p) table.push_back(Line("position", p, p, "10"));
  EventPrizesScroller* list = Show(Autumn(table), 25, 100);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->NumberOfCells(), 31);
  EXPECT_LT(list->scroller->poolSize(), 31) << "rows are pooled";
  ASSERT_TRUE(Row(list, 24));
  EXPECT_EQ(Row(list, 0), nullptr) << "the top is scrolled away";
  // Back at the top the rows that showed the player's place are bound to other prizes.
  list->scroller->SetScrollPosition(0);
  Frames(3);
  EXPECT_EQ(Row(list, 24), nullptr);
  for (int i = list->scroller->firstVisible(); i < list->scroller->lastVisible(); ++i) {
    SCOPED_TRACE(i);
    EventPrizeItem* row = Row(list, i);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rankLabel->text(), std::to_string(i + 1));
    EXPECT_EQ(row->transform().localScale().x, 1.0f);
    EXPECT_FALSE(row->glow->activeSelf());
    EXPECT_FALSE(row->playerPicture->activeSelf());
    EXPECT_EQ(row->status, 0);
  }
  // The event ends while the list is shown: it reloads and the player's row is in view again.
  KnowServerTime(JamEvent().endDateTime + TimeSpan::FromMinutes(1));
  Frames(3);
  EXPECT_FALSE(list->isEventActive);
  ASSERT_TRUE(Row(list, 24));
  EXPECT_EQ(Row(list, 24)->status, 1);
}

TEST_F(EventPrizesScrollerTest, TheCompactRowNamesItsRanks) {
  struct Case {
    const char* type;
    int64_t min, max;
    const char* text;
  };
  const Case cases[] = {{"percentage", 1, 10, "Top 10%"}, {"position", 3, 3, "3"}, {"position", 4, 10, "4-10"}};
  for (const Case& c : cases) {
    MergedEventPrize prize;
    prize.MergePrizes({Line(c.type, c.min, c.max, "10")});
    EXPECT_EQ(EventPrizeUI::RankText(prize), c.text);
  }
}

TEST_F(EventPrizesScrollerTest, TheTrackBoardPinsThePlayersRowWhenTheTopLeavesItOut) {
  EventPrizesMenu* host = Menu<EventPrizesMenu>::Open();
  ASSERT_TRUE(host);
  engine::RectTransform* parent =
      widgets::Box(*engine::AsRect(host->transform()), {.name = "Board", .size = {1060, 400}});
  EventTrackCardLeaderboard* board = EventTrackCardLeaderboard::Make(*parent);
  auto rows = [](bool top) {
    EventLeaderboardPage::Rows r;
    for (int i = 0; i < 8; ++i) {
      EventLeaderboardPage::Score s;
      s.time = 60.0f + float(i);
      s.user.username = "p" + std::to_string(i + 1);
      r.scores.push_back(s);
      r.ranks.push_back(i + 1);
    }
    r.me = 7;
    r.scrollRow = top ? 0 : 3;
    return r;
  };
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < board->rowsRoot->transform().childCount(); ++i) {
      engine::GameObject& row = board->rowsRoot->transform().GetChild(i)->gameObject();
      if (!row.IsDestroyed()) out.push_back(row.name);
    }
    return out;
  };
  board->showTopPlayers = true;
  board->rows = rows(true);
  board->ShowRows();
  EXPECT_TRUE(board->isPlayerPinned);
  const std::vector<std::string> pinned = names();
  EXPECT_EQ(std::count(pinned.begin(), pinned.end(), "Score"), 5);
  EXPECT_EQ(pinned.back(), "PlayerEntry") << "drawn over the rows";
  board->showTopPlayers = false;
  board->rows = rows(false);
  board->ShowRows();
  EXPECT_FALSE(board->isPlayerPinned) << "the player's row is in view";
  const std::vector<std::string> around = names();
  EXPECT_EQ(std::count(around.begin(), around.end(), "PlayerEntry"), 0);
}

}  // namespace
}  // namespace mainmenutest
