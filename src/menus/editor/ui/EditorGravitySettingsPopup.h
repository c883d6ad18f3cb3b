#pragma once
// The draft's gravity settings: ten values stored on the device as one JSON object under
// "EditorGravity/" + the draft's name, read by the test drive and the recording runs. The popup
// edits them with a slider and a typed field each (a typed number locks its slider), the two
// limits with one slider of two handles, and stores them on every close.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "race/sled/PlayerGravity.h"
#include "ui/framework/Popup.h"

namespace engine {
class InputField;
class RectTransform;
class Text;
}  // namespace engine

namespace LevelEditor {

struct DraftMeta;

// A horizontal slider: a drag along it moves the value by its share of the width.
class GravitySlider : public engine::Component, public engine::IDragHandler, public engine::IBeginDragHandler {
 public:
  float minValue = -5, maxValue = 5, value = 0;
  bool interactable = true;
  engine::RectTransform* track = nullptr;
  engine::RectTransform* fill = nullptr;
  std::function<void(float)> onValueChanged;

  // Reports a change to onValueChanged.
  void SetValue(float v);
  void OnBeginDrag(engine::PointerEventData&) override {}
  void OnDrag(engine::PointerEventData& e) override;
};

class EditorGravitySettingsPopup : public Popup<EditorGravitySettingsPopup> {
 public:
  using GravitySettings = PlayerGravity::GravitySettings;
  static constexpr const char* keyPrefix = "EditorGravity/";
  // The eight single values in the popup's order; the limits come last.
  enum Value { Base, Backflip, Frontflip, Whip, AirTime, Wheelie, Nosie, Reset, kValues };

  // The preference key of a draft's settings: its own namespace, so no draft name can
  // overwrite another preference.
  static std::string PreferenceKey(std::string_view draftName);
  // The stored settings of the draft's name; the defaults when none are stored, and (with a
  // warning) when the stored text is no settings object.
  static GravitySettings GetDraftGravitySettings(std::string_view draftName);
  static void StoreDraftGravitySettings(std::string_view draftName, const GravitySettings& settings);
  // The ten fields in their fixed order; nullopt for text that is no such object.
  static std::string ToJson(const GravitySettings& settings);
  static std::optional<GravitySettings> FromJson(std::string_view text);
  // "0.00"; the limits as "-3.00/3.00".
  static std::string Label(float value);

  std::array<GravitySlider*, kValues> sliders{};
  std::array<engine::Text*, kValues> labels{};
  std::array<engine::InputField*, kValues> inputs{};
  GravitySlider* minSlider = nullptr;
  GravitySlider* maxSlider = nullptr;
  engine::Text* minMaxGravityLabel = nullptr;
  std::array<float, kValues> values{1, 0, 0, 0, 0, 0, 0, 0};
  float minGravity = -3, maxGravity = 3;
  std::shared_ptr<DraftMeta> meta;

  static EditorGravitySettingsPopup* Make(const PopupTemplate& templ, bool animateTransition);
  void Init(std::shared_ptr<DraftMeta> draft);
  void ApplySettings(const GravitySettings& settings);
  void OnChangeValue(Value which, float value);
  void OnChangeInputField(Value which, const std::string& text);
  void OnMinMaxGravity(float min, float max);
  // The kept values as a record.
  GravitySettings Settings() const;
  void BeforeLeave() override;
  void OnClickBackButton() override;
  static engine::Handle<engine::GameObject> BuildTemplate();
};

}  // namespace LevelEditor
