#pragma once
// Drawing a texture into a render texture; adding tweens to a sequence.
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/Rect.h"
#include "core/tween/Tween.h"

namespace ZarnothUtils {

class GraphicsUtil {
 public:
  // Draws source into the part of destination that drawLocation gives as fractions of a
  // destinationWidth x destinationHeight view whose y runs from the top down, on the GPU. The
  // material's program draws it with the source as "_MainTex" (the unlit one, white, without a
  // material); the result is blended over what the destination holds by the source's alpha.
  // False (nothing drawn) without a GL context or for an empty view.
  static bool DrawTexture(engine::RenderTexture& destination, float destinationWidth, float destinationHeight,
                          const engine::Texture2D& source, engine::Rect drawLocation) {
    return DrawTexture(nullptr, destination, destinationWidth, destinationHeight, source, drawLocation);
  }
  static bool DrawTexture(const engine::Material* material, engine::RenderTexture& destination, float destinationWidth,
                          float destinationHeight, const engine::Texture2D& source, engine::Rect drawLocation);

  // Fills all of destination with what the material's program writes, without blending: the
  // material brings its own textures (a render texture is read straight from its picture). False
  // (nothing drawn) without a GL context or the program.
  static bool DrawMaterial(const engine::Material& material, engine::RenderTexture& destination);

  // Adds t to the sequence: after everything in it, or together with the previous item once
  // the first animation has been added. Returns the sequence.
  static engine::Sequence AddAnimation(engine::Sequence sequence, engine::Tween t, bool hasAddedFirstAnimation) {
    if (hasAddedFirstAnimation)
      sequence.Join(t);
    else
      sequence.Append(t);
    return sequence;
  }
};

}  // namespace ZarnothUtils
