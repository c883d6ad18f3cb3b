#pragma once
// A three-part app version "major.minor.maintenance", parsed from text and ordered part by part.
// 0.0.0 (what an unparsable text gives) and the developer version 9.9.9 are not valid versions.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ZarnothUtils {

struct VersionNumber {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t maintenance = 0;

  constexpr VersionNumber() = default;
  constexpr VersionNumber(int32_t majorPart, int32_t minorPart, int32_t maintenancePart)
      : major(majorPart), minor(minorPart), maintenance(maintenancePart) {}
  // An unparsable text gives 0.0.0.
  explicit VersionNumber(std::string_view text);

  // The running build's version.
  static VersionNumber current();

  // "a.b.c", each part a whole number (surrounding blanks and a sign allowed); anything from a
  // third "." on is ignored, so "1.4.12.2149" is 1.4.12. On failure all three parts are 0.
  static bool TryParse(std::string_view text, int32_t& majorOut, int32_t& minorOut, int32_t& maintenanceOut);
  static bool TryParse(std::string_view text, VersionNumber& out);

  // No part negative, and neither 0.0.0 nor 9.9.9.
  bool IsValid() const;
  // The developer build's version, 9.9.9.
  bool IsDebugVersion() const { return major == 9 && minor == 9 && maintenance == 9; }
  // Does nothing in this build.
  void Debug_SimulateOutdatedVersion() {}

  std::string ToString() const;
  // major * 1,000,000 XOR minor * 1,000 XOR maintenance, in 32-bit arithmetic.
  int32_t GetHashCode() const;

  friend constexpr bool operator==(const VersionNumber&, const VersionNumber&) = default;
  friend constexpr auto operator<=>(const VersionNumber&, const VersionNumber&) = default;
};

}  // namespace ZarnothUtils

template <>
struct std::hash<ZarnothUtils::VersionNumber> {
  std::size_t operator()(const ZarnothUtils::VersionNumber& v) const noexcept {
    return static_cast<std::size_t>(static_cast<uint32_t>(v.GetHashCode()));
  }
};
