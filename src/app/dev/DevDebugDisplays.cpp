#include "app/dev/DevDebugDisplays.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "level/TrackData.h"
#include "menus/devtools/DebugDisplays.h"
#include "menus/devtools/DebugGraphicsUtils.h"
#include "ui/framework/UIResources.h"

namespace {

// Far below the menu background, so its camera sees none of this and this camera none of it.
constexpr engine::Vector3 kOrigin{0, -5000, 0};

// The track's markers, drawn again as the last ones run out.
class DuplicatePointsDisplay : public engine::Component {
 public:
  TrackData track;

 protected:
  void Update() override {
    timer_ -= engine::Time::unscaledDeltaTime();
    if (timer_ > 0) return;
    devtools::DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(&track, 0);
    timer_ = 0.95f;
  }

 private:
  float timer_ = 0;
};

// An undrawn mesh of these vertices (one triangle) under `parent` at `at`.
engine::GameObject* MeshObject(engine::Transform& parent, const char* name, engine::Vector3 at,
                               std::vector<engine::Vector3> vertices, std::vector<engine::Vector3> normals,
                               std::vector<engine::Vector2> uvs) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(at);
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUVs(0, std::move(uvs));
  mesh->SetTriangles({0, 1, 2});
  mesh->RecalculateBounds();
  go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  return go.Get();
}

engine::Handle<engine::GameObject> BuildWorld() {
  engine::Handle<engine::GameObject> world = engine::GameObject::Create("DebugDisplaysWorld");
  world->transform().SetPosition(kOrigin);
  engine::Transform& root = world->transform();

  engine::Handle<engine::GameObject> eye = engine::GameObject::Create("DebugDisplaysCamera");
  eye->transform().SetParent(&root, false);
  eye->transform().SetLocalPosition({0, 0, -10});
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 2.5f;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 30;
  camera->depth = 50;
  camera->backgroundColor = engine::Color(0, 0, 0, 1);
  camera->cullingMask = 1;

  // Normals along +x from (-2, 1), (-2, 1.5) and (-1.5, 1).
  MeshObject(root, "Normals", {-2, 1, 0}, {{0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
             {})
      ->AddComponent<DisplayNormals>();
  // Texture coordinates at x 1, 1.5 and 2 from y -1.5: black, red, green.
  MeshObject(root, "UVs", {1, -1.5f, 0}, {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}, {}, {{0, 0}, {1, 0}, {0, 1}})
      ->AddComponent<DisplayUVs>();

  // Two points at x -2 share a sample: packed snow's marker from y -2, a magenta one from -1.
  engine::Handle<engine::GameObject> track = engine::GameObject::Create("DuplicatePoints");
  track->transform().SetParent(&root, false);
  auto* display = track->AddComponent<DuplicatePointsDisplay>();
  display->track.points.clear();
  for (float x : {-2.0f, -1.95f, -0.5f})
    display->track.AddPoint(
        MakeTrackPoint(kOrigin + engine::Vector3{x, -2, -2}, {-1, 0, 0}, {1, 0, 0}, TrackMaterial::Packed));
  return world;
}

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  DevMenuScreens::MenuRoot<DevDebugDisplays>(root, "DevDebugDisplays");
  return root;
}

}  // namespace

void DevDebugDisplays::OnEnter() {
  Menu<DevDebugDisplays>::OnEnter();
  if (!world_) world_ = BuildWorld();
}

void DevDebugDisplays::OnDestroy() {
  if (world_) engine::Destroy(world_.Get());
  Menu<DevDebugDisplays>::OnDestroy();
}

void DevDebugDisplays::Register() { UIResources::RegisterMenu<DevDebugDisplays>(&Build); }
