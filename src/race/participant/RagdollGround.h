#pragma once
// What the ragdolls ask of the ground: the material mix and water surface at an x (the sled
// track's answers, scene units), the slope and snow trace of a built level when there is one,
// and the rigid-body ground they tumble on: a static chain over the level's cached heights.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/GameObject.h"
#include "core/Math.h"
#include "engine/physics2d/Rigidbody.h"
#include "level/TrackMaterial.h"
#include "race/sled/SledTrack.h"

class Level;

struct RagdollGround {
  std::shared_ptr<const SledTrack> track;
  Level* level = nullptr;  // none for a test track

  static RagdollGround For(Level& level);
  static RagdollGround For(std::shared_ptr<const SledTrack> track);

  // Below a water surface at (x, y).
  bool IsUnderWater(float x, float y) const;
  TrackMaterialProportions MaterialAt(float x) const;
  float SlopeAt(float x) const;

  // The ground chain under the level's object, made on first use from the cached heights.
  static engine::GameObject* EnsureChain(Level& level);
  // A chain of heights sampled every step from x0, on the "Default" layer.
  static engine::GameObject* MakeChain(float x0, float step, const std::vector<float>& heights);
};

// The rider's particles on a contact (the graphics emit them, subsystem 8).
struct RagdollParticleEmit {
  engine::Vector3 at;  // z already moved 0.2 towards the camera
  float speed = 0;
  TrackMaterialProportions mix;
  float slope = 0;
};
using RagdollParticleSink = std::function<void(const RagdollParticleEmit&)>;

// Water slows a ragdoll: per step x 0.95, y 0.6 and spin 0.99.
void DampRagdollInWater(const std::vector<engine::Rigidbody*>& bodies);
