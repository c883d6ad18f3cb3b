/*
 * Pictures rider gear: a request becomes a rider wearing the piece, that rider becomes textures,
 * and a fresh copy of the rider model wearing them is photographed once and destroyed. The first
 * RenderIcon runs the waiting steps in that order, textures before meshes before picture; the
 * second does the photograph itself in one go. instance() builds the hidden set of cameras,
 * lights, model and skin generator the first time it is asked. RiderGearIconCacheManager sits in
 * front, scaling the size and keeping finished textures by key; its RenderIcon does not look in
 * the cache, so TryToGetIcon is to be called first.
 */
#include "menuscene/GearIconRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Animator.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "menuscene/MenuRiderGraphics.h"
#include "menuscene/MenuSledGraphics.h"
#include "race/presentation/compose/MeshSets.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/RiderEquipment.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

// Where each camera looks from and at, about the rider's feet (the rider faces -z).
struct CameraPlace {
  // A pointer to member, so that one loop in instance() can store each camera in its own field.
  engine::Handle<engine::Camera> GearIconRenderer::*camera;
  const char* name;
  engine::Vector3 from, at;
};
constexpr CameraPlace kPlaces[] = {
    {&GearIconRenderer::helmetCamera, "HelmetCamera", {0.25f, 1.75f, -0.55f}, {0, 1.65f, 0}},
    {&GearIconRenderer::gogglesCamera, "GogglesCamera", {0.15f, 1.7f, -0.45f}, {0, 1.66f, 0}},
    {&GearIconRenderer::glovesCamera, "GlovesCamera", {0.3f, 1.1f, -0.7f}, {0.2f, 1.0f, 0}},
    {&GearIconRenderer::shirtCamera, "ShirtCamera", {0.2f, 1.3f, -1.3f}, {0, 1.25f, 0}},
    {&GearIconRenderer::pantsCamera, "PantsCamera", {0.2f, 0.75f, -1.4f}, {0, 0.7f, 0}},
    {&GearIconRenderer::monosuitCamera, "MonosuitCamera", {0.3f, 1.0f, -2.2f}, {0, 0.95f, 0}},
    {&GearIconRenderer::bootsCamera, "BootsCamera", {0.25f, 0.3f, -0.8f}, {0, 0.12f, 0}},
    {&GearIconRenderer::setCamera, "SetCamera", {0.4f, 1.0f, -3.0f}, {0, 0.9f, 0}},
};

// Turns the offset to the target into yaw and pitch in degrees (57.29578 per radian). For the
// helmet d = (-0.25, -0.1, 0.55): yaw is about -24.4 and pitch about 9.4, positive because a
// positive pitch looks down. The camera stays disabled until RenderIcon needs it.
engine::Handle<engine::Camera> MakeCamera(engine::Transform& parent, const CameraPlace& place) {
  engine::Handle<engine::GameObject> object = engine::GameObject::Create(place.name);
  object->transform().SetParent(&parent, false);
  object->transform().SetLocalPosition(place.from);
  const engine::Vector3 d = place.at - place.from;
  const float yaw = std::atan2(d.x, d.z) * 57.29578f;
  const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
  object->transform().SetLocalEulerAngles({pitch, yaw, 0});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->fieldOfView = 35;
  camera->SetEnabled(false);
  return camera;
}

engine::Handle<engine::GameObject> MakeLight(engine::Transform& parent, const char* name, engine::Vector3 at) {
  engine::Handle<engine::GameObject> light = engine::GameObject::Create(name);
  light->transform().SetParent(&parent, false);
  light->transform().SetLocalPosition(at);
  light->SetActive(false);
  return light;
}

void Wear(GearIconRenderer::Rider& rider, const RiderGearDecal& piece) {
  rider.riderGearDecal[static_cast<int32_t>(piece.type)] = piece.id;
}

// A type without a saved colour stays out of the map instead of gaining a default entry.
void CopyColours(GearIconRenderer::Rider& rider, const GearIconRenderer::Rider& saved, RiderGearType type) {
  const int32_t t = static_cast<int32_t>(type);
  for (auto [to, from] : {std::pair{&rider.riderGearColor0, &saved.riderGearColor0},
                          std::pair{&rider.riderGearColor1, &saved.riderGearColor1}}) {
    const auto it = from->find(t);
    if (it != from->end()) (*to)[t] = it->second;
  }
}

}  // namespace

GearIconRenderer* GearIconRenderer::instance() {
  // The argument true also finds inactive objects; the root is left inactive below, and a plain
  // search would miss it and build a second renderer.
  if (GearIconRenderer* found = engine::FindObjectOfType<GearIconRenderer>(true)) return found;
  engine::Handle<engine::GameObject> root = engine::GameObject::Create(kName);
  auto* renderer = root->AddComponent<GearIconRenderer>();
  engine::Transform& at = root->transform();
  for (const CameraPlace& place : kPlaces) renderer->*place.camera = MakeCamera(at, place);
  renderer->leftLight = MakeLight(at, "LeftLight", {-1.5f, 2.0f, -1.5f});
  renderer->rightLight = MakeLight(at, "RightLight", {1.5f, 2.0f, -1.5f});

  const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
  renderer->riderMeta = looks ? &looks->meta : nullptr;
  MenuRiderModel model = BuildMenuRider(&at, renderer->riderMeta);
  model.root->name = "RiderModel";
  renderer->riderEquipment = model.root->GetComponent<RiderEquipment>();
  renderer->genderChanger = model.genderChanger;
  model.root->SetActive(false);
  // Optional: without it IconRider dresses a single piece with no companions.
  if (engine::Resources::Has("MeshPairHandler"))
    renderer->meshPairs = engine::Resources::Load<MeshPairHandler>("MeshPairHandler");
  // Without a skin generator the renderer still exists, but each RenderIcon request is rejected.
  if (engine::Resources::Has("SkinGenerator")) {
    const int32_t side = QualityUtil::gearIconResolution();
    renderer->skinGenerator = SkinGenerator::Create(&at, side, side);
    if (renderer->skinGenerator) {
      renderer->skinGenerator->isIconRenderer = true;
      renderer->skinGenerator->riderMeta = renderer->riderMeta;
    }
  }
  root->SetActive(false);
  return renderer;
}

bool GearIconRenderer::hasInstance() { return engine::FindObjectOfType<GearIconRenderer>(true) != nullptr; }

void GearIconRenderer::DestroyInstance() {
  if (GearIconRenderer* found = engine::FindObjectOfType<GearIconRenderer>(true)) engine::Destroy(&found->gameObject());
}

void GearIconRenderer::OnDestroy() {
  // The generator was created with this object's transform as parent and may already have gone
  // with it, hence the check before destroying it.
  if (skinGenerator && !skinGenerator->IsDestroyed()) engine::Destroy(&skinGenerator->gameObject());
  skinGenerator = nullptr;
}

// wholeSet outranks the type, so a helmet asked for as a whole set is taken with setCamera. A
// jersey flagged as a monosuit gets the monosuit camera.
engine::Camera* GearIconRenderer::CameraFor(RiderGearType type, bool isMonosuit, bool wholeSet) const {
  if (wholeSet) return setCamera.Get();
  switch (type) {
    case RiderGearType::Helmet:
      return helmetCamera.Get();
    case RiderGearType::Goggles:
      return gogglesCamera.Get();
    case RiderGearType::Gloves:
      return glovesCamera.Get();
    case RiderGearType::Jersey:
      return (isMonosuit ? monosuitCamera : shirtCamera).Get();
    case RiderGearType::Pants:
      return pantsCamera.Get();
    case RiderGearType::Boots:
      return bootsCamera.Get();
    case RiderGearType::Monosuit:
      return monosuitCamera.Get();
    case RiderGearType::Set:
      return setCamera.Get();
  }
  return nullptr;
}

// Dresses the rider for the picture in stages: the piece itself first, then with wholeSet the
// pieces of its set, or else just those whose types the mesh pairs group with it. If a group lists
// Jersey and Pants, a jersey icon also wears the set's pants but not its boots. A set name not in
// the dictionary leaves the piece alone on the rider.
GearIconRenderer::Rider GearIconRenderer::IconRider(const RiderGearDecal& decal, bool wholeSet, const Rider& saved,
                                                    const RiderGearManager& gears, const MeshPairHandler* pairs) {
  Rider rider;
  Wear(rider, decal);
  CopyColours(rider, saved, decal.type);
  const auto set = gears.riderGearDecalBySetDict.find(decal.decalSetName);
  if (set == gears.riderGearDecalBySetDict.end()) return rider;
  if (wholeSet) {
    for (const auto& piece : set->second) {
      if (!piece) continue;
      Wear(rider, *piece);
      CopyColours(rider, saved, piece->type);
    }
    return rider;
  }
  const auto group = pairs ? pairs->GetGearPairs(decal) : std::nullopt;
  if (!group) return rider;
  for (const auto& piece : set->second)
    if (piece && std::find(group->begin(), group->end(), piece->type) != group->end()) Wear(rider, *piece);
  return rider;
}

// Rejects at once without a generator or model; otherwise the promise settles after the textures
// and meshes are ready. Work continues across callbacks, so they hold copies of the decal's fields
// and a handle to the renderer, which may be destroyed while they wait.
Tessolt::Promise<engine::TextureRef> GearIconRenderer::RenderIcon(const Listener& listener, const RiderGearDecal& decal,
                                                                  int32_t width, int32_t height, bool wholeSet) {
  Tessolt::Deferred<engine::TextureRef> done;
  if (!skinGenerator || !riderEquipment) {
    done.Reject(Tessolt::Value(std::string("the gear icon renderer has no skin generator")));
    return done.Promise();
  }
  gameObject().transform().SetPosition(kRenderPosition);
  gameObject().SetActive(true);
  const Rider rider = IconRider(decal, wholeSet, PlayerData().equipment.data.rider, RiderGears(), meshPairs.get());
  engine::Handle<GearIconRenderer> self(this);
  const RiderGearType type = decal.type;
  const std::string id = decal.id;
  const bool isMonosuit = decal.isMonosuit;
  // No mesh swap on the hidden model (its routines never run); the copy swaps its own below.
  skinGenerator->GetRiderTexture(listener, rider, 0, nullptr, nullptr, nullptr, false)
      .Then([self, done, rider, type, id, width, height, isMonosuit, wholeSet](const RiderTextures& textures) {
        GearIconRenderer* renderer = self.Get();
        if (!renderer || !renderer->riderEquipment) {
          done.Reject(Tessolt::Value(std::string("the gear icon renderer was destroyed")));
          return;
        }
        renderer->gameObject().SetActive(true);
        // A fresh posed rider of the model, under the same parent.
        MenuRiderModel copy =
            BuildMenuRider(renderer->riderEquipment->gameObject().transform().parent(), renderer->riderMeta);
        copy.root->name = "RiderModelCopy";
        // A handle rather than a pointer, because the copy can be destroyed with its parent before
        // the meshes arrive.
        engine::Handle<engine::GameObject> held(copy.root);
        // The picture waits for the gear's meshes: taken earlier, a suit would show on a jersey.
        UpdateMenuRiderMeshes(copy.genderChanger, RiderGearLook::From(rider))
            .Finally([self, held, done, textures, type, id, width, height, isMonosuit, wholeSet] {
              GearIconRenderer* r = self.Get();
              if (!r || !held) {
                if (held) engine::Destroy(held.Get());
                done.Reject(Tessolt::Value(std::string("the gear icon renderer was destroyed")));
                return;
              }
              done.Resolve(r->RenderIcon(*held, textures, type, id, width, height, isMonosuit, wholeSet));
            });
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

// Order matters: textures and pose must be on the copy, and one light lit, before the camera takes
// its picture. Consumes riderModel, which must not be used afterwards. The returned texture is new
// and belongs to the caller.
engine::TextureRef GearIconRenderer::RenderIcon(engine::GameObject& riderModel, const RiderTextures& textures,
                                                RiderGearType type, const std::string& decalId, int32_t width,
                                                int32_t height, bool isMonosuit, bool wholeSet) {
  if (auto* equipment = riderModel.GetComponent<RiderEquipment>())
    equipment->SetTextures(textures.diffuse, textures.normal, textures.glow);
  riderModel.SetActive(true);
  if (auto* animator = riderModel.GetComponent<engine::Animator>()) {
    if (wholeSet) animator->SetBool(HandsOnHips, true);
    // One second reaches the pose.
    animator->Step(1.0f);
  }
  const bool right = LitFromRight(type);
  // Exactly one light is to be on, and both are set each time because the last picture may have
  // left the other lit.
  if (rightLight) rightLight->SetActive(right);
  if (leftLight) leftLight->SetActive(!right);

  auto texture = std::make_shared<engine::Texture2D>(width, height, false);
  texture->name = "texture_" + decalId;
  texture->format = engine::TextureFormat::RGBA4444;
  texture->filterMode = engine::FilterMode::Bilinear;
  texture->SetWrapMode(engine::TextureWrapMode::Clamp);
  if (engine::Camera* camera = CameraFor(type, isMonosuit, wholeSet)) {
    // On only for the photograph, so the camera does not also draw in ordinary frames.
    camera->SetEnabled(true);
    engine::OffscreenCamera::Photograph(*camera, *texture, 24);
    camera->SetEnabled(false);
  }
  // Hidden at once, so the copy cannot show up in another picture should its destruction take
  // effect only later.
  riderModel.SetActive(false);
  engine::Destroy(&riderModel);
  return texture;
}

std::shared_ptr<RiderGearIconCacheManager> RiderGearIconCacheManager::Shared() {
  if (!engine::Resources::Has(kResource))
    engine::Resources::RegisterData<RiderGearIconCacheManager>(
        kResource, [] { return std::make_shared<RiderGearIconCacheManager>(); });
  return engine::Resources::Load<RiderGearIconCacheManager>(kResource);
}

// Rounds down: a side of 101 at a factor of 0.5 gives 50.
int32_t RiderGearIconCacheManager::ScaledSize(int32_t side) {
  return static_cast<int32_t>(std::floor(static_cast<float>(side) * QualityUtil::downScaleFactorDecalPreview()));
}

// The flag separates a missing icon from a stored null texture, which still counts as a hit.
std::pair<bool, engine::TextureRef> RiderGearIconCacheManager::TryToGetIcon(const std::string& key) const {
  const auto it = gearIcons.find(key);
  if (it == gearIcons.end()) return {false, nullptr};
  return {true, it->second};
}

// The caller's listener is left unused: the work is tied to the global scene object, not to the
// screen that asked, so the icon can still reach the cache after that screen closes. Asking twice
// for one key renders twice, and the later result replaces the earlier.
Tessolt::Promise<engine::TextureRef> RiderGearIconCacheManager::RenderIcon(const Listener&, const RiderGearDecal& decal,
                                                                           int32_t width, int32_t height,
                                                                           bool wholeSet) {
  Listener host(GlobalSceneBehaviour::Instance());
  const std::string key = Key(decal, wholeSet);
  // A cache dropped meanwhile stores nothing.
  std::weak_ptr<RiderGearIconCacheManager> cache = weak_from_this();
  Tessolt::Deferred<engine::TextureRef> done;
  GearIconRenderer::instance()
      ->RenderIcon(host, decal, ScaledSize(width), ScaledSize(height), wholeSet)
      .Then([cache, key, done](const engine::TextureRef& texture) {
        if (auto c = cache.lock()) c->gearIcons[key] = texture;
        done.Resolve(texture);
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

// All or nothing: with a limit of 20, 20 icons stay, while 21 make the next call drop them all.
void RiderGearIconCacheManager::ReleaseMemory() {
  if (GetIconsCachingNumber() <= QualityUtil::garageDecalPreviewCachingMax()) return;
  // The textures go when the last screen lets go of them.
  gearIcons.clear();
}
