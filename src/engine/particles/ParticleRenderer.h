#pragma once
// Draws the particles of the ParticleSystem on its object as camera-facing quads: each quad is
// four vertices at the particle's world centre whose normals carry the corner's offset (size and
// rotation applied), and the particles' vertex program turns that offset along each camera's
// right and up, so every camera sees them face on. The quads are kept back to front as the main
// camera sees them and rebuilt whenever the particles, the object or that camera moved (into
// the same storage, so a running system allocates nothing to draw once its count has peaked).
//
// Without a shared material the particles' shader ("Glimra/Particles": alpha blended, a soft
// round dot where no "_MainTex" is set) is used; "Glimra/ParticlesAdditive" adds light instead,
// and a material's "_InvFade" above 0 fades the quads where they near opaque geometry behind
// them (soft edges against the depth buffer). The draw path sends neighbouring particle and
// trail renderers of one material out in one draw call (RenderSystem.h).
//
// It is a renderer of its own kind, not a MeshRenderer, so static batching leaves it alone.
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

class ParticleBillboardRenderer : public Renderer {
 public:
  static constexpr int kVerticesPerParticle = 4;
  // Multiplies each particle's size (its width and height in world units).
  float sizeScale = 1.0f;

  // The world box of the live particles; a point at the object when there are none.
  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
  bool batchesInWorldSpace() const override { return true; }
  // The material used when none is set: vertex colours, blended in the transparent queue.
  static MaterialRef DefaultMaterial();

 protected:
  void Awake() override;

 private:
  void Rebuild() const;
  mutable MeshRef mesh_;
  mutable uint64_t builtVersion_ = ~uint64_t{0};
  mutable Vector3 builtPosition_;
  mutable Quaternion builtRotation_;
  mutable Vector3 builtScale_;
  mutable Vector3 builtEye_;
  mutable Vector3 builtForward_;
  mutable std::vector<Vector3> scratchVertices_;
  mutable std::vector<Vector3> scratchCorners_;
  mutable std::vector<Color> scratchColors_;
  mutable std::vector<Vector2> scratchUVs_;
  mutable std::vector<int> scratchIndices_;
  mutable std::vector<int> order_;
  mutable std::vector<float> depth_;
};

}  // namespace engine
