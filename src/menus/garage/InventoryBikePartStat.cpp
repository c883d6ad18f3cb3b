/*
 * Builds and fills one row of a part's stat table: icon, stat name, fitted value and gain. Make
 * creates the widgets under a parent and stores them in the component; Setup can then be called
 * again and again to fill the row for a pair of parts, reading their numbers through
 * PartStatValue. Of the two backing panels, Setup shows one at a time: the green one when a gain
 * is printed, the plain one otherwise.
 */
#include "menus/garage/InventoryBikePartStat.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// An empty handle is skipped, so Setup also works on a row whose panels were not assigned.
void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// A heavier part lowers the shown value, which counts down from this.
constexpr int32_t kShownWeightBase = 410;

}  // namespace

// A stat outside the five cases yields 0 instead of failing.
int32_t PartStatValue(const BikePart& part, BikePartStat stat) {
  switch (stat) {
    case BikePartStat::Speed:
      return part.speed;
    case BikePartStat::Acceleration:
      return part.acceleration;
    case BikePartStat::Traction:
      return part.traction;
    case BikePartStat::Handling:
      return part.handling;
    case BikePartStat::Weight:
      return part.weight;
  }
  return 0;
}

void InventoryBikePartStat::Setup(BikePartStat stat, const BikePart* current, const BikePart* equipped, bool showStats,
                                  bool showDifference) {
  const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
  // Without both parts there is nothing to compare, so the row becomes a grey placeholder. The
  // difference text and the panels are reset too, because the row may still show the gain from an
  // earlier call.
  if (!showStats || !current || !equipped) {
    if (valueLabel) {
      valueLabel->SetText("???");
      valueLabel->color = grey;
    }
    if (differenceLabel) differenceLabel->SetText("");
    if (icon) icon->color = grey;
    Show(background, false);
    Show(backgroundNoDiff, true);
    return;
  }
  int32_t d = 0;
  const char* sign = "+";
  if (stat == BikePartStat::Weight) {
    // With a fitted weight of 100 and a current weight of 112 the label reads 310 and d is 12,
    // printed as "-12": fitting the part would take the shown value down to 298.
    if (valueLabel) valueLabel->SetText(std::to_string(kShownWeightBase - equipped->weight));
    d = current->weight - equipped->weight;
    sign = "-";
  } else {
    if (valueLabel) valueLabel->SetText(BikePart::ToMenuBikeStats(PartStatValue(*equipped, stat)));
    d = PartStatValue(*current, stat) - PartStatValue(*equipped, stat);
  }
  // Zero and negative differences print nothing: a fitted 40 against a current 37 gives d = -3, an
  // empty label and the plain panel.
  const bool shown = showDifference && d > 0;
  if (differenceLabel) differenceLabel->SetText(shown ? fmt::format("{}{}", sign, d) : "");
  Show(background, shown);
  Show(backgroundNoDiff, !shown);
  // The colours are set on each full pass because the placeholder branch may have left the label
  // and icon grey.
  if (valueLabel) valueLabel->color = engine::Color::white();
  if (differenceLabel) differenceLabel->color = {0, 1, 0, 1};
  if (icon) icon->color = {0, 1, 1, 1};
}

InventoryBikePartStat* InventoryBikePartStat::Make(engine::Transform& parent, BikePartStat stat, float y) {
  // The enum value indexes this table, so its order must stay that of BikePartStat and a new stat
  // needs an entry here. The same name forms the object name, the icon sprite and the localization
  // term.
  static constexpr const char* kNames[] = {"Speed", "Acceleration", "Traction", "Handling", "Weight"};
  const char* name = kNames[static_cast<size_t>(stat)];
  engine::RectTransform* root =
      widgets::Box(parent, {.name = std::string("Stat_") + name, .position = {0, y}, .size = {360, 44}});
  auto* row = root->gameObject().AddComponent<InventoryBikePartStat>();
  engine::RectTransform* back = widgets::Box(*root, {.name = "Background", .stretch = widgets::Insets{}});
  widgets::Panel(*back, {.sprite = "garage_stat_row", .color = {0.2f, 0.5f, 0.25f, 0.6f}});
  row->background = &back->gameObject();
  engine::RectTransform* plain = widgets::Box(*root, {.name = "BackgroundNoDiff", .stretch = widgets::Insets{}});
  widgets::Panel(*plain, {.sprite = "goal_progress_track", .color = {0.15f, 0.17f, 0.22f, 0.6f}});
  row->backgroundNoDiff = &plain->gameObject();
  row->icon =
      widgets::Panel(*widgets::Box(*root, {.name = "Icon", .anchor = {0, 0.5f}, .position = {26, 0}, .size = {36, 36}}),
                     {.sprite = (std::string("garage_stat_") + GarageLower(name)).c_str()});
  widgets::Label(
      *widgets::Box(*root, {.name = "Name", .anchor = {0, 0.5f}, .position = {130, 0}, .size = {150, 40}}),
      {.fontSize = 22, .alignment = engine::TextAnchor::MiddleLeft, .term = (std::string("General/") + name).c_str()});
  row->valueLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Value", .anchor = {1, 0.5f}, .position = {-110, 0}, .size = {80, 40}}),
      {.fontSize = 24, .bold = true});
  row->differenceLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Difference", .anchor = {1, 0.5f}, .position = {-40, 0}, .size = {70, 40}}),
      {.fontSize = 24, .bold = true});
  return row;
}
