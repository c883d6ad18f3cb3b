#pragma once
// The device copy of a mesh, a static batch or a texture: its GL names and the content version
// they hold. A copy of the owner starts with an empty slot (it is uploaded on its own); an
// assignment keeps the names but marks the content stale. The names are freed with the slot
// while the GL context that made them lives.
#include <cstdint>

namespace engine {

class GpuSlot {
 public:
  enum class Kind : uint8_t { None, Buffers, Texture };

  GpuSlot() = default;
  GpuSlot(const GpuSlot&) noexcept {}
  GpuSlot& operator=(const GpuSlot&) noexcept {
    valid = false;
    return *this;
  }
  ~GpuSlot() { Release(); }
  void Release();

  // The device's fields.
  Kind kind = Kind::None;
  bool valid = false;       // names hold the content of `version`
  uint32_t generation = 0;  // of the context that made the names; 0 = none
  uint32_t names[4] = {};   // vertex array, vertex buffer, index buffer, skin buffer; or the texture
  uint64_t version = 0;
  uint32_t capacity[3] = {};  // bytes allocated in the vertex, index and skin buffers
  uint32_t indexCount = 0;    // valid indices uploaded
  bool opaqueColors = false;  // buffers: every vertex colour's alpha is one; texture: every texel's
  uint32_t state = 0;         // texture: filter and wrap modes set on it
};

}  // namespace engine
