#pragma once
// The race camera's log: one CSV line a fixed step (race time, camera x, y, z, field of view,
// followed rider x, y), for checking the framing of a headless race.
#include <cstdio>
#include <optional>
#include <string>

#include "core/Math.h"

class CameraLog {
 public:
  static constexpr const char* kHeader = "time,camera_x,camera_y,camera_z,fov,rider_x,rider_y";
  CameraLog() = default;
  CameraLog(const CameraLog&) = delete;
  CameraLog& operator=(const CameraLog&) = delete;
  ~CameraLog() { Close(); }

  // An error message when the file cannot be written.
  std::optional<std::string> Open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  void Write(float raceTime, engine::Vector3 camera, float fieldOfView, engine::Vector2 rider);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};
