/*
 * Fills the panel from the current event card and slides it in and out. ToggleJamInfo stores the
 * new card, hides the panel, writes the card's details while it is out of view and shows it again.
 * Details come from UpdateTrackInfo once per card change, while RefreshState follows the clock and
 * is repeated by Update on a timer. The card is held through a handle, so the methods look it up
 * afresh and do nothing, or show a dash, when it is gone. `isVisible` records where the panel is
 * heading, not where it is, and a single tween carries the movement.
 */
#include "menus/events/EventMenuEventInfo.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventCard.h"
#include "net/GlobalSettings.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/RaceEvent.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {
// The terms write their parameter as "{[0]}".
std::string WithParameter(const std::string& term, const std::string& value) {
  return LocalizationUtil::TranslateSingleParam(term, "[0]", value);
}

std::string WithParameter(const std::string& term, int64_t value) { return WithParameter(term, std::to_string(value)); }

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}

void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetActive(const engine::Handle<engine::Text>& label, bool on) {
  if (label) label->gameObject().SetActive(on);
}

// The start counts as running and the end does not, which matches the `ended` test in
// RefreshState.
bool IsRunning(const RaceEvent& e, const DateTime& now) { return now >= e.startDateTime && now < e.endDateTime; }
}  // namespace

EventMenuEventInfo* EventMenuEventInfo::Make(engine::RectTransform& parent) {
  engine::RectTransform* rt = widgets::Box(
      parent, {.name = "EventInfo", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 40}, .size = {1500, 200}});
  auto* info = rt->gameObject().AddComponent<EventMenuEventInfo>();
  // The inner body is what moves, not the box around it. It fills that box, so an anchored
  // position of {0, 0} is its resting place and {2000, 0} is far to the right, wherever the outer
  // box stands.
  engine::RectTransform* body = widgets::Box(*rt, {.name = "Body", .stretch = widgets::Insets{}});
  widgets::Panel(*body, {.color = {0.04f, 0.07f, 0.14f, 0.85f}, .plain = true});
  info->root = body;
  // Labels hang from the left edge at mid-height, so `at` is measured from there: x from the edge,
  // y up or down from the middle.
  const auto label = [](engine::RectTransform& in, const char* name, engine::Vector2 at, float w, float size,
                        bool bold = false) {
    return engine::Handle<engine::Text>(widgets::Label(
        *widgets::Box(in, {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = at, .size = {w, 60}}),
        {.fontSize = size, .alignment = engine::TextAnchor::MiddleLeft, .bold = bold}));
  };
  info->jamNumberLabel = label(*body, "JamNumber", {40, 62}, 220, 40, true);
  info->jamNameLabel = label(*body, "JamName", {260, 62}, 560, 48, true);
  // Shares its place with the two jam labels: those run from 40 to 260 and 260 to 820, this one
  // from 40 to 820. UpdateTrackInfo shows one set or the other.
  info->customNameLabel = label(*body, "EventName", {40, 62}, 780, 48, true);
  info->trackCountText = label(*body, "Tracks", {40, 0}, 300, 32);
  info->sessionsText = label(*body, "Sessions", {340, 0}, 400, 32);

  engine::RectTransform* sled = widgets::Box(
      *body, {.name = "Sled", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {40, -62}, .size = {420, 60}});
  info->sledGroup = engine::Handle<engine::GameObject>(&sled->gameObject());
  info->sledImage = widgets::Icon(
      *widgets::Box(*sled, {.name = "SledImage", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {52, 52}}),
      "throttle");
  info->sledText = label(*sled, "SledText", {64, 0}, 350, 30);

  // World, nation and region over the values; the nation's flag beside them.
  const char* captions[] = {"Menus/Events/RankWorld", "Menus/Events/RankNation", "Menus/Events/RankRegion"};
  const char* names[] = {"GlobalRank", "NationalRank", "RegionalRank"};
  engine::Handle<engine::Text>* ranks[] = {&info->globalRankLabel, &info->nationalRankLabel, &info->regionalRankLabel};
  // The columns start at 760, 885 and 1010. The last is 120 wide and ends at 1130, 20 short of the
  // button's left edge at 1150 in the 1500 wide panel. A wider column or a fourth one would run
  // under the button.
  for (int i = 0; i < 3; ++i) {
    // Left of the open button (which starts 350 from the right edge).
    const float x = 760 + 125.0f * static_cast<float>(i);
    label(*body, (std::string(names[i]) + "Caption").c_str(), {x, 40}, 120, 24)
        ->SetText(LocalizationUtil::Translate(captions[i]));
    *ranks[i] = label(*body, names[i], {x, -10}, 120, 30, true);
    (*ranks[i])->SetText("-");
  }
  // Starts at 885, the x of the nation's column. It is a plain image until UpdateTrackInfo adds
  // the flag component.
  info->flag = widgets::Panel(
      *widgets::Box(
          *body, {.name = "Flag", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {885, -62}, .size = {60, 40}}),
      {.plain = true});

  engine::RectTransform* prizes = widgets::Box(
      *body, {.name = "Prizes", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {480, -62}, .size = {340, 60}});
  info->prizesGroup = engine::Handle<engine::GameObject>(&prizes->gameObject());
  widgets::Icon(
      *widgets::Box(*prizes, {.name = "PrizesIcon", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {52, 52}}),
      "trophy");
  label(*prizes, "PrizesInfo", {64, 0}, 270, 30)->SetText(LocalizationUtil::Translate("Menus/Events/HasPrizes"));

  engine::Text* buttonLabel = nullptr;
  info->openButton = widgets::Button(
      *body,
      {.box = {.name = "OpenButton", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-30, 0}, .size = {320, 130}},
       .panel = {.color = {0.98f, 0.55f, 0.1f, 1}, .raycastTarget = true, .plain = true},
       .label = {.fontSize = 46, .bold = true, .term = openTerm}},
      &buttonLabel);
  info->openButtonLabel = buttonLabel;
  // The listener holds a handle instead of a bare pointer, so a click that comes after the
  // component is gone does nothing.
  const engine::Handle<EventMenuEventInfo> self(info);
  info->openButton->onClick.AddListener([self] {
    if (self) self.Get()->OnClickOpen();
  });
  return info;
}

// The event in the card's `eventInfo` wins over the card's own. The pointer leads into data the
// card holds, so fetch it again when needed and don't keep it across a card change.
const RaceEvent* EventMenuEventInfo::event() const {
  const EventCard* card = currentEventCard_.Get();
  if (!card) return nullptr;
  if (card->eventInfo.raceEvent) return &*card->eventInfo.raceEvent;
  return card->raceEvent ? &*card->raceEvent : nullptr;
}

void EventMenuEventInfo::ToggleJamInfo(EventCard* card, bool instant) {
  // -1 stands for no card as well as a card without an event.
  const int64_t id = card && card->raceEvent ? card->raceEvent->id : -1;
  // The same card counts as new when its event id has changed, so a card that was given another
  // event is drawn again. Clearing an already empty panel ends here too.
  if (currentEventCard_.Get() == card && (!card || id == currentEventId_)) return;
  currentEventCard_ = card;
  currentEventId_ = id;
  if (instant) {
    if (!card) {
      Hide({}, true);
      return;
    }
    // The details are written before Show. If the panel is already visible, Show only refreshes
    // the button and the content changes in place.
    UpdateTrackInfo();
    Show({}, true);
    return;
  }
  const engine::Handle<EventMenuEventInfo> self(this);
  // If the panel is already hidden or still sliding out, Hide runs this callback at once. The
  // newest card is then filled in and the panel turns back from wherever it is. With a null card
  // it stays hidden.
  Hide([self] {
    EventMenuEventInfo* info = self.Get();
    if (!info || !info->currentEventCard_) return;
    info->UpdateTrackInfo();
    info->Show();
  });
}

void EventMenuEventInfo::ClearJamInfo() {
  const engine::Handle<EventMenuEventInfo> self(this);
  // The card is dropped when the slide ends, not before, so the panel keeps its event while it is
  // still moving out.
  Hide([self] {
    if (EventMenuEventInfo* info = self.Get()) {
      info->currentEventId_ = -1;
      info->currentEventCard_ = {};
    }
  });
}

void EventMenuEventInfo::MoveTo(const engine::Vector3& to, std::function<void()> onDone, bool instant) {
  // One move at a time: two running tweens would both write the position and pull the panel
  // between them.
  if (tween_.IsActive()) tween_.Kill();
  if (!root) {
    // Callers chain their next step on `onDone`, so it runs even when there is nothing to move.
    if (onDone) onDone();
    return;
  }
  // The layout owns a rect's local position: move it by its anchored one.
  if (instant) {
    root->SetAnchoredPosition({to.x, to.y});
    if (onDone) onDone();
    return;
  }
  const engine::Handle<engine::RectTransform> moved = root;
  // Starting from the present position keeps a reversed slide from jumping. From x = 0 to 2000, t
  // = 0.5 puts the panel at 1000.
  const engine::Vector2 from = root->anchoredPosition();
  const engine::Vector2 end{to.x, to.y};
  tween_ = engine::Tween::Create(moveSeconds, [moved, from, end](float t) {
             if (engine::RectTransform* r = moved.Get()) r->SetAnchoredPosition(from + (end - from) * t);
           }).OnComplete(std::move(onDone));
}

void EventMenuEventInfo::Show(std::function<void()> onDone, bool instant) {
  // Runs before the visibility test, so calling Show on a visible panel still brings the button up
  // to date.
  RefreshState();
  if (isVisible) {
    if (onDone) onDone();
    return;
  }
  // Set when the slide starts. A second Show during the slide calls its `onDone` at once, without
  // waiting for the first to arrive.
  isVisible = true;
  MoveTo(visiblePosition, std::move(onDone), instant);
}

void EventMenuEventInfo::Hide(std::function<void()> onDone, bool instant) {
  if (!isVisible) {
    if (onDone) onDone();
    return;
  }
  isVisible = false;
  MoveTo(hiddenPosition, std::move(onDone), instant);
}

void EventMenuEventInfo::Update() {
  if (!event()) return;
  // Time adds up only while there is an event. `count_` starts at 1, above the 0.33 limit, so the
  // first Update with an event refreshes immediately; after that it takes about 20 frames at 60
  // frames a second.
  count_ += engine::Time::deltaTime();
  if (count_ < refreshTimeRate) return;
  count_ = 0;
  RefreshState();
}

void EventMenuEventInfo::RefreshState() { RefreshState(TimeUtil::serverTime()); }

// Splits time in three. For an event from 10:00 to 12:00, 9:59 is upcoming, 10:00 is running and
// 12:00 has ended.
void EventMenuEventInfo::RefreshState(const DateTime& now) {
  const RaceEvent* e = event();
  if (!e) return;
  const bool upcoming = now < e->startDateTime;
  const bool ended = now >= e->endDateTime;
  // The button stays pressable after the end, as it then leads to the results or the claim.
  if (openButton) openButton->SetInteractable(!upcoming);
  if (upcoming) {
    buttonTerm_ = upcomingTerm;
    if (openButtonLabel) openButtonLabel->color = engine::Color::white();
  } else {
    if (sledImage) sledImage->color = ended ? inactiveColor : engine::Color::white();
    if (sledText) sledText->color = ended ? sledInactiveColor : sledActiveColor;
    if (openButtonLabel) openButtonLabel->color = engine::Color::black();
    // An unclaimed prize matters only after the end: a running event says open either way. This
    // class just reads the flag, so it has to be set from outside before the refresh.
    buttonTerm_ = !ended ? openTerm : hasUnclaimedPrizes ? claimTerm : resultsTerm;
  }
  SetText(openButtonLabel, LocalizationUtil::Translate(buttonTerm_));
}

void EventMenuEventInfo::UpdateTrackInfo() { UpdateTrackInfo(TimeUtil::serverTime()); }

// Writes everything that depends on the card and not on the passing of time, except the prizes,
// which are judged once against `now`.
void EventMenuEventInfo::UpdateTrackInfo(const DateTime& now) {
  const EventCard* card = currentEventCard_.Get();
  const RaceEvent* e = event();
  if (!card || !e) return;
  const bool running = IsRunning(*e, now);
  SetActive(sledGroup, e->hasRequiredBike());
  SetText(sledText, WithParameter(sledTerm, e->requiredBike));
  SetText(trackCountText, WithParameter(tracksTerm, card->eventInfo.trackNumber));
  if (e->unlimitedSessions) {
    sessionsTerm_ = unlimitedTerm;
    // Unlimited play has no number. The zero keeps StatusLine from reporting the previous card's.
    sessionsParameter_ = 0;
    SetText(sessionsText, LocalizationUtil::Translate(unlimitedTerm));
  } else {
    // When the time is kept on leaving a race, the text gives minutes of play, otherwise the
    // number of daily sessions. With 300 seconds and one track the parameter is 5 and the term is
    // the plain minutes one; more tracks take the track term.
    if (e->keepTimeOnExitRace) {
      sessionsTerm_ = card->eventInfo.trackNumber == 1 ? sessionsMinutesTerm : sessionsMinutesTrackTerm;
      sessionsParameter_ = SessionMinutes(e->sessionSeconds);
    } else {
      sessionsTerm_ = sessionsTerm;
      sessionsParameter_ = e->sessionFreeDailyCount;
    }
    SetText(sessionsText, WithParameter(sessionsTerm_, sessionsParameter_));
  }
  // Prizes are announced only while the event runs, not before it starts or after it ends.
  SetActive(prizesGroup, running && e->hasPrizes());
  const bool jam = e->typeEnum == RaceEvent::Type::Jam;
  SetActive(customNameLabel, !jam);
  SetActive(jamNumberLabel, jam);
  SetActive(jamNameLabel, jam);
  if (jam) SetText(jamNumberLabel, WithParameter(jamNumberTerm, card->eventInfo.eventNumber));
  SetText(jam ? jamNameLabel : customNameLabel, card->eventInfo.eventName);
  RefreshRanks();
  if (flag) {
    // The component is added on first use and reused for later cards, so changing cards doesn't
    // stack up flags.
    auto* countryFlag = flag->gameObject().GetComponent<ZarnNet::CountryFlag>();
    if (!countryFlag) {
      countryFlag = flag->gameObject().AddComponent<ZarnNet::CountryFlag>();
      countryFlag->image = flag;
      countryFlag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
    }
    auto nation = std::make_shared<UserNation>();
    nation->id = ZarnNet::GlobalSettings::nation().value_or("");
    countryFlag->SetNation(std::move(nation));
  }
}

void EventMenuEventInfo::RefreshRanks() {
  const EventCard* card = currentEventCard_.Get();
  const auto text = [card](const BoardRank& rank) { return card ? rank.ToUiString() : std::string("-"); };
  SetText(globalRankLabel, text(card ? card->eventInfo.globalRank : BoardRank{}));
  SetText(nationalRankLabel, text(card ? card->eventInfo.nationalRank : BoardRank{}));
  // Without a region the label is left untouched, and so keeps the "-" that Make gave it.
  if (ZarnNet::GlobalSettings::hasRegion())
    SetText(regionalRankLabel, text(card ? card->eventInfo.regionalRank : BoardRank{}));
}

void EventMenuEventInfo::OnClickOpen() {
  EventCard* card = currentEventCard_.Get();
  if (!card) return;
  Analytics::EventOnClick("events_menu", "open");
  card->OnClickOpen();
}

// Rounds to the nearest minute and sends exact halves to the even neighbour: 80 seconds give 1,
// 100 give 2, 90 (1.5) give 2 and 150 (2.5) also give 2. Comparing with 0.5 is exact, because a
// double holds half values without error.
int64_t EventMenuEventInfo::SessionMinutes(int32_t seconds) {
  const double minutes = seconds / 60.0;
  const double below = std::floor(minutes);
  const double rest = minutes - below;
  if (rest > 0.5) return static_cast<int64_t>(below) + 1;
  if (rest < 0.5) return static_cast<int64_t>(below);
  const auto whole = static_cast<int64_t>(below);
  return whole % 2 == 0 ? whole : whole + 1;
}

void EventMenuEventInfo::OnDestroy() {
  // Stops a slide in progress so that it doesn't go on after the component.
  if (tween_.IsActive()) tween_.Kill();
}

std::string EventMenuEventInfo::StatusLine() const {
  const EventCard* c = currentEventCard_.Get();
  const RaceEvent* e = event();
  // A panel that is sliding out already reports none, as `isVisible` drops at the start of the
  // move.
  if (!c || !e || !isVisible) return "info none";
  return "info " + c->eventInfo.eventName + " tracks " + std::to_string(c->eventInfo.trackNumber) + " sessions " +
         sessionsTerm_ + " " + std::to_string(sessionsParameter_) + " button " + buttonTerm_ + " prizes " +
         (prizesGroup && prizesGroup->activeSelf() ? "yes" : "no");
}
