/*
 * Answers the sled's questions about the ground, from a built level or from a flat test strip.
 * Collision ground is handed out as a height map in physics units, while the point queries take
 * and return scene units. The level version reads the level afresh on each call and keeps only a
 * reference, so the level must outlive it.
 */
#include "race/sled/SledTrack.h"

#include <limits>
#include <vector>

#include "engine/physics2d/Physics.h"
#include "core/Transform.h"
#include "level/builder/Level.h"

namespace {

// The map shares ownership of the samples, so it stays valid after the caller's vector is gone.
std::shared_ptr<VerletPhysics::CollisionHeightMap> MakeGround(std::vector<float> samples, float xScale, float yScale) {
  auto data = std::make_shared<std::vector<float>>(std::move(samples));
  return std::make_shared<VerletPhysics::CollisionHeightMap>(data, VerletPhysics::Vector2d(xScale, yScale));
}

}  // namespace

LevelSledTrack::LevelSledTrack(const Level& level) : level_(level) {}

std::shared_ptr<VerletPhysics::CollisionHeightMap> LevelSledTrack::CollisionGround() const {
  const HeightMap& h = level_.heightMap;
  // The heights are copied, so a ground handed out earlier doesn't follow later changes to the
  // level.
  return MakeGround(h.heightData, h.scale.x, h.scale.y);
}

TrackMaterialProportions LevelSledTrack::MaterialAt(float x) const { return level_.GetTrackMaterialProportions(x); }

std::optional<float> LevelSledTrack::WaterSurfaceAt(float x) const {
  if (!level_.levelData || !level_.levelData->trackData) return std::nullopt;
  const float w = level_.levelData->trackData->GetWaterSurfaceLevel(x);
  // The lowest float value stands for no water at this x.
  if (w <= std::numeric_limits<float>::lowest()) return std::nullopt;
  return w;
}

bool LevelSledTrack::BoostZoneAt(engine::Vector2 point) const { return level_.CheckBoostZone({point.x, point.y}); }

std::optional<SledTrack::Box> LevelSledTrack::Endgate() const {
  engine::BoxCollider* box = level_.endgateCollider();
  if (!box) return std::nullopt;
  const engine::Vector3 c = box->transform().TransformPoint(box->center);
  const engine::Vector3 s = box->transform().lossyScale();
  // The size is scaled but not rotated, so the box fits an upright gate.
  return Box{{c.x, c.y}, {box->size.x * s.x, box->size.y * s.y}};
}

float LevelSledTrack::GroundAt(float x) const {
  const HeightMap& h = level_.heightMap;
  // scale.x is the sample spacing in physics units; dividing brings it to scene units. With a
  // spacing of 0.2, x 0.5 lies halfway between samples 2 and 3. Positions off either end take the
  // end sample.
  const float step = h.scale.x / static_cast<float>(meters2Verlet);
  const float f = x / step;
  const int n = static_cast<int>(h.heightData.size());
  if (n == 0) return 0.0f;
  if (f <= 0) return h.heightData.front();
  const int i = static_cast<int>(f);
  if (i >= n - 1) return h.heightData.back();
  const float t = f - static_cast<float>(i);
  return h.heightData[static_cast<size_t>(i)] +
         (h.heightData[static_cast<size_t>(i + 1)] - h.heightData[static_cast<size_t>(i)]) * t;
}

FlatSledTrack::FlatSledTrack(float length, TrackMaterialProportions material) : material_(material) {
  // The two extra samples carry the ground past the end: length 1 gives 7 samples, the last at
  // 1.2.
  const int n = static_cast<int>(length / 0.2f) + 2;
  ground_ = MakeGround(std::vector<float>(static_cast<size_t>(n), 0.0f), 0.2f * static_cast<float>(meters2Verlet),
                       static_cast<float>(meters2Verlet));
}

std::optional<float> FlatSledTrack::WaterSurfaceAt(float) const {
  if (material_.water > 127) return 0.0f;
  return std::nullopt;
}
