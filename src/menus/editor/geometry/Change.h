/*
 * A caller fills in the two clips, the edge mode and, if wanted, the tool settings, then hands the
 * change to ChangeLog::Do; the run itself sets the offsets and flags. Both classes hold a bare
 * pointer to the EditContext, which must outlive them.
 */
#pragma once
// One edit of the track: the stretch that was replaced and what replaced it, with what undo and
// redo need. ChangeLog keeps the done and the undone ones.

#include <cstdint>
#include <vector>

#include "menus/editor/geometry/EditContext.h"
#include "menus/editor/geometry/TrackClip.h"

namespace LevelEditor {

class Change {
 public:
  // Disjoint pins points beside the cut, and Elevate does that and also matches heights.
  enum class EdgeHandlingMode : int32_t { DoNothing = 0, Disjoint = 1, Elevate = 2 };

  SculptToolType selectedTool = SculptToolType::Curve;
  bool isDone = false;
  bool extendedTrackWithNewPoint = false;
  // Both offsets stay zero unless the mode is Elevate.
  float clipYOffset = 0.0f;
  float rightSideYOffset = 0.0f;
  TrackClip clipBefore;
  TrackClip clipAfter;
  EdgeHandlingMode edgeHandlingMode = EdgeHandlingMode::Disjoint;
  // Null leaves the tool's settings as they are.
  ToolSettingsRef toolSettingsBefore;
  ToolSettingsRef toolSettingsAfter;
  // Read by Undo and Redo; Do does not select the clip.
  bool updateSelection = true;

  explicit Change(EditContext& context) : editor(&context) { selectedTool = context.currentTool; }

  void Do();
  void Undo();
  void Redo();
  void DoOnTrackData(TrackData& trackData);

  static void RemoveRegionFromTrack(TrackData& trackData, Rect region, bool disjointEdges);
  static void InsertClipOnTrack(TrackData& trackData, const TrackClip& clip, float clipYOffset, float rightYOffset);
  void CalculateYOffset(const TrackData& trackData, const TrackClip& clip, Rect replaced);
  void EnsureMinimumTrackSize(TrackData& trackData);
  void NormalizeTrackStart(TrackData& trackData, bool offsetClips);
  void SetSelectionFromClip(const TrackClip& clip);

 private:
  EditContext* editor;
  void ClampSelection();
};

class ChangeLog {
 public:
  explicit ChangeLog(EditContext& context) : editor(&context) {}
  void Do(Change change);
  void Undo();
  void Redo();
  void Clear();
  // References into either stack last only until the next call that changes it.
  const std::vector<Change>& undoStack() const { return undo; }
  const std::vector<Change>& redoStack() const { return redo; }

 private:
  EditContext* editor;
  std::vector<Change> undo;
  std::vector<Change> redo;
};

}  // namespace LevelEditor
