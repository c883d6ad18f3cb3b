#pragma once
// Stand-in until the race events on the menus come.
// The hub's new-events title: it keeps how many event cards it was given.
#include <cstddef>
#include <vector>

#include "core/Component.h"

class RaceEventCard;

class NewEventsTitle : public engine::Component {
 public:
  size_t cardCount = 0;
  void Init(const std::vector<RaceEventCard*>& cards);
};
