/*
 * Builds and runs the screen that ranks players by time on one daily dash board. The menu's Init
 * takes the board and the player's time and asks for the rows around the player; the two buttons
 * ask again for one view or the other through UpdateLeaderboard. That goes to the list's Refresh,
 * which empties the list, sends the request and hands the answer to Show, where PlaceRows settles
 * the rows and the starting row. The recycling list then has BindCell fill reused rows from
 * `scores`, so `scores` must be replaced before the item count is set.
 */
#include "menus/dailydash/DailyDashLeaderboardMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/endrace/EndRaceView.h"
#include "menus/popups/ProfilePopup.h"
#include "net/CancelableRequest.h"
#include "net/UserRecords.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

constexpr const char* kTitleTerm = "Glimra Menus/DailyDashLeaderboardMenu/Title";
constexpr float kListHeight = 720;

// Compares by user id, since two players may show the same name. Show passes this to PlaceRows as
// its `me` test, and the rows use it for their colour and buttons.
bool IsMine(const ZarnNet::API::LeaderboardScore& s) { return ZarnNet::API::IsMe(s.user.userId); }

// Null when no menu is open or another one is current, which StatusLines reports as closed.
DailyDashLeaderboardMenu* Shown() { return dynamic_cast<DailyDashLeaderboardMenu*>(Menu<>::current()); }

}  // namespace

// ---------------------------------------------------------------- the row

DailyDashLeaderboardScore* DailyDashLeaderboardScore::Build(engine::RectTransform& parent) {
  // The box is 6 units shorter than the list's row step: 90 - 6 = 84, which leaves a gap between
  // neighbouring rows.
  engine::RectTransform* root = widgets::Box(
      parent, {.name = "Score", .anchor = {0.5f, 1}, .size = {1300, DailyDashLeaderboardScroller::rowHeight - 6}});
  auto* row = root->gameObject().AddComponent<DailyDashLeaderboardScore>();
  // The three backgrounds fill the same area, one over the other. Init must leave exactly one of
  // them active.
  auto background = [&](const char* name, engine::Color color) {
    engine::RectTransform* box = widgets::Box(*root, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*box, EndRaceView::Tint(color));
    return &box->gameObject();
  };
  row->backgroundLight = background("BackgroundLight", {0.16f, 0.2f, 0.3f, 0.95f});
  row->backgroundDark = background("BackgroundDark", {0.1f, 0.13f, 0.2f, 0.95f});
  row->backgroundPlayer = background("BackgroundPlayer", {0.85f, 0.55f, 0.15f, 0.95f});
  auto label = [&](const char* name, float x, float w, engine::TextAnchor align) {
    return widgets::Label(*widgets::Box(*root, {.name = name, .position = {x, 0}, .size = {w, 80}}),
                          {.fontSize = 36, .alignment = align});
  };
  row->position = label("Position", -560, 140, engine::TextAnchor::MiddleCenter);
  row->userName = label("UserName", -120, 700, engine::TextAnchor::MiddleLeft);
  row->time = label("Time", 330, 240, engine::TextAnchor::MiddleRight);
  // Lies exactly over the name, with the same position and size, and is made fully transparent
  // below, so that the name itself seems to be what is clicked.
  engine::Button* info = widgets::Button(
      *root, EndRaceView::TermButton({.name = "InfoButton", .position = {-120, 0}, .size = {700, 80}}, ""));
  info->GetComponent<engine::Image>()->color = {0, 0, 0, 0};
  // The listener holds the row and not a score. The row is reused for other players, and a click
  // reads whatever score Init stored last.
  info->onClick.AddListener([row] { row->OnClickInfo(); });
  engine::Button* replay =
      widgets::Button(*root, EndRaceView::TermButton({.name = "ReplayButton", .position = {560, 0}, .size = {160, 70}},
                                                     "Menus/EndRaceMenu/Watch"));
  replay->onClick.AddListener([row] { row->OnClickWatchReplay(); });
  row->replayButton = &replay->gameObject();
  // Takes the same place as the replay button, so the two must not be active together; Init keeps
  // this one off.
  engine::RectTransform* vs = widgets::Box(*root, {.name = "VsButton", .position = {560, 0}, .size = {160, 70}});
  row->vsButton = &vs->gameObject();
  return row;
}

// Runs again each time the list reuses the row for another index. Every part that depends on the
// score is therefore set both ways, on or off, or the previous player's look would remain.
void DailyDashLeaderboardScore::Init(int32_t index, const std::string& boardId, DailyDashLeaderboardScroller* list,
                                     const ZarnNet::API::LeaderboardScore& rowScore) {
  score = rowScore;
  boardID = boardId;
  scroller = list;
  isMe = IsMine(rowScore);
  backgroundPlayer->SetActive(isMe);
  // Other players' rows alternate by index: row 4 is light and row 5 dark. The player's own row
  // has its own colour at either kind of index.
  backgroundLight->SetActive(!isMe && index % 2 == 0);
  backgroundDark->SetActive(!isMe && index % 2 != 0);
  position->SetText(rowScore.points == 0 ? std::string() : std::to_string(rowScore.points));
  time->SetText(ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(rowScore.time)));
  replayButton->SetActive(!isMe);
  vsButton->SetActive(false);
  // A team follows the name in brackets, as in "Ann [ICE]"; without a team the brackets are left
  // out too.
  userName->SetText(rowScore.user.teamName.empty()
                        ? rowScore.user.username
                        : fmt::format("{} [{}]", rowScore.user.username, rowScore.user.teamName));
}

void DailyDashLeaderboardScore::OnClickInfo() {
  if (auto* popup = Popup<ProfilePopup>::Open()) popup->InitOtherUser(score.user);
}

// Hands the stored score up to the list's callback, which the leaderboard menu sets in its Init.
// The row itself knows nothing of how a replay is started.
void DailyDashLeaderboardScore::OnClickWatchReplay() {
  if (scroller && scroller->onWatch) scroller->onWatch(score);
}

// ---------------------------------------------------------------- the list

DailyDashLeaderboardScroller::Page DailyDashLeaderboardScroller::PlaceRows(
    const std::vector<ZarnNet::API::LeaderboardScore>& answer, bool aroundMe, float myTime,
    const std::function<bool(const ZarnNet::API::LeaderboardScore&)>& me, const ZarnNet::API::LeaderboardScore& local) {
  Page page;
  // Starts as a target beyond the rows and is replaced only when one of the answer's rows belongs
  // to the player.
  int32_t remembered = noPlayerTarget;
  bool found = false;
  for (const auto& row : answer) {
    page.scores.push_back(row);
    if (me(row)) {
      // Index of the row just added, less three, so that some faster players are visible above.
      // With the player eighth this is 8 - 1 - 3 = 4; with the player second it is -2, which the
      // last step turns into 0.
      remembered = static_cast<int32_t>(page.scores.size()) - 1 - 3;
      found = true;
    }
  }
  // An empty answer stays empty, because Show tells "nothing found" by the absence of rows; a lone
  // row of the player's would hide that. Around the player the row is added whatever the answer's
  // length.
  if (!found && !page.scores.empty() && (aroundMe || page.scores.size() <= static_cast<size_t>(pageSize))) {
    auto at = page.scores.end();
    // With times 41.2, 43.0 and 45.5 and an own time of 43.0, the row goes in at index 1, ahead of
    // the equal time. A time slower than them all goes last, and so does a time of 0, which stands
    // for no result and would otherwise rank first.
    if (myTime > 0) {
      at = std::find_if(page.scores.begin(), page.scores.end(),
                        [myTime](const ZarnNet::API::LeaderboardScore& row) { return myTime <= row.time; });
    }
    page.scores.insert(at, local);
  }
  // The top view starts at row 0 even if the player is on the page. Around the player, a row added
  // above does not change the target, which then still lies past the end; Show brings it into
  // range.
  page.target = aroundMe && remembered >= 0 ? remembered : 0;
  return page;
}

DailyDashLeaderboardScroller* DailyDashLeaderboardScroller::Build(engine::RectTransform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "Scroller", .position = {0, -40}, .size = {1340, kListHeight}});
  auto* list = root->gameObject().AddComponent<DailyDashLeaderboardScroller>();
  engine::RectTransform* view = widgets::Box(*root, {.name = "View", .stretch = widgets::Insets{}});
  // Cuts off the parts of rows that scroll past the edges of the view.
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  list->scrollRect = view->gameObject().AddComponent<engine::ScrollRect>();
  list->scrollRect->content = content;
  list->scrollRect->viewport = view;
  list->scrollRect->horizontal = false;
  list->scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
  list->scroller = view->gameObject().AddComponent<engine::RecyclingList>();
  list->scroller->itemHeight = rowHeight;
  // The list makes a row with this when it needs one and then fills it through bindItem, so Build
  // must leave nothing that depends on a particular score.
  list->scroller->createItem = [](engine::RectTransform& parent) {
    return engine::AsRect(DailyDashLeaderboardScore::Build(parent)->transform());
  };
  list->scroller->bindItem = [list](engine::RectTransform& item, int index) { list->BindCell(item, index); };
  engine::RectTransform* spinner = widgets::Box(*root, {.name = "LoadingSpinner", .size = {600, 100}});
  widgets::Label(*spinner, {.fontSize = 40, .term = "General/Loading"});
  list->loadingSpinner = &spinner->gameObject();
  engine::RectTransform* nothing = widgets::Box(*root, {.name = "NothingFound", .size = {900, 100}});
  widgets::Label(*nothing, {.fontSize = 40, .term = "Glimra Menus/DailyDashLeaderboardMenu/NothingFound"});
  list->nothingFound = &nothing->gameObject();
  list->nothingFound->SetActive(false);
  return list;
}

// Does nothing for an index that `scores` does not have, such as one asked for after Refresh has
// emptied it.
void DailyDashLeaderboardScroller::BindCell(engine::RectTransform& item, int index) {
  auto* row = item.gameObject().GetComponent<DailyDashLeaderboardScore>();
  if (!row || index < 0 || index >= static_cast<int>(scores.size())) return;
  row->Init(index, currBoardID, this, scores[static_cast<size_t>(index)]);
}

// Keeps the arguments because the answer brings only rows: Show needs the view and the time again
// to place the player, and BindCell needs the board. The old rows go at once, so that they are not
// taken for the new board's while the spinner shows.
void DailyDashLeaderboardScroller::Refresh(DailyDashMenu* menu, const std::string& boardId, bool aroundMe,
                                           float myTime) {
  dailyDashMenu = menu;
  currBoardID = boardId;
  currAroundMe = aroundMe;
  currMyTime = myTime;
  scores.clear();
  scroller->SetItemCount(0);
  loadingSpinner->SetActive(true);
  nothingFound->SetActive(false);
  // The answer can come after the screen is gone. The callbacks look the list up through this
  // handle and do nothing if it no longer exists.
  engine::Handle<engine::Component> self(this);
  // Only the latest answer shows: the earlier request is abandoned.
  ZarnNet::API::GetLeaderboard::SendRequest(self, cancelGetLeaderboard,
                                            [boardId, aroundMe, myTime](ZarnNet::API::GetLeaderboardRequest& request) {
                                              request.boardId = boardId;
                                              request.aroundMyTime = aroundMe;
                                              request.pageSize = pageSize;
                                              request.myTime = myTime;
                                            })
      .Then([self](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& page) {
        // A missing response counts as an answer without rows, which ends in the "nothing found"
        // text and not in an error popup.
        if (auto* list = static_cast<DailyDashLeaderboardScroller*>(self.Get()))
          list->Show(page ? page->highscores : std::vector<ZarnNet::API::LeaderboardScore>{});
      })
      .Fail([self](const Tessolt::Value& failure) {
        if (auto* list = static_cast<DailyDashLeaderboardScroller*>(self.Get())) list->ShowFailure(failure);
      });
}

// The spinner has to be turned off here as well, since Show does not run for a failed request. The
// rows were already cleared by Refresh.
void DailyDashLeaderboardScroller::ShowFailure(const std::any& failure) {
  if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(failure, {});
  loadingSpinner->SetActive(false);
  nothingFound->SetActive(true);
}

void DailyDashLeaderboardScroller::Show(const std::vector<ZarnNet::API::LeaderboardScore>& answer) {
  loadingSpinner->SetActive(false);
  // Made for each answer, but it is shown only if PlaceRows finds it is needed.
  ZarnNet::API::LeaderboardScore local;
  local.time = currMyTime;
  ZarnNet::API::SetToMe(local.user);
  Page page = PlaceRows(answer, currAroundMe, currMyTime, IsMine, local);
  scores = std::move(page.scores);
  scrollTarget = page.target;
  scroller->SetItemCount(static_cast<int>(scores.size()));
  // A target past the rows (no row of the player's came back) shows the list's end.
  if (!scores.empty())
    scroller->JumpToDataIndex(std::min<int32_t>(scrollTarget, static_cast<int32_t>(scores.size()) - 1));
  nothingFound->SetActive(scores.empty());
}

// ---------------------------------------------------------------- the screen

void DailyDashLeaderboardMenu::RegisterTemplate() {
  UIResources::RegisterMenu<DailyDashLeaderboardMenu>([] {
    MenuShell<DailyDashLeaderboardMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
    DailyDashLeaderboardMenu* menu = shell.menu;
    widgets::Label(*widgets::Box(*shell.rect, {.name = "Title", .position = {0, 420}, .size = {1400, 110}}),
                   {.fontSize = 64, .bold = true, .term = kTitleTerm});
    menu->scroller = DailyDashLeaderboardScroller::Build(*shell.rect);
    // One place for both: Init shows the one that moves the view elsewhere.
    auto button = [&](const char* name, const char* term, void (DailyDashLeaderboardMenu::*onClick)(), bool active) {
      engine::Button* b =
          PopupLayout::Button(*shell.rect, {.name = name, .position = {0, -470}, .size = {480, 100}, .active = active},
                              LocalizationManager::GetTranslation(term));
      // The member pointer lets one helper serve both buttons; each click ends in
      // UpdateLeaderboard with its own view.
      b->onClick.AddListener([menu, onClick] { (menu->*onClick)(); });
      return &b->gameObject();
    };
    menu->showTopPlayersButton = button("ShowTopPlayersButton", "Glimra Menus/DailyDashLeaderboardMenu/ShowTop",
                                        &DailyDashLeaderboardMenu::OnClickShowTopOfLeaderboard, false);
    menu->showYourPositionButton = button("ShowYourPositionButton", "Glimra Menus/DailyDashLeaderboardMenu/FindMe",
                                          &DailyDashLeaderboardMenu::OnClickFindMe, true);
    return shell.go;
  });
}

std::string DailyDashLeaderboardMenu::localizedTitle() const { return LocalizationManager::GetTranslation(kTitleTerm); }

void DailyDashLeaderboardMenu::Init(DailyDashMenu* menu, const std::string& board, float time) {
  dailyDashMenu = menu;
  boardId = board;
  myTime = time;
  // A row's replay is watched by the daily dash menu, which races the day's level.
  if (scroller) {
    // Held as a handle because the daily dash menu may be gone when a replay is clicked; the click
    // then has no effect. The empty Fail is enough, as Launch shows its own message for a race
    // that does not start.
    const engine::Handle<DailyDashMenu> owner(menu);
    scroller->onWatch = [owner](const ZarnNet::API::LeaderboardScore& score) {
      if (DailyDashMenu* m = owner.Get()) m->OnClickWatchOpponentRace(score).Fail([](const Tessolt::Value&) {});
    };
  }
  UpdateLeaderboard(true);
}

// Uses the board and time stored by Init, so Init has to come first. Each call sends a new
// request, also when the view is the same.
void DailyDashLeaderboardMenu::UpdateLeaderboard(bool aroundMe) {
  showTopPlayersButton->SetActive(aroundMe);
  showYourPositionButton->SetActive(!aroundMe);
  scroller->Refresh(dailyDashMenu, boardId, aroundMe, myTime);
}

std::vector<std::string> DailyDashLeaderboardMenu::StatusLines() {
  DailyDashLeaderboardMenu* menu = Shown();
  if (!menu || !menu->scroller) return {"ddboard closed"};
  const DailyDashLeaderboardScroller& list = *menu->scroller;
  std::vector<std::string> lines = {
      fmt::format("ddboard {} target {}", list.currAroundMe ? "around" : "top", list.scrollTarget)};
  for (const auto& row : list.scores) {
    // A dash stands in for the blank place, so that each line keeps its four fields.
    const std::string position = row.points == 0 ? "-" : std::to_string(row.points);
    lines.push_back(fmt::format("{} {} {} {}", position, row.user.username,
                                ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(row.time)),
                                IsMine(row) ? "me" : "other"));
  }
  return lines;
}
