#pragma once
// Where a level's race runs, for checking uploaded runs: the start gate and the finish line in
// the x the sled's snapshots are recorded in (from the start gate on). Read from a level data
// file's track section (laps, lap offset, the lap's first and last point), bounded by the bytes
// there are.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace glimra::server {

struct LevelCourse {
  double startX = 0;
  double finishX = 0;  // the laps' length and the lap offset
};

// The course of a level data file; none when its header or track section cannot be read.
std::optional<LevelCourse> ReadLevelCourse(std::string_view data);

// The built-in levels' courses: the ids of <dir>/levels.json, each from <dir>/Data/<id>.data.glmx.
// A level that cannot be read is left out.
std::map<std::string, LevelCourse, std::less<>> ReadShippedCourses(const std::string& levelsDir);

}  // namespace glimra::server
