#pragma once
// The standings of a race against ghosts at the player's finish, shared by the career and the
// daily dash: the result rows (the player, then each ghost at its recorded finish time, sorted),
// the best ghost's time and the player's 0-based place among the ghosts.
#include <vector>

#include "race/participant/UserTrackResult.h"

class Player;

struct GhostStandings {
  UserTrackResult results;
  float bestEnemy = 0;  // the largest float when no ghost raced
  int placement = 0;
};

GhostStandings StandingsAtFinish(const Player& me, const std::vector<Player*>& players);
