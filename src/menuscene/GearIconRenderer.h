#pragma once
// Rider gear icons: one gear decal (or a whole decal set) worn by an off-screen posed rider,
// photographed by the camera of its gear type into a small 16-bit texture. One renderer lives in
// the scene, hidden with its cameras off between pictures; the menu background destroys it when
// it unloads. RiderGearIconCacheManager keeps the icons by key, sized by the device's memory.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Camera;
}  // namespace engine
class MeshPairHandler;
class RiderEquipment;
class RiderMeshGenderChanger;
class RiderMeta;

class GearIconRenderer : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;
  using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;
  static constexpr const char* kName = "GearIconRenderer";
  static constexpr const char* HandsOnHips = "HandsOnHips";
  // Where the renderer stands while it photographs: out of every menu camera's view.
  static constexpr engine::Vector3 kRenderPosition{-10, 10, 10};

  engine::Handle<engine::Camera> helmetCamera, gogglesCamera, glovesCamera, shirtCamera, pantsCamera, monosuitCamera,
      bootsCamera, setCamera;
  // The posed rider model; each picture is taken of a fresh copy of it.
  RiderEquipment* riderEquipment = nullptr;
  engine::Handle<engine::GameObject> leftLight, rightLight;
  RiderMeshGenderChanger* genderChanger = nullptr;
  std::shared_ptr<const MeshPairHandler> meshPairs;
  SkinGenerator* skinGenerator = nullptr;
  // The rider mesh catalogue the copies swap their meshes from (none: meshes stay).
  const RiderMeta* riderMeta = nullptr;

  // The scene's renderer, made on first use (cameras off, hidden).
  static GearIconRenderer* instance();
  static bool hasInstance();
  // The background's unload.
  static void DestroyInstance();

  // The camera of a gear type: the monosuit's own for a monosuit jersey, the set camera for a
  // whole set.
  engine::Camera* CameraFor(RiderGearType type, bool isMonosuit, bool wholeSet) const;
  // Helmet and goggles are lit from the right, everything else from the left.
  static bool LitFromRight(RiderGearType type) {
    return type == RiderGearType::Helmet || type == RiderGearType::Goggles;
  }

  // What the posed rider wears for a decal's icon: the decal with the saved colours of its type;
  // a whole set every piece of the set with the saved colours of each type; a single decal also
  // the pieces of its set in its mesh pair group (their colours not copied).
  static Rider IconRider(const RiderGearDecal& decal, bool wholeSet, const Rider& saved, const RiderGearManager& gears,
                         const MeshPairHandler* pairs);

  // A new texture (the caller owns it) "texture_<id>" of width x height, once the skin textures
  // are made and the posed copy wears the decal's meshes.
  Tessolt::Promise<engine::TextureRef> RenderIcon(const Listener& listener, const RiderGearDecal& decal, int32_t width,
                                                  int32_t height, bool wholeSet);
  // Photographs a rider model that already wears its meshes, at once.
  engine::TextureRef RenderIcon(engine::GameObject& riderModel, const RiderTextures& textures, RiderGearType type,
                                const std::string& decalId, int32_t width, int32_t height, bool isMonosuit,
                                bool wholeSet);

 protected:
  void OnDestroy() override;
};

// The icons of the rider gear screens, by key: the decal's id, or its id and "_set" for the whole
// set's. One cache is shared by every screen (the "RiderGearIconCacheManager" data resource).
class RiderGearIconCacheManager : public std::enable_shared_from_this<RiderGearIconCacheManager> {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* kResource = "RiderGearIconCacheManager";
  // The screens' icon side before the device's scale.
  static constexpr int32_t kIconSize = 185;

  std::map<std::string, engine::TextureRef> gearIcons;

  static std::shared_ptr<RiderGearIconCacheManager> Shared();
  static std::string Key(const RiderGearDecal& decal, bool wholeSet) { return wholeSet ? decal.id + "_set" : decal.id; }
  // The side asked for, scaled by the device's memory and rounded down.
  static int32_t ScaledSize(int32_t side);

  std::pair<bool, engine::TextureRef> TryToGetIcon(const std::string& key) const;
  // Renders on the global host (a recycled asking cell does not stop it) and keeps the result
  // under its key, replacing an earlier one.
  Tessolt::Promise<engine::TextureRef> RenderIcon(const Listener& listener, const RiderGearDecal& decal, int32_t width,
                                                  int32_t height, bool wholeSet);
  // Empties the whole cache once it holds more icons than the device's limit.
  void ReleaseMemory();
  void ResetIcons() { gearIcons.clear(); }
  int32_t GetIconsCachingNumber() const { return static_cast<int32_t>(gearIcons.size()); }
};
