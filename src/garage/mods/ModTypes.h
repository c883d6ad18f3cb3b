#pragma once
// The small vocabulary of mods: the three sled slots, the rarities, the developer packs, and the
// mod kinds of each slot. A mod's id in the tables is the name of one kind of its slot; the
// race's mods framework uses the same kinds (PlayerModsManager names them), so they live here,
// below the race layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ModSlot : int32_t { Unknown = 0, Track = 1, Frame = 2, Skis = 3 };
enum class ModRarity : int32_t { Unknown = 0, Common = 1, Rare = 2, Legendary = 3 };
enum class DebugModPacks : int32_t { FREE = 0, SMALL = 1, MEDIUM = 2, LARGE = 3 };

namespace ModKinds {

// Each slot's kinds in declaration order; value 0 of every slot is "None" (no mod).
enum class TrackMod : int32_t { None = 0, ComebackBoost, StuddedTrack, FastTrack, UphillBoost };
enum class FrameMod : int32_t { None = 0, XlNitroTank, CarbonFiberChassis, AerodynamicChassis, RollCage };
enum class SkiMod : int32_t { None = 0, FloatingSkis, LandingBoost, FlipBoost, WideSkis, DownhillBoost };

// The kind names of a slot, "None" first; empty for Unknown.
const std::vector<std::string_view>& Names(ModSlot slot);
// The kind's index in its slot's names when `id` names one ignoring case; 0 ("None") otherwise.
int32_t Parse(ModSlot slot, std::string_view id);
// The kind's name by index; "None" when out of range.
std::string_view Name(ModSlot slot, int32_t kind);

}  // namespace ModKinds

std::string_view ToString(ModSlot slot);
std::string_view ToString(ModRarity rarity);

namespace ModText {
// ASCII case-insensitive comparison (ids and names in the tables are ASCII).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
}  // namespace ModText
