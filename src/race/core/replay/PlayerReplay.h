#pragma once
// Drives a ghost from a recorded run: on every fixed step, after the race clock has advanced, it
// looks the run up at the clock's pausable time and hands the result to the ghost participant.
//
// The race participant (race/participant/Player.h) implements GhostParticipant; the interface
// is all the ghost drive needs of it, so tests can drive a recording stand-in.

#include <memory>

#include "race/core/replay/Replay.h"

class GhostParticipant {
public:
    virtual ~GhostParticipant() = default;
    // The pausable time of the race clock of the participant's game core.
    virtual float RacePausableTime() const = 0;
    virtual bool hasCrossedFinishLine() const = 0;
    virtual void SetRaceTime(float time) = 0;
    virtual void SetHasCrossedFinishLine(bool crossed) = 0;
    // Calls the current game mode's finish-line handler with this participant.
    virtual void OnFinishLineCrossed() = 0;
    virtual void SetNitroState(const NitroEvent& state) = 0;
    virtual void SetBurningNitro(bool burning) = 0;
    // Copies the snapshot into the participant's own (it takes its lap and finish flag from it).
    virtual void ApplySnapshot(const PlayerSnapshot& snapshot) = 0;
};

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
