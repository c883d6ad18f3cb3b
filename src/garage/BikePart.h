#pragma once
// A sled part and a sled decal: the records read from the part and decal tables, the cell rules
// that read them, and which meshes and textures a part is drawn with under a decal.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePartTypes.h"

class BikePartDecal;
struct BikeUpgradeCost;

// The named sled mesh sets of the race presentation: set name -> (part type, mesh index) -> mesh.
class CustomBikeMeshes {
 public:
  std::map<std::string, std::map<std::pair<BikePartType, int32_t>, std::string>> sets;
  bool HasSet(const std::string& setName) const { return sets.count(setName) != 0; }
  // Empty when the set has no mesh for it.
  std::string GetBikeMeshPath(const std::string& setName, BikePartType type, int32_t meshIndex) const;
};

// What an equipment record overrides of one part on its current sled (filled by its caller).
struct BikePartLook {
  const BikePartDecal* decal = nullptr;
  std::optional<engine::Color> color0, color1;
};

class BikePart {
 public:
  static constexpr int32_t maxTier = 12;
  static constexpr int32_t maximumPartWeight = 400;
  static constexpr int32_t minimumDisplayedPartWeight = 10;

  int32_t tier = 1;
  BikePartRarity rarity = BikePartRarity::Common;
  BikePartType type = BikePartType::Bar;
  std::string mesh0, mesh1, mesh2;
  engine::Color baseDiffuseColor0, baseDiffuseColor1;
  std::string decalDiffuse0, decalDiffuse1;
  engine::Color decalDiffuseColor;
  float dirtyness = 0;
  std::string roughness0, roughness1;
  float roughnessFactor0 = 0, roughnessFactor1 = 0;
  std::string normal0, normal1;
  std::string audioTag;
  std::string localizationKey;
  std::string id;
  int32_t speed = 0, acceleration = 0, traction = 0, weight = 0, handling = 0;
  bool holeshotDevice = false;

  // Reads one table row; `previousTier` is the tier an empty tier cell repeats. A bad number
  // raises ContentFormatError naming the line. Colour cells that do not parse count in
  // `badColourCells`.
  static std::shared_ptr<BikePart> ReadRow(const ZarnothUtils::ContentTable::Row& row, BikePartType type,
                                           int32_t previousTier, int32_t* badColourCells = nullptr);

  int32_t totalStats() const { return speed + acceleration + traction + weight + handling; }
  bool isOwned() const;
  // This part is the one fitted in its slot of the saved equipment's sled of its tier.
  bool isEquipped() const;
  BikeUpgradeCost cost() const;
  int32_t numMeshes() const { return BikePartTypeTools::GetMeshCountForType(type); }
  std::string localizedRarity() const { return BikePartRarityTools::GetLocalizedRarity(rarity, true); }
  std::string localizedType() const;
  std::string localizedName() const;

  // The part whose meshes and textures are drawn under the decal.
  const BikePart* GetSledPartForDecal(const BikePartDecal* decal) const;
  std::string GetMeshPath(int32_t index, int32_t lod, const BikePartDecal* decal,
                          const CustomBikeMeshes* customMeshes) const;
  static std::string DefaultMeshPath(BikePartType type, int32_t index, int32_t lod);
  static std::string DefaultDecalTexture(BikePartType type);
  static std::string DefaultNormalMap(BikePartType type, int32_t slot);

  // Asset name, fallback asset name, fallback path and missing-asset flag of a texture load.
  struct TextureRequest {
    std::string path, fallbackName, fallbackPath;
    bool missingAllowed = false;
    bool operator==(const TextureRequest&) const = default;
  };
  TextureRequest DecalDiffuseTexture(int32_t index, const BikePartDecal* decal) const;
  TextureRequest RoughnessTexture(int32_t index, const BikePartDecal* decal) const;
  TextureRequest GlowTexture(int32_t index, const BikePartDecal* decal) const;
  TextureRequest NormalTexture(int32_t index, const BikePartDecal* decal) const;

  using Listener = engine::Handle<engine::Component>;
  Tessolt::Promise<DownloadableAssetPtr> LoadMesh(const Listener& listener, int32_t index, int32_t lod,
                                                  const BikePartLook& look, const CustomBikeMeshes* customMeshes) const;
  Tessolt::Promise<DownloadableAssetPtr> LoadTexture(const Listener& listener, const TextureRequest& request) const;
  // Never fails: a missing asset tries the fallback path and at worst resolves with null.
  static Tessolt::Promise<DownloadableAssetPtr> LoadSledPartAsset(const Listener& listener, const std::string& path,
                                                                  const std::string& fallbackName,
                                                                  const std::string& fallbackPath,
                                                                  bool missingAssetAllowed);

  engine::Color GetBaseDiffuseColor(int32_t index, const BikePartLook& look) const;
  float GetRoughnessFallbackValue(int32_t index) const { return index == 0 ? roughnessFactor0 : roughnessFactor1; }

  static std::string ToMenuBikeStats(double value, double subtractFromConstant = -1);
  static std::string ToMenuBikeStatComparison(double value, bool flipSign);
  static int CompareGarageOrder(const BikePart& a, const BikePart& b);

  bool Equals(const BikePart* other) const;
};

bool operator==(const BikePart& a, const BikePart& b);

class BikePartDecal {
 public:
  static constexpr const char* defaultBrand = "Vantrel";
  static constexpr const char* noTexture = "<no texture>";

  int32_t tier = 0;
  std::shared_ptr<const std::string> brandShared;  // one text per distinct brand of a part type
  BikePartType type = BikePartType::Bar;
  std::string name, id;
  bool isPurchasable = true, isDefault = false, isRewardedAdReward = false;
  std::string localizationIfNotPurchasable;
  std::string decalDiffuse0, decalDiffuse1, baseDiffuse0, baseDiffuse1;
  std::optional<engine::Color> baseDiffuseColor0, baseDiffuseColor1;
  float dirtyness = 0;
  std::string localizationKey;
  int32_t brandTier = 0;
  std::string decalSetName;
  bool willEquipFullSet = false;

  // Reads one decal row; a type that is not a decal type raises (after its log line).
  static std::shared_ptr<BikePartDecal> ReadRow(const ZarnothUtils::ContentTable::Row& row,
                                                int32_t* badColourCells = nullptr);

  const std::string& brand() const;
  bool isOwned() const;
  bool isNew() const;
  bool IsDefaultFor(const BikePart& part) const { return isDefault && tier == part.tier; }
  int32_t meshTier() const;
  std::string localizedName() const;
  std::string localizedNameAndType() const;
  static std::string localizedBikeDecals();
};

// "#" + the cell filled on the left with "0" to six characters, as an HTML colour; none when it
// does not parse.
std::optional<engine::Color> ParseTableColor(const std::string& cell, bool padZeroes = true);
