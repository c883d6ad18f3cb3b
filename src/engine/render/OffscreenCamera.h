#pragma once
// A camera photographing into a texture outside the frame's draw: it draws once, right away,
// into a pooled temporary target (RenderTargetPool.h) and the pixels are read back into the
// texture in its format (TextureFormat.h), which is then applied so its mip levels are made
// again. The camera needs no enabled state of its own; it draws through the latest live
// Graphics (Graphics::latest), and without one nothing is drawn.
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace engine {

class OffscreenCamera {
 public:
  // Draws the camera into the target (aspect and pixel size from the target); false without
  // a GL context.
  static bool Render(Camera& camera, RenderTexture& target);
  // Takes a temporary target of the texture's size with a 24- or 32-bit depth buffer, draws,
  // reads every pixel into the texture at (0, 0), applies it and gives the target back. The
  // camera's own target is put back as it was. False (texture unchanged) without a GL context.
  // With layOutCanvases the canvases are laid out and world canvases handed their meshes first
  // (as the frame's draw does), so texts on a world canvas in the picture show.
  static bool Photograph(Camera& camera, Texture2D& into, int depthBits = 24, bool layOutCanvases = false);
  // How many photographs were taken (for tests and benchmarks).
  static long photographs();
};

// Reads the whole target into the texture (sizes must match), quantised to its format, and
// applies it. False when nothing could be read.
bool ReadPixelsInto(const RenderTexture& target, Texture2D& into);

}  // namespace engine
