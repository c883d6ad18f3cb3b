/*
 * Answers a race's track queries with constants, or with the finish and lap line given to the
 * constructor, so a test can work out distances by hand. The collision ground is built once and
 * shared with whoever asks for it.
 */
#pragma once
// A race track for mode tests: flat ground, the start line at 50; by default one lap of 100.
#include <memory>
#include <optional>
#include <vector>

#include "race/participant/RaceTrack.h"

namespace racetest {

class FlatTrack : public RaceTrack {
 public:
  // `samples` ground heights 0.2 m apart; the finish; the lap line after the start's.
  explicit FlatTrack(size_t samples = 5000, float finish = 100, float nextLapLine = 150)
      : finish_(finish), nextLapLine_(nextLapLine) {
    // All zeros, so level ground; the default 5000 samples span about 1000 m.
    auto heights = std::make_shared<std::vector<float>>(samples, 0.0f);
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(
        heights, VerletPhysics::Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return TrackMaterialProportions::AllPacked(); }
  std::optional<float> WaterSurfaceAt(float) const override { return std::nullopt; }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float) const override { return 0; }
  float startLinePosition() const override { return 50; }
  float finishLinePosition() const override { return finish_; }
  // Index -1 is the start line; every other index gives the same lap line, however high.
  float GetNextLapLinePositionX(int n) const override { return n == -1 ? 50.0f : nextLapLine_; }
  // One lap length back: by default index 0 gives 150 - 100 = 50, and -1 gives -50.
  float GetPreviousLapLinePositionX(int n) const override { return GetNextLapLinePositionX(n) - (nextLapLine_ - 50); }
  float GetCachedElevation(float) const override { return 0; }
  // Any position will do on flat ground, so x comes back unchanged.
  float FindGoodRespawnPosition(float x, float& margin) const override {
    margin = 0;
    return x;
  }
  engine::Vector2 GetNormal(float) const override { return {0, 1}; }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
  float finish_, nextLapLine_;
};

}  // namespace racetest
