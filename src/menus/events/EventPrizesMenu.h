#pragma once
// An event's prize table by rank with the player's place marked, and the claim of the player's
// prize once the event has ended. Claiming sends the finish request, which also closes the event
// for the player on the backend; the prize granted is the rank's merged prize.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "menus/events/EventPrizesScroller.h"
#include "progression/events/RaceEventPrizes.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The finish request both prize views send, and what its answer changes.
struct EventFinish {
  // "glimra/events/finishraceevent" for the event's id and group; resolves on the answer.
  static Tessolt::Promise<> Send(const engine::Handle<engine::Component>& listener, const RaceEvent& event);
  // didFinish on the event and on its cached record, which the screens read next time.
  static void MarkFinished(RaceEvent& event);
  // A run of one of the event's tracks still waits to upload: finishing now would rank the
  // player without it.
  static bool HasQueuedUpload(const RaceEvent& event);
};

class EventPrizesMenu : public Menu<EventPrizesMenu> {
 public:
  static constexpr const char* menuName = "EventPrizesMenu";
  static constexpr const char* titleTerm = "Menus/EventPrizes/Title";
  static constexpr const char* prizeNotification = "location-championship-prize";

  engine::Text* eventTitle = nullptr;
  engine::Text* playerRankLabel = nullptr;
  engine::GameObject* claimGroup = nullptr;
  EventPrizesScroller* scroller = nullptr;
  engine::GameObject* retryButton = nullptr;
  // The event's own picture for its prizes ("EventImage"), shown once fetched.
  engine::Image* eventImage = nullptr;

  std::shared_ptr<RaceEvent> raceEvent;
  int64_t playerRank = 0, totalPlayers = 0;
  bool shouldDownloadRank = false;
  bool shouldDownloadPrizeListImage = false;
  bool isClaimingPrize = false;
  std::vector<MergedEventPrize> prizes;
  int32_t playerPrizeIndex = -1;
  bool isWaitingForUpload = false;  // the automatic finish held back by a queued run

  static void RegisterTemplate();
  std::string localizedTitle() const override;

  // The event the screen shows; a claim marks it finished.
  void Init(std::shared_ptr<RaceEvent> event);
  void OnRankUpdated(int64_t rank, int64_t total);
  void OnClickClaim();
  void OnClickRetry() { shouldDownloadRank = true; }
  void ClaimRewards();

  // "prizes rank R claim shown|hidden rows KIND MIN-MAX REWARD reached|-, ..." ("prizes closed"
  // without the screen).
  static std::string StatusLine();
  // "prizeimage shown WxH|hidden" (none without the screen).
  static std::optional<std::string> ImageStatusLine();

 protected:
  void Update() override;

 private:
  void ShowClaimFailure();
  void DownloadPrizeListImage();
};
