#pragma once
// The rider's three textures (diffuse with roughness in alpha, normal map, glow map) made by
// photographing a photo booth: one quad whose eight material slots cover the regions of the
// rider's texture layout (the six gear pieces plus mirrored left-hand gloves and boots). Each
// slot gets its gear piece's textures and colours; the booth is rendered three times with three
// shaders. Normal and glow come out at half size without alpha. The loaded gear textures are
// released after the photographs and every slot is cleared.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/promise/Promise.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/compose/RigParts.h"
#include "race/presentation/compose/RiderTextureLayout.h"
#include "userdata/sections/Equipment.h"

class RiderMeta;

struct RiderTextureData {
  engine::TextureRef diffuseTexture, maskTexture, roughnessTexture, aoTexture, glowTexture, normalMap;
  engine::Color color0{0, 0, 0, 0}, color1{0, 0, 0, 0};
  std::vector<engine::TextureRef> assets;
  void Clear() { diffuseTexture = maskTexture = roughnessTexture = aoTexture = glowTexture = normalMap = nullptr; }
};

struct RiderTextures {
  engine::TextureRef diffuse, normal, glow;
};

// The booth's shape: the eight slot rectangles (slot order below), cut from the rider mesh
// catalogue's texture layout, and each slot's default shading texture from
// data/Renderer/SkinGenerator.json.
struct SkinBoothLayout {
  std::array<compose::RigRect, 8> slots{};
  std::array<std::string, 8> shading{};
  // `file` names the booth text in errors.
  static SkinBoothLayout FromJsonText(const compose::RiderTextureLayout& riderLayout, const std::string& file,
                                      const std::string& boothText);
};

class SkinGenerator : public engine::Component {
 public:
  using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;
  using Listener = engine::Handle<engine::Component>;
  using SlotKey = std::pair<RiderGearType, bool>;  // gear type, isLeft
  // Booth slots in material order.
  static constexpr std::array<SlotKey, 8> kSlots = {{{RiderGearType::Helmet, false},
                                                     {RiderGearType::Goggles, false},
                                                     {RiderGearType::Jersey, false},
                                                     {RiderGearType::Gloves, false},
                                                     {RiderGearType::Pants, false},
                                                     {RiderGearType::Boots, false},
                                                     {RiderGearType::Gloves, true},
                                                     {RiderGearType::Boots, true}}};
  static inline const engine::Color riderGearDefaultColor{0.5f, 0.5f, 0.5f, 1.0f};

  int riderResolution = 512, bikeResolution = 256;
  bool mipChain = false;
  bool isIconRenderer = false;
  engine::Handle<engine::Camera> renderCamera;
  engine::Handle<engine::GameObject> photoBooth;
  engine::Handle<engine::MeshRenderer> riderQuadMesh, bikeQuadMesh;
  std::string unlitPatternShader, unlitPatternGlowShader, unlitNormalmapShader;
  SkinBoothLayout layout;
  // The rider mesh catalogue: a special mesh's own normal, roughness and AO maps (may be empty).
  const RiderMeta* riderMeta = nullptr;
  std::map<SlotKey, engine::MaterialRef> riderPartMaterials;
  std::map<SlotKey, engine::TextureRef> shadingTextures;

  // From the resource "SkinGenerator"; under the parent when given, else at the root with the
  // warning "DON'T DO THIS! You will leak memory!".
  static SkinGenerator* Create(engine::Transform* parent, int riderResolution, int bikeResolution);
  static engine::Handle<engine::GameObject> Build(const SkinBoothLayout& layout);
  void Init(int riderResolution, int bikeResolution);

  engine::TextureRef AllocateRiderTexture() const;
  engine::TextureRef AllocateRiderTextureNoAlpha(bool useHalfRes) const;
  engine::TextureRef AllocateBikeTexture() const;

  // The rider's diffuse, normal and glow textures; given textures are filled in place.
  // genderChanger (may be empty) swaps the rider meshes before the photographs.
  Tessolt::Promise<RiderTextures> GetRiderTexture(const Listener& listener, const Rider& rider, int lodLevel,
                                                  engine::TextureRef texture, engine::TextureRef textureNormalmap,
                                                  engine::TextureRef textureGlow, bool enableDefaultFallback,
                                                  std::function<Tessolt::Promise<>()> genderChanger = {});
  engine::TextureRef SnapPhoto(engine::TextureRef texture, engine::MeshRenderer* quad);

  Tessolt::Promise<RiderTextureData> LoadRiderPart(const Listener& listener, RiderGearType type, const Rider& rider,
                                                   bool enableDefaultFallback, bool checkForMirrorTextures);
  Tessolt::Promise<RiderTextureData> LoadRiderPartWithDecal(const Listener& listener, RiderGearType type,
                                                            const RiderGearDecal* decal, const ItemColor* itemColor0,
                                                            const ItemColor* itemColor1, bool checkForMirrorTextures);
  static Tessolt::Promise<engine::TextureRef> LoadTexture(const Listener& listener, std::string key,
                                                          std::string fallbackKey);

  void SetRiderPart(RiderGearType type, const RiderTextureData& data, bool isLeft);
  void SetRiderPartGlow(RiderGearType type, const RiderTextureData& data, bool isLeft);
  void SetRiderPartNormalmap(RiderGearType type, const RiderTextureData& data, bool isLeft);
  void UnSetRiderPart(RiderGearType type, bool isLeft);

  static std::string RoughnessFilename(RiderGearType type);
  static std::string NormalmapFilename(RiderGearType type);
  static std::string AOFilename(RiderGearType type);
  // The slot's rectangle of the rider texture: a rider gear mesh's unit-square coordinates map
  // into it (u, v) -> (x + u w, y + v h).
  compose::RigRect SlotRect(RiderGearType type, bool isLeft) const;

  engine::MaterialRef material(RiderGearType type, bool isLeft) const;
};
