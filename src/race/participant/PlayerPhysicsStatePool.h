#pragma once
// Complete copies of a sled's physics state ten times a second of race time, so a rewind can put
// the sled back to an earlier moment. Grows only while race time runs and the sled rides (not
// while it crashes); nothing is dropped except by Restart. Each state is one flat block of
// doubles (one allocation): the bodies in the world's order, then the band's wheels, then the gyro.
#include <memory>
#include <optional>
#include <vector>

#include "core/Math.h"
#include "race/sled/PlayerPhysics.h"

class PlayerPhysicsStatePool {
 public:
  static constexpr float timestep = 0.1f;

  struct PhysicsState {
    std::vector<double> physicsState;
    float raceTime = 0;
    bool isThrottling = false, isBraking = false;
    engine::Vector3 cameraOffset;
    float nitroLeftInTank = 0;
  };
  // What a restore hands back for the caller's camera and nitro tank.
  struct Restored {
    engine::Vector3 cameraOffset;
    float nitroLeftInTank = 0;
  };

  std::vector<PhysicsState> states;
  float nextFrameTime = 0;

  PlayerPhysicsStatePool() = default;
  PlayerPhysicsStatePool(const PlayerPhysicsStatePool& other) = default;
  PlayerPhysicsStatePool& operator=(const PlayerPhysicsStatePool&) = delete;

  // The number of doubles a state of this sled takes.
  static size_t StateSize(const PlayerPhysics& physics);
  // Heap bytes of the recorded states (blocks and the list itself).
  size_t memoryBytes() const;

  void Record(const PlayerPhysics& physics, float raceTime, const engine::Vector3& cameraOffset, float nitroLeftInTank);
  void Restart(float fromTime);
  // Empty: logs a warning and changes nothing. A state of another sled's layout logs an error
  // and changes nothing.
  std::optional<Restored> RestoreBikeToTime(PlayerPhysics& physics, float time);

  std::optional<size_t> GetStateIdClosestToTime(float time) const;
  float GetClosestStateTime(float time) const;
  engine::Vector3 GetCameraOffsetAtTime(float time, const engine::Vector3& current) const;
  float recordingLength() const { return latestStateTime(); }
  float latestStateTime() const { return states.empty() ? 0 : states.back().raceTime; }
};
