/*
 * Walks along a track in fixed steps and counts the control points near each sample, to reveal
 * points that sit on top of one another. Counting runs whether or not anything is drawn; markers
 * are built only if the caller passed a list or the debug lines are on.
 */
#include "menus/devtools/DebugGraphicsUtils.h"

#include <cmath>

#include "engine/render/DebugLines.h"
#include "menus/editor/geometry/TrackUtil.h"

namespace devtools {
namespace {

constexpr float kSampleStep = 0.2f;
// Half a step, so the windows of neighbouring samples meet without overlapping and a point is not
// meant to count at two of them.
constexpr float kSampleReach = 0.1f;
// Shorter than the one unit between stacked markers, which leaves a gap of 0.1 so that they can be
// told apart.
constexpr float kRayLength = 0.9f;
constexpr float kRaySeconds = 0.95f;
constexpr float kBehind = 2;

}  // namespace

void DebugGraphicsUtils::MaterialColor(TrackMaterial material, float& r, float& g, float& b) {
  switch (material) {
    case TrackMaterial::Packed:
      r = 0.5529f, g = 0.3137f, b = 0;
      return;
    case TrackMaterial::Powder:
      r = 0.7235f, g = 0.7087f, b = 0.3098f;
      return;
    case TrackMaterial::Ice:
      r = 0.3569f, g = 0.2941f, b = 0.2117f;
      return;
    case TrackMaterial::Water:
      r = 0, g = 0.43f, b = 1;
      return;
    case TrackMaterial::Ramp:
      break;
  }
  r = g = b = 1;
}

bool DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(const TrackData* track, float verticalOffset,
                                                           std::vector<DebugRay>* rays) {
  if (!track || track->points.empty()) return false;
  const level::Vec3 first = track->points.front()->position;
  const int vertices = LevelEditor::TrackUtil::GetVertexCount(track->left(), track->right());
  const bool lines = engine::DebugLines::on();
  bool duplicates = false;
  // Samples start at the first point's x and run two steps beyond the counted range on both sides.
  for (int i = -2; i < vertices + 2; ++i) {
    const float x = first.x + static_cast<float>(i) * kSampleStep;
    int k = 0;
    for (const TrackPointRef& point : track->points) {
      // With the first point at x = 10, sample 3 lies at 10.6; points at 10.55 and 10.65 are both
      // within reach, so k ends at 2 and the track has a duplicate.
      if (std::fabs(point->position.x - x) >= kSampleReach) continue;
      if (rays || lines) {
        DebugRay ray;
        // Heights are measured from the first point, not from the point being marked, so markers
        // form a level row and k lifts the further ones.
        ray.start = {x, first.y + static_cast<float>(k) + verticalOffset, first.z + kBehind};
        ray.direction = {0, kRayLength, 0};
        if (k == 0)
          MaterialColor(point->material, ray.r, ray.g, ray.b);
        else
          ray.r = 1, ray.g = 0, ray.b = 1;
        ray.seconds = kRaySeconds;
        ray.depthTest = false;
        if (lines)
          engine::DebugLines::DrawRay(ray.start, ray.direction, engine::Color(ray.r, ray.g, ray.b, 1), ray.seconds,
                                      ray.depthTest);
        if (rays) rays->push_back(ray);
      }
      // Counts outside the drawing branch, so the return value is the same with and without
      // markers.
      ++k;
    }
    duplicates = duplicates || k > 1;
  }
  return duplicates;
}

}  // namespace devtools
