#pragma once
// The props mode's tool: a button per prop type of the registry, spawn and delete buttons, the
// auto-align switch, and for each prop a move handle and, on the selected one, a rotation
// handle.

#include <vector>

#include "engine/ui/EventSystem.h"
#include "menus/editor/tools/EditorTool.h"

class TrackProp;

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace LevelEditor {

class HUDPropsTool;
class HUDPropToolRotationHandle;
class EditorPropsMode;

// The signed angle in degrees from a to b: counter-clockwise positive, 0 for a zero vector.
float SignedAngle(engine::Vector2 a, engine::Vector2 b);

class HUDPropToolHandle : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IPointerClickHandler {
 public:
  static constexpr engine::Vector3 defaultHandleOffset{-2.5f, -3, 0};

  HUDPropsTool* tool = nullptr;
  TrackProp* trackProp = nullptr;
  HUDPropToolRotationHandle* rotationHandle = nullptr;
  engine::RectTransform* rectTransform = nullptr;
  engine::Image* selectionImg = nullptr;
  engine::Vector3 handleOffset = defaultHandleOffset;
  bool isDragging = false;
  bool isSelected = false;

  void Initialize(TrackProp& prop);
  void SetSelected(bool selected);
  void Place();
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class HUDPropToolRotationHandle : public engine::Component,
                                  public engine::IBeginDragHandler,
                                  public engine::IDragHandler,
                                  public engine::IEndDragHandler {
 public:
  HUDPropsTool* tool = nullptr;
  TrackProp* trackProp = nullptr;
  engine::RectTransform* rectTransform = nullptr;
  float length = 5.0f;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  HUDPropsTool* propsTool() const { return tool; }
  void Initialize(TrackProp& prop);
  void Place();
  // Turns the prop so that it points from its centre towards the HUD point h.
  void TurnTowards(engine::Vector2 h);
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

class HUDPropsTool : public EditorTool {
 public:
  engine::RectTransform* root = nullptr;
  engine::RectTransform* handlesRoot = nullptr;
  engine::RectTransform* buttonsRoot = nullptr;
  std::vector<engine::Button*> propSelectionButtons;
  engine::Button* autoAlignToggle = nullptr;
  bool autoAlignWithGround = false;
  std::vector<HUDPropToolHandle*> propHandles;
  HUDPropToolHandle* selectedPropHandle = nullptr;

  EditorPropsMode* mode() const;
  void CreatePropSelectionButtons();
  void OnDidSelectProp(engine::Button* button, int id);
  void OnClickedSpawnProp();
  HUDPropToolHandle* CreatePropHandle(TrackProp& prop);
  void OnClickedDestroyProp();
  void OnDidSelectPropHandle(HUDPropToolHandle& handle);
  void ClearPropHandles();
  void RecreatePropHandles(const std::vector<TrackProp*>& props);
  void OnToggleAutoAlign(bool isOn);
  void Show(bool show) override;
  void OnFrame() override;
  std::optional<TrackClip> GetMergedTrackClip(bool) override { return std::nullopt; }
  void OffsetSelection(level::Vec3 offset) override;
  // A handle moved or turned its prop.
  void OnPropChanged();

  void BuildPanel(engine::RectTransform& parent);
};

}  // namespace LevelEditor
