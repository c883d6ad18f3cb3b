/*
 * Builds the scene parts of an off-screen preview and dresses the rider shown in it. Target and
 * RigCamera create their objects through Node, which puts them on the layer that the camera's mask
 * selects. Nothing is kept here between calls: the rider's textures live in the caller's
 * RiderSkins.
 */
#include "menus/store/PreviewRig.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "ui/widgets/WidgetArt.h"

using engine::Vector3;

namespace previewrig {

engine::Transform* Node(engine::Transform& parent, const std::string& name, Vector3 at) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&parent, false);
  // Set after parenting, because the position is relative to the parent.
  go->transform().SetLocalPosition(at);
  return &go->transform();
}

engine::Transform* Target(engine::Transform& parent, const std::string& name, const std::optional<GarageCloseUp>& view,
                          Vector3 origin) {
  if (!view) return nullptr;
  // Subtracting origin brings the point into the parent's space, and from leads from the point to
  // the eye. A lookAt of (5,1,0), origin (5,0,0) and from (0,0,3) give (0,1,3).
  engine::Transform* t = Node(parent, name, view->lookAt - origin + view->from);
  t->SetLocalRotation(engine::LookRotation(view->from * -1.0f, Vector3::up()));
  return t;
}

// Unlike in Target, lookAt is already relative to the parent. The eye looks back along from, hence
// the -1.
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

Tessolt::Promise<> DressRider(engine::Component& owner, MenuRiderModel& rider, const MenuRiderGraphics::Rider& dressed,
                              SkinGenerator* generator, const engine::TextureRef& environment, RiderSkins& skins,
                              const std::string& tag) {
  // The texture alone tells whether all three exist, so they must be set and cleared together.
  if (generator && !skins.texture) {
    skins.texture = generator->AllocateRiderTexture();
    skins.texture->name = "riderTexture_" + tag;
    skins.normals = generator->AllocateRiderTextureNoAlpha(false);
    skins.normals->name = "riderNormals_" + tag;
    skins.glow = generator->AllocateRiderTextureNoAlpha(true);
    skins.glow->name = "riderGlow_" + tag;
  }
  engine::Component* listener = rider.genderChanger ? static_cast<engine::Component*>(rider.genderChanger) : &owner;
  return generator
             ? rider.graphics.SetEquipment(listener, dressed, generator, skins.texture, skins.normals, skins.glow,
                                           environment, rider.genderChanger)
             : rider.graphics.SetEquipment(listener, MeshesOnlyRequest(rider.genderChanger, dressed), environment);
}

// fmod keeps the sign, so the difference starts between -360 and 360 and is folded once. From 350
// to 10 it is -340, folded to 20, and the result is 370: it may leave the 0 to 360 range so that a
// plain blend from a turns the short way.
float Nearest(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d;
}

}  // namespace previewrig
