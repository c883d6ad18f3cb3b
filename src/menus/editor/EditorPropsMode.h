#pragma once
// The edit mode in which props from the prop registry are placed on the draft, moved, turned
// and deleted. Props skip the change log: a frame that changed them ends with them written into
// the track and one save. The draft's props are checked against the registry and spawned when
// the editor starts; ids the registry lacks are dropped.

#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "menus/editor/EditorToolMode.h"

class TrackProp;
class TrackPropList;
class TrackPropData;

namespace LevelEditor {

class EditorPropsMode : public EditorToolMode {
 public:
  explicit EditorPropsMode(Editor& editor) : EditorToolMode(editor, EditorModeType::Props, SculptToolType::Props) {}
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
};

}  // namespace LevelEditor
