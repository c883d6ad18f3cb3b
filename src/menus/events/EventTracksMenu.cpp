/*
 * Runs the screen of one race event: the title, the track carousel, the player's ranks and times,
 * the prizes and the start of a race. Init takes a copy of the event, and BeforeEnter starts
 * separate requests for the level metadata, the enter answer and the ranks. The carousel page
 * needs both the cards and the player's stats, so the first two answers end in TryShowTrackScreen,
 * and Update switches pages from isLoaded and isError. Many callbacks compare event_ by pointer to
 * drop answers for an earlier event. A race click passes the sled offer and the advert step before
 * StartTrack.
 */
#include "menus/events/EventTracksMenu.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/Log.h"
#include "menus/MenuObjects.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "core/Object.h"
#include "core/Time.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "enginekit/cache/ImageDownloader.h"
#include "ui/widgets/SidewaysScroll.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/EventPrizesList.h"
#include "menus/events/EventPrizesMenu.h"
#include "menus/events/EventPrizesScroller.h"
#include "menus/popups/OutsidePopups.h"
#include "menus/events/CardScrollEntry.h"
#include "menus/events/EventContentDownloader.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/EventTrackCard.h"
#include "menus/events/EventTrackInfo.h"
#include "menus/garage/BikesMenu.h"
#include "menuscene/MenuBackground.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "progression/events/RaceEventsManager.h"
#include "race/RaceServices.h"
#include "race/modes/EventMode.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"

using ZarnothUtils::TimeUtil;

namespace {
// For cards 560 wide the padding below comes to 1840 / 2 - 280 = 640, which puts the middle of the
// first card at 640 + 280 = 920, half the view.
constexpr float kViewWidth = 1840;
constexpr float kCardSpacing = 40;
// Half a view either side, so the first and last cards can reach the middle.
constexpr float kContentPadding = kViewWidth / 2 - EventTrackCard::width / 2;

// Wraps the full texture in a sprite of its own. The texture must not be null, which the callers
// check first.
engine::SpriteRef WholePicture(const engine::TextureRef& texture, const char* name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->pixelsPerUnit = 100;
  return sprite;
}

void SetText(engine::Text* label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}
}  // namespace

// The function given to RegisterMenu builds the object tree in code and fills the menu's pointers.
// The three title areas share one place and start inactive, and UpdateTitle shows the one that
// fits the event. The track and error pages start inactive too, as Update switches them. The
// leaderboard and prize menus, which may open as children of this one, are registered along with
// it.
void EventTracksMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventTracksMenu>([] {
    namespace L = PopupLayout;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<EventTracksMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.1f, 0.16f, 0.28f, 1.0f};
    go->AddComponent<engine::PlainColour>();
    auto* menu = go->AddComponent<EventTracksMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    const widgets::BoxDef titleBox{.name = "Title", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {1000, 110}};
    engine::RectTransform* jam = widgets::Box(
        *rt, {.name = "JamTitle", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {1000, 110}, .active = false});
    menu->jamTitle = &jam->gameObject();
    widgets::Label(*widgets::Box(*jam, {.name = "Jam", .position = {-120, 0}, .size = {400, 110}}),
                   {.fontSize = 72, .bold = true, .term = "Menus/Events/Event"});
    menu->jamNumberLabel =
        widgets::Label(*widgets::Box(*jam, {.name = "JamNumber", .position = {260, 0}, .size = {300, 110}}),
                       {.fontSize = 72, .bold = true});
    engine::RectTransform* custom = widgets::Box(*rt, titleBox);
    custom->gameObject().name = "CustomTitle";
    custom->gameObject().SetActive(false);
    menu->customTitle = &custom->gameObject();
    menu->customTitleLabel = widgets::Label(*widgets::Box(*custom, {.name = "Label", .stretch = widgets::Insets{}}),
                                            {.fontSize = 72, .bold = true});
    engine::RectTransform* image = widgets::Box(*rt, titleBox);
    image->gameObject().name = "CustomImageTitle";
    image->gameObject().SetActive(false);
    menu->customImageTitle = &image->gameObject();
    menu->customIconImage = widgets::Panel(*widgets::Box(*image, {.name = "Icon", .stretch = widgets::Insets{}}),
                                           {.plain = true, .preserveAspect = true});
    menu->timeLeftLabel = widgets::Label(
        *widgets::Box(
            *rt, {.name = "TimeLeft", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-60, -110}, .size = {520, 60}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::MiddleRight});
    menu->overallTimeLabel = widgets::Label(
        *widgets::Box(
            *rt, {.name = "OverallTime", .anchor = {0, 1}, .pivot = {0, 1}, .position = {60, -110}, .size = {420, 60}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft, .text = "--:--.--"});
    menu->topRankLabel = widgets::Label(
        *widgets::Box(
            *rt, {.name = "TopRank", .anchor = {0, 1}, .pivot = {0, 1}, .position = {60, -170}, .size = {420, 60}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft, .text = "-"});

    engine::RectTransform* page =
        widgets::Box(*rt, {.name = "TrackPage", .stretch = widgets::Insets{}, .active = false});
    menu->trackPage = &page->gameObject();
    engine::RectTransform* view = widgets::Box(
        *page, {.name = "Carousel", .position = {0, 150}, .size = {kViewWidth, EventTrackCard::height + 20}});
    menu->carousel = widgets::SidewaysScroll(*view);
    menu->carousel->inertia = false;  // the snap brings a card to the middle
    view->gameObject().AddComponent<engine::RectMask2D>();
    menu->carousel->viewport = view;
    menu->carouselView = view;
    menu->content = menu->carousel->content;
    menu->trackInfo = EventTrackInfo::Make(*page);

    engine::Button* prizes = L::Button(
        *page, {.name = "PrizesButton", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-60, -180}, .size = {300, 70}},
        LocalizationManager::GetTranslation("Menus/Events/Prizes"));
    menu->prizesRoot = &prizes->gameObject();
    engine::Handle<engine::Component> owner(menu);
    prizes->onClick.AddListener([owner] {
      if (owner) static_cast<EventTracksMenu*>(owner.Get())->OnClickPrizes();
    });
    menu->prizeArrow = PositionArrow::Make(*widgets::Box(
        prizes->transform(), {.name = "PrizeArrow", .anchor = {0, 0.5f}, .position = {-30, 0}, .size = {30, 50}}));
    engine::Button* overall = L::Button(*page,
                                        {.name = "OverallLeaderboardButton",
                                         .anchor = {1, 1},
                                         .pivot = {1, 1},
                                         .position = {-380, -180},
                                         .size = {300, 70}},
                                        LocalizationManager::GetTranslation("Menus/Events/Overall"));
    overall->onClick.AddListener([owner] {
      if (owner) static_cast<EventTracksMenu*>(owner.Get())->OnClickOverallLeaderboard();
    });
    // The prize screen's list at a smaller scale, in the column beside the carousel.
    menu->scroller = EventPrizesScroller::Make(*page, "PrizeList", 1240, 700, 0.4f);
    if (engine::RectTransform* list = engine::AsRect(menu->scroller->transform())) {
      list->SetAnchorMin({1, 1});
      list->SetAnchorMax({1, 1});
      list->SetPivot({1, 1});
      list->SetAnchoredPosition({-60, -270});
      list->SetLocalScale({0.45f, 0.45f, 1});
    }
    engine::Button* poll = L::Button(
        *page, {.name = "PollButton", .anchor = {0, 1}, .pivot = {0, 1}, .position = {60, -250}, .size = {300, 70}},
        LocalizationManager::GetTranslation("Popup/PollPopup/Vote"));
    poll->onClick.AddListener([owner] {
      if (owner) static_cast<EventTracksMenu*>(owner.Get())->OnClickPoll();
    });
    menu->prizesList = EventPrizesList::Make(*page);
    menu->prizesList->onClickRace = [owner] {
      auto* m = static_cast<EventTracksMenu*>(owner.Get());
      if (m && m->selectedTrackEntry) m->OnClickRace(m->selectedTrackEntry->trackIndex);
    };

    engine::RectTransform* error = widgets::Box(*rt, {.name = "ErrorPage", .size = {1400, 400}, .active = false});
    menu->errorPage = &error->gameObject();
    menu->errorLabel = widgets::Label(
        *widgets::Box(*error, {.name = "Error", .position = {0, 80}, .size = {1400, 160}}), {.fontSize = 40});
    engine::Button* retry = L::Button(*error, {.name = "TryAgainButton", .position = {0, -100}, .size = {420, 100}},
                                      LocalizationManager::GetTranslation("Menus/Events/TryAgain"));
    engine::Handle<engine::Component> self(menu);
    retry->onClick.AddListener([self] {
      if (self) static_cast<EventTracksMenu*>(self.Get())->OnClickTryAgain();
    });
    return go;
  });
  EventLeaderboardMenu::RegisterTemplate();
  EventPrizesMenu::RegisterTemplate();
}

const std::vector<std::string>& EventTracksMenu::allowChildrenOfTypes() const {
  static const std::vector<std::string> types{EventLeaderboardMenu::menuName, EventPrizesMenu::menuName};
  return types;
}

EventTracksMenu* EventTracksMenu::OpenFor(const RaceEvent& event, Action onComplete) {
  EventTracksMenu* menu = Menu<EventTracksMenu>::Open(std::move(onComplete));
  if (menu) menu->Init(event);
  return menu;
}

bool EventTracksMenu::CanRestoreLastViewedEvent() { return Menus().lastViewedEvent != nullptr; }

void EventTracksMenu::RestoreLastViewedEvent() {
  // A copy: Init may replace the record.
  if (auto last = Menus().lastViewedEvent) Init(*last);
}

void EventTracksMenu::ForgetLastViewedEvent() { Menus().lastViewedEvent.reset(); }

std::string EventTracksMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/Events/Title");
}

// Null for an index outside the cards and for a card that is already destroyed, so callers test
// the result and not the index.
EventTrackCard* EventTracksMenu::card(int32_t trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return nullptr;
  return tracks[static_cast<size_t>(trackIndex)].Get();
}

engine::Component* EventTracksMenu::downloader() {
  if (!downloader_) {
    engine::Handle<engine::GameObject> host = engine::GameObject::Create("EventContentDownloader");
    host->AddComponent<EventContentDownloader>();
    host->transform().SetParent(&transform(), false);
    downloader_ = host;
  }
  return downloader_->GetComponent<EventContentDownloader>();
}

// Sets the event without loading its tracks or ranks; BeforeEnter starts those requests and needs
// event_ by then. Each call makes a new event_ object, even for the same event, so answers that
// still carry the previous pointer no longer match. lastViewedEvent is a separate copy, which the
// later user stats don't reach.
void EventTracksMenu::Init(const RaceEvent& event) {
  Menus().lastViewedEvent = std::make_shared<const RaceEvent>(event);
  event_ = std::make_shared<RaceEvent>(event);
  if (prizesList) prizesList->Init(event_);
  UpdateTitle();
  SetText(overallTimeLabel, "--:--.--");
  SetText(topRankLabel, "-");
  trackRanks.clear();
  overallRank = BoardRank{};
  rankRetry = {};
  hasSentPlayerToPrizesMenu = false;
  currentNation = ZarnNet::GlobalSettings::nation();
  currentRegion = ZarnNet::GlobalSettings::region();
  if (prizesRoot) prizesRoot->SetActive(event.hasPrizes());
  if (scroller) {
    // The last event's table goes until this one's rank is in.
    scroller->Refresh(event_, {}, -1, 0, 0);
    scroller->gameObject().SetActive(event.hasPrizes());
  }
  auto& stats = PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
  // RaiseFreeSeconds comes first in the test, so it does its work on the stats in memory even
  // while the player's events aren't loaded. The save needs both its true result and loaded data.
  if (EventTracksRules::RaiseFreeSeconds(stats, event) && PlayerData().events.isLoaded) PlayerData().events.Save();
}

// Does nothing while the menu is inactive; Update calls it once more on its first run to make up
// for that. A jam shows its number, another event without an icon its name, and one with an icon
// waits for the picture.
void EventTracksMenu::UpdateTitle() {
  if (!event_ || !gameObject().activeInHierarchy()) return;
  const RaceEvent& e = *event_;
  auto show = [this](engine::GameObject* which) {
    for (engine::GameObject* area : {jamTitle, customTitle, customImageTitle})
      if (area) area->SetActive(area == which);
  };
  if (e.typeEnum == RaceEvent::Type::Jam) {
    SetText(jamNumberLabel, fmt::format("#{}", e.eventNumber));
    show(jamTitle);
    return;
  }
  // Set even when a picture is expected, because a missing or failed picture falls back to this
  // text.
  SetText(customTitleLabel, e.name());
  if (e.eventIconUrl.empty()) {
    show(customTitle);
    return;
  }
  engine::Handle<engine::Component> self(this);
  ZarnothUtils::ImageDownloader::GetEventIconImage(engine::Handle<engine::Component>(downloader()), e)
      .Then([self](const engine::TextureRef& texture) {
        auto* menu = static_cast<EventTracksMenu*>(self.Get());
        if (!menu) return;
        if (!texture) {
          if (menu->customTitle) menu->customTitle->SetActive(true);
          if (menu->customImageTitle) menu->customImageTitle->SetActive(false);
          return;
        }
        if (menu->customIconImage) menu->customIconImage->sprite = WholePicture(texture, "eventIcon");
        if (menu->customTitle) menu->customTitle->SetActive(false);
        if (menu->customImageTitle) menu->customImageTitle->SetActive(true);
      })
      .Fail([self](const Tessolt::Value& reason) {
        if (const std::string text = Tessolt::ValueText(reason); !text.empty())
          engine::Log::Warning("Event icon: " + text);
        auto* menu = static_cast<EventTracksMenu*>(self.Get());
        if (!menu) return;
        if (menu->customTitle) menu->customTitle->SetActive(true);
        if (menu->customImageTitle) menu->customImageTitle->SetActive(false);
      });
}

// Without a text the label keeps what it had. The page itself is switched by Update, which shows
// the error page only while isLoaded is false, so that flag has to go as well.
void EventTracksMenu::ShowError(const std::optional<std::string>& text) {
  if (text) SetText(errorLabel, *text);
  isLoaded = false;
  isError = true;
}

// Called when the cards are built and when the enter answer comes, in either order: the first call
// finds a part missing and returns, the second opens the page. isError may stay set, as Update
// lets isLoaded win.
void EventTracksMenu::TryShowTrackScreen() {
  if (!event_ || tracks.empty() || !event_->userStats) return;
  isLoaded = true;
}

// An event without tracks is an error straight away, with no request sent. Otherwise the answer
// counts only while the menu is alive and still has the same event_ object.
void EventTracksMenu::LoadLevelMetas() {
  if (!event_) return;
  if (event_->tracks.empty()) {
    ShowError(std::string(noTracksText));
    return;
  }
  engine::Handle<engine::Component> self(this);
  const std::shared_ptr<RaceEvent> event = event_;
  LevelManager::LoadLevelMetas(self, event->tracks)
      .Then([self, event](const LevelManager::MetaMap& metas) {
        auto* menu = static_cast<EventTracksMenu*>(self.Get());
        if (menu && menu->event_ == event) menu->BuildCards(metas);
      })
      .Fail([self, event](const Tessolt::Value& reason) {
        auto* menu = static_cast<EventTracksMenu*>(self.Get());
        if (menu && menu->event_ == event) menu->ShowError(ZarnothUtils::ErrorUtil::GetUserMessage(reason));
      });
}

// Replaces the whole carousel. The old cards, the selection and the single-track metadata go
// first, so they don't mix with the new set. A track without metadata still gets a card, with a
// null meta, which keeps tracks[i] in line with the event's track i.
void EventTracksMenu::BuildCards(const LevelManager::MetaMap& metas) {
  if (!event_ || !content) return;
  const RaceEvent& e = *event_;
  const bool customBackground = !e.trackCardBackgroundUrl.empty();
  for (int i = content->childCount() - 1; i >= 0; --i) engine::Destroy(&content->GetChild(i)->gameObject());
  tracks.clear();
  selectedTrackEntry = {};
  overallLevelMeta.reset();
  if (trackInfo) trackInfo->ToggleTrackInfo(nullptr, true);
  const auto& stats = PlayerData().events.data.GetEventStats(e.id, e.groupId.value_or(std::string()));
  float x = kContentPadding;
  for (size_t i = 0; i < e.tracks.size(); ++i) {
    const std::string& id = e.tracks[i];
    const auto found = metas.find(id);
    LevelManager::MetaRef meta = found == metas.end() ? nullptr : found->second;
    EventTrackCard* track = EventTrackCard::Make(*content);
    track->gameObject().SetActive(true);
    const auto index = static_cast<int32_t>(i);
    // A card is locked when its index is past the started one: with startedTrackIndex 1, tracks 0
    // and 1 are open and track 2 is locked.
    track->Init(event_, index, id, meta, stats.startedTrackIndex < index, showGlobalRanksOnly);
    if (!customBackground) track->ShowDefaultBackground();
    // x is the card's left edge and the position is its middle: cards stand at 920, 1520, 2120 and
    // so on, 600 apart.
    engine::AsRect(track->transform())->SetAnchoredPosition({x + EventTrackCard::width / 2, 0});
    x += EventTrackCard::width + kCardSpacing;
    tracks.emplace_back(track);
    if (e.tracks.size() == 1) overallLevelMeta = meta;
  }
  // The spacing after the last card is taken off again and the right padding added. Three cards
  // give 640 + 3 * 600 - 40 + 640 = 3040, which is 1200 more than the view, just enough to bring
  // the third card to the middle.
  content->SetSizeDelta({std::max(x - kCardSpacing + kContentPadding, 0.0f), 0});
  content->SetAnchoredPosition({0, content->anchoredPosition().y});
  if (customBackground) {
    engine::Handle<engine::Component> self(this);
    ZarnothUtils::ImageDownloader::GetEventTrackCardBackgroundImage(engine::Handle<engine::Component>(downloader()), e)
        .Then([self](const engine::TextureRef& texture) {
          auto* menu = static_cast<EventTracksMenu*>(self.Get());
          if (!menu) return;
          const engine::SpriteRef picture = texture ? WholePicture(texture, "trackCardBackground") : nullptr;
          // The cards share one sprite. The default background was held back while the picture
          // loaded, so a missing picture or a failed load has to set it now.
          for (const auto& t : menu->tracks)
            if (t) picture ? t->SetCustomBackground(picture) : t->ShowDefaultBackground();
        })
        .Fail([self](const Tessolt::Value& reason) {
          engine::Log::Warning("Event track card background: " + Tessolt::ValueText(reason));
          if (auto* menu = static_cast<EventTracksMenu*>(self.Get()))
            for (const auto& t : menu->tracks)
              if (t) t->ShowDefaultBackground();
        });
  }
  // The known ranks go onto the new cards only: the overall rank was taken when they came.
  for (const auto& track : tracks)
    if (track && !trackRanks.empty()) track->UpdateLeaderboardRanks(trackRanks);
  LoadBestTimes();
  CheckRanks();
  TryShowTrackScreen();
}

// Start is told how many tracks to expect, and each load then settles its own track, a failed one
// without a time, so that a failure is counted as well.
void EventTracksMenu::LoadBestTimes() {
  SetText(overallTimeLabel, "--:--.--");
  overall.Start(static_cast<int32_t>(tracks.size()));
  engine::Handle<engine::Component> alive(this);
  const std::shared_ptr<RaceEvent> event = event_;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const engine::Handle<EventTrackCard> track = tracks[i];
    auto settle = [alive, event, track](std::optional<float> best) {
      auto* menu = static_cast<EventTracksMenu*>(alive.Get());
      // Rebuilding the cards starts a new count for the same event. The test of the card's handle
      // keeps an answer for a destroyed card out of that count, which the event test alone would
      // let through.
      if (!menu || menu->event_ != event || !track) return;  // another event or other cards since
      track.Get()->SetBestTime(best);
      if (auto total = menu->overall.Settle(best)) {
        SetText(menu->overallTimeLabel, *total);
        // A time that arrived after the rank answer still gets its retry.
        menu->CheckRanks();
      }
    };
    ZarnNet::HighscoreManager::LoadHighscore(alive, event->GetTrackBoardId(static_cast<int32_t>(i)).ToString())
        .Then([settle](const ZarnNet::HighscoreManager::LocalHighscore& h) { settle(h.highscore.time); })
        .Fail([settle](const Tessolt::Value&) { settle(std::nullopt); });
  }
}

// The flags are cleared before the requests because LoadLevelMetas can report an error before it
// returns, for an event without tracks, and a later reset would wipe that out. The requests all
// need event_, so without one nothing is loaded.
void EventTracksMenu::BeforeEnter() {
  Menu<EventTracksMenu>::BeforeEnter();
  if (auto* background = MenuBackground::current()) background->ReturnToCurrentBike();
  isLoaded = false;
  isError = false;
  LoadLevelMetas();
  SendEnterRaceEvent();
  DownloadLeaderboardRanks();
  if (scroller && !scroller->GetPrizeListImage() && event_) {
    engine::Handle<engine::Component> self(this);
    ZarnothUtils::ImageDownloader::GetEventPrizeListImage(self, *event_)
        .Then([self](const engine::TextureRef& texture) {
          auto* menu = static_cast<EventTracksMenu*>(self.Get());
          if (menu && menu->scroller && texture) menu->scroller->SetPrizeListImage(WholePicture(texture, "prizeList"));
        })
        .Fail([](const Tessolt::Value&) {});
  }
}

void EventTracksMenu::OnEnter() {
  Menu<EventTracksMenu>::OnEnter();
  PlayerData().ShowDiskFullIfNeeded();
}

void EventTracksMenu::OnClickPoll() {
  if (auto* poll = Popup<PollPopup>::Open()) poll->Initialize();
}

void EventTracksMenu::OnClickPrizes() {
  if (!event_) {
    AlertPopup::ShowNonLocalized(DialogType::Ok, LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"),
                                 LocalizationManager::GetTranslation("Popup/GenericErrorPopup/ClaimPrizeFail"), "", "",
                                 30);
    return;
  }
  if (auto* prizes = Menu<EventPrizesMenu>::Open()) prizes->Init(event_);
}

void EventTracksMenu::OnClickTryAgain() {
  isLoaded = false;
  if (tracks.empty()) LoadLevelMetas();
  if (event_ && !event_->userStats) SendEnterRaceEvent();
}

// Asks for the track ranks and, from two tracks on, the overall ranks. A single track's rank
// serves as the overall one in ApplyTrackRanks, so the second request is left out there. Failures
// stay silent; CheckRanks and the retry in Update cover a card that has a time but no rank.
void EventTracksMenu::DownloadLeaderboardRanks() {
  if (!event_) return;
  engine::Handle<engine::Component> alive(this);
  const std::shared_ptr<RaceEvent> event = event_;
  auto shown = [alive, event]() -> EventTracksMenu* {
    auto* menu = alive ? static_cast<EventTracksMenu*>(alive.Get()) : nullptr;
    return menu && menu->event_ == event ? menu : nullptr;
  };
  RaceEventRanks::DownloadAllTrackLeaderboardRanks(alive, *event, false)
      .Then([shown](const std::vector<BoardRank>& ranks) {
        if (EventTracksMenu* menu = shown()) menu->ApplyTrackRanks(ranks);
      })
      .Fail([](const Tessolt::Value&) {});
  if (event->tracks.size() < 2) return;
  RaceEventRanks::DownloadOverallLeaderboardRanks(alive, *event, false)
      .Then([shown](const std::vector<BoardRank>& ranks) {
        EventTracksMenu* menu = shown();
        if (!menu) return;
        if (!ranks.empty()) menu->SetOverallRank(ranks.front());
        menu->CheckRanks();
      })
      .Fail([](const Tessolt::Value&) {});
}

// The answer is kept because it can come before the cards do; BuildCards then puts it onto the new
// ones.
void EventTracksMenu::ApplyTrackRanks(const std::vector<BoardRank>& ranks) {
  if (!event_) return;
  trackRanks = ranks;
  for (const auto& track : tracks)
    if (track) track->UpdateLeaderboardRanks(ranks);
  if (event_->tracks.size() == 1 && !ranks.empty()) SetOverallRank(ranks.front());
  CheckRanks();
}

// Spreads the worldwide rank over the screen: the label, the prize list, the arrow and the
// endings. What follows the early return on hasPrizes is for events with prizes, the ending
// notices included. It runs again with later rank answers, so whatever is called here has to bear
// repeated calls.
void EventTracksMenu::SetOverallRank(const BoardRank& global) {
  overallRank = global;
  if (!event_) return;
  if (prizesList) prizesList->OnRankUpdated(global.rank, global.totalPlayers);
  SetText(topRankLabel,
          showGlobalRanksOnly ? global.ToEventUiStringStylized(true) : global.ToEventUIPercentStringStylized(true));
  if (prizesRoot) prizesRoot->SetActive(event_->hasPrizes());
  if (scroller) scroller->gameObject().SetActive(event_->hasPrizes());
  if (!event_->hasPrizes()) return;
  const std::vector<MergedEventPrize> prizes = RaceEventPrizes::GetAllMergedEventPrizes(*event_);
  const MergedEventPrize mine = RaceEventPrizes::GetMergedEventPrizesForRank(*event_, global.rank, global.totalPlayers);
  // The index is the row of the player's merged prize among all the prizes; the arrow and the list
  // both use it. The sign of the improvement picks the arrow: above 0 up, below 0 down, and none
  // at 0.
  const int32_t index = EventPrizeRows::PlayerIndex(prizes, mine);
  auto& events = PlayerData().events;
  auto& stats = events.data.GetEventStats(event_->id, event_->groupId.value_or(std::string()));
  if (prizeArrow) prizeArrow->SetStatus(stats.GetPrizeRankImprovement(index));
  if (events.isLoaded) events.Save();
  if (scroller) scroller->Refresh(event_, prizes, index, global.rank, global.totalPlayers);
  // Endings are announced only for a finished event in which the player has a rank; 0 or less
  // counts as none.
  if (event_->HasEnded(TimeUtil::serverTime()) && global.rank > 0) {
    RaceEventEndings::NotifyChampionshipEnding(*event_, static_cast<int32_t>(global.rank));
    RaceEventEndings::NotifyEventEnding(*event_, static_cast<int32_t>(global.rank));
  }
}

void EventTracksMenu::OnClickOverallLeaderboard() {
  if (!event_) return;
  if (auto* board = Menu<EventLeaderboardMenu>::Open()) board->InitOverall(event_, 0);
}

// Reports to rankRetry whether some card has a time but no rank; one such card is enough. Update
// advances the retry and downloads the ranks again when it falls due.
void EventTracksMenu::CheckRanks() {
  bool timeWithoutRank = false;
  for (const auto& track : tracks) timeWithoutRank |= track && track->hasValidTime() && !track->hasValidRank();
  rankRetry.Check(timeWithoutRank);
}

// One request at a time: the flag is set here and cleared by both the answer and the failure. It
// isn't only for the first entry, as Update calls it again when new free sessions are due.
void EventTracksMenu::SendEnterRaceEvent() {
  if (!event_ || isRequestingEnterEvent) return;
  namespace E = ZarnNet::API::Events;
  // Taken before sending and stored only with a usable answer, so the wait for the next free
  // sessions counts from the request and not from when the answer came.
  const ZarnothUtils::DateTime sample = TimeUtil::serverTimeSample();
  isRequestingEnterEvent = true;
  const RaceEvent& e = *event_;
  const int64_t id = e.id, start = TimeUtil::DateTimeToServerMillis(e.startDateTime);
  const std::string group = e.groupId.value_or(std::string());
  engine::Handle<engine::Component> alive(this);
  std::shared_ptr<RaceEvent> event = event_;
  E::EnterRaceEvent::SendRequest(alive,
                                 [id, start, group](E::EnterRaceEventRequest& r) {
                                   r.eventId = id;
                                   r.groupId = group;
                                   r.startDate = start;
                                   r.limitPlayerCount = true;
                                 })
      .Then([alive, event, sample](const std::shared_ptr<E::EnterRaceEventResponse>& a) {
        if (!alive) return;
        auto* menu = static_cast<EventTracksMenu*>(alive.Get());
        // Cleared before an empty answer is turned away; otherwise no further enter request could
        // be sent.
        menu->isRequestingEnterEvent = false;
        if (!a) return;
        menu->lastFreeSessionsTime = sample;
        menu->enterGate.lastFailure.reset();
        const auto& s = a->userStats;
        // The stats go to the event the request was made for, which the callback keeps alive, even
        // if the menu has moved on to another. The page is opened only if that event is still the
        // menu's own.
        event->userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions, s.boughtSessions,
                                                s.usedSessions, s.didFinish};
        if (menu->event_ == event) menu->TryShowTrackScreen();
      })
      .Fail([alive](const Tessolt::Value&) {
        if (!alive) return;
        auto* menu = static_cast<EventTracksMenu*>(alive.Get());
        menu->isRequestingEnterEvent = false;
        // The failure time lets enterGate hold back the next try, since Update asks on each frame
        // while re-entry is due.
        menu->enterGate.lastFailure = engine::Time::realtimeSinceStartup();
        menu->ShowError(std::nullopt);
      });
}

void EventTracksMenu::Update() {
  if (!event_) return;
  if (trackPage) trackPage->SetActive(isLoaded);
  if (errorPage) errorPage->SetActive(isError && !isLoaded);
  // Init may have run while the menu was inactive, when UpdateTitle skips its work, so the title
  // is set once more here.
  if (!shownOnce_) {
    shownOnce_ = true;
    UpdateTitle();
  }
  const ZarnothUtils::DateTime now = TimeUtil::serverTime();
  if (!isRequestingEnterEvent &&
      EventTracksRules::IsReentryDue(lastFreeSessionsTime, event_->sessionFreeDailyTimeSpan, now) &&
      enterGate.CanSend(engine::Time::realtimeSinceStartup()))
    SendEnterRaceEvent();
  // The national and regional boards depend on these, so the old ranks are cleared from the cards
  // before new ones are asked for. The new values are stored first, and a change therefore
  // triggers one download, not one on each frame.
  if (ZarnNet::GlobalSettings::nation() != currentNation || ZarnNet::GlobalSettings::region() != currentRegion) {
    currentNation = ZarnNet::GlobalSettings::nation();
    currentRegion = ZarnNet::GlobalSettings::region();
    for (const auto& track : tracks)
      if (track) track->ClearLeaderboardRanks();
    DownloadLeaderboardRanks();
  }
  if (rankRetry.Advance(engine::Time::deltaTime())) DownloadLeaderboardRanks();
  // A finish held back for a queued run: the ranks again once it is up.
  if (prizesList && prizesList->isWaitingForUpload && !EventFinish::HasQueuedUpload(*event_)) {
    prizesList->isWaitingForUpload = false;
    DownloadLeaderboardRanks();
  }
  UpdateCarousel();
  timer += engine::Time::deltaTime();
  // Once after the end, so the prize can be claimed on the final rank.
  if (event_->HasEnded(now) && !event_->hasClaimedPrize() && !hasSentPlayerToPrizesMenu) {
    hasSentPlayerToPrizesMenu = true;
    DownloadLeaderboardRanks();
  }
  // One second is taken off instead of setting 0, so the rest carries over: 1.02 leaves 0.02. The
  // time text thus keeps to about one update a second.
  if (timer >= 1) {
    timer -= 1;
    UpdateTimeLeft();
  }
}

// Finds the selected card, eases the nearest one to the middle and tells the info panel. The
// selection changes only when a card reports itself centred, so between two cards the last one
// stays selected. The nearest card is worked out apart from that, as the snap needs a target there
// too.
void EventTracksMenu::UpdateCarousel() {
  if (!carouselView || !content) return;
  engine::Vector3 corners[4];
  carouselView->GetWorldCorners(corners);
  const engine::Vector3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
  EventTrackCard* nearest = nullptr;
  float nearestDistance = 0;
  for (const auto& track : tracks) {
    if (!track || !track->cardScrollEntry) continue;
    track->cardScrollEntry->UpdateScrollPosition(centre);
    if (track->cardScrollEntry->isCentered) selectedTrackEntry = track;
    const float d = std::fabs(track->transform().position().x - centre.x);
    if (!nearest || d < nearestDistance) {
      nearest = track.Get();
      nearestDistance = d;
    }
  }
  const bool dragging = carousel && carousel->dragging();
  // The snap: a released carousel eases its nearest card onto the middle.
  const float dt = engine::Time::deltaTime();
  if (nearest && !dragging && dt > 0) {
    // The distance between cards is measured in world units while the content's position is a
    // local one, so it is divided by the scale. A scale of 0 is replaced by 1 to avoid dividing by
    // it.
    const float scale = content->lossyScale().x != 0 ? content->lossyScale().x : 1;
    const float offset = (centre.x - nearest->transform().position().x) / scale;
    const engine::Vector2 at = content->anchoredPosition();
    // Moves by a share of the distance: at 300 units and dt 1/60 the step is 300 * 10 / 60 = 50.
    // The cap at 1 keeps a frame longer than 0.1 seconds from overshooting, and within half a unit
    // the content rests.
    if (std::fabs(offset) > 0.5f) content->SetAnchoredPosition({at.x + offset * std::min(1.0f, 10 * dt), at.y});
  }
  // Held back during a drag, so the panel doesn't slide away for cards that merely pass the
  // middle.
  if (!tracks.empty() && !dragging && trackInfo) trackInfo->ToggleTrackInfo(selectedTrackEntry.Get(), false);
}

void EventTracksMenu::UpdateTimeLeft() {
  if (!timeLeftLabel) return;
  if (!event_) {
    SetText(timeLeftLabel, "");
    return;
  }
  const ZarnothUtils::DateTime now = TimeUtil::serverTime();
  if (event_->HasEnded(now)) {
    SetText(timeLeftLabel, LocalizationManager::GetTranslation("Menus/CareerMenu/EventCardEndedHeader"));
    return;
  }
  SetText(timeLeftLabel, LocalizationUtil::TranslateSingleParam(
                             "Menus/Events/EndsIn", "[0]", TimeUtil::ToUIString(event_->endDateTime - now, -10, true)));
}

// Parts without a value print as a dash, or as none for the event. Selected is the index of the
// last centred card, which can still be set while another one is being dragged in.
std::string EventTracksMenu::StatusLine() const {
  const char* state = page() == Page::Loaded ? "loaded" : page() == Page::Error ? "error" : "loading";
  const EventTrackCard* selected = selectedTrackEntry.Get();
  return fmt::format("event {} page {} cards {} selected {} time {} rank {}",
                     event_ ? std::to_string(event_->id) : std::string("none"), state, tracks.size(),
                     selected ? std::to_string(selected->trackIndex) : std::string("-"),
                     overallTimeLabel ? overallTimeLabel->text() : std::string("-"), overallRank.ToUiString());
}

std::vector<std::string> EventTracksMenu::CardLines() const {
  std::vector<std::string> lines;
  for (const auto& track : tracks)
    if (track) lines.push_back(track->StatusLine());
  return lines;
}

namespace {
EventTracksMenu* ShownTracksMenu() {
  EventTracksMenu* menu = nullptr;
  for (EventTracksMenu* m : engine::FindObjectsOfType<EventTracksMenu>(false)) menu = m;
  return menu;
}
}  // namespace

std::vector<std::string> EventTracksMenu::StatusLines() {
  EventTracksMenu* menu = ShownTracksMenu();
  if (!menu) return {"event none"};
  std::vector<std::string> lines{menu->StatusLine()};
  // The prize line appears only once the list has rows; a rank of 0 prints as a dash.
  if (const EventPrizesScroller* list = menu->scroller; list && list->NumberOfCells() > 0)
    lines.push_back(fmt::format("eventprizes rank {} rows {}",
                                list->playerRank > 0 ? std::to_string(list->playerRank) : "-", list->RowsText()));
  return lines;
}

std::vector<std::string> EventTracksMenu::CardStatusLines() {
  EventTracksMenu* menu = ShownTracksMenu();
  return menu ? menu->CardLines() : std::vector<std::string>{};
}

// The steps run in a chain: a sled offer if one is due, then the advert step, then StartTrack. The
// later steps hold a handle to the menu and test it, since the menu may be gone by the time a
// popup or an advert is over. A track without a card can't be raced from here.
void EventTracksMenu::OnClickRace(int32_t trackIndex) {
  if (!event_ || trackIndex < 0 || !card(trackIndex)) return;
  const RaceEvent& event = *event_;
  ZarnothUtils::Log::CrashlyticsLog(fmt::format("Click race Event {} trackId {}", event.id, trackIndex),
                                    "EventTracksMenu", ZarnothUtils::LogType::Log);
  auto& events = PlayerData().events;
  events.data.GetEventStats(event.id, event.groupId.value_or(std::string()))
      .SetLastRankForLeaderBoard(trackIndex, card(trackIndex)->ranks.global.rank);
  engine::Handle<engine::Component> self(this);
  // Hands the top bar a way to repeat this click for the same track. It is set before the sled
  // offer, so it is in place whichever way the offer is answered.
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar())
      view->SetReturnToRace([self, trackIndex] {
        if (self) static_cast<EventTracksMenu*>(self.Get())->OnClickRace(trackIndex);
      });

  // The race doesn't depend on the advert's outcome: without an advert hook it starts at once, and
  // with one it starts after success and failure alike. An event without a type passes "events".
  auto start = [self, trackIndex, type = event.type.empty() ? std::string("events") : event.type] {
    auto race = [self, trackIndex] {
      if (self) static_cast<EventTracksMenu*>(self.Get())->StartTrack(trackIndex).Fail([](const Tessolt::Value&) {});
    };
    const auto& ads = RaceServices::Get().adsRaceStarting;
    if (!ads) {
      race();
      return;
    }
    ads(type).Then(race).Fail([race](const Tessolt::Value&) { race(); });
  };
  auto& equipment = PlayerData().equipment;
  const EventTracksRules::SledOffer offer =
      EventTracksRules::OfferSled(event.requiredBike, equipment.data.bikeTier, BikeUpgrades().GetBestOwnedBikeTier());
  // The common end of the sled offer, with or without a popup. The new sled is stored before start
  // runs, so the race begins with it equipped. The sled list opens only after the started asset
  // download has ended, and not if the main assets are still absent.
  auto answer = [self, offer, start](bool yes) {
    const EventTracksRules::SledAnswer a =
        EventTracksRules::AnswerSled(offer, yes, BikeUpgrades().OwnsBike(offer.tier));
    if (a.equip) {
      auto& eq = PlayerData().equipment;
      eq.data.storedEquippedBikeTier = eq.data.bikeTier = *a.equip;
      eq.Save();
    }
    if (a.race) start();
    if (!a.openSledList || !self) return;
    const int32_t tier = offer.tier;
    DownloadAssets::FinishStartedDownload(self, AssetBundleGroup::main).Finally([tier] {
      if (!DownloadableAssetManager::hasDownloadedMainAssets()) return;
      if (BikesMenu* list = Menu<BikesMenu>::Open()) list->ViewBike(tier, true);
    });
  };
  // With nothing to offer the answer is yes without a popup, so AnswerSled decides in this case
  // too.
  if (offer.kind == EventTracksRules::SledOffer::Kind::None) {
    answer(true);
    return;
  }
  // Puts the tier in place of the first marker: with tier 3, "Sled {[0]}" becomes "Sled 3". A text
  // without the marker is returned unchanged.
  auto withTier = [tier = offer.tier](std::string text) {
    const std::string marker = "{[0]}";
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(tier));
    return text;
  };
  const bool required = offer.kind == EventTracksRules::SledOffer::Kind::Required;
  std::string message = LocalizationManager::GetTranslation(required ? "Popup/GenericInfo/YouNeedBike"
                                                                     : "Popup/GenericInfo/YouHaveBetterBike");
  if (required) message = withTier(message);
  // A popup that fails counts as a no, so the click still gets an answer.
  GenericPopup::ShowNonLocalized(
      DialogType::YesNo, event.name(), message,
      withTier(LocalizationManager::GetTranslation("Popup/GenericInfo/EquipBike")),
      LocalizationManager::GetTranslation(required ? "General/Cancel" : "Popup/GDPR/GiveConsentNoThanks"))
      .Then([answer](int32_t result) { answer(result == static_cast<int32_t>(DialogResult::Yes)); })
      .Fail([answer](const Tessolt::Value&) { answer(false); });
}

// Loads the track's metadata and hands the race over to EventMode; the promise passes on the mode
// or the failure of either step. An index outside the event's tracks is rejected at once.
Tessolt::Promise<EventMode*> EventTracksMenu::StartTrack(int32_t trackIndex) {
  Tessolt::Deferred<EventMode*> result;
  if (!event_ || trackIndex < 0 || static_cast<size_t>(trackIndex) >= event_->tracks.size()) {
    result.Reject(Tessolt::Value(std::string("The event has no such track")));
    return result.Promise();
  }
  const RaceEvent event = *event_;  // as entered: the session counts of the answer
  const std::string levelId = event.tracks[static_cast<size_t>(trackIndex)];
  // Before the cards exist (a developer start) the race has no best time and empty ranks.
  const EventTrackCard* shown = card(trackIndex);
  // The time and ranks are copied now, as the card may be changed or gone when the metadata
  // arrives.
  const std::optional<float> best = shown ? shown->yourBestTime : std::nullopt;
  const EventTracksRules::CardRanks ranks = shown ? shown->ranks : EventTracksRules::CardRanks{};
  // The level manager hosts the read: this menu may not be active yet.
  LevelManager::LoadLevelMeta(engine::Handle<engine::Component>(LevelManager::instance()), levelId)
      .Then([event, trackIndex, result, best, ranks](const LevelManager::MetaRef& meta) {
        EventMode::StartArgs args;
        args.raceEvent = event;
        args.trackIndex = trackIndex;
        args.levelMeta = meta;
        args.yourBestTime = best;
        // The regional record goes as the card made it: only shown, never kept.
        args.globalRank = ranks.global;
        args.nationalRank = ranks.national;
        args.isNewSession = true;
        EventMode::StartRace(std::move(args))
            .Then([result](EventMode* mode) { result.Resolve(mode); })
            .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
      })
      .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  return result.Promise();
}
