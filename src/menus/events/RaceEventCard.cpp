/*
 * Shows one race event on the hub and keeps its countdown, badge and background current. Init
 * stores a copy of the event, and Update then calls UpdateCountdown about once a second, which
 * also decides the coming-soon state and, after the end, looks up or requests the player's rank.
 * Answers to requests and popups arrive later, so their callbacks hold a handle to the card and do
 * nothing if it has gone.
 */
#include "menus/events/RaceEventCard.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "enginekit/cache/ImageDownloader.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventCard.h"
#include "menus/events/EventTracksMenu.h"
#include "net/GlobalSettings.h"
#include "progression/events/RaceEventPrizes.h"
#include "progression/events/RaceEventsManager.h"
#include "menus/accounts/LoginPopup.h"
#include "ui/framework/StandardPopups.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

std::string RaceEventCard::TitleOf(const RaceEvent& event) {
  if (event.typeEnum == RaceEvent::Type::Jam) return event.name();
  if (event.typeEnum == RaceEvent::Type::Flash)
    return fmt::format("<color=#ff0000>Flash</color> #<color=#f6ff00>{}</color>", event.eventNumber);
  return "<color=#f6ff00>" + event.name() + "</color>";
}

// The start moment already counts as running and the end moment as ended. For an event from 10:00
// to 12:00, 09:30 gives StartsIn with 30 minutes, 10:00 gives EndsIn with two hours and 12:00
// gives Ended with zero.
std::string RaceEventCard::CountdownText(const RaceEvent& event, const DateTime& now) {
  const char* term = "Menus/Events/Ended";
  TimeSpan span = now - event.endDateTime;
  if (now < event.startDateTime) {
    term = "Menus/Events/StartsIn";
    span = event.startDateTime - now;
  } else if (now < event.endDateTime) {
    term = "Menus/Events/EndsIn";
    span = event.endDateTime - now;
  }
  std::string text = LocalizationManager::GetTranslation(term);
  const std::string marker = "{[0]}", time = TimeUtil::ToUIString(span, -10, true, false);
  // The search resumes after the inserted time, so the inserted text is never scanned again and a
  // translation may hold the marker several times.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + time.size()))
    text.replace(at, marker.size(), time);
  return text;
}

void RaceEventCard::Init(const RaceEvent& event) {
  eventId = event.id;
  raceEvent = event;
  if (title) title->SetText(TitleOf(event));
  // Init may run again on the same card, and the flag keeps a second listener from being added,
  // which would open the event twice per click.
  if (button && !opensTracks) {
    opensTracks = true;
    const engine::Handle<RaceEventCard> self(this);
    button->onClick.AddListener([self] {
      if (self) self.Get()->OnClickOpen();
    });
  }
  if (event.eventCardBackgroundUrl.empty())
    SetDefaultBackground();
  else
    RequestCustomBackground();
  // Clearing the last text makes UpdateCountdown run in full even if the new event happens to have
  // the same countdown text.
  lastCountdownText_.clear();
  UpdateCountdown(TimeUtil::serverTime());
}

void RaceEventCard::SetDefaultBackground() {
  if (overlaysRoot) overlaysRoot->SetActive(false);
  if (!background) return;
  background->gameObject().SetActive(false);
  if (!bgSprites.empty()) {
    const int32_t n = raceEvent ? raceEvent->eventNumber : 0;
    const auto size = static_cast<int32_t>(bgSprites.size());
    // The double remainder keeps the index in range for negative numbers too: with 4 sprites, 6
    // gives 2, and -1 gives -1, then 3.
    background->sprite = bgSprites[static_cast<size_t>(((n % size) + size) % size)];
  }
  background->gameObject().SetActive(true);
  if (overlaysRoot) overlaysRoot->SetActive(true);
}

void RaceEventCard::RequestCustomBackground() {
  if (!raceEvent) return;
  const engine::Handle<RaceEventCard> self(this);
  // The id is copied so that a failure can still be logged after the card is gone.
  const int64_t id = raceEvent->id;
  ZarnothUtils::ImageDownloader::GetEventCardBackgroundImage(engine::Handle<engine::Component>(this), *raceEvent)
      .Then([self](const engine::TextureRef& texture) {
        if (!self) return;
        if (texture)
          self.Get()->SetCustomBackground(texture);
        else
          self.Get()->SetDefaultBackground();
      })
      .Fail([self, id](const Tessolt::Value& reason) {
        engine::Log::Warning("Event " + std::to_string(id) + " card background: " + Tessolt::ValueText(reason));
        if (self) self.Get()->SetDefaultBackground();
      });
}

void RaceEventCard::SetCustomBackground(const engine::TextureRef& texture) {
  if (overlaysRoot) overlaysRoot->SetActive(false);
  if (!background) return;
  background->gameObject().SetActive(false);
  // Without a texture the background stays hidden; RequestCustomBackground picks the default
  // picture in that case.
  if (!texture) return;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "eventCardBackground";
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->pixelsPerUnit = 100;
  background->sprite = sprite;
  background->color = engine::Color::white();
  background->gameObject().SetActive(true);
}

void RaceEventCard::Update() {
  if (!raceEvent) return;
  refreshCounter_ += engine::Time::deltaTime();
  if (refreshCounter_ < refreshTimeRate) return;
  refreshCounter_ = 0;
  UpdateCountdown(TimeUtil::serverTime());
}

void RaceEventCard::UpdateCountdown(const DateTime& now) {
  if (!raceEvent) return;
  const std::string text = CountdownText(*raceEvent, now);
  // Everything below runs only when the visible text changes, so the badge and the rank request
  // follow the text's pace and not each refresh.
  if (text == lastCountdownText_) return;
  lastCountdownText_ = text;
  if (status) status->SetText(text);
  if (comingSoonRoot) comingSoonRoot->SetActive(raceEvent->HasNotStarted(now));
  if (!raceEvent->HasEnded(now)) {
    hasUnclaimedPrizes = false;
    if (unclaimedPrizesRoot) unclaimedPrizesRoot->SetActive(false);
    return;
  }
  const RaceEventsManager::EventRanks cached = RaceEventsManager::GetRank(*raceEvent);
  // Ranks fetched before the end could still have changed, so only those updated after it count as
  // final. Until then the badge stays hidden.
  if (cached.lastUpdated > raceEvent->endDateTime.Ticks()) {
    ShowUnclaimed(cached.globalRank);
    return;
  }
  ShowUnclaimed(std::nullopt);
  if (rankInFlight_) return;
  if (lastRankFailure_ && !TimeUtil::IsOlderThanSeconds(*lastRankFailure_, rankRetrySeconds)) return;
  // Set before the request is made, so even an answer that arrives at once finds the flag set and
  // clears it.
  rankInFlight_ = true;
  ++rankRequests_;
  const engine::Handle<RaceEventCard> self(this);
  RaceEventsManager::GetUpdatedRank(engine::Handle<engine::Component>(this), *raceEvent)
      .Then([self](const RaceEventsManager::EventRanks& ranks) {
        if (!self) return;
        self.Get()->rankInFlight_ = false;
        self.Get()->lastRankFailure_.reset();
        self.Get()->ShowUnclaimed(ranks.globalRank);
      })
      .Fail([self](const Tessolt::Value&) {
        if (!self) return;
        self.Get()->rankInFlight_ = false;
        self.Get()->lastRankFailure_ = DateTime::UtcNow();
      });
}

// No rank means no badge. Otherwise it shows only if the merged prize for this rank holds a reward
// and the event is not yet claimed.
void RaceEventCard::ShowUnclaimed(const std::optional<BoardRank>& rank) {
  bool unclaimed = false;
  if (rank && raceEvent) {
    const MergedEventPrize prize =
        RaceEventPrizes::GetMergedEventPrizesForRank(*raceEvent, rank->rank, rank->totalPlayers);
    unclaimed = prize.hasReward() && !raceEvent->hasClaimedPrize();
  }
  hasUnclaimedPrizes = unclaimed;
  if (unclaimedPrizesRoot) unclaimedPrizesRoot->SetActive(unclaimed);
}

// Login and the nation question both call this method again when done, so every check is repeated
// from the top and the event opens only once none of them stops it.
void RaceEventCard::OnClickOpen() {
  if (!raceEvent || raceEvent->HasNotStarted(TimeUtil::serverTime())) return;
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    if (LoginPopup* login = LoginPopup::Open()) {
      const engine::Handle<RaceEventCard> self(this);
      login->onLoggedIn = [self](bool) {
        if (self) self.Get()->OnClickOpen();
      };
    }
    return;
  }
  const engine::Handle<RaceEventCard> self(this);
  if (EventCard::AskForNation([self] {
        if (self) self.Get()->OnClickOpen();
      }))
    return;
  if (raceEvent->typeEnum == RaceEvent::Type::Unknown)
    AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/UpdateGameEvent");
  EventTracksMenu::OpenFor(*raceEvent);
}
