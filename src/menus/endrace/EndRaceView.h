#pragma once
// The end-of-race screen's look, made in code: rectangles, panels, labels and buttons on the
// screen's own canvas (1920x1080 reference, stretched to the safe area).
#include <functional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace EndRaceView {

// A rectangle of `size` centred on `position` from `anchor` of `parent`.
engine::RectTransform* Box(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size);
// A full-screen layer, inactive.
engine::RectTransform* Layer(engine::Transform& parent, const std::string& name);
engine::Image* Panel(engine::RectTransform& rt, engine::Color color);
engine::Text* Label(engine::RectTransform& rt, float size, engine::TextAnchor align,
                    engine::Color color = engine::Color::white());
// A button named `name` (what a script clicks) with its term's text, centred at position.
engine::Button* Button(engine::Transform& parent, const std::string& name, engine::Vector2 position,
                       engine::Vector2 size, const std::string& term, std::function<void()> onClick);
// The season's battle pass experience item id (empty without a season).
std::string BattlePassXpName();

}  // namespace EndRaceView
