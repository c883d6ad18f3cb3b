/*
 * Builds a sled part as a small model inside the menus and keeps its draw order, layer and
 * animator in step with its surroundings. Create makes the root and its scaler, then Compose fills
 * the scaler with meshes through a promise kept in composed. SetBikePart empties the scaler and
 * runs the same composition for another part. Idle requests that come while the animator is
 * inactive are held and repeated from Update.
 */
#include "menus/widgets/BikePartModel.h"

#include <algorithm>
#include <vector>
#include <memory>

#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "menuscene/MenuBackground.h"
#include "engine/render/Renderer.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"

namespace {

// Idle until "hide", "show" or "pop"; each of those plays its short state and returns to idle.
engine::AnimatorControllerRef PartController() {
  // Built on first use and then shared by all part models, so a change to this controller affects
  // each of them.
  static const engine::AnimatorControllerRef controller = [] {
    auto clip = [](const char* name, float length, float from, float to) {
      auto c = std::make_shared<engine::AnimationClip>();
      c->name = name;
      c->length = length;
      // The curves find their target by the child name "Scaler", which must match the object made
      // in Create. All three axes move together, so the part keeps its proportions; 90 is the
      // resting scale, and "Pop" eases from 110 down to it.
      for (auto axis : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY,
                        engine::AnimatedProperty::LocalScaleZ})
        c->curves.push_back({"Scaler", axis, "", engine::AnimationCurve::EaseInOut(0, from, length, to)});
      return engine::AnimationClipRef(c);
    };
    auto made = std::make_shared<engine::AnimatorController>();
    made->states = {{BikePartModel::kIdleState, clip("Idle", 1, 90, 90)},
                    {"Hidden", clip("Hide", 0.2f, 90, 0)},
                    {"Shown", clip("Show", 0.3f, 0, 90)},
                    {"Pop", clip("Pop", 0.3f, 110, 90)}};
    made->parameters = {{"hide", engine::AnimatorParameterType::Trigger, 0},
                        {"show", engine::AnimatorParameterType::Trigger, 0},
                        {"pop", engine::AnimatorParameterType::Trigger, 0},
                        {"idle", engine::AnimatorParameterType::Bool, 0},
                        {"bikePart", engine::AnimatorParameterType::Int, 0}};
    made->transitions = {{"", "Hidden", {{"hide", engine::AnimatorCondition::Mode::If}}},
                         {"", "Shown", {{"show", engine::AnimatorCondition::Mode::If}}},
                         {"", "Pop", {{"pop", engine::AnimatorCondition::Mode::If}}}};
    return engine::AnimatorControllerRef(made);
  }();
  return controller;
}

}  // namespace

// A popup without a canvas falls through to the menu. With a menu canvas at order 10 the model
// draws at 11; with neither canvas it draws at 0.
int BikePartModel::SortingOrder() {
  if (Popup<>* popup = Popup<>::current())
    if (PopupCanvas* canvas = popup->canvas(); canvas && canvas->canvas) return canvas->canvas->sortingOrder;
  if (MenuCanvas* menu = MenuCanvas::weakInstance(); menu && menu->canvas) return menu->canvas->sortingOrder + 1;
  return 0;
}

void BikePartModel::ApplySortingOrder() {
  const int order = SortingOrder();
  // Inactive children are included, so a mesh switched on later already has the right order.
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = order;
}

BikePartModel* BikePartModel::Create(const BikePart& part, int layer, engine::Transform& parent) {
  engine::Handle<engine::GameObject> root = engine::GameObject::Create("BikePartModel");
  root->transform().SetParent(&parent, false);
  root->layer = layer;
  engine::Handle<engine::GameObject> scaler = engine::GameObject::Create("Scaler");
  scaler->transform().SetParent(&root->transform(), false);
  scaler->layer = layer;
  auto* model = root->AddComponent<BikePartModel>();
  model->layer_ = layer;
  // Only the address is kept, and it is read again when the composition finishes, so the part must
  // outlive the model or its replacement through SetBikePart.
  model->part = &part;
  model->lastBikePartType = part.type;
  model->mesh = part.mesh0;
  model->scaler = &scaler->transform();
  model->animator = root->AddComponent<engine::Animator>();
  model->animator->SetController(PartController());
  // Comes last because Compose relies on the scaler, the part and the layer set above.
  model->Compose();
  return model;
}

void BikePartModel::SetBikePart(const BikePart& newPart) {
  part = &newPart;
  lastBikePartType = newPart.type;
  mesh = newPart.mesh0;
  // The children are copied into a list of their own, so destroying them cannot disturb the loop.
  const std::vector<engine::Transform*> old = scaler->children();
  for (engine::Transform* child : old) engine::Destroy(&child->gameObject());
  // Cleared before Compose, which returns early when the looks' resources are absent; the earlier
  // part's composer and promise must not remain visible then.
  composer = nullptr;
  composed.reset();
  Compose();
}

void BikePartModel::Compose() {
  ApplySortingOrder();
  if (!ComposedSled::Available()) return;
  // The part alone, composed with its own textures at the menus' detail.
  composer = compose::BuildComposerSled("PartMeshes", scaler);
  MenuBackground::SetLayerRecursively(*scaler, layer_);
  // The composition may finish after the model is destroyed. The handle then yields null and the
  // mesh work is skipped, yet the promise still resolves, so a caller waiting on it is not left
  // hanging.
  engine::Handle<BikePartModel> self(this);
  Tessolt::Deferred<> done;
  composer->Compose(engine::Handle<engine::Component>(this), *part, 0, nullptr)
      .Then([self, done] {
        // Only the part's own meshes stay: the frame, the track and the other parts go.
        if (BikePartModel* m = self.Get()) {
          std::vector<engine::MeshFilter*> own;
          for (int i = 0; i < m->part->numMeshes(); ++i) own.push_back(m->composer->GetMeshFilter(*m->part, i));
          // Foreign meshes are switched off rather than destroyed, so the composer's objects stay
          // in place.
          for (engine::MeshFilter* f : m->scaler->gameObject().GetComponentsInChildren<engine::MeshFilter>(true))
            if (std::find(own.begin(), own.end(), f) == own.end()) f->gameObject().SetActive(false);
          MenuBackground::SetLayerRecursively(*m->scaler, m->layer_);
          // Layer and order are applied a second time because meshes created during the
          // composition did not exist when Compose first set them.
          m->ApplySortingOrder();
        }
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  composed = done.Promise();
}

void BikePartModel::StartIdleAnimation() {
  // Set even when the animator is inactive and nothing plays, so isIdling tells that idling was
  // asked for, not that it is visible.
  idling_ = true;
  if (animator && animator->gameObject().activeInHierarchy()) animator->Play(kIdleState);
}

void BikePartModel::IdleAnimation(bool isIdling) {
  // The null check also covers an enable that happens before Create has assigned the animator. The
  // request waits in startIdleAnimation until Update gets through.
  if (!animator || !animator->isActiveAndEnabled()) {
    startIdleAnimation = true;
    idleAnimationParameter = isIdling;
    return;
  }
  startIdleAnimation = false;
  animator->SetBool("idle", true);
  animator->SetInteger("bikePart", static_cast<int>(lastBikePartType));
}

void BikePartModel::OnEnable() { IdleAnimation(idleAnimationParameter); }

void BikePartModel::Update() {
  if (startIdleAnimation) IdleAnimation(idleAnimationParameter);
}
