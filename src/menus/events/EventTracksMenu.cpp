#include "menus/events/EventTracksMenu.h"

#include <fmt/format.h>

#include "core/Log.h"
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
#include "menus/events/EventRaceButton.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/HighscoreManager.h"
#include "race/modes/EventMode.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"

using ZarnothUtils::TimeUtil;

namespace {
std::optional<RaceEvent>& LastViewed() {
  static std::optional<RaceEvent> last;
  return last;
}
}  // namespace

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
}

EventTracksMenu* EventTracksMenu::OpenFor(const RaceEvent& event, Action onComplete) {
  LastViewed() = event;
  EventTracksMenu* menu = Menu<EventTracksMenu>::Open(std::move(onComplete));
  if (menu) menu->Show(event);
  return menu;
}

bool EventTracksMenu::CanRestoreLastViewedEvent() { return LastViewed().has_value(); }

void EventTracksMenu::RestoreLastViewedEvent() {
  if (LastViewed()) Show(*LastViewed());
}

void EventTracksMenu::ForgetLastViewedEvent() { LastViewed().reset(); }

std::string EventTracksMenu::localizedTitle() const { return event_ ? event_->name() : std::string(); }

void EventTracksMenu::Show(const RaceEvent& event) {
  namespace L = PopupLayout;
  event_ = std::make_shared<RaceEvent>(event);
  if (title) title->SetText(event.name());
  if (list_) engine::Destroy(list_.Get());
  trackButtons.clear();
  raceButtons.clear();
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
      if (self) static_cast<EventTracksMenu*>(self.Get())->StartTrack(index).Fail([](const Tessolt::Value&) {});
    });
    trackButtons.push_back(race->raceButton.Get());
    raceButtons.push_back(race);
  }
}

void EventTracksMenu::LoadBestTimes() {
  timeTexts.assign(raceButtons.size(), std::string());
  overallTimeText = "--:--.--";
  overall.Start(static_cast<int32_t>(raceButtons.size()));
  engine::Handle<engine::Component> alive(this);
  const std::shared_ptr<RaceEvent> event = event_;
  for (size_t i = 0; i < raceButtons.size(); ++i) {
    auto settle = [alive, event, i](std::optional<float> best) {
      if (!alive) return;
      auto* menu = static_cast<EventTracksMenu*>(alive.Get());
      if (menu->event_ != event) return;  // another event shown since
      menu->timeTexts[i] =
          best ? ZarnothUtils::RaceTimeUtil::FormatTime(*best, "N/A", "{0}:{1:D2}.{2:D3}") : "--:--.---";
      if (auto total = menu->overall.Settle(best)) menu->overallTimeText = *total;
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
  if (!event_ || isRequestingEnterEvent) return;
  if (EventTracksRules::IsReentryDue(lastFreeSessionsTime, event_->sessionFreeDailyTimeSpan, TimeUtil::serverTime()) &&
      enterGate.CanSend(engine::Time::realtimeSinceStartup()))
    SendEnterRaceEvent();
}

std::string EventTracksMenu::StatusLine() const {
  const char* state = page == Page::Loaded ? "loaded" : page == Page::Error ? "error" : "loading";
  return fmt::format("event {} page {} cards {} time {}", event_ ? std::to_string(event_->id) : std::string("none"),
                     state, raceButtons.size(), overallTimeText);
}

std::vector<std::string> EventTracksMenu::CardLines() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < raceButtons.size(); ++i)
    lines.push_back(fmt::format("track {} {} {} time {}", i, event_->tracks[i], raceButtons[i]->StatusLine(),
                                timeTexts[i].empty() ? "-" : timeTexts[i]));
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

Tessolt::Promise<EventMode*> EventTracksMenu::StartTrack(int32_t trackIndex) {
  Tessolt::Deferred<EventMode*> result;
  if (!event_ || trackIndex < 0 || static_cast<size_t>(trackIndex) >= event_->tracks.size()) {
    result.Reject(Tessolt::Value(std::string("The event has no such track")));
    return result.Promise();
  }
  const RaceEvent event = *event_;  // as entered: the session counts of the answer
  const std::string levelId = event.tracks[static_cast<size_t>(trackIndex)];
  // The level manager hosts the read: this menu may not be active yet.
  LevelManager::LoadLevelMeta(engine::Handle<engine::Component>(LevelManager::instance()), levelId)
      .Then([event, trackIndex, result](const LevelManager::MetaRef& meta) {
        EventMode::StartArgs args;
        args.raceEvent = event;
        args.trackIndex = trackIndex;
        args.levelMeta = meta;
        args.isNewSession = true;
        EventMode::StartRace(std::move(args))
            .Then([result](EventMode* mode) { result.Resolve(mode); })
            .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
      })
      .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  return result.Promise();
}
