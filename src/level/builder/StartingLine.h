#pragma once
// The start gate: holds the race's participants in lanes one behind the other in depth, pins
// their sleds at the line until the race starts and releases them all at once.
#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "engine/physics2d/Physics.h"
#include "level/builder/StartGateParticipant.h"
#include "physics/Vector2d.h"

class Batcher;

class StartingLine : public engine::Component {
 public:
  using Comparison = std::function<int(StartGateParticipant*, StartGateParticipant*)>;
  static constexpr int MaxPlayers = 5;
  static constexpr float nearestLaneDepth = -14.0f;
  static constexpr float farthestLaneDepth = -4.0f;

  std::vector<StartGateParticipant*> players;
  engine::GameObject* billboardRoot = nullptr;

  bool isOpen() const { return isOpen_; }
  void AddPlayer(StartGateParticipant* player, Batcher* batcher);
  void RemovePlayer(StartGateParticipant* player, bool adjustPlacements, Batcher* batcher);
  void AdjustPlayerPlacements(Batcher* batcher, Comparison comparison = {});
  void SortReplays(Batcher* batcher, Comparison comparison) { AdjustPlayerPlacements(batcher, std::move(comparison)); }
  static engine::Vector3 GetPlayerStartPosition(int startIndex);
  void ResetPlayerStartConstraints(StartGateParticipant* player);
  void Restart();
  void Open(bool shouldPlaySound);
  void Close();

 private:
  bool isOpen_ = false;
};

// The goal gate's trigger: a slam sound for a rider or a sled.
class GoalGateCollisionResponse : public engine::Component, public engine::TriggerReceiver {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
