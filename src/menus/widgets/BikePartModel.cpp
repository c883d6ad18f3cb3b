#include "menus/widgets/BikePartModel.h"

#include <memory>

#include "core/GameObject.h"
#include "engine/ui/Animator.h"

namespace {

// Idle until "hide", "show" or "pop"; each of those plays its short state and returns to idle.
engine::AnimatorControllerRef PartController() {
  static const engine::AnimatorControllerRef controller = [] {
    auto clip = [](const char* name, float length, float from, float to) {
      auto c = std::make_shared<engine::AnimationClip>();
      c->name = name;
      c->length = length;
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
                        {"pop", engine::AnimatorParameterType::Trigger, 0}};
    made->transitions = {{"", "Hidden", {{"hide", engine::AnimatorCondition::Mode::If}}},
                         {"", "Shown", {{"show", engine::AnimatorCondition::Mode::If}}},
                         {"", "Pop", {{"pop", engine::AnimatorCondition::Mode::If}}}};
    return engine::AnimatorControllerRef(made);
  }();
  return controller;
}

}  // namespace

BikePartModel* BikePartModel::Create(const BikePart& part, int layer, engine::Transform& parent) {
  engine::Handle<engine::GameObject> root = engine::GameObject::Create("BikePartModel " + part.id);
  root->transform().SetParent(&parent, false);
  root->layer = layer;
  engine::Handle<engine::GameObject> scaler = engine::GameObject::Create("Scaler");
  scaler->transform().SetParent(&root->transform(), false);
  scaler->layer = layer;
  auto* model = root->AddComponent<BikePartModel>();
  model->part = &part;
  model->mesh = part.mesh0;
  model->scaler = &scaler->transform();
  model->animator = root->AddComponent<engine::Animator>();
  model->animator->SetController(PartController());
  return model;
}

void BikePartModel::StartIdleAnimation() {
  idling_ = true;
  if (animator && animator->gameObject().activeInHierarchy()) animator->Play(kIdleState);
}
