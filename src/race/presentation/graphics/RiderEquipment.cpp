/*
 * Puts one set of base, normal and glow textures on the materials of a rider's six gear renderers,
 * passing over a renderer that is missing or has no material.
 */
#include "race/presentation/graphics/RiderEquipment.h"

#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

void RiderEquipment::SetTextures(const engine::TextureRef& baseTexture, const engine::TextureRef& normalMap,
                                 const engine::TextureRef& glowTexture) {
  for (engine::SkinnedMeshRenderer* r :
       {helmet.Get(), goggles.Get(), torso.Get(), gloves.Get(), pants.Get(), boots.Get()}) {
    if (!r) continue;
    const engine::MaterialRef m = r->material();
    if (!m) continue;
    m->SetTexture("_Diffuse", baseTexture);
    m->SetTexture("_EmissionTexture", glowTexture);
    m->SetTexture("_Normal", normalMap);
  }
}
