#pragma once
// A live sled mod of the local participant: its level, its level scales and the operations the
// mods manager calls. What the mod needs of the participant comes through ModsParticipantView,
// which the participant fills.
#include <functional>
#include <memory>
#include <string>

#include "core/Math.h"
#include "core/Object.h"
#include "race/mods/PlayerModSettings.h"
#include "race/mods/PlayerModVisual.h"
#include "race/sled/BikePartAttributes.h"

class PlayerPhysics;
class PlayerSnapshot;
class PlayerModsManager;
class ModsGameMode;

// The participant as the mods see it. Hooks left empty do nothing.
struct ModsParticipantView {
  // The participant's scene object: the XL tank's nitro multiplier lasts while it lives.
  engine::Handle<engine::Object> sceneObject;
  // The current snapshot (contacts, crash, finish line, wheel positions relative to the start line).
  const PlayerSnapshot* snapshot = nullptr;
  // The participant's game mode, none outside a race.
  ModsGameMode* gameMode = nullptr;
  // The level's start-line position and the track's cached top surface at a scene x (the water
  // surface where there is water, else the cached ground height). Empty: flat at 0.
  float startLinePosition = 0;
  std::function<float(float x)> cachedTopSurfaceLevel;
  // The sled graphics' visual of a kind, null without graphics.
  std::function<PlayerModVisual*(PlayerModVisualKind)> getPlayerModVisual;
  // The race camera's shake for a time in seconds.
  std::function<void(float seconds)> shakeCamera;
  // The participant's roll-cage ragdoll: back on the sled, or thrown off with a velocity.
  std::function<void()> resetRollCageRagdoll;
  std::function<void(engine::Vector2 velocity)> throwRollCageRagdoll;
  // Clears the rider graphics' ground-collision flag.
  std::function<void()> clearGraphicsCollision;
  // Redraws the race HUD's nitro gauge.
  std::function<void()> refreshNitroGauge;
};

class PlayerMod {
 public:
  static constexpr int MinLevel = 1;
  static constexpr int MaxLevel = 10;

  int level = MinLevel;

  explicit PlayerMod(int modLevel) : level(modLevel) {}
  virtual ~PlayerMod() = default;
  PlayerMod(const PlayerMod&) = delete;
  PlayerMod& operator=(const PlayerMod&) = delete;

  virtual bool isVisualActive() const { return false; }
  virtual float minEffectScale() const { return 0.5f; }
  virtual float maxEffectScale() const { return 1.5f; }
  virtual float minAttributeBonusScale() const { return 0.5f; }
  virtual float maxAttributeBonusScale() const { return 1.5f; }
  virtual void Init(ModsParticipantView* player, PlayerPhysics* playerPhysics, const PlayerModSettings& settings,
                    PlayerModsManager* manager) = 0;
  // Once per fixed step.
  virtual void UpdateMod(double deltaTime) = 0;
  virtual BikePartAttributes GetAttributeBonusPercentages(const PlayerModSettings& settings) const = 0;

  // min + (max - min) * clamp((level - 1) / 9, 0, 1), in single precision.
  float effectLevelScale() const { return LevelScale(minEffectScale(), maxEffectScale(), level); }
  float attributeBonusLevelScale() const {
    return LevelScale(minAttributeBonusScale(), maxAttributeBonusScale(), level);
  }
  static float LevelScale(float min, float max, int level);

 protected:
  // The token the mod's subscriptions carry: once the mod is gone no raise reaches it.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};
