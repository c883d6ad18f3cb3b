#include "foundation/levelfile/LevelFileCheck.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ZarnothUtils::LevelFileCheck {

namespace {

constexpr uint32_t kMagic = 0x0A55FACE;
constexpr int64_t kPointRecordSize = 28;

[[noreturn]] void Refuse(const std::string& message) { throw Error(message); }

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

bool Within(float v) { return std::isfinite(v) && std::fabs(static_cast<double>(v)) <= maxTrackLength; }

// Little-endian reads at a position, with the integer bytes reversed for a byte-swapped file.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(int64_t at, int64_t n) const { return at >= 0 && n >= 0 && at <= static_cast<int64_t>(size_) - n; }
  uint32_t U32(int64_t at) const {
    uint32_t v = 0;
    std::memcpy(&v, data_ + at, 4);
    return swapped ? __builtin_bswap32(v) : v;
  }
  int64_t I64(int64_t at) const {
    uint64_t v = 0;
    std::memcpy(&v, data_ + at, 8);
    return static_cast<int64_t>(swapped ? __builtin_bswap64(v) : v);
  }
  float F32(int64_t at) const {  // floats are stored as written
    float v = 0;
    std::memcpy(&v, data_ + at, 4);
    return v;
  }
  int64_t size() const { return static_cast<int64_t>(size_); }
  bool swapped = false;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

void CheckTrack(uint32_t laps, std::span<const Point> points) {
  if (points.empty()) Refuse("Track has no length");
  if (laps > maxLaps) Refuse("Track has an invalid lap count");
  if (static_cast<int64_t>(points.size()) * std::max<int64_t>(laps, 1) > maxLapPoints)
    Refuse("Track has more than " + std::to_string(maxLapPoints) + " points over its laps");
  // Order first: a point moved out of place is named as such, not only as far away.
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    for (float v : {p.x, p.y, p.leftX, p.leftY, p.rightX, p.rightY}) {
      if (!std::isfinite(v)) Refuse("Track point " + std::to_string(i) + " is not a finite position");
    }
    // The main points are one lap, kept sorted by x.
    if (i > 0 && p.x < points[i - 1].x) {
      Refuse("Track point " + std::to_string(i) + " at x " + Number(p.x) + " is out of order (point " +
             std::to_string(i - 1) + " is at x " + Number(points[i - 1].x) + ")");
    }
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    for (float v : {p.x, p.y, p.leftX, p.leftY, p.rightX, p.rightY}) {
      if (!Within(v)) {
        Refuse("Track point " + std::to_string(i) + " lies far beyond the track (" + Number(v) + "; at most " +
               Number(maxTrackLength) + ")");
      }
    }
  }
  const double lapLength = static_cast<double>(points.back().x) - static_cast<double>(points.front().x);
  if (lapLength * laps > maxTrackLength) {
    Refuse("Track is " + Number(lapLength * laps) + " units long over its laps (at most " + Number(maxTrackLength) +
           ")");
  }
}

void CheckTrackCache(uint32_t laps, float lapLength, float step, int64_t count) {
  if (count < 0) Refuse("Track cache has a negative sample count");
  if (count == 0) return;
  if (!(std::isfinite(step) && step > 0.0f)) Refuse("Track cache has an invalid step");
  const double covered = static_cast<double>(step) * static_cast<double>(count - 1);
  const double track = static_cast<double>(lapLength) * laps + extentsLength;
  if (covered > track + 2.0 * static_cast<double>(step)) {
    Refuse("Track cache covers " + Number(covered) + " units, beyond the track's " + Number(track));
  }
}

void CheckFile(const uint8_t* data, size_t size) {
  Bytes b(data, size);
  if (!b.Has(0, 8)) Refuse("Not a valid level data format");
  if (b.U32(0) != kMagic) {
    b.swapped = true;
    if (b.U32(0) != kMagic) Refuse("Not a valid level data format");
  }
  const uint32_t version = b.U32(4);
  if ((version & 0x80000000u) != 0) Refuse("Not a valid level data format");
  const int64_t headerSize = version >= 4 ? 48 : version >= 2 ? 40 : 32;
  if (!b.Has(0, headerSize)) Refuse("Level data file ends inside the header section");
  const int64_t trackAt = b.I64(16);
  const int64_t cacheAt = version >= 2 ? b.I64(32) : 0;

  if (trackAt == 0) return;  // the reader keeps its default track
  if (trackAt < 0 || trackAt > b.size()) Refuse("Section offset out of range");
  if (!b.Has(trackAt, 12)) Refuse("Level data file ends inside the track section");
  const uint32_t laps = b.U32(trackAt);
  const int32_t n = static_cast<int32_t>(b.U32(trackAt + 8));
  if (n < 1) Refuse("Track has no length");
  if (laps > maxLaps) Refuse("Track has an invalid lap count");
  if (!b.Has(trackAt + 12, int64_t{n} * kPointRecordSize)) Refuse("Track section is truncated");
  std::vector<Point> points(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int64_t at = trackAt + 12 + int64_t{i} * kPointRecordSize;
    points[static_cast<size_t>(i)] = {b.F32(at),      b.F32(at + 4),  b.F32(at + 8),
                                      b.F32(at + 12), b.F32(at + 16), b.F32(at + 20)};
  }
  CheckTrack(laps, points);

  if (cacheAt == 0) return;
  if (cacheAt < 0 || cacheAt > b.size()) Refuse("Section offset out of range");
  if (!b.Has(cacheAt, 8)) Refuse("Level data file ends inside the track cache section");
  CheckTrackCache(laps, points.back().x - points.front().x, b.F32(cacheAt), static_cast<int32_t>(b.U32(cacheAt + 4)));
}

}  // namespace ZarnothUtils::LevelFileCheck
