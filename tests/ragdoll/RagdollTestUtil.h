/*
 * Gives the ragdoll tests their templates and a sled track built from a plain list of heights. One
 * list feeds both physics worlds: the Verlet height map that the sled rides on and the chain of
 * colliders that MakeChain builds for the engine's 2D physics, so a test can follow one ride in
 * both. Positions are in scene units, and only the height map is scaled to Verlet units.
 */
#pragma once
// The shipped ragdoll templates, and a test ground: a sled track over heights every 0.2 scene
// units with the same heights as the ragdolls' chain, optionally water from an x on.
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/EngineTest.h"
#include "physics/Collision.h"
#include "race/participant/RagdollGround.h"
#include "race/participant/RagdollTemplate.h"
#include "race/sled/SledTrack.h"

namespace ragdolltest {

inline const RagdollTemplate& Template(const char* file) {
  // Each file is parsed once per process. A std::map never moves its entries, so references handed
  // out earlier stay valid when another template is added.
  static std::map<std::string, RagdollTemplate> cache;
  auto it = cache.find(file);
  if (it == cache.end())
    it = cache.emplace(file, RagdollTemplate::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player" / file))
             .first;
  return it->second;
}
inline const RagdollTemplate& Rider() { return Template("RagdollRider.json"); }
inline const RagdollTemplate& Sled() { return Template("RagdollSled.json"); }
inline const RagdollTemplate& Cage() { return Template("RagdollRollCage.json"); }

class Track : public SledTrack {
 public:
  static constexpr float kStep = 0.2f;
  // waterFrom: water (surface at waterLevel) from that x on.
  explicit Track(std::vector<float> heights, float waterFrom = std::numeric_limits<float>::infinity(),
                 float waterLevel = 0)
      : heights_(std::move(heights)), waterFrom_(waterFrom), waterLevel_(waterLevel) {
    // Copied from the member because the parameter has already been moved from. The scale's x is
    // the spacing of the heights, its y turns a height into Verlet units.
    auto data = std::make_shared<std::vector<float>>(heights_);
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(
        data, VerletPhysics::Vector2d(kStep * meters2Verlet, meters2Verlet));
  }
  static std::vector<float> Flat(float length, float height = 0) {
    // One more height than steps, to close the last one: a length of 100 gives 501 heights.
    return std::vector<float>(static_cast<size_t>(length / kStep) + 1, height);
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float x) const override {
    // Switches at the same x as WaterSurfaceAt, so material and surface agree. The default of
    // infinity is beyond every finite x, which leaves the track dry.
    return x >= waterFrom_ ? TrackMaterialProportions::FromBytes(0, 0, 0, 0, 255)
                           : TrackMaterialProportions::AllPacked();
  }
  std::optional<float> WaterSurfaceAt(float x) const override {
    if (x >= waterFrom_) return waterLevel_;
    return std::nullopt;
  }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float x) const override {
    // Takes the height at or before x without interpolating: x 0.5 is 2.5 steps, so index 2.
    // Positions off either end get the end height. The list must not be empty, or the upper bound
    // wraps round.
    const float f = std::clamp(x / kStep, 0.0f, static_cast<float>(heights_.size() - 1));
    return heights_[static_cast<size_t>(f)];
  }
  // The ragdolls' chain over the same heights.
  engine::GameObject* MakeChain() const { return RagdollGround::MakeChain(0, kStep, heights_); }
  const std::vector<float>& heights() const { return heights_; }

 private:
  std::vector<float> heights_;
  float waterFrom_, waterLevel_;
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

}  // namespace ragdolltest
