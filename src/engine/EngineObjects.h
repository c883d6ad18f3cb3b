#pragma once
// The engine's run state in one object: the switches tests turn on the rigid-body step. The
// EngineObjects record holds it; the game leaves it to be made on first use, and a test makes a
// fresh one (tests/shared/FreshEngine.h).
#include <memory>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace engine {

struct EngineState {
  // Whether the engine's fixed step runs the rigid-body world (tests may step by hand).
  bool autoSimulation = true;
  // Whether a world without dynamic bodies, joints and contacts takes the calm step: the
  // kinematic bodies carried on as Box2D's step would, without its pair search (tests compare
  // the two).
  bool calmSteps = true;
};

struct EngineObjects : ServicesRecord<EngineObjects> {
  // Empty: EngineRun() makes one on first use.
  std::shared_ptr<EngineState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
EngineState& EngineRun();

}  // namespace engine
