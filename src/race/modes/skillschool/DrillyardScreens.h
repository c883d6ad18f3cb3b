#pragma once
// The skill school's screens as the race sees them; the menus layer implements them and
// RaceServices opens them (openDrillyardTeacherPopup, openDrillyardEndRaceMenu).
#include <memory>
#include <vector>

class DrillyardMode;
class Player;
class TrackChallenge;

// The teacher's line over the race.
class DrillyardTeacherPopupView {
 public:
  virtual ~DrillyardTeacherPopupView() = default;
  virtual void SetAnimationSpeed(float speed) = 0;
};

// The end-of-race menu: the lesson passed or not, the first challenge, both times and sleds.
class DrillyardEndRaceScreen {
 public:
  virtual ~DrillyardEndRaceScreen() = default;
  // The teacher is none when the level has no embedded run.
  virtual void Initialize(DrillyardMode& mode, const std::vector<std::shared_ptr<TrackChallenge>>& challenges,
                          Player* player, Player* teacher) = 0;
};
