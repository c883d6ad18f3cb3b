#pragma once
// The part types, rarities and stats of a sled, with their texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class BikePartType : int32_t { Bar = 0, Seat = 1, Ecu = 2, Skis = 3, Track = 4, Hood = 5, Engine = 6 };
enum class BikePartRarity : int32_t { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };
enum class BikePartStat : int32_t { Speed = 0, Acceleration = 1, Traction = 2, Handling = 3, Weight = 4 };

inline constexpr BikePartType kAllBikePartTypes[] = {BikePartType::Bar,   BikePartType::Seat,  BikePartType::Ecu,
                                                     BikePartType::Skis,  BikePartType::Track, BikePartType::Hood,
                                                     BikePartType::Engine};
inline constexpr BikePartRarity kAllBikePartRarities[] = {BikePartRarity::Common, BikePartRarity::Rare,
                                                          BikePartRarity::Epic, BikePartRarity::Legendary};

class BikePartTypeTools {
 public:
  // "Bar", "Seat", "Ecu", ...; none outside 0-6.
  static std::optional<std::string> GetLocalizationKey(BikePartType type);
  // Exact "Bar", "Seat", "ECU", "Skis", "Track", "Hood", "Engine"; anything else logs
  // "Unknown bike part type <text>" and gives Ecu.
  static BikePartType Parse(std::string_view text);
  static int32_t GetMeshCountForType(BikePartType type);
  static int32_t GetTextureIndexForMesh(BikePartType type, int32_t meshIndex);
};

class BikePartRarityTools {
 public:
  static constexpr BikePartRarity maxRarity = BikePartRarity::Legendary;
  static std::string GetLocalizationKey(BikePartRarity rarity);
  static std::string RarityToLevelString(BikePartRarity rarity);
  static std::optional<BikePartRarity> GetRarityFromString(std::string_view text);
  // "#RRGGBB" of the rarity's colour-scheme entry.
  static std::string GetTextColor(BikePartRarity rarity);
  static std::string GetLocalizedRarity(BikePartRarity rarity, bool coloured);
  static std::string GetLocalizedLevel(BikePartRarity rarity, bool coloured);
  static std::optional<std::string> LocalizeRarity(const std::optional<std::string>& text);
};

// Lower-cased "bar" ... "hood"; "engine" and anything else log "Unknown BikePart type \"x\"".
std::optional<BikePartType> BikePartTypeFromString(std::string_view text);
// The translation of a term, or the empty text when no table holds it.
std::string GarageTranslate(std::string_view term);
// ASCII lower case (table cells and ids).
std::string GarageLower(std::string_view text);
// Every occurrence of `from` replaced by `to`.
std::string GarageReplaceAll(std::string text, std::string_view from, std::string_view to);
