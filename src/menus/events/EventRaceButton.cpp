/*
 * Decides, frame by frame, which of the stacked race, team and buy buttons a track offers, and
 * sells more racing time or sessions. Make builds the controls, Init binds an event and a track,
 * and from then on Update derives what is shown from the event, the clock and the player's stored
 * seconds. The purchase paths do not switch buttons themselves: they change the stored seconds or
 * the event's userStats, and a later Update picks up the result. Callbacks of buttons, popups and
 * requests hold handles instead of a bare pointer, because the widget may be gone when they run.
 */
#include "menus/events/EventRaceButton.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "race/modes/EventRules.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Teams.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

namespace {

// Returns a reference into the player's own data, so BuyTime's writes through it are what
// events.Save() then stores. An event without a group is looked up with an empty group id.
ZarnNet::Glimra::UserData::RaceEvents::EventStats& StatsOf(const RaceEvent& event) {
  return PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
}

void Show(const engine::Handle<engine::Button>& b, bool on) {
  if (b) b->gameObject().SetActive(on);
}

bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject().activeSelf(); }

// Both purchase requests end here on failure. If the popup cannot be opened, the error is dropped
// silently.
void ShowSessionsError() {
  if (auto* popup = GenericErrorPopup::Open())
    popup->Init(LocalizationManager::GetTranslation("General/Error"),
                LocalizationManager::GetTranslation("General/ConnectionErrorTryAgain"), {});
}

}  // namespace

// Adds the widget to `parent` itself and builds its controls below it. The race, team and buy
// buttons share one position and size, so they would cover each other if shown together; Update
// goes through ShowOnly, whose arguments there never turn on more than one.
EventRaceButton* EventRaceButton::Make(engine::RectTransform& parent) {
  namespace L = PopupLayout;
  auto* self = parent.gameObject().AddComponent<EventRaceButton>();
  engine::Text* label = nullptr;
  self->raceButton = engine::Handle<engine::Button>(
      L::Button(parent, {.name = "RaceButton", .anchor = {0.5f, 0}, .position = {0, 70}, .size = {300, 90}},
                LocalizationManager::GetTranslation("Menus/EndRaceMenu/Race"), &label));
  self->raceLabel = engine::Handle<engine::Text>(label);
  self->raceTeamEventButton = engine::Handle<engine::Button>(
      L::Button(parent, {.name = "RaceTeamButton", .anchor = {0.5f, 0}, .position = {0, 70}, .size = {300, 90}},
                LocalizationManager::GetTranslation("Menus/EndRaceMenu/Race")));
  self->raceTeamEventButton->gameObject().SetActive(false);
  engine::Text* buyLabel = nullptr;
  self->buySessionsButton = engine::Handle<engine::Button>(
      L::Button(parent, {.name = "BuySessionsButton", .anchor = {0.5f, 0}, .position = {0, 70}, .size = {300, 90}}, "",
                &buyLabel));
  // The caption is left blank here. Update writes either the add-time text or the countdown to
  // free sessions.
  self->buySessionsButtonLabel = engine::Handle<engine::Text>(buyLabel);
  self->buySessionsButton->gameObject().SetActive(false);
  self->sessionsLabel = engine::Handle<engine::Text>(widgets::Label(
      *widgets::Box(parent, {.name = "Sessions", .anchor = {0.5f, 0}, .position = {0, 135}, .size = {380, 40}}),
      {.fontSize = 26}));
  engine::Button* clock =
      L::Button(parent, {.name = "ClockButton", .anchor = {1, 0}, .position = {-50, 70}, .size = {70, 70}}, "");
  self->clockNode = engine::Handle<engine::GameObject>(&clock->gameObject());
  self->clockFillerImage = engine::Handle<engine::Graphic>(widgets::Panel(
      *widgets::Box(*engine::AsRect(clock->gameObject()), {.name = "Filler", .stretch = widgets::Insets{8, 8, 8, 8}}),
      {.color = clockNormalColor, .plain = true}));
  self->clockNode->SetActive(false);
  // The listeners test this handle before using the widget, so a click that arrives after its
  // destruction does nothing.
  engine::Handle<engine::Component> alive(self);
  self->buySessionsButton->onClick.AddListener([alive] {
    if (alive) static_cast<EventRaceButton*>(alive.Get())->OnClickBuySessions();
  });
  clock->onClick.AddListener([alive] {
    if (alive) static_cast<EventRaceButton*>(alive.Get())->OnClickClock();
  });
  self->raceTeamEventButton->onClick.AddListener([alive] {
    if (alive) static_cast<EventRaceButton*>(alive.Get())->OnClickBuySessionWithTicket();
  });
  return self;
}

// Rebinds the widget and drops what it remembered about the previous track. For an event without
// teams both race and buy are switched on here; the next Update settles which one stays.
void EventRaceButton::Init(std::shared_ptr<RaceEvent> event, int32_t track, bool endRaceMenu, bool locked) {
  canNotRace = false;
  isLocked = locked;
  if (raceButton) raceButton->SetInteractable(!locked);
  // Read before `event` is moved into raceEvent below, after which the parameter is null.
  const bool team = event && event->isTeamEvent;
  Show(raceButton, !team);
  Show(buySessionsButton, !team);
  Show(raceTeamEventButton, team);
  raceEvent = std::move(event);
  trackIndex = track;
  isEndRaceMenu = endRaceMenu;
  // No real count of 0 or more equals -1, so the next Update that reaches the session branch
  // writes the label and buttons even if the new track has as many sessions as the last one.
  sessions = -1;
  timeUntilFreeSessions = TimeSpan(INT64_MAX);
  // isTimeEvent reads raceEvent, so this has to follow the assignment above.
  if (clockNode) clockNode->SetActive(isTimeEvent());
}

// Restart wins over the event's kind; otherwise a championship zone number of -1 gives the
// new-race term and any other, or no event, gives continue. The chosen term is kept in
// raceLabelTerm even when the label is gone.
void EventRaceButton::ShowRestartText(bool restart) {
  raceLabelTerm = restart                                                  ? "Menus/EventEndRaceMenu/Restart"
                  : raceEvent && raceEvent->championshipZoneNumber() == -1 ? "Menus/EventEndRaceMenu/NewRace"
                                                                           : "Menus/EndRaceMenu/Continue";
  if (raceLabel) raceLabel->SetText(LocalizationManager::GetTranslation(raceLabelTerm));
}

bool EventRaceButton::hasEventEnded() const { return raceEvent && raceEvent->HasEnded(TimeUtil::serverTime()); }

// True when racing is limited by a budget of seconds. An event with unlimited sessions does not
// count, even if it keeps time on exit.
bool EventRaceButton::isTimeEvent() const {
  return raceEvent && raceEvent->keepTimeOnExitRace && !raceEvent->unlimitedSessions;
}

void EventRaceButton::ShowOnly(bool race, bool team, bool buy) {
  Show(raceButton, race);
  Show(raceTeamEventButton, team);
  Show(buySessionsButton, buy);
}

void EventRaceButton::SetSessionsText(const std::string& text) {
  if (sessionsLabel) sessionsLabel->SetText(text);
}

// Checks run from strongest to weakest: an ended event hides every button, then a time event is
// judged by its seconds, and what remains is judged by its session count. Each of the first two
// returns, so later branches cannot bring back a button they hid.
void EventRaceButton::Update() {
  if (!raceEvent) return;
  const RaceEvent& event = *raceEvent;
  if (hasEventEnded()) {
    if (clockNode) clockNode->SetActive(false);
    ShowOnly(false, false, false);
    canNotRace = true;
    SetSessionsText(endedText);
    return;
  }
  UserDataManager& data = PlayerData();
  // The seconds live in the player's events section and are read only once that is loaded. Until
  // then a time event takes the session branch below.
  if (isTimeEvent() && data.didLoadAll && data.events.isLoaded) {
    const auto& stats = StatsOf(event);
    const float used = stats.GetUsedSeconds(trackIndex), total = stats.GetTotalSeconds(trackIndex);
    // Out of time. A team event offers its team button and an event that sells time offers the buy
    // button. Failing both, the race button is disabled, and it stays visible only outside the
    // end-of-race menu.
    if (used >= total) {
      SetSessionsText(outOfTimeText);
      canNotRace = true;
      if (event.isTeamEvent) {
        ShowOnly(false, true, false);
      } else if (event.canBuyMoreTime()) {
        if (buySessionsButtonLabel) buySessionsButtonLabel->SetText(addTimeText);
        ShowOnly(false, false, true);
      } else {
        if (raceButton) raceButton->SetInteractable(false);
        ShowOnly(!isEndRaceMenu, false, false);
      }
      return;
    }
    // With 90 of 120 seconds used the share is 0.75, the angle is 360 - 270 = 90, and the clock
    // already has the warning colour, since the normal one needs a share below 0.75.
    const float share = total > 0 ? used / total : 1.0f;
    clockAngle = 360 - share * 360;
    if (clockFillerImage) clockFillerImage->color = share < 0.75f ? clockNormalColor : clockWarningColor;
    SetSessionsText(LocalizationManager::GetTranslation("Menus/EventTracks/CardRacingLeft") + " " +
                    ZarnothUtils::RaceTimeUtil::FormatShortTime(total - used));
    if (raceButton) raceButton->SetInteractable(!isLocked);
    ShowOnly(!event.isTeamEvent, event.isTeamEvent, false);
    return;
  }
  const int32_t n = event.GetSessions(trackIndex);
  // The label and buttons are rewritten only when the count changes, not every frame.
  if (n != sessions) {
    sessions = n;
    SetSessionsText(n < 1 ? std::string(noSessionsText) : fmt::format(fmt::runtime(sessionsLeftText), n));
    if (event.isTeamEvent) {
      ShowOnly(false, true, false);
    } else {
      // With no sessions left, an event that sells them swaps race for buy. One that sells none
      // (buySessionsCount 0) keeps the race button visible, but the next line disables it.
      ShowOnly(n >= 1 || event.buySessionsCount < 1, false, n == 0 && event.buySessionsCount > 0);
      if (raceButton) raceButton->SetInteractable(n > 0);
    }
  }
  if (n != 0) {
    // Forgets the old countdown, so that the next wait starts from the maximum and its first value
    // is written at once.
    timeUntilFreeSessions = TimeSpan(INT64_MAX);
    return;
  }
  canNotRace = true;
  const TimeSpan t = event.TimeUntilFreeSessions(DateTime::UtcNow());
  // Redraws the countdown only after it has dropped by more than a second. With 600 seconds
  // stored, 599.5 changes nothing and 598.9 is written. The stored maximum lets the first value
  // through.
  if (t < timeUntilFreeSessions - TimeSpan::FromSeconds(1)) {
    timeUntilFreeSessions = t;
    if (buySessionsButtonLabel)
      buySessionsButtonLabel->SetText(newSessionsText + TimeUtil::ToUIString(t, -10, true, false));
  }
}

// Asks before buying. The price is worked out once, here, and captured by value, so the answer is
// charged at the price the popup showed even if the purchase count changes meanwhile.
void EventRaceButton::OnClickBuySessions() {
  if (!raceEvent) return;
  const RaceEvent& event = *raceEvent;
  const bool kept = event.keepTimeOnExitRace;
  // The number of earlier time purchases on this track goes into the count the price is looked up
  // with, which is why BuyTime has to raise it.
  const int32_t count =
      EventRules::PurchaseCount(event, trackIndex, StatsOf(event).GetSecondsPurchaseCount(trackIndex));
  const Price price = event.GetSessionsPrice(count);
  const std::string priceText = price.ToStringWithSprites();
  std::vector<LocalizationParameter> params;
  if (kept)
    params.push_back({"NUM_MINUTES", EventRules::PurchaseSizeText(event.buySessionSeconds)});
  else
    params.push_back({"NUMSESSIONS", std::to_string(event.buySessionsCount)});
  params.push_back({"PRICE", priceText});
  GenericPopup* popup = GenericPopup::Open(DialogType::YesNo, true);
  if (!popup) return;
  engine::Handle<engine::Component> alive(this);
  engine::Handle<engine::Component> popupAlive(popup);
  // Runs while the popup is open and closes it when the event ends. Both handles are tested, as
  // either the widget or the popup may go first.
  popup->onUpdate = [alive, popupAlive] {
    if (alive && popupAlive && static_cast<EventRaceButton*>(alive.Get())->hasEventEnded())
      static_cast<GenericPopup*>(popupAlive.Get())->Close();
  };
  popup
      ->Show(kept ? "Menus/Events/OutOfMinutes" : "Menus/Events/OutOfSessions",
             kept ? "Menus/Events/BuyMoreMinutes" : "Menus/Events/BuyMoreSessions", priceText, std::nullopt, params)
      .Then([alive, kept, price](int32_t answer) {
        if (!alive || static_cast<DialogResult>(answer) != DialogResult::Yes) return;
        auto* self = static_cast<EventRaceButton*>(alive.Get());
        // Closed by the end of the event: nothing is acted on.
        if (self->hasEventEnded()) return;
        const std::string source = self->isEndRaceMenu ? "end_race_menu" : "event_tracks_menu";
        // Too little currency leads to a store offer for this price, and nothing is bought. The
        // player has to press buy again afterwards.
        if (!PlayerData().wallet().CanAfford(price)) {
          if (auto* offers = ShowStoreOffersPopup::Open()) offers->InitGetCurrencyOffer(price);
          return;
        }
        if (kept)
          self->BuyTime(price, source);
        else
          self->BuySessions(price, source);
      });
}

// Time is sold on the device, without a request: the seconds are added to the track's bought total
// and the purchase count goes up by one. With 120 bought and 60 per purchase, the total becomes
// 180. The caller has already checked the event and the wallet.
void EventRaceButton::BuyTime(const Price& price, const std::string& source) {
  RaceEvent& event = *raceEvent;
  auto& stats = StatsOf(event);
  const int32_t count = stats.GetSecondsPurchaseCount(trackIndex);
  stats.SetBoughtSeconds(trackIndex, stats.GetBoughtSeconds(trackIndex) + static_cast<float>(event.buySessionSeconds));
  stats.SetSecondsPurchaseCount(trackIndex, count + 1);
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
  Wallet& wallet = PlayerData().wallet();
  wallet.BuyEventSeconds(event.sessionSeconds, price, event, Wallet::Source{source});
  wallet.Save();
}

// Sessions are sold by the backend, so nothing changes here until it answers.
void EventRaceButton::BuySessions(const Price& price, const std::string& source) {
  namespace K = ZarnNet::API::Keltrin::Events;
  // Copied into locals so that the function filling in the request needs no access to the widget.
  const int64_t eventId = raceEvent->id;
  const int32_t track = trackIndex;
  engine::Handle<engine::Component> alive(this);
  K::BuyRaceEventSessions::SendRequest(alive,
                                       [eventId, track](K::BuyRaceEventSessionsRequest& r) {
                                         r.eventId = eventId;
                                         r.trackIndex = track;
                                       })
      .Then([alive, price, source](const std::shared_ptr<K::BuyRaceEventSessionsResponse>& a) {
        if (!alive || !a) return;
        auto* self = static_cast<EventRaceButton*>(alive.Get());
        const auto& s = a->userStats;
        // Replaces the stats on the shared event, so other holders of the same event see the new
        // counts too.
        self->raceEvent->userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions, s.boughtSessions,
                                                          s.usedSessions, s.didFinish};
        // The wallet is charged only if the backend reports at least one new session. An answer
        // with none still refreshes the stats but costs nothing.
        if (a->newlyBoughtSessions >= 1) {
          Wallet& wallet = PlayerData().wallet();
          wallet.BuyEventSessions(static_cast<int32_t>(a->newlyBoughtSessions), price, *self->raceEvent,
                                  Wallet::Source{source});
          wallet.Save();
        }
      })
      .Fail([](const Tessolt::Value&) { ShowSessionsError(); });
}

// Sends the same request as BuySessions but pays with a team ticket, without asking first. Does
// nothing unless this is a team event and a ticket is left.
void EventRaceButton::OnClickBuySessionWithTicket() {
  if (!raceEvent || !raceEvent->isTeamEvent || PlayerData().teams.data.ticketCount <= 0) return;
  namespace K = ZarnNet::API::Keltrin::Events;
  const int64_t eventId = raceEvent->id;
  const int32_t track = trackIndex;
  engine::Handle<engine::Component> alive(this);
  K::BuyRaceEventSessions::SendRequest(alive,
                                       [eventId, track](K::BuyRaceEventSessionsRequest& r) {
                                         r.eventId = eventId;
                                         r.trackIndex = track;
                                       })
      .Then([alive](const std::shared_ptr<K::BuyRaceEventSessionsResponse>& a) {
        if (!alive || !a) return;
        auto* self = static_cast<EventRaceButton*>(alive.Get());
        const auto& s = a->userStats;
        self->raceEvent->userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions, s.boughtSessions,
                                                          s.usedSessions, s.didFinish};
        // Spent only after an answer has arrived, so a failed request keeps the ticket.
        PlayerData().teams.data.SpendTicket();
      })
      .Fail([](const Tessolt::Value&) { ShowSessionsError(); });
}

// Explains the time budget in a popup. The remaining time is computed at the click and does not
// count down while the popup is open.
void EventRaceButton::OnClickClock() {
  if (!raceEvent) return;
  const auto& stats = StatsOf(*raceEvent);
  const float left = stats.GetTotalSeconds(trackIndex) - stats.GetUsedSeconds(trackIndex);
  GenericPopup::Show(DialogType::Cancel, "Menus/Events/TimeTitle", "Menus/Events/TimeDescription", std::nullopt,
                     std::nullopt, {{"NUM_MINUTES", ZarnothUtils::RaceTimeUtil::FormatShortTime(left)}});
}

// The team button is not reported, so once Update has run a team event reads as hidden for both
// race and buy.
std::string EventRaceButton::StatusLine() const {
  return fmt::format("sessions {} race {} buy {}", sessionsLabel ? sessionsLabel->text() : std::string(),
                     Shown(raceButton) ? "shown" : "hidden", Shown(buySessionsButton) ? "shown" : "hidden");
}
