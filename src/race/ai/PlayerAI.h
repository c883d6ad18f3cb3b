#pragma once
// Computer riders. A participant driven by one asks it once per fixed step (while its game core
// allows input) for the step's input instead of reading the controls, and applies it with
// `PhysicsInput::WithLeanFromFlags`. A rider reads its participant through `AIPlayer` and the
// ground through the level's cached heights only; it keeps no pointer it does not get in Init.
#include "core/Component.h"
#include "physics/Vector2d.h"
#include "race/sled/PlayerPhysics.h"

class Level;

// What a computer rider reads of its participant; the participant implements it.
class AIPlayer {
 public:
  virtual ~AIPlayer() = default;
  // The participant's physics front end: a computer rider's participant always has one.
  virtual PlayerPhysics* aiPhysics() const = 0;
  virtual bool hasCrossedFinishLine() const = 0;
  virtual bool isRagdolling() const = 0;
  // The network rider waits for both: its game core has loaded and the race has started.
  virtual bool isGameCoreLoaded() const = 0;
  virtual bool hasRaceStarted() const = 0;
};

class PlayerAI : public engine::Component {
 public:
  AIPlayer* player = nullptr;
  const Level* level = nullptr;

  // Stores both, then OnInit. The participant calls it from its own initialisation.
  void Init(AIPlayer* participant, const Level* raceLevel);
  virtual void OnInit() {}
  // The step's input; flags the rider does not name stay off, `lean` stays zero.
  virtual PhysicsInput HandleInput() = 0;

  // The level's cached ground height at a physics x, in physics units.
  double GroundHeight(double x) const;
  // The level's cached ground height at a scene x, in scene units.
  float CachedElevation(float x) const;
  // A level without a start gate has nothing to wait for.
  bool IsStartGateOpen() const;

 protected:
  // The start every rule-based rider shares: all off after the finish line or while the sled
  // crashes, only `leanRight` before the gate opens. True when it decided the input.
  bool CommonStart(PhysicsInput& input) const;
  // Degrees of the vector from the rear band's position to the front ski's centre.
  static double Pitch(const Snowmobile& sled);
};
