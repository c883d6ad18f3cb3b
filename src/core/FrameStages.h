#pragma once
// The frame loop's stages that belong to the engine above the core: the end of a frame that drew
// nothing, input, the rigid bodies' fixed step and the audio. Each part of the engine fills its
// own entries as a program links it (a static initialiser beside the code), so a program without
// that part simply has no such stage, and one with it needs no start-up call. Every entry is optional; empty: skipped.
#include <functional>

#include "core/Services.h"

namespace engine {

struct FrameStages : ServicesRecord<FrameStages> {
  // First thing in a frame, before the clocks: the end of the frame before for what waited for
  // it, when no draw has ended it.
  std::function<void()> frameBegin;
  // First thing in a frame, after the clocks: the frame's touches, keys and pad edges.
  std::function<void()> inputBeginFrame;
  // In Engine::Reset: no touches, keys, pads or waiting events.
  std::function<void()> inputReset;
  // After each fixed step's FixedUpdate: the rigid-body and collider step.
  std::function<void()> fixedStep;
  // After the tweens: game-clock and unscaled seconds of the frame.
  std::function<void(double, double)> audioStep;
};

}  // namespace engine
