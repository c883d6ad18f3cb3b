/*
 * Decides what a press on the race-again button starts. RefreshText and OnClickRace both compare
 * the time used on this track, kept in the player's event stats, with the event's session length.
 * While time is left the race continues the session; after that a ticket is marked for spending,
 * the used time returns to zero and a new session starts, directly or through the popup's
 * callback. Init has to supply the event mode first, as the methods return early without it.
 */
#include "menus/teams/TeamRaceButton.h"

#include "core/GameObject.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/teams/TeamTicketPopups.h"
#include "race/modes/EventMode.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Teams.h"

namespace {

auto& StatsOf(const RaceEvent& event) {
  return PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
}

// The session's time starts again on this ticket.
void SpendTicketOnTrack(EventMode& m) {
  // A pending flag is set and saved here; ticketCount itself is not changed.
  PlayerData().teams.data.SetPendingTicketSpend(true);
  PlayerData().teams.Save();
  StatsOf(m.raceEvent).SetUsedSeconds(m.trackIndex, 0);
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
}

}  // namespace

const char* TeamRaceButton::LabelTerm(double usedSeconds, std::int64_t sessionSeconds, bool beaten) {
  return usedSeconds >= static_cast<double>(sessionSeconds) && beaten ? "Teams/Teams_teamMenu_newRace"
                                                                      : "Teams/Teams_leaderboard_tryAgain";
}

bool TeamRaceButton::BeatOpponent(std::optional<float> best, std::optional<float> latest,
                                  std::optional<float> opponent) {
  if (!opponent) return true;
  // With a best of 31.2, a latest of 30.8 and an opponent at 31.0, yours becomes 30.8 and the
  // result is true. 31.0 against 31.0 is false, and so is having no time of your own.
  std::optional<float> yours = best;
  if (latest && (!yours || *latest < *yours)) yours = latest;
  return yours && *yours < *opponent;
}

// The unchecked cast holds because Init stores an EventMode in this handle.
EventMode* TeamRaceButton::mode() const { return eventMode ? static_cast<EventMode*>(eventMode.Get()) : nullptr; }

void TeamRaceButton::Init(EventMode& m, engine::Component* endRaceMenu) {
  eventMode = engine::Handle<engine::Component>(&m);
  eventEndRaceMenu = engine::Handle<engine::Component>(endRaceMenu);
}

void TeamRaceButton::RefreshText(bool didBeatOpponent) {
  EventMode* m = mode();
  if (!m) return;
  labelTerm =
      LabelTerm(StatsOf(m->raceEvent).GetUsedSeconds(m->trackIndex), m->raceEvent.sessionSeconds, didBeatOpponent);
  if (raceButtonLabel) raceButtonLabel->SetText(LocalizationManager::GetTranslation(labelTerm));
}

void TeamRaceButton::OnClickRace() {
  EventMode* m = mode();
  if (!m) return;
  const auto& stats = StatsOf(m->raceEvent);
  Analytics::EventOnClick("teams_endscreen", "retry_team_jam", PlayerData().IsUserInATeam() ? m->raceId() : "");
  const bool beaten = BeatOpponent(m->yourBestTimeThisSession, m->yourLatestTime, m->opponentTime());
  if (stats.GetUsedSeconds(m->trackIndex) < static_cast<float>(m->raceEvent.sessionSeconds)) {
    Start(false, beaten);
    return;
  }
  if (PlayerData().teams.data.ticketCount < 1) {
    // The button or its race may be gone when the popup answers, so the callback goes through the
    // handle and fetches the mode again instead of keeping m.
    engine::Handle<TeamRaceButton> self(this);
    if (auto* popup = TeamGetMoreTicketsPopup::Open())
      popup->Init(m->raceEvent, [self, beaten](bool restart) {
        auto* b = self.Get();
        EventMode* mode = b ? b->mode() : nullptr;
        if (!mode) return;
        if (!restart) {
          b->RefreshText(beaten);
          return;
        }
        SpendTicketOnTrack(*mode);
        b->Start(true, beaten);
      });
    return;
  }
  SpendTicketOnTrack(*m);
  Start(true, beaten);
}

void TeamRaceButton::Start(bool newSession, bool beaten) {
  EventMode* m = mode();
  if (!m) return;
  // Without an opponent score there is nothing to dereference, so a new race starts even when
  // beaten is false.
  if (beaten || !m->currentOpponentScore)
    m->StartNewRace(newSession);
  else
    m->StartNewRaceAgainst(newSession, *m->currentOpponentScore);
}

TeamRaceButton* TeamRaceButton::Make(engine::RectTransform& parent) {
  auto made = WidgetTemplates::BuildNormalizedButton(
      parent, "TeamRaceButton", LocalizationManager::GetTranslation("Teams/Teams_leaderboard_tryAgain"),
      NormalizedButton::Status::Proceed, {380, 120});
  auto* b = made.button->gameObject().AddComponent<TeamRaceButton>();
  b->button = made.button;
  b->raceButtonLabel = made.button->gameObject().GetComponentInChildren<engine::Text>();
  engine::Handle<TeamRaceButton> self(b);
  made.button->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickRace();
  });
  return b;
}
