#pragma once
// Forwards animation events to callback lists set up with the object; the event id is the
// index into eventList.
#include <functional>
#include <vector>

#include "core/Component.h"

class AnimationEventDispatcher : public engine::Component {
 public:
  using EventActions = std::vector<std::function<void()>>;

  std::vector<EventActions> eventList;

  // Invokes every action of the entry at id; an id outside the list only warns.
  void CallEvent(int id);
};
