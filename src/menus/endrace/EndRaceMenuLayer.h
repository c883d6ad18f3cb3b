#pragma once
// The base of every end-of-race layer. A layer is inactive until the menu shows it: the menu
// initialises it with a continuation and queues it; on its turn it is activated and Show is
// called. Each layer sets hasLoaded at the end of its own set-up and calls its continuation when
// it is done.
#include <functional>
#include <string>

#include "core/Component.h"

class EndRaceMenuLayer : public engine::Component {
 public:
  bool hasLoaded = false;
  // The name "T print endrace" lists it under ("podium", "result", ...).
  virtual std::string layerName() const = 0;
  virtual void Show() {}
};

// Whether a key, a touch or a mouse press went down this frame (the layers' skip), and whether
// one is held.
namespace EndRaceInput {
bool AnyDown();
bool AnyHeld();
// The arcade throttle: the race's throttle key or the pad's right trigger / A, going down.
bool ArcadeThrottleDown();
}  // namespace EndRaceInput
