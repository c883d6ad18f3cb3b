#pragma once
// The level's flat array of ground samples from which the physics ground is made.

#include <cstdint>
#include <optional>
#include <vector>

#include "level/Vec.h"

struct TrackPart {
  int32_t startIndex = 0;
  int32_t endIndex = 0;
  int32_t indexCount = 0;
};

class HeightMap {
 public:
  std::vector<float> heightData = {0.0f, 0.0f};
  int32_t count = 0;
  level::Vec2 scale{1.0f, 1.0f};
  TrackPart startExtent;
  TrackPart endExtent;
  int32_t lapIndexCount = 0;

  // Builds the whole array from one lap of samples whose first and last are shared with the
  // neighbouring laps.
  void SetHeightData(const std::vector<float>& lapSamples, int32_t startExtentSegmentCount,
                     int32_t endExtentSegmentCount, int32_t lapCount);
  // Copies data in from startIndex on, clipped at the end.
  void SetHeightData(int32_t startIndex, const std::vector<float>& data);
  // Up to length samples from startIndex; none when startIndex is past the end or length < 1.
  std::optional<std::vector<float>> GetHeightData(int32_t startIndex, int32_t length) const;
  float GetHeightAt(int32_t x) const { return heightData.at(static_cast<size_t>(x)); }
  float GetLowPassHeightDataAt(int32_t xIndex, int32_t samples) const;
  float FindLowestY() const;
  void FindExtremeY(float& min, float& max, int32_t ignoreAtStart) const;
};
