/*
 * Translates slots, rarities and each slot's mod kinds to and from text. Every known slot has one
 * fixed name list and a kind is simply its position there, so parsing an id and naming a kind both
 * go through that list. Neither direction reports an error: unmatched text becomes kind 0 and an
 * index out of range becomes "None".
 */
#include "garage/mods/ModTypes.h"

#include <cctype>

namespace ModText {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
  // hence the casts.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace ModText

namespace ModKinds {

// The order must match the TrackMod, FrameMod and SkiMod enums, since a name's position is used as
// the enum value.
const std::vector<std::string_view>& Names(ModSlot slot) {
  static const std::vector<std::string_view> track{"None", "ComebackBoost", "StuddedTrack", "FastTrack", "UphillBoost"};
  static const std::vector<std::string_view> frame{"None", "XlNitroTank", "CarbonFiberChassis", "AerodynamicChassis",
                                                   "RollCage"};
  static const std::vector<std::string_view> skis{"None",      "FloatingSkis", "LandingBoost",
                                                  "FlipBoost", "WideSkis",     "DownhillBoost"};
  static const std::vector<std::string_view> none;
  switch (slot) {
    case ModSlot::Track:
      return track;
    case ModSlot::Frame:
      return frame;
    case ModSlot::Skis:
      return skis;
    case ModSlot::Unknown:
      break;
  }
  return none;
}

// For Track, "fasttrack" gives 3. A result of 0 can mean "None" itself, an unmatched id or the
// Unknown slot, whose list is empty.
int32_t Parse(ModSlot slot, std::string_view id) {
  const auto& names = Names(slot);
  for (size_t i = 0; i < names.size(); ++i)
    if (ModText::EqualsIgnoreCase(names[i], id)) return static_cast<int32_t>(i);
  return 0;
}

std::string_view Name(ModSlot slot, int32_t kind) {
  const auto& names = Names(slot);
  if (kind < 0 || static_cast<size_t>(kind) >= names.size()) return "None";
  return names[static_cast<size_t>(kind)];
}

}  // namespace ModKinds

std::string_view ToString(ModSlot slot) {
  switch (slot) {
    case ModSlot::Track:
      return "Track";
    case ModSlot::Frame:
      return "Frame";
    case ModSlot::Skis:
      return "Skis";
    case ModSlot::Unknown:
      break;
  }
  return "Unknown";
}

std::string_view ToString(ModRarity rarity) {
  switch (rarity) {
    case ModRarity::Common:
      return "Common";
    case ModRarity::Rare:
      return "Rare";
    case ModRarity::Legendary:
      return "Legendary";
    case ModRarity::Unknown:
      break;
  }
  return "Unknown";
}
