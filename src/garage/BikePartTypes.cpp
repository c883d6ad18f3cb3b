/*
 * Converts part types and rarities to and from text, and gives the mesh count and texture index of
 * each part type. The Garage helpers at the top serve the rest: they look up translations,
 * lower-case text before it is compared, and fill placeholders. Rarity text is built in layers,
 * from the rarity's key to a translated term to a colour taken from the colour scheme. No state is
 * kept here, so results depend on the arguments, the translations and the colour scheme.
 */
#include "garage/BikePartTypes.h"

#include <cctype>

#include "foundation/color/ColorScheme.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"

using ZarnothUtils::Log;

std::string GarageTranslate(std::string_view term) {
  std::string text;
  return LocalizationManager::TryGetTranslation(term, text) ? text : std::string();
}

std::string GarageLower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string GarageReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement containing the pattern is not
  // expanded again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::optional<std::string> BikePartTypeTools::GetLocalizationKey(BikePartType type) {
  switch (type) {
    case BikePartType::Bar:
      return "Bar";
    case BikePartType::Seat:
      return "Seat";
    case BikePartType::Ecu:
      return "Ecu";
    case BikePartType::Skis:
      return "Skis";
    case BikePartType::Track:
      return "Track";
    case BikePartType::Hood:
      return "Hood";
    case BikePartType::Engine:
      return "Engine";
  }
  return std::nullopt;
}

// Case matters here: "ECU" matches, while "Ecu", the key GetLocalizationKey gives, reaches the log
// line.
BikePartType BikePartTypeTools::Parse(std::string_view text) {
  if (text == "Bar") return BikePartType::Bar;
  if (text == "Seat") return BikePartType::Seat;
  if (text == "ECU") return BikePartType::Ecu;
  if (text == "Skis") return BikePartType::Skis;
  if (text == "Track") return BikePartType::Track;
  if (text == "Hood") return BikePartType::Hood;
  if (text == "Engine") return BikePartType::Engine;
  Log::Error("Unknown bike part type " + std::string(text));
  return BikePartType::Ecu;
}

int32_t BikePartTypeTools::GetMeshCountForType(BikePartType type) {
  switch (type) {
    case BikePartType::Seat:
      return 2;
    case BikePartType::Bar:
    case BikePartType::Ecu:
    case BikePartType::Skis:
    case BikePartType::Track:
    case BikePartType::Hood:
      return 1;
    case BikePartType::Engine:
      return 0;
  }
  return 0;
}

// Both Seat meshes share texture 0, while Bar and Hood use the mesh index itself. Engine has no
// meshes, so it gets -1.
int32_t BikePartTypeTools::GetTextureIndexForMesh(BikePartType type, int32_t meshIndex) {
  switch (type) {
    case BikePartType::Bar:
    case BikePartType::Hood:
      return meshIndex;
    case BikePartType::Seat:
    case BikePartType::Ecu:
    case BikePartType::Skis:
    case BikePartType::Track:
      return 0;
    case BikePartType::Engine:
      return -1;
  }
  return -1;
}

// Ignores case, unlike Parse, and gives none instead of Ecu when nothing matches.
std::optional<BikePartType> BikePartTypeFromString(std::string_view text) {
  const std::string lower = GarageLower(text);
  if (lower == "bar") return BikePartType::Bar;
  if (lower == "seat") return BikePartType::Seat;
  if (lower == "ecu") return BikePartType::Ecu;
  if (lower == "skis") return BikePartType::Skis;
  if (lower == "track") return BikePartType::Track;
  if (lower == "hood") return BikePartType::Hood;
  Log::Error("Unknown BikePart type \"" + std::string(text) + "\"");
  return std::nullopt;
}

std::string BikePartRarityTools::GetLocalizationKey(BikePartRarity rarity) {
  switch (rarity) {
    case BikePartRarity::Common:
      return "Common";
    case BikePartRarity::Rare:
      return "Rare";
    case BikePartRarity::Epic:
      return "Epic";
    case BikePartRarity::Legendary:
      return "Legendary";
  }
  return "Common";
}

std::string BikePartRarityTools::RarityToLevelString(BikePartRarity rarity) {
  // Enum values start at 0 and levels at 1, so Legendary, value 3, reads "Level 4".
  return "Level " + std::to_string(static_cast<int>(rarity) + 1);
}

// Unknown text gives none without a log line, so reporting it is up to the caller.
std::optional<BikePartRarity> BikePartRarityTools::GetRarityFromString(std::string_view text) {
  const std::string lower = GarageLower(text);
  if (lower == "common") return BikePartRarity::Common;
  if (lower == "rare") return BikePartRarity::Rare;
  if (lower == "epic") return BikePartRarity::Epic;
  if (lower == "legendary") return BikePartRarity::Legendary;
  return std::nullopt;
}

namespace {
ColorScheme::ColorEnum SchemeEntry(BikePartRarity rarity) {
  switch (rarity) {
    case BikePartRarity::Rare:
      return ColorScheme::ColorEnum::Rare;
    case BikePartRarity::Epic:
      return ColorScheme::ColorEnum::Epic;
    case BikePartRarity::Legendary:
      return ColorScheme::ColorEnum::Legendary;
    case BikePartRarity::Common:
      break;
  }
  // Common and values outside the enum both end here.
  return ColorScheme::ColorEnum::Common;
}
}  // namespace

std::string BikePartRarityTools::GetTextColor(BikePartRarity rarity) {
  auto scheme = ColorScheme::Instance();
  return scheme ? scheme->GetHtmlStringRGB(SchemeEntry(rarity)) : std::string("#FFFFFF");
}

std::string BikePartRarityTools::GetLocalizedRarity(BikePartRarity rarity, bool coloured) {
  // Rare looks up "Store/Rare_Tier". A missing translation is empty and stays empty through the
  // replacements below.
  std::string text = GarageTranslate("Store/" + GetLocalizationKey(rarity) + "_Tier");
  if (coloured) return GarageReplaceAll(std::move(text), "{[COLOR]}", GetTextColor(rarity));
  // The plain form drops the whole opening tag, placeholder included, and then the closing tag,
  // leaving only the words.
  text = GarageReplaceAll(std::move(text), "<color={[COLOR]}>", "");
  return GarageReplaceAll(std::move(text), "</color>", "");
}

std::string BikePartRarityTools::GetLocalizedLevel(BikePartRarity rarity, bool coloured) {
  const std::string level = RarityToLevelString(rarity);
  if (!coloured) return level;
  return "<color=" + GetTextColor(rarity) + ">" + level + "</color>";
}

std::optional<std::string> BikePartRarityTools::LocalizeRarity(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string out = *text;
  for (BikePartRarity r : kAllBikePartRarities) {
    // Rare is written "{[Rare]}" in the text. Checking for the token first avoids translating
    // rarities the text does not mention.
    const std::string token = "{[" + GetLocalizationKey(r) + "]}";
    if (out.find(token) != std::string::npos)
      out = GarageReplaceAll(std::move(out), token, GetLocalizedRarity(r, true));
  }
  return out;
}
