#pragma once
// The mods toggle of the sled garage's row of part buttons: raises onToggledOn each time its
// toggle switches on.
#include "core/Component.h"
#include "engine/ui/EventSystem.h"

class MultiToggle;

class GarageSledModsToggleButton : public engine::Component {
 public:
  engine::UIEvent<> onToggledOn;
  MultiToggle* multiToggle = nullptr;

 protected:
  void Awake() override;
};
