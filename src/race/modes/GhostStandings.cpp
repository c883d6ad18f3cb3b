/*
 * Builds the finish standings in one pass over the riders, taking the rows, the best ghost time
 * and the player's place from the same set of times.
 */
#include "race/modes/GhostStandings.h"

#include <algorithm>
#include <limits>

#include "race/modes/CareerRules.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"

GhostStandings StandingsAtFinish(const Player& me, const std::vector<Player*>& players) {
  GhostStandings s;
  s.results.players.push_back(
      {UserTrackResult::PlayerType::Player, me.raceTime(), me.username, me.equipment, me.teamRecord()});
  s.bestEnemy = std::numeric_limits<float>::max();
  std::vector<float> ghostTimes;
  for (Player* p : players) {
    if (p->type != Player::Type::Replay) continue;
    // A ghost without an attached recording is ranked by the race time of its rider instead.
    const float t = p->replay && p->replay->replay ? p->replay->replay->header.finishTime : p->raceTime();
    s.results.players.push_back({UserTrackResult::PlayerType::Replay, t, p->username, p->equipment, p->teamRecord()});
    s.bestEnemy = std::min(s.bestEnemy, t);
    ghostTimes.push_back(t);
  }
  s.results.Sort();
  s.placement = CareerRules::Placement(me.raceTime(), ghostTimes);
  return s;
}
