#pragma once
// The edit mode in which props from the prop registry are placed on the draft, moved, turned
// and deleted. Props skip the change log: a frame that changed them ends with them written into
// the track and one save. The draft's props are checked against the registry and spawned when
// the editor starts; ids the registry lacks are dropped.

#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "menus/editor/Editor.h"

class TrackProp;
class TrackPropList;
class TrackPropData;

namespace LevelEditor {

class EditorPropsMode : public IEditMode {
 public:
  explicit EditorPropsMode(Editor& editor) : editor_(&editor) {}
  ~EditorPropsMode() override;

  std::shared_ptr<const TrackPropList> propList;
  int propListSelection = 0;
  engine::Handle<engine::GameObject> propPreviewNode;
  std::vector<TrackProp*> trackProps;
  bool isDirty = false;

  int currentPropListSelection() const { return propListSelection; }
  void SetPropSelection(int id) { propListSelection = id; }
  // Hides the props tool, makes "PropsPreview" under the silhouette and spawns the draft's props.
  void Init();
  void LoadFromTrackData();
  // Writes the props into the track and saves the draft, when dirty.
  void SaveToTrackData();
  TrackProp* SpawnProp();
  TrackProp* CreateProp(int propID, float x, float y, float rotation);
  TrackProp* CreateProp(const TrackPropData& data);
  bool ValidatePropData(const TrackPropData& data) const;
  void DestroyProp(TrackProp* prop);
  void DestroyAllProps();
  void MarkAsDirty() { isDirty = true; }
  // The end of a frame while the mode is on.
  void EndOfFrame();

  void OnEnter() override;
  void OnLeave() override;
  void Undo() override;
  void Redo() override;
  EditorModeType modeType() const override { return EditorModeType::Props; }
  void OnClickPlay();
  // The sculpt mode's play key, while the mode is active and no popup shows.
  void Step();
  bool isActive() const { return active_; }

 private:
  Editor* editor_;
  bool active_ = false;
};

}  // namespace LevelEditor
