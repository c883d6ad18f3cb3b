#pragma once
// Calendar arithmetic on 100 ns ticks since 0001-01-01 (the save data's date ticks) for the
// notification files, and the machine's zone when the game gives none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::timetext {

inline constexpr int64_t kTicksPerSecond = 10'000'000;

// "yyyy-MM-ddTHH:mm:ss" of the ticks (whole seconds; the rest is dropped).
std::string Format(int64_t ticks);
// "yyyy-MM-ddTHH:mm:ss", optionally followed by "." and one to seven fraction digits and then
// optionally by "Z" (utc set). None for anything else or an impossible date.
struct Parsed {
  int64_t ticks = 0;
  bool utc = false;
};
std::optional<Parsed> Parse(std::string_view text);

int64_t MachineLocalToUtc(int64_t localTicks);
int64_t MachineUtcToLocal(int64_t utcTicks);
int64_t MachineUtcNow();

}  // namespace platform::timetext
