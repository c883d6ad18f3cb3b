#pragma once
// The popups' templates share one look: a dark panel centred on the popup canvas, a title, a
// message and a row of buttons. Their boxes and labels are the widgets' (ui/widgets/WidgetArt.h);
// these build the popup look's own parts.
#include <string>
#include <string_view>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace PopupLayout {

// The popup's centred panel of `size` below its root.
engine::RectTransform* Panel(engine::Transform& root, engine::Vector2 size);
// A plain button of the popup look placed by `box` ("OkButton"), with a label of `text`.
engine::Button* Button(engine::Transform& parent, const widgets::BoxDef& box, std::string_view text,
                       engine::Text** label = nullptr);
// A new root object for a popup template, stretched over its canvas.
engine::Handle<engine::GameObject> Root(std::string name);

}  // namespace PopupLayout
