/*
 * Builds the side view's track mesh from elevation samples and keeps it in step with the camera.
 * UpdateMesh turns the screen corners into world positions, asks NeedsRebuild whether the covered
 * rectangle still fits, and lets Build refill the reused geometry before copying it into the mesh.
 * Awake creates that mesh, so it has to run before UpdateMesh.
 */
#include "menus/editor/ui/TrackSilhouette.h"

#include <cmath>

#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace LevelEditor {

namespace {

const engine::Color kBody(0.95f, 0.95f, 0.95f, 1.0f);

}  // namespace

engine::Color TrackSilhouette::SurfaceColor(const TrackData& track, float x) {
  const float lap = track.lapLength();
  const float end = lap * static_cast<float>(track.laps);
  // The order of the tests decides the colour: the ends win over seams, and seams win over the
  // blue of later laps, so each lap boundary stays visible.
  if (x <= track.left()) return {1, 0, 0, 1};
  if (x >= end) return {0, 1, 0, 1};
  if (lap > 0) {
    const float inLap = std::fmod(x, lap);
    // Marks one column step on both sides of a seam: with a lap of 100, x = 99.9 and x = 100.1 are
    // both white.
    if (inLap <= columnStep || inLap >= lap - columnStep) return {1, 1, 1, 1};
  }
  if (x >= track.right()) return {0, 0, 1, 1};
  switch (track.GetMaterial(x)) {
    case TrackMaterial::Packed:
      return {0.85f, 0.85f, 0.85f, 1};
    case TrackMaterial::Powder:
      return {0.55f, 0.55f, 0.55f, 1};
    case TrackMaterial::Ice:
      return {0.6f, 0.73f, 0.89f, 1};
    case TrackMaterial::Ramp:
      return {1, 1, 1, 1};
    case TrackMaterial::Water:
      return {0, 0.43f, 1, 1};
  }
  return {1, 1, 1, 1};
}

void TrackSilhouette::Build(const TrackData& track, float vl, float vb, float vr, float vt, Geometry& out) {
  const float hx = viewMargin * (vr - vl);
  const float hy = viewMargin * (vt - vb);
  const float x0 = vl - hx;
  const float x1 = vr + hx;
  const int n = std::max(0, static_cast<int>(std::ceil((x1 - x0) / columnStep)));
  // The remainder shifts the columns onto multiples of columnStep, so samples stay at the same
  // world positions as the view moves: x0 = 10.05 starts at 10.0.
  const float r = std::fmod(x0, columnStep);
  const float bottom = vb - hy;
  out.vertices.clear();
  out.colors.clear();
  out.indices.clear();
  for (int j = 0; j <= n + 1; ++j) {
    const float x = x0 + columnStep * static_cast<float>(j) - r;
    const float e = track.GetElevation(x);
    const engine::Color top = SurfaceColor(track, x);
    out.vertices.push_back({x, bottom, 0});
    out.vertices.push_back({x, e + colorLayerLowerOffset, 0});
    // The lower two rows have the body colour and the upper two the surface colour, so the change
    // happens between 0.6 and 0.4 below the surface.
    out.vertices.push_back({x, e + colorLayerUpperOffset, 0});
    out.vertices.push_back({x, e, 0});
    out.colors.push_back(kBody);
    out.colors.push_back(kBody);
    out.colors.push_back(top);
    out.colors.push_back(top);
  }
  for (int k = 0; k <= n; ++k)
    for (int band = 0; band < rowCount - 1; ++band) {
      // The 4 and 5 are the next column's vertices, so they must follow rowCount. Column 1, band 2
      // gives g = 6 and the triangles 6, 7, 10 and 10, 7, 11.
      const int g = rowCount * k + band;
      out.indices.insert(out.indices.end(), {g, g + 1, g + 4, g + 4, g + 1, g + 5});
    }
}

bool TrackSilhouette::NeedsRebuild(float vl, float vb, float vr, float vt) const {
  const float hx = viewMargin * (vr - vl);
  const float hy = viewMargin * (vt - vb);
  // A fresh mesh has a gap of one margin on each side. Below 0 the view shows past the mesh; above
  // two margins the mesh is too large for the view, as after zooming in.
  auto outside = [](float gap, float margin) { return gap < 0 || gap > 2 * margin; };
  return outside(vl - meshLeftBottom.x, hx) || outside(vb - meshLeftBottom.y, hy) || outside(meshRightTop.x - vr, hx) ||
         outside(meshRightTop.y - vt, hy);
}

void TrackSilhouette::Awake() {
  mesh_ = std::make_shared<engine::Mesh>("TrackSilhouette");
  mesh_->MarkDynamic();
  auto* filter = gameObject().GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
  filter->SetMesh(mesh_);
  if (!gameObject().GetComponent<engine::MeshRenderer>()) {
    auto material = std::make_shared<engine::Material>("Glimra/Unlit");
    material->SetColor("_Color", engine::Color::white());
    gameObject().AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  }
}

void TrackSilhouette::UpdateMesh(const TrackData* trackData) {
  if (!camera) return;
  const engine::Vector2 size = ZarnothUtils::CameraUtil::GetScreenSize(*camera);
  const engine::Vector3 lb = ZarnothUtils::CameraUtil::ScreenToWorldPoint({0, 0}, *camera);
  const engine::Vector3 rt = ZarnothUtils::CameraUtil::ScreenToWorldPoint(size, *camera);
  if (NeedsRebuild(lb.x, lb.y, rt.x, rt.y)) isDirty = true;
  // Without track points the dirty flag stays set, so the mesh is built on the first call that has
  // them.
  if (!trackData || !isDirty || trackData->points.empty()) return;
  Build(*trackData, lb.x, lb.y, rt.x, rt.y, geometry_);
  mesh_->CopyVertices(geometry_.vertices);
  mesh_->CopyColors(geometry_.colors);
  mesh_->CopyTriangles(geometry_.indices);
  mesh_->RecalculateBounds();
  const float hx = viewMargin * (rt.x - lb.x);
  const float hy = viewMargin * (rt.y - lb.y);
  // Must use the same margins as Build, since NeedsRebuild compares the next views with this
  // rectangle.
  meshLeftBottom = {lb.x - hx, lb.y - hy};
  meshRightTop = {rt.x + hx, rt.y + hy};
  isDirty = false;
  ++rebuilds;
}

}  // namespace LevelEditor
