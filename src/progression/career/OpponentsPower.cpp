/*
 * Reads a table of opponent sleds from JSON, answers lookups by zone and track, and turns an entry
 * into a power figure built from the parts catalogue. Load fetches the bytes, FromJson checks the
 * whole text, and just a fully valid result replaces the single shared asset. The lookups go
 * through Entry, whose null answer for a place outside the table makes them fall back to Common
 * parts and a tier worked out from the zone. ToJson writes the form FromJson reads.
 */
#include "progression/career/OpponentsPower.h"

#include <algorithm>
#include <filesystem>

#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"

namespace {

using Json = ZarnothUtils::Json;

// The order must match the numeric values of BikePartRarity: RarityFromName casts an index to the
// enum, and ToJson indexes by the enum.
constexpr const char* kRarityNames[] = {"Common", "Rare", "Epic", "Legendary"};

engine::Result<ZarnothUtils::Json> Field(const Json& object, const char* key, const std::string& path) {
  auto it = object.find(key);
  if (it == object.end()) return engine::Failure{path + "." + key + ": missing"};
  return *it;
}

// A value that is no string and a string that is no known name end in the same error.
engine::Result<BikePartRarity> ParseRarity(const Json& value, const std::string& path) {
  if (value.is_string()) {
    if (auto rarity = OpponentsPower::RarityFromName(value.get<std::string>())) return *rarity;
  }
  return engine::Failure{path + ": not one of Common, Rare, Epic, Legendary"};
}

engine::Result<engine::Color> RarityColor(BikePartRarity rarity) {
  switch (rarity) {
    case BikePartRarity::Common:
      return engine::Color(0.5f, 0.5f, 0.5f, 1);
    case BikePartRarity::Rare:
      return engine::Color(0, 1, 1, 1);
    case BikePartRarity::Epic:
      return engine::Color(1, 0, 1, 1);
    case BikePartRarity::Legendary:
      return engine::Color(1, 0.92156863f, 0.015686275f, 1);
  }
  // Reached by a number outside the four cases, which the enum can hold after a cast.
  return engine::Failure{"rarity out of range: " + std::to_string(static_cast<int32_t>(rarity))};
}

// Built on first use, so a caller running during static initialisation still gets a constructed
// object.
OpponentsPower& Asset() {
  static OpponentsPower asset;
  return asset;
}

}  // namespace

engine::Result<engine::Color> OpponentsPower::TrackOpponentsPower::GetColorEngine() const {
  return RarityColor(engineRarity);
}
engine::Result<engine::Color> OpponentsPower::TrackOpponentsPower::GetColorTrack() const {
  return RarityColor(trackRarity);
}

const OpponentsPower::TrackOpponentsPower* OpponentsPower::Entry(int32_t zone, int32_t track) const {
  // The test against 1 matters for zone 0, which would pass the size test and then index at -1.
  if (zone < 1 || static_cast<size_t>(zone) > zonesOpponentsPowers.size()) return nullptr;
  const auto& tracks = zonesOpponentsPowers[static_cast<size_t>(zone - 1)].tracksOpponentsPowers;
  if (track < 1 || static_cast<size_t>(track) > tracks.size()) return nullptr;
  // Points into the asset's own vectors, so it is good only until the asset is changed or
  // replaced.
  return &tracks[static_cast<size_t>(track - 1)];
}

BikePartRarity OpponentsPower::GetSledEnginePartRarity(int32_t zone, int32_t track) const {
  const auto* entry = Entry(zone, track);
  return entry ? entry->engineRarity : BikePartRarity::Common;
}

BikePartRarity OpponentsPower::GetSledTrackPartRarity(int32_t zone, int32_t track) const {
  const auto* entry = Entry(zone, track);
  return entry ? entry->trackRarity : BikePartRarity::Common;
}

// The match is exact, case included: "Rare" gives index 1, "rare" gives nothing.
std::optional<BikePartRarity> OpponentsPower::RarityFromName(std::string_view name) {
  for (int32_t i = 0; i < 4; ++i)
    if (name == kRarityNames[i]) return static_cast<BikePartRarity>(i);
  return std::nullopt;
}

// Zones 1 and 2 give tiers 1 and 2, zone 3 gives 4, zone 7 gives 12. Zone 8 would give 14 and is
// held at 12; zone 0 is lifted to 1.
int32_t OpponentsPower::FallbackTier(int32_t zone) {
  const int32_t tier = zone <= 2 ? zone : 2 * zone - 2;
  return std::clamp(tier, 1, 12);
}

int32_t OpponentsPower::GetSledRecommendedTier(int32_t zone, int32_t track) const {
  const auto* entry = Entry(zone, track);
  return entry ? entry->sledTier : FallbackTier(zone);
}

// Walks the catalogue once and adds the first fitting part of each type to a base of 100. A type
// without a fitting part adds nothing, so an empty catalogue gives 100.
int32_t OpponentsPower::CalculateTotalSledPower(const std::vector<std::shared_ptr<BikePart>>& parts, int32_t tier,
                                                BikePartRarity engineRarity, BikePartRarity trackRarity) {
  int32_t power = 100;
  // One part of each type counts: a catalogue with two matching parts of a type would otherwise
  // count the type twice and leave another out.
  bool counted[7] = {};
  // Types still to be found; at zero no later part could count, so the walk ends early.
  int32_t still = 7;
  for (const auto& part : parts) {
    if (still <= 0) break;
    if (!part || part->tier != tier) continue;
    const auto type = static_cast<int32_t>(part->type);
    // The range test must come before the array lookup, as the type is used directly as an index.
    if (type < 0 || type >= 7 || counted[type]) continue;
    // Engine and track parts follow the rarities passed in; the other types are wanted in Common.
    const BikePartRarity wanted = part->type == BikePartType::Engine  ? engineRarity
                                  : part->type == BikePartType::Track ? trackRarity
                                                                      : BikePartRarity::Common;
    // Tested before the type is marked as counted, so a part of the wrong rarity does not take the
    // place of a fitting one later in the list.
    if (part->rarity != wanted) continue;
    counted[type] = true;
    power += part->totalStats();
    --still;
  }
  return power;
}

// The tier and both rarities come from separate lookups of the same entry. With no entry for zone
// 5, this sums Common parts of tier 8.
int32_t OpponentsPower::CalculateTotalSledPower(int32_t zone, int32_t track) const {
  return CalculateTotalSledPower(BikeUpgrades().allPartsList, GetSledRecommendedTier(zone, track),
                                 GetSledEnginePartRarity(zone, track), GetSledTrackPartRarity(zone, track));
}

// Stops at the first bad value and returns its path, so a half-read asset never reaches the
// caller. An empty zones list is valid and leaves each lookup to its fallback.
engine::Result<OpponentsPower> OpponentsPower::FromJson(std::string_view text) {
  Json json;
  try {
    json = ZarnothUtils::ReadContentOrderedJson(OpponentsPowerManager::assetPath, text);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    return engine::Failure{"$: not JSON: line " + std::to_string(e.issue.line) + ": " + e.issue.what};
  }
  if (!json.is_object()) return engine::Failure{"$: not an object"};
  auto zones = Field(json, "zones", "$");
  if (!zones) return engine::Failure{zones.error()};
  if (!zones->is_array()) return engine::Failure{"$.zones: not a list"};
  OpponentsPower asset;
  for (size_t z = 0; z < zones->size(); ++z) {
    // Paths count from 0 while the lookups count from 1: "$.zones[0].tracks[2]" is zone 1, track
    // 3.
    const std::string zonePath = "$.zones[" + std::to_string(z) + "]";
    const Json& zone = (*zones)[z];
    if (!zone.is_object()) return engine::Failure{zonePath + ": not an object"};
    auto tracks = Field(zone, "tracks", zonePath);
    if (!tracks) return engine::Failure{tracks.error()};
    if (!tracks->is_array()) return engine::Failure{zonePath + ".tracks: not a list"};
    ZoneOpponentsPower entry;
    for (size_t t = 0; t < tracks->size(); ++t) {
      const std::string path = zonePath + ".tracks[" + std::to_string(t) + "]";
      const Json& track = (*tracks)[t];
      if (!track.is_object()) return engine::Failure{path + ": not an object"};
      TrackOpponentsPower power;
      auto tier = Field(track, "tier", path);
      if (!tier) return engine::Failure{tier.error()};
      // The type is tested before the number is read. Reading 64 bits keeps a huge number from
      // wrapping into range: 4294967297 cut to 32 bits would pass as 1.
      if (!tier->is_number_integer() || tier->get<int64_t>() < 1 || tier->get<int64_t>() > 12)
        return engine::Failure{path + ".tier: not a whole number from 1 to 12"};
      power.sledTier = tier->get<int32_t>();
      // Both rarities share the same checks; the key decides which field takes the result.
      for (const char* key : {"engine", "track"}) {
        auto value = Field(track, key, path);
        if (!value) return engine::Failure{value.error()};
        auto rarity = ParseRarity(*value, path + "." + key);
        if (!rarity) return engine::Failure{rarity.error()};
        (std::string_view(key) == "engine" ? power.engineRarity : power.trackRarity) = *rarity;
      }
      // Runs after the required keys are read, so a leftover key is refused by name, as in
      // "$.zones[0].tracks[2].power: unknown".
      for (const auto& [key, value] : track.items()) {
        if (key != "tier" && key != "engine" && key != "track") return engine::Failure{path + "." + key + ": unknown"};
        (void)value;
      }
      entry.tracksOpponentsPowers.push_back(power);
    }
    asset.zonesOpponentsPowers.push_back(std::move(entry));
  }
  return asset;
}

// Commas go between entries and not after the last, as JSON demands. Both rarities index
// kRarityNames and must lie in 0 to 3; FromJson takes the text back if the tiers lie in 1 to 12.
std::string OpponentsPower::ToJson() const {
  std::string out = "{\"zones\": [\n";
  for (size_t z = 0; z < zonesOpponentsPowers.size(); ++z) {
    out += "  {\"tracks\": [\n";
    const auto& tracks = zonesOpponentsPowers[z].tracksOpponentsPowers;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const auto& p = tracks[t];
      out += "    {\"tier\": " + std::to_string(p.sledTier) + ", \"engine\": \"" +
             kRarityNames[static_cast<int32_t>(p.engineRarity)] + "\", \"track\": \"" +
             kRarityNames[static_cast<int32_t>(p.trackRarity)] + "\"}" + (t + 1 < tracks.size() ? "," : "") + "\n";
    }
    out += std::string("  ]}") + (z + 1 < zonesOpponentsPowers.size() ? "," : "") + "\n";
  }
  out += "]}\n";
  return out;
}

// The reference stays valid for the run, but Set and Load replace the contents behind it, so
// entries inside should not be held across them.
const OpponentsPower& OpponentsPowerManager::opponentsPower() { return Asset(); }

void OpponentsPowerManager::Set(OpponentsPower asset) { Asset() = std::move(asset); }

void OpponentsPowerManager::Load() {
  const std::string path = ZarnothUtils::PathUtil::Combine(ZarnothUtils::PathUtil::StreamingAssetsPath(), assetPath);
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be queried counts as absent.
  if (!std::filesystem::exists(path, ec)) {
    ZarnothUtils::Log::Warning("No opponents power asset at {0}: the fallback tiers are used", path);
    return;
  }
  try {
    const auto bytes = ZarnothUtils::FileIO::ReadAllBytes(path);
    // The view borrows the bytes, which must outlive the parse.
    auto asset = OpponentsPower::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Returning here leaves the asset as it was, so earlier contents survive a refused file.
    if (!asset) {
      ZarnothUtils::Log::Error("Opponents power asset {0} refused: {1}", path, asset.error());
      return;
    }
    Asset() = std::move(*asset);
  } catch (const std::exception& e) {
    ZarnothUtils::Log::Error("Opponents power asset {0} unreadable: {1}", path, e.what());
  }
}
