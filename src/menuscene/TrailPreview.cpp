/*
 * Builds a small off-screen rig and fills it with a composed sled and a copy of a trail effect.
 * Build creates the objects once; Init may then be called repeatedly, and composes the sled before
 * it attaches the trail. Composition finishes later through a promise, so a serial number decides
 * whether a result still belongs to the latest request. The effect object and its emission handler
 * are replaced together, and Update turns the holder and tracks throughout.
 */
#include "menuscene/TrailPreview.h"

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"
#include "core/tween/Tween.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/RenderLayers.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/effects/SledEffects.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"

namespace {

// The layer is set on each object as it is made, and the position is relative to the parent. The
// returned pointer is borrowed from the new object.
engine::Transform* Child(engine::Transform& parent, const char* name, engine::Vector3 at = {}) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(at);
  return &go->transform();
}

// Prefers the size the live menu background composes at, and falls back to the quality setting
// when there is no background or it has no skin generator.
int SledResolution() {
  MenuBackground* background = MenuBackground::current();
  if (background && background->skinGenerator) return background->skinGenerator->bikeResolution;
  return QualityUtil::menuBikeResolution();
}

}  // namespace

TrailPreview* TrailPreview::Build(engine::Transform& parent) {
  engine::Transform* root = Child(parent, "TrailPreview");
  auto* preview = root->gameObject().AddComponent<TrailPreview>();
  engine::Transform* sled = Child(*root, "Sled");
  preview->sledGraphics = sled->gameObject().AddComponent<MenuSledGraphics>();
  preview->tracks = Child(*sled, "Tracks", {-0.8f, 0.25f, 0});
  // Behind the sled, off its axis, so the turning holder traces a ring the camera sees.
  preview->trailAttachmentParent = Child(*root, "TrailAttachment", {-1.6f, 0.4f, 0});
  // The holder sits 0.6 from the attachment's axis, so turning the attachment carries it round a
  // circle of that radius. At the default 5 degrees a second a full ring takes 72 seconds.
  preview->trailHolder = Child(*preview->trailAttachmentParent, "TrailHolder", {0, 0, 0.6f});
  engine::Transform* spinner = Child(*root, "LoadingSpinner", {0, 0.6f, 0});
  preview->loadingSpinner = &spinner->gameObject();
  preview->loadingSpinner->SetActive(false);
  engine::Transform* eye = Child(*root, "TrailRenderCamera", {-4.2f, 1.6f, -4.6f});
  eye->SetRotation(engine::LookRotation(engine::Vector3{-0.9f, 0.5f, 0} - eye->localPosition(), engine::Vector3::up()));
  auto* camera = eye->gameObject().AddComponent<engine::Camera>();
  camera->fieldOfView = 34;
  camera->farClipPlane = 40;
  camera->cullingMask = engine::kOffscreenRigMask;
  camera->backgroundColor = {0.12f, 0.16f, 0.24f, 1};
  camera->SetEnabled(false);
  preview->trailRenderCamera = camera;
  return preview;
}

Tessolt::Promise<> TrailPreview::Init(const std::string& trailId, const Equipment& equipment) {
  return Init(this, trailId, equipment);
}

Tessolt::Promise<> TrailPreview::Init(engine::Component* listener, const std::string& trailId,
                                      const Equipment& equipment) {
  visualEquipment = equipment;
  if (engine::GameObject* spinner = loadingSpinner) {
    // The endless tween captures a handle, not the raw pointer, so a step that runs after the
    // spinner is destroyed does nothing.
    engine::Handle<engine::GameObject> s(spinner);
    // Without this, every further Init would add another endless tween to the same spinner.
    engine::Tweens::Kill(spinner);
    engine::Tween::Create(3.0f,
                          [s](float t) {
                            if (s) s->transform().SetLocalEulerAngles({0, 0, -360.0f * t});
                          })
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(spinner);
    spinner->SetActive(false);
    spinner->SetActive(true);
  }
  // If a second Init starts while the first still composes, the first finds 1 against a serial of
  // 2 when it ends: it leaves the trail and spinner to the newer request but still resolves its
  // own promise.
  const uint64_t serial = ++serial_;
  // When nothing can be composed, an empty task bound to the listener stands in, so the trail is
  // still shown through the same continuation.
  Tessolt::Promise<> composed =
      sledGraphics && MenuSledGraphics::Available()
          ? sledGraphics->SetEquipment(*visualEquipment, SledResolution(), 0)
          : Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(listener), [] {});
  // The composed model lands on the rig's layer with everything else.
  engine::Handle<TrailPreview> self(this);
  Tessolt::Deferred<> done;
  composed
      .Then([self, serial, trailId, done] {
        TrailPreview* p = self.Get();
        if (!p) return;
        if (serial == p->serial_) {
          // The layer is applied after composing because objects the composer adds under the sled
          // would otherwise be missed by the rig's camera.
          if (p->sledGraphics)
            MenuBackground::SetLayerRecursively(p->sledGraphics->transform(), engine::kOffscreenRigLayer);
          ++p->composed_;
          p->UpdateTrail(trailId);
          if (p->loadingSpinner) p->loadingSpinner->SetActive(false);
        }
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

engine::Gradient TrailPreview::DefaultTrailGradient(const engine::Gradient& old) {
  engine::Gradient g;
  g.colorKeys = old.colorKeys;
  // Starts with zeroed keys and then overwrites up to three. Alphas of 1, 0.8, 0.5 and 0.3 become
  // 1, 0.235, 0.5 and 0, the fourth also moving to time 0.
  g.alphaKeys.assign(old.alphaKeys.size(), engine::GradientAlphaKey{0, 0});
  if (!old.alphaKeys.empty()) g.alphaKeys[0] = old.alphaKeys[0];
  if (old.alphaKeys.size() > 1) g.alphaKeys[1] = {kDefaultTrailMiddleAlpha, old.alphaKeys[1].time};
  if (old.alphaKeys.size() > 2) g.alphaKeys[2] = old.alphaKeys[2];
  return g;
}

void TrailPreview::UpdateTrail(const std::string& trailId) {
  // Clearing comes first, so each early return below leaves the preview with no trail and an empty
  // shown id.
  DisableTrail();
  EffectHandler* handler = Effects().effectHandler.get();
  if (!handler || handler->trailList.empty() || !trailHolder) return;
  const auto [groundOnly, effect] = handler->GetTrailEffect(trailId);
  if (!effect || effect->empty()) return;
  const EffectHandler::BikeTrails& trail = handler->GetTrailEffectObject(trailId);
  trailEmissionHandler =
      SledEffects::MakeTrailEffect(*trailHolder, *effect, 1.2f, 0.35f, groundOnly, trail.canChangeColor);
  // The handler is a component of the effect object, so its raw pointer is valid just as long as
  // that object lives.
  currentTrailEffect = &trailEmissionHandler->gameObject();
  MenuBackground::SetLayerRecursively(currentTrailEffect->transform(), engine::kOffscreenRigLayer);
  for (engine::TrailRenderer* ribbon : trailEmissionHandler->trailRenderers)
    if (ribbon) ribbon->emitting = true;
  // Taken from the catalogue entry, so after a fallback this differs from the id that was asked
  // for.
  shownTrail_ = trail.id;
  if (visualEquipment) {
    const ItemColor* colour = ItemColors().GetItemColor(visualEquipment->currentBike().equippedTrailColorId);
    trailEmissionHandler->UpdateColors(colour ? std::optional<engine::Color>(colour->color) : std::nullopt);
  }
  // Comes after the tint because the new gradient copies whatever colour keys the ribbon has by
  // then.
  if (trail.id == handler->defaultTrailId && !trailEmissionHandler->trailRenderers.empty()) {
    engine::TrailRenderer* first = trailEmissionHandler->trailRenderers.front();
    if (first) first->colorGradient = DefaultTrailGradient(first->colorGradient);
  }
}

// Tints the trail on show without changing the stored equipment, so the next UpdateTrail returns
// to the equipped colour.
void TrailPreview::UpdateTrailColor(std::optional<engine::Color> color) {
  if (trailEmissionHandler) trailEmissionHandler->UpdateColors(color);
}

void TrailPreview::DisableTrail() {
  // Destroyed at once rather than later, so the old ribbon is gone before UpdateTrail puts a new
  // one under the same holder.
  if (engine::GameObject* effect = currentTrailEffect.Get()) engine::DestroyImmediate(effect);
  currentTrailEffect = {};
  trailEmissionHandler = nullptr;
  shownTrail_.clear();
}

void TrailPreview::Update() {
  const float dt = engine::Time::deltaTime();
  if (trailAttachmentParent) trailAttachmentParent->Rotate({0, speed * dt, 0}, false);
  if (tracks) tracks->Rotate({tracksSpeed * dt, 0, 0}, false);
  // The handle is tested too because it notices when the effect object has been destroyed, which
  // the raw handler pointer can't.
  if (trailEmissionHandler && currentTrailEffect) trailEmissionHandler->CheckAndPlayAudio(true);
}

void TrailPreview::OnDestroy() {
  // The spinner's tween loops without end, so it has to be stopped explicitly.
  if (loadingSpinner) engine::Tweens::Kill(loadingSpinner);
}
