#pragma once
// The levelling buttons over the cliffs inside the selection: LevelTerrain finds the cliffs of
// the intermediate track each frame, HUDLevelTerrain keeps one button per cliff (up to ten, the
// first ones reused), and a tap on a button flattens its cliff as one undoable change.
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "menus/editor/geometry/LevelTerrain.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDEditor;
class HUDLevelTerrain;

class HUDLevelTerrainHandle : public engine::Component,
                              public engine::IPointerClickHandler,
                              public engine::IDragHandler {
 public:
  HUDEditor* hud = nullptr;
  HUDLevelTerrain* terrain = nullptr;
  TrackPoint leftPoint;
  TrackPoint rightPoint;
  // The icon of a cliff falling to the right, and of one rising to it.
  engine::RectTransform* leftRoot = nullptr;
  engine::RectTransform* rightRoot = nullptr;
  engine::RectTransform* rectTransform = nullptr;

  void Init(const TrackPoint& left, const TrackPoint& right);
  // At the cliff's middle, on the selection's lap of the intermediate track.
  void UpdatePosition();
  void OnPointerClick(engine::PointerEventData& e) override;
  // Held so a drag begun on the button neither pans nor selects.
  void OnDrag(engine::PointerEventData&) override {}
};

class HUDLevelTerrain : public engine::Component {
 public:
  HUDEditor* hud = nullptr;
  engine::RectTransform* root = nullptr;
  LevelTerrain terrain;
  std::vector<HUDLevelTerrainHandle*> handles;

  // Each frame: hidden without a selection, else a button per cliff found.
  void UpdateHandles();
  void LevelPoints(const TrackPoint& p1, const TrackPoint& p2);
  // "terrain hidden", or "terrain N" and the world x of each button's cliff.
  std::string StatusLine() const;

  static HUDLevelTerrain* Create(HUDEditor& hud, engine::RectTransform& parent);

 private:
  HUDLevelTerrainHandle* MakeHandle();
};

}  // namespace LevelEditor
