/*
 * Edits a draft's gravity values and keeps them in the preferences as JSON. Init loads the record
 * and ApplySettings spreads it over the sliders, the labels and the kept numbers; slider drags and
 * typed text then both end in OnChangeValue, and the limits in OnMinMaxGravity. The kept numbers,
 * not the sliders, are what Settings gathers and BeforeLeave stores, because a slider cannot hold
 * a number beyond its range. The static load, store and JSON functions work without a popup, so
 * other code can read a draft's settings.
 */
#include "menus/editor/ui/EditorGravitySettingsPopup.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

using Settings = PlayerGravity::GravitySettings;

// The stored object's members, in the order they are written.
const std::array<std::pair<const char*, double Settings::*>, 10>& Fields() {
  // Both ToJson and FromJson walk this table, so a member added here is written and read by both.
  // The names are the stored keys: renaming one makes FromJson miss the value in older text and
  // keep the default for it.
  static const std::array<std::pair<const char*, double Settings::*>, 10> fields{{
      {"baseGravityInfluence", &Settings::baseGravityInfluence},
      {"backflipInfluence", &Settings::backflipInfluence},
      {"frontflipInfluence", &Settings::frontflipInfluence},
      {"whipInfluence", &Settings::whipInfluence},
      {"airTimeInfluence", &Settings::airTimeInfluence},
      {"wheelieInfluence", &Settings::wheelieInfluence},
      {"nosieInfluence", &Settings::nosieInfluence},
      {"maxGravityAllowed", &Settings::maxGravityAllowed},
      {"minGravityAllowed", &Settings::minGravityAllowed},
      {"resetGravityForce", &Settings::resetGravityForce},
  }};
  return fields;
}

}  // namespace

std::string EditorGravitySettingsPopup::PreferenceKey(std::string_view draftName) {
  return std::string(keyPrefix) + std::string(draftName);
}

std::string EditorGravitySettingsPopup::ToJson(const GravitySettings& settings) {
  // The ordered type keeps the insertion order; plain nlohmann::json would sort the keys by name.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, field] : Fields()) j[name] = settings.*field;
  return j.dump();
}

std::optional<PlayerGravity::GravitySettings> EditorGravitySettingsPopup::FromJson(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value instead of a throw.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // Starts from the defaults, so a member missing from the text keeps its default, while one that
  // is present but no finite number refuses the whole object. For example {"whipInfluence":0.5}
  // changes only the whip, and {"whipInfluence":"x"} gives nullopt.
  GravitySettings s;
  for (const auto& [name, field] : Fields()) {
    const auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_number() || !std::isfinite(it->get<double>())) return std::nullopt;
    s.*field = it->get<double>();
  }
  return s;
}

PlayerGravity::GravitySettings EditorGravitySettingsPopup::GetDraftGravitySettings(std::string_view draftName) {
  const std::string key = PreferenceKey(draftName);
  const std::string text = engine::Preferences::GetString(key);
  // Nothing stored is the ordinary case for a new draft and passes without the warning below.
  if (text.empty()) return {};
  if (std::optional<GravitySettings> s = FromJson(text)) return *s;
  engine::Log::Warning("The gravity settings stored under \"" + key + "\" cannot be read; the defaults apply");
  return {};
}

void EditorGravitySettingsPopup::StoreDraftGravitySettings(std::string_view draftName,
                                                           const GravitySettings& settings) {
  const std::string text = ToJson(settings);
  engine::Preferences::SetString(PreferenceKey(draftName), text);
  engine::Preferences::Save();
  engine::Log::Info(text);
}

// ---------------------------------------------------------------- the slider

void GravitySlider::SetValue(float v) {
  // The old value is kept so that onValueChanged runs only on a real change: setting the value the
  // slider already has, or pushing it further against an end, reports nothing.
  const float was = value;
  value = std::clamp(v, minValue, maxValue);
  // The fill covers the value's share of the range: -3 in -5 to 0 on a track 170 wide gives 170 *
  // 2 / 5 = 68. The range check avoids a division by zero.
  if (fill && track && maxValue > minValue)
    fill->SetSizeDelta({track->sizeDelta().x * (value - minValue) / (maxValue - minValue), track->sizeDelta().y});
  if (value != was && onValueChanged) onValueChanged(value);
}

// A drag over the full width covers the full range: 36 units on a 360 wide track from -3 to 3 add
// 36 / 360 * 6 = 0.6. A locked slider or one without a width ignores the drag; SetValue itself
// does not check interactable, so code can still move a locked slider.
void GravitySlider::OnDrag(engine::PointerEventData& e) {
  if (!interactable || !track || !(track->sizeDelta().x > 0)) return;
  SetValue(value + e.delta.x / track->sizeDelta().x * (maxValue - minValue));
}

// ---------------------------------------------------------------- the popup

namespace {

namespace L = PopupLayout;

// The rows of kRows stand in the order of the Value enum, as BuildTemplate turns the row index
// into a Value.
struct Row {
  const char* name;
  const char* input;
  float min, max;
};
// The sliders' ranges are the popup's own; typed values may go past them.
constexpr std::array<Row, EditorGravitySettingsPopup::kValues> kRows{{
    {"Base gravity", "BaseGravityInput", -3, 3},
    {"Backflip", "BackflipInput", -1, 1},
    {"Frontflip", "FrontflipInput", -1, 1},
    {"Whip", "WhipInput", -1, 1},
    {"Air time", "AirTimeInput", -1, 1},
    {"Wheelie", "WheelieInput", -1, 1},
    {"Nose wheelie", "NosieInput", -1, 1},
    {"Reset force", "ResetGravityInput", 0, 5},
}};
constexpr float kRowHeight = 84;

GravitySlider* MakeSlider(engine::RectTransform& parent, const char* name, engine::Vector2 position, float min,
                          float max) {
  engine::RectTransform* track = widgets::Box(parent, {.name = name, .position = position, .size = {360, 36}});
  widgets::Panel(*track, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  // Anchored and pivoted at the left edge, so a new width grows the fill to the right.
  engine::RectTransform* fill =
      widgets::Box(*track, {.name = "Fill", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {0, 36}});
  widgets::Panel(*fill, {.color = {0.35f, 0.6f, 0.95f, 1}, .plain = true});
  auto* slider = track->gameObject().AddComponent<GravitySlider>();
  slider->track = track;
  slider->fill = fill;
  slider->minValue = min;
  slider->maxValue = max;
  return slider;
}

// Takes the text only when strtof reads it to the very end and the result is finite: "-0.5"
// passes, while "", "-", "1x" and "1e99" give nullopt.
std::optional<float> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

// Without the zeroing, -0.004 would print as "-0.00".
std::string EditorGravitySettingsPopup::Label(float value) {
  // "0.00", without a sign on a zero.
  const float shown = std::abs(value) < 0.005f ? 0.0f : value;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(shown));
  return buffer;
}

EditorGravitySettingsPopup* EditorGravitySettingsPopup::Make(const PopupTemplate& templ, bool animateTransition) {
  return dynamic_cast<EditorGravitySettingsPopup*>(
      CreateNamed(UIResources::ShortTypeName<EditorGravitySettingsPopup>(), templ, animateTransition));
}

engine::Handle<engine::GameObject> EditorGravitySettingsPopup::BuildTemplate() {
  auto parts = L::Animated<EditorGravitySettingsPopup>("EditorGravitySettingsPopup", {1400, 1020});
  EditorGravitySettingsPopup* popup = parts.popup;
  L::Title(*parts.panel, -60, {1200, 90}, {.fontSize = 48, .bold = true, .text = "Gravity"});
  const engine::Handle<EditorGravitySettingsPopup> self(popup);
  for (int i = 0; i < kValues; ++i) {
    const Row& row = kRows[static_cast<size_t>(i)];
    // Rows go down from 330 in steps of 84: row 0 at 330, row 7 at 330 - 588 = -258, and the
    // limits below at -342.
    const float y = 330 - static_cast<float>(i) * kRowHeight;
    widgets::Label(*widgets::Box(*parts.panel, {.name = "Name", .position = {-500, y}, .size = {300, 70}}),
                   {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft, .text = row.name});
    GravitySlider* slider = MakeSlider(*parts.panel, "Slider", {-130, y}, row.min, row.max);
    const Value which = static_cast<Value>(i);
    // The row's Value is captured by copy, so each listener keeps its own after the loop moves on.
    slider->onValueChanged = [self, which](float v) {
      if (EditorGravitySettingsPopup* p = self.Get()) p->OnChangeValue(which, v);
    };
    popup->sliders[static_cast<size_t>(i)] = slider;
    popup->labels[static_cast<size_t>(i)] =
        widgets::Label(*widgets::Box(*parts.panel, {.name = "Value", .position = {150, y}, .size = {140, 70}}),
                       {.fontSize = 32, .text = "0.00"});
    engine::RectTransform* field =
        widgets::Box(*parts.panel, {.name = row.input, .position = {400, y}, .size = {260, 70}});
    widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
    auto* input = field->gameObject().AddComponent<ZarnTextInputField>();
    input->textComponent = widgets::Label(
        *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{12, 6, 12, 6}}), {.fontSize = 32});
    input->onValueChanged.AddListener([self, which](const std::string& text) {
      if (EditorGravitySettingsPopup* p = self.Get()) p->OnChangeInputField(which, text);
    });
    popup->inputs[static_cast<size_t>(i)] = input;
  }
  const float y = 330 - static_cast<float>(kValues) * kRowHeight;
  widgets::Label(*widgets::Box(*parts.panel, {.name = "Name", .position = {-500, y}, .size = {300, 70}}),
                 {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft, .text = "Limits"});
  popup->minSlider = MakeSlider(*parts.panel, "MinGravitySlider", {-220, y}, -5, 0);
  popup->maxSlider = MakeSlider(*parts.panel, "MaxGravitySlider", {160, y}, 0, 5);
  // Either handle reports both slider values, so the two limits are passed on as a pair. The
  // listeners are set once both sliders exist, as they read both.
  for (GravitySlider* s : {popup->minSlider, popup->maxSlider}) {
    // Narrower than MakeSlider's 360 so that both fit in one row; SetValue reads the width afresh,
    // so the fill follows.
    s->track->SetSizeDelta({170, 36});
    s->onValueChanged = [self](float) {
      if (EditorGravitySettingsPopup* p = self.Get()) p->OnMinMaxGravity(p->minSlider->value, p->maxSlider->value);
    };
  }
  popup->minMaxGravityLabel =
      widgets::Label(*widgets::Box(*parts.panel, {.name = "Limits", .position = {430, y}, .size = {260, 70}}),
                     {.fontSize = 32, .text = "-3.00/3.00"});
  engine::Button* close =
      L::Button(*parts.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {400, 110}},
                LocalizationManager::GetTranslation("General/OK"));
  close->onClick.AddListener([self] {
    if (EditorGravitySettingsPopup* p = self.Get()) p->Close();
  });
  return parts.root;
}

void EditorGravitySettingsPopup::Init(std::shared_ptr<DraftMeta> draft) {
  meta = std::move(draft);
  // Without a draft the settings under the bare prefix are used, here and in BeforeLeave.
  ApplySettings(GetDraftGravitySettings(meta ? meta->name : std::string()));
}

// The sliders go first because SetValue clamps and reports through OnChangeValue and
// OnMinMaxGravity, which would leave the clamped numbers behind. The direct OnMinMaxGravity call
// and the second pass then put the stored ones back: a base gravity of 4.5 stops its slider at 3,
// yet values[Base] ends at 4.5. The labels are set here as well because a slider already at the
// value reports nothing.
void EditorGravitySettingsPopup::ApplySettings(const GravitySettings& s) {
  // Must follow the order of the Value enum, not that of Fields().
  const std::array<double, kValues> stored{s.baseGravityInfluence, s.backflipInfluence, s.frontflipInfluence,
                                           s.whipInfluence,        s.airTimeInfluence,  s.wheelieInfluence,
                                           s.nosieInfluence,       s.resetGravityForce};
  for (size_t i = 0; i < stored.size(); ++i)
    if (sliders[i]) sliders[i]->SetValue(static_cast<float>(stored[i]));
  if (minSlider) minSlider->SetValue(static_cast<float>(s.minGravityAllowed));
  if (maxSlider) maxSlider->SetValue(static_cast<float>(s.maxGravityAllowed));
  OnMinMaxGravity(static_cast<float>(s.minGravityAllowed), static_cast<float>(s.maxGravityAllowed));
  for (size_t i = 0; i < stored.size(); ++i) {
    values[i] = static_cast<float>(stored[i]);
    if (labels[i]) labels[i]->SetText(Label(values[i]));
  }
}

void EditorGravitySettingsPopup::OnChangeValue(Value which, float value) {
  values[static_cast<size_t>(which)] = value;
  if (engine::Text* label = labels[static_cast<size_t>(which)]) label->SetText(Label(value));
}

void EditorGravitySettingsPopup::OnChangeInputField(Value which, const std::string& text) {
  const std::optional<float> v = ParseNumber(text);
  // Half-typed text such as "-" changes nothing, and so does clearing the field: the last number
  // that parsed stays.
  if (!v) return;
  // A typed value is the author's: the slider no longer moves it.
  if (GravitySlider* slider = sliders[static_cast<size_t>(which)]) slider->interactable = false;
  OnChangeValue(which, *v);
}

void EditorGravitySettingsPopup::OnMinMaxGravity(float min, float max) {
  minGravity = min;
  maxGravity = max;
  if (minMaxGravityLabel) minMaxGravityLabel->SetText(Label(min) + "/" + Label(max));
}

PlayerGravity::GravitySettings EditorGravitySettingsPopup::Settings() const {
  GravitySettings s;
  s.baseGravityInfluence = values[Base];
  s.backflipInfluence = values[Backflip];
  s.frontflipInfluence = values[Frontflip];
  s.whipInfluence = values[Whip];
  s.airTimeInfluence = values[AirTime];
  s.wheelieInfluence = values[Wheelie];
  s.nosieInfluence = values[Nosie];
  s.maxGravityAllowed = maxGravity;
  s.minGravityAllowed = minGravity;
  s.resetGravityForce = values[Reset];
  return s;
}

void EditorGravitySettingsPopup::BeforeLeave() {
  Popup<EditorGravitySettingsPopup>::BeforeLeave();
  StoreDraftGravitySettings(meta ? meta->name : std::string(), Settings());
}

void EditorGravitySettingsPopup::OnClickBackButton() {
  engine::Log::Warning("No behaviour associated with back button");
}

PopupTemplate LevelEditorMenuLoader::editorGravitySettingsPopupTemplate() {
  return &EditorGravitySettingsPopup::BuildTemplate;
}

EditorGravitySettingsPopup* LevelEditorMenuLoader::OpenEditorGravitySettingsPopup(bool immediate) {
  return OpenPopup<EditorGravitySettingsPopup>(editorGravitySettingsPopupTemplate(), immediate);
}

}  // namespace LevelEditor
