#pragma once
// A posed rider model's six gear meshes (the garage's, the gear icon renderer's, the skin
// pattern set-up's), and how they take the rider's skin, normal and glow textures.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class SkinnedMeshRenderer;
}

class RiderEquipment : public engine::Component {
 public:
  engine::Handle<engine::SkinnedMeshRenderer> helmet, goggles, torso, gloves, pants, boots;

  // On each mesh's own material, helmet to boots: "_Diffuse" the base texture,
  // "_EmissionTexture" the glow and "_Normal" the normal map. Missing meshes are skipped.
  void SetTextures(const engine::TextureRef& baseTexture, const engine::TextureRef& normalMap,
                   const engine::TextureRef& glowTexture);
};
