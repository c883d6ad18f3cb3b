#pragma once
// Draws the particles of the ParticleSystem on its object as small discs facing the side view's
// camera (in the world x-y plane), coloured by each particle's current colour, through the
// ordinary mesh draw path: the discs are rebuilt into a mesh in the object's local space
// whenever the particles or the object moved (into the same storage, so a running system
// allocates nothing to draw once its count has peaked). A disc is a fan (a centre and
// kRimVertices rim points) whose rim takes edgeAlpha of the colour's alpha: soft dots without a
// texture. Without a shared material the particles' shader ("Glimra/Particles") is used.
//
// It is a renderer of its own kind, not a MeshRenderer, so static batching leaves it alone.
#include <cstdint>
#include <vector>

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
  mutable std::vector<Vector3> scratchVertices_;
  mutable std::vector<Color> scratchColors_;
  mutable std::vector<Vector2> scratchUVs_;
  mutable std::vector<int> scratchIndices_;
};

}  // namespace engine
