#pragma once
// The rider's trigger that track markings look for on a collider entering their zone. The race
// participant puts it on its sled's trigger collider and binds itself through TrackMarkerRider;
// the level knows nothing of the race, so the markings read the participant's race input in
// the projection they need (TrackMarkerInput).
#include <optional>

#include "core/Component.h"

// The rider's inputs a marking reads.
struct TrackMarkerInput {
  bool brake = false;
  bool leanLeft = false;
  bool leanRight = false;
};

// Implemented by the race participant: its current race input, or none while it has none.
class TrackMarkerRider {
 public:
  virtual ~TrackMarkerRider() = default;
  virtual std::optional<TrackMarkerInput> GetTrackMarkerInput() = 0;
};

class PlayerTrackMarkerTrigger : public engine::Component {
 public:
  // The participant the trigger is bound to; it owns the trigger's object, so it outlives it.
  TrackMarkerRider* player = nullptr;
  bool isInitialized = false;

  void Initialize(TrackMarkerRider* participant) {
    player = participant;
    isInitialized = participant != nullptr;
  }
  // None before Initialize: the markings take that as no lean and no brake.
  std::optional<TrackMarkerInput> GetPlayerInput() const {
    return isInitialized ? player->GetTrackMarkerInput() : std::nullopt;
  }
};
