#pragma once
// Running an action later on a component's own frame loop. The waiting routine belongs to the
// component: when it is disabled or destroyed first, the action never runs.
#include <functional>

#include "core/Component.h"

class SceneBehaviourExt {
 public:
  // frames < 1: now; otherwise on the frames-th following frame.
  static void InvokeAfterFrames(engine::Component& self, std::function<void()> action, int frames = 1);
  // seconds <= 0: now; otherwise after that many seconds of game (scaled) time.
  static void InvokeAfterTime(engine::Component& self, std::function<void()> action, float seconds);
  // Now when the condition already holds; otherwise in the first frame in which it holds.
  static void InvokeWhen(engine::Component& self, std::function<void()> action, std::function<bool()> condition);
};
