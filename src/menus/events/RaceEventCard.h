#pragma once
// Stand-in until the race events on the menus come.
// The hub's card of one race event: its name, and its button opens the event's tracks.
#include <cstdint>

#include "menus/mainmenu/HubCard.h"
#include "userdata/RaceEvent.h"

class RaceEventCard : public HubCard {
 public:
  int64_t eventId = 0;
  bool opensTracks = false;
  void Init(const RaceEvent& event);
};
