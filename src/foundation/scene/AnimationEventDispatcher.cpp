#include "foundation/scene/AnimationEventDispatcher.h"

#include <string>

#include "core/Log.h"

void AnimationEventDispatcher::CallEvent(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= eventList.size()) {
    engine::Log::Warning("There is no event with id " + std::to_string(id));
    return;
  }
  const EventActions actions = eventList[static_cast<std::size_t>(id)];
  for (const auto& action : actions)
    if (action) action();
}
