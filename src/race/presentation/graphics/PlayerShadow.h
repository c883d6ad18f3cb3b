#pragma once
// A soft shadow under a sled or a rider: a flat strip on the track (or on a prop under it, faded
// by the prop's shadow alpha in the vertex colours) spanning the follow joints' horizontal
// extent plus margins, rebuilt every frame into buffers and one mesh kept for life.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "race/presentation/graphics/GroundStrip.h"

class Level;
namespace engine {
class MeshFilter;
class Transform;
}  // namespace engine

class PlayerShadow : public engine::Component {
 public:
  engine::MeshFilter* meshFilter = nullptr;
  std::vector<engine::Transform*> followJoints;
  engine::Vector3 offset{0, 0.05f, 0};
  float leftMargin = 0.3f;
  float rightMargin = 0.3f;

  engine::MeshRef mesh;
  Level* level = nullptr;
  groundstrip::Buffers buffers;  // vertices, uvs, triangles, colours

  // A shadow object under `parent` with its mesh filter and a renderer in the shadow material.
  static PlayerShadow* Create(const char* name, engine::Transform* parent);
  // The shared shadow material ("Glimra/PlayerShadow").
  static engine::MaterialRef Material();

  void Init(Level* newLevel);
  // Rebuilds the strip (what every drawn frame does); nothing without a level or follow joints.
  void Rebuild();

 protected:
  // The strip only shows in a drawn frame: rebuilt then, from where the joints stand (they move
  // only in the steps and frame updates before it).
  void LateUpdate() override;

 private:
  bool rebuildQueued_ = false;
};
