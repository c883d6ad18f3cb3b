/*
 * Builds the end-of-race leaderboard panel and plays its climb from the player's old rank to the
 * new one. Opening it loads the player's local best, then a page of scores around that time, gives
 * those scores ranks and starts a timed scroll. A recycling list draws the cells, with the cell
 * index serving as the rank, while a separate player row reads its rank from whatever cell lies at
 * the view's middle. The panel's state ties this together: load answers count only while it is
 * loading, and the rank is tracked only while scrolling or after the scroll has ended.
 */
#include "menus/endrace/EndRaceLeaderboard.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "foundation/time/RaceTimeUtil.h"
#include "menus/endrace/EndRaceView.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/UserRecords.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "ui/widgets/WidgetArt.h"

using ZarnothUtils::RaceTimeUtil;

namespace {

// D2 and D3 pad with zeros, so the parts 1, 5 and 40 read 1:05.040.
constexpr const char* kTimeFormat = "{0}:{1:D2}.{2:D3}";
const engine::Color kBarLight{0.22f, 0.3f, 0.46f, 0.95f}, kBarDark{0.14f, 0.2f, 0.33f, 0.95f};

// The panel now on show, for the static accessors. LaunchAnimation sets it once a board has
// loaded; a panel clears it only when the handle is its own, so closing one panel can't unregister
// another.
engine::Handle<EndRaceLeaderboard>& Live() {
  static engine::Handle<EndRaceLeaderboard> live;
  return live;
}

std::string FormatTime(float time) { return RaceTimeUtil::FormatTime(std::optional<float>(time), "N/A", kTimeFormat); }

}  // namespace

// ---------------------------------------------------------------- a row

EndRaceLeaderboardScore* EndRaceLeaderboardScore::Build(engine::Transform& parent, const std::string& name) {
  // The box is 6 shorter than rowHeight, the item height the list is given, which leaves a gap
  // between neighbouring bars.
  engine::RectTransform* root =
      widgets::Box(parent, {.name = name, .anchor = {0.5f, 1}, .size = {1000, EndRaceLeaderboard::rowHeight - 6}});
  auto* row = root->gameObject().AddComponent<EndRaceLeaderboardScore>();
  row->masker = root->gameObject().AddComponent<engine::CanvasGroup>();
  row->barImage = widgets::Panel(*root, EndRaceView::Tint(kBarDark));
  auto text = [&](const char* n, float x, float w, engine::TextAnchor a) {
    return widgets::Label(*widgets::Box(*root, {.name = n, .position = {x, 0}, .size = {w, 70}}),
                          {.fontSize = 30, .alignment = a});
  };
  row->rankText = text("Rank", -420, 140, engine::TextAnchor::MiddleCenter);
  row->userNameText = text("Name", -160, 360, engine::TextAnchor::MiddleLeft);
  row->timeText = text("Time", 110, 180, engine::TextAnchor::MiddleRight);
  row->timeDifferenceText = text("TimeDifference", 270, 140, engine::TextAnchor::MiddleRight);
  // Shares its x of 420 with the race button below. The two don't clash, because only the player's
  // row is given a rank difference and only list cells have the button switched on.
  row->rankDifferenceText = text("RankDifference", 420, 120, engine::TextAnchor::MiddleCenter);
  engine::Button* race =
      widgets::Button(*root, EndRaceView::TermButton({.name = "RaceButton", .position = {420, 0}, .size = {130, 60}},
                                                     "Menus/EndRaceMenu/Race"));
  // The raw pointer is good for as long as the button is, as the button is a child of the row's
  // own object.
  race->onClick.AddListener([row] { row->Race(); });
  row->raceButton = &race->gameObject();
  row->raceButton->SetActive(false);
  return row;
}

// Cells are recycled, so this must write everything that differs between ranks, the button and bar
// colour included; a value left out would linger from the rank shown here before.
void EndRaceLeaderboardScore::Init(int64_t rank, const std::string& name, const std::string& time,
                                   const std::string& difference, bool masked,
                                   const std::optional<ZarnNet::API::LeaderboardScore>& rowScore, bool showRaceButton) {
  raceButton->SetActive(showRaceButton);
  score = rowScore;
  timeDifferenceText->SetText(difference);
  // Colour follows the rank's parity rather than the cell object, so a rank keeps its shade
  // however the cells are reused.
  lightBar = rank % 2 != 0;
  barImage->color = lightBar ? kBarLight : kBarDark;
  rankText->SetText(std::to_string(rank));
  userNameText->gameObject().SetActive(true);
  userNameText->SetText(name);
  timeText->SetText(time);
  // A masked row turns transparent but stays active, so it still fills its slot in the list.
  masker->alpha = masked ? 0.0f : 1.0f;
}

void EndRaceLeaderboardScore::InitPlayer(const std::string& name, const std::string& time, int64_t startRank) {
  startingRank = startRank;
  rankDifference = 0;
  // No cell has rank -1, so the first ChangeRank after this gets past its early return and writes
  // the texts.
  lastRank = -1;
  userNameText->gameObject().SetActive(true);
  userNameText->SetText(name);
  timeText->SetText(time);
  timeDifferenceText->SetText("");
  rankDifferenceText->SetText("");
}

// Called on every tracked frame, hence the return when the rank is unchanged. The difference is
// counted from the starting rank, not from the last call: starting at 40 with 35 now in the middle
// gives "+5".
void EndRaceLeaderboardScore::ChangeRank(int64_t rank, bool noRank) {
  if (rank == lastRank) return;
  rankDifference = std::abs(rank - startingRank);
  lastRank = rank;
  if (noRank) {
    rankDifferenceText->SetText("");
    rankText->SetText("-");
  } else {
    rankDifferenceText->SetText("+" + std::to_string(rankDifference));
    rankText->SetText(std::to_string(rank));
  }
}

void EndRaceLeaderboardScore::Race() {
  // A cell for a rank with no loaded score has an empty score here, and the click then does
  // nothing.
  if (score && onRace) onRace(*score);
}

// ---------------------------------------------------------------- the panel

EndRaceLeaderboard* EndRaceLeaderboard::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "EndRaceLeaderboard", .size = {1100, viewHeight + 140}});
  widgets::Panel(*root, EndRaceView::Tint({0.04f, 0.07f, 0.14f, 0.97f}));
  auto* panel = root->gameObject().AddComponent<EndRaceLeaderboard>();
  panel->group = root->gameObject().AddComponent<engine::CanvasGroup>();
  engine::RectTransform* view = widgets::Box(
      *root,
      {.name = "Scroller", .anchor = {0.5f, 0}, .position = {0, 40 + viewHeight / 2}, .size = {1040, viewHeight}});
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  panel->scroller = view->gameObject().AddComponent<engine::ScrollRect>();
  panel->scroller->content = content;
  panel->scroller->viewport = view;
  panel->scroller->horizontal = false;
  panel->scroller->movementType = engine::ScrollRect::MovementType::Clamped;
  panel->list = view->gameObject().AddComponent<engine::RecyclingList>();
  panel->list->itemHeight = rowHeight;
  panel->list->createItem = [](engine::RectTransform& parent) {
    return engine::AsRect(EndRaceLeaderboardScore::Build(parent, "Score")->transform());
  };
  panel->list->bindItem = [panel](engine::RectTransform& item, int index) { panel->BindCell(item, index); };
  // The player's own row stays in the view's middle, over the list.
  panel->playerScore = EndRaceLeaderboardScore::Build(*root, "PlayerScore");
  engine::AsRect(panel->playerScore->transform())->SetAnchoredPosition({0, -(70 + viewHeight / 2) + rowHeight / 2});
  // This colour lasts because the player's row is filled by InitPlayer and ChangeRank, which leave
  // the bar alone; Init would repaint it by parity.
  panel->playerScore->barImage->color = {0.9f, 0.6f, 0.15f, 1};
  root->gameObject().SetActive(false);
  return panel;
}

// Resets and hides by alpha without deactivating the object; Close does both. Leaving the Loading
// state is also what makes pending answers get dropped.
void EndRaceLeaderboard::Init() {
  state = State::Closed;
  if (group) group->alpha = 0;
  if (Live().Identity() == this) Live().Reset();
}

void EndRaceLeaderboard::Open(const std::string& board, int64_t playerRank, int64_t lastRank, int64_t players,
                              bool eventEnded) {
  hasEventEnded = eventEnded;
  boardId = board;
  state = State::Loading;
  // Live but unseen while the board loads.
  if (group) group->alpha = 0;
  gameObject().SetActive(true);
  // The local best is looked up under the board id with the player's nation and region filled in,
  // while the score request further down sends the id as it was given.
  const std::string local = ZarnNet::Glimra::BoardId::Parse(board)
                                .WithNation(ZarnNet::GlobalSettings::nation())
                                .WithRegion(ZarnNet::GlobalSettings::region())
                                .ToString();
  // The answers may arrive after the panel is gone, so the callbacks hold a handle and look the
  // panel up again instead of capturing this.
  engine::Handle<engine::Component> self(this);
  // Closes the panel only while it is still loading, so a late failure can't shut a board that is
  // already open. It is attached to both requests, since the inner one isn't returned to the outer
  // chain.
  auto closed = [self](const Tessolt::Value&) {
    if (auto* panel = static_cast<EndRaceLeaderboard*>(self.Get()); panel && panel->state == State::Loading) {
      engine::Log::Warning("End-of-race leaderboard: not opened, the board could not be loaded");
      panel->Close();
    }
  };
  ZarnNet::HighscoreManager::LoadLocalHighscore(self, local)
      .Then(
          [self, board, playerRank, lastRank, players, closed](const ZarnNet::HighscoreManager::LocalHighscore& best) {
            auto* panel = static_cast<EndRaceLeaderboard*>(self.Get());
            if (!panel || panel->state != State::Loading) return;
            const float myTime = best.highscore.time;
            // The row starts from lastRank, the rank before this race; playerRank is where the
            // scroll will end.
            panel->InitPlayer(ZarnNet::GlobalSettings::playerUsername(), myTime, players, lastRank);
            ZarnNet::API::GetLeaderboard::SendRequest(self,
                                                      [board, myTime](ZarnNet::API::GetLeaderboardRequest& request) {
                                                        request.boardId = board;
                                                        request.aroundMyTime = true;
                                                        request.pageSize = pageSize;
                                                        request.myTime = myTime;
                                                      })
                .Then([self, playerRank, lastRank,
                       myTime](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& page) {
                  auto* panel = static_cast<EndRaceLeaderboard*>(self.Get());
                  if (!panel || panel->state != State::Loading || !page) return;
                  ZarnNet::API::CreateBots(*page);
                  panel->LaunchAnimation(lastRank, playerRank, PlaceRanks(page->highscores, playerRank, myTime));
                })
                .Fail(closed);
          })
      .Fail(closed);
}

// Turns a page of scores into ranks by anchoring the player's row at playerRank and counting
// outwards from it. The ranks are therefore relative to the player and can fall below 1 or above
// the player count; BindCell and StatusLines leave those out.
std::map<int64_t, EndRaceLeaderboard::Rank> EndRaceLeaderboard::PlaceRanks(
    std::vector<ZarnNet::API::LeaderboardScore> rows, int64_t playerRank, float myTime) {
  // Slowest first, so a growing index means a faster time and a smaller rank number.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const ZarnNet::API::LeaderboardScore& a, const ZarnNet::API::LeaderboardScore& b) { return a.time > b.time; });
  int64_t me = -1;
  for (size_t k = 0; k < rows.size(); ++k)
    if (ZarnNet::API::IsMe(rows[k].user.userId)) {
      me = static_cast<int64_t>(k);
      break;
    }
  std::map<int64_t, Rank> ranks;
  for (size_t k = 0; k < rows.size(); ++k) {
    const ZarnNet::API::LeaderboardScore& row = rows[k];
    // With times 70, 65 and 60, the player at index 1 and playerRank 12, the rows get 12+1-0=13,
    // 12 and 11.
    ranks[playerRank + me - static_cast<int64_t>(k)] =
        Rank{row.user.username, FormatTime(row.time),
             RaceTimeUtil::FormatTimeDiff(std::optional<float>(row.time), std::optional<float>(myTime)), row};
  }
  return ranks;
}

void EndRaceLeaderboard::InitPlayer(const std::string& username, float time, int64_t players, int64_t startRank) {
  if (playerScore) playerScore->InitPlayer(username, RaceTimeUtil::FormatTime(time), startRank);
  totalPlayers = players;
}

// The order matters: the ranks and the cell count must be in place before the list binds cells,
// half the view's height before an offset is worked out, and the starting offset before
// LaunchScroll, which takes the content's current position as its start.
void EndRaceLeaderboard::LaunchAnimation(int64_t startRank, int64_t finishRank, std::map<int64_t, Rank> ranks) {
  startingRank = startRank;
  finishRankIndex = finishRank;
  playerRanks = std::move(ranks);
  // Cell 0 stands for no rank and is masked, so with a start rank of 40 the cells run from 0 to 39
  // + extraCells.
  totalCells = startRank + extraCells;
  gameObject().SetActive(true);
  if (group) group->alpha = 1;
  state = State::Open;
  Live() = engine::Handle<EndRaceLeaderboard>(this);
  if (list) {
    engine::RectTransform* view = scroller ? scroller->viewport : nullptr;
    if (view) halfRectSize = view->rect().height / 2;
    // The count is 64-bit but the list takes an int, so it is capped before the cast.
    list->SetItemCount(static_cast<int>(std::min<int64_t>(totalCells, 1 << 30)));
    SetOffset(OffsetOfRank(startingRank));
  }
  LaunchScroll();
}

void EndRaceLeaderboard::LaunchScroll() {
  state = State::Scrolling;
  scrollFrom_ = scroller && scroller->content ? scroller->content->anchoredPosition().y : 0;
  scrollTo_ = OffsetOfRank(finishRankIndex);
  scrollTime_ = 0;
}

// The scroll offset that puts a rank's cell centre at the view's middle, kept within the content.
// With a pitch of 100, a view of 600 and 60 cells, rank 10 gives 1000+50-300=750, and the upper
// limit is 6000-600=5400.
float EndRaceLeaderboard::OffsetOfRank(int64_t rank) const {
  const float pitch = list ? list->itemHeight + list->spacing : rowHeight;
  const float height = static_cast<float>(totalCells) * pitch;
  const float maxScroll = std::max(0.0f, height - 2 * halfRectSize);
  return std::clamp(static_cast<float>(rank) * pitch + pitch / 2 - halfRectSize, 0.0f, maxScroll);
}

void EndRaceLeaderboard::SetOffset(float offset) {
  if (!scroller || !scroller->content) return;
  // Stops any leftover scroll velocity, which would otherwise carry the content away from the
  // offset set here.
  scroller->StopMovement();
  scroller->content->SetAnchoredPosition({scroller->content->anchoredPosition().x, offset});
  if (list) list->Refresh();
}

// The inverse of OffsetOfRank where its clamp changes nothing: offset 750 with half a view of 300
// and a pitch of 100 gives 10.5, floored to 10. The half cell added there keeps the result clear
// of a cell's edge.
int64_t EndRaceLeaderboard::GetRankAtMiddleScreen() const {
  const float pitch = list ? list->itemHeight + list->spacing : rowHeight;
  const float scrolled = scroller && scroller->content ? scroller->content->anchoredPosition().y : 0;
  return static_cast<int64_t>(std::floor((scrolled + halfRectSize) / pitch));
}

void EndRaceLeaderboard::BindCell(engine::RectTransform& item, int index) {
  auto* row = item.gameObject().GetComponent<EndRaceLeaderboardScore>();
  if (!row) return;
  item.gameObject().SetActive(true);
  static const Rank none;
  // Only the loaded page has names and times; other ranks take the empty entry and show just their
  // number.
  const auto it = playerRanks.find(index);
  const Rank& rank = it != playerRanks.end() ? it->second : none;
  // Copied at each bind, so a handler set on the panel later reaches a cell when it is next bound.
  row->onRace = onRace;
  // With 50 players, cells 0 and 51 are masked. The race button goes to the rank just ahead of the
  // final one, so finishing 12th offers it on 11, unless the event has ended.
  row->Init(index, rank.name, rank.time, rank.timeDifference, index < 1 || index > totalPlayers, rank.score,
            index == finishRankIndex - 1 && !hasEventEnded);
}

void EndRaceLeaderboard::Update() {
  if (state == State::Scrolling) {
    scrollTime_ += engine::Time::deltaTime();
    // Capped at 1 so that the last step lands exactly on the target however long the frame was.
    const float t = std::min(scrollTime_ / scrollSeconds, 1.0f);
    SetOffset(scrollFrom_ + (scrollTo_ - scrollFrom_) * engine::Evaluate(engine::Ease::InOutCubic, t));
    if (t >= 1) state = State::Ended;
  }
  // Tracking goes on after the animation has ended, so the player's row follows the middle rank
  // when the list is scrolled by hand.
  if (state == State::Scrolling || state == State::Ended) {
    const int64_t middle = GetRankAtMiddleScreen();
    if (playerScore) playerScore->ChangeRank(middle, middle > totalPlayers);
  }
}

void EndRaceLeaderboard::Close() {
  Init();
  gameObject().SetActive(false);
}

void EndRaceLeaderboard::OnDestroy() {
  if (Live().Identity() == this) Live().Reset();
}

EndRaceLeaderboard* EndRaceLeaderboard::live() { return Live().Get(); }

// A text view of the live panel: a header with start, finish and cell count, then one
// tab-separated line per loaded rank in rising order, as the map is sorted by rank.
std::vector<std::string> EndRaceLeaderboard::StatusLines() {
  EndRaceLeaderboard* board = live();
  if (!board || !board->isOpen()) return {"leaderboard closed"};
  std::vector<std::string> lines = {fmt::format("leaderboard from {} to {} cells {}", board->startingRank,
                                                board->finishRankIndex, board->totalCells)};
  for (const auto& [rank, row] : board->playerRanks)
    if (rank >= 1 && rank <= board->totalPlayers)
      lines.push_back(fmt::format("{}\t{}\t{}\t{}", rank, row.name, row.time, row.timeDifference));
  return lines;
}
