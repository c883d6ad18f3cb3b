/*
 * Moves one drawing camera towards whichever disabled viewpoint camera is the current target, and
 * builds those viewpoints under the menu background. Build finds or makes the objects and fills
 * the manager's fields; Init must follow, since it derives the type maps and podium offsets from
 * them. The Show calls then pick targetCamera, Update moves the main camera part of the way each
 * frame, and LateUpdate copies the resulting lens to an optional second camera that draws into a
 * handed-over picture. The two close-up functions read the same tables as Build, without needing a
 * manager.
 */
#include "menuscene/GarageCameras.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHelpers.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/RiderAnimators.h"

namespace {

using engine::Vector3;

// Spherical interpolation of two directions (their lengths interpolated linearly).
Vector3 SlerpDirection(Vector3 a, Vector3 b, float t) {
  // For a = (1, 0, 0), b = (0, 0, 1) and t = 0.5 the angle is 90 degrees and the result (0.707, 0,
  // 0.707), still of length 1; a plain lerp would give (0.5, 0, 0.5) and turn unevenly.
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = a.magnitude(), lb = b.magnitude();
  // A zero-length input has no direction to turn from, and dividing by its length would give
  // infinities.
  if (la < 1e-6f || lb < 1e-6f) return Vector3::Lerp(a, b, t);
  const Vector3 ua = a * (1 / la), ub = b * (1 / lb);
  // Rounding can push the dot product just past 1, where acos returns NaN.
  const float dot = std::clamp(Vector3::Dot(ua, ub), -1.0f, 1.0f);
  const float angle = std::acos(dot);
  Vector3 dir;
  // Nearly equal directions leave almost no perpendicular part to normalise, so a lerp takes over.
  if (angle < 1e-4f) {
    dir = Vector3::Lerp(ua, ub, t).normalized();
  } else {
    Vector3 ortho = ub - ua * dot;
    if (ortho.sqrMagnitude() < 1e-12f) {
      // Opposite directions: turn through any perpendicular.
      ortho = Vector3::Cross(ua, std::fabs(ua.y) < 0.99f ? Vector3::up() : Vector3{1, 0, 0});
    }
    ortho = ortho.normalized();
    dir = ua * std::cos(angle * t) + ortho * std::sin(angle * t);
  }
  return dir * (la + (lb - la) * t);
}

void Disable(const engine::Handle<engine::Camera>& camera) {
  if (engine::Camera* c = camera.Get()) c->SetEnabled(false);
}

}  // namespace

// Run after Build has set the camera fields, because the maps copy the handles, and while the sled
// viewpoints still stand where they were placed about the podium: the offsets taken here are what
// PlaceSledViewpoints adds back when the podium has moved.
void ShopCameraManager::Init() {
  const MenuBackground* background = MenuBackground::current();
  if (background && background->podiumTransform) {
    const Vector3 podium = background->podiumTransform->transform().position();
    if (bikesCamera) cameraToBikesTranslation = bikesCamera->transform().position() - podium;
    if (bikeAndRiderCamera) cameraToBikeAndRiderTranslation = bikeAndRiderCamera->transform().position() - podium;
  }
  riderCameras = {{RiderGearType::Helmet, helmetCamera}, {RiderGearType::Set, setCamera},
                  {RiderGearType::Monosuit, setCamera},  {RiderGearType::Goggles, gogglesCamera},
                  {RiderGearType::Gloves, glovesCamera}, {RiderGearType::Jersey, jerseyCamera},
                  {RiderGearType::Pants, pantsCamera},   {RiderGearType::Boots, bootsCamera}};
  sledCameras = {{BikePartType::Ecu, ecuCamera},      {BikePartType::Seat, seatCamera},
                 {BikePartType::Bar, barCamera},      {BikePartType::Track, trackCamera},
                 {BikePartType::Skis, skisCamera},    {BikePartType::Hood, hoodCamera},
                 {BikePartType::Engine, engineCamera}};
}

void ShopCameraManager::OnEnable() {
  for (const auto& [type, camera] : riderCameras) Disable(camera);
  for (const auto& [type, camera] : sledCameras) Disable(camera);
  Disable(bikeAndRiderCamera);
  Disable(bikesCamera);
  Disable(bikesLockedCamera);
}

// A type without a camera changes nothing: the old target stays and so does the rider's glove
// state. The move itself happens in Update over the next frames.
void ShopCameraManager::ShowGear(RiderGearType type, bool /*instant*/) {
  const auto it = riderCameras.find(type);
  if (it == riderCameras.end() || !it->second) return;
  targetCamera = it->second;
  if (InventoryRider* r = rider.Get()) r->ShowGloves(type == RiderGearType::Gloves);
}

void ShopCameraManager::UpdateBackgroundPosition(RiderGearType type) {
  const auto it = riderCameras.find(type);
  engine::GameObject* backdrop = customizationMenuBackground.Get();
  if (it == riderCameras.end() || !it->second || !backdrop) return;
  engine::Camera& camera = *it->second;
  engine::Transform& view = camera.transform();
  engine::Transform& t = backdrop->transform();
  // Parented to the viewpoint, the backdrop keeps its place in front of it if the viewpoint moves;
  // the world pose set next replaces the one kept here.
  t.SetParent(&view, true);
  // Half the far distance keeps it inside the view: a far plane of 20 puts it 10 in front.
  t.SetPosition(view.position() + view.forward() * (camera.farClipPlane * 0.5f));
  t.SetRotation(engine::LookRotation(view.forward() * -1.0f, Vector3::up()));
}

void ShopCameraManager::PlaceSledViewpoints() {
  const MenuBackground* background = MenuBackground::current();
  if (!background || !background->podiumTransform) return;
  const Vector3 podium = background->podiumTransform->transform().position();
  if (bikesCamera) bikesCamera->transform().SetPosition(podium + cameraToBikesTranslation);
  if (bikeAndRiderCamera) bikeAndRiderCamera->transform().SetPosition(podium + cameraToBikeAndRiderTranslation);
}

void ShopCameraManager::ShowBike(int32_t /*tier*/) {
  if (const MenuBackground* background = MenuBackground::current(); background && background->podiumTransform)
    lastBikePosition = background->podiumTransform->transform().position();
  targetCamera = bikesCamera;
  PlaceSledViewpoints();
}

void ShopCameraManager::ShowBikeAndRider() {
  targetCamera = bikeAndRiderCamera;
  PlaceSledViewpoints();
}

// Unlike ShowBike, leaves the viewpoints where they were last placed, so it suits a return from a
// close-up while the podium stands still.
void ShopCameraManager::ShowFullView() { targetCamera = bikesCamera; }

void ShopCameraManager::ShowBikePart(BikePartType type, bool /*instant*/) {
  const auto it = sledCameras.find(type);
  if (it != sledCameras.end() && it->second) targetCamera = it->second;
}

// Update covers a fraction of the remaining distance, so the camera nears its goal without quite
// landing on it; hence a threshold. Only position counts: the turn and the field of view may still
// be settling.
bool ShopCameraManager::isLerpDone() const {
  const engine::Camera* main = mainCamera.Get();
  const engine::Camera* target = targetCamera.Get();
  if (!main || !target) return false;
  const Vector3 d = main->transform().position() - target->transform().position();
  return d.sqrMagnitude() < kArrivedDistance * kArrivedDistance;
}

// Takes a share in the picture until it is replaced, null is passed or the manager is destroyed.
// The following camera is made for the first picture and then kept, merely disabled between
// pictures.
void ShopCameraManager::SetRenderTexture(engine::RenderTextureRef texture) {
  picture_ = std::move(texture);
  if (!picture_) {
    if (engine::Camera* c = pictureCamera_.Get()) {
      c->targetTexture = nullptr;
      c->SetEnabled(false);
    }
    return;
  }
  if (!pictureCamera_ && mainCamera) {
    auto object = engine::GameObject::Create("PodiumPictureCamera");
    // A child with no offset of its own shares the main camera's pose, so LateUpdate need only
    // copy the lens.
    object->transform().SetParent(&mainCamera->transform(), false);
    pictureCamera_ = object->AddComponent<engine::Camera>();
  }
  if (engine::Camera* c = pictureCamera_.Get()) {
    c->targetTexture = picture_;
    c->SetEnabled(true);
  }
  // Copies the lens now, so that a picture drawn before the next LateUpdate already matches the
  // main camera.
  LateUpdate();
}

engine::RenderTextureRef ShopCameraManager::GetRenderTexture() const {
  const engine::Camera* target = targetCamera.Get();
  return target ? target->targetTexture : nullptr;
}

engine::Camera* ShopCameraManager::renderTextureCamera() const {
  engine::Camera* c = pictureCamera_.Get();
  return c && picture_ && c->enabled() ? c : nullptr;
}

std::string ShopCameraManager::targetViewName() const {
  const engine::Camera* target = targetCamera.Get();
  if (!target) return "none";
  std::string name = target->gameObject().name;
  constexpr std::string_view kSuffix = "Camera";
  // "bikesCamera" becomes "bikes"; an object named just "Camera" keeps its name rather than ending
  // up empty.
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
  return name;
}

void ShopCameraManager::Update() {
  const MenuBackground* background = MenuBackground::current();
  engine::Camera* main = mainCamera.Get();
  const engine::Camera* target = targetCamera.Get();
  // lockBikesUpdate freezes the camera where it is; the target is kept and the move resumes once
  // the lock is lifted.
  if (!background || background->lockBikesUpdate || !target || !main) return;
  const float speed = cameraAnimationOverrideSpeed > 0 ? cameraAnimationOverrideSpeed : cameraAnimationSpeed;
  // At speed 6 a frame of 1/60 s covers 0.1 of the remaining way, and a frame of 0.05 s or longer
  // covers 0.3, so a hitch does not make the view jump.
  const float step = speed * std::min(engine::Time::deltaTime(), kLongestStep);
  // An override speed above 20 could pass 1 here (30 x 0.05 = 1.5) and overshoot the target.
  const float t = std::clamp(step, 0.0f, 1.0f);
  main->fieldOfView += (target->fieldOfView - main->fieldOfView) * t;
  engine::Transform& own = main->transform();
  const engine::Transform& goal = target->transform();
  own.SetPosition(Vector3::Lerp(own.position(), goal.position(), t));
  // Looking along the turned direction with a fixed up drops any roll a viewpoint may have.
  own.SetRotation(engine::LookRotation(SlerpDirection(own.forward(), goal.forward(), t), Vector3::up()));
  main->cullingMask = target->cullingMask;
}

void ShopCameraManager::LateUpdate() {
  // The picture camera sees what the main camera sees.
  engine::Camera* c = pictureCamera_.Get();
  const engine::Camera* main = mainCamera.Get();
  if (!c || !main || !picture_) return;
  c->fieldOfView = main->fieldOfView;
  c->nearClipPlane = main->nearClipPlane;
  c->farClipPlane = main->farClipPlane;
  c->cullingMask = main->cullingMask;
  c->clearFlags = main->clearFlags;
  c->backgroundColor = main->backgroundColor;
  // Lower depth draws earlier: with the main camera at -10 this one draws at -11.
  c->depth = main->depth - 1;
}

// Drops this manager's share of the picture and takes it off the camera, which hangs under the
// main camera and may outlive the manager.
void ShopCameraManager::OnDestroy() {
  picture_.reset();
  if (engine::Camera* c = pictureCamera_.Get()) c->targetTexture = nullptr;
}

// ---------------------------------------------------------------- the authored viewpoints

namespace {

const Vector3 kRiderStand = ShopCameraManager::kRiderStand;

// One row of the authored tables. The camera stands at podium + lookAt + from and looks back along
// -from: with the podium at the origin the helmet view looks at (1.6, 1.72, 0.4) from (1.25, 1.82,
// -0.7).
struct Viewpoint {
  const char* name;
  Vector3 lookAt;  // about the podium
  Vector3 from;    // offset from lookAt
  float fieldOfView;
  float farClip;
};

// The gear close-ups look at the rider's body, the part close-ups at the sled.
const Viewpoint kGearViews[] = {
    {"helmetCamera", kRiderStand + Vector3{0, 1.72f, 0}, {-0.35f, 0.1f, -1.1f}, 32, 20},
    {"gogglesCamera", kRiderStand + Vector3{0, 1.66f, 0}, {-0.2f, 0.05f, -0.8f}, 30, 20},
    {"glovesCamera", kRiderStand + Vector3{0.25f, 1.0f, 0}, {-0.3f, 0.2f, -1.2f}, 32, 20},
    {"jerseyCamera", kRiderStand + Vector3{0, 1.35f, 0}, {-0.4f, 0.1f, -1.8f}, 34, 20},
    {"pantsCamera", kRiderStand + Vector3{0, 0.75f, 0}, {-0.4f, 0.2f, -1.8f}, 34, 20},
    {"bootsCamera", kRiderStand + Vector3{0, 0.15f, 0}, {-0.3f, 0.35f, -1.2f}, 30, 20},
    {"setCamera", kRiderStand + Vector3{0, 0.95f, 0}, {-0.6f, 0.3f, -3.6f}, 36, 20},
};
// Row order is a contract here as in the gear table: the close-up functions and Build pick rows by
// index, so a row moved or inserted must be matched in both.
const Viewpoint kPartViews[] = {
    {"ecuCamera", {0.2f, 0.6f, 0}, {-0.2f, 0.5f, -1.6f}, 32, 30},
    {"seatCamera", {-0.25f, 0.75f, 0}, {-0.6f, 0.7f, -1.8f}, 34, 30},
    {"barCamera", {0.55f, 0.95f, 0}, {0.3f, 0.5f, -1.5f}, 32, 30},
    {"trackCamera", {-0.8f, 0.25f, 0}, {-0.8f, 0.3f, -2.0f}, 36, 30},
    {"skisCamera", {1.1f, 0.1f, 0}, {0.8f, 0.4f, -1.8f}, 34, 30},
    {"hoodCamera", {0.9f, 0.6f, 0}, {0.6f, 0.6f, -1.6f}, 34, 30},
    {"engineCamera", {0.5f, 0.45f, 0}, {0.2f, 0.2f, -1.6f}, 32, 30},
};
const Viewpoint kBikeAndRiderView{"bikeAndRiderCamera", {0.6f, 0.8f, 0}, {0, 0.7f, -7.5f}, 40, 200};
const Viewpoint kBikesView{"bikesCamera", {0, 0.5f, 0}, {0, 0.9f, -6.5f}, 40, 200};
const Viewpoint kBikesLockedView{"bikesLockedCamera", {0, 0.5f, 0}, {0, 1.2f, -8.0f}, 40, 200};

std::optional<GarageCloseUp> CloseUpOf(const Viewpoint& v) { return GarageCloseUp{v.lookAt, v.from, v.fieldOfView}; }

// The object of that name anywhere below the root (depth first), or null.
engine::Transform* FindBelow(engine::Transform& root, std::string_view name) {
  for (engine::Transform* child : root.children()) {
    if (child->gameObject().name == name) return child;
    if (engine::Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// The scene's viewpoint of that name when it has one, else one made from the authored table.
engine::Handle<engine::Camera> TakeCamera(const Viewpoint& v, engine::Transform& root, engine::Transform& holder,
                                          Vector3 podium) {
  // An object found in the scene keeps its own pose and any lens it has; the table only fills in
  // for missing ones.
  if (engine::Transform* found = FindBelow(root, v.name)) {
    engine::Camera* camera = found->gameObject().GetComponent<engine::Camera>();
    if (!camera) camera = found->gameObject().AddComponent<engine::Camera>();
    camera->SetEnabled(false);  // a marker: only the main camera draws
    return camera;
  }
  auto object = engine::GameObject::Create(v.name);
  object->transform().SetParent(&holder, false);
  const Vector3 at = podium + v.lookAt;
  // World position, set after parenting, so that an offset on the holder does not shift the view.
  object->transform().SetPosition(at + v.from);
  object->transform().SetRotation(engine::LookRotation(v.from * -1.0f, Vector3::up()));
  auto* camera = object->AddComponent<engine::Camera>();
  camera->fieldOfView = v.fieldOfView;
  camera->farClipPlane = v.farClip;
  camera->SetEnabled(false);
  return camera;
}

}  // namespace

std::optional<GarageCloseUp> GarageGearCloseUp(RiderGearType type) {
  switch (type) {
    case RiderGearType::Helmet:
      return CloseUpOf(kGearViews[0]);
    case RiderGearType::Goggles:
      return CloseUpOf(kGearViews[1]);
    case RiderGearType::Gloves:
      return CloseUpOf(kGearViews[2]);
    case RiderGearType::Jersey:
      return CloseUpOf(kGearViews[3]);
    case RiderGearType::Pants:
      return CloseUpOf(kGearViews[4]);
    case RiderGearType::Boots:
      return CloseUpOf(kGearViews[5]);
    default:
      return std::nullopt;
  }
}

std::optional<GarageCloseUp> GaragePartCloseUp(BikePartType type) {
  switch (type) {
    case BikePartType::Ecu:
      return CloseUpOf(kPartViews[0]);
    case BikePartType::Seat:
      return CloseUpOf(kPartViews[1]);
    case BikePartType::Bar:
      return CloseUpOf(kPartViews[2]);
    case BikePartType::Track:
      return CloseUpOf(kPartViews[3]);
    case BikePartType::Skis:
      return CloseUpOf(kPartViews[4]);
    case BikePartType::Hood:
      return CloseUpOf(kPartViews[5]);
    case BikePartType::Engine:
      return CloseUpOf(kPartViews[6]);
    default:
      return std::nullopt;
  }
}

// Calling again returns the manager stored on the background and changes nothing. The camera
// fields are set on return but the maps and podium offsets are not: Init fills those.
ShopCameraManager* ShopCameraManager::Build(MenuBackground& background) {
  if (ShopCameraManager* built = background.shopCameraManager.Get()) return built;
  engine::Transform& root = background.transform();
  const Vector3 podium = background.podiumTransform ? background.podiumTransform->transform().position() : Vector3{};
  // The scene's content may have placed the cameras already ("Cameras", named as the fields
  // below); what it lacks is made here.
  engine::Transform* holderTransform = root.Find(kCamerasNode);
  if (!holderTransform) {
    auto holder = engine::GameObject::Create(kCamerasNode);
    holder->transform().SetParent(&root, false);
    holderTransform = &holder->transform();
  }
  engine::Transform& holder = *holderTransform;

  engine::Camera* main = nullptr;
  // A main camera already in the scene keeps its pose and lens; a new one starts at the
  // sled-with-rider view, so the first move does not sweep in from the origin.
  if (engine::Transform* found = FindBelow(root, kMainCameraName)) {
    main = found->gameObject().GetComponent<engine::Camera>();
    if (!main) main = found->gameObject().AddComponent<engine::Camera>();
  } else {
    auto mainObject = engine::GameObject::Create(kMainCameraName);
    mainObject->tag = "MainCamera";
    mainObject->transform().SetParent(&holder, false);
    mainObject->transform().SetPosition(podium + kBikeAndRiderView.lookAt + kBikeAndRiderView.from);
    mainObject->transform().SetRotation(engine::LookRotation(kBikeAndRiderView.from * -1.0f, Vector3::up()));
    main = mainObject->AddComponent<engine::Camera>();
    main->fieldOfView = kBikeAndRiderView.fieldOfView;
    main->farClipPlane = kBikeAndRiderView.farClip;
    main->depth = -10;  // under every other camera of the menus
  }
  main->SetEnabled(true);

  std::vector<engine::Handle<engine::Camera>> gear, parts;
  // Filled in table order, which the gear[0] to gear[6] and parts[0] to parts[6] assignments below
  // rely on.
  for (const Viewpoint& v : kGearViews) gear.push_back(TakeCamera(v, root, holder, podium));
  for (const Viewpoint& v : kPartViews) parts.push_back(TakeCamera(v, root, holder, podium));
  auto bikeAndRider = TakeCamera(kBikeAndRiderView, root, holder, podium);
  auto bikes = TakeCamera(kBikesView, root, holder, podium);
  auto locked = TakeCamera(kBikesLockedView, root, holder, podium);

  engine::GameObject* backdrop = nullptr;
  if (engine::Transform* found = FindBelow(root, kCustomizationBackgroundName)) {
    backdrop = &found->gameObject();
  } else {
    auto made = engine::GameObject::Create(kCustomizationBackgroundName);
    made->transform().SetParent(&holder, false);
    made->SetActive(false);
    backdrop = made.Get();
  }

  InventoryRider* posed = nullptr;
  // Without a rider posed stays null, and ShowGear then changes the view without touching any
  // gloves.
  if (background.riderTransform) {
    engine::Transform& riderRoot = background.riderTransform->transform();
    engine::Transform* poseTransform = riderRoot.Find(kPoseName);
    if (!poseTransform) {
      auto pose = engine::GameObject::Create(kPoseName);
      pose->transform().SetParent(&riderRoot, false);
      poseTransform = &pose->transform();
    }
    engine::GameObject& pose = poseTransform->gameObject();
    engine::Animator* animator = pose.GetComponent<engine::Animator>();
    if (!animator) animator = pose.AddComponent<engine::Animator>();
    // An animator that already has a controller keeps it; likewise each component here is added
    // only where it is missing.
    if (!animator->controller()) animator->SetController(RiderAnimatorController());
    posed = pose.GetComponent<InventoryRider>();
    if (!posed) posed = pose.AddComponent<InventoryRider>();
    if (!pose.GetComponent<NoiseMovement>()) pose.AddComponent<NoiseMovement>();
  }

  auto* manager = holder.gameObject().AddComponent<ShopCameraManager>();
  manager->mainCamera = main;
  manager->helmetCamera = gear[0];
  manager->gogglesCamera = gear[1];
  manager->glovesCamera = gear[2];
  manager->jerseyCamera = gear[3];
  manager->pantsCamera = gear[4];
  manager->bootsCamera = gear[5];
  manager->setCamera = gear[6];
  manager->ecuCamera = parts[0];
  manager->seatCamera = parts[1];
  manager->barCamera = parts[2];
  manager->trackCamera = parts[3];
  manager->skisCamera = parts[4];
  manager->hoodCamera = parts[5];
  manager->engineCamera = parts[6];
  manager->bikeAndRiderCamera = bikeAndRider;
  manager->bikesCamera = bikes;
  manager->bikesLockedCamera = locked;
  manager->rider = posed;
  manager->customizationMenuBackground = backdrop;
  background.shopCameraManager = manager;
  background.mainCamera = main;
  return manager;
}
