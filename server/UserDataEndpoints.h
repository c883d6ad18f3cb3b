#pragma once
// Players' save sections: one row per player and section with its JSON text, saved time, whether
// other players may read it and a change stamp; "glimra/setuserdata", "glimra/getuserdataupdates"
// and "glimra/getuserdata".
//
// Change stamps are server milliseconds, strictly increasing per player: a write takes the later
// of the clock and one past the player's highest stamp, inside its write transaction, so a pull
// that answered up to stamp S never misses a write that commits after it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glimra::server {

class Backend;

struct UserDataLimits {
  static constexpr std::size_t maxFields = 33;  // per upload, and keys per read
  static constexpr std::size_t maxValueBytes = std::size_t{1} << 20;
  static constexpr std::size_t maxUserIdLength = 64;
};

struct UserDataSection {
  std::string_view id;
  bool readableByOthers;
};

// The game's sections in its own order. Whether another player may read one is the server's
// own knowledge: an upload's claim is never taken.
inline constexpr std::array<UserDataSection, 33> kUserDataSections{{
    {"Onboarding+Data", false},
    {"Equipment+Data", true},
    {"Deliveries+Data", true},
    {"Career+Data", true},
    {"ZoneProgress+Data000000", true},
    {"ZoneProgress+Data000001", true},
    {"ZoneProgress+Data000002", true},
    {"ZoneProgress+Data000003", true},
    {"ZoneProgress+Data000004", true},
    {"ZoneProgress+Data000005", true},
    {"Settings+Data", false},
    {"Stats+Data", true},
    {"Missions+Data", false},
    {"PlayerProgression+Data", true},
    {"StoreInfo+Data", false},
    {"AdsInfo+Data", false},
    {"Versus+Data", false},
    {"Profile+Data", true},
    {"RaceEvents+Data", false},
    {"PlayerBuffsInfo+Data", false},
    {"Achievements+Data", true},
    {"Teams+Data", false},
    {"EventsLog+Data", false},
    {"WalletCurrencies+Data", false},
    {"WalletGeneralItems+Data", false},
    {"WalletSnowmobileDecals+Data", false},
    {"WalletSnowmobileParts+Data", false},
    {"WalletRiderGear+Data", false},
    {"DrillyardInfo+Data", true},
    {"League+Data", false},
    {"DailyDash+Data", false},
    {"Nitro+Data", false},
    {"ModsUserData+Data", false},
}};

// Whether other players may read the section; none when the id names no section.
std::optional<bool> ReadableByOthers(std::string_view fieldId);

void RegisterUserDataEndpoints(Backend& backend);

}  // namespace glimra::server
