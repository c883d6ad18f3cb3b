#pragma once
// The race core's state that its participants and the game input read: the two input gates,
// the start flag, whether the race has loaded, the race clock and the participants' list. The
// race core keeps it as its base record, so what reads it needs nothing else of the core.
#include <vector>

#include "race/participant/RaceClock.h"

class Player;

// The two gates and the start flag of the running race.
struct GameCoreGates {
  bool allowPlayerInput = true;
  bool allowPlayerToThrottle = true;
  bool hasRaceStarted = false;
};

struct RaceCoreState : GameCoreGates {
  bool isLoaded = false;
  RaceClock raceClock;
  // In the order they were added; a destroyed participant leaves it.
  std::vector<Player*> players;
};
