#pragma once
// The look of one sled model: Compose loads the equipped handlebar, seat (with its snowguard),
// hood and skis meshes, maps their texture coordinates into the atlas rectangles, has the atlas
// builder bake a diffuse-and-roughness atlas (and at full detail a normal atlas) from every
// part's decal, base colour, mud and roughness, and puts both into one runtime copy of the sled
// material shared by every part. All of it asynchronous: the promise resolves once the look is
// on the sled.
//
// Meshes are cached per slot by the hash of their path, so recomposing unchanged parts loads
// nothing; a hash is recorded only when its mesh reaches its filter. Only the latest Compose
// applies: an older one landing after it resolves without touching the sled. One brake light
// and one head light stay on the sled whatever the number of compositions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "race/presentation/compose/AtlasTextureData.h"
#include "race/presentation/compose/ComposeAssets.h"

class LevelEffects;

class SledGraphicsComposer : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  using Listener = engine::Handle<engine::Component>;
  using EffectFactory = std::function<engine::Handle<engine::GameObject>()>;

  enum class ComponentType : int { Bar = 0, Seat = 1, Snowguard = 2, Hood = 3, Skis = 4, Ecu = 5, Engine = 6 };

  struct BikeMeshData {
    engine::MeshRef bar, seatMesh0, seatMesh1, frontplate, hood, sideplate, skiRight, ecu, engine;
    // The path hash of each loaded mesh, recorded when it reaches its filter.
    std::map<ComponentType, uint32_t> hashes;
  };
  struct SubMeshData {
    engine::MeshRef mesh;
    engine::TextureRef normal, diffuse;
  };
  struct SkiTransforms {
    engine::Handle<engine::Transform> leftLod0, rightLod0, leftLod1, rightLod1;
  };

  static inline const engine::Color HardcodedMudColor{0.25f, 0.1f, 0.0f, 1.0f};
  // Whether full-size sled and rider textures get mip chains is the race record's
  // useSledAndRiderMipMaps: set by every race participant's graphics (PlayerGraphics::Create),
  // off when the device saves memory in the garage; the race rider's skin request reads it too.

  // Set on the template.
  engine::TextureRef environmentMapMenusDefault, environmentMapIngameDefault;
  engine::Color rimColorDefault{0.6f, 0.7f, 0.9f, 1.0f};
  engine::MaterialRef sledMaterial;
  engine::Handle<engine::MeshFilter> composite, bar, seatMesh0, seatMesh1, frontplate, hood, sideplate, ecu, skiRight,
      skiLeft, engineFilter, baseFrameLod0, trackLod0;
  engine::Handle<engine::SkinnedMeshRenderer> baseFrameLod1, trackMesh0Lod1, trackMesh1Lod1;
  EffectFactory brakeLightEffect, headLightEffect;
  engine::Handle<engine::Transform> brakeLightAttach, headLightAttach;
  SkiTransforms skiTransforms;
  std::shared_ptr<const CustomBikeMeshes> customBikeMeshes;

  // Run-time state.
  engine::MaterialRef runtimeMaterial;
  engine::Handle<engine::GameObject> headLightEffectObject, brakeLightEffectObject;
  std::map<ComponentType, uint32_t> loadedMeshHashes;
  bool isBaseDone = false;

  void Awake() override;
  void OnDestroy() override;

  // The whole sled's look. resolution: the atlases' side in pixels; lod 0 (menus: full meshes and
  // a normal atlas) or 1 (races: skinned meshes, lights, no normal atlas); combineMeshes is
  // ignored; levelEffects gives the rim colour and reflection in races; highlightPart previews a
  // part (with decal, when given). The caller's equipment is never changed.
  Tessolt::Promise<> Compose(const Listener& listener, int resolution, bool combineMeshes, int lod,
                             const LevelEffects* levelEffects, const Equipment& equipment,
                             const BikePart* highlightPart = nullptr, const BikePartDecal* decal = nullptr);
  // One part with its own textures (part previews; Ecu and Engine highlights).
  Tessolt::Promise<> Compose(const Listener& listener, const BikePart& part, int lod, const Equipment* equipment);
  // Another composer's finished look onto this (ragdoll) sled.
  void ComposeRagdoll(const SledGraphicsComposer& other);

  engine::MeshFilter* GetMeshFilter(BikePartType type, int meshIndex) const;
  engine::MeshFilter* GetMeshFilter(const BikePart& part, int meshIndex) const {
    return GetMeshFilter(part.type, meshIndex);
  }
  void SetPartsActive(bool active);
  static void SetMaterialOnMesh(engine::Renderer* renderer, const engine::MaterialRef& material, bool shareMaterial);
  static void SetMaterialOnMesh(engine::MeshFilter* filter, const engine::MaterialRef& material, bool shareMaterial);

  // The steps, exposed for tests; each starts on the next frame on the listener.
  Tessolt::Promise<BikeMeshData> LoadMeshes(const Listener& listener, int lod, Equipment& equipment);
  Tessolt::Promise<AtlasTextureData> LoadDecalTextures(const Listener& listener, Equipment& equipment,
                                                       const BikePart* highlightPart, const BikePartDecal* decal);
  Tessolt::Promise<AtlasTextureData> LoadMudData(const Listener& listener, Equipment& equipment);
  Tessolt::Promise<AtlasTextureData> LoadRoughnessTextures(const Listener& listener, Equipment& equipment);
  Tessolt::Promise<AtlasTextureData> LoadNormalTextures(const Listener& listener, Equipment& equipment);

  // The latest diffuse and normal atlases (also in runtimeMaterial), and how many compositions
  // applied and how many were dropped as outdated.
  engine::TextureRef diffuseAtlas() const;
  engine::TextureRef normalAtlas() const;
  int appliedCount = 0, droppedCount = 0;

  // A 32-bit text hash (FNV-1a) of a mesh path.
  static uint32_t PathHash(const std::string& path);

 private:
  void Apply(int lod, const LevelEffects* levelEffects, Equipment& equipment, const BikePart* highlightPart,
             int resolution, BikeMeshData& meshes, AtlasTextureData& decals, AtlasTextureData& mud,
             AtlasTextureData& roughness, AtlasTextureData* normals);
  bool ApplyMeshIfChanged(engine::MeshFilter* filter, const engine::MeshRef& mesh, AtlasSlot slot,
                          std::optional<ComponentType> type, BikeMeshData& data);
  uint64_t latestCompose_ = 0;
};

// A sled model carrying a SledGraphicsComposer with every slot it fills: part filters, both
// levels of the base frame and track, ski parents and light anchors. The meshes of the base
// frame and the track come from "SledParts/baseframe_lod0/1", "track_t1_mesh0_lod0/1" and
// "track_mesh1_lod1" when they can be read (else they stay empty). For tools, tests and any
// sled template without its own.
namespace compose {
SledGraphicsComposer* BuildComposerSled(const std::string& name, engine::Transform* parent = nullptr);
}
