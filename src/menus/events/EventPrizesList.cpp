/*
 * Decides what a player can do on an event's prize list: race on, claim a prize or just finish.
 * Init must set the event first, since OnRankUpdated does nothing without one. OnRankUpdated then
 * weighs the rank's prizes against the event's end and claim state, and either offers the claim
 * button or sends the finish by itself. `animatorState` is a one-time request that Update moves
 * into `status`. Replies from the server reach the list through handles, as it may be gone by
 * then.
 */
#include "menus/events/EventPrizesList.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventPrizesMenu.h"
#include "platform/notifications/Notifications.h"
#include "progression/events/RaceEventsManager.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Achievements.h"

using ZarnothUtils::TimeUtil;

namespace {
const char* StateName(EventPrizesList::AnimatorState s) {
  switch (s) {
    case EventPrizesList::AnimatorState::Finished:
      return "Finished";
    case EventPrizesList::AnimatorState::Claimed:
      return "Claimed";
    // None is reported as Locked too.
    default:
      return "Locked";
  }
}

void CloseCurrentScreen() {
  // Both the getter and the view it returns may be missing; in either case nothing is closed.
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar()) view->OnClickCloseSafe();
}
}  // namespace

EventPrizesList* EventPrizesList::Make(engine::RectTransform& parent) {
  namespace L = PopupLayout;
  engine::RectTransform* root = widgets::Box(
      parent,
      {.name = "EventPrizesList", .anchor = {1, 0}, .pivot = {1, 0}, .position = {-60, 60}, .size = {420, 100}});
  auto* list = root->gameObject().AddComponent<EventPrizesList>();
  const engine::Handle<EventPrizesList> self(list);
  // Both buttons start hidden and have the same size and place. Init and OnRankUpdated pick which
  // one shows, and the claim button waits for the event's end.
  engine::Button* claim = L::Button(*root, {.name = "ClaimButton", .size = {400, 90}, .active = false},
                                    LocalizationManager::GetTranslation("General/Button/Claim"));
  claim->onClick.AddListener([self] {
    if (self) self.Get()->OnClickClaim();
  });
  list->claimButton = engine::Handle<engine::Button>(claim);
  list->claimButtonText = engine::Handle<engine::Text>(claim->gameObject().GetComponentInChildren<engine::Text>(true));
  engine::Button* race = L::Button(*root, {.name = "RaceButton", .size = {400, 90}, .active = false},
                                   LocalizationManager::GetTranslation("Menus/EndRaceMenu/Race"));
  race->onClick.AddListener([self] {
    if (self && self.Get()->onClickRace) self.Get()->onClickRace();
  });
  list->raceButton = engine::Handle<engine::GameObject>(&race->gameObject());
  return list;
}

// Clears what the previous event left behind. The claim button stays hidden until a rank arrives,
// while the race button needs only an event that hasn't ended.
void EventPrizesList::Init(std::shared_ptr<RaceEvent> event) {
  raceEvent = std::move(event);
  shouldDownloadRank = true;
  isWaitingForUpload = false;
  playerRank = 0;
  playerPrizes = {};
  animatorState = AnimatorState::Locked;
  if (claimButton) claimButton->gameObject().SetActive(false);
  if (raceButton) raceButton->SetActive(raceEvent && !raceEvent->HasEnded(TimeUtil::serverTime()));
}

void EventPrizesList::Update() {
  // None means no new request, so `status` keeps the last state until another one is set.
  if (animatorState != AnimatorState::None) {
    status = animatorState;
    animatorState = AnimatorState::None;
  }
  shouldDownloadRank = false;  // the event's screen supplies the rank
}

void EventPrizesList::OnRankUpdated(int64_t rank, int64_t total) {
  if (!raceEvent) return;
  playerRank = rank;
  // Kept in a member because the claim's reply later grants these same prizes.
  playerPrizes = RaceEventPrizes::GetMergedEventPrizesForRank(*raceEvent, rank, total);
  const bool hasPrize = playerPrizes.hasReward();
  const bool claimed = raceEvent->hasClaimedPrize();
  const bool ended = raceEvent->HasEnded(TimeUtil::serverTime());
  const bool repeated = raceEvent->typeEnum == RaceEvent::Type::Repeated;
  if (claimButton) claimButton->gameObject().SetActive(false);
  if (raceButton) raceButton->SetActive(!ended);
  // A Repeated event can show its button without a prize, so the text then speaks of finishing
  // instead of claiming.
  if (claimButtonText)
    claimButtonText->SetText(LocalizationManager::GetTranslation(
        repeated && !hasPrize ? "Menus/EventTracks/FinishButton" : "General/Button/Claim"));
  // A prize waits for the player's press. Returning here keeps SendFinish from finishing the event
  // before OnClickClaim has granted the rewards.
  if (ended && hasPrize && !claimed) {
    if (raceButton) raceButton->SetActive(false);
    if (claimButton) claimButton->gameObject().SetActive(true);
    animatorState = AnimatorState::Finished;
    return;
  }
  if (!ended) return;
  // A Repeated event keeps its button after the end even with no prize left. Pressing it sends the
  // finish, or simply closes the screen if the prize is already claimed.
  if (claimButton && repeated) {
    claimButton->gameObject().SetActive(true);
    claimButton->SetInteractable(true);
  }
  animatorState = AnimatorState::Claimed;
  // The finish is held back while a run is still queued. It goes out from a later OnRankUpdated,
  // when the queue no longer holds one for this event.
  if (EventFinish::HasQueuedUpload(*raceEvent)) {
    // The rank may not hold the last run yet: the screen asks again once it is up.
    isWaitingForUpload = true;
    return;
  }
  SendFinish();
}

// Needs `raceEvent` to be set, which OnRankUpdated has checked. The event is marked finished only
// after the server's success reply; a failure leaves it unmarked.
void EventPrizesList::SendFinish() {
  engine::Handle<engine::Component> self(this);
  EventFinish::Send(self, *raceEvent)
      .Then([self] {
        if (auto* list = static_cast<EventPrizesList*>(self.Get())) EventFinish::MarkFinished(*list->raceEvent);
      })
      .Fail([self](const Tessolt::Value& failure) {
        engine::Log::Warning("Finishing the event: " + Tessolt::ValueText(failure));
        if (auto* list = static_cast<EventPrizesList*>(self.Get())) list->ShowClaimFailure();
      });
}

void EventPrizesList::OnClickClaim() {
  // Ignores further presses while a request is on its way, so one claim can't grant the rewards
  // twice. Success and failure both lift the block.
  if (isClaimingPrize) return;
  Analytics::EventOnClick("event", "claim");
  // With a running event, no rank or a prize already claimed there is nothing to ask for, so the
  // button acts as a close button. Ranks count from 1, and Init's 0 means none has arrived.
  if (!raceEvent || !raceEvent->HasEnded(TimeUtil::serverTime()) || playerRank < 1 || raceEvent->hasClaimedPrize()) {
    CloseCurrentScreen();
  } else {
    isClaimingPrize = true;
    engine::Handle<engine::Component> self(this);
    EventFinish::Send(self, *raceEvent)
        .Then([self] {
          auto* list = static_cast<EventPrizesList*>(self.Get());
          if (!list) return;
          if (list->onClaimChampionshipPrize) list->onClaimChampionshipPrize();
          // A Repeated event's finish without a prize grants nothing.
          if (list->playerPrizes.hasReward()) list->playerPrizes.ClaimRewards(*list->raceEvent);
          // Marked before the cache is saved, so the save comes after the change.
          EventFinish::MarkFinished(*list->raceEvent);
          RaceEventsManager::SaveCache();
          if (list->claimButton) list->claimButton->gameObject().SetActive(false);
          list->animatorState = AnimatorState::Claimed;
          list->isClaimingPrize = false;
          // The id and group are copied first because closing the screen may take the list with
          // it. Nothing after the close reads from the list.
          const int64_t id = list->raceEvent->id;
          const std::string group = list->raceEvent->groupId.value_or(std::string());
          CloseCurrentScreen();
          PlayerData().achievements.data.RemoveEventFromEventIds(id, group);
        })
        .Fail([self](const Tessolt::Value& failure) {
          engine::Log::Warning("Claiming the event's prize: " + Tessolt::ValueText(failure));
          if (auto* list = static_cast<EventPrizesList*>(self.Get())) list->ShowClaimFailure();
        });
  }
  // Reached by each press that passes the first check, including one that only closed the screen,
  // and without waiting for the server's reply.
  platform::Notifications::Unschedule(EventPrizesMenu::prizeNotification);
}

// Shared by the automatic finish and the claim. Clearing the flag lets the player press the button
// again.
void EventPrizesList::ShowClaimFailure() {
  GenericPopup::ShowNonLocalized(DialogType::Ok, LocalizationManager::GetTranslation("Popup/GenericPopup/NetworkError"),
                                 LocalizationManager::GetTranslation("Popup/GenericPopup/FailedToGetReward"),
                                 std::nullopt, std::nullopt);
  isClaimingPrize = false;
}

std::string EventPrizesList::StatusLine() const {
  const bool claimShown = claimButton && claimButton->gameObject().activeSelf();
  // A request that Update hasn't taken yet wins over `status`. Right after OnRankUpdated finds a
  // prize, the line already says Finished.
  const AnimatorState shown = animatorState != AnimatorState::None ? animatorState : status;
  return fmt::format("prizelist status {} claim {}{} race {}", StateName(shown), claimShown ? "shown" : "hidden",
                     claimShown && claimButtonText ? " " + claimButtonText->text() : std::string(),
                     raceButton && raceButton->activeSelf() ? "shown" : "hidden");
}
