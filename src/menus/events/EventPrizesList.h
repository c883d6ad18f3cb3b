#pragma once
// The prize panel of an event's screen: once the event has ended it offers the claim of the
// player's prize for the overall rank the screen hands it (granting the rank's merged prize with
// its battle pass experience), or closes the event for the player when nothing is left to claim.
// That automatic finish waits while a run of the event still waits to upload, so the run's rank
// counts. While the event runs it shows the race button instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "progression/events/RaceEventPrizes.h"
#include "userdata/RaceEvent.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class EventPrizesList : public engine::Component {
 public:
  enum class AnimatorState : int32_t { None = -1, Locked = 0, Finished = 1, Claimed = 2 };

  engine::Handle<engine::Button> claimButton;
  engine::Handle<engine::Text> claimButtonText;
  engine::Handle<engine::GameObject> raceButton;

  std::shared_ptr<RaceEvent> raceEvent;
  int64_t playerRank = 0;
  MergedEventPrize playerPrizes;
  bool shouldDownloadRank = false;
  bool isClaimingPrize = false;
  // Set when an automatic finish was held back by a queued run: the screen asks for the ranks
  // again once the upload is through.
  bool isWaitingForUpload = false;
  std::function<void()> onClaimChampionshipPrize;
  std::function<void()> onClickRace;
  AnimatorState animatorState = AnimatorState::Locked;  // pending, taken on the next frame
  AnimatorState status = AnimatorState::Locked;         // the value the panel shows

  // The panel under `parent` with its "ClaimButton" and "RaceButton".
  static EventPrizesList* Make(engine::RectTransform& parent);

  void Init(std::shared_ptr<RaceEvent> event);
  void OnRankUpdated(int64_t rank, int64_t total);
  void OnClickClaim();
  void OnClickRetry() { shouldDownloadRank = true; }

  // "prizelist status Locked|Finished|Claimed claim shown|hidden TEXT race shown|hidden"
  std::string StatusLine() const;

 protected:
  void Update() override;

 private:
  void SendFinish();
  void ShowClaimFailure();
};
