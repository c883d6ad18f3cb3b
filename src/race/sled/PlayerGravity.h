#pragma once
#include <cstdint>
#include <optional>

class PlayerPhysics;

// Gravity that tricks change: each trick done changes it once, and a reset force pulls it back.
class PlayerGravity {
 public:
  static constexpr float Base_Gravity = -35;
  struct GravitySettings {
    double baseGravityInfluence = 1, backflipInfluence = 0, frontflipInfluence = 0, whipInfluence = 0,
           airTimeInfluence = 0, wheelieInfluence = 0, nosieInfluence = 0, maxGravityAllowed = 3,
           minGravityAllowed = -3, resetGravityForce = 0;
  };
  // The race's trick totals.
  struct GravityTrickData {
    int32_t totalBackflips = 0, totalFrontflips = 0, totalWhips = 0;
    double totalAirTime = 0, totalWheelieTime = 0, totalNosieTime = 0;
  };

  PlayerPhysics* playerPhysics = nullptr;
  std::optional<GravitySettings> currentSettings;
  std::optional<GravityTrickData> lastData;
  float finalGravity = Base_Gravity;

  void Init(PlayerPhysics* physics, const GravitySettings& settings) {
    playerPhysics = physics;
    currentSettings = settings;
  }
  // Always within [maxGravityAllowed, minGravityAllowed] x -35; the ragdolls' engine gravity
  // follows.
  void UpdateGravity(double deltaTime, const GravityTrickData& totals);
  // The ragdolls' engine gravity back to (0, -35, 0).
  static void ResetToBaseGravity();
};
