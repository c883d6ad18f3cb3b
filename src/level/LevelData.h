#pragma once
// A level's playable content: its metadata (shared), its track (owned) and the replays raced on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelMeta.h"
#include "level/LevelReplay.h"
#include "level/TrackData.h"

class LevelData {
 public:
  std::shared_ptr<LevelMeta> meta;
  std::unique_ptr<TrackData> trackData;
  std::vector<LevelReplayRef> replays;

  explicit LevelData(std::shared_ptr<LevelMeta> meta_);
  // Same meta object, a copy of the track, a new list holding the same replay objects.
  LevelData(const LevelData& original);
  LevelData& operator=(const LevelData&) = delete;
  static std::shared_ptr<LevelData> CloneForDraft(const LevelData& original) {
    return std::make_shared<LevelData>(original);
  }

  void AddExtents() { trackData->AddExtents(); }
  // Finished runs first by finish time, then unfinished runs by distance, then invalid entries.
  void SortReplays();
  // Total order used by SortReplays: true when a ranks before b.
  static bool ReplayRanksBefore(const LevelReplay* a, const LevelReplay* b);

  float startLinePosition() const { return trackData->startExtentLength(); }
  float finishLinePosition() const {
    return trackData->lapLength() * static_cast<float>(trackData->laps) + trackData->lapOffset;
  }
  float finishLineWorldPosition() const { return startLinePosition() + finishLinePosition(); }
  float GetNextLapLinePositionX(int completedLaps) const;
  float GetPreviousLapLinePositionX(int completedLaps) const {
    return GetNextLapLinePositionX(completedLaps) - trackData->lapLength();
  }
  // A fixed 32-bit hash of the meta's name (FNV-1a over its UTF-8 bytes).
  uint32_t seed() const;
};

using LevelDataRef = std::shared_ptr<LevelData>;

struct TrackDescriptor {
  int32_t division = 0;
  int32_t level = 0;
  std::string levelId;
  TrackDescriptor(int32_t division_, int32_t level_) : division(division_), level(level_) {}
};
