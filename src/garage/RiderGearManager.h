#pragma once
// The rider gear catalogue: gear decals (one brand's design of one piece) and gear sets (a brand
// and two colours per piece), from "RiderGear - Decals.csv" and "RiderGear - Sets.csv".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Object.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/promise/Promise.h"

class ItemColor;

enum class RiderGearType : int32_t {
  Helmet = 0,
  Goggles = 1,
  Gloves = 2,
  Jersey = 3,
  Pants = 4,
  Boots = 5,
  Set = 6,
  Monosuit = 7
};
inline constexpr RiderGearType kBasicRiderGearTypes[] = {RiderGearType::Helmet, RiderGearType::Goggles,
                                                         RiderGearType::Gloves, RiderGearType::Jersey,
                                                         RiderGearType::Pants,  RiderGearType::Boots};

struct RiderGearTypeHelpers {
  static bool IsNonBasicRiderGearType(RiderGearType t) {
    return t == RiderGearType::Set || t == RiderGearType::Monosuit;
  }
  static const char* Name(RiderGearType t);
};

class RiderGearDecal {
 public:
  static constexpr const char* defaultBrand = "unbranded1";
  std::string brand;
  RiderGearType type = RiderGearType::Helmet;
  std::string name, id, decalSetName, duplicateId;
  bool isPartOfSet = false, isPurchasable = false, isRewardedAdReward = false;
  std::string localizationIfNotPurchasable;
  std::string textureDiffuse, textureMask, leftTextureDiffuse, leftTextureMask, subBrandTexture, overrideMeshSet;
  bool isMonosuit = false;
  std::string localizationKey;
  int32_t brandTier = 0;

  bool isOwned() const;
  bool isNew() const;
  bool isDefaultMask() const { return textureMask == "Default_Ridergear_Mask" || textureMask == "Omit_All_Mask"; }
  std::string localizedName() const;
  std::string localizedSetName() const;
  static std::string localizedRiderGear();
  static std::string localizedRiderGearType(RiderGearType type);
};

class RiderGearSet {
 public:
  static constexpr const char* defaultId = "unbranded1_rider_gear_set";
  struct Piece {
    std::string brand, color0, color1;
  };
  std::string name, id;
  bool isFallback = false, isBoss = false, isStartup = false, isEquippable = false;
  Piece pieces[6];  // helmet, goggles, gloves, jersey, pants, boots
  std::string localizationKey;

  std::string GetBrand(RiderGearType type) const;
  std::string GetColor0(RiderGearType type) const;
  std::string GetColor1(RiderGearType type) const;
  std::string fullName() const { return name + " " + id; }
};

class RiderGearManager {
 public:
  static constexpr const char* riderGearDecalsFilename = "RiderGear - Decals.csv";
  static constexpr const char* riderGearSetsFilename = "RiderGear - Sets.csv";
  static constexpr int32_t decalCellsPerLine = 19;
  static constexpr int32_t setCellsPerLine = 25;

  std::unordered_map<std::string, std::shared_ptr<RiderGearDecal>> allRiderGearDecalsDict;
  std::vector<std::shared_ptr<RiderGearDecal>> allRiderGearDecalsList;
  std::unordered_map<std::string, std::shared_ptr<RiderGearSet>> allRiderGearSetsDict;
  std::vector<std::shared_ptr<RiderGearSet>> allRiderGearSetsList;
  std::map<std::string, std::vector<std::shared_ptr<RiderGearDecal>>> riderGearDecalBySetDict;
  std::vector<std::string> careerOpponentEnabledGearBrands{"unbranded1"};

  using Listener = engine::Handle<engine::Component>;
  Tessolt::Promise<> Load(const Listener& listener);
  void ReadDecalTable(const ZarnothUtils::ContentTable& table);
  void ReadSetTable(const ZarnothUtils::ContentTable& table);
  engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes);
  void Clear();

  const RiderGearDecal* GetRiderGearDecal(const std::string& id);
  const RiderGearSet* GetRiderGearSet(const std::string& id);
  std::vector<const RiderGearDecal*> GetAllOwnedRiderGearDecals();
  std::vector<const RiderGearSet*> GetAllRiderGearSets();
  std::vector<const RiderGearSet*> GetAllRiderGearFallbackSets();
  std::vector<const RiderGearSet*> GetAllRiderEquippableSets();
  std::vector<const RiderGearSet*> GetAllOwnedEquippableRiderGearSets();
  void EarnEquippableRiderGearSet(const std::string& setId, const std::string& source);
  // The set's decal for the kind; none (with an error log) when its brand has no such piece.
  const RiderGearDecal* GetRiderGearSetDecal(const RiderGearSet& set, RiderGearType type);
  // The same, with a missing piece dressed by GetDefaultDecal of its kind.
  const RiderGearDecal* GetRiderGearSetDecalOrDefault(const RiderGearSet& set, RiderGearType type);
  // The first decal of the kind whose brand is "unbranded1", else the first decal of the kind.
  const RiderGearDecal* GetDefaultDecal(RiderGearType type);
  std::string GetRiderGearDecalIdForBrand(const std::string& brand, RiderGearType type);
  const ItemColor* GetRiderGearSetColor0(const RiderGearSet& set, RiderGearType type);
  const ItemColor* GetRiderGearSetColor1(const RiderGearSet& set, RiderGearType type);
  std::optional<RiderGearType> GetTypeFromString(const std::string& text);
  std::vector<std::string> careerOpponentDisabledGearBrands();
  // The developer table downloader's entries: destination paths and display names. No source
  // addresses are shipped, so the downloader has nothing to fetch.
  ZarnothUtils::CSVDownloader::CSVDownloadInformation GetRiderGearSpreadsheetsInformation();
};

// The installed catalogue (garage/GarageCatalogues.h).
RiderGearManager& RiderGears();
