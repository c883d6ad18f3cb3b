#include "menus/store/PreviewRig.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/WidgetArt.h"

using engine::Vector3;

namespace previewrig {

engine::Transform* Node(engine::Transform& parent, const std::string& name, Vector3 at) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(at);
  return &go->transform();
}

engine::Transform* Target(engine::Transform& parent, const std::string& name, const std::optional<GarageCloseUp>& view,
                          Vector3 origin) {
  if (!view) return nullptr;
  engine::Transform* t = Node(parent, name, view->lookAt - origin + view->from);
  t->SetLocalRotation(engine::LookRotation(view->from * -1.0f, Vector3::up()));
  return t;
}

engine::Camera* RigCamera(engine::Transform& parent, const std::string& name, Vector3 lookAt, Vector3 from) {
  engine::Transform* eye = Node(parent, name, lookAt + from);
  eye->SetLocalRotation(engine::LookRotation(from * -1.0f, Vector3::up()));
  auto* camera = eye->gameObject().AddComponent<engine::Camera>();
  camera->fieldOfView = 36;
  camera->farClipPlane = 30;
  camera->cullingMask = engine::kOffscreenRigMask;
  camera->backgroundColor = {0.12f, 0.16f, 0.24f, 1};
  camera->SetEnabled(false);
  return camera;
}

engine::RawImage* Picture(engine::RectTransform& display) {
  engine::RectTransform* rt = widgets::Box(display, {.name = "Picture", .size = {600, 400}});
  auto* image = rt->gameObject().AddComponent<engine::RawImage>();
  image->raycastTarget = false;
  return image;
}

float Nearest(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d;
}

}  // namespace previewrig
