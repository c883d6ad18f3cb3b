// glimra_trackedit_fixtures DIR: writes the editor tests' level files into DIR.
//   lap.data.glmx: one lap of seven points 0, 10, … 60, gentle, the first at height 0.
//   basin.data.glmx: a bank at 20 falling into a dip, marked as water up to the rise at 40.
//   twins.data.glmx: the lap's points with a second point 0.05 after the one at 20.
//   cliff.data.glmx: the lap with a cliff of 4 up from 20 to 21, the track beyond it raised.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "level/LevelDataFormat.h"

namespace {

TrackPointRef Point(float x, float y, TrackMaterial m, level::Vec3 right = {3, 0, 0}) {
  return MakeTrackPoint({x, y, 0}, {-3, 0, 0}, right, m);
}

std::vector<uint8_t> Level(std::vector<TrackPointRef> points) {
  LevelData level(std::make_shared<LevelMeta>());
  level.trackData->points = std::move(points);
  level.trackData->laps = 1;
  return LevelDataFormat::Write(level);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: glimra_trackedit_fixtures DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  constexpr TrackMaterial packed = TrackMaterial::Packed, water = TrackMaterial::Water;
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"lap.data.glmx", Level({Point(0, 0, packed), Point(10, 1, packed), Point(20, 0.4f, packed), Point(30, 2, packed),
                               Point(40, 1.2f, packed), Point(50, 1.6f, packed), Point(60, 0.8f, packed)})},
      {"basin.data.glmx",
       Level({Point(0, 0, packed), Point(10, 0, packed), Point(20, 0, water, {2, -2, 0}), Point(30, -3, water),
              Point(40, 2, packed), Point(50, 2, packed), Point(60, 1, packed)})},
      {"twins.data.glmx",
       Level({Point(0, 0, packed), Point(10, 1, packed), Point(20, 0.4f, packed), Point(20.05f, 0.4f, packed),
              Point(30, 2, packed), Point(40, 1.2f, packed), Point(50, 1.6f, packed), Point(60, 0.8f, packed)})},
      {"cliff.data.glmx",
       Level({Point(0, 0, packed), Point(10, 1, packed), Point(20, 0.4f, packed), Point(21, 4.4f, packed),
              Point(30, 5, packed), Point(40, 4.2f, packed), Point(50, 4.6f, packed), Point(60, 3.8f, packed)})},
  };
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << (dir / name) << "\n";
      return 1;
    }
  }
  return 0;
}
