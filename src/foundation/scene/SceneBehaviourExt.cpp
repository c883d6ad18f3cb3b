#include "foundation/scene/SceneBehaviourExt.h"

#include <utility>

#include "core/Routine.h"

namespace {

engine::Routine AfterFrames(std::function<void()> action, int frames) {
  int counter = 0;
  while (counter < frames) {
    co_await engine::NextFrame{};
    ++counter;
  }
  action();
}

engine::Routine AfterTime(std::function<void()> action, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  action();
}

engine::Routine When(std::function<void()> action, std::function<bool()> condition) {
  do {
    co_await engine::NextFrame{};
  } while (!condition());
  action();
}

}  // namespace

void SceneBehaviourExt::InvokeAfterFrames(engine::Component& self, std::function<void()> action, int frames) {
  if (!action) return;
  if (frames < 1) {
    action();
    return;
  }
  self.StartRoutine(AfterFrames(std::move(action), frames));
}

void SceneBehaviourExt::InvokeAfterTime(engine::Component& self, std::function<void()> action, float seconds) {
  if (!action) return;
  if (seconds <= 0) {
    action();
    return;
  }
  self.StartRoutine(AfterTime(std::move(action), seconds));
}

void SceneBehaviourExt::InvokeWhen(engine::Component& self, std::function<void()> action,
                                   std::function<bool()> condition) {
  if (!action || !condition) return;
  if (condition()) {
    action();
    return;
  }
  self.StartRoutine(When(std::move(action), std::move(condition)));
}
