#pragma once
// The whoops tool: a row of regular bumps laid over the selection, a sine wave of adjustable
// amplitude, period and phase, roughened by noise and faded in and out at the selection's ends.
// Handles set the values, a line previews the result (the intermediate track never holds the
// wave), and the apply button records it as one change with the values as its settings.

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "menus/editor/tools/EditorTool.h"

namespace engine {
class RectTransform;
class Text;
class UIPolyline;
}  // namespace engine

namespace LevelEditor {

class HUDSculptWhoopsTool;

enum class WhoopsAction : int32_t { Amplitude = 0, Offset = 1, Period = 2, SmoothLeft = 3, SmoothRight = 4, Noise = 5 };

class HUDSculptWhoopsToolHandle : public engine::Component,
                                  public engine::IBeginDragHandler,
                                  public engine::IDragHandler,
                                  public engine::IEndDragHandler {
 public:
  HUDSculptWhoopsTool* tool = nullptr;
  WhoopsAction action = WhoopsAction::Amplitude;
  engine::RectTransform* rectTransform = nullptr;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

class HUDSculptWhoopsTool : public EditorTool {
 public:
  static constexpr float whoopsAmplitudeMin = 0.0f;
  static constexpr float m_whoopsAmplitudeMax = 10.0f;
  static constexpr float whoopsPeriodMin = 0.5f;
  static constexpr float whoopsPeriodMax = 80.0f;
  static constexpr float whoopsNoiseMin = 0.0f;
  static constexpr float whoopsNoiseMax = 5.0f;
  static constexpr float whoopsOffsetInSelectionMax = 80.0f;
  // Fades this long or longer start from nothing at the selection's edge.
  static constexpr float fullFadeWidth = 5.0f;
  static constexpr int previewSamples = 300;
  static constexpr float previewSampleSpacing = 0.1f;

  struct WhoopsToolSettings : ToolSettings {
    float smoothLeft = 0, smoothRight = 0, amplitude = 0, noise = 0, period = 0, offset = 0;
  };

  float whoopsAmplitude = 0.4f;
  float whoopsPeriod = 3.5f;
  float whoopsNoise = 0.0f;
  float whoopsOffset = 0.0f;
  float whoopsOffsetInSelection = 0.0f;
  float whoopsSmoothLeftWidth = 0.0f;
  float whoopsSmoothRightWidth = 0.0f;
  float topBarHeightOffset = -200.0f;
  std::optional<TrackClip> mergedClip;

  HUDSculptWhoopsToolHandle* leftSmoothHandle = nullptr;
  HUDSculptWhoopsToolHandle* rightSmoothHandle = nullptr;
  HUDSculptWhoopsToolHandle* amplitudeHandle = nullptr;
  HUDSculptWhoopsToolHandle* noiseHandle = nullptr;
  HUDSculptWhoopsToolHandle* periodHandle = nullptr;
  HUDSculptWhoopsToolHandle* offsetHandle = nullptr;
  engine::RectTransform* amplitudeHandleBase = nullptr;
  engine::RectTransform* noiseHandleBase = nullptr;
  engine::RectTransform* periodHandleBase = nullptr;
  engine::RectTransform* applyButton = nullptr;
  engine::Text* amplitudeValueLabel = nullptr;
  engine::Text* noiseValueLabel = nullptr;
  engine::Text* offsetValueLabel = nullptr;
  engine::Text* periodValueLabel = nullptr;
  engine::Text* smoothLeftValueLabel = nullptr;
  engine::Text* smoothRightValueLabel = nullptr;
  engine::UIPolyline* whoopsCurveRenderer = nullptr;
  engine::RectTransform* root = nullptr;

  // Longer bumps may be higher.
  static float AmplitudeMax(float period) { return period / 80 * m_whoopsAmplitudeMax + whoopsAmplitudeMin + 0.05f; }
  float whoopsAmplitudeMax() const { return AmplitudeMax(whoopsPeriod); }
  float whoopsSmoothLeft() const;
  float whoopsSmoothRight() const;
  // A label's text: at most two decimals, no trailing zeros.
  static std::string FormatValue(float value);

  void OnSelectionChanged() override;
  void UpdateWhoops(bool clampToScreen);
  std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) override;
  const TrackData& GetIntermediateTrackData() override;
  // A handle moved to the HUD point `position`.
  void OnDrag(engine::Vector2 position, WhoopsAction action);
  void OnBeginDrag(WhoopsAction) {}
  void OnEndDrag(WhoopsAction action);
  void OnClickApply();
  void ApplyToolSettings(const ToolSettingsRef& settings) override;
  void OffsetSelection(level::Vec3 offset) override;
  void CorrectOverlappingWhoopsSmooth();
  // The fade factor at a lap-local point of the selection's lap.
  float GetAmplitudeScale(const TrackPoint& point) const;
  void UpdateValueLabels();
  float GetNoise(float x) const;
  static float GetInclineSafe(level::Vec3 v);
  void Show(bool show) override;
  void OnFrame() override { Show(true); }
  void Refresh();
  void UpdateWhoopsLine();
  // The preview line's points, lap-local.
  std::vector<level::Vec3> PreviewLinePoints() const;
  std::shared_ptr<WhoopsToolSettings> Snapshot() const;
  // "whoops amplitude A period P noise N offset O fades L R max M".
  std::string StatusLine() const;

  void BuildHandles(engine::RectTransform& parent);

 private:
  bool visible_ = false;
};

}  // namespace LevelEditor
