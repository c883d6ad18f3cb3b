#pragma once
// The popups' templates share one look: a dark panel centred on the popup canvas, a title, a
// message and a row of buttons. These build its parts.
#include <string>
#include <string_view>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace PopupLayout {

// A rectangle of `size` centred on `position` from `anchor` of `parent`.
engine::RectTransform* Box(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size);
// A label filling its rectangle.
engine::Text* Label(engine::RectTransform& rect, float size, bool bold, std::string_view text = {});
// The popup's root (stretched over the canvas) with the centred panel of `size` below it.
engine::RectTransform* Panel(engine::Transform& root, engine::Vector2 size);
// A plain button with its label, named `name` ("OkButton").
engine::Button* Button(engine::Transform& parent, std::string name, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, std::string_view text, engine::Text** label = nullptr);
// A new root object for a popup template, stretched over its canvas.
engine::Handle<engine::GameObject> Root(std::string name);

}  // namespace PopupLayout
