#include "engine/render/OffscreenCamera.h"

#include <vector>

#include "engine/Graphics.h"
#include "engine/render/GLDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/ui/CanvasBuild.h"

namespace engine {

namespace {
long gPhotographs = 0;
}

bool OffscreenCamera::Render(Camera& camera, RenderTexture& target) {
  Graphics* g = Graphics::latest();
  if (!g) return false;
  // The draw path takes a camera's target by shared reference; lend it this one for the draw.
  RenderTextureRef kept = camera.targetTexture;
  camera.targetTexture = RenderTextureRef(RenderTextureRef(), &target);
  RenderSystem::RenderCamera(camera, *g);
  camera.targetTexture = kept;
  return true;
}

bool OffscreenCamera::Photograph(Camera& camera, Texture2D& into, int depthBits, bool layOutCanvases) {
  Graphics* g = Graphics::latest();
  if (!g) return false;
  if (layOutCanvases) detail::PrepareCanvases(g->width(), g->height());
  RenderTextureRef rt = RenderTargetPool::GetTemporary(into.width(), into.height(), depthBits);
  const bool ok = Render(camera, *rt) && ReadPixelsInto(*rt, into);
  RenderTargetPool::ReleaseTemporary(rt);
  if (ok) ++gPhotographs;
  return ok;
}

long OffscreenCamera::photographs() { return gPhotographs; }

bool ReadPixelsInto(const RenderTexture& target, Texture2D& into) {
  if (into.width() != target.width() || into.height() != target.height()) return false;
  // Straight from the target into the one buffer the texture takes over.
  std::vector<Color32> pixels(static_cast<size_t>(into.width()) * static_cast<size_t>(into.height()));
  if (!target.target().Read(0, 0, into.width(), into.height(), pixels.data())) return false;
  QuantizeToFormat(pixels, into.format);
  into.SetPixels32(std::move(pixels));
  into.Apply();
  return true;
}

}  // namespace engine
