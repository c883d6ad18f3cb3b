#pragma once
// Drives a ghost from a recorded run: on every fixed step, after the race clock has advanced, it
// looks the run up at the clock's pausable time and hands the result to the ghost participant.
//
// The race participant (race/participant/Player.h) implements GhostParticipant; the interface
// is all the ghost drive needs of it, so tests can drive a recording stand-in.

#include <memory>

#include "race/replay/GhostParticipant.h"
#include "race/replay/Replay.h"

class PlayerReplay {
 public:
  GhostParticipant* player = nullptr;
  ReplayRef replay;
  // The sum of the step lengths it was ticked with; the lookup does not use it.
  float internalTime = 0;

  void Init(GhostParticipant* participant, ReplayRef run);
  // Once per fixed step, after the race clock has advanced. Without a participant or a run it
  // does nothing.
  void FixedTick(float deltaTime);
};
