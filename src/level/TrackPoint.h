/*
 * Holds one curve point with two handles stored as offsets from its position. Moving the position
 * therefore carries both handles along, and the absolute getters and setters convert on each call.
 */
#pragma once
// A control point of the track curve; its material holds from this point to the next one.

#include <memory>

#include "level/TrackMaterial.h"
#include "level/Vec.h"

class TrackPoint {
 public:
  level::Vec3 position;
  level::Vec3 controlLocalLeft;
  level::Vec3 controlLocalRight;
  TrackMaterial material = TrackMaterial::Packed;

  TrackPoint() = default;
  TrackPoint(level::Vec3 position_, level::Vec3 left, level::Vec3 right, TrackMaterial material_)
      : position(position_), controlLocalLeft(left), controlLocalRight(right), material(material_) {}
  TrackPoint(const TrackPoint& other) = default;
  TrackPoint& operator=(const TrackPoint& other) = default;

  level::Vec3 controlLeft() const { return position + controlLocalLeft; }
  level::Vec3 controlRight() const { return position + controlLocalRight; }
  // Uses the position at the time of the call, so set the position first: at x = 10, an absolute x
  // of 8 is stored as -2.
  void SetControlLeft(level::Vec3 absolute) { controlLocalLeft = absolute - position; }
  void SetControlRight(level::Vec3 absolute) { controlLocalRight = absolute - position; }

  void Set(const TrackPoint& other) { *this = other; }

  // Mirror left to right: swap the handles, then negate their x.
  void Flip() {
    std::swap(controlLocalLeft, controlLocalRight);
    controlLocalLeft.x = -controlLocalLeft.x;
    controlLocalRight.x = -controlLocalRight.x;
  }
};

using TrackPointRef = std::shared_ptr<TrackPoint>;

inline TrackPointRef MakeTrackPoint(level::Vec3 position, level::Vec3 left = {-1, 0, 0}, level::Vec3 right = {1, 0, 0},
                                    TrackMaterial material = TrackMaterial::Packed) {
  return std::make_shared<TrackPoint>(position, left, right, material);
}
