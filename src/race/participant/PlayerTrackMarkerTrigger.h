#pragma once
// The trigger on a rider collider through which track markings read that rider's input. The
// participant implements TrackMarkerRider; until Initialize binds one, there is no input.
#include "race/core/GameInput.h"

class TrackMarkerRider {
 public:
  virtual ~TrackMarkerRider() = default;
  virtual GameInput* GetGameInput() = 0;
};

class PlayerTrackMarkerTrigger {
 public:
  TrackMarkerRider* player = nullptr;
  bool isInitialized = false;

  void Initialize(TrackMarkerRider* participant) {
    player = participant;
    isInitialized = participant != nullptr;
  }
  // None before Initialize: callers take that as no lean and no brake.
  GameInput* GetPlayerInput() const { return isInitialized ? player->GetGameInput() : nullptr; }
};
