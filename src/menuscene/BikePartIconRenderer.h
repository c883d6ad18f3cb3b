#pragma once
// Sled part icons drawn into new textures: the player's sled composed dark with the one part in
// colour (BikePartIconComposer), photographed by the part type's camera. One renderer at a time
// lives in the scene, hidden with its cameras off between pictures; the menu background destroys
// it when it unloads.
#include <cstdint>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Camera;
}  // namespace engine
class BikePartIconComposer;

class BikePartIconRenderer : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* kName = "BikePartIconRenderer";
  static constexpr const char* kTextureName = "bikePartIconTexture";

  engine::Handle<engine::Camera> barCamera, seatCamera, ecuCamera, skisCamera, trackCamera, hoodCamera;
  engine::Handle<engine::Camera> mainMenuBarCamera, mainMenuSeatCamera, mainMenuEcuCamera, mainMenuSkisCamera,
      mainMenuTrackCamera, mainMenuHoodCamera;
  BikePartIconComposer* bikePartIconComposer = nullptr;

  // The scene's renderer, made on first use (cameras off, hidden).
  static BikePartIconRenderer* instance();
  static bool hasInstance();
  // The background's unload.
  static void DestroyInstance();

  // The camera of a part type (the engine uses the ordinary seat camera, offers included).
  engine::Camera* CameraFor(BikePartType type, bool isMainMenuOffer) const;

  // With the saved equipment.
  Tessolt::Promise<engine::TextureRef> RenderIcon(const Listener& listener, const BikePart& part,
                                                  const BikePartDecal* decal, int32_t width, int32_t height,
                                                  bool isMainMenuOffer);
  // A new texture (the caller owns it) of width x height; requests are composed one after another.
  Tessolt::Promise<engine::TextureRef> RenderIcon(const Listener& listener,
                                                  const ZarnNet::Glimra::UserData::Equipment& equipment,
                                                  const BikePart& part, const BikePartDecal* decal, int32_t width,
                                                  int32_t height, bool isMainMenuOffer);
};
