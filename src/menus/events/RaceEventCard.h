#pragma once
// The hub's card of one race event: its title by kind, a countdown refreshed once a second,
// the coming-soon state before the start, and for an ended event the unclaimed-prize badge from
// the cached ranks, asking for the final ranks until it has them. Its background is the event's
// downloaded picture, else one of the default ones by event number. Its button opens the event.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "foundation/time/DateTime.h"
#include "menus/mainmenu/HubCard.h"
#include "userdata/RaceEvent.h"

namespace engine {
class GameObject;
}

class RaceEventCard : public HubCard {
 public:
  static constexpr float refreshTimeRate = 1.0f;
  // After a failed rank request the next waits this long (offline, each second would ask).
  static constexpr double rankRetrySeconds = 60;

  engine::Handle<engine::GameObject> comingSoonRoot;
  engine::Handle<engine::GameObject> unclaimedPrizesRoot;
  engine::Handle<engine::GameObject> overlaysRoot;
  engine::Handle<engine::Image> background;
  std::vector<engine::SpriteRef> bgSprites;
  int64_t eventId = 0;
  std::optional<RaceEvent> raceEvent;
  bool hasUnclaimedPrizes = false;
  bool opensTracks = false;

  void Init(const RaceEvent& event);
  // The default picture of the event's number, with the overlays.
  void SetDefaultBackground();
  // Asks for the event's card background; the default stays on failure or without a picture.
  void RequestCustomBackground();
  // The whole texture as the background, without the overlays.
  void SetCustomBackground(const engine::TextureRef& texture);
  void OnClickOpen();
  void Update() override;
  void UpdateCountdown(const ZarnothUtils::DateTime& now);

  // "<color=...>Flash</color> #n" for a flash event, a jam's name as it is, any other in yellow.
  static std::string TitleOf(const RaceEvent& event);
  // "Menus/Events/StartsIn", "EndsIn" or "Ended" with the time to or since.
  static std::string CountdownText(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  const std::string& lastCountdownText() const { return lastCountdownText_; }
  int rankRequests() const { return rankRequests_; }

 private:
  void ShowUnclaimed(const std::optional<BoardRank>& rank);
  float refreshCounter_ = 0;
  std::string lastCountdownText_;
  bool rankInFlight_ = false;
  std::optional<ZarnothUtils::DateTime> lastRankFailure_;
  int rankRequests_ = 0;
};
