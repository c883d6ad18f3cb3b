#pragma once
// The bounds a level data file's track keeps before anything is built from it. Level files come
// from other players; the builder samples and meshes the whole track, so a point far along x (or
// a list out of order, which the builder sorts) would make it work through millions of units.
// Shared by the game's level reader and glimra-server, which checks a level before storing it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace ZarnothUtils::LevelFileCheck {

// A track the checks refuse; the message says why.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Laps are walked by every per-step race query.
inline constexpr uint32_t maxLaps = 10000;
// Lap length times laps: further than a sled at full nitro (100 units a second) covers in the
// longest valid race (900 s).
inline constexpr double maxTrackLength = 90000.0;
// Main points times laps, the points a walk over the whole track passes.
inline constexpr int64_t maxLapPoints = 100000;
// The flat start and end runs the builder adds around the laps; a cached height profile covers
// them too.
inline constexpr double extentsLength = 400.0;

// A main point as stored: position and the two handles relative to it.
struct Point {
  float x = 0, y = 0, leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

// The track's main points: finite, sorted by x, every coordinate and handle within the track's
// bounds, and laps, length and point count within the limits above.
void CheckTrack(uint32_t laps, std::span<const Point> points);

// A cached height profile of count samples at step: it may cover the track with its extents,
// no further.
void CheckTrackCache(uint32_t laps, float lapLength, float step, int64_t count);

// The whole file's header, track section and track cache header, in either byte order; a
// section that is absent is not checked. Throws Error for a file the game's reader would refuse
// for its track or its bounds.
void CheckFile(const uint8_t* data, size_t size);

}  // namespace ZarnothUtils::LevelFileCheck
