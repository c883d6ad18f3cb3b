#pragma once
// What a race participant asks of the level it races on, beyond the sled's own ground queries:
// the start and finish lines, the lap lines, the cached ground height, the respawn search and
// the ground normal. A built level answers it (LevelRaceTrack); tests race small fixture tracks.
// Positions are absolute scene x unless named "from the start line".
#include "core/Math.h"
#include "race/sled/SledTrack.h"

class Level;

class RaceTrack : public SledTrack {
 public:
  virtual float startLinePosition() const = 0;
  // From the start line.
  virtual float finishLinePosition() const = 0;
  virtual float GetNextLapLinePositionX(int completedLaps) const = 0;
  virtual float GetPreviousLapLinePositionX(int completedLaps) const = 0;
  virtual float GetCachedElevation(float x) const = 0;
  // Searches backwards from x for flat ground that is neither ramp nor water; the margin is 0
  // when it fell back to the start line.
  virtual float FindGoodRespawnPosition(float x, float& safetyMargin) const = 0;
  virtual engine::Vector2 GetNormal(float x) const = 0;
  virtual int targetSnowmobileTier() const { return 1; }
  virtual int laps() const { return 1; }
  // The built level behind it, if any.
  virtual Level* level() const { return nullptr; }
};

class LevelRaceTrack : public RaceTrack {
 public:
  explicit LevelRaceTrack(Level& level);
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override {
    return sled_.CollisionGround();
  }
  TrackMaterialProportions MaterialAt(float x) const override { return sled_.MaterialAt(x); }
  std::optional<float> WaterSurfaceAt(float x) const override { return sled_.WaterSurfaceAt(x); }
  bool BoostZoneAt(engine::Vector2 point) const override { return sled_.BoostZoneAt(point); }
  std::optional<Box> Endgate() const override { return sled_.Endgate(); }
  float GroundAt(float x) const override { return sled_.GroundAt(x); }

  float startLinePosition() const override;
  float finishLinePosition() const override;
  float GetNextLapLinePositionX(int completedLaps) const override;
  float GetPreviousLapLinePositionX(int completedLaps) const override;
  float GetCachedElevation(float x) const override;
  float FindGoodRespawnPosition(float x, float& safetyMargin) const override;
  engine::Vector2 GetNormal(float x) const override;
  int targetSnowmobileTier() const override;
  int laps() const override;
  Level* level() const override { return &level_; }

 private:
  Level& level_;
  LevelSledTrack sled_;
};
