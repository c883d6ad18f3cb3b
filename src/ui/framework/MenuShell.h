#pragma once
// The root every code-made menu template starts from: stretched over the canvas, faded in and
// out by its canvas group over the menus' fade time, optionally tinted by a flat backdrop.
#include <optional>
#include <string>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"

struct MenuShellDef {
  // Empty: the menu's short type name, the name the menu stack knows it by.
  std::string name = {};
  // A flat colour over the whole screen behind the menu.
  std::optional<engine::Color> tint = {};
};

template <class T>
struct MenuShell {
  explicit MenuShell(const MenuShellDef& def = {}) {
    go = engine::CreateUIObject(def.name.empty() ? UIResources::ShortTypeName<T>() : def.name);
    rect = engine::AsRect(*go);
    rect->Stretch();
    auto* group = go->template AddComponent<engine::CanvasGroup>();
    if (def.tint) {
      go->template AddComponent<engine::Image>()->color = *def.tint;
      go->template AddComponent<engine::PlainColour>();
    }
    menu = go->template AddComponent<T>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    TweenTransitions::TransitionAnimation fade;
    fade.transitionType = TweenTransitions::TransitionType::Fade;
    fade.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
    fade.openDuration = fade.closeDuration = Menu<>::fadeInTimeSeconds;
    menu->transitions.animations.push_back(fade);
  }

  engine::Handle<engine::GameObject> go;
  engine::RectTransform* rect = nullptr;
  T* menu = nullptr;
};
