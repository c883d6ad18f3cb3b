/*
 * Fits prefab geometry to the level's terrain while the level is built. Track layers get their
 * material inputs set and their vertices lifted to sampled elevations, and the same elevations
 * give the collider its trough shape. Background tiles are walked recursively: meshes are bent
 * vertex by vertex, props are moved or switched off, and the normals of one mesh's right edge are
 * handed to the next mesh's left edge, so meshes must be adjusted in scene order. Parallax layers
 * are the exception: they shift with the camera on each update.
 */
#include "level/builder/LevelTrack.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/builder/Level.h"

using engine::Color;
using engine::Vector3;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Degrees to radians when multiplied, radians to degrees when divided by.
constexpr float kDeg = 3.14159265358979f / 180.0f;
}  // namespace

// ---------------------------------------------------------------- LevelTrackLayer

void LevelTrackLayer::Awake() {
  // References that are already set win; only unset ones are looked up on the own object.
  if (!renderer) renderer = GetComponent<engine::MeshRenderer>();
  if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
}

// Null without a renderer, which the setters below take as nothing to do.
engine::MaterialRef LevelTrackLayer::material() const {
  if (!renderer) return nullptr;
  return renderer->sharedMaterial();
}

void LevelTrackLayer::SetRampTexture(const engine::TextureRef& texture) {
  // Layers use different shaders, so a material without a ramp slot is skipped instead of being
  // given an unknown property.
  if (auto m = material(); m && m->HasProperty("_Ramp")) m->SetTexture("_Ramp", texture);
}

void LevelTrackLayer::SetTraceMask(const engine::TextureRef& texture, float resolution) {
  auto m = material();
  if (!m) return;
  if (m->HasProperty("_TraceMask")) m->SetTexture("_TraceMask", texture);
  if (m->HasProperty("_TraceMask_Res")) m->SetFloat("_TraceMask_Res", resolution);
}

// Needs the level's data for the track length, so it has no effect before levelData is set.
void LevelTrackLayer::SetTrackSize(const Level& level) {
  if (auto m = material(); m && level.levelData)
    m->SetFloat("_TrackLength", level.levelData->trackData->totalTrackLength());
}

// ---------------------------------------------------------------- LevelTrack

void LevelTrack::SetRampTexture(const engine::TextureRef& texture) {
  for (auto* l : trackLayers) l->SetRampTexture(texture);
}

void LevelTrack::SetTraceMaskTextureToTrackMaterial(const engine::TextureRef& texture, float resolution, const Level&) {
  for (auto* l : trackLayers) l->SetTraceMask(texture, resolution);
}

void LevelTrack::SetTrackSizeToTrackMaterial(const Level& level) {
  for (auto* l : trackLayers) l->SetTrackSize(level);
}

// Nearest sample of a height array spaced 0.2 apart, clamped to its ends: x = 1.25 gives 6.25 and
// so index 6. The negated test sends negative x and NaN to 0 before the cast to int. The array
// must not be empty.
int LevelTrack::SampleIndex(float x, size_t count) {
  const float l = std::nearbyint(x / 0.2f);
  if (!(l > 0)) return 0;
  return static_cast<int>(std::min(static_cast<float>(count - 1), l));
}

// Counts by repeating the float additions of the collider's walk instead of dividing, so
// accumulated rounding cannot make the two disagree. A width of 2 with step 0.5 visits 0, 0.5, 1,
// 1.5 and 2, which is 5 columns. A step of zero or less would never end, hence the early 0.
int LevelTrack::CollisionColumnCount(float tileSizeX, float stepSizeX) {
  if (!(stepSizeX > 0)) return 0;
  int n = 0;
  for (float x = 0; x <= tileSizeX; x += stepSizeX) ++n;
  return n;
}

// The per-layer arrays run parallel to trackLayers, and the bounds and output arrays need an entry
// for each source layer. The elevation arrays and the mix share one sample grid: indices are
// clamped to the size of trackElevations alone, so the others must be at least as long.
void LevelTrack::AdjustTrackTile(int detailsLevel, const std::vector<std::vector<Vector3>>& verticesByLayer,
                                 const std::vector<float>& minZBoundsByLayer,
                                 const std::vector<float>& maxZBoundsByLayer,
                                 std::vector<std::vector<Vector3>>& newVerticesByLayer,
                                 std::vector<std::vector<Color>>& vertexColorsByLayer,
                                 const std::vector<TrackMaterialProportions>& mix, float tileSizeX,
                                 float colliderStepSizeX, const std::vector<float>& backgroundElevations,
                                 const std::vector<float>& trackElevations,
                                 const std::vector<float>& surfaceLevelElevations,
                                 std::vector<Vector3>& colliderVertices, std::vector<int>& colliderIndices) {
  for (size_t l = 0; l < trackLayers.size() && l < verticesByLayer.size(); ++l) {
    LevelTrackLayer* layer = trackLayers[l];
    if (!layer || layer->meshes.empty() || !layer->meshFilter) continue;
    const auto& src = verticesByLayer[l];
    auto& colors = vertexColorsByLayer[l];
    colors.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      // Colour comes from the ground mix at the vertex's x. Bending changes only y, so the unbent
      // source vertices give the right sample.
      const auto c = mix[static_cast<size_t>(SampleIndex(src[i].x, trackElevations.size()))].ToColor32();
      colors[i] = Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    // Layers that follow the surface level use that height array in place of the track's own; both
    // are blended with the same background.
    BendLayer(*layer, detailsLevel, src, minZBoundsByLayer[l], maxZBoundsByLayer[l],
              layer->followTrackSurfaceLevel ? surfaceLevelElevations : trackElevations, backgroundElevations,
              newVerticesByLayer[l], &colors);
  }
  // The collider's floor spans the depth of the first layer only; the other layers have no
  // influence on its width.
  const float zmin = minZBoundsByLayer.empty() ? 0.0f : minZBoundsByLayer[0];
  const float zmax = maxZBoundsByLayer.empty() ? 0.0f : maxZBoundsByLayer[0];
  BuildCollisionMesh(trackElevations, colliderVertices, colliderIndices, colliderStepSizeX, tileSizeX, zmin, zmax);
}

void LevelTrack::BendLayer(LevelTrackLayer& layer, int detailsLevel, const std::vector<Vector3>& vertices, float minZ,
                           float maxZ, const std::vector<float>& heights,
                           const std::vector<float>& backgroundElevations, std::vector<Vector3>& newVertices,
                           const std::vector<Color>* colors) {
  // Detail levels beyond the last mesh use the last one: with 2 meshes, level 5 picks index 1 and
  // level -1 picks index 0. The chosen mesh is cloned so that the template keeps its flat shape
  // for the next build.
  const int d = std::min(static_cast<int>(layer.meshes.size()) - 1, std::max(detailsLevel, 0));
  auto mesh = layer.meshes[static_cast<size_t>(d)]->Clone();
  newVertices.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3 v = vertices[i];
    const auto s = static_cast<size_t>(SampleIndex(v.x, heights.size()));
    float h = heights[s];
    // Snapped layers drop the vertex's own height and take the sampled one. Others keep it as an
    // offset over a blend of background and track, weighted by depth: y = 1, background 4, track
    // 10 and weight 0.25 give 1 + 4 + 6 * 0.25 = 6.5. A mesh with no depth uses the curve's start,
    // which avoids dividing by zero.
    if (!layer.snapToTrack) {
      const float t = minZ == maxZ ? 0.0f : Clamp01((v.z - minZ) / (maxZ - minZ));
      const float w = Clamp01(layer.trackWeight.Evaluate(t));
      const float b = backgroundElevations[s];
      // Vertices at the mesh's own zero height lie on the track whatever the weight.
      if (std::fabs(v.y) >= 0.002f) h = v.y + b + (h - b) * w;
    }
    newVertices[i] = {v.x, h, v.z};
  }
  mesh->SetVertices(newVertices);
  if (colors) mesh->SetColors(*colors);
  // Bending changes the slopes, so the normals of the flat template no longer fit.
  mesh->RecalculateNormals();
  // After the normals: a merged run keeps the normals its columns had.
  if (layer.mergeFlatColumns) MergeFlatColumns(*mesh);
  mesh->RecalculateBounds();
  layer.meshFilter->SetMesh(mesh);
}

// Drops columns of a two-row strip that lie on a straight line between their neighbours. It only
// handles one exact layout, vertices 2k and 2k + 1 forming column k with six indices per gap, and
// leaves any other mesh as it is.
void LevelTrack::MergeFlatColumns(engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  const auto& uv = mesh.uv(0);
  const size_t columns = v.size() / 2;
  // With fewer than three columns there is nothing between the ends to drop.
  if (mesh.subMeshCount() != 1 || v.size() % 2 != 0 || columns < 3 || n.size() != v.size()) return;
  const bool hasColors = c.size() == v.size(), hasUV = uv.size() == v.size();
  const auto& tris = mesh.GetTriangles(0);
  if (tris.size() != 6 * (columns - 1)) return;
  // The triangles are rebuilt from this same pattern at the end, so each index must match it now
  // or the result would have a different surface or winding.
  for (size_t k = 0; k + 1 < columns; ++k) {
    const int a = static_cast<int>(2 * k);
    const int expect[6] = {a, a + 1, a + 2, a + 2, a + 1, a + 3};
    for (int i = 0; i < 6; ++i)
      if (tris[6 * k + static_cast<size_t>(i)] != expect[i]) return;
  }
  // Far below a sample of the multisampled picture at any distance the camera comes to.
  constexpr float kEps = 1e-4f;
  auto within = [](Vector3 p, Vector3 q, float eps) {
    return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps && std::fabs(p.z - q.z) <= eps;
  };
  // Column k lies between s and e: on their line, with their colour and normal.
  auto between = [&](size_t s, size_t e, size_t k) {
    for (size_t row = 0; row < 2; ++row) {
      const size_t i = 2 * k + row, a = 2 * s + row, b = 2 * e + row;
      const float span = v[b].x - v[a].x;
      // Columns sharing an x have no usable interpolation factor; the negated comparison rejects
      // NaN as well.
      if (!(std::fabs(span) > 1e-6f)) return false;
      const float t = (v[i].x - v[a].x) / span;
      if (!within(v[i], v[a] + (v[b] - v[a]) * t, kEps)) return false;
      // The normal must match both ends, not just an interpolated value, so shading across the
      // merged gap stays constant. Colours are held to the same rule, by exact equality.
      if (!within(n[i], n[a], 1e-5f) || !within(n[i], n[b], 1e-5f)) return false;
      if (hasColors && (!(c[i] == c[a]) || !(c[i] == c[b]))) return false;
      if (hasUV) {
        const engine::Vector2 w = uv[a] + (uv[b] - uv[a]) * t;
        if (std::fabs(uv[i].x - w.x) > kEps || std::fabs(uv[i].y - w.y) > kEps) return false;
      }
    }
    return true;
  };
  // Greedy walk: each run grows until one more column would break it, then its end starts the next
  // run. Heights 0, 0, 0, 0, 1 keep columns 0, 2, 3 and 4: only column 1 goes, because the normal
  // of column 3 already tilts towards the slope. First and last columns are always kept, so the
  // strip's extent does not change.
  std::vector<size_t> kept{0};
  for (size_t s = 0; s + 1 < columns;) {
    size_t e = s + 1;
    while (e + 1 < columns) {
      bool ok = true;
      // All inner columns are tested again for each new end, since moving the end changes the line
      // they are measured against.
      for (size_t k = s + 1; k <= e && ok; ++k) ok = between(s, e + 1, k);
      if (!ok) break;
      ++e;
    }
    kept.push_back(e);
    s = e;
  }
  if (kept.size() == columns) return;
  std::vector<Vector3> nv, nn;
  std::vector<Color> nc;
  std::vector<engine::Vector2> nuv;
  std::vector<int> nt;
  for (size_t k : kept)
    for (size_t row = 0; row < 2; ++row) {
      nv.push_back(v[2 * k + row]);
      nn.push_back(n[2 * k + row]);
      if (hasColors) nc.push_back(c[2 * k + row]);
      if (hasUV) nuv.push_back(uv[2 * k + row]);
    }
  // Kept columns are renumbered from 0, so the indices are made anew in the pattern checked above.
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    const int a = static_cast<int>(2 * k);
    for (int i : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) nt.push_back(i);
  }
  mesh.Assign(nv, nn, nc, nuv, nt);
}

// Builds a trough: a flat floor at track height between the two z bounds, with side walls that
// rise 10 while leaning 3 outwards. Empty elevations or a bad step leave the output arrays and the
// collider as they were.
void LevelTrack::BuildCollisionMesh(const std::vector<float>& trackElevations, std::vector<Vector3>& vertices,
                                    std::vector<int>& indices, float stepSizeX, float tileSizeX, float trackMinZ,
                                    float trackMaxZ) {
  if (trackElevations.empty() || !(stepSizeX > 0)) return;
  // The arrays hold exactly one column per step of the same walk, whatever rounding the width
  // and step have; make sure of it rather than write past the end.
  const int columns = CollisionColumnCount(tileSizeX, stepSizeX);
  // Four vertices per column, and three quads of six indices for each gap between columns: 5
  // columns give 20 vertices and 72 indices.
  vertices.resize(static_cast<size_t>(4 * columns));
  indices.resize(static_cast<size_t>(18 * std::max(columns - 1, 0)));
  int col = 0;
  size_t k = 0;
  for (float x = 0; x <= tileSizeX && col < columns; x += stepSizeX, ++col) {
    const float e = trackElevations[static_cast<size_t>(SampleIndex(x, trackElevations.size()))];
    const int i = col * 4;
    vertices[static_cast<size_t>(i)] = {x, e + 10, trackMinZ - 3};
    vertices[static_cast<size_t>(i + 1)] = {x, e, trackMinZ};
    vertices[static_cast<size_t>(i + 2)] = {x, e, trackMaxZ};
    vertices[static_cast<size_t>(i + 3)] = {x, e + 10, trackMaxZ + 3};
    // Each column is joined to the one before it, so the first adds no triangles.
    if (col > 0) {
      const int t[18] = {i - 4, i - 3, i,     i - 3, i + 1, i,     i - 3, i - 2, i + 1,
                         i - 2, i + 2, i + 1, i - 2, i - 1, i + 2, i - 1, i + 3, i + 2};
      for (int v : t) indices[k++] = v;
    }
  }
  // The arrays are filled for the caller even when there is no collider to receive the mesh.
  if (!collider) return;
  auto mesh = std::make_shared<engine::Mesh>("trackCollider");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(indices);
  mesh->RecalculateBounds();
  collider->SetSharedMesh(mesh);
}

// ---------------------------------------------------------------- LevelTile

engine::Bounds LevelTile::bounds() const {
  bool any = false;
  engine::Bounds b;
  for (auto* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
    // Particle systems are left out so that their extent does not stretch the box that bending and
    // props are measured against.
    if (r->isParticleRenderer()) continue;
    // The first box is copied, not merged, since merging into a default box would make that box
    // part of the result.
    if (!any) {
      b = r->bounds();
      any = true;
    } else {
      b.Encapsulate(r->bounds());
    }
  }
  return any ? b : engine::Bounds();
}

// Switches off the whole object, including its children, not just the renderers.
void LevelTile::HideMeshes() { gameObject().SetActive(false); }

// Moves a point vertically only; x and z are returned unchanged. The three curves are read at the
// point's relative depth within the bounds, 0 at the lowest z and 1 at the highest. The level must
// already have its data.
Vector3 LevelTile::AdjustPoint(const Level& level, const engine::Bounds& bounds, float baseOffset,
                               Vector3 point) const {
  const float cz = bounds.center.z, ez = bounds.extents.z;
  const float t = ez == 0 ? 0.0f : Clamp01((point.z - (cz - ez)) / (2 * ez));
  const float w = bendWeight.Evaluate(t), p = bendLowpass.Evaluate(t), c = bendCapMinElevation.Evaluate(t);
  const TrackData& track = *level.levelData->trackData;
  const float b = track.GetBackgroundElevation(point.x);
  float a = 0;
  if (p > 0) {
    // Averages the background over a fan of directions centred on straight ahead, so points
    // further away are smoothed over a wider stretch. With 3 samples, an angle of 90 degrees and z
    // = 10, it reads at x - 10, x and x + 10. At least two samples are needed, as n - 1 is a
    // divisor.
    const int n = std::max(bendLowpassSamples, 2);
    float sum = 0;
    for (int i = 0; i < n; ++i) {
      const float angle = ((static_cast<float>(i) / static_cast<float>(n - 1)) - 0.5f) * bendLowpassAngle * kDeg;
      sum += track.GetBackgroundElevation(point.x + std::fabs(point.z) * std::tan(angle));
    }
    a = sum / static_cast<float>(n);
  }
  // Weight 0 leaves the point riding on the base offset, weight 1 on the smoothed background. With
  // y = 1, offset 2, b = 6, a = 10, p = 0.5 and w = 0.5 the target is 8 and the result 1 + 2 + 0.5
  // * 6 = 6. The next line then lifts it part of the way to minElevation if it is lower: for a
  // minimum of 8 and c = 0.5, to 7.
  const float y1 = point.y + baseOffset + Clamp01(w) * (b + p * (a - b) - baseOffset);
  const float y2 = y1 + (std::max(minElevation, y1) - y1) * Clamp01(c);
  return {point.x, y2, point.z};
}

void LevelTile::AdjustProp(LevelRandom& random, engine::GameObject& prop, const LevelPropSettings& settings,
                           const Level& level, float baseOffset, const engine::Bounds& bounds) {
  const TrackData& track = *level.levelData->trackData;
  const float cx = bounds.center.x, ex = bounds.extents.x;
  // Slope of the straight line between the background heights at both ends of the bounds, in
  // radians; bumps in between do not count.
  const float slope =
      ex > 0 ? std::atan2(track.GetBackgroundElevation(cx + ex) - track.GetBackgroundElevation(cx - ex), 2 * ex) : 0.0f;
  // Drawn before the tilt test, so each call uses exactly one random number and a prop rejected
  // for its slope does not shift the sequence for later ones.
  const float r = random.NextFloat();
  if (r > settings.probability || std::fabs(slope / kDeg) > settings.maxTiltDegrees) {
    prop.SetActive(false);
    return;
  }
  prop.transform().SetPosition(AdjustPoint(level, bounds, baseOffset, prop.transform().position()));
}

// Bends one mesh and joins its shading to the mesh adjusted before it. On entry lastNormals holds
// the previous right edge's normals by z, on return this mesh's own. Without a mesh it returns
// early and the map passes on untouched.
void LevelTile::AdjustMesh(LevelBendableMesh& bendable, const Level& level, float baseOffset,
                           SeamNormals& lastNormals) {
  auto* filter = bendable.meshFilter ? bendable.meshFilter : bendable.GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const Vector3 P = bendable.transform().position();
  auto mesh = filter->mesh();
  const engine::Bounds local = mesh->bounds();
  const float bx = local.center.x, bw = local.extents.x;
  std::vector<Vector3> v = mesh->vertices();
  std::vector<size_t> leftSeam, rightSeam;
  for (size_t i = 0; i < v.size(); ++i) {
    // Heights are sampled at the object's position plus the vertex, then taken back to local
    // space. Only the position is applied, not rotation or scale.
    const Vector3 q = AdjustPoint(level, local, baseOffset, P + v[i]);
    v[i] = q - P;
    // The left edge is expected at local x = 0 and the right edge at the bounds' maximum x. Both
    // are measured from the bounds taken before bending, which still hold because x does not
    // change.
    if (std::fabs(v[i].x) < epsilon) leftSeam.push_back(i);
    if (std::fabs(v[i].x - (bx + bw)) < epsilon) rightSeam.push_back(i);
  }
  mesh->SetVertices(v);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  std::vector<Vector3> normals = mesh->normals();
  for (size_t i : leftSeam) {
    const float z = v[i].z;
    float prevKey = -3.4028235e38f;
    Vector3 prevNormal = Vector3::up();
    for (const auto& [key, n] : lastNormals) {
      // Finds the first stored z at or past the vertex and blends from the one before it, which
      // relies on keys in ascending order. Below the first key, the huge negative start value
      // makes t come out as 1, so the first normal is taken whole. Beyond the last key the vertex
      // keeps its recalculated normal.
      if (key >= z) {
        const float t = prevKey == key ? 0.0f : Clamp01((z - prevKey) / (key - prevKey));
        const engine::Quaternion dummy;
        (void)dummy;
        // Spherical blend of two unit vectors.
        const float dot = std::clamp(Vector3::Dot(prevNormal, n), -1.0f, 1.0f);
        const float theta = std::acos(dot) * t;
        Vector3 rel = n - prevNormal * dot;
        const float rl = rel.magnitude();
        // Nearly parallel normals leave no direction to rotate in, so they are blended linearly
        // instead of dividing by almost zero.
        normals[i] = rl > 1e-6f ? (prevNormal * std::cos(theta) + rel / rl * std::sin(theta)).normalized()
                                : Vector3::Lerp(prevNormal, n, t).normalized();
        break;
      }
      prevKey = key;
      prevNormal = n;
    }
  }
  // Collected after the left edge was corrected, so the next mesh receives the normals really used
  // here. Vertices sharing a z overwrite each other and the last one stays.
  SeamNormals next;
  for (size_t i : rightSeam) next[v[i].z] = normals[i];
  mesh->SetNormals(normals);
  lastNormals = std::move(next);
}

void LevelTile::Adjust(LevelRandom& random, const Level& level, float baseOffset, SeamNormals& lastNormals) {
  // Measured once before anything moves; measured during the walk, the box would change with each
  // child already adjusted.
  const engine::Bounds tileBounds = bounds();
  AdjustObject(random, gameObject(), level, baseOffset, lastNormals, tileBounds);
}

void LevelTile::AdjustObject(LevelRandom& random, engine::GameObject& object, const Level& level, float baseOffset,
                             SeamNormals& lastNormals, const engine::Bounds& tileBounds) {
  // Tiles and bend groups are mere containers: their children are adjusted one by one and they
  // stay in place themselves.
  if (object.GetComponent<LevelTile>() || object.GetComponent<LevelBendChildren>()) {
    const auto children = object.transform().children();
    for (engine::Transform* child : children)
      AdjustObject(random, child->gameObject(), level, baseOffset, lastNormals, tileBounds);
    return;
  }
  if (auto* bendable = object.GetComponent<LevelBendableMesh>()) {
    AdjustMesh(*bendable, level, baseOffset, lastNormals);
    return;
  }
  // Only props with settings of type other go through the random and tilt tests. The rest are
  // always placed, and use no random number.
  auto* settings = object.GetComponent<LevelPropSettings>();
  if (!settings || settings->enabledPerVariationType != LevelPropSettings::VariationType::other)
    object.transform().SetPosition(AdjustPoint(level, tileBounds, baseOffset, object.transform().position()));
  else
    AdjustProp(random, object, *settings, level, baseOffset, tileBounds);
}

// ---------------------------------------------------------------- LevelBackgroundParallax

void LevelBackgroundParallax::Init(engine::Transform* camera, Vector3 startingLinePosition) {
  raceCamera = camera;
  originalLocalPosition = transform().localPosition();
  cameraOriginalPosition = camera ? startingLinePosition : Vector3::zero();
}

void LevelBackgroundParallax::Update() {
  if (!raceCamera) return;
  // Worked out from the rest position each time, so no error builds up over frames. With a factor
  // of 10, a camera 50 past the start line moves the layer by 50 * -0.01 * 10 = -5.
  const float dx = raceCamera->position().x - cameraOriginalPosition.x;
  transform().SetLocalPosition(
      {originalLocalPosition.x + dx * -0.01f * parallaxFactor, originalLocalPosition.y, originalLocalPosition.z});
}
