#pragma once
// A sprite atlas shipped as a picture and a JSON list of its sprites:
//   {"width": W, "height": H, "sprites": [{"name": N, "x": X, "y": Y, "w": W, "h": H}, ...]}
// with pixel rectangles measured from the picture's bottom-left corner (the textures' rows); a
// sprite may carry "border": [left, bottom, right, top], the pixels slicing keeps unstretched.
#include <string>

#include "core/Result.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The atlas, or the reason it is refused (unreadable files, a malformed list, a rectangle
// outside the picture, or a picture of another size than the list says).
Result<SpriteAtlasRef> LoadSpriteAtlas(const std::string& picturePath, const std::string& listPath);

}  // namespace engine
