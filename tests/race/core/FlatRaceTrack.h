/*
 * Answers the whole RaceTrack interface with fixed values, so a race can run without level data:
 * one height map of zero samples is built in the constructor and shared with every caller, and the
 * ground, water, material and boost queries ignore the position they are given.
 */
#pragma once
// A race track for mode tests: flat ground, the start line at 50, one lap of 100.
#include <memory>
#include <optional>
#include <vector>

#include "race/participant/RaceTrack.h"

namespace racetest {

class FlatTrack : public RaceTrack {
 public:
  FlatTrack() {
    auto samples = std::make_shared<std::vector<float>>(5000, 0.0f);
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(samples, VerletPhysics::Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return TrackMaterialProportions::AllPacked(); }
  std::optional<float> WaterSurfaceAt(float) const override { return std::nullopt; }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float) const override { return 0; }
  float startLinePosition() const override { return 50; }
  float finishLinePosition() const override { return 100; }
  // An argument of -1 gives the start line at 50, and any other value gives 150. The previous line
  // is taken as 100 behind the next, so -1 gives -50 and 0 gives 50.
  float GetNextLapLinePositionX(int n) const override { return n == -1 ? 50.0f : 150.0f; }
  float GetPreviousLapLinePositionX(int n) const override { return GetNextLapLinePositionX(n) - 100; }
  float GetCachedElevation(float) const override { return 0; }
  float FindGoodRespawnPosition(float x, float& margin) const override {
    margin = 0;
    return x;
  }
  engine::Vector2 GetNormal(float) const override { return {0, 1}; }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

}  // namespace racetest
