/*
 * Shows an event's board for one track or for the whole event, with a tab per area and buttons to
 * race or watch a row. InitTrack or InitOverall must come first; they prepare the tabs and raise a
 * flag that makes Update download the ranks. The ranks' answer calls ShowBoard, which asks the
 * loader on this object for a page, and ShowRows draws it. The selected tab, the top-or-around
 * choice and the ranks are shared by all these steps, and changing tab or page goes through
 * ShowBoard again.
 */
#include "menus/events/EventLeaderboardMenu.h"

#include "menus/events/EventLeaderboardTab.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/input/Input.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "level/manager/LevelManager.h"
#include "menus/garage/BikesMenu.h"
#include "race/modes/EventMode.h"
#include "race/modes/PlayLeaderboardMode.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"
#include "core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "menus/events/EventLeaderboardLoader.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/UserRecords.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "progression/events/RaceEventsManager.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using Page = EventLeaderboardPage;
constexpr const char* kTitleTerm = "Menus/EventLeaderboard/Title";
// The order is shared: kTabTerms and the menu's tabs list are matched to this array by index, so a
// new tab needs its entry at the same place in both arrays.
constexpr Page::Tab kTabs[] = {Page::Tab::Global, Page::Tab::National, Page::Tab::Regional, Page::Tab::WorldCup};
constexpr const char* kTabTerms[] = {"Menus/EventLeaderboard/Global", "Menus/EventLeaderboard/National",
                                     "Menus/EventLeaderboard/Regional", "Menus/EventLeaderboard/WorldCup"};
constexpr float kRowHeight = 64;
// Below the tabs and clear of the top bar, which takes the taps over the screen's top.
constexpr float kListTop = 210;
constexpr float kListHeight = 620;

// Null when no such screen is found; with several, the last one found wins.
EventLeaderboardMenu* Shown() {
  EventLeaderboardMenu* menu = nullptr;
  for (EventLeaderboardMenu* m : engine::FindObjectsOfType<EventLeaderboardMenu>(false)) menu = m;
  return menu;
}

}  // namespace

void EventLeaderboardMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventLeaderboardMenu>([] {
    MenuShell<EventLeaderboardMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
    EventLeaderboardMenu* menu = shell.menu;
    widgets::Label(*widgets::Box(*shell.rect, {.name = "Title", .position = {0, 470}, .size = {1400, 90}}),
                   {.fontSize = 60, .bold = true, .term = kTitleTerm});
    menu->eventName =
        widgets::Label(*widgets::Box(*shell.rect, {.name = "EventName", .position = {-350, 390}, .size = {700, 60}}),
                       {.fontSize = 40});
    menu->trackName = widgets::Label(
        *widgets::Box(*shell.rect, {.name = "TrackName", .position = {350, 390}, .size = {700, 60}}), {.fontSize = 40});
    for (size_t i = 0; i < std::size(kTabs); ++i) {
      // The tabs sit at x -510, -170, 170 and 510; at 320 wide that leaves 20 between neighbours.
      const Tab tab = kTabs[i];
      EventLeaderboardTab* t = EventLeaderboardTab::Make(*shell.rect, tab, kTabTerms[i],
                                                         {.position = {-510 + 340 * float(i), 310}, .size = {320, 80}},
                                                         [menu, tab] { menu->OnClickTab(tab); });
      menu->tabs.push_back(t);
    }
    // The pivot is at the top edge, so the box hangs down from kListTop and the rows are laid out
    // downwards from there.
    engine::RectTransform* rows = widgets::Box(
        *shell.rect, {.name = "Rows", .pivot = {0.5f, 1}, .position = {0, kListTop}, .size = {1300, kListHeight}});
    menu->rowsRoot = &rows->gameObject();
    menu->message = widgets::Label(*widgets::Box(*shell.rect, {.name = "Message", .size = {1200, 100}}),
                                   {.fontSize = 40, .term = "General/Loading"});
    // Both navigation buttons are made at the same spot and start inactive; UpdateButtons decides
    // which one shows.
    auto button = [&](const char* name, const char* term, void (EventLeaderboardMenu::*onClick)()) {
      engine::Button* b =
          PopupLayout::Button(*shell.rect, {.name = name, .position = {0, -470}, .size = {480, 100}, .active = false},
                              LocalizationManager::GetTranslation(term));
      b->onClick.AddListener([menu, onClick] { (menu->*onClick)(); });
      return &b->gameObject();
    };
    menu->showTopPlayersButton = button("ShowTopPlayersButton", "Menus/EventLeaderboard/ShowTop",
                                        &EventLeaderboardMenu::OnClickShowTopOfLeaderboard);
    menu->showYourPositionButton =
        button("ShowYourPositionButton", "Menus/EventLeaderboard/FindMe", &EventLeaderboardMenu::OnClickFindMe);
    return shell.go;
  });
}

std::string EventLeaderboardMenu::localizedTitle() const { return LocalizationManager::GetTranslation(kTitleTerm); }

void EventLeaderboardMenu::InitTrack(std::shared_ptr<const RaceEvent> event, int32_t trackIndex) {
  event_ = std::move(event);
  trackIndex_ = trackIndex;
  isOverall_ = false;
  // Without an event nothing is set up, and Update, the row clicks and the status lines all stop
  // at the same null check.
  if (!event_) return;
  // An index outside the event's tracks gives an empty name instead of reading past the list.
  if (trackName)
    trackName->SetText(trackIndex >= 0 && size_t(trackIndex) < event_->tracks.size()
                           ? event_->tracks[size_t(trackIndex)]
                           : std::string());
  Init();
}

void EventLeaderboardMenu::InitOverall(std::shared_ptr<const RaceEvent> event, int32_t trackIndex) {
  event_ = std::move(event);
  trackIndex_ = trackIndex;
  if (!event_) return;
  // An event with a single track has no separate overall board to show: isOverall_ stays false,
  // and ranks and page are taken from trackIndex_.
  isOverall_ = event_->tracks.size() > 1;
  if (trackName) trackName->SetText("Overall");
  Init();
}

// Resets the screen for event_, which must not be null. The nation and region are remembered
// because the choice of tabs depends on them; Update compares them with the current settings.
void EventLeaderboardMenu::Init() {
  if (eventName) eventName->SetText(event_->name());
  currentNation_ = ZarnNet::GlobalSettings::nation();
  currentRegion_ = ZarnNet::GlobalSettings::region();
  const Page::ScreenTabs tabs = Page::ChooseScreenTabs(currentNation_.has_value(), currentRegion_.has_value(),
                                                       event_->isChampionship(), event_->isNationalEvent);
  set_ = tabs.set;
  selected_ = tabs.selected;
  // Runs parallel to set_: ranks_[i] belongs to the tab set_[i]. Both must change together, since
  // the lookups below use one index for both.
  ranks_.assign(set_.size(), BoardRank{});
  for (size_t i = 0; i < std::size(kTabs) && i < this->tabs.size(); ++i) {
    const bool inSet = std::find(set_.begin(), set_.end(), kTabs[i]) != set_.end();
    // The World Cup tab can belong to the set and still be hidden, so being in the set and being
    // visible are separate questions.
    this->tabs[i]->gameObject().SetActive(inSet && (kTabs[i] != Tab::WorldCup || tabs.worldCupShown));
    if (!inSet) continue;
    this->tabs[i]->Init();
    this->tabs[i]->SetHighlighted(kTabs[i] == selected_);
  }
  showTopPlayers_ = false;
  didDownloadRanks_ = false;
  rows_ = {};
  UpdateButtons();
  // Only a flag: the request itself starts in the next Update. Init may therefore run before the
  // screen is on show.
  shouldDownloadRanks_ = true;
}

// Tabs are found by type, not by position, because set_ may hold fewer tabs than were built. A
// missing rank leaves its tab untouched.
void EventLeaderboardMenu::UpdateTabRanks() {
  for (size_t i = 0; i < set_.size() && i < ranks_.size(); ++i)
    for (EventLeaderboardTab* tab : tabs)
      if (tab->type == set_[i] && ranks_[i]) tab->SetRank(*ranks_[i]);
}

// Points into ranks_, so it must not be kept past the next Init. Null means that the selected tab
// has no rank entry; an entry may still hold rank 0.
BoardRank* EventLeaderboardMenu::SelectedRank() {
  for (size_t i = 0; i < set_.size(); ++i)
    if (set_[i] == selected_ && ranks_[i]) return &*ranks_[i];
  return nullptr;
}

void EventLeaderboardMenu::Update() {
  Menu<EventLeaderboardMenu>::Update();
  if (!event_) return;
  if (shouldDownloadRanks_) {
    // Lowered before the call, so one request goes out per raised flag and not one per frame.
    shouldDownloadRanks_ = false;
    DownloadRanks();
  }
  // The tabs were made for the old nation: the screen closes rather than show them wrong.
  if ((ZarnNet::GlobalSettings::nation() != currentNation_ || ZarnNet::GlobalSettings::region() != currentRegion_) &&
      !MenuTransition::isTransitioning()) {
    // Taken over before Close, so the frames that follow see no difference and do not close the
    // screen a second time. While a transition runs, the check simply waits for a later frame.
    currentNation_ = ZarnNet::GlobalSettings::nation();
    currentRegion_ = ZarnNet::GlobalSettings::region();
    Close();
  }
}

void EventLeaderboardMenu::DownloadRanks() {
  // The answer may come after the screen is gone, so the callbacks hold a handle and look the menu
  // up again.
  engine::Handle<engine::Component> self(this);
  (isOverall_ ? RaceEventRanks::DownloadOverallLeaderboardRanks(self, *event_, false)
              : RaceEventRanks::DownloadTrackLeaderboardRanks(self, *event_, trackIndex_, false))
      .Then([self](const std::vector<BoardRank>& answer) {
        auto* menu = static_cast<EventLeaderboardMenu*>(self.Get());
        if (!menu) return;
        // Set before ShowBoard, whose UpdateButtons reads it. Until then a tab tap only changes
        // the selection, and ShowBoard below loads whichever tab is selected by the time the
        // answer arrives.
        menu->didDownloadRanks_ = true;
        // Matched by position: global, national, regional.
        for (size_t i = 0; i < menu->ranks_.size() && i < answer.size(); ++i) menu->ranks_[i] = answer[i];
        menu->UpdateTabRanks();
        menu->ShowBoard();
      })
      .Fail([self](const Tessolt::Value& failure) {
        if (auto* menu = static_cast<EventLeaderboardMenu*>(self.Get()))
          menu->ShowMessage(ZarnothUtils::ErrorUtil::GetUserMessage(failure));
      });
}

// Loads the page for the current tab and mode. It clears the old rows at once and shows the
// loading text until the loader answers; a second call before that makes the loader drop the
// first.
void EventLeaderboardMenu::ShowBoard() {
  const BoardRank* rank = SelectedRank();
  // Must come before UpdateButtons and Ask, which both read showTopPlayers_. The choice is stored,
  // so it outlasts this call until a tab tap or the find-me button resets it.
  if (Page::ForcesTop(selected_, rank)) showTopPlayers_ = true;
  UpdateButtons();
  const Page::Request request = Page::Ask(showTopPlayers_, rank);
  // The loader works out the same request from the same inputs; this copy is kept for the status
  // line, and that is why the callback ignores its second argument.
  aroundMyTime_ = request.aroundMyTime;
  const std::string board =
      Page::Board(*event_, isOverall_, trackIndex_, selected_, currentNation_, currentRegion_).ToString();
  // The old rows go before the new load starts, so no stale row can be tapped meanwhile. The
  // children are walked from last to first, which works whether or not Destroy takes a child out
  // of the list at once.
  rows_ = {};
  shownNames_.clear();
  if (rowsRoot)
    for (int i = rowsRoot->transform().childCount() - 1; i >= 0; --i)
      engine::Destroy(&rowsRoot->transform().GetChild(i)->gameObject());
  ShowMessage(LocalizationManager::GetTranslation("General/Loading"));
  engine::Handle<engine::Component> self(this);
  // The rank is passed as a copy, so the loader does not depend on ranks_, which may be replaced
  // while it waits.
  EventLeaderboardLoader::Of(*this).Load(
      {.board = board,
       .showTopPlayers = showTopPlayers_,
       .tabRank = rank ? std::optional<BoardRank>(*rank) : std::nullopt,
       .isOverall = isOverall_},
      [self](EventLeaderboardPage::Rows rows, bool) {
        if (auto* m = static_cast<EventLeaderboardMenu*>(self.Get())) {
          m->rows_ = std::move(rows);
          m->ShowRows();
        }
      },
      [self](const std::string& message) {
        if (auto* m = static_cast<EventLeaderboardMenu*>(self.Get())) m->ShowMessage(message);
      });
}

void EventLeaderboardMenu::ShowRows() {
  // The rank found while building the page replaces the downloaded one, so the tab and the list
  // agree.
  if (rows_.tabRank)
    if (BoardRank* rank = SelectedRank()) {
      rank->rank = *rows_.tabRank;
      UpdateTabRanks();
    }
  // Kept from an earlier page when this one has no best time. Racing and watching a row both pass
  // it on.
  if (rows_.yourBestTime) yourBestTime_ = rows_.yourBestTime;
  if (rows_.nothingFound) {
    ShowMessage(LocalizationManager::GetTranslation("Menus/EventLeaderboard/NothingFound"));
    return;
  }
  ShowMessage({});
  if (!rowsRoot) return;
  auto* parent = engine::AsRect(rowsRoot->transform());
  // The rows from the scroll target on that fit.
  const size_t visible = size_t(kListHeight / kRowHeight);
  for (size_t i = rows_.scrollRow; i < rows_.scores.size() && i < rows_.scrollRow + visible; ++i) {
    const Page::Score& score = rows_.scores[i];
    const int64_t rank = Page::RowRank(rows_, i, selected_);
    const bool valid = Page::IsValidTime(score.time, isOverall_);
    const bool me = rows_.me && *rows_.me == i;
    // Placed by its distance from scrollRow: the first drawn row is at 0, the next at -64. The box
    // is 4 shorter than the step, which leaves a thin gap.
    engine::RectTransform* row = widgets::Box(*parent, {.name = "Score",
                                                        .anchor = {0.5f, 1},
                                                        .position = {0, -kRowHeight * float(i - rows_.scrollRow)},
                                                        .size = {1300, kRowHeight - 4}});
    const Page::Background background = Page::RowBackground(rank, valid, me);
    // The regular background is tested first; the player's own orange and the gold of other marked
    // rows apply only when RowBackground returns something else.
    const engine::Color colour = background == Page::Background::Regular ? engine::Color{0.16f, 0.2f, 0.3f, 0.95f}
                                 : me                                    ? engine::Color{0.85f, 0.55f, 0.15f, 0.95f}
                                                                         : engine::Color{0.75f, 0.65f, 0.2f, 0.95f};
    widgets::Panel(*row, {.color = colour, .plain = true});
    auto label = [&](const char* name, float x, float w, std::string text) {
      widgets::Label(*widgets::Box(*row, {.name = name, .position = {x, 0}, .size = {w, kRowHeight}}),
                     {.fontSize = 32, .text = std::move(text)});
    };
    label("Position", -560, 140, Page::PositionText(rank, valid, selected_));
    // The row index is stored with the name label so that StatusLines can read the text as shown.
    // A handle is used because the label goes when the rows are cleared.
    shownNames_.emplace_back(
        i, engine::Handle<engine::Component>(EventBoardRowName(*row, score, {-120, 0}, {700, kRowHeight}, 32)));
    label("Time", 260, 240, ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(score.time)));
    if (!showsRowButtons()) continue;
    auto rowButton = [&](const char* name, const char* term, float x, bool pressable,
                         void (EventLeaderboardMenu::*onClick)(const Page::Score&)) {
      engine::Button* b = PopupLayout::Button(*row, {.name = name, .position = {x, 0}, .size = {150, kRowHeight - 10}},
                                              LocalizationManager::GetTranslation(term));
      b->SetInteractable(pressable);
      engine::Handle<engine::Component> self(this);
      // The score is captured by value, because rows_ may be replaced while this button still
      // exists.
      b->onClick.AddListener([self, score, onClick] {
        if (self) (static_cast<EventLeaderboardMenu*>(self.Get())->*onClick)(score);
      });
    };
    // Racing needs a valid time and an event that allows another run; watching below needs only
    // the valid time.
    rowButton("VSButton", "Popup/VersusLoadingScreen/VS", 480, valid && mayRaceFrom(i),
              &EventLeaderboardMenu::OnClickVS);
    rowButton("WatchButton", "Menus/EndRaceMenu/Watch", 570, valid, &EventLeaderboardMenu::OnClickWatch);
  }
}

// Besides choosing the boards that offer the buttons, this guarantees that trackIndex_ is inside
// the event's tracks. StartVersus and OnClickWatch index that list without checking again.
bool EventLeaderboardMenu::showsRowButtons() const {
  return event_ && !isOverall_ && trackIndex_ >= 0 && size_t(trackIndex_) < event_->tracks.size() &&
         selected_ != Tab::WorldCup;
}

bool EventLeaderboardMenu::mayRaceFrom(size_t row) const {
  // The row must also have an entry in rows_.ranks, which can differ in length from the scores.
  if (!event_ || !event_->IsActive(ZarnothUtils::TimeUtil::serverTime()) || row >= rows_.ranks.size()) return false;
  // Such events are limited by time used on the track, not by sessions: 540 of 600 seconds used
  // allows another run, 600 of 600 does not.
  if (event_->keepTimeOnExitRace) {
    const auto& stats = PlayerData().events.data.GetEventStats(event_->id, event_->groupId.value_or(std::string()));
    return stats.GetUsedSeconds(trackIndex_) < stats.GetTotalSeconds(trackIndex_);
  }
  return event_->GetSessions(trackIndex_) > 0;
}

// A copy for the race's start arguments; empty when the tab is not in this event's set or its rank
// is missing.
std::optional<BoardRank> EventLeaderboardMenu::FirstRankOf(Tab tab) const {
  for (size_t i = 0; i < set_.size(); ++i)
    if (set_[i] == tab) return ranks_[i];
  return std::nullopt;
}

void EventLeaderboardMenu::BeforeEnter() {
  Menu<EventLeaderboardMenu>::BeforeEnter();
  // Only a return from a race started with markAway downloads the ranks again, since that run may
  // have changed them. Other entries keep the page already shown.
  if (!isAwayOnVersus) return;
  isAwayOnVersus = false;
  shouldDownloadRanks_ = true;
}

void EventLeaderboardMenu::OnClickVS(const Page::Score& score) {
  if (!event_) return;
  // Asked again at the tap, because the event may have ended after the row's button was made
  // pressable.
  if (!event_->IsActive(ZarnothUtils::TimeUtil::serverTime())) {
    AlertPopup::ShowNonLocalized(
        DialogType::Ok, LocalizationManager::GetTranslation("Popup/AlertPopup/EventEndedTitle"),
        LocalizationManager::GetTranslation("Popup/AlertPopup/EventEndedDescription"), "", "", 30);
    return;
  }
  engine::Handle<engine::Component> self(this);
  // Runs at once below and is also given to the top bar as its way back to the race, possibly much
  // later. It therefore holds the score by value and looks up the menu and its event afresh.
  auto enter = [self, score] {
    auto* menu = static_cast<EventLeaderboardMenu*>(self.Get());
    if (!menu || !menu->event_) return;
    const RaceEvent& event = *menu->event_;
    // With no bike required the race starts directly. This is the one path that marks the screen
    // as away, so BeforeEnter refreshes the ranks on return.
    if (!event.hasRequiredBike()) {
      menu->StartVersus(score, true);
      return;
    }
    // From here on the top bar comes back straight to the race, past this check.
    if (const auto& bar = UIServices::Get().topBar)
      if (TopBarView* view = bar())
        view->SetReturnToRace([self, score] {
          if (self) static_cast<EventLeaderboardMenu*>(self.Get())->StartVersus(score, false);
        });
    const int32_t tier = event.requiredBike;
    // The right bike is already equipped, so no question is asked.
    if (PlayerData().equipment.data.bikeTier == tier) {
      menu->StartVersus(score, false);
      return;
    }
    // Puts the bike tier into a translated text: with tier 7, the first {[0]} becomes 7. A text
    // without the marker is returned unchanged.
    auto withTier = [tier](std::string text) {
      const std::string marker = "{[0]}";
      if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(tier));
      return text;
    };
    GenericPopup::ShowNonLocalized(DialogType::YesNo, event.name(),
                                   withTier(LocalizationManager::GetTranslation("Popup/GenericInfo/YouNeedBike")),
                                   withTier(LocalizationManager::GetTranslation("Popup/GenericInfo/EquipBike")),
                                   LocalizationManager::GetTranslation("General/Cancel"))
        .Then([self, score, tier](int32_t answer) {
          // Any answer but yes ends here, as does a screen that closed while the popup was open.
          // After this check self can be used directly in the rest of the callback.
          if (answer != static_cast<int32_t>(DialogResult::Yes) || !self) return;
          // A bike the player does not own cannot be equipped, so the bikes menu opens on it
          // instead of a race. It waits for the main assets; Finally runs after a failed download
          // too, hence the check inside.
          if (!BikeUpgrades().OwnsBike(tier)) {
            DownloadAssets::FinishStartedDownload(self, AssetBundleGroup::main).Finally([tier] {
              if (!DownloadableAssetManager::hasDownloadedMainAssets()) return;
              if (BikesMenu* list = Menu<BikesMenu>::Open()) list->ViewBike(tier, true);
            });
            return;
          }
          // A reference, so the new tier reaches the player's data itself. The equipped and the
          // stored tier are set together and saved before the race starts.
          auto& eq = PlayerData().equipment;
          eq.data.storedEquippedBikeTier = eq.data.bikeTier = tier;
          eq.Save();
          static_cast<EventLeaderboardMenu*>(self.Get())->StartVersus(score, false);
        })
        .Fail([](const Tessolt::Value&) {});
  };
  // Registered before enter runs, because enter may put its shorter way back in its place. In the
  // other order this handler would overwrite that one, and the bike check would be repeated on
  // return.
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar()) view->SetReturnToRace(enter);
  enter();
}

// Starts a new session against the given score on this screen's track. The arguments are filled by
// value before the level's data is read, so the later steps do not need this menu.
void EventLeaderboardMenu::StartVersus(const Page::Score& score, bool markAway) {
  if (!event_) return;
  EventMode::StartArgs args;
  args.raceEvent = *event_;
  args.trackIndex = trackIndex_;
  args.yourBestTime = yourBestTime_;
  // A tab outside the set, or one without a rank, passes an empty BoardRank, so the race gets a
  // value in either case.
  args.globalRank = FirstRankOf(Tab::Global).value_or(BoardRank{});
  args.nationalRank = FirstRankOf(Tab::National).value_or(BoardRank{});
  args.opponentScore = score;
  args.isNewSession = true;
  const std::string levelId = event_->tracks[size_t(trackIndex_)];
  // The level manager hosts the read: the race replaces this screen.
  LevelManager::LoadLevelMeta(engine::Handle<engine::Component>(LevelManager::instance()), levelId)
      .Then([args](const LevelManager::MetaRef& meta) mutable {
        // The lambda is mutable so that its captured arguments can take the level data and then be
        // moved into StartRace.
        args.levelMeta = meta;
        EventMode::StartRace(std::move(args)).Fail([](const Tessolt::Value& reason) {
          engine::Log::Warning("Racing the board's run: " + Tessolt::ValueText(reason));
        });
      })
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Warning("Racing the board's run: " + Tessolt::ValueText(reason));
      });
  if (markAway) isAwayOnVersus = true;
}

void EventLeaderboardMenu::OnClickWatch(const Page::Score& score) {
  if (!event_) return;
  const int fingers = engine::Input::touchCount();
  // Tap receives the number of fingers on the screen and returns the runs to play; an empty result
  // means that this tap starts nothing.
  const std::optional<std::vector<Page::Score>> rows = watching_.Tap(score, fingers);
  if (fingers >= 3) ShowRows();  // the chosen rows' marks
  if (!rows) return;
  // The track's own board id is used whichever tab is selected. It is copied along with the best
  // time and the level, because the level data arrives after this method has returned.
  const std::string board = event_->GetTrackBoardId(trackIndex_).ToString();
  const std::optional<float> best = yourBestTime_;
  const std::string levelId = event_->tracks[size_t(trackIndex_)];
  LevelManager::LoadLevelMeta(engine::Handle<engine::Component>(LevelManager::instance()), levelId)
      .Then([board, best, rows](const LevelManager::MetaRef& meta) {
        PlayLeaderboardMode::WatchRace(board, meta, best, *rows, {}).Fail([](const Tessolt::Value& reason) {
          engine::Log::Warning("Watching the board's runs: " + Tessolt::ValueText(reason));
        });
      })
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Warning("Watching the board's runs: " + Tessolt::ValueText(reason));
      });
}

void EventLeaderboardMenu::ShowMessage(const std::string& text) {
  // An empty text hides the label, so the one message line serves for loading, for errors and for
  // an empty board.
  if (!message) return;
  message->SetText(text);
  message->gameObject().SetActive(!text.empty());
}

void EventLeaderboardMenu::UpdateButtons() {
  // Depends on the selection, its rank, the download flag and the page mode, so it has to run
  // again after any of these change; Init and ShowBoard do that.
  const Page::Buttons buttons = Page::NavigationButtons(selected_, SelectedRank(), didDownloadRanks_, showTopPlayers_);
  if (showTopPlayersButton) showTopPlayersButton->SetActive(buttons.showTop);
  if (showYourPositionButton) showYourPositionButton->SetActive(buttons.showYourPosition);
}

void EventLeaderboardMenu::OnClickTab(Tab tab) {
  // A tab outside this event's set has no rank slot, so the tap is ignored.
  if (std::find(set_.begin(), set_.end(), tab) == set_.end()) return;
  selected_ = tab;
  // Each tab starts around the player's own place, even if the last one showed the top; ShowBoard
  // may still force the top.
  showTopPlayers_ = false;
  for (size_t i = 0; i < std::size(kTabs) && i < tabs.size(); ++i) tabs[i]->SetHighlighted(kTabs[i] == selected_);
  if (didDownloadRanks_) ShowBoard();
}

// Asks for the page around the player. The choice is not final, because ShowBoard goes back to the
// top when ForcesTop says so for this tab and rank.
void EventLeaderboardMenu::OnClickFindMe() {
  showTopPlayers_ = false;
  if (didDownloadRanks_) ShowBoard();
}

void EventLeaderboardMenu::OnClickShowTopOfLeaderboard() {
  // Holds for later loads of this tab, until a tab tap or the find-me button clears it.
  showTopPlayers_ = true;
  if (didDownloadRanks_) ShowBoard();
}

std::vector<std::string> EventLeaderboardMenu::StatusLines() {
  EventLeaderboardMenu* menu = Shown();
  if (!menu || !menu->event_) return {"board closed"};
  const BoardRank* rank = menu->SelectedRank();
  // The first line ends like "rank 12 page around rows 50"; a missing rank or rank 0 reads as "-".
  std::vector<std::string> lines = {fmt::format("board tab {} rank {} page {} rows {}", Page::Name(menu->selected_),
                                                rank && rank->rank > 0 ? std::to_string(rank->rank) : std::string("-"),
                                                menu->aroundMyTime_ ? "around" : "top", menu->rows_.scores.size())};
  const Page::Rows& rows = menu->rows_;
  // A shown row's name as it reads, with its team ("NAME [TEAM]").
  auto nameOf = [menu, &rows](size_t i) {
    // Only drawn rows have a label here. A row outside the visible ones, or one whose label is
    // gone, falls back to the plain user name without a team.
    for (const auto& [row, label] : menu->shownNames_)
      if (row == i && label) return static_cast<const TeamUserNameAndLogoLabel*>(label.Get())->ShownText();
    return rows.scores[i].user.username;
  };
  // Lists every loaded row, not just the nine at most that fit on the screen.
  for (size_t i = 0; i < rows.scores.size(); ++i)
    lines.push_back(fmt::format("{} {} {} {}", Page::RowRank(rows, i, menu->selected_), nameOf(i),
                                ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(rows.scores[i].time)),
                                rows.me && *rows.me == i ? "me" : "other"));
  return lines;
}
