#pragma once
// Small components of the effect assets: the holiday lights' animator switch, particles born
// upright in world space whatever their object's rotation, and the base of the sled effects.
#include <cstdint>
#include <random>

#include "core/Component.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class HolidayLightsEffect : public engine::Component {
 public:
  static constexpr const char* animateParameter = "Animate";
  engine::Animator* animator = nullptr;
  // Bound in the effect asset; no code calls it.
  void TurnOffLights();

 protected:
  void Start() override;
};

class ParticleLocalStartRotation : public engine::Component {
 public:
  enum class Axis : int32_t { x = 0, y = 1, z = 2 };
  engine::ParticleSystem* ps = nullptr;
  Axis affectedAxis = Axis::z;
  float randomRotation = 0;
  float offset = 0;        // degrees
  int updateInterval = 5;  // frames

  // The start rotation for the object's angle a on the axis: (offset + r - a) in radians, with r
  // drawn in [-randomRotation, randomRotation].
  void UpdateRotation();

 protected:
  void Start() override;
  void Update() override;

 private:
  std::mt19937 random_{0x51a7u};
};

// The base of the sled's effect components; none is made in this configuration.
class GenericBikeEffect : public engine::Component {
 public:
  virtual void Init() = 0;
};
