#pragma once
// What a track edit reaches of the editor: the level and its track, the selection and its lap,
// the camera, the markers, the current tool, saving and alerts. The editor screen overrides the
// hooks; the base is the headless editor of the tests and glimra-trackedit.

#include <memory>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "menus/editor/geometry/TrackSelection.h"

namespace LevelEditor {

enum class SculptToolType : int32_t { Curve = 0, Scale = 1, Whoops = 2, Draw = 3, Material = 4, Props = 5 };

// A tool's settings as a change keeps them: opaque to everything but the tool.
struct ToolSettings {
  virtual ~ToolSettings() = default;
};
using ToolSettingsRef = std::shared_ptr<const ToolSettings>;

struct Alert {
  std::string titleTerm;
  std::string textTerm;
};

class EditContext {
 public:
  explicit EditContext(std::shared_ptr<LevelData> level);
  virtual ~EditContext() = default;
  EditContext(const EditContext&) = delete;
  EditContext& operator=(const EditContext&) = delete;

  std::shared_ptr<LevelData> levelData;
  TrackSelection selection;
  level::Vec3 camera;
  std::vector<level::Vec3> markers;
  SculptToolType currentTool = SculptToolType::Curve;
  std::vector<Alert> alerts;
  int saves = 0;
  int trackChanges = 0;

  TrackData& track() { return *levelData->trackData; }
  const TrackData& track() const { return *levelData->trackData; }
  // The track as last drawn, with the edit in progress; the headless editor has no preview.
  virtual const TrackData& intermediateTrack() const { return track(); }

  virtual void Save() { ++saves; }
  // The recorded replays stop being valid for publishing.
  virtual void OnTrackChanged() { ++trackChanges; }
  virtual void ShowAlert(Alert alert) { alerts.push_back(std::move(alert)); }
  virtual void SelectTool(SculptToolType tool) { currentTool = tool; }
  virtual void ApplyToolSettings(const ToolSettingsRef&) {}
  virtual void OnSelectionChanged() {}
  virtual void OnSelectionDropped() {}
  virtual void MarkSilhouetteDirty() {}
  // The current tool's selection follows the track when its start moves.
  virtual void OffsetSelection(level::Vec3 offset);
  void OffsetMarkers(level::Vec3 offset);

  // Where the view stands against the edit, kept across it so the view does not jump.
  struct CameraOffset {
    level::Vec3 camera;
  };
  virtual CameraOffset CaptureCameraOffset() const { return {camera}; }
  virtual void UpdateCameraAndReplayOffset(const CameraOffset&) {}
};

}  // namespace LevelEditor
