/*
 * Builds and drives the panel under the carousel: a sliding body with a title, two buttons and a
 * small leaderboard. ToggleTrackInfo takes the card to show, slides the body out, refills it and
 * slides it back in. Refilling resets the leaderboard, whose next Update asks for the player's
 * ranks; their answer starts the list load, and the list answer draws the rows. Tab and view
 * clicks change the selection and repeat the list load once the ranks are in. The board's steps
 * share activeTabs, tabRanks and selectedTab, which have to stay in step.
 */
#include "menus/events/EventTrackInfo.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "menus/events/EventLeaderboardLoader.h"
#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/EventLeaderboardTab.h"
#include "menus/events/EventTrackCard.h"
#include "net/GlobalSettings.h"
#include "progression/events/RaceEventsManager.h"
#include "ui/framework/Menu.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"

namespace {
using Page = EventLeaderboardPage;
// kTabTerms and the board's tabs vector share this order: entry i of each belongs to the same tab.
constexpr Page::Tab kTabs[] = {Page::Tab::Global, Page::Tab::National, Page::Tab::Regional};
constexpr const char* kTabTerms[] = {"Menus/EventLeaderboard/Global", "Menus/EventLeaderboard/National",
                                     "Menus/EventLeaderboard/Regional"};
constexpr float kRowHeight = 52;
constexpr float kBoardWidth = 1060;

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}
}  // namespace

EventTrackCardLeaderboard* EventTrackCardLeaderboard::Make(engine::RectTransform& parent) {
  namespace L = PopupLayout;
  auto* board = parent.gameObject().AddComponent<EventTrackCardLeaderboard>();
  const engine::Handle<EventTrackCardLeaderboard> self(board);
  board->trackName = engine::Handle<engine::Text>(widgets::Label(
      *widgets::Box(parent,
                    {.name = "TrackName", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {kBoardWidth, 50}}),
      {.fontSize = 32, .bold = true}));
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    const Page::Tab tab = kTabs[i];
    board->tabs.push_back(engine::Handle<EventLeaderboardTab>(EventLeaderboardTab::Make(
        parent, tab, kTabTerms[i], {.anchor = {0.5f, 1}, .position = {-340 + 340 * float(i), -90}, .size = {320, 60}},
        [self, tab] {
          if (self) self.Get()->OnClickTab(tab);
        })));
  }
  engine::RectTransform* rows = widgets::Box(
      parent,
      {.name = "Rows", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -130}, .size = {kBoardWidth, 270}});
  board->rowsRoot = engine::Handle<engine::GameObject>(&rows->gameObject());
  board->message = engine::Handle<engine::Text>(
      widgets::Label(*widgets::Box(parent, {.name = "Message", .position = {0, -40}, .size = {kBoardWidth, 80}}),
                     {.fontSize = 30, .term = "General/Loading"}));
  auto button = [&](const char* name, const char* term, void (EventTrackCardLeaderboard::*onClick)()) {
    engine::Button* b =
        L::Button(parent, {.name = name, .anchor = {0.5f, 0}, .position = {0, 40}, .size = {380, 64}, .active = false},
                  LocalizationManager::GetTranslation(term));
    b->onClick.AddListener([self, onClick] {
      if (self) (self.Get()->*onClick)();
    });
    return engine::Handle<engine::GameObject>(&b->gameObject());
  };
  board->showTopPlayersButton = button("ShowTopPlayersButton", "Menus/EventLeaderboard/ShowTop",
                                       &EventTrackCardLeaderboard::OnClickShowTopOfLeaderboard);
  board->showYourPositionButton =
      button("ShowYourPositionButton", "Menus/EventLeaderboard/FindMe", &EventTrackCardLeaderboard::OnClickFindMe);
  return board;
}

void EventTrackCardLeaderboard::InitTrack(std::shared_ptr<const RaceEvent> event, int32_t track,
                                          LevelManager::MetaRef meta) {
  raceEvent = std::move(event);
  trackIndex = track;
  levelMeta = std::move(meta);
  isOverall = false;
  SetText(trackName, levelMeta ? levelMeta->name.value_or(std::string()) : std::string());
  Init();
}

void EventTrackCardLeaderboard::InitOverall(std::shared_ptr<const RaceEvent> event, int32_t track,
                                            LevelManager::MetaRef meta) {
  raceEvent = std::move(event);
  trackIndex = track;
  levelMeta = std::move(meta);
  // An overall board needs at least two tracks. With one track isOverall stays false, so the ranks
  // and the list come from the track's own board while the title still reads as overall.
  isOverall = raceEvent && raceEvent->tracks.size() > 1;
  SetText(trackName, LocalizationManager::GetTranslation("Menus/Events/Overall"));
  Init();
}

// Brings the board back to its state before any answer. Without an event it returns at once and
// changes nothing. The nation and region are stored here so that later list loads use the same
// ones the tabs were chosen with.
void EventTrackCardLeaderboard::Init() {
  if (!raceEvent) return;
  currentNation = ZarnNet::GlobalSettings::nation();
  currentRegion = ZarnNet::GlobalSettings::region();
  const Page::Tabs chosen = Page::ChooseTabs(currentNation.has_value(), currentRegion.has_value(),
                                             raceEvent->isChampionship(), raceEvent->isNationalEvent);
  activeTabs = chosen.active;
  selectedTab = chosen.selected;
  // One empty rank for each active tab: tabRanks is read by position in activeTabs, so both must
  // be replaced together.
  tabRanks.assign(activeTabs.size(), std::nullopt);
  for (size_t i = 0; i < std::size(kTabs) && i < tabs.size(); ++i) {
    if (!tabs[i]) continue;
    const bool active = std::find(activeTabs.begin(), activeTabs.end(), kTabs[i]) != activeTabs.end();
    tabs[i]->gameObject().SetActive(active);
    if (!active) continue;
    tabs[i]->Init();
    tabs[i]->SetHighlighted(kTabs[i] == selectedTab);
  }
  showTopPlayers = false;
  didDownloadRanks = false;
  rows = {};
  if (rowsRoot)
    for (int i = rowsRoot->transform().childCount() - 1; i >= 0; --i)
      engine::Destroy(&rowsRoot->transform().GetChild(i)->gameObject());
  // The list callbacks in LoadList check that the board is alive but not which track it shows, so
  // a load for the earlier track is cancelled here.
  EventLeaderboardLoader::Of(*this).Cancel();
  ShowMessage(LocalizationManager::GetTranslation("General/Loading"));
  UpdateButtons();
  // Only a flag: Update starts the download on its next run, so several calls before then lead to
  // one download, for the last track set.
  shouldDownloadRanks = true;
}

// Tabs are found by type, not by position, because activeTabs can be shorter than tabs. If Global
// and Regional alone were active, tabRanks[1] would belong to tabs[2]. A rank not yet known leaves
// its tab as it is.
void EventTrackCardLeaderboard::UpdateTabRanks() {
  for (size_t i = 0; i < activeTabs.size() && i < tabRanks.size(); ++i)
    for (const auto& tab : tabs)
      if (tab && tab->type == activeTabs[i] && tabRanks[i]) tab->SetRank(*tabRanks[i]);
}

// Points into tabRanks, so the result holds until Init refills that vector. Null means that the
// selected tab has no rank yet; LoadList and UpdateButtons pass that null on to the page rules.
const BoardRank* EventTrackCardLeaderboard::SelectedRank() const {
  for (size_t i = 0; i < activeTabs.size() && i < tabRanks.size(); ++i)
    if (activeTabs[i] == selectedTab && tabRanks[i]) return &*tabRanks[i];
  return nullptr;
}

void EventTrackCardLeaderboard::Update() {
  if (!raceEvent || !shouldDownloadRanks) return;
  // Cleared before the request, so a failed download isn't repeated on every frame; the next Init
  // asks again.
  shouldDownloadRanks = false;
  DownloadRanks();
}

void EventTrackCardLeaderboard::DownloadRanks() {
  engine::Handle<engine::Component> self(this);
  const std::shared_ptr<const RaceEvent> event = raceEvent;
  auto shown = [self, event]() -> EventTrackCardLeaderboard* {
    auto* board = static_cast<EventTrackCardLeaderboard*>(self.Get());
    return board && board->raceEvent == event ? board : nullptr;
  };
  (isOverall ? RaceEventRanks::DownloadOverallLeaderboardRanks(self, *event, false)
             : RaceEventRanks::DownloadTrackLeaderboardRanks(self, *event, trackIndex, false))
      .Then([shown](const std::vector<BoardRank>& answer) {
        EventTrackCardLeaderboard* board = shown();
        if (!board) return;
        // Set before LoadList, whose UpdateButtons call reads it. From here on tab and button
        // clicks load lists themselves. After a failure it stays false, and clicks then change the
        // selection alone.
        board->didDownloadRanks = true;
        // Entry i of the answer goes to active tab i. A shorter answer leaves the remaining tabs
        // without a rank, and surplus entries are ignored.
        for (size_t i = 0; i < board->tabRanks.size() && i < answer.size(); ++i) board->tabRanks[i] = answer[i];
        board->UpdateTabRanks();
        board->LoadList();
      })
      .Fail([shown](const Tessolt::Value& failure) {
        if (EventTrackCardLeaderboard* board = shown())
          board->ShowMessage(ZarnothUtils::ErrorUtil::GetUserMessage(failure));
      });
}

// Loads the list for the selected tab and view. ForcesTop can switch the view to the top, and
// showTopPlayers then stays set until a tab click, the find-me button or Init clears it. The
// buttons are updated after that choice because they depend on it.
void EventTrackCardLeaderboard::LoadList() {
  const BoardRank* rank = SelectedRank();
  if (Page::ForcesTop(selectedTab, rank)) showTopPlayers = true;
  UpdateButtons();
  engine::Handle<engine::Component> self(this);
  EventLeaderboardLoader::Of(*this).Load(
      {.board = Page::Board(*raceEvent, isOverall, trackIndex, selectedTab, currentNation, currentRegion).ToString(),
       .showTopPlayers = showTopPlayers,
       .tabRank = rank ? std::optional<BoardRank>(*rank) : std::nullopt,
       .isOverall = isOverall},
      [self](Page::Rows built, bool) {
        if (auto* board = static_cast<EventTrackCardLeaderboard*>(self.Get())) {
          board->rows = std::move(built);
          board->ShowRows();
        }
      },
      [self](const std::string& text) {
        if (auto* board = static_cast<EventTrackCardLeaderboard*>(self.Get())) board->ShowMessage(text);
      });
}

void EventTrackCardLeaderboard::ShowRows() {
  isPlayerPinned = false;
  // The list answer can carry its own rank for the selected tab; it replaces the earlier one, so
  // the tab shows the figure that came with the rows.
  for (size_t i = 0; i < activeTabs.size() && i < tabRanks.size(); ++i)
    if (activeTabs[i] == selectedTab && tabRanks[i] && rows.tabRank) tabRanks[i]->rank = *rows.tabRank;
  UpdateTabRanks();
  if (rowsRoot)
    for (int i = rowsRoot->transform().childCount() - 1; i >= 0; --i)
      engine::Destroy(&rowsRoot->transform().GetChild(i)->gameObject());
  if (rows.nothingFound) {
    ShowMessage(LocalizationManager::GetTranslation("Menus/EventLeaderboard/NothingFound"));
    return;
  }
  ShowMessage({});
  if (!rowsRoot) return;
  auto* parent = engine::AsRect(rowsRoot->transform());
  // A few rows from the scroll target, the player's among them unless the top is asked for.
  size_t first = rows.scrollRow;
  // With five shown rows the player gets two above. For a scroll target of 15 and the player at
  // index 20, first is max(15, 18) = 18 and rows 18 to 22 are shown. The test against 2 keeps the
  // unsigned subtraction from wrapping for indexes 0 and 1.
  if (!showTopPlayers && rows.me && *rows.me >= shownRows / 2) first = std::max(first, *rows.me - shownRows / 2);
  // Keeps the window full at the end of the list: of 50 rows, first is at most 45. With five rows
  // or fewer it is 0, and the test also keeps this unsigned subtraction from wrapping.
  if (rows.scores.size() > shownRows)
    first = std::min(first, rows.scores.size() - shownRows);
  else
    first = 0;
  auto addRow = [&](const char* name, const Page::Score& score, int64_t rank, Page::Background background, bool valid,
                    float y) {
    engine::RectTransform* row = widgets::Box(*parent, {.name = name,
                                                        .anchor = {0.5f, 1},
                                                        .pivot = {0.5f, 1},
                                                        .position = {0, y},
                                                        .size = {kBoardWidth, kRowHeight - 4}});
    // Relies on the order of the Background values: Player and those after it get the orange
    // colour, Regular the dark one, and the rest the yellow one.
    const bool player = background >= Page::Background::Player;
    const engine::Color colour = background == Page::Background::Regular ? engine::Color{0.16f, 0.2f, 0.3f, 0.95f}
                                 : player                                ? engine::Color{0.85f, 0.55f, 0.15f, 0.95f}
                                                                         : engine::Color{0.75f, 0.65f, 0.2f, 0.95f};
    widgets::Panel(*row, {.color = colour, .plain = true});
    auto label = [&](const char* labelName, float x, float w, std::string text) {
      widgets::Label(*widgets::Box(*row, {.name = labelName, .position = {x, 0}, .size = {w, kRowHeight}}),
                     {.fontSize = 28, .text = std::move(text)});
    };
    label("Position", -440, 120, Page::PositionText(rank, valid, selectedTab));
    // The pinned row names the player alone.
    if (std::string_view(name) == "PlayerEntry")
      label("UserName", -60, 560, score.user.username);
    else
      EventBoardRowName(*row, score, {-60, 0}, {560, kRowHeight}, 28);
    label("Time", 380, 240, ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(score.time)));
    return row;
  };
  for (size_t i = first; i < rows.scores.size() && i < first + shownRows; ++i) {
    const int64_t rank = Page::RowRank(rows, i, selectedTab);
    const bool valid = Page::IsValidTime(rows.scores[i].time, isOverall);
    addRow("Score", rows.scores[i], rank, Page::RowBackground(rank, valid, rows.me && *rows.me == i), valid,
           -kRowHeight * float(i - first));
  }
  // The player's row out of the window: pinned over the last one, styled by a single track's
  // validity even on the overall board.
  isPlayerPinned = rows.me && (*rows.me < first || *rows.me >= first + shownRows);
  if (isPlayerPinned) {
    const Page::Score& score = rows.scores[*rows.me];
    const int64_t rank = Page::RowRank(rows, *rows.me, selectedTab);
    const bool valid = Page::IsValidTime(score.time, false);
    const size_t shown = std::min(shownRows, rows.scores.size());
    addRow("PlayerEntry", score, rank, Page::PinnedBackground(rank, valid), valid,
           -kRowHeight * float(shown > 0 ? shown - 1 : 0));
  }
}

void EventTrackCardLeaderboard::ShowMessage(const std::string& text) {
  SetText(message, text);
  if (message) message->gameObject().SetActive(!text.empty());
}

void EventTrackCardLeaderboard::UpdateButtons() {
  const Page::Buttons buttons = Page::NavigationButtons(selectedTab, SelectedRank(), didDownloadRanks, showTopPlayers);
  if (showTopPlayersButton) showTopPlayersButton->SetActive(buttons.showTop);
  if (showYourPositionButton) showYourPositionButton->SetActive(buttons.showYourPosition);
  if (worldCupInfoRoot) worldCupInfoRoot->SetActive(buttons.worldCupInfo);
}

// A click can't select a tab outside activeTabs. Before the ranks are in, it moves the highlight
// alone; the rank answer then loads the list for the tab selected by that time.
void EventTrackCardLeaderboard::OnClickTab(Tab tab) {
  if (std::find(activeTabs.begin(), activeTabs.end(), tab) == activeTabs.end()) return;
  selectedTab = tab;
  showTopPlayers = false;
  for (size_t i = 0; i < std::size(kTabs) && i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->SetHighlighted(kTabs[i] == selectedTab);
  if (didDownloadRanks) LoadList();
}

void EventTrackCardLeaderboard::OnClickFindMe() {
  showTopPlayers = false;
  if (didDownloadRanks) LoadList();
}

void EventTrackCardLeaderboard::OnClickShowTopOfLeaderboard() {
  showTopPlayers = true;
  if (didDownloadRanks) LoadList();
}

// The sliding part is the child Body, so the panel's own object keeps its place. Body starts at
// the visible position with isVisible true but takes no input; the first Show after a Hide turns
// input on.
EventTrackInfo* EventTrackInfo::Make(engine::RectTransform& parent) {
  namespace L = PopupLayout;
  engine::RectTransform* rt = widgets::Box(
      parent,
      {.name = "EventTrackInfo", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 30}, .size = {1800, 420}});
  auto* info = rt->gameObject().AddComponent<EventTrackInfo>();
  engine::RectTransform* body = widgets::Box(*rt, {.name = "Body", .stretch = widgets::Insets{}});
  widgets::Panel(*body, {.color = {0.04f, 0.07f, 0.14f, 0.85f}, .plain = true});
  info->tweenRoot = body;
  info->canvasGroup = body->gameObject().AddComponent<engine::CanvasGroup>();
  info->trackTitle = engine::Handle<engine::Text>(widgets::Label(
      *widgets::Box(
          *body, {.name = "TrackTitle", .anchor = {0, 1}, .pivot = {0, 1}, .position = {40, -40}, .size = {580, 90}}),
      {.fontSize = 48, .bold = true}));
  const engine::Handle<EventTrackInfo> self(info);
  engine::Button* race = L::Button(
      *body,
      {.name = "RaceButton", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {120, -10}, .size = {420, 110}},
      LocalizationManager::GetTranslation("Menus/EndRaceMenu/Race"));
  race->onClick.AddListener([self] {
    if (self) self.Get()->OnClickRace();
  });
  engine::Button* board = L::Button(
      *body, {.name = "LeaderboardButton", .anchor = {0, 0}, .pivot = {0, 0}, .position = {120, 40}, .size = {420, 80}},
      LocalizationManager::GetTranslation("Menus/EventLeaderboard/Leaderboard"));
  board->onClick.AddListener([self] {
    if (self) self.Get()->OnClickLeaderboard();
  });
  engine::RectTransform* list = widgets::Box(*body, {.name = "Leaderboard",
                                                     .anchor = {1, 0.5f},
                                                     .pivot = {1, 0.5f},
                                                     .position = {-30, 0},
                                                     .size = {kBoardWidth, 400}});
  info->leaderboard = EventTrackCardLeaderboard::Make(*list);
  info->SetInteractable(false);
  return info;
}

void EventTrackInfo::SetInteractable(bool interactable) {
  if (!canvasGroup) return;
  canvasGroup->interactable = interactable;
  canvasGroup->blocksRaycasts = interactable;
}

// The event screen calls this on each frame without a drag, so an unchanged card returns at once.
// The event id is compared too, because the same card can be set up again for another event.
void EventTrackInfo::ToggleTrackInfo(EventTrackCard* card, bool instant) {
  const int64_t id = card && card->raceEvent ? card->raceEvent->id : -1;
  if (current_.Get() == card && (!card || id == currentEventId_)) return;
  current_ = engine::Handle<EventTrackCard>(card);
  currentEventId_ = id;
  if (instant) {
    if (!card) {
      Hide({}, true);
      return;
    }
    UpdateContent();
    Show({}, true);
    return;
  }
  const engine::Handle<EventTrackInfo> self(this);
  // The callback reads current_ when the slide ends, not the card passed in, so the latest choice
  // wins if the card changes on the way. If the panel is already hidden or still sliding out, Hide
  // calls back at once and the new content slides in straight away. With no card it stays hidden.
  Hide([self] {
    EventTrackInfo* info = self.Get();
    if (!info || !info->current_) return;
    info->UpdateContent();
    info->Show();
  });
}

void EventTrackInfo::UpdateContent() {
  EventTrackCard* card = current_.Get();
  if (!card) return;
  SetText(trackTitle, card->trackName());
  if (leaderboard) leaderboard->InitTrack(card->raceEvent, card->trackIndex, card->levelMeta);
}

// Uses x and y alone. Without a body, or when instant, the callback runs before this returns;
// otherwise it belongs to the end of the tween. A new move kills the running one and starts from
// where the body is, still taking the full 0.3 seconds.
void EventTrackInfo::MoveTo(const engine::Vector3& to, std::function<void()> onComplete, bool instant) {
  if (tween_.IsActive()) tween_.Kill();
  if (!tweenRoot) {
    if (onComplete) onComplete();
    return;
  }
  if (instant) {
    tweenRoot->SetAnchoredPosition({to.x, to.y});
    if (onComplete) onComplete();
    return;
  }
  const engine::Handle<engine::RectTransform> moved = tweenRoot;
  const engine::Vector2 from = tweenRoot->anchoredPosition();
  const engine::Vector2 end{to.x, to.y};
  tween_ = engine::Tween::Create(moveSeconds, [moved, from, end](float t) {
             if (engine::RectTransform* r = moved.Get()) r->SetAnchoredPosition(from + (end - from) * t);
           }).OnComplete(std::move(onComplete));
}

// isVisible tells where the panel is heading, not where it is, so it changes before the slide
// starts. A call for the state it already has runs the callback at once without moving anything.
void EventTrackInfo::Show(std::function<void()> onComplete, bool instant) {
  if (isVisible) {
    if (onComplete) onComplete();
    return;
  }
  if (tween_.IsActive()) tween_.Kill();
  isVisible = true;
  SetInteractable(true);
  MoveTo(visiblePosition, std::move(onComplete), instant);
}

void EventTrackInfo::Hide(std::function<void()> onComplete, bool instant) {
  if (!isVisible) {
    if (onComplete) onComplete();
    return;
  }
  if (tween_.IsActive()) tween_.Kill();
  // Input goes off before the slide, so the race button can't be clicked on the way out.
  SetInteractable(false);
  isVisible = false;
  MoveTo(hiddenPosition, std::move(onComplete), instant);
}

void EventTrackInfo::OnClickRace() {
  EventTrackCard* card = current_.Get();
  if (!card) return;
  Analytics::EventOnClick("event", "race");
  card->OnClickRace();
}

void EventTrackInfo::OnClickLeaderboard() {
  EventTrackCard* card = current_.Get();
  if (!card || !card->raceEvent) return;
  if (auto* board = Menu<EventLeaderboardMenu>::Open()) board->InitTrack(card->raceEvent, card->trackIndex);
}

// Stops a slide still under way, since the panel it moves is going away.
void EventTrackInfo::OnDestroy() {
  if (tween_.IsActive()) tween_.Kill();
}
