#pragma once
// The hub cards' base: a title and the button that takes it.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class HubCard : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> status;
};
