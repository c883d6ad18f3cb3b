/*
 * Lists the race events as cards on two sliding tabs, running and coming ones on the first, ended
 * ones on the second. DownloadEvents clears the old cards and asks for the list, BuildCards turns
 * the answer into cards and starts their own downloads, and ended events with an unclaimed prize
 * get a further rank request. ApplyPastEventRanks then moves the cards that won something to the
 * front of the first tab and may open one event's screen. Update picks the centred card for the
 * info panel and starts a new download when the last one is old enough.
 */
#include "menus/events/EventsMenu.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "core/tween/Tween.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "enginekit/cache/ImageDownloader.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "menus/duels/VersusCard.h"
#include "menus/events/EventCard.h"
#include "menus/events/CardScrollEntry.h"
#include "menus/events/EventContentDownloader.h"
#include "menus/events/EventInfoPopups.h"
#include "menus/events/EventMenuEventInfo.h"
#include "menus/events/EventTracksMenu.h"
#include "menuscene/MenuBackground.h"
#include "net/endpoints/GameEndpoints.h"
#include "progression/events/RaceEventPrizes.h"
#include "progression/events/RaceEventsManager.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/SidewaysScroll.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {
constexpr float kCardSpacing = 50;
constexpr float kViewWidth = 1840;
// Half a view either side, so the first and last cards can reach the middle.
constexpr float kContentPadding = kViewWidth / 2 - EventCard::width / 2;
constexpr const char* kScreen = "events_menu";

// One tab: its root, a sideways scroll view and the strip of cards.
struct TabParts {
  engine::Handle<engine::GameObject> root;
  engine::RectTransform* view = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

// The view serves as both the scroll viewport and the mask, so cards outside it are clipped. The
// root fills its parent and is what the tab animation moves; the view and the card strip go along
// with it.
TabParts BuildTab(engine::RectTransform& parent, const char* name) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  engine::RectTransform* view =
      widgets::Box(*root, {.name = "Scroll", .position = {0, -30}, .size = {kViewWidth, 450}});
  engine::ScrollRect* scroll = widgets::SidewaysScroll(*view);
  view->gameObject().AddComponent<engine::RectMask2D>();
  scroll->viewport = view;
  return {engine::Handle<engine::GameObject>(&root->gameObject()), view, scroll};
}

// Lays a tab's cards out left to right and sizes its strip.
void LayOut(engine::RectTransform* content, const std::vector<engine::Handle<EventCard>>& cards) {
  if (!content) return;
  // With a card width W the padding is 920 - W/2, so the first card's centre lands at 920, the
  // middle of the 1840 wide view, and the next one at 920 + W + 50.
  float x = kContentPadding;
  for (const auto& card : cards) {
    // A card already destroyed takes no slot, so the ones after it close the gap.
    if (!card) continue;
    engine::RectTransform* rt = engine::AsRect(card->transform());
    rt->SetAnchoredPosition({x + EventCard::width / 2, 0});
    x += EventCard::width + kCardSpacing;
  }
  // The loop adds a spacing after the last card too, which is taken off again before the right
  // padding goes on. The clamp keeps the width from going negative when there are no cards.
  content->SetSizeDelta({std::max(x - kCardSpacing + kContentPadding, 0.0f), 0});
}

// Gives the ids in list order, such as "12,15", and "none" for a list without a usable card.
std::string Ids(const std::vector<engine::Handle<EventCard>>& cards) {
  std::string out;
  for (const auto& card : cards) {
    if (!card || !card->raceEvent) continue;
    out += (out.empty() ? "" : ",") + std::to_string(card->raceEvent->id);
  }
  return out.empty() ? "none" : out;
}

// Compares the cards themselves, so calling it on a list that does not hold the card changes
// nothing. ApplyPastEventRanks relies on that and calls it on both lists.
void Remove(std::vector<engine::Handle<EventCard>>& cards, const EventCard* card) {
  std::erase_if(cards, [card](const auto& c) { return c.Get() == card; });
}
}  // namespace

void EventsMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventsMenu>([] {
    MenuShell<EventsMenu> shell({.tint = engine::Color{0.05f, 0.09f, 0.17f, 0.9f}});
    EventsMenu* menu = shell.menu;
    engine::RectTransform* rt = shell.rect;
    menu->isHidingBackgroundScene = true;
    menu->eventTypeText = widgets::Label(
        *widgets::Box(*rt, {.name = "EventType", .anchor = {0.5f, 1}, .position = {0, -185}, .size = {1400, 76}}),
        {.fontSize = 54, .bold = true, .term = "Menus/Events/ActiveAndUpcomingEvents"});
    menu->eventTypeTextSmall = widgets::Label(
        *widgets::Box(
            *rt,
            {.name = "EventTypeSmall", .anchor = {0.5f, 1}, .position = {0, -185}, .size = {800, 70}, .active = false}),
        {.fontSize = 44, .bold = true});
    // Takes the click handler as a pointer to a member function, so the three tabs share one
    // builder and differ only in name, term, place and handler.
    const auto tabButton = [rt, menu](const char* name, const char* term, float x, void (EventsMenu::*click)()) {
      engine::Button* button =
          widgets::Button(*rt, {.box = {.name = name, .anchor = {0.5f, 1}, .position = {x, -285}, .size = {360, 70}},
                                .panel = {.color = {0.2f, 0.32f, 0.55f, 1}, .raycastTarget = true, .plain = true},
                                .label = {.fontSize = 34, .bold = true, .term = term}});
      button->onClick.AddListener([menu, click] { (menu->*click)(); });
      return button;
    };
    tabButton("EventsTab", "Menus/Events/Events", -390, &EventsMenu::OnClickEventsTab);
    tabButton("HistoryTab", "Menus/Events/PastEvents", 0, &EventsMenu::OnClickHistoryTab);
    engine::Button* duelTab = tabButton("DuelTab", "Menus/Events/Duel", 390, &EventsMenu::OnClickDuelTab);
    // The duel button's bright edge goes while it is held.
    engine::RectTransform* edge = widgets::Box(
        duelTab->transform(), {.name = "DuelHighlight", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {360, 8}});
    widgets::Panel(*edge, {.color = {1, 0.82f, 0.25f, 1}, .plain = true});
    duelTab->gameObject().AddComponent<MainMenuVersusButtonHighlight>()->highlight = &edge->gameObject();
    widgets::Button(*rt, {.box = {.name = "InfoButton", .anchor = {0.5f, 1}, .position = {700, -285}, .size = {70, 70}},
                          .panel = {.color = {0.2f, 0.32f, 0.55f, 1}, .raycastTarget = true, .plain = true},
                          .label = {.fontSize = 40, .bold = true, .term = "Menus/Events/InfoButton"}})
        ->onClick.AddListener([menu] { menu->OnClickPopUp(); });

    engine::RectTransform* tabs = widgets::Box(*rt, {.name = "Tabs", .stretch = widgets::Insets{}});
    const TabParts jam = BuildTab(*tabs, "EventsTabRoot");
    const TabParts past = BuildTab(*tabs, "HistoryTabRoot");
    menu->eventsTab = jam.root;
    menu->historyTab = past.root;
    menu->trackJamScrollRectTransform = jam.view;
    menu->trackJamScrollRect = jam.scroll;
    // Cards are parented to the strip inside the scroll view, not to the view itself, so LayOut
    // can size the strip and the scroll can move it.
    menu->jamContent = jam.scroll->content;
    menu->trackHistoryScrollRectTransform = past.view;
    menu->trackHistoryScrollRect = past.scroll;
    menu->flashContent = past.scroll->content;
    // The first tab is the one showing until Init or a click says otherwise. ChangeTab compares
    // against this handle, so it has to be set before the first click.
    menu->currentActiveTab = menu->eventsTab;
    menu->historyTab->SetActive(false);
    // A tab leaving to the left waits at its width's distance; one from the right at the same
    // distance the other side.
    const auto marker = [tabs](const char* name, float x) {
      return engine::Handle<engine::GameObject>(&widgets::Box(*tabs, {.name = name, .position = {x, 0}})->gameObject());
    };
    // The left marker already stands a full offset away, while the right one stands at the centre.
    // That is why code sending a tab to the right adds offscreenOffset to the marker's position
    // and code sending it left does not.
    menu->animationLeft = marker("AnimationLeft", -EventsMenu::offscreenOffset);
    menu->animationCenter = marker("AnimationCenter", 0);
    menu->animationRight = marker("AnimationRight", 0);

    engine::RectTransform* none =
        widgets::Box(*jam.view, {.name = "NoJamsAvailable", .size = {1200, 120}, .active = false});
    widgets::Label(*none, {.fontSize = 44, .term = "Menus/Events/NoEvents"});
    menu->noJamsAvailableObject = engine::Handle<engine::GameObject>(&none->gameObject());

    menu->eventInfo = EventMenuEventInfo::Make(*rt);

    engine::RectTransform* loading =
        widgets::Box(*rt, {.name = "LoadingScreen", .position = {0, 60}, .size = {800, 120}, .active = false});
    widgets::Label(*loading, {.fontSize = 48, .term = "Menus/Events/Loading"});
    menu->loadingScreen = engine::Handle<engine::GameObject>(&loading->gameObject());
    engine::RectTransform* error =
        widgets::Box(*rt, {.name = "ErrorScreen", .position = {0, 60}, .size = {1200, 400}, .active = false});
    widgets::Panel(*error, {.color = {0.02f, 0.03f, 0.07f, 0.9f}, .plain = true});
    menu->errorLabel = widgets::Label(
        *widgets::Box(*error, {.name = "ErrorLabel", .position = {0, 70}, .size = {1100, 160}}), {.fontSize = 44});
    PopupLayout::Button(*error, {.name = "TryAgainButton", .position = {0, -110}, .size = {420, 110}},
                        LocalizationManager::GetTranslation("Menus/Events/TryAgain"))
        ->onClick.AddListener([menu] { menu->OnClickTryAgain(); });
    menu->errorScreen = engine::Handle<engine::GameObject>(&error->gameObject());
    return shell.go;
  });
}

void EventsMenu::Awake() {
  Menu<EventsMenu>::Awake();
  NewDownloadHost();
}

// Requests are tied to a component on this host object, so replacing the host separates one round
// of downloads from the next. The host is a child of the menu and is made in Awake, before
// anything asks for it, and again at each DownloadEvents.
void EventsMenu::NewDownloadHost() {
  if (eventContentDownloader) engine::Destroy(eventContentDownloader.Get());
  engine::Handle<engine::GameObject> host = engine::GameObject::Create("EventContentDownloader");
  host->AddComponent<EventContentDownloader>();
  host->transform().SetParent(&transform(), false);
  eventContentDownloader = host;
}

std::string EventsMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/Events/ActiveAndUpcomingEvents");
}

const std::vector<std::string>& EventsMenu::allowChildrenOfTypes() const {
  static const std::vector<std::string> types{"EventTracksMenu"};
  return types;
}

// Puts the menu on a tab at once, with no slide: the chosen root is activated, the others are
// hidden and parked off to the side. It loads nothing; the cards come from DownloadEvents.
void EventsMenu::Init(EventTabs tab) {
  if (eventInfo) eventInfo->Hide();
  // Exactly one of the two title labels should show, so the large one is switched on together with
  // the small one going off. The duel case does the reverse.
  const auto title = [this](const char* term) {
    if (eventTypeTextSmall) eventTypeTextSmall->gameObject().SetActive(false);
    if (eventTypeText) {
      eventTypeText->gameObject().SetActive(true);
      eventTypeText->SetText(LocalizationManager::GetTranslation(term));
    }
  };
  switch (tab) {
    case EventTabs::Jam:
      currentActiveTabIndex = 0;
      currentActiveTab = eventsTab;
      if (eventsTab) eventsTab->SetActive(true);
      if (historyTab) historyTab->SetActive(false);
      PlaceTab(historyTab, MarkerX(animationRight) + offscreenOffset);
      title("Menus/Events/ActiveAndUpcomingEvents");
      break;
    // Flash has no tab of its own and shares the one for past events.
    case EventTabs::Flash:
    case EventTabs::History:
      currentActiveTabIndex = 1;
      currentActiveTab = historyTab;
      if (historyTab) historyTab->SetActive(true);
      if (eventsTab) eventsTab->SetActive(false);
      PlaceTab(eventsTab, MarkerX(animationLeft));
      title("Menus/Events/PastEvents");
      break;
    case EventTabs::Duel:
      currentActiveTabIndex = 2;
      if (eventsTab) eventsTab->SetActive(false);
      if (historyTab) historyTab->SetActive(false);
      PlaceTab(eventsTab, MarkerX(animationLeft));
      PlaceTab(historyTab, MarkerX(animationLeft));
      if (eventTypeText) eventTypeText->gameObject().SetActive(false);
      if (eventTypeTextSmall) {
        eventTypeTextSmall->gameObject().SetActive(true);
        eventTypeTextSmall->SetText(LocalizationManager::GetTranslation("Menus/Events/Duel"));
      }
      break;
  }
}

void EventsMenu::BeforeEnter() {
  Menu<EventsMenu>::BeforeEnter();
  if (MenuBackground* background = MenuBackground::current()) background->ReturnToCurrentBike();
  // Coming back within downloadEverySeconds of the last request keeps the cards that are already
  // there.
  if (isTimeToDownloadEvents()) DownloadEvents();
}

bool EventsMenu::isTimeToDownloadEvents() const {
  return TimeUtil::IsOlderThanSeconds(lastEventDownloadTime, static_cast<float>(downloadEverySeconds));
}

// Going from the first tab (0) to the second (1) counts as moving right: the old tab heads for the
// left marker while the new one is placed one offset to the right and slides to the centre. Going
// back mirrors this. A null tab or the one already showing returns early, so the click handlers
// can also be used to refresh the current tab.
void EventsMenu::ChangeTab(const engine::Handle<engine::GameObject>& tab, int index) {
  if (!tab || tab.Get() == currentActiveTab.Get()) return;
  if (eventInfo) eventInfo->Hide();
  const bool right = index > currentActiveTabIndex;
  Analytics::EventOnClick(kScreen, right ? "history" : "events");
  // Must be worked out before currentActiveTabIndex changes below, as the direction depends on the
  // index being left.
  const float awayX = right ? MarkerX(animationLeft) : MarkerX(animationRight) + offscreenOffset;
  SlideTab(currentActiveTab, awayX);
  PlaceTab(tab, right ? MarkerX(animationRight) + offscreenOffset : MarkerX(animationLeft));
  tab->SetActive(true);
  SlideTab(tab, MarkerX(animationCenter));
  if (currentActiveTab) currentActiveTab->SetActive(false);
  currentActiveTab = tab;
  currentActiveTabIndex = index;
}

// World position, as are the values PlaceTab and SlideTab set, so markers and tabs can be compared
// without regard to their parents. A missing marker counts as 0.
float EventsMenu::MarkerX(const engine::Handle<engine::GameObject>& marker) {
  return marker ? marker->transform().position().x : 0;
}

void EventsMenu::PlaceTab(const engine::Handle<engine::GameObject>& tab, float x) {
  if (!tab) return;
  // A slide still running would overwrite the new position on its next step.
  engine::Tweens::Kill(tab.Get());
  engine::Vector3 p = tab->transform().position();
  tab->transform().SetPosition({x, p.y, 0});
}

// Moves the tab from where it stands now to x. The start is read once, so a quarter of the eased
// way from 0 to 800 gives 200 however often the position is written. An earlier slide on the same
// tab is ended first, otherwise two tweens would pull it to different places.
void EventsMenu::SlideTab(const engine::Handle<engine::GameObject>& tab, float x) {
  if (!tab) return;
  engine::Tweens::Kill(tab.Get());
  const float from = tab->transform().position().x;
  engine::Tween::Create(tabSlideSeconds,
                        [tab, from, x](float t) {
                          // The tween holds only a handle, and the tab can be destroyed with the
                          // menu before the slide ends.
                          if (!tab) return;
                          // The height is read at each step, so a change of y during the slide is
                          // kept.
                          engine::Vector3 p = tab->transform().position();
                          tab->transform().SetPosition({from + (x - from) * t, p.y, 0});
                        })
      .SetEase(engine::Ease::OutSine)
      .SetTarget(tab.Get())
      .SetUnscaledTime(true);
}

// Runs on a click and again from BuildCards while this tab is the current one. In the second case
// ChangeTab does nothing, and what counts is the fresh title, layout and empty notice.
void EventsMenu::OnClickEventsTab() {
  ChangeTab(eventsTab, 0);
  if (eventTypeTextSmall) eventTypeTextSmall->gameObject().SetActive(false);
  if (eventTypeText) {
    eventTypeText->gameObject().SetActive(true);
    eventTypeText->SetText(LocalizationManager::GetTranslation("Menus/Events/ActiveAndUpcomingEvents"));
  }
  // The strip is laid out from the list on each visit, because cards may have joined or left it
  // since the last one.
  LayOut(jamContent, eventCardActiveEntries);
  if (noJamsAvailableObject) noJamsAvailableObject->SetActive(eventCardActiveEntries.empty());
  if (isTimeToDownloadEvents()) DownloadEvents();
}

void EventsMenu::OnClickHistoryTab() {
  ChangeTab(historyTab, 1);
  if (eventTypeTextSmall) eventTypeTextSmall->gameObject().SetActive(false);
  if (eventTypeText) {
    eventTypeText->gameObject().SetActive(true);
    eventTypeText->SetText(LocalizationManager::GetTranslation("Menus/Events/PastEvents"));
  }
  LayOut(flashContent, eventCardHistoryEntries);
  // The notice speaks for the first tab only; an empty history shows nothing in its place.
  if (noJamsAvailableObject) noJamsAvailableObject->SetActive(false);
  if (isTimeToDownloadEvents()) DownloadEvents();
}

void EventsMenu::OnClickDuelTab() {
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Duel", "This feature is currently disabled in Glimra.", "", "", 30);
}

void EventsMenu::OnClickPopUp() { Popup<JamsInfoPopup>::Open(); }

// Empties both tabs and everything that refers to their cards. Lists, lookup maps, waiting ranks
// and the selection go together, so that no later step finds an entry from the previous listing.
void EventsMenu::ClearCards() {
  for (engine::RectTransform* content : {jamContent, flashContent}) {
    if (!content) continue;
    // A copy of the child list, since destroying children may change the original while it is
    // being walked.
    const std::vector<engine::Transform*> old = content->transform().children();
    for (engine::Transform* child : old) {
      child->gameObject().SetActive(false);
      engine::Destroy(&child->gameObject());
    }
  }
  eventCardActiveEntries.clear();
  eventCardHistoryEntries.clear();
  eventCardsByEventId.clear();
  raceEventsWithPrizesByBoardId.clear();
  // Ranks still waiting for a fade belong to the cards just removed.
  pendingPastRanks_.reset();
  selectedEventCard = {};
}

// Starts a fresh round: the clock is stamped, the old host and cards are dropped, then the list is
// requested. The cards are therefore gone while the loading notice shows, and Update leaves
// selection and info panel alone until BuildCards has finished.
void EventsMenu::DownloadEvents() {
  downloadingEvents = true;
  ++downloadsStarted_;
  // Stamped when the request starts, not when it succeeds, so a failed one does not make the next
  // age check true at once.
  lastEventDownloadTime = DateTime::UtcNow();
  if (loadingScreen) loadingScreen->SetActive(true);
  if (errorScreen) errorScreen->SetActive(false);
  // A new host abandons the old one's pending downloads.
  NewDownloadHost();
  ClearCards();
  // The answer can arrive after the menu is destroyed, so the callbacks hold a handle and test it
  // instead of capturing this.
  const engine::Handle<EventsMenu> self(this);
  ZarnNet::API::Events::GetRaceEvents::SendRequest(
      engine::Handle<engine::Component>(eventContentDownloader->GetComponent<EventContentDownloader>()),
      [](ZarnNet::API::Events::GetRaceEventsRequest& request) { request.live = ZarnNet::API::RaceEvent::live; })
      .Then([self](const std::shared_ptr<ZarnNet::API::Events::GetRaceEventsResponse>& answer) {
        if (!self) return;
        std::vector<std::shared_ptr<RaceEvent>> events;
        if (answer) {
          for (const auto& wire : answer->raceEvents) {
            // Caught for each event separately: one entry that cannot be read costs its own card
            // and a log line, and the rest of the list still shows.
            try {
              events.push_back(std::make_shared<RaceEvent>(RaceEvent::FromJson(*wire.members)));
            } catch (const std::exception& e) {
              engine::Log::Warning(std::string("A listed race event could not be read: ") + e.what());
            }
          }
        }
        self.Get()->BuildCards(std::move(events), TimeUtil::serverTime());
      })
      .Fail([self](const Tessolt::Value& failure) {
        if (!self) return;
        EventsMenu* menu = self.Get();
        if (menu->loadingScreen) menu->loadingScreen->SetActive(false);
        if (menu->errorLabel) menu->errorLabel->SetText(ZarnothUtils::ErrorUtil::GetUserMessage(failure));
        if (menu->errorScreen) menu->errorScreen->SetActive(true);
      });
}

// An event that has not started yet has not ended either, so coming events share the tab with the
// running ones.
bool EventsMenu::BelongsToFirstTab(const RaceEvent& event, const DateTime& now) { return !event.HasEnded(now); }

// Makes a card for each event that has tracks, in sorted order, and starts its level, rank and
// background downloads. These finish later and in no fixed order, so their callbacks keep a handle
// to the card and do nothing once it is gone. The time is passed in once, so that sorting, tab
// choice and the prize check agree on which events have ended.
void EventsMenu::BuildCards(std::vector<std::shared_ptr<RaceEvent>> events, const DateTime& now) {
  if (loadingScreen) loadingScreen->SetActive(false);
  if (errorScreen) errorScreen->SetActive(false);
  ClearCards();
  RaceEventsManager::ForgetFinishedGroups(events);
  RaceEventsManager::Sort(events, now);
  const engine::Handle<engine::Component> host(
      eventContentDownloader ? eventContentDownloader->GetComponent<EventContentDownloader>() : nullptr);
  for (const auto& event : events) {
    if (!event || event->tracks.empty()) continue;
    const bool first = BelongsToFirstTab(*event, now);
    EventCard* card = EventCard::Make(first ? *jamContent : *flashContent);
    const engine::Handle<EventCard> handle(card);
    // Only ended events whose prize is still to be claimed enter the two maps. One leads from a
    // prize board's id to the event, the other from the event's id to its card;
    // ApplyPastEventRanks follows them in that order.
    if (event->HasEnded(now) && event->hasPrizes() && !event->hasClaimedPrize()) {
      eventCardsByEventId[event->id] = handle;
      raceEventsWithPrizesByBoardId[event->GetPrizesBoardId().ToString()] = event;
    }
    card->Init(*event, now);
    card->gameObject().SetActive(true);
    if (host) card->DownloadLevelMetas(host);
    card->cardScrollEntry->isGlowEnabled = first;
    (first ? eventCardActiveEntries : eventCardHistoryEntries).push_back(handle);
    if (!host) continue;
    RaceEventRanks::DownloadOverallLeaderboardRanks(host, *event, false)
        .Then([handle](const std::vector<BoardRank>& ranks) {
          if (!handle) return;
          // The answer may hold fewer than three ranks; a missing one is passed on as a default
          // BoardRank instead of reading past the end.
          const auto at = [&ranks](size_t i) { return i < ranks.size() ? ranks[i] : BoardRank{}; };
          handle.Get()->RefreshOverallRanks(at(0), at(1), at(2));
        })
        .Fail([](const Tessolt::Value&) {});
    // Only warms the image cache for the event's screen.
    if (!event->eventIconUrl.empty())
      ZarnothUtils::ImageDownloader::GetEventIconImage(host, *event).Fail([](const Tessolt::Value&) {});
    if (!event->eventCardBackgroundUrl.empty()) {
      // Stays on until one of the two callbacks below ends it. Success without a texture and
      // failure both fall back to the default background, so the card is not left blank.
      card->SetLoadingSpinner(true);
      ZarnothUtils::ImageDownloader::GetEventCardBackgroundImage(host, *event)
          .Then([handle](const engine::TextureRef& texture) {
            if (!handle) return;
            if (texture)
              handle.Get()->SetCustomBackground(texture);
            else
              handle.Get()->SetDefaultBackground();
            handle.Get()->SetLoadingSpinner(false);
          })
          .Fail([handle, id = event->id](const Tessolt::Value& reason) {
            engine::Log::Warning("Event " + std::to_string(id) + " card background: " + Tessolt::ValueText(reason));
            if (!handle) return;
            handle.Get()->SetDefaultBackground();
            handle.Get()->SetLoadingSpinner(false);
          });
    }
  }
  LayOut(jamContent, eventCardActiveEntries);
  LayOut(flashContent, eventCardHistoryEntries);
  if (!raceEventsWithPrizesByBoardId.empty()) DownloadRanksForPastEvents();
  if (noJamsAvailableObject) noJamsAvailableObject->SetActive(eventCardActiveEntries.empty());
  // Goes through the click handler to refresh the title, layout and notice of the tab being shown;
  // as that tab is already current, nothing slides.
  if (currentActiveTab.Get() == eventsTab.Get())
    OnClickEventsTab();
  else if (currentActiveTab.Get() == historyTab.Get())
    OnClickHistoryTab();
  downloadingEvents = false;
}

// Asks for all prize boards in one request. The answer is matched by board id and not by position,
// so the order of the ids does not matter. Unlike the card downloads, it is tied to the menu
// itself and not to the replaceable host.
void EventsMenu::DownloadRanksForPastEvents() {
  std::vector<std::string> ids;
  for (const auto& [board, _] : raceEventsWithPrizesByBoardId) ids.push_back(board);
  const engine::Handle<EventsMenu> self(this);
  RaceEventRanks::Download(engine::Handle<engine::Component>(this), std::move(ids))
      .Then([self](const std::vector<BoardRank>& ranks) {
        if (!self) return;
        // A quick answer lands while the menu still fades in: it waits for the fade to end
        // rather than never opening the prize's event.
        if (MenuTransition::isTransitioning() && !Popup<>::isShowingPopup()) {
          self.Get()->pendingPastRanks_ = ranks;
          return;
        }
        // The ranks are applied even under a popup, which only keeps the event screen from opening
        // over it.
        self.Get()->ApplyPastEventRanks(ranks, !MenuTransition::isTransitioning() && !Popup<>::isShowingPopup());
      })
      .Fail([self](const Tessolt::Value&) {
        if (self && self.Get()->errorScreen) self.Get()->errorScreen->SetActive(true);
      });
}

// Matches each rank to its event by board, works out the prize for that place, and brings the card
// to the front of the first tab if there is something to claim. Ranks for unknown boards, places
// without a reward and claimed prizes are passed over. mayOpen decides only whether an event
// screen may open; the cards move either way.
void EventsMenu::ApplyPastEventRanks(const std::vector<BoardRank>& ranks, bool mayOpen) {
  for (const BoardRank& rank : ranks) {
    const auto found = raceEventsWithPrizesByBoardId.find(rank.boardId);
    if (found == raceEventsWithPrizesByBoardId.end() || !found->second) continue;
    const RaceEvent& event = *found->second;
    const MergedEventPrize prize = RaceEventPrizes::GetMergedEventPrizesForRank(event, rank.rank, rank.totalPlayers);
    if (!prize.hasReward() || event.hasClaimedPrize()) continue;
    const auto card = eventCardsByEventId.find(event.id);
    if (card == eventCardsByEventId.end() || !card->second) continue;
    EventCard* c = card->second.Get();
    c->transform().SetParent(&jamContent->transform(), false);
    c->transform().SetSiblingIndex(0);
    // Taken out of both lists before it is inserted, so the card cannot appear twice if its rank
    // comes in more than once.
    Remove(eventCardHistoryEntries, c);
    Remove(eventCardActiveEntries, c);
    // Each winner goes to the front, so the last one ends up first: winners 12 and then 15 give
    // the order 15, 12. The screen that opens is still that of 12, the first one found.
    eventCardActiveEntries.insert(eventCardActiveEntries.begin(), card->second);
    c->hasUnclaimedPrizes = true;
    if (mayOpen && !openedForPrize_) {
      openedForPrize_ = true;
      ++eventScreensOpened_;
      // A copy, because the assets may finish loading after ClearCards has dropped the map that
      // shares ownership of the event.
      const RaceEvent open = event;
      DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(this), AssetBundleGroup::main, true)
          .Then([open] { EventTracksMenu::OpenFor(open); })
          .Fail([](const Tessolt::Value&) {});
    }
  }
  // The flag limits one answer to one opened screen; clearing it here lets the next answer open
  // one again.
  openedForPrize_ = false;
  // Both strips are laid out again, as a card that moved leaves a gap in one and needs room in the
  // other.
  LayOut(jamContent, eventCardActiveEntries);
  LayOut(flashContent, eventCardHistoryEntries);
  if (noJamsAvailableObject && currentActiveTabIndex == 0)
    noJamsAvailableObject->SetActive(eventCardActiveEntries.empty());
}

// Applies ranks kept back during a fade first, then follows the scrolling: each card of the
// current tab is told where the view's centre is, and the one reporting itself centred becomes the
// selection for the info panel.
void EventsMenu::Update() {
  if (pendingPastRanks_ && !MenuTransition::isTransitioning()) {
    // Moved out and reset before use, so the same answer is not applied again on the next frame.
    const std::vector<BoardRank> ranks = std::move(*pendingPastRanks_);
    pendingPastRanks_.reset();
    ApplyPastEventRanks(ranks, !Popup<>::isShowingPopup());
  }
  if (downloadingEvents) return;
  const bool past = currentActiveTabIndex != 0;
  const auto& cards = past ? eventCardHistoryEntries : eventCardActiveEntries;
  engine::RectTransform* view = past ? trackHistoryScrollRectTransform : trackJamScrollRectTransform;
  engine::ScrollRect* scroll = past ? trackHistoryScrollRect : trackJamScrollRect;
  if (view) {
    engine::Vector3 corners[4];
    view->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle: x of -920 and 920
    // gives 0.
    const engine::Vector3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
    for (const auto& card : cards) {
      if (!card || !card->cardScrollEntry) continue;
      card->cardScrollEntry->UpdateScrollPosition(centre);
      // With no card centred, as between two cards in a scroll, the earlier selection stays.
      if (card->cardScrollEntry->isCentered) selectedEventCard = card;
    }
  }
  if (cards.empty()) {
    if (eventInfo) eventInfo->ClearJamInfo();
  } else if (!(scroll && scroll->dragging()) && eventInfo) {
    eventInfo->ToggleJamInfo(selectedEventCard.Get(), false);
    // The flag is cleared after the refresh, so newly arrived ranks redraw the panel once and not
    // on every frame. Past events skip this step.
    if (!past && selectedEventCard && selectedEventCard->hasDownloadedRanks) {
      eventInfo->RefreshRanks();
      selectedEventCard->hasDownloadedRanks = false;
    }
  }
  if (isTimeToDownloadEvents()) DownloadEvents();
}

// Describes the menu as text: a summary line with the tab, the ids and the selection, then a line
// for each living card, active ones first, and the info panel last. Without a menu the answer is
// the single line "events none".
std::vector<std::string> EventsMenu::StatusLines() {
  EventsMenu* menu = nullptr;
  // Also the menu hidden under the event screen it opened.
  for (EventsMenu* m : engine::FindObjectsOfType<EventsMenu>(true)) menu = m;
  if (!menu) return {"events none"};
  const char* tab = menu->currentActiveTabIndex == 0 ? "events" : menu->currentActiveTabIndex == 1 ? "history" : "duel";
  const EventCard* selected = menu->selectedEventCard.Get();
  std::vector<std::string> lines{"events tab " + std::string(tab) + " active " + Ids(menu->eventCardActiveEntries) +
                                 " past " + Ids(menu->eventCardHistoryEntries) + " selected " +
                                 (selected && selected->raceEvent ? std::to_string(selected->raceEvent->id) : "none")};
  // Read once, so all card lines are written for the same moment.
  const DateTime now = TimeUtil::serverTime();
  for (const auto* list : {&menu->eventCardActiveEntries, &menu->eventCardHistoryEntries})
    for (const auto& card : *list)
      if (card) lines.push_back(card->StatusLine(now));
  lines.push_back(menu->eventInfo ? menu->eventInfo->StatusLine() : "info none");
  return lines;
}
