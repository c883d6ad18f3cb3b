#include "race/presentation/graphics/TrackSnowEdge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "core/Curves.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "race/presentation/graphics/GroundStrip.h"
#include "race/presentation/graphics/StripShaders.h"

using engine::Vector3;

namespace {
// Every rider's far and near edge spans the same stretch around the race camera with the same
// ground: the first edge built for a stretch lends its mesh to the others (their own trace row
// comes from their material), so one step builds one strip, not two a rider.
struct LastStrip {
  const Level* level = nullptr;
  float left = 0, right = 0, height = 0;
  engine::MeshRef mesh;
};
LastStrip& Last() {
  static LastStrip last;
  static const int reset = engine::Engine::AddResetListener([] { last = LastStrip{}; });
  (void)reset;
  return last;
}

// Strips placed by a frame and not yet built: the mesh, the stretch it is for and its level (by
// handle: the level may go before the draw). Built before the next draw into one scratch set of
// buffers; a mesh placed again before that is built once, for its last stretch.
struct PendingStrip {
  engine::MeshRef mesh;
  engine::Handle<Level> level;
  float left = 0, right = 0, height = 0;
};
struct PendingStrips {
  std::vector<PendingStrip> strips;
  groundstrip::Buffers buffers;
};
PendingStrips& Pending() {
  static PendingStrips pending;
  static const int reset = engine::Engine::AddResetListener([] { pending.strips.clear(); });
  (void)reset;
  return pending;
}
void QueueStrip(const engine::MeshRef& mesh, Level& level, float left, float right, float height) {
  for (PendingStrip& p : Pending().strips)
    if (p.mesh == mesh) {
      p = PendingStrip{mesh, engine::Handle<Level>(&level), left, right, height};
      return;
    }
  Pending().strips.push_back({mesh, engine::Handle<Level>(&level), left, right, height});
}

// The level's water share on the strip grid, read once a column: the ground's materials stay as
// built, while the camera's window slides over the same columns frame after frame.
constexpr float kRowMargin = 100.0f;
struct WaterRow {
  const Level* level = nullptr;
  const void* track = nullptr;
  long first = 0;             // grid index of values[0]
  std::vector<float> values;  // NaN until read
  float At(const Level& ground, float x) {
    const float k = std::round(x / groundstrip::kStep);
    if (groundstrip::kStep * k != x || !std::isfinite(k) || std::fabs(k) > 1e7f)
      return ground.GetTrackMaterialProportions(x).water01();
    const long i = static_cast<long>(k);
    if (values.empty()) first = i;
    if (i < first) {
      values.insert(values.begin(), static_cast<size_t>(first - i), std::numeric_limits<float>::quiet_NaN());
      first = i;
    }
    const auto at = static_cast<size_t>(i - first);
    if (at >= values.size()) values.resize(at + 1, std::numeric_limits<float>::quiet_NaN());
    float& v = values[at];
    if (std::isnan(v)) v = ground.GetTrackMaterialProportions(x).water01();
    return v;
  }
};
WaterRow& WaterRowOf() {
  static WaterRow row;
  static const int reset = engine::Engine::AddResetListener([] { row = WaterRow{}; });
  (void)reset;
  return row;
}
WaterRow& Water(const Level& ground) {
  WaterRow& row = WaterRowOf();
  const void* track = ground.levelData ? ground.levelData->trackData.get() : nullptr;
  if (row.level != &ground || row.track != track || row.values.empty()) {
    // The whole track and a margin either side at once: later frames then allocate nothing.
    row = WaterRow{&ground, track, static_cast<long>(-kRowMargin / groundstrip::kStep), {}};
    const TrackData* data = ground.levelData ? ground.levelData->trackData.get() : nullptr;
    const float length = data ? static_cast<float>(data->cachedHeights.size()) * data->cachedHeightsStep : 0.0f;
    const float span = std::clamp(length, 0.0f, 1e5f) + 2 * kRowMargin;
    row.values.assign(static_cast<size_t>(span / groundstrip::kStep) + 1, std::numeric_limits<float>::quiet_NaN());
  }
  return row;
}
void BuildStrip(const Level& ground, float left, float right, float height, groundstrip::Buffers& buffers,
                engine::Mesh& mesh) {
  WaterRow& water = Water(ground);
  groundstrip::BuildSnowEdge(
      left, right, height, [&ground](float x) { return ground.GetCachedElevation(x); },
      [&ground, &water](float x) { return water.At(ground, x); }, buffers);
  mesh.Assign(buffers.vertices, buffers.colors, buffers.uvs, buffers.triangles);
  mesh.RecalculateBounds();
}
}  // namespace

TrackSnowEdge* TrackSnowEdge::Create(const char* name, engine::Transform* parent, float z) {
  engine::GameObject* go = engine::GameObject::Create(name).Get();
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition({0, 0, z});
  auto* e = go->AddComponent<TrackSnowEdge>();
  e->meshFilter = go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>();
  e->material = Material();
  return e;
}

engine::MaterialRef TrackSnowEdge::Material() {
  static const engine::MaterialRef shared = [] {
    StripShaders::Register();
    auto m = std::make_shared<engine::Material>(StripShaders::kSnowEdge);
    m->name = "TrackSnowEdge";
    return m;
  }();
  return shared;
}

void TrackSnowEdge::Init(Level* newLevel, const SnowEdgeRider* newPlayer) {
  materialClone = material ? material->Clone() : Material()->Clone();
  level = newLevel;
  WaterRowOf() = WaterRow{};  // a level built again reads its props' ramps anew
  mesh = std::make_shared<engine::Mesh>("TrackSnowEdge");
  if (meshFilter) meshFilter->sharedMesh = mesh;
  if (level && level->traceTexture) level->traceTexture->filterMode = engine::FilterMode::Point;
  const bool hasTrack = level && level->levelData && level->levelData->trackData;
  materialClone->SetFloat("_TrackLength", hasTrack ? level->levelData->trackData->totalTrackLength() : 0.0f);
  materialClone->SetTexture("_TraceMask", level ? level->traceTexture : nullptr);
  materialClone->SetFloat("_EdgeHeight", edgeHeight);
  materialClone->SetFloat("_TraceMaskResolutionInverseX", level && level->traceResolution > 0
                                                              ? 1.0f / static_cast<float>(level->traceResolution)
                                                              : 0.0f);
  player = newPlayer;
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(materialClone);
  // The strips are built before their draw is limited to the cut columns.
  engine::RenderSystem::AddBeforeDraw(&TrackSnowEdge::BuildPendingStrips);
  engine::RenderSystem::AddBeforeDraw(&TrackSnowEdge::LimitToCutColumns);
}

void TrackSnowEdge::Rebuild() {
  // What earlier frames left is built first, so a strip this one lends is built too.
  BuildPendingStrips();
  Place(true);
}

void TrackSnowEdge::BuildPendingStrips() {
  PendingStrips& pending = Pending();
  for (PendingStrip& p : pending.strips)
    if (const Level* ground = p.level.Get()) BuildStrip(*ground, p.left, p.right, p.height, pending.buffers, *p.mesh);
  pending.strips.clear();
}

void TrackSnowEdge::Place(bool buildNow) {
  if (!level || !mesh || !materialClone || !level->levelData || !level->levelData->trackData ||
      level->levelData->trackData->cachedHeights.empty())
    return;
  const Vector3 own = transform().position();
  const float slope = level->GetSlope(own.x);
  // Set only when they change: looking the names up costs more than working the values out.
  const float index = static_cast<float>(player ? player->startIndex() : 0);
  const engine::Color color = packedSnowRamp ? packedSnowRamp->Evaluate(slope) : engine::Color::white();
  const bool sameMaterial = shownOn_ == materialClone;
  if (!sameMaterial || !engine::SameBits(index, shownIndex_)) materialClone->SetFloat("_PlayerIndex", index);
  if (!sameMaterial || !engine::SameBits(color, shownColor_)) materialClone->SetColor("_Color", color);
  shownOn_ = materialClone;
  shownIndex_ = index;
  shownColor_ = color;
  if (followJoints.empty() || !level->raceCamera) return;
  const float cameraX = level->raceCamera->transform().position().x;
  const float left = cameraX - leftMargin, right = cameraX + rightMargin;

  LastStrip& last = Last();
  transform().SetPositionAndRotation(Vector3(left, 0, own.z), engine::Quaternion::identity());
  if (last.mesh && last.level == level && last.left == left && last.right == right && last.height == edgeHeight) {
    strip = last.mesh;
    if (meshFilter) meshFilter->sharedMesh = strip;
    return;
  }
  if (buildNow) {
    BuildStrip(*level, left, right, edgeHeight, buffers, *mesh);
  } else {
    QueueStrip(mesh, *level, left, right, edgeHeight);
  }
  strip = mesh;
  if (meshFilter) meshFilter->sharedMesh = strip;
  last = LastStrip{level, left, right, edgeHeight, mesh};
}

void TrackSnowEdge::LimitToCutColumns() {
  for (TrackSnowEdge* e : registered()) {
    auto* r = e->IsDestroyed() ? nullptr : e->GetComponent<engine::MeshRenderer>();
    if (!r) continue;
    r->drawnFirstTriangle = 0;
    r->drawnTriangleCount = -1;  // the whole strip, unless its rows are known below
    const engine::Texture2D* trace = e->level ? e->level->traceTexture.get() : nullptr;
    const TrackData* track = e->level && e->level->levelData ? e->level->levelData->trackData.get() : nullptr;
    if (!trace || !track || !e->strip || !e->materialClone || !e->meshFilter || e->meshFilter->sharedMesh != e->strip ||
        r->sharedMaterial() != e->materialClone)
      continue;
    const std::vector<Vector3>& v = e->strip->vertices();
    const int columns = static_cast<int>(v.size() / 2);
    const float length = e->materialClone->GetFloat("_TrackLength");
    const float inverse = e->materialClone->GetFloat("_TraceMaskResolutionInverseX");
    if (columns < 2 || !(length > 0) || !(inverse > 0) || trace->width() < 1 || trace->height() < 1) continue;
    // As the shader reads them: the texel column under world x, the row clamped to the texture.
    const float texel = length * inverse;
    const float left = e->transform().position().x;
    const auto texelAt = [&](float x) { return static_cast<long>(std::floor(x / texel)); };
    const int rows = trace->height(), index = static_cast<int>(std::floor(e->materialClone->GetFloat("_PlayerIndex")));
    const int row = trace->wrapModeV == engine::TextureWrapMode::Clamp ? std::clamp(index, 0, rows - 1)
                                                                       : (index % rows + rows) % rows;
    const long from = std::max(texelAt(left + v.front().x) - 1, 0L);
    const long to = std::min(texelAt(left + v.back().x) + 1, static_cast<long>(trace->width()) - 1);
    long first = -1, last = -1;
    for (long k = from; k <= to; ++k) {
      const engine::Color32 c = trace->GetPixel32(static_cast<int>(k), row);
      if (c.r == 0 && c.g == 0) continue;
      if (first < 0) first = k;
      last = k;
    }
    if (first < 0) {
      r->drawnTriangleCount = 0;
      continue;
    }
    // A texel more on either side, for the shader's rounding of x to its texel.
    const float x0 = static_cast<float>(first - 1) * texel - left, x1 = static_cast<float>(last + 2) * texel - left;
    // Quad q joins columns q and q + 1 with triangles 2q and 2q + 1; columns rise in x.
    int q0 = 0, q1 = columns - 2;
    while (q0 < q1 && v[static_cast<size_t>(2 * (q0 + 1))].x <= x0) ++q0;
    while (q1 > q0 && v[static_cast<size_t>(2 * q1)].x >= x1) --q1;
    r->drawnFirstTriangle = 2 * q0;
    r->drawnTriangleCount = 2 * (q1 - q0 + 1);
  }
}
