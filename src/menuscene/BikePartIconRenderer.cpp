/*
 * Photographs a composed sled with a camera chosen by part type and hands the picture back as a
 * texture through a promise. One root object holds the composer and the cameras; it is found by
 * searching the scene, not through a stored pointer, and is put to sleep after each picture.
 * RenderIcon waits for the composer to highlight the part, then wakes the root, takes the picture
 * and resolves.
 */
#include "menuscene/BikePartIconRenderer.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderLayers.h"
#include "race/presentation/compose/BikePartIconComposer.h"
#include "race/presentation/compose/RigParts.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

// Where each part type's camera looks from, about the composed sled.
struct CameraPlace {
  BikePartType type;
  engine::Vector3 position;
};
// The order matters: instance() pairs these rows by index with its two lists of camera members.
// Engine has no row, as CameraFor lends it the seat camera.
constexpr CameraPlace kPlaces[] = {
    {BikePartType::Bar, {0.6f, 1.3f, -1.4f}},    {BikePartType::Seat, {0.2f, 1.1f, -1.9f}},
    {BikePartType::Ecu, {0.5f, 0.9f, -1.3f}},    {BikePartType::Skis, {1.4f, 0.4f, -1.8f}},
    {BikePartType::Track, {-0.8f, 0.5f, -2.0f}}, {BikePartType::Hood, {1.1f, 1.0f, -1.7f}},
};

engine::Handle<engine::Camera> MakeCamera(engine::Transform& parent, const std::string& name, engine::Vector3 at) {
  engine::Handle<engine::GameObject> object = engine::GameObject::Create(name);
  object->transform().SetParent(&parent, false);
  object->transform().SetLocalPosition(at);
  // Facing the sled's centre: turned about the vertical, tilted a little down.
  const float yaw = std::atan2(-at.x, -at.z) * 57.29578f;
  // Bar, at x 0.6 and z -1.4, gives atan2(-0.6, 1.4), about -23 degrees, which points back at the
  // centre. The height doesn't enter into it, since the tilt is the same for all places.
  object->transform().SetLocalEulerAngles({15, yaw, 0});
  auto* camera = object->AddComponent<engine::Camera>();
  // Only the composed sled, on a plain backdrop: the menu scene around it stays out.
  camera->cullingMask = engine::kOffscreenRigMask;
  camera->backgroundColor = {0.14f, 0.18f, 0.27f, 1};
  // Stays off until RenderIcon turns it on for a single photograph.
  camera->SetEnabled(false);
  return camera;
}

}  // namespace

// Finds the renderer or builds it. The search relies on its true argument to take in inactive
// objects: the root sleeps between pictures, and missing it would build a second one.
BikePartIconRenderer* BikePartIconRenderer::instance() {
  if (BikePartIconRenderer* found = engine::FindObjectOfType<BikePartIconRenderer>(true)) return found;
  engine::Handle<engine::GameObject> root = engine::GameObject::Create(kName);
  auto* renderer = root->AddComponent<BikePartIconRenderer>();
  renderer->bikePartIconComposer = BikePartIconComposer::Build(&root->transform());
  engine::Transform& at = root->transform();
  // Both lists must follow the order of kPlaces and be as long, or a part type would get another
  // one's viewpoint.
  engine::Handle<engine::Camera>* ordinary[] = {&renderer->barCamera,  &renderer->seatCamera,  &renderer->ecuCamera,
                                                &renderer->skisCamera, &renderer->trackCamera, &renderer->hoodCamera};
  engine::Handle<engine::Camera>* offers[] = {&renderer->mainMenuBarCamera,   &renderer->mainMenuSeatCamera,
                                              &renderer->mainMenuEcuCamera,   &renderer->mainMenuSkisCamera,
                                              &renderer->mainMenuTrackCamera, &renderer->mainMenuHoodCamera};
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    // The key, or "Part" without one, only names the camera objects; CameraFor picks by member,
    // not by name.
    const std::string type = BikePartTypeTools::GetLocalizationKey(kPlaces[i].type).value_or("Part");
    *ordinary[i] = MakeCamera(at, GarageLower(type) + "Camera", kPlaces[i].position);
    // Offers are seen a little wider.
    *offers[i] = MakeCamera(at, "mainMenu" + type + "Camera", kPlaces[i].position * 1.25f);
  }
  root->SetActive(false);
  return renderer;
}

bool BikePartIconRenderer::hasInstance() { return engine::FindObjectOfType<BikePartIconRenderer>(true) != nullptr; }

// Does nothing when there is no renderer. A picture still being composed is rejected once its
// callback finds the handle empty, and the next instance() call builds anew.
void BikePartIconRenderer::DestroyInstance() {
  if (BikePartIconRenderer* found = engine::FindObjectOfType<BikePartIconRenderer>(true))
    engine::Destroy(&found->gameObject());
}

engine::Camera* BikePartIconRenderer::CameraFor(BikePartType type, bool isMainMenuOffer) const {
  switch (type) {
    case BikePartType::Bar:
      return (isMainMenuOffer ? mainMenuBarCamera : barCamera).Get();
    case BikePartType::Seat:
      return (isMainMenuOffer ? mainMenuSeatCamera : seatCamera).Get();
    case BikePartType::Ecu:
      return (isMainMenuOffer ? mainMenuEcuCamera : ecuCamera).Get();
    case BikePartType::Skis:
      return (isMainMenuOffer ? mainMenuSkisCamera : skisCamera).Get();
    case BikePartType::Track:
      return (isMainMenuOffer ? mainMenuTrackCamera : trackCamera).Get();
    case BikePartType::Hood:
      return (isMainMenuOffer ? mainMenuHoodCamera : hoodCamera).Get();
    // The engine is seen through the ordinary seat camera, for offers too.
    case BikePartType::Engine:
      return seatCamera.Get();
  }
  // Reached only by a value outside the listed types; RenderIcon then takes no photograph.
  return nullptr;
}

// Uses the player's own equipment for the rest of the sled; the other overload takes any
// equipment.
Tessolt::Promise<engine::TextureRef> BikePartIconRenderer::RenderIcon(const Listener& listener, const BikePart& part,
                                                                      const BikePartDecal* decal, int32_t width,
                                                                      int32_t height, bool isMainMenuOffer) {
  return RenderIcon(listener, PlayerData().equipment.data, part, decal, width, height, isMainMenuOffer);
}

Tessolt::Promise<engine::TextureRef> BikePartIconRenderer::RenderIcon(
    const Listener& listener, const ZarnNet::Glimra::UserData::Equipment& equipment, const BikePart& part,
    const BikePartDecal* decal, int32_t width, int32_t height, bool isMainMenuOffer) {
  Tessolt::Deferred<engine::TextureRef> done;
  if (!bikePartIconComposer) {
    done.Reject(Tessolt::Value(std::string("no composer")));
    return done.Promise();
  }
  engine::Handle<BikePartIconRenderer> self(this);
  // Copied now because part is a reference that may no longer be valid when the callback runs.
  const BikePartType type = part.type;
  bikePartIconComposer->HighlightPart(listener, equipment, nullptr, part, decal)
      .Then([self, done, type, width, height, isMainMenuOffer] {
        BikePartIconRenderer* renderer = self.Get();
        if (!renderer) {
          done.Reject(Tessolt::Value(std::string("the icon renderer was destroyed")));
          return;
        }
        auto texture = std::make_shared<engine::Texture2D>(width, height, false);
        texture->name = kTextureName;
        texture->format = engine::TextureFormat::ARGB32;
        texture->filterMode = engine::FilterMode::Bilinear;
        texture->SetWrapMode(engine::TextureWrapMode::Clamp);
        renderer->gameObject().SetActive(true);
        // Done for each picture after composing, so that objects the composition added are on the
        // layer too; the cameras draw nothing outside it.
        compose::SetLayerRecursively(renderer->gameObject(), engine::kOffscreenRigLayer);
        // Without a camera the promise still resolves, with the texture as it was created.
        if (engine::Camera* camera = renderer->CameraFor(type, isMainMenuOffer)) {
          camera->SetEnabled(true);
          engine::OffscreenCamera::Photograph(*camera, *texture, 24);
          camera->SetEnabled(false);
        }
        // Back to sleep before resolving, so code that runs on the result finds the root inactive
        // again.
        renderer->gameObject().SetActive(false);
        done.Resolve(texture);
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}
