#include "menus/events/EventTracksMenu.h"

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
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/events/EventLeaderboardMenu.h"
#include "menus/events/EventRaceButton.h"
#include "menus/garage/BikesMenu.h"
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
    menu->title = widgets::Label(
        *widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -160}, .size = {1400, 160}}),
        {.fontSize = 72, .bold = true});
    return go;
  });
  EventLeaderboardMenu::RegisterTemplate();
}

void EventTracksMenu::OnClickLeaderboard(int32_t trackIndex) {
  if (!event_) return;
  if (auto* board = Menu<EventLeaderboardMenu>::Open()) board->InitTrack(event_, trackIndex);
}

EventTracksMenu* EventTracksMenu::OpenFor(const RaceEvent& event, Action onComplete) {
  Menus().lastViewedEvent = std::make_shared<const RaceEvent>(event);
  EventTracksMenu* menu = Menu<EventTracksMenu>::Open(std::move(onComplete));
  if (menu) menu->Show(event);
  return menu;
}

bool EventTracksMenu::CanRestoreLastViewedEvent() { return Menus().lastViewedEvent != nullptr; }

void EventTracksMenu::RestoreLastViewedEvent() {
  // A copy: Show may replace the record.
  if (auto last = Menus().lastViewedEvent) Show(*last);
}

void EventTracksMenu::ForgetLastViewedEvent() { Menus().lastViewedEvent.reset(); }

std::string EventTracksMenu::localizedTitle() const { return event_ ? event_->name() : std::string(); }

void EventTracksMenu::Show(const RaceEvent& event) {
  namespace L = PopupLayout;
  event_ = std::make_shared<RaceEvent>(event);
  if (title) title->SetText(event.name());
  if (list_) engine::Destroy(list_.Get());
  trackButtons.clear();
  raceButtons.clear();
  cardRanks.clear();
  trackRanks.clear();
  overallRank = BoardRank{};
  topRankText = "-";
  rankRetry = {};
  hasSentPlayerToPrizesMenu = false;
  currentNation = ZarnNet::GlobalSettings::nation();
  currentRegion = ZarnNet::GlobalSettings::region();
  auto& stats = PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
  if (EventTracksRules::RaiseFreeSeconds(stats, event) && PlayerData().events.isLoaded) PlayerData().events.Save();
  engine::RectTransform* list =
      widgets::Box(transform(), {.name = "Tracks", .position = {0, -40}, .size = {1200, 800}});
  list_ = engine::Handle<engine::GameObject>(&list->gameObject());
  engine::Handle<engine::Component> self(this);
  for (size_t i = 0; i < event.tracks.size() && i < 4; ++i) {
    const float y = 270.0f - 190.0f * static_cast<float>(i);
    engine::RectTransform* row =
        widgets::Box(*list, {.name = "Track" + std::to_string(i), .position = {0, y}, .size = {1100, 180}});
    widgets::Panel(*row, {.color = {0.16f, 0.24f, 0.4f, 1}, .plain = true});
    widgets::Label(
        *widgets::Box(
            *row, {.name = "Title", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {30, 0}, .size = {560, 80}}),
        {.fontSize = 44, .bold = true, .text = event.tracks[i]});
    engine::RectTransform* widget = widgets::Box(
        *row, {.name = "Race", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-20, 0}, .size = {420, 180}});
    EventRaceButton* race = EventRaceButton::Make(*widget);
    const auto index = static_cast<int32_t>(i);
    race->Init(event_, index, false, false);
    race->raceButton->onClick.AddListener([self, index] {
      if (self) static_cast<EventTracksMenu*>(self.Get())->OnClickRace(index);
    });
    trackButtons.push_back(race->raceButton.Get());
    engine::Button* board = L::Button(*row,
                                      {.name = "LeaderboardButton",
                                       .anchor = {0, 0.5f},
                                       .pivot = {0, 0.5f},
                                       .position = {30, -60},
                                       .size = {300, 56}},
                                      LocalizationManager::GetTranslation("Menus/EventLeaderboard/Leaderboard"));
    board->onClick.AddListener([self, index] {
      if (self) static_cast<EventTracksMenu*>(self.Get())->OnClickLeaderboard(index);
    });
    raceButtons.push_back(race);
  }
  cardRanks.resize(raceButtons.size());
  selectedTrack = raceButtons.empty() ? -1 : 0;
}

void EventTracksMenu::LoadBestTimes() {
  timeTexts.assign(raceButtons.size(), std::string());
  bestTimes.assign(raceButtons.size(), std::nullopt);
  overallTimeText = "--:--.--";
  overall.Start(static_cast<int32_t>(raceButtons.size()));
  engine::Handle<engine::Component> alive(this);
  const std::shared_ptr<RaceEvent> event = event_;
  for (size_t i = 0; i < raceButtons.size(); ++i) {
    auto settle = [alive, event, i](std::optional<float> best) {
      if (!alive) return;
      auto* menu = static_cast<EventTracksMenu*>(alive.Get());
      if (menu->event_ != event) return;  // another event shown since
      menu->bestTimes[i] = best;
      menu->timeTexts[i] =
          best ? ZarnothUtils::RaceTimeUtil::FormatTime(*best, "N/A", "{0}:{1:D2}.{2:D3}") : "--:--.---";
      if (auto total = menu->overall.Settle(best)) {
        menu->overallTimeText = *total;
        // A time that arrived after the rank answer still gets its retry.
        menu->CheckRanks();
      }
    };
    ZarnNet::HighscoreManager::LoadHighscore(alive, event->GetTrackBoardId(static_cast<int32_t>(i)).ToString())
        .Then([settle](const ZarnNet::HighscoreManager::LocalHighscore& h) { settle(h.highscore.time); })
        .Fail([settle](const Tessolt::Value&) { settle(std::nullopt); });
  }
}

void EventTracksMenu::BeforeEnter() {
  Menu<EventTracksMenu>::BeforeEnter();
  page = event_ && event_->userStats ? Page::Loaded : Page::Loading;
  SendEnterRaceEvent();
  LoadBestTimes();
  DownloadLeaderboardRanks();
}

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

void EventTracksMenu::ApplyTrackRanks(const std::vector<BoardRank>& ranks) {
  if (!event_) return;
  trackRanks = ranks;
  auto& stats = PlayerData().events.data.GetEventStats(event_->id, event_->groupId.value_or(std::string()));
  const bool hasRegion = ZarnNet::GlobalSettings::hasRegion();
  for (size_t i = 0; i < cardRanks.size(); ++i)
    cardRanks[i].Apply(ranks, static_cast<int32_t>(i), hasRegion, stats, false);
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
  if (event_->tracks.size() == 1 && !ranks.empty()) SetOverallRank(ranks.front());
  CheckRanks();
}

void EventTracksMenu::SetOverallRank(const BoardRank& global) {
  overallRank = global;
  topRankText = global.ToUiString();
}

void EventTracksMenu::CheckRanks() {
  bool timeWithoutRank = false;
  for (size_t i = 0; i < cardRanks.size() && i < bestTimes.size(); ++i)
    timeWithoutRank |= ZarnothUtils::RaceTimeUtil::IsValid(bestTimes[i]) && !cardRanks[i].valid;
  rankRetry.Check(timeWithoutRank);
}

void EventTracksMenu::SendEnterRaceEvent() {
  if (!event_ || isRequestingEnterEvent) return;
  namespace E = ZarnNet::API::Events;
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
        menu->isRequestingEnterEvent = false;
        if (!a) return;
        menu->lastFreeSessionsTime = sample;
        menu->enterGate.lastFailure.reset();
        const auto& s = a->userStats;
        event->userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions, s.boughtSessions,
                                                s.usedSessions, s.didFinish};
        if (menu->event_ == event) menu->page = Page::Loaded;
      })
      .Fail([alive](const Tessolt::Value&) {
        if (!alive) return;
        auto* menu = static_cast<EventTracksMenu*>(alive.Get());
        menu->isRequestingEnterEvent = false;
        menu->enterGate.lastFailure = engine::Time::realtimeSinceStartup();
        menu->page = Page::Error;
      });
}

void EventTracksMenu::Update() {
  if (!event_) return;
  const ZarnothUtils::DateTime now = TimeUtil::serverTime();
  if (!isRequestingEnterEvent &&
      EventTracksRules::IsReentryDue(lastFreeSessionsTime, event_->sessionFreeDailyTimeSpan, now) &&
      enterGate.CanSend(engine::Time::realtimeSinceStartup()))
    SendEnterRaceEvent();
  if (ZarnNet::GlobalSettings::nation() != currentNation || ZarnNet::GlobalSettings::region() != currentRegion) {
    currentNation = ZarnNet::GlobalSettings::nation();
    currentRegion = ZarnNet::GlobalSettings::region();
    for (auto& ranks : cardRanks) ranks.ClearLabels();
    DownloadLeaderboardRanks();
  }
  if (rankRetry.Advance(engine::Time::deltaTime())) DownloadLeaderboardRanks();
  // Once after the end, so the prize can be claimed on the final rank.
  if (event_->HasEnded(now) && !event_->hasClaimedPrize() && !hasSentPlayerToPrizesMenu) {
    hasSentPlayerToPrizesMenu = true;
    DownloadLeaderboardRanks();
  }
}

std::string EventTracksMenu::StatusLine() const {
  const char* state = page == Page::Loaded ? "loaded" : page == Page::Error ? "error" : "loading";
  return fmt::format("event {} page {} cards {} selected {} time {} rank {}",
                     event_ ? std::to_string(event_->id) : std::string("none"), state, raceButtons.size(),
                     selectedTrack < 0 ? std::string("-") : std::to_string(selectedTrack), overallTimeText,
                     topRankText);
}

std::vector<std::string> EventTracksMenu::CardLines() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < raceButtons.size(); ++i)
    lines.push_back(fmt::format("track {} {} {} time {} rank {} arrow {}", i, event_->tracks[i],
                                raceButtons[i]->StatusLine(), timeTexts[i].empty() ? "-" : timeTexts[i],
                                cardRanks[i].text.empty() ? "-" : cardRanks[i].text, cardRanks[i].Arrow()));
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
  return {menu ? menu->StatusLine() : std::string("event none")};
}

std::vector<std::string> EventTracksMenu::CardStatusLines() {
  EventTracksMenu* menu = ShownTracksMenu();
  return menu ? menu->CardLines() : std::vector<std::string>{};
}

void EventTracksMenu::OnClickRace(int32_t trackIndex) {
  if (!event_ || trackIndex < 0 || static_cast<size_t>(trackIndex) >= cardRanks.size()) return;
  const RaceEvent& event = *event_;
  ZarnothUtils::Log::CrashlyticsLog(fmt::format("Click race Event {} trackId {}", event.id, trackIndex),
                                    "EventTracksMenu", ZarnothUtils::LogType::Log);
  auto& events = PlayerData().events;
  events.data.GetEventStats(event.id, event.groupId.value_or(std::string()))
      .SetLastRankForLeaderBoard(trackIndex, cardRanks[static_cast<size_t>(trackIndex)].global.rank);
  engine::Handle<engine::Component> self(this);
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar())
      view->SetReturnToRace([self, trackIndex] {
        if (self) static_cast<EventTracksMenu*>(self.Get())->OnClickRace(trackIndex);
      });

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
  if (offer.kind == EventTracksRules::SledOffer::Kind::None) {
    answer(true);
    return;
  }
  auto withTier = [tier = offer.tier](std::string text) {
    const std::string marker = "{[0]}";
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(tier));
    return text;
  };
  const bool required = offer.kind == EventTracksRules::SledOffer::Kind::Required;
  std::string message = LocalizationManager::GetTranslation(required ? "Popup/GenericInfo/YouNeedBike"
                                                                     : "Popup/GenericInfo/YouHaveBetterBike");
  if (required) message = withTier(message);
  GenericPopup::ShowNonLocalized(
      DialogType::YesNo, event.name(), message,
      withTier(LocalizationManager::GetTranslation("Popup/GenericInfo/EquipBike")),
      LocalizationManager::GetTranslation(required ? "General/Cancel" : "Popup/GDPR/GiveConsentNoThanks"))
      .Then([answer](int32_t result) { answer(result == static_cast<int32_t>(DialogResult::Yes)); })
      .Fail([answer](const Tessolt::Value&) { answer(false); });
}

Tessolt::Promise<EventMode*> EventTracksMenu::StartTrack(int32_t trackIndex) {
  Tessolt::Deferred<EventMode*> result;
  if (!event_ || trackIndex < 0 || static_cast<size_t>(trackIndex) >= event_->tracks.size()) {
    result.Reject(Tessolt::Value(std::string("The event has no such track")));
    return result.Promise();
  }
  const RaceEvent event = *event_;  // as entered: the session counts of the answer
  const std::string levelId = event.tracks[static_cast<size_t>(trackIndex)];
  const auto i = static_cast<size_t>(trackIndex);
  const std::optional<float> best = i < bestTimes.size() ? bestTimes[i] : std::nullopt;
  const EventTracksRules::CardRanks ranks = i < cardRanks.size() ? cardRanks[i] : EventTracksRules::CardRanks{};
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
