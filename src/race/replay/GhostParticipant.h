#pragma once
// What the ghost drive (PlayerReplay) needs of the participant it moves; the race participant
// implements it. Apart from the drive so the participant's header needs no recorded run.
class NitroEvent;
class PlayerSnapshot;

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
