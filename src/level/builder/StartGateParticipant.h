#pragma once
// The start gate's view of a race participant, apart from the gate so the participant's header
// stays small.
#include "physics/Vector2d.h"

namespace engine {
class GameObject;
}

// What the gate needs of a race participant; the race's Player fills it in.
class StartGateParticipant {
 public:
  virtual ~StartGateParticipant() = default;
  virtual engine::GameObject& participantObject() = 0;
  // False for a replay ghost: no pins, no deterministic start.
  virtual bool hasSledPhysics() const = 0;
  virtual bool useInput() const = 0;
  virtual void SetStartIndex(int index) = 0;
  virtual int startIndex() const = 0;
  // The sled's pins (only called with sled physics).
  virtual void RemoveStartConstraints() = 0;
  virtual void SetRearBandStartConstraint(VerletPhysics::Vector2d position) = 0;
  virtual void SetFrontSkiStartConstraint(VerletPhysics::Vector2d position) = 0;
  virtual void SetStartConstraintsEnabledState(bool isEnabled) = 0;
  virtual VerletPhysics::Vector2d rearBandCenter() const = 0;
  virtual VerletPhysics::Vector2d frontSkiCenter() const = 0;
  virtual void SetUpForDeterministicStart() = 0;
};
