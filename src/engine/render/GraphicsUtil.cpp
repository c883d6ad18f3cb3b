/*
 * Entry points that draw into a render texture by handing the work to the GL device layer. Both
 * calls register the built-in shaders before any program is looked up by name, and both return the
 * device's own result.
 */
#include "engine/render/GraphicsUtil.h"

#include "engine/render/GLDevice.h"
#include "engine/render/RenderSystem.h"

namespace ZarnothUtils {

bool GraphicsUtil::DrawTexture(const engine::Material* material, engine::RenderTexture& destination,
                               float destinationWidth, float destinationHeight, const engine::Texture2D& source,
                               engine::Rect drawLocation) {
  // Negated comparisons refuse a NaN size as well as zero and negative ones.
  if (!(destinationWidth > 0) || !(destinationHeight > 0)) return false;
  engine::RenderSystem::RegisterBuiltinShaders();
  // Built once, after the registration above, because a Material copies its shader's defaults only
  // when constructed.
  static const engine::Material unlit("Glimra/Unlit");
  return engine::detail::GLDevice::DrawTexture(
      destination, material ? *material : unlit, source, drawLocation.x * destinationWidth,
      drawLocation.y * destinationHeight, drawLocation.width * destinationWidth,
      drawLocation.height * destinationHeight, destinationWidth, destinationHeight);
}

bool GraphicsUtil::DrawMaterial(const engine::Material& material, engine::RenderTexture& destination) {
  engine::RenderSystem::RegisterBuiltinShaders();
  return engine::detail::GLDevice::DrawMaterial(destination, material);
}

}  // namespace ZarnothUtils
