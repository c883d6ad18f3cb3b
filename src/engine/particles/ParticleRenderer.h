#pragma once
// Draws the particles of the ParticleSystem on its object as small discs facing the side view's
// camera (in the world x-y plane), coloured by each particle's current colour, through the
// ordinary mesh draw path: the discs are rebuilt into a mesh in the object's local space
// whenever the particles or the object moved. The draw path colours per vertex, so a disc is a
// fan (a centre and kRimVertices rim points) whose rim takes edgeAlpha of the colour's alpha:
// soft dots without a texture. Without a shared material the unlit shader is used.
//
// It is a renderer of its own kind, not a MeshRenderer, so static batching leaves it alone.
#include <cstdint>

#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

class ParticleBillboardRenderer : public Renderer {
 public:
  static constexpr int kRimVertices = 8;
  // Multiplies each particle's size (its diameter in world units).
  float sizeScale = 1.0f;
  float edgeAlpha = 0.0f;

  // The world box of the live particles; a point at the object when there are none.
  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
  // The material used when none is set: unlit, vertex colours, drawn with the transparent queue.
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
};

}  // namespace engine
