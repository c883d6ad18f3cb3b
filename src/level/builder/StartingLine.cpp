#include "level/builder/StartingLine.h"

#include <algorithm>

#include "core/Transform.h"
#include "level/LevelServices.h"

namespace {
int DefaultComparison(StartGateParticipant* a, StartGateParticipant* b) {
  if (a && a->useInput()) return -1;
  if (b && b->useInput()) return 1;
  return 0;
}
}  // namespace

engine::Vector3 StartingLine::GetPlayerStartPosition(int startIndex) {
  return {0.0f, 0.0f, static_cast<float>(startIndex) * 10.0f * 0.25f - 14.0f};
}

void StartingLine::AddPlayer(StartGateParticipant* player, Batcher* batcher) {
  players.push_back(player);
  AdjustPlayerPlacements(batcher);
}

void StartingLine::RemovePlayer(StartGateParticipant* player, bool adjustPlacements, Batcher* batcher) {
  auto it = std::find(players.begin(), players.end(), player);
  if (it == players.end()) return;
  players.erase(it);
  if (adjustPlacements) AdjustPlayerPlacements(batcher);
}

void StartingLine::AdjustPlayerPlacements(Batcher*, Comparison comparison) {
  if (!comparison) comparison = DefaultComparison;
  // A comparison that puts local-input participants first; a stable sort keeps the others in
  // the order they came, which is one of the orders the gate allows.
  std::stable_sort(players.begin(), players.end(), [&](StartGateParticipant* a, StartGateParticipant* b) {
    return comparison(a, b) < 0 && comparison(b, a) >= 0;
  });
  for (size_t i = 0; i < players.size(); ++i) {
    StartGateParticipant* p = players[i];
    if (!p) continue;
    p->SetStartIndex(static_cast<int>(i));
    engine::Transform& t = p->participantObject().transform();
    if (t.parent() != &transform()) t.SetParent(&transform(), false);
    t.SetLocalPosition(GetPlayerStartPosition(static_cast<int>(i)));
    ResetPlayerStartConstraints(p);
  }
}

void StartingLine::ResetPlayerStartConstraints(StartGateParticipant* player) {
  if (!player || !player->hasSledPhysics()) return;
  player->RemoveStartConstraints();
  player->SetRearBandStartConstraint(player->rearBandCenter());
  const VerletPhysics::Vector2d ski = player->frontSkiCenter();
  player->SetFrontSkiStartConstraint({ski.x, ski.y + 0.05});
  player->SetStartConstraintsEnabledState(true);
}

void StartingLine::Restart() {
  isOpen_ = false;
  for (StartGateParticipant* p : players) ResetPlayerStartConstraints(p);
}

void StartingLine::Open(bool shouldPlaySound) {
  if (isOpen_) return;
  for (StartGateParticipant* p : players) {
    if (!p || !p->hasSledPhysics()) continue;
    p->SetUpForDeterministicStart();
    p->SetStartConstraintsEnabledState(false);
  }
  isOpen_ = true;
  const auto& playSound = LevelServices::Get().playGateSound;
  if (shouldPlaySound && playSound) playSound("gate_drop", 1.0f);
}

void StartingLine::Close() {
  for (StartGateParticipant* p : players)
    if (p && p->hasSledPhysics()) p->SetStartConstraintsEnabledState(true);
  isOpen_ = false;
}

void GoalGateCollisionResponse::OnTriggerEnter(engine::Collider& other) {
  const auto& playSound = LevelServices::Get().playGateSound;
  if (!playSound) return;
  if (other.gameObject().CompareTag("Player"))
    playSound("goal_gate_rider_slam", 1.0f);
  else if (other.gameObject().CompareTag("Sled"))
    playSound("goal_gate_sled_slam", 1.0f);
}
