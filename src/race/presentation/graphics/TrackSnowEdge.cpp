#include "race/presentation/graphics/TrackSnowEdge.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Curves.h"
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
  mesh = std::make_shared<engine::Mesh>("TrackSnowEdge");
  if (meshFilter) meshFilter->sharedMesh = mesh;
  if (level && level->traceTexture) level->traceTexture->filterMode = engine::FilterMode::Point;
  const bool hasTrack = level && level->levelData && level->levelData->trackData;
  materialClone->SetFloat("_TrackLength", hasTrack ? level->levelData->trackData->totalTrackLength() : 0.0f);
  materialClone->SetTexture("_TraceMask", level ? level->traceTexture : nullptr);
  materialClone->SetFloat("_EdgeHeight", edgeHeight);
  materialClone->SetFloat("_TraceMaskResolutionInverseX",
                          level && level->traceResolution > 0 ? 1.0f / static_cast<float>(level->traceResolution) : 0.0f);
  player = newPlayer;
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(materialClone);
}

void TrackSnowEdge::Rebuild() {
  if (!level || !mesh || !materialClone || !level->levelData || !level->levelData->trackData ||
      level->levelData->trackData->cachedHeights.empty())
    return;
  const Vector3 own = transform().position();
  const float slope = level->GetSlope(own.x);
  materialClone->SetFloat("_PlayerIndex", static_cast<float>(player ? player->startIndex() : 0));
  materialClone->SetColor("_Color", packedSnowRamp ? packedSnowRamp->Evaluate(slope) : engine::Color::white());
  if (followJoints.empty() || !level->raceCamera) return;
  const float cameraX = level->raceCamera->transform().position().x;
  const float left = cameraX - leftMargin, right = cameraX + rightMargin;

  LastStrip& last = Last();
  transform().SetPositionAndRotation(Vector3(left, 0, own.z), engine::Quaternion::identity());
  if (last.mesh && last.level == level && last.left == left && last.right == right && last.height == edgeHeight) {
    if (meshFilter) meshFilter->sharedMesh = last.mesh;
    return;
  }
  const Level& ground = *level;
  groundstrip::BuildSnowEdge(
      left, right, edgeHeight, [&ground](float x) { return ground.GetCachedElevation(x); },
      [&ground](float x) { return ground.GetTrackMaterialProportions(x).water01(); }, buffers);
  mesh->Assign(buffers.vertices, buffers.colors, buffers.uvs, buffers.triangles);
  mesh->RecalculateBounds();
  if (meshFilter) meshFilter->sharedMesh = mesh;
  last = LastStrip{level, left, right, edgeHeight, mesh};
}
