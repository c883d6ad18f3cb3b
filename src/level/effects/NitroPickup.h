#pragma once
// A trigger zone on the track that refills the player's nitro tank when the sled passes through
// it. Only colliders on the "PlayerTrackEvents" layer take it; the race core then refills the
// tank, refreshes the nitro display and removes the pickup.
#include <functional>

#include "core/Component.h"
#include "engine/physics2d/Triggers.h"

class NitroPickup : public engine::Component, public engine::TriggerZoneReceiver {
 public:
  static constexpr const char* pickupLayerName = "PlayerTrackEvents";

  float nitroTankFillRate = 1;  // the share of a full tank it gives

  void Init(float percentageOfAFullTank) { nitroTankFillRate = percentageOfAFullTank; }
  float GetTankFillRate() const { return nitroTankFillRate; }
  void OnPickedUp();

  void OnZoneEnter(engine::Collider& other) override;

 protected:
  void Awake() override;
};
