#pragma once
// What the widgets' templates draw with: the interface's icon sprites (data/UI/Icons) and the
// small building blocks of a code-made template.
#include <string_view>

#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace widgets {

// The icon atlas, read once; null (warned once) when it cannot be read.
const engine::SpriteAtlasRef& Icons();
// The interface's sprite atlas (data/UI/Framework, glimra-uiart), likewise.
const engine::SpriteAtlasRef& Framework();
// A sprite of the interface's atlas; null when the atlas or the name is missing.
engine::SpriteRef FrameworkSprite(std::string_view name);

// A UI object under parent anchored at one point, placed and sized.
engine::RectTransform* Box(engine::Transform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 pivot,
                           engine::Vector2 position, engine::Vector2 size);
// An icon image of the atlas that takes no pointers.
engine::Image* Icon(engine::RectTransform& box, std::string_view sprite);
// A white label that takes no pointers.
engine::Text* Label(engine::RectTransform& box, float fontSize, engine::TextAnchor alignment);

}  // namespace widgets
