#pragma once
// The sled the career's opponents ride, per zone and track (1-based): a recommended sled tier and
// the rarity of their engine and track parts, from data/Career/OpponentsPower.json (made by
// glimra-career generate). The career screens compare its power with the player's sled.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "core/Math.h"
#include "garage/BikePartTypes.h"

class BikePart;

class OpponentsPower {
 public:
  struct TrackOpponentsPower {
    BikePartRarity engineRarity = BikePartRarity::Common;
    BikePartRarity trackRarity = BikePartRarity::Common;
    int32_t sledTier = 1;

    // Grey, cyan, magenta, yellow by rarity.
    engine::Result<engine::Color> GetColorEngine() const;
    engine::Result<engine::Color> GetColorTrack() const;
    friend bool operator==(const TrackOpponentsPower&, const TrackOpponentsPower&) = default;
  };
  struct ZoneOpponentsPower {
    std::vector<TrackOpponentsPower> tracksOpponentsPowers;
    friend bool operator==(const ZoneOpponentsPower&, const ZoneOpponentsPower&) = default;
  };
  // Entry zone - 1.
  std::vector<ZoneOpponentsPower> zonesOpponentsPowers;

  // Common when the entry is missing.
  BikePartRarity GetSledEnginePartRarity(int32_t zone, int32_t track) const;
  BikePartRarity GetSledTrackPartRarity(int32_t zone, int32_t track) const;
  // The entry's tier; missing: the zone number for zones 1-2, 2 x zone - 2 after, in 1..12.
  int32_t GetSledRecommendedTier(int32_t zone, int32_t track) const;
  // 100 plus the total stats of one part per type of the recommended tier: the engine and
  // track in the entry's rarities, the rest Common, the first in catalogue order of each.
  int32_t CalculateTotalSledPower(int32_t zone, int32_t track) const;
  static int32_t CalculateTotalSledPower(const std::vector<std::shared_ptr<BikePart>>& parts, int32_t tier,
                                         BikePartRarity engineRarity, BikePartRarity trackRarity);
  // "Common", "Rare", "Epic", "Legendary"; none for another text.
  static std::optional<BikePartRarity> RarityFromName(std::string_view name);
  // The fallback tier of a zone.
  static int32_t FallbackTier(int32_t zone);

  // The asset's JSON form: {"zones":[{"tracks":[{"tier":1,"engine":"Common","track":"Rare"}...]}...]};
  // errors name the path of the bad value.
  static engine::Result<OpponentsPower> FromJson(std::string_view text);
  std::string ToJson() const;

 private:
  const TrackOpponentsPower* Entry(int32_t zone, int32_t track) const;
};

// The one asset of the run; an empty asset (every answer from the fallbacks) until Load.
class OpponentsPowerManager {
 public:
  static const OpponentsPower& opponentsPower();
  static void Set(OpponentsPower asset);
  // Reads the asset from the read-only data ("Career/OpponentsPower.json"); a missing or bad
  // file leaves the fallbacks, logged.
  static void Load();
  static constexpr const char* assetPath = "Career/OpponentsPower.json";
};
