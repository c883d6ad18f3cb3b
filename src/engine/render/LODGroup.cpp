/*
 * Assigns renderers to detail levels and picks the level for a camera from the group's height on
 * screen. SetLODs writes the group and level index into each renderer as well as into its own
 * list, so both sides must change together.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

void LODGroup::SetLODs(const std::vector<LOD>& lods) {
  // Unlinks the old renderers first, skipping any that another group has claimed since.
  for (auto& level : levels_)
    for (auto& r : level.renderers)
      if (r.IsAlive() && r->lodGroup_.Get() == this) r->lodGroup_ = nullptr;
  levels_.clear();
  for (size_t i = 0; i < lods.size(); ++i) {
    Level level;
    level.height = lods[i].screenRelativeTransitionHeight;
    for (Renderer* r : lods[i].renderers) {
      if (!r) continue;
      r->lodGroup_ = Handle<LODGroup>(this);
      r->lodIndex_ = static_cast<int>(i);
      level.renderers.emplace_back(r);
    }
    levels_.push_back(std::move(level));
  }
}

float LODGroup::RelativeHeight(const Camera& camera) const {
  const Vector3 scale = transform().lossyScale();
  const float worldSize = size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  if (camera.orthographic) return worldSize / (2.0f * std::max(camera.orthographicSize, 1e-6f));
  const Vector3 to = transform().position() - camera.transform().position();
  const float distance = std::max(to.magnitude(), 1e-6f);
  const float halfFov = camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f;
  // The view is 2 * distance * tan(halfFov) high at that distance: size 2 at distance 10 with a 60
  // degree field gives about 0.17.
  return worldSize / (2.0f * distance * std::tan(halfFov));
}

int LODGroup::ActiveLOD(const Camera& camera) const {
  if (levels_.empty()) return -1;
  // A forced level past the end becomes the last one: 5 with three levels gives 2.
  if (forced_ >= 0) return std::min(forced_, lodCount() - 1);
  const float h = RelativeHeight(camera);
  for (int i = 0; i < lodCount(); ++i)
    if (h >= levels_[static_cast<size_t>(i)].height) return i;
  return -1;
}

}  // namespace engine
