#pragma once
// What the looks make of loaded asset files: pictures decoded into textures and mesh files into
// meshes, each decoded once and kept in the engine's asset registry under its file path (so a
// sled recomposed with the same parts decodes nothing), and a sled part's look on an equipment
// record. Releasing a texture only drops the caller's reference: the registry's unused-asset
// sweep frees it.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "userdata/sections/Equipment.h"

namespace compose {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

// The decoded texture of an asset, or null (logged once a path) when it is none or no picture.
engine::TextureRef TextureOfAsset(const DownloadableAssetPtr& asset);
// The mesh of a mesh file asset, or null (logged) when it is none or broken. Never changed by
// its users: they map copies.
engine::MeshRef MeshOfAsset(const DownloadableAssetPtr& asset);

// The part fitted in the slot of the equipment's current sled, or null when the catalogue has
// none of that type.
const BikePart* CurrentPart(Equipment& equipment, BikePartType type);
// The decal and colour choices the current sled makes for the part.
BikePartLook LookOf(Equipment& equipment, const BikePart& part);

// A load that resolves with the texture (null when missing: the loaders never fail on a missing
// texture, they bake without it).
Tessolt::Promise<engine::TextureRef> LoadPartTexture(const BikePart::Listener& listener, const BikePart& part,
                                                     const BikePart::TextureRequest& request);
Tessolt::Promise<engine::TextureRef> LoadSledPartTexture(const BikePart::Listener& listener, const std::string& name);
// A rider gear texture by its asset key (rejects, as the asset loader does, when neither key is
// there).
Tessolt::Promise<engine::TextureRef> LoadGearTexture(const BikePart::Listener& listener, const std::string& key,
                                                     const std::string& fallbackKey);

// Texture loads are remembered by request: a repeated one reads no file (its texture stays in the
// asset registry until swept; a request that found nothing stays missing until the engine is
// reset).
// Counts of decodes and loads started (tests and benchmarks).
struct ComposeAssetStats {
  long meshLoads = 0;
  long textureLoads = 0;
  long meshDecodes = 0;
  long textureDecodes = 0;
};
ComposeAssetStats& composeAssetStats();

}  // namespace compose
