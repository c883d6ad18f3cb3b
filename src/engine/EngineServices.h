#pragma once
// What the engine asks of the game above it.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace engine {
class Camera;
class PointerSource;

struct EngineServices : ServicesRecord<EngineServices> {
  // Whether the player's graphics options have performance mode on (the player-data layer).
  // Required; empty: off.
  std::function<bool()> performanceMode;
  // Whether the player's settings ask for anti-aliasing (the player-data layer): an FXAA pass
  // over each frame's scene. Optional; empty: off.
  std::function<bool()> antiAliasing;
  // The menu background's shop camera, for billboards that turn towards it (the menu layer).
  // Optional; empty or null: billboards keep their own camera.
  std::function<Camera*()> menuBackgroundCamera;
  // The pointer source an event system without one of its own takes when it is enabled: the
  // player's touches and mouse (start-up). Optional; empty: none, the system waits for one.
  std::function<std::shared_ptr<PointerSource>()> pointerSource;

  std::vector<std::string_view> MissingRequired() const {
    std::vector<std::string_view> missing;
    RequireService(missing, performanceMode, "EngineServices.performanceMode");
    return missing;
  }
};

}  // namespace engine
