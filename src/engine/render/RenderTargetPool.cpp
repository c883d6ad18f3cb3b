/*
 * Keeps one process-wide list of render targets and lends them out by exact match of size, depth
 * bits and format. A request takes the first free match or adds an entry, a release only clears
 * that entry's flag, and free targets stay listed until Clear. The list has no lock, so calls must
 * not overlap.
 */
#include "engine/render/RenderTargetPool.h"

#include <algorithm>
#include <vector>

#include "engine/render/GLDevice.h"

namespace engine {

namespace {

struct Entry {
  RenderTextureRef target;
  int depthBits = 24;
  TextureFormat format = TextureFormat::ARGB32;
  bool inUse = false;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

RenderTextureRef RenderTargetPool::GetTemporary(int width, int height, int depthBits, TextureFormat format) {
  // Normalised before the search, so a request for 0 x 50 with 16 depth bits is stored as 1 x 50
  // with 24, and the same request finds it again later.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (depthBits != 32) depthBits = 24;
  for (auto& e : Entries()) {
    if (!e.inUse && e.target->width() == width && e.target->height() == height && e.depthBits == depthBits &&
        e.format == format) {
      e.inUse = true;
      return e.target;
    }
  }
  Entry e;
  e.target = std::make_shared<RenderTexture>(width, height, 1);
  // Its framebuffers are made with the depth asked for on first use.
  e.target->target().depthBits = depthBits;
  e.target->name = "TempBuffer";
  e.depthBits = depthBits;
  e.format = format;
  e.inUse = true;
  Entries().push_back(e);
  return e.target;
}

void RenderTargetPool::ReleaseTemporary(const RenderTextureRef& target) {
  if (!target) return;
  for (auto& e : Entries())
    if (e.target == target) e.inUse = false;
}

size_t RenderTargetPool::inUse() {
  return static_cast<size_t>(std::count_if(Entries().begin(), Entries().end(), [](const Entry& e) { return e.inUse; }));
}

size_t RenderTargetPool::pooled() { return Entries().size() - inUse(); }

// Drops only the pool's own reference, so a caller still holding a released target keeps it alive.
void RenderTargetPool::Clear() {
  auto& v = Entries();
  v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return !e.inUse; }), v.end());
}

int RenderTargetPool::DepthBitsOf(const RenderTexture& target) {
  for (const auto& e : Entries())
    if (e.target.get() == &target) return e.depthBits;
  return 0;
}

}  // namespace engine
