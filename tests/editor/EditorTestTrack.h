/*
 * Builds what an editing test starts from: points go into a one-lap level, and an EditContext on
 * that level gives access to track and selection.
 */
#pragma once
// Small tracks for the editing tests, in lap-local units with no extents.

#include <memory>
#include <vector>

#include "level/LevelData.h"
#include "menus/editor/geometry/EditContext.h"

namespace editortest {

// Level handles make the track flat at each point. At length 3 they don't overlap between points
// 10 apart.
inline TrackPointRef P(float x, float y, TrackMaterial m = TrackMaterial::Packed, float handle = 3.0f) {
  return MakeTrackPoint({x, y, 0}, {-handle, 0, 0}, {handle, 0, 0}, m);
}

// Seven points 10 apart, the first at height 0.
inline std::vector<TrackPointRef> LapPoints() {
  const float heights[] = {0.0f, 1.0f, 0.4f, 2.0f, 1.2f, 1.6f, 0.8f};
  std::vector<TrackPointRef> points;
  for (int i = 0; i < 7; ++i) points.push_back(P(10.0f * static_cast<float>(i), heights[i]));
  return points;
}

inline std::shared_ptr<LevelData> Level(std::vector<TrackPointRef> points) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->trackData->points = std::move(points);
  level->trackData->laps = 1;
  return level;
}

struct Editor {
  LevelEditor::EditContext context;
  // The default argument is evaluated for each Editor, so edits in one test can't reach another's
  // points.
  explicit Editor(std::vector<TrackPointRef> points = LapPoints()) : context(Level(std::move(points))) {}
  TrackData& track() { return context.track(); }
};

}  // namespace editortest
