/*
 * Keeps a shadow strip under a set of joints by refilling one mesh. Create builds the object and
 * its renderer, and Init must then supply the level and the mesh before anything is drawn.
 * LateUpdate only queues the work; the queued call runs Rebuild, which measures the joints' extent
 * in x and z, has groundstrip::BuildShadow fill the buffers from the level's shadow elevation, and
 * copies them into the mesh.
 */
#include "race/presentation/graphics/PlayerShadow.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "level/builder/Level.h"
#include "race/presentation/graphics/DrawQueue.h"
#include "race/presentation/graphics/GroundStrip.h"
#include "race/presentation/graphics/StripShaders.h"

using engine::Vector3;

PlayerShadow* PlayerShadow::Create(const char* name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name).Get();
  if (parent) go->transform().SetParent(parent, false);
  auto* s = go->AddComponent<PlayerShadow>();
  s->meshFilter = go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Material());
  return s;
}

engine::MaterialRef PlayerShadow::Material() {
  // Built on the first call and shared by each shadow after that; the shader is registered before
  // the material asks for it by name.
  static const engine::MaterialRef shared = [] {
    StripShaders::Register();
    auto m = std::make_shared<engine::Material>(StripShaders::kShadow);
    m->name = "PlayerShadow";
    return m;
  }();
  return shared;
}

void PlayerShadow::Init(Level* newLevel) {
  level = newLevel;
  mesh = std::make_shared<engine::Mesh>("PlayerShadow");
  if (meshFilter) meshFilter->sharedMesh = mesh;
}

void PlayerShadow::LateUpdate() {
  // One queue entry at a time is enough, and the flag is cleared before Rebuild so that the next
  // frame can queue again.
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  drawqueue::Queue(*this, [](engine::Component& c) {
    auto& shadow = static_cast<PlayerShadow&>(c);
    shadow.rebuildQueued_ = false;
    shadow.Rebuild();
  });
}

void PlayerShadow::Rebuild() {
  if (!level || !mesh || followJoints.empty() || !level->levelData || !level->levelData->trackData ||
      level->levelData->trackData->cachedHeights.empty())
    return;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool any = false;
  for (const engine::Transform* j : followJoints) {
    if (!j) continue;
    const Vector3 p = j->position();
    // The first joint present seeds the bounds. Starting from zero would stretch joints at x 100
    // to 102 into a strip from 0 to 102.
    if (!any) {
      minX = maxX = p.x;
      minZ = maxZ = p.z;
      any = true;
      continue;
    }
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  if (!any) return;
  const float cx = (minX + maxX) * 0.5f, ex = (maxX - minX) * 0.5f;
  const float cz = (minZ + maxZ) * 0.5f, ez = (maxZ - minZ) * 0.5f;
  // Joints from x 10 to 12 with margins of 0.3 give cx 11, ex 1 and a strip from 9.7 to 12.3.
  const float left = cx - ex - leftMargin, right = cx + ex + rightMargin;

  const Level& ground = *level;
  groundstrip::BuildShadow(
      left, right, ez, offset, [&ground](float x, float& alpha) { return ground.GetShadowElevation(x, alpha); },
      buffers);
  transform().SetPositionAndRotation(Vector3(left, 0, cz), engine::Quaternion::identity());
  // The triangles follow from the column count alone: with as many vertices as last time only
  // the per-vertex channels need refilling (the mesh is otherwise just as Assign leaves it).
  if (mesh->vertexCount() == static_cast<int>(buffers.vertices.size()) && mesh->subMeshCount() == 1 &&
      mesh->GetTriangles(0).size() == buffers.triangles.size()) {
    mesh->CopyVertices(buffers.vertices);
    mesh->CopyColors(buffers.colors);
    mesh->CopyUVs(0, buffers.uvs);
  } else {
    mesh->Assign(buffers.vertices, buffers.colors, buffers.uvs, buffers.triangles);
  }
  mesh->RecalculateBounds();
}
