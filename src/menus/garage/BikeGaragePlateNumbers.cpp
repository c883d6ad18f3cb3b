/*
 * Edits the sled's three-digit race plate and copies the result to the previewed and the saved
 * sled. A button handler changes one piece of state and calls UpdateTab, which redraws the labels
 * and marks the change as pending. Update writes a pending change through Apply once the cooldown
 * has run out, and OnDisable writes it without waiting. OnEnable reloads the editor from the saved
 * sled, so an edit must reach the save before the editor is shown again.
 */
#include "menus/garage/BikeGaragePlateNumbers.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "garage/GarageStoreManager.h"
#include "menus/garage/BikeCustomizationLists.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Null while there is no garage art, so callers test the result before reading fonts or colours
// from it.
const GarageArt* Art() { return CurrentGarageArt().get(); }

}  // namespace

// ---- one colour's preview

void PlateColorPreview::Init(const engine::Color& back, const engine::Color& fontColor) {
  if (text) text->color = fontColor;
  if (background) background->color = back;
}

void PlateColorPreview::SetFont(const std::string& font) {
  (void)font;  // the labels share the interface's one font
}

void PlateColorPreview::SetText(const std::string& plate) {
  // Dashes stand for empty digits, and dropping them closes the gaps: "4-7" shows as "47" and
  // "---" as an empty text.
  std::string shown;
  for (char c : plate)
    if (c != '-') shown += c;
  if (text) text->SetText(shown);
}

void PlateColorPreview::SetSelected(bool on) {
  for (engine::GameObject* go : {selectedNode, backgroundSelected})
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// ---- the editor

std::string BikeGaragePlateNumbers::PlateText(const std::array<int32_t, 3>& n) {
  std::string out;
  // A slot holds -1 to 9 and so gives one character. ReadSavedPlate relies on this to get the
  // digits back by position.
  for (int32_t v : n) out += v < 0 ? std::string("-") : std::to_string(v);
  return out;
}

std::string BikeGaragePlateNumbers::StatusLine() const {
  return fmt::format("plate {} font {} color {} {}", plateText(), currentFontIndex, currentColor,
                     isPlateNumberActivated ? "on" : "off");
}

int32_t BikeGaragePlateNumbers::FontCount() const {
  const GarageArt* art = Art();
  // At least 1 even without art, so that stepping below 0 wraps to 0 and not to -1.
  return art ? std::max(1, art->fonts.availableFontsCount) : 1;
}

void BikeGaragePlateNumbers::SelectColor(int32_t index) {
  currentColor = index;
  isPlateNumberActivated = true;
  UpdateTab();
}

void BikeGaragePlateNumbers::ResetCustomPlate() {
  // The font and colour stay as chosen. UpdateTab marks the reset as pending, so the empty,
  // switched-off plate is saved like an edit.
  numbers = {-1, -1, -1};
  isPlateNumberActivated = false;
  UpdateTab();
}

void BikeGaragePlateNumbers::IncrementFontSelection(int32_t step) {
  currentFontIndex += step;
  // Wraps at both ends: with 5 fonts, 4 + 1 = 5 becomes 0, and 0 - 1 = -1 becomes 4.
  if (currentFontIndex >= FontCount()) currentFontIndex = 0;
  if (currentFontIndex < 0) currentFontIndex = FontCount() - 1;
  isPlateNumberActivated = true;
  UpdateTab();
}

void BikeGaragePlateNumbers::IncrementNumber(int32_t position) {
  if (position < 0 || position > 2) return;
  int32_t& n = numbers[static_cast<size_t>(position)];
  // The digit runs round a ring from -1 (empty) to 9: 8 becomes 9, 9 becomes -1 and -1 becomes 0.
  n = n == 9 ? -1 : n + 1;
  isPlateNumberActivated = true;
  UpdateTab();
}

void BikeGaragePlateNumbers::DecrementNumber(int32_t position) {
  if (position < 0 || position > 2) return;
  int32_t& n = numbers[static_cast<size_t>(position)];
  // The same ring backwards: 0 becomes -1, and from -1 the result would be -2, so it goes to 9.
  n = n - 1 < -1 ? 9 : n - 1;
  isPlateNumberActivated = true;
  UpdateTab();
}

void BikeGaragePlateNumbers::UpdateTab() {
  // Callers set their fields before this call, because the labels are drawn from them here and the
  // flag makes Update write them.
  needsUpdating = true;
  const GarageArt* art = Art();
  if (art && !art->fonts.fonts.empty()) {
    const auto& font = art->fonts.GetFont(currentFontIndex);
    if (fontLabel) fontLabel->SetText(font.fontName);
    if (fontPreview) fontPreview->SetText(font.fontName);
    if (fontLogo) fontLogo->sprite = widgets::FrameworkSprite(font.logo);
  }
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i]) texts[i]->SetText(numbers[i] < 0 ? std::string("-") : std::to_string(numbers[i]));
  const std::string plate = plateText();
  for (size_t i = 0; i < plateColorPreviews.size(); ++i) {
    plateColorPreviews[i]->SetSelected(static_cast<int32_t>(i) == currentColor);
    plateColorPreviews[i]->SetText(plate);
  }
}

void BikeGaragePlateNumbers::ReadSavedPlate() {
  const SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
  // An absent plate and an empty one are treated alike, as three empty slots.
  std::string stored = saved.plateNumber.value_or("");
  if (stored.empty()) stored = "---";
  // A stored plate shorter than three characters leaves the missing digits empty.
  for (size_t i = 0; i < numbers.size(); ++i) {
    // A character that is not a digit also counts as empty, and characters past the third are
    // ignored. "4" gives 4, -1, -1.
    const char c = i < stored.size() ? stored[i] : '-';
    numbers[i] = c >= '0' && c <= '9' ? c - '0' : -1;
  }
  isPlateNumberActivated = saved.isPlateNumberActivated;
  currentFontIndex = saved.plateNumberFont;
  currentColor = saved.plateNumberColor;
  if (const GarageArt* art = Art())
    for (size_t i = 0; i < plateColorPreviews.size() && i < art->plateColors.colorsData.size(); ++i)
      plateColorPreviews[i]->Init(art->plateColors.colorsData[i].background, art->plateColors.colorsData[i].fontColor);
  UpdateTab();
}

void BikeGaragePlateNumbers::Apply() {
  // The cooldown restarts with the write, so edits made during the next second gather into one
  // later write.
  needsUpdating = false;
  cooldown = kCooldownSeconds;
  auto write = [this](SledEquipment::Bike& bike) {
    bike.plateNumber = plateText();
    bike.plateNumberFont = currentFontIndex;
    bike.plateNumberColor = currentColor;
    bike.isPlateNumberActivated = isPlateNumberActivated;
  };
  // The preview copy may be absent; the saved sled is written either way, and before
  // GarageSaveEquipment so that the new plate is what gets stored.
  if (SledEquipment* preview = GaragePreviewEquipment()) write(preview->currentBike());
  write(GarageSavedEquipment().currentBike());
  GarageSaveEquipment();
  if (MenuBackground* bg = MenuBackground::current()) {
    bg->UpdateBikeGraphics();
    ResourcesUtil::UnloadUnusedAssets();
  }
}

void BikeGaragePlateNumbers::OnEnable() { ReadSavedPlate(); }

void BikeGaragePlateNumbers::OnDisable() {
  // A change still waiting for the cooldown would otherwise be overwritten by ReadSavedPlate at
  // the next opening.
  if (needsUpdating) Apply();
}

void BikeGaragePlateNumbers::Update() {
  // The cooldown starts at 0, so the first change is written at the next Update. A change 0.3 s
  // after that write waits the remaining 0.7 s.
  if (cooldown > 0) cooldown -= engine::Time::deltaTime();
  if (cooldown <= 0 && needsUpdating) Apply();
}

BikeGaragePlateNumbers* BikeGaragePlateNumbers::Make(engine::Transform& parent) {
  engine::Button* open = widgets::Button(
      parent, {.box = {.name = "PlateButton", .anchor = {0, 1}, .position = {170, -310}, .size = {280, 90}},
               .panel = {.sprite = "button_secondary", .raycastTarget = true},
               .label = {.fontSize = 30, .bold = true, .term = "Menus/BikeMenu/Plate"}});
  // Created inactive so that OnEnable, which fills the labels and previews, first runs when the
  // player opens the editor and the pointers set below are in place.
  engine::RectTransform* editor = widgets::Box(
      parent, {.name = "PlateEditor", .anchor = {0, 0.5f}, .position = {420, 60}, .size = {700, 520}, .active = false});
  widgets::Panel(*editor, {.sprite = "popup_panel", .color = {0.06f, 0.09f, 0.16f, 0.95f}});
  auto* plate = editor->gameObject().AddComponent<BikeGaragePlateNumbers>();
  plate->plateButton = &open->gameObject();
  open->onClick.AddListener([editor] { editor->gameObject().SetActive(!editor->gameObject().activeSelf()); });
  auto button = [editor](const std::string& name, engine::Vector2 at, const char* text) {
    return widgets::Button(*editor, {.box = {.name = name, .position = at, .size = {90, 70}},
                                     .label = {.fontSize = 40, .bold = true, .text = text}});
  };
  for (int i = 0; i < 3; ++i) {
    const float x = -120.0f + 120.0f * static_cast<float>(i);
    button("PlateUp_" + std::to_string(i), {x, 170}, "+")->onClick.AddListener([plate, i] {
      plate->IncrementNumber(i);
    });
    button("PlateDown_" + std::to_string(i), {x, 10}, "-")->onClick.AddListener([plate, i] {
      plate->DecrementNumber(i);
    });
    plate->texts[static_cast<size_t>(i)] = widgets::Label(
        *widgets::Box(*editor, {.name = "Digit_" + std::to_string(i), .position = {x, 90}, .size = {90, 80}}),
        {.fontSize = 64, .bold = true});
  }
  button("FontPrev", {-250, -80}, "<")->onClick.AddListener([plate] { plate->IncrementFontSelection(-1); });
  button("FontNext", {250, -80}, ">")->onClick.AddListener([plate] { plate->IncrementFontSelection(1); });
  plate->fontLabel =
      widgets::Label(*widgets::Box(*editor, {.name = "FontName", .position = {0, -80}, .size = {380, 60}}),
                     {.fontSize = 32, .bold = true});
  const GarageArt* art = Art();
  const size_t colours = art ? art->plateColors.colorsData.size() : 0;
  for (size_t i = 0; i < colours; ++i) {
    // Six colours to a row: for i = 7 the column is 1 and the row is 1, which gives x = -156 and y
    // = -240.
    const float x = -260.0f + 104.0f * static_cast<float>(i % 6);
    const float y = -170.0f - 70.0f * static_cast<float>(i / 6);
    engine::Button* b = widgets::Button(
        *editor, {.box = {.name = "PlateColor_" + std::to_string(i), .position = {x, y}, .size = {96, 60}},
                  .panel = {.sprite = "popup_panel", .raycastTarget = true}});
    auto* preview = b->gameObject().AddComponent<PlateColorPreview>();
    preview->background = b->GetComponent<engine::Image>();
    preview->text =
        widgets::Label(*widgets::Box(*engine::AsRect(b->transform()), {.name = "Text", .stretch = widgets::Insets{}}),
                       {.fontSize = 28, .bold = true});
    engine::RectTransform* mark =
        widgets::Box(*engine::AsRect(b->transform()),
                     {.name = "Selected", .anchor = {0.5f, 0}, .position = {0, 4}, .size = {60, 6}});
    widgets::Panel(*mark, {.sprite = "dot", .color = {1, 0.85f, 0.2f, 1}});
    preview->selectedNode = &mark->gameObject();
    // The handler keeps its own copy of the index, which is also the preview's place in
    // plateColorPreviews.
    const int32_t index = static_cast<int32_t>(i);
    b->onClick.AddListener([plate, index] { plate->SelectColor(index); });
    plate->plateColorPreviews.push_back(preview);
  }
  engine::Button* reset = widgets::Button(
      *editor, {.box = {.name = "PlateResetButton", .anchor = {1, 1}, .position = {-90, -50}, .size = {150, 70}},
                .label = {.fontSize = 26, .bold = true, .term = "Menus/BikeMenu/PlateReset"}});
  reset->onClick.AddListener([plate] { plate->ResetCustomPlate(); });
  return plate;
}
