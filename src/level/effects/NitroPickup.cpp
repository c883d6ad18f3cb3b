/*
 * Hands the pickup to the onNitroPickedUp service when a collider on the pickup layer enters its
 * zone, and does nothing while that service is unset.
 */
#include "level/effects/NitroPickup.h"

#include "core/GameObject.h"
#include "level/LevelServices.h"

void NitroPickup::Awake() {
  if (!GetComponent<engine::TriggerZoneEvents>()) gameObject().AddComponent<engine::TriggerZoneEvents>();
}

void NitroPickup::OnZoneEnter(engine::Collider& other) {
  if (engine::LayerMask::LayerToName(other.gameObject().layer) == pickupLayerName) OnPickedUp();
}

void NitroPickup::OnPickedUp() {
  if (const auto& onPickedUp = LevelServices::Get().onNitroPickedUp) onPickedUp(*this);
}
