/*
 * Writes camera samples as CSV through one owned file handle, where null means closed and turns
 * Write into a no-op.
 */
#include "race/presentation/camera/CameraLog.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

std::optional<std::string> CameraLog::Open(const std::string& path) {
  // Reopening must release the earlier handle first; mode "w" then empties any existing file at
  // the path.
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return fmt::format("cannot write the camera log {}: {}", path, std::strerror(errno));
  std::fprintf(file_, "%s\n", kHeader);
  return std::nullopt;
}

void CameraLog::Write(float raceTime, engine::Vector3 camera, float fieldOfView, engine::Vector2 rider) {
  if (!file_) return;
  std::fprintf(file_, "%.4f,%.4f,%.4f,%.4f,%.3f,%.4f,%.4f\n", raceTime, camera.x, camera.y, camera.z, fieldOfView,
               rider.x, rider.y);
}

void CameraLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
