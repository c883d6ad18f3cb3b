#pragma once
// Throw-away stand-ins for the participant's parts that are built elsewhere at the same time:
// the graphics with the head and seat colliders, the three ragdolls, the mods manager and its
// event hub, the computer rider and the trick detector. Each carries only the members the
// participant and the race core call, with trivial bodies; the real classes replace this file.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "foundation/promise/Promise.h"
#include "race/core/replay/PlayerSnapshot.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/sled/PlayerPhysics.h"
#include "userdata/sections/Equipment.h"

class Player;
class RaceTrack;
class GameMode;

// The rider and sled graphics posed from the snapshot; carries the rider's head and seat
// colliders, whose hit flag `isCollided` the participant reads and clears.
class PlayerGraphics : public engine::Component {
 public:
  bool isCollided = false;
  bool riderShown = true, sledShown = true;
  engine::Vector3 riderRootPosition, sledPosition;

  void Init(Player*, const RaceTrack*) {}
  void Restart() { isCollided = false; }
  void UpdateGraphics(const PlayerSnapshot& snapshot, Player*) {
    sledPosition = {snapshot.snowmobile.frame.position.x, snapshot.snowmobile.frame.position.y, 0};
    riderRootPosition = {snapshot.rider.position.x, snapshot.rider.position.y, 0};
  }
  void UpdateJumpStance(const PlayerPhysics&) {}
  void SetRiderAndSledShown(bool shown) { riderShown = sledShown = shown; }
  bool isRiderOrSledInactive() const { return !riderShown || !sledShown; }
  // Applies the equipment's looks; resolves when the models are ready.
  Tessolt::Promise<> ApplyEquipment(const ZarnNet::Glimra::UserData::Equipment&) {
    Tessolt::Deferred<> done;
    done.Resolve();
    return done.Promise();
  }
};

class RagdollRider : public engine::Component {
 public:
  bool shown = false;
  engine::Vector3 pelvisPosition, centerOfMass;
  void Init(const RaceTrack*) {}
  void SetShown(bool value) { shown = value; }
  void CopyPose(const PlayerGraphics&) {}
  // With the physics rider's particle velocities.
  void ThrowRider(const PhysicsScaleWrapper&) {}
  // Without physics: one velocity with a random spread.
  void ThrowRider(engine::Vector2) {}
};

class RagdollSled : public engine::Component {
 public:
  bool shown = false, hasCrashed = false;
  engine::Vector3 position;
  void Init(const RaceTrack*, Player*) {}
  void SetShown(bool value) { shown = value; }
  void CopyPose(const PlayerGraphics&) {}
  void ThrowBike(engine::Vector2) { hasCrashed = true; }
  void Reset() { hasCrashed = false; }
};

class RagdollRollCage : public engine::Component {
 public:
  bool shown = false;
  void Init(Player*) {}
  void SetShown(bool value) { shown = value; }
  void Throw(engine::Vector2) {}
  void Reset() {}
};

class PlayerModsManager : public engine::Component {
 public:
  SnowmobileModVisuals visuals;
  void Init(Player*, const ZarnNet::Glimra::UserData::Equipment::Mods&, PlayerPhysics*, GameMode*) {}
  void UpdateMods(double) {}
};

class PlayerModsEventHandler {
 public:
  void CallOnRampEnter() {}
  void CallOnRampLeave() {}
  void CallOnIceEnter() {}
  void CallOnIceLeave() {}
  void CallOnWaterEnter() {}
  void CallOnWaterLeave() {}
  void CallOnPowderEnter() {}
  void CallOnPowderLeave() {}
  void CallOnRollCageCollision() {}
  void CallSpeedBoostEnter() {}
  void CallSpeedBoostLeave() {}
  void CallOnStartRace() {}
  void CallOnRestart() {}
  void CallOnPositionChanged(int, int) {}
};

class PlayerAI : public engine::Component {
 public:
  virtual ~PlayerAI() = default;
  virtual void Init(Player*, const RaceTrack*) {}
  virtual PhysicsInput HandleInput() { return {}; }
  // A neural rider stays crashed.
  virtual bool isNeuralAI() const { return false; }
};

class TrickDetector {
 public:
  PlayerGravity::GravityTrickData GetGravityTrickData() const { return {}; }
  void Reset() {}
  void CheckForTricks(Player*) {}
};
