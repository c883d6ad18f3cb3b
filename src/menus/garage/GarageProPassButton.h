#pragma once
// The sled garage's pro-pass button: once the main asset group is present (its download popup
// shows while it is not), the store opens on the pro-pass offer. A failed or cancelled download
// opens nothing.
#include "core/Component.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

class GarageProPassButton : public engine::Component {
 public:
  engine::Button* button = nullptr;

  void OnClickProPassButton();

  // "ProPassButton" in parent's top left corner, below the top bar.
  static GarageProPassButton* Make(engine::RectTransform& parent);
};
