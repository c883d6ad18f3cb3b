#pragma once
// What the sled's front end asks of the ground it rides on: the collision ground in physics
// units and, in scene units, the material mix, the water surface, boost zones and the end
// gate. A built level answers it (LevelSledTrack); tools and tests also ride a flat one.
#include <memory>
#include <optional>

#include "core/Math.h"
#include "level/TrackMaterial.h"
#include "physics/Collision.h"

class Level;

class SledTrack {
 public:
  // Scene units to physics units and back.
  static constexpr double meters2Verlet = static_cast<double>(2.30787f);
  static constexpr double verlet2Meters = static_cast<double>(0.4333f);

  struct Box {
    engine::Vector2 center, size;
  };

  virtual ~SledTrack() = default;
  virtual std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const = 0;
  virtual TrackMaterialProportions MaterialAt(float x) const = 0;
  // The water surface at x where there is water, else nothing.
  virtual std::optional<float> WaterSurfaceAt(float x) const = 0;
  virtual bool BoostZoneAt(engine::Vector2 point) const = 0;
  virtual std::optional<Box> Endgate() const { return std::nullopt; }
  // Ground height at x, props included.
  virtual float GroundAt(float x) const = 0;
};

// A built level's ground (Level::Build with physics).
class LevelSledTrack : public SledTrack {
 public:
  explicit LevelSledTrack(const Level& level);
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override;
  TrackMaterialProportions MaterialAt(float x) const override;
  std::optional<float> WaterSurfaceAt(float x) const override;
  bool BoostZoneAt(engine::Vector2 point) const override;
  std::optional<Box> Endgate() const override;
  float GroundAt(float x) const override;

 private:
  const Level& level_;
};

// Level ground of one material, `length` scene units long from x 0, at height 0.
class FlatSledTrack : public SledTrack {
 public:
  FlatSledTrack(float length, TrackMaterialProportions material);
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return material_; }
  std::optional<float> WaterSurfaceAt(float) const override;
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float) const override { return 0.0f; }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
  TrackMaterialProportions material_;
};
