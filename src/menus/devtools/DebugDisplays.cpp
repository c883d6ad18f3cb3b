/*
 * Draws developer aids: touch markers that fade by a timer, and rays for the vertices of meshes
 * below an object. The touch display's object and its on/off flag live in the shared Menus()
 * state, so static calls reach them without a component. The mesh displays collect their vertices
 * once in Start, turn them into rays on demand, and hand these to the debug lines in LateUpdate
 * while those are on. The remaining components hide debug elements when they awake.
 */
#include "menus/devtools/DebugDisplays.h"

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuObjects.h"

void DebugTouchCircle::SetPosition(engine::Vector2 screen) {
  if (auto* rect = engine::AsRect(gameObject())) rect->SetPosition({screen.x, screen.y, 0});
  stayTimer = 1;
}

void DebugTouchCircle::Update() {
  // The seconds left serve directly as the alpha, so 0.25 s before the end the marker is a quarter
  // opaque. The timer keeps falling below 0 with no touch, hence the lower bound.
  if (image) image->color = engine::Color(1, 0, 0, std::max(0.0f, stayTimer));
  stayTimer -= engine::Time::deltaTime();
}

engine::GameObject* DebugTouchInput::instance() { return Menus().debugTouchInput.Get(); }

bool DebugTouchInput::showTouchInput() { return Menus().showTouchInput; }

void DebugTouchInput::SetShowTouchInput(bool show) {
  // The flag is stored even when no display exists yet; the object is switched only if there is
  // one.
  Menus().showTouchInput = show;
  if (engine::GameObject* go = instance()) go->SetActive(show);
}

void DebugTouchInput::Awake() {
  // Registers the object before hiding it, so SetShowTouchInput can still find it while it is
  // inactive. It starts hidden whatever the flag says.
  Menus().debugTouchInput = &gameObject();
  gameObject().SetActive(false);
}

void DebugTouchInput::Update() {
  const int touches = engine::Input::touchCount();
  // A marker is moved only while its finger is down. After that nothing resets its timer and it
  // fades out; a third finger has no marker.
  if (touches >= 1 && firstTouch) firstTouch->SetPosition(engine::Input::GetTouch(0).position);
  if (touches >= 2 && secondTouch) secondTouch->SetPosition(engine::Input::GetTouch(1).position);
}

namespace {

// Every mesh below the object with its filter's transform.
template <class F>
void EachMesh(const engine::GameObject& root, F&& f) {
  // Filters without a mesh are passed over, which lets the callbacks take the mesh by reference.
  for (const engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>(true))
    if (filter->sharedMesh) f(*filter->sharedMesh, filter->transform());
}

// This frame's lines, when they are drawn at all.
void DrawRays(const std::vector<DebugDisplayRay>& rays) {
  for (const DebugDisplayRay& ray : rays) engine::DebugLines::DrawRay(ray.start, ray.direction, ray.color);
}

}  // namespace

void DisplayNormals::LateUpdate() {
  if (engine::DebugLines::on()) DrawRays(Rays());
}

void DisplayUVs::LateUpdate() {
  if (engine::DebugLines::on()) DrawRays(Rays());
}

// World positions are fixed here, so an object that moves later keeps its rays where it stood at
// the start.
void DisplayNormals::Start() {
  data.clear();
  EachMesh(gameObject(), [this](const engine::Mesh& mesh, const engine::Transform& at) {
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    // Stops at the shorter array, so a mesh without normals adds nothing instead of reading past
    // the end.
    for (size_t i = 0; i < vertices.size() && i < normals.size(); ++i)
      data.push_back({at.TransformPoint(vertices[i]), normals[i]});
  });
}

std::vector<DebugDisplayRay> DisplayNormals::Rays() const {
  std::vector<DebugDisplayRay> rays;
  for (const Data& d : data) rays.push_back({d.position, d.normal, engine::Color(0, 0, 1, 1)});
  return rays;
}

void DisplayUVs::Start() {
  data.clear();
  // The bounds start inside out, so the first coordinate sets both of them. If no mesh has
  // coordinates they stay that way, and there are no rays to scale either.
  const float big = std::numeric_limits<float>::max();
  min = {big, big};
  max = {-big, -big};
  EachMesh(gameObject(), [this](const engine::Mesh& mesh, const engine::Transform& at) {
    const auto& vertices = mesh.vertices();
    const auto& uvs = mesh.uv(0);
    for (size_t i = 0; i < vertices.size() && i < uvs.size(); ++i) {
      data.push_back({at.TransformPoint(vertices[i]), uvs[i]});
      min = {std::min(min.x, uvs[i].x), std::min(min.y, uvs[i].y)};
      max = {std::max(max.x, uvs[i].x), std::max(max.y, uvs[i].y)};
    }
  });
}

std::vector<DebugDisplayRay> DisplayUVs::Rays() const {
  // Equal bounds scale to 0 rather than dividing by nothing.
  auto scale = [](float v, float lo, float hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.0f; };
  std::vector<DebugDisplayRay> rays;
  // Colours are relative to the range found: with u running from 0 to 4, a vertex at u = 1 gets a
  // red of 0.25.
  for (const Data& d : data)
    rays.push_back(
        {d.position, {0, 1, 0}, engine::Color(scale(d.uv.x, min.x, max.x), scale(d.uv.y, min.y, max.y), 0, 1)});
  return rays;
}

// Hides the button without looking at its flags.
void DebugButton::Awake() { gameObject().SetActive(false); }

void DebugShowToggle::Awake() {
  if (debugNode) debugNode->SetActive(false);
}

void DebugShowToggle::DebugOnClickToggle(bool show) {
  if (showDebugNode) showDebugNode->SetActive(show);
}
