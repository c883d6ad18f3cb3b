/*
 * Reads a level file's track section and works out the x at which its race ends. The header's
 * magic number settles the byte order, an offset at a fixed place leads to the track section, and
 * reads there follow a bounds check. Data that cannot be read gives an empty result instead of an
 * exception, so the loader of the built-in levels simply skips that level.
 */
#include "LevelCourse.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace glimra::server {

namespace {

constexpr std::uint32_t kMagic = 0x0A55FACE;
constexpr std::int64_t kTrackPointerAt = 16;  // after magic, version and the level section's offset
constexpr std::int64_t kPointBytes = 28;      // six floats and a material
constexpr std::int64_t kMaxLaps = 10000;

// Little-endian reads at an offset of the bytes, in the file's byte order.
class Bytes {
 public:
  Bytes(std::string_view data, bool swapped) : data_(data), swapped_(swapped) {}
  bool Has(std::int64_t at, std::int64_t n) const {
    // Compares n with the bytes left instead of testing at + n, which could overflow for an offset
    // near the 64-bit limit taken from the file.
    return at >= 0 && n >= 0 && at <= static_cast<std::int64_t>(data_.size()) &&
           n <= static_cast<std::int64_t>(data_.size()) - at;
  }
  // The readers check no bounds themselves, so the range must be known to fit first; memcpy allows
  // unaligned offsets.
  std::uint32_t U32(std::int64_t at) const {
    std::uint32_t v;
    std::memcpy(&v, data_.data() + at, 4);
    return swapped_ ? __builtin_bswap32(v) : v;
  }
  std::int64_t I64(std::int64_t at) const {
    std::uint64_t v;
    std::memcpy(&v, data_.data() + at, 8);
    return static_cast<std::int64_t>(swapped_ ? __builtin_bswap64(v) : v);
  }
  // Floats are kept as written, in either byte order (as the game reads them).
  float F32(std::int64_t at) const {
    float v;
    std::memcpy(&v, data_.data() + at, 4);
    return v;
  }

 private:
  std::string_view data_;
  bool swapped_;
};

}  // namespace

std::optional<LevelCourse> ReadLevelCourse(std::string_view data) {
  static_assert(std::endian::native == std::endian::little);
  if (data.size() < kTrackPointerAt + 8) return std::nullopt;
  std::uint32_t magic;
  std::memcpy(&magic, data.data(), 4);
  if (magic != kMagic && __builtin_bswap32(magic) != kMagic) return std::nullopt;
  const Bytes in(data, magic != kMagic);
  if ((in.U32(4) & 0x80000000u) != 0) return std::nullopt;
  const std::int64_t track = in.I64(kTrackPointerAt);
  if (track <= 0 || !in.Has(track, 12)) return std::nullopt;
  const std::uint32_t laps = in.U32(track);
  const float lapOffset = in.F32(track + 4);
  // A count above 2147483647 turns negative here and is refused by the count < 1 test.
  const auto count = static_cast<std::int32_t>(in.U32(track + 8));
  if (laps < 1 || laps > kMaxLaps || !std::isfinite(lapOffset) || count < 1) return std::nullopt;
  // Multiplied in 64 bits: 100 million points already need 2.8 billion bytes.
  if (!in.Has(track + 12, std::int64_t{count} * kPointBytes)) return std::nullopt;
  const float first = in.F32(track + 12);
  const float last = in.F32(track + 12 + std::int64_t{count - 1} * kPointBytes);
  if (!std::isfinite(first) || !std::isfinite(last)) return std::nullopt;
  // The game's own arithmetic: lap length times laps plus the offset, in floats.
  const float lapLength = last - first;
  // Points at x 10 and 110 with 3 laps and an offset of 5 give 100 * 3 + 5 = 305. Large finite
  // inputs can still overflow to infinity, hence the check that follows.
  const float finish = lapLength * static_cast<float>(laps) + lapOffset;
  if (!std::isfinite(finish)) return std::nullopt;
  return LevelCourse{0.0, finish};
}

std::map<std::string, LevelCourse, std::less<>> ReadShippedCourses(const std::string& levelsDir) {
  std::map<std::string, LevelCourse, std::less<>> courses;
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string list = read(levelsDir + "/levels.json");
  if (list.rfind("\xEF\xBB\xBF", 0) == 0) list.erase(0, 3);
  // With exceptions off, a broken or missing list parses to a discarded value, which is no object,
  // so the map comes back empty.
  const auto json = nlohmann::json::parse(list, nullptr, false);
  if (!json.is_object() || !json.contains("levels") || !json["levels"].is_array()) return courses;
  for (const auto& id : json["levels"]) {
    if (!id.is_string()) continue;
    const std::string name = id.get<std::string>();
    // Without separators and dots a name cannot lead out of the Data folder.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) continue;
    if (auto course = ReadLevelCourse(read(levelsDir + "/Data/" + name + ".data.glmx"))) courses.emplace(name, *course);
  }
  return courses;
}

}  // namespace glimra::server
