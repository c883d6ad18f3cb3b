#pragma once
// Temporary render targets, pooled: an off-screen photograph takes one of the size it needs and
// gives it back, so repeated bakes reuse the same GL framebuffers instead of making new ones.
// Targets are single-sampled (a photograph reads back exactly what was drawn) and always have a
// depth buffer of 24 or 32 bits (floating point), as asked; other depth requests get 24.
#include <cstddef>

#include "engine/render/RenderTexture.h"
#include "engine/render/TextureFormat.h"

namespace engine {

class RenderTargetPool {
 public:
  // A free target of that size and kind from the pool, else a new one. Width and height at
  // least 1.
  static RenderTextureRef GetTemporary(int width, int height, int depthBits = 24,
                                       TextureFormat format = TextureFormat::ARGB32);
  // Back into the pool; a target the pool did not hand out (or null) is ignored.
  static void ReleaseTemporary(const RenderTextureRef& target);
  // Targets handed out and not yet given back, and free ones kept.
  static size_t inUse();
  static size_t pooled();
  // Drops the free targets (the ones in use stay theirs).
  static void Clear();
  // The depth bits a target was asked with (24 or 32); 0 for one the pool did not make.
  static int DepthBitsOf(const RenderTexture& target);
};

}  // namespace engine
