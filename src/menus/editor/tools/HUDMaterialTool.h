#pragma once
// The material mode's one tool: four buttons paint the selection packed snow, powder, ice or
// water, each press one change of the track. It shows no preview.

#include "menus/editor/tools/EditorTool.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDMaterialTool : public EditorTool {
 public:
  engine::RectTransform* root = nullptr;

  bool canApply() const;
  void OnClickedSnowButton() { Paint(TrackMaterial::Packed); }
  void OnClickedPowderButton() { Paint(TrackMaterial::Powder); }
  void OnClickedIceButton() { Paint(TrackMaterial::Ice); }
  void OnClickedWaterButton() { Paint(TrackMaterial::Water); }
  // Paints the selection from its left edge to its right edge; what follows keeps its material.
  void SetMaterialOnTrack(TrackMaterial material);
  void Show(bool show) override;
  std::optional<TrackClip> GetMergedTrackClip(bool) override { return std::nullopt; }
  void OffsetSelection(level::Vec3 offset) override;

  // The four buttons, bottom right, under `parent`.
  void BuildPanel(engine::RectTransform& parent);

 private:
  void Paint(TrackMaterial material) {
    if (canApply()) SetMaterialOnTrack(material);
  }
};

}  // namespace LevelEditor
