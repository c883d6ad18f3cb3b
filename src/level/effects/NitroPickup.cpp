#include "level/effects/NitroPickup.h"

#include "engine/GameObject.h"

void NitroPickup::Awake() {
    if (!GetComponent<engine::TriggerZoneEvents>()) gameObject().AddComponent<engine::TriggerZoneEvents>();
}

void NitroPickup::OnZoneEnter(engine::Collider& other) {
    if (engine::LayerMask::LayerToName(other.gameObject().layer) == pickupLayerName) OnPickedUp();
}

void NitroPickup::OnPickedUp() {
    if (onPickedUp) onPickedUp(*this);
}
