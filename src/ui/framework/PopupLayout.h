#pragma once
// The popups' templates share one look: a dark panel centred on the popup canvas, a title, a
// message and a row of buttons. Their boxes and labels are the widgets' (ui/widgets/WidgetArt.h);
// these build the popup look's own parts.
#include <string>
#include <string_view>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"

namespace PopupLayout {

// The popup's centred panel of `size` below its root.
engine::RectTransform* Panel(engine::Transform& root, engine::Vector2 size);
// A plain button of the popup look placed by `box` ("OkButton"), with a label of `text`.
engine::Button* Button(engine::Transform& parent, const widgets::BoxDef& box, std::string_view text,
                       engine::Text** label = nullptr);
// A new root object for a popup template, stretched over its canvas.
engine::Handle<engine::GameObject> Root(std::string name);

// A popup template's root, its popup component and its panel.
template <class T>
struct Parts {
  engine::Handle<engine::GameObject> root;
  T* popup = nullptr;
  engine::RectTransform* panel = nullptr;
};

// A popup template that opens without the open animation: the root named `name` with its canvas
// group, the popup T and its centred panel of `size`.
template <class T>
Parts<T> Unanimated(std::string name, engine::Vector2 size) {
  Parts<T> parts{.root = Root(std::move(name))};
  parts.root->template AddComponent<engine::CanvasGroup>();
  parts.popup = parts.root->template AddComponent<T>();
  parts.popup->useAnimator = false;
  parts.panel = Panel(parts.root->transform(), size);
  return parts;
}

// A popup template with the standard open animation over a blurred background: the root named
// `name` with the popup T, its canvas group and animator, and its centred panel of `size`.
template <class T>
Parts<T> Animated(std::string name, engine::Vector2 size) {
  Parts<T> parts{.root = Root(std::move(name))};
  parts.popup = parts.root->template AddComponent<T>();
  parts.root->template AddComponent<engine::CanvasGroup>();
  parts.root->template AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  parts.popup->blurBackground = true;
  parts.panel = Panel(parts.root->transform(), size);
  return parts;
}

// The title label across the panel's top, `y` below its edge.
engine::Text* Title(engine::RectTransform& panel, float y, engine::Vector2 size, widgets::LabelDef label);

}  // namespace PopupLayout
