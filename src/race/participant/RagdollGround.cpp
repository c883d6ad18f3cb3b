/*
 * Gives ragdolls their ground: queries go to the sled track, the slope comes from the level, and a
 * static chain collider is what the bodies land on. A ground made from a track alone has no level,
 * so its slope is a constant.
 */
#include "race/participant/RagdollGround.h"

#include "core/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "level/builder/Level.h"

RagdollGround RagdollGround::For(Level& level) {
  RagdollGround g;
  g.track = std::make_shared<LevelSledTrack>(level);
  g.level = &level;
  return g;
}

RagdollGround RagdollGround::For(std::shared_ptr<const SledTrack> track) {
  RagdollGround g;
  g.track = std::move(track);
  return g;
}

bool RagdollGround::IsUnderWater(float x, float y) const {
  if (!track) return false;
  // No water at x, or a point exactly on the surface, counts as dry.
  const auto surface = track->WaterSurfaceAt(x);
  return surface && *surface > y;
}

TrackMaterialProportions RagdollGround::MaterialAt(float x) const {
  return track ? track->MaterialAt(x) : TrackMaterialProportions::AllPacked();
}

float RagdollGround::SlopeAt(float x) const { return level ? level->GetSlope(x) : 0.5f; }

engine::GameObject* RagdollGround::MakeChain(float x0, float step, const std::vector<float>& heights) {
  engine::GameObject* go = engine::GameObject::Create("RagdollGround").Get();
  go->layer = 0;
  go->AddComponent<engine::ChainCollider>()->SetFromHeights(x0, step, heights);
  return go;
}

engine::GameObject* RagdollGround::EnsureChain(Level& level) {
  // MakeChain gives its object this same name, so a later call finds the first chain instead of
  // adding a second.
  if (engine::Transform* t = level.transform().Find("RagdollGround")) return &t->gameObject();
  if (!level.levelData || !level.levelData->trackData) return nullptr;
  const TrackData& track = *level.levelData->trackData;
  // A chain needs two points, and the negated test also turns away a NaN step.
  if (track.cachedHeights.size() < 2 || !(track.cachedHeightsStep > 0)) return nullptr;
  engine::GameObject* go = MakeChain(0, track.cachedHeightsStep, track.cachedHeights);
  go->transform().SetParent(&level.transform(), false);
  go->transform().SetLocalPosition(engine::Vector3::zero());
  return go;
}

void DampRagdollInWater(const std::vector<engine::Rigidbody*>& bodies) {
  for (engine::Rigidbody* b : bodies) {
    if (!b) continue;
    const engine::Vector3 v = b->velocity();
    // A velocity of (10, -10) becomes (9.5, -6) after one call and about (9.03, -3.6) after two,
    // so falling dies out much faster than forward motion.
    b->SetVelocity(engine::Vector3(v.x * 0.95f, v.y * 0.6f, 0));
    b->SetAngularVelocity(b->angularVelocity() * 0.99f);
  }
}
