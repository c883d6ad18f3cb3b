/*
 * Builds an event's prize screen, fetches the player's overall rank and turns it into the table,
 * the claim button and the finish request. Init only resets the state and raises flags; Update
 * acts on them one frame at a time and sends the rank request, whose answer goes to OnRankUpdated.
 * That method either offers the claim, sends the finish itself, or waits for a queued run, after
 * which Update asks for the rank again. Answers arrive later, so the promise callbacks hold a
 * Handle and look the screen up anew before they touch it.
 */
#include "menus/events/EventPrizesMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/cache/ImageDownloader.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "net/HighscoreManager.h"
#include "net/endpoints/GameEndpoints.h"
#include "platform/notifications/Notifications.h"
#include "progression/events/RaceEventsManager.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

using ZarnothUtils::TimeUtil;

namespace {
// Keeps the last screen found and gives null when there is none, which both status lines take as
// the screen being closed.
EventPrizesMenu* Shown() {
  EventPrizesMenu* menu = nullptr;
  for (EventPrizesMenu* m : engine::FindObjectsOfType<EventPrizesMenu>(false)) menu = m;
  return menu;
}

}  // namespace

void EventPrizesMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventPrizesMenu>([] {
    namespace L = PopupLayout;
    MenuShell<EventPrizesMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
    EventPrizesMenu* menu = shell.menu;
    widgets::Label(*widgets::Box(*shell.rect, {.name = "Title", .position = {0, 470}, .size = {1400, 90}}),
                   {.fontSize = 60, .bold = true, .term = titleTerm});
    menu->eventTitle = widgets::Label(
        *widgets::Box(*shell.rect, {.name = "EventTitle", .position = {0, 390}, .size = {1200, 60}}), {.fontSize = 42});
    // Starts inactive, like the retry button, claim group and picture: each is switched on only
    // when an answer gives it something to show.
    menu->playerRankLabel = widgets::Label(
        *widgets::Box(*shell.rect, {.name = "PlayerRank", .position = {0, 320}, .size = {1200, 60}, .active = false}),
        {.fontSize = 38, .bold = true});
    // The rows at 0.4 of their height, so five or so show at once.
    menu->scroller = EventPrizesScroller::Make(*shell.rect, "Prizes", 1300, 600, 0.4f);
    engine::AsRect(menu->scroller->transform())->SetAnchoredPosition({0, -20});
    engine::Button* retry =
        L::Button(*shell.rect, {.name = "RetryButton", .position = {0, -120}, .size = {380, 90}, .active = false},
                  LocalizationManager::GetTranslation("Menus/Events/TryAgain"));
    // The button listeners keep the plain menu pointer, unlike the promise callbacks, because the
    // buttons are built inside the same shell as the menu.
    retry->onClick.AddListener([menu] { menu->OnClickRetry(); });
    menu->retryButton = &retry->gameObject();
    engine::RectTransform* claim =
        widgets::Box(*shell.rect, {.name = "ClaimGroup", .position = {0, -420}, .size = {600, 120}, .active = false});
    menu->claimGroup = &claim->gameObject();
    engine::Button* claimButton = L::Button(*claim, {.name = "ClaimButton", .size = {420, 100}},
                                            LocalizationManager::GetTranslation("General/Button/Claim"));
    claimButton->onClick.AddListener([menu] { menu->OnClickClaim(); });
    engine::RectTransform* picture =
        widgets::Box(*shell.rect, {.name = "EventImage", .position = {560, 390}, .size = {220, 160}, .active = false});
    menu->eventImage = picture->gameObject().AddComponent<engine::Image>();
    // Fits the picture into the 220 by 160 box without stretching it: one of 440 by 160 is drawn
    // at 220 by 80.
    menu->eventImage->preserveAspect = true;
    menu->eventImage->raycastTarget = false;
    return shell.go;
  });
}

// Downloaded or from the cache; a failure hides the picture.
void EventPrizesMenu::DownloadPrizeListImage() {
  engine::Handle<engine::Component> self(this);
  // Shared by both outcomes below. It captures the handle by value, since it runs after this
  // method has returned.
  auto hide = [self] {
    if (auto* menu = static_cast<EventPrizesMenu*>(self.Get()); menu && menu->eventImage)
      menu->eventImage->gameObject().SetActive(false);
  };
  ZarnothUtils::ImageDownloader::GetEventPrizeListImage(self, *raceEvent)
      .Then([self, hide](const engine::TextureRef& texture) {
        auto* menu = static_cast<EventPrizesMenu*>(self.Get());
        if (!menu || !menu->eventImage) return;
        // An answer without a texture is handled like a failure, before its size is read.
        if (!texture) return hide();
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "prizeList";
        sprite->texture = texture;
        // The sprite covers the whole texture, so a 512 by 256 download gets the rect 0, 0, 512,
        // 256.
        sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        sprite->pixelsPerUnit = 100;
        menu->eventImage->sprite = sprite;
        menu->eventImage->gameObject().SetActive(true);
      })
      .Fail([hide](const Tessolt::Value& reason) {
        // A failure without a text is not logged, but the picture is hidden all the same.
        if (const std::string text = Tessolt::ValueText(reason); !text.empty())
          engine::Log::Warning("Prize list image: " + text);
        hide();
      });
}

std::string EventPrizesMenu::localizedTitle() const { return LocalizationManager::GetTranslation(titleTerm); }

// With a null event nothing else is reset, and Update, OnRankUpdated and OnClickClaim return at
// once while it stays null.
void EventPrizesMenu::Init(std::shared_ptr<RaceEvent> event) {
  raceEvent = std::move(event);
  if (!raceEvent) return;
  // Only a request to Update; nothing is sent from here. The retry button raises the same flag.
  shouldDownloadRank = true;
  if (eventTitle) eventTitle->SetText(raceEvent->name());
  if (playerRankLabel) playerRankLabel->gameObject().SetActive(false);
  if (claimGroup) claimGroup->SetActive(false);
  if (eventImage) eventImage->gameObject().SetActive(false);
  shouldDownloadPrizeListImage = !raceEvent->prizeListImageUrl.empty();
  prizes.clear();
  playerPrizeIndex = -1;
  // A rank of 0 stands for no rank: the label stays hidden and OnClickClaim refuses it.
  playerRank = totalPlayers = 0;
  if (retryButton) retryButton->SetActive(false);
  if (scroller) scroller->ShowLoading();
}

void EventPrizesMenu::Update() {
  Menu<EventPrizesMenu>::Update();
  if (!raceEvent) return;
  if (shouldDownloadPrizeListImage) {
    // Lowered before the call so that the download starts once per Init and not on every frame.
    shouldDownloadPrizeListImage = false;
    DownloadPrizeListImage();
  }
  // Ends the wait set by OnRankUpdated. The queue is looked at only while waiting, and the fresh
  // rank then goes through OnRankUpdated again, which decides anew between claim and finish.
  if (isWaitingForUpload && !EventFinish::HasQueuedUpload(*raceEvent)) {
    isWaitingForUpload = false;
    shouldDownloadRank = true;
  }
  if (!shouldDownloadRank) return;
  // One request per raised flag. A failure does not raise it again; it shows the retry button and
  // leaves the next attempt to the player.
  shouldDownloadRank = false;
  if (retryButton) retryButton->SetActive(false);
  if (scroller) scroller->ShowLoading();
  engine::Handle<engine::Component> self(this);
  RaceEventRanks::DownloadGlobalOverallLeaderboardRank(self, *raceEvent, false)
      .Then([self](const std::vector<BoardRank>& ranks) {
        auto* menu = static_cast<EventPrizesMenu*>(self.Get());
        if (!menu) return;
        // An empty list is not an error: it is passed on as a default BoardRank, so the table is
        // still filled.
        const BoardRank rank = ranks.empty() ? BoardRank{} : ranks.front();
        menu->OnRankUpdated(rank.rank, rank.totalPlayers);
      })
      .Fail([self](const Tessolt::Value& failure) {
        auto* menu = static_cast<EventPrizesMenu*>(self.Get());
        if (!menu) return;
        if (menu->scroller) menu->scroller->ShowError(ZarnothUtils::ErrorUtil::GetUserMessage(failure));
        if (menu->retryButton) menu->retryButton->SetActive(true);
      });
}

// Stores the rank, redraws the table and then picks one outcome: a claim to offer, nothing while
// the event runs, a wait for a queued run, or the automatic finish. The claim test comes first, so
// an event with a reward still to collect is not closed without the player's click.
void EventPrizesMenu::OnRankUpdated(int64_t rank, int64_t total) {
  if (!raceEvent) return;
  playerRank = rank;
  totalPlayers = total;
  if (playerRankLabel) {
    playerRankLabel->SetText(fmt::format("Your rank: {}", rank));
    playerRankLabel->gameObject().SetActive(rank > 0);
  }
  prizes = RaceEventPrizes::GetAllMergedEventPrizes(*raceEvent);
  const MergedEventPrize mine = RaceEventPrizes::GetMergedEventPrizesForRank(*raceEvent, rank, total);
  // Stays -1 when no row has the position of the player's prize, and the list then points at the
  // row after the last prize.
  playerPrizeIndex = EventPrizeRows::PlayerIndex(prizes, mine);
  if (retryButton) retryButton->SetActive(false);
  if (scroller) scroller->Refresh(raceEvent, prizes, playerPrizeIndex, rank, total);
  const bool ended = raceEvent->HasEnded(TimeUtil::serverTime());
  if (ended && mine.hasReward() && !raceEvent->hasClaimedPrize()) {
    if (claimGroup) claimGroup->SetActive(true);
    return;
  }
  if (claimGroup) claimGroup->SetActive(false);
  if (!ended) return;
  if (EventFinish::HasQueuedUpload(*raceEvent)) {
    // The rank may not hold the last run yet: ask again once it is up.
    isWaitingForUpload = true;
    return;
  }
  // Nothing to claim: the event is closed for the player all the same.
  engine::Handle<engine::Component> self(this);
  EventFinish::Send(self, *raceEvent)
      .Then([self] {
        if (auto* menu = static_cast<EventPrizesMenu*>(self.Get())) EventFinish::MarkFinished(*menu->raceEvent);
      })
      .Fail([self](const Tessolt::Value& failure) {
        engine::Log::Warning("Finishing the event: " + Tessolt::ValueText(failure));
        if (auto* menu = static_cast<EventPrizesMenu*>(self.Get())) menu->ShowClaimFailure();
      });
}

Tessolt::Promise<> EventFinish::Send(const engine::Handle<engine::Component>& listener, const RaceEvent& event) {
  namespace E = ZarnNet::API::Events;
  Tessolt::Deferred<> done;
  // Id and group are copied out so that the request callback does not depend on the event object.
  // An event without a group sends an empty string.
  const int64_t id = event.id;
  const std::string group = event.groupId.value_or(std::string());
  E::FinishRaceEvent::SendRequest(listener, [id, group](E::FinishRaceEventRequest& r) {
    r.eventId = id;
    r.groupId = group;
  }).Then([done](const auto&) {
      // The answer's content is dropped; callers learn only that the request went through, or the
      // failure's reason.
      done.Resolve();
    }).Fail([done](const Tessolt::Value& failure) { done.Reject(failure); });
  return done.Promise();
}

void EventFinish::MarkFinished(RaceEvent& event) {
  // An event without stats is left as it is here, while its cached records below are still marked.
  if (event.userStats) event.userStats->didFinish = true;
  // The screens were given copies: the cached list is what they read next time.
  for (const auto& cached : RaceEventsManager::raceEvents())
    if (cached && cached.get() != &event && cached->id == event.id && cached->groupId == event.groupId) {
      // A cached record without stats takes over the event's, or blank ones if it has none either,
      // so that there is a didFinish to set.
      if (!cached->userStats) cached->userStats = event.userStats.value_or(RaceEvent::UserStats{});
      cached->userStats->didFinish = true;
    }
}

// One waiting track is enough. An event without tracks has nothing queued.
bool EventFinish::HasQueuedUpload(const RaceEvent& event) {
  for (size_t i = 0; i < event.tracks.size(); ++i)
    if (ZarnNet::HighscoreManager::HasUnsynchedScore(event.GetTrackBoardId(static_cast<int32_t>(i)).ToString()))
      return true;
  return false;
}

void EventPrizesMenu::OnClickClaim() {
  // Ignores further clicks while a finish request is out, so that one claim cannot grant the prize
  // twice.
  if (isClaimingPrize || !raceEvent) return;
  const bool ended = raceEvent->HasEnded(TimeUtil::serverTime());
  // Checked again at the click, since the button may have been shown for some time.
  if (ended && playerRank > 0 && !raceEvent->hasClaimedPrize()) {
    isClaimingPrize = true;
    engine::Handle<engine::Component> self(this);
    EventFinish::Send(self, *raceEvent)
        .Then([self] {
          auto* menu = static_cast<EventPrizesMenu*>(self.Get());
          if (!menu) return;
          // Runs only once the backend has answered, so a failed request grants nothing and leaves
          // the button up for another try. SaveCache follows MarkFinished so that the cached
          // records are already marked when it runs.
          RaceEventEndings::NotifyChampionshipEnding(*menu->raceEvent, static_cast<int32_t>(menu->playerRank));
          EventFinish::MarkFinished(*menu->raceEvent);
          menu->ClaimRewards();
          RaceEventsManager::SaveCache();
          if (menu->claimGroup) menu->claimGroup->SetActive(false);
          menu->isClaimingPrize = false;
          menu->Close();
        })
        .Fail([self](const Tessolt::Value& failure) {
          engine::Log::Warning("Claiming the event's prize: " + Tessolt::ValueText(failure));
          if (auto* menu = static_cast<EventPrizesMenu*>(self.Get())) menu->ShowClaimFailure();
        });
  }
  // Reached whether or not a request was sent, and without waiting for its answer; only the early
  // return above skips it.
  platform::Notifications::Unschedule(prizeNotification);
}

void EventPrizesMenu::ClaimRewards() {
  if (!raceEvent) return;
  // The rank's merged prize, as the panel grants it: the lines that merely hold the absolute
  // rank would pay a percentage line on top of the position prize it stands behind.
  const MergedEventPrize prize = RaceEventPrizes::GetMergedEventPrizesForRank(*raceEvent, playerRank, totalPlayers);
  if (prize.hasReward()) prize.ClaimRewards(*raceEvent);
}

// Serves both the claim and the automatic finish. Clearing isClaimingPrize makes the claim button
// work again; the reason itself goes only to the log.
void EventPrizesMenu::ShowClaimFailure() {
  GenericPopup::ShowNonLocalized(DialogType::Ok, LocalizationManager::GetTranslation("Popup/GenericPopup/NetworkError"),
                                 LocalizationManager::GetTranslation("Popup/GenericPopup/FailedToGetReward"),
                                 std::nullopt, std::nullopt);
  isClaimingPrize = false;
}

std::string EventPrizesMenu::StatusLine() {
  EventPrizesMenu* menu = Shown();
  if (!menu || !menu->raceEvent) return "prizes closed";
  const std::string rows = menu->scroller ? menu->scroller->RowsText() : std::string();
  // A rank of 0 prints as "-", so an unranked player gives "prizes rank - claim hidden rows ..."
  // when no claim is offered.
  return fmt::format("prizes rank {} claim {} rows {}", menu->playerRank > 0 ? std::to_string(menu->playerRank) : "-",
                     menu->claimGroup && menu->claimGroup->activeSelf() ? "shown" : "hidden", rows);
}

std::optional<std::string> EventPrizesMenu::ImageStatusLine() {
  EventPrizesMenu* menu = Shown();
  if (!menu || !menu->raceEvent) return std::nullopt;
  const engine::Image* image = menu->eventImage;
  // An open screen without a visible picture reports "hidden", while a closed screen gives no line
  // at all.
  if (!image || !image->gameObject().activeSelf() || !image->sprite || !image->sprite->texture)
    return "prizeimage hidden";
  return fmt::format("prizeimage shown {}x{}", image->sprite->texture->width(), image->sprite->texture->height());
}
