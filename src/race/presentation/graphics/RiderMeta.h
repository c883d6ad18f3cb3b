#pragma once
// Which mesh each of a rider's six gear slots wears: the body's default of the level of detail,
// or the special mesh set its decal names, loaded by asset key "RiderGear/<path>" (a failed load
// falls back to the default with a warning). The table is data/Player/RiderMeta.json; the default
// meshes load with it. RiderMeshGenderChanger swaps a menu rider's six renderers' meshes.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Mesh.h"
#include "foundation/promise/Promise.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/compose/RiderTextureLayout.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class SkinnedMeshRenderer;
}

// The six slots in the order of the mesh records.
enum class RiderGearSlot : int { Helmet = 0, Goggles = 1, Gloves = 2, Torso = 3, Pants = 4, Boots = 5 };
constexpr int kRiderGearSlots = 6;
// The slot of a gear type (the jersey is drawn by the torso), none for sets and monosuits.
std::optional<RiderGearSlot> SlotOfGearType(RiderGearType type);
// The gear type a slot draws (the torso is the jersey's).
RiderGearType GearTypeOfSlot(RiderGearSlot slot);

// What the graphics read of a rider's gear.
struct RiderGearLook {
  bool isMale = true;
  std::array<std::string, kRiderGearSlots> meshSets;      // each slot's decal's special set ("" none)
  std::array<std::string, kRiderGearSlots> descriptions;  // each slot's decal and colours, for the hash
  std::array<engine::Color, kRiderGearSlots> color0{}, color1{};
  std::string helmetDecal;  // the helmet's decal id ("" none): its helmet effect
  // The record it was read from (the skin booth reads the gear's decals and colours), if any.
  std::shared_ptr<const ZarnNet::Glimra::UserData::Equipment::Rider> rider;
  static RiderGearLook From(const ZarnNet::Glimra::UserData::Equipment::Rider& rider);
};

struct RiderMeshes {
  std::array<engine::MeshRef, kRiderGearSlots> meshes;
  engine::MeshRef& operator[](RiderGearSlot s) { return meshes[static_cast<size_t>(s)]; }
  const engine::MeshRef& operator[](RiderGearSlot s) const { return meshes[static_cast<size_t>(s)]; }
};

struct RiderMeshPaths {
  std::array<std::string, kRiderGearSlots> paths;
  const std::string& operator[](RiderGearSlot s) const { return paths[static_cast<size_t>(s)]; }
  // "helmet", "goggles", "gloves", "torso", "pants" or "boots"; other names are ignored.
  void SetVariable(const std::string& name, const std::string& value);
};

struct RiderMeshList {
  bool hasFemaleMesh = false;
  RiderMeshPaths maleLod0, maleLod1, femaleLod0, femaleLod1;
};

// Extra maps of a special mesh, read by the skin generator: asset keys ("" none).
struct CustomMeshInfo {
  std::string meshReference;  // the mesh's path, as the sets name it
  std::string normal, roughness, AO;
};

class RiderMeta {
 public:
  std::array<RiderMeshes, 2> maleLods, femaleLods;  // the defaults, by level of detail
  std::map<std::string, RiderMeshList> meshDict;    // special set name -> its paths
  std::vector<CustomMeshInfo> customMeshInfo;
  // Where each piece's texture coordinates land in the rider texture (the skin booth's too).
  compose::RiderTextureLayout textureLayout;

  // The table and its default meshes (from the content folder's bundles). Throws
  // ZarnothUtils::IOError / FormatError for a missing or bad table or default mesh.
  static RiderMeta Load(const std::filesystem::path& file);

  // The set's path of the slot for the body and level (a female rider of a set without female
  // meshes wears the male ones; lod 0 or any other value as 1).
  static std::string GetTypeToMeshName(const RiderMeshList& set, RiderGearSlot slot, int lod, bool male);
  // As above by gear type; "" for a set or a monosuit.
  static std::string GetTypeToMeshName(const RiderMeshList& set, RiderGearType type, int lod, bool male);
  // The set's mesh path of the gear type (the skin generator's key of its custom maps): "" for an
  // unknown set; an empty set name is logged as an error naming the decal, and gives "".
  std::string GetMeshAssetKey(const std::string& setName, RiderGearType type, int lod, const RiderGearDecal& decal,
                              bool male) const;
  // The first entry whose mesh reference equals the given one ignoring case; none for "".
  const CustomMeshInfo* GetCustomMeshInfo(const std::string& meshAssetReference) const;
  std::string MeshPathFor(const std::string& set, RiderGearSlot slot, int lod, bool male) const;
  const RiderMeshes& Fallbacks(int lod, bool male) const;
  // The slot's mesh: lod clamped to 0..1, a special set's path when its decal names a known
  // one, else (or when that fails to load) the body's default.
  Tessolt::Promise<engine::MeshRef> GetMesh(const engine::Handle<engine::Component>& listener, int lod, bool male,
                                            const std::string& meshSet, RiderGearSlot slot) const;
  // An empty path gives the fallback on the next frame; a failed load logs
  // "Failed to load RiderGear/<path>" and gives the fallback.
  static Tessolt::Promise<engine::MeshRef> LoadRiderMeshAsset(const engine::Handle<engine::Component>& listener,
                                                              const std::string& path, RiderGearSlot slot,
                                                              const RiderMeshes& fallbacks);
  // Requests the six meshes (boots, pants, jersey, gloves, goggles, helmet) and resolves when all
  // have settled; a failed slot stays empty.
  Tessolt::Promise<RiderMeshes> LoadMeshes(const engine::Handle<engine::Component>& listener,
                                           const RiderGearLook& equipment, int lod) const;
  // Authoring: a set with male paths only (replaces one of the name).
  void AddMesh(const std::string& setName, const RiderMeshPaths& lod0, const RiderMeshPaths& lod1);
};

// A menu rider's six renderers get the meshes of its gear and body.
class RiderMeshGenderChanger : public engine::Component {
 public:
  const RiderMeta* riderMeta = nullptr;
  std::array<engine::SkinnedMeshRenderer*, kRiderGearSlots> renderers{};
  std::function<void(const RiderGearLook&)> onMeshChange;
  Tessolt::Promise<RiderMeshes> UpdateMesh(const RiderGearLook& equipment, int lod);
};
