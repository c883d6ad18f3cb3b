#pragma once
// Two small photograph rigs, each a lazily made singleton kept inactive between renders:
// - BikePartTextureBuilder ("Renderer/BikePartTextureBuilder"): one part's own 256 x 256
//   diffuse-and-roughness texture (single-part previews), or its glow texture. A texture that
//   fails to load bakes as missing (decal or roughness switched off), so the promise always
//   settles; the loaded textures are kept by the asset registry.
// - TextureToTextureRenderer ("Renderer/TextureToTextureRenderer"): any material on a plane into
//   a texture of a given size.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "garage/BikePart.h"
#include "race/presentation/compose/ComposeAssets.h"

class BikePartTextureBuilder : public ZarnothUtils::SceneSingleton<BikePartTextureBuilder> {
 public:
  static constexpr int kSize = 256;
  engine::Handle<engine::Camera> camera;
  engine::MaterialRef material;
  engine::Handle<engine::MeshRenderer> plane;

  static engine::Handle<engine::GameObject> Build();
  // The resource's rig (else one built here) with a material of its own, inactive.
  static engine::Handle<engine::GameObject> CreateInstanceObject();

  Tessolt::Promise<engine::TextureRef> BuildTexture(const BikePart::Listener& listener, const BikePart& part,
                                                    int textureIndex, engine::Color mudColor,
                                                    const compose::Equipment* equipment);
  Tessolt::Promise<engine::TextureRef> BuildGlowTexture(const BikePart::Listener& listener, const BikePart& part,
                                                        int textureIndex, const compose::Equipment* equipment);

 private:
  engine::TextureRef Bake();
};

class TextureToTextureRenderer : public ZarnothUtils::SceneSingleton<TextureToTextureRenderer> {
 public:
  engine::Handle<engine::Camera> camera;
  engine::Handle<engine::MeshRenderer> plane;

  static engine::Handle<engine::GameObject> Build();
  // The resource's rig, else one built here.
  static engine::Handle<engine::GameObject> CreateInstanceObject();
  // Photographs the plane showing the material into outTexture (its size) and returns it.
  engine::TextureRef Render(const engine::MaterialRef& material, int width, int height, engine::TextureRef outTexture);
};
