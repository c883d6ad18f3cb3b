/*
 * Compares sled parts and turns the result into text or rows. CompareParts weighs a won part
 * against the fitted one, and the first Init keeps that result and writes it as one line. The
 * other two overloads take catalogue comparisons: the list version adds them up per stat and
 * passes the sum to the single version, which replaces the old rows with new ones from statBase.
 * The two Make functions build the row and the container that these steps rely on.
 */
#include "menus/widgets/PartComparison.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/WidgetArt.h"

PartComparison StoreCompare::CompareParts(const BikePart& part, const BikePart* fitted) {
  PartComparison c;
  if (!fitted) {
    c.verdict = PartComparison::Verdict::Better;
    // With nothing fitted the part's full stats count as the change. The order here must match
    // kNames in Text, which finds each name by index.
    c.statChange = {part.speed, part.acceleration, part.traction, part.handling, part.weight};
    return c;
  }
  // Plain subtraction for all five, weight included: speed 12 against 10 and weight 5 against 6
  // give +2 and -1, so a negative weight change means a lighter part.
  c.statChange = {part.speed - fitted->speed, part.acceleration - fitted->acceleration,
                  part.traction - fitted->traction, part.handling - fitted->handling, part.weight - fitted->weight};
  // Rarity alone decides; a part of equal rarity is Same even when its stats differ.
  if (part.rarity > fitted->rarity)
    c.verdict = PartComparison::Verdict::Better;
  else if (part.rarity < fitted->rarity)
    c.verdict = PartComparison::Verdict::Worse;
  else
    c.verdict = PartComparison::Verdict::Same;
  return c;
}

void StatComparison::Init(const PartComparison& compared) {
  // Stored before the label is checked, so Text() gives the right line even for a row without a
  // label.
  comparison = compared;
  if (label) label->SetText(Text());
}

std::string StatComparison::Text() const {
  static constexpr const char* kNames[] = {"speed", "acceleration", "traction", "handling", "weight"};
  std::string text;
  for (size_t i = 0; i < comparison.statChange.size(); ++i) {
    const int32_t change = comparison.statChange[i];
    if (change == 0) continue;
    // The format prints a minus by itself, so only the plus is added by hand. The separating space
    // is skipped while the text is still empty.
    text += fmt::format("{}{}{} {}", text.empty() ? "" : " ", change > 0 ? "+" : "", change, kNames[i]);
  }
  return text.empty() ? "=" : text;
}

std::string StatComparison::ColorText(const std::string& text, engine::Color colour) {
  // Clamping keeps each channel at two hex digits, since a value above 1 could need three and
  // spoil the tag. Halves round up: 0.5 gives 127.5, then 128, written as 80. Alpha is not
  // written.
  auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", byte(colour.r), byte(colour.g), byte(colour.b), text);
}

void StatComparison::Clear() {
  // Destroys the whole row object, not just the component; the list is emptied afterwards so that
  // no pointer to a destroyed row remains.
  for (StatComparisonStat* row : stats)
    if (row) engine::Destroy(&row->gameObject());
  stats.clear();
}

void StatComparison::Init(const StoreCatalogue::PartComparison& compared) {
  Clear();
  // The differences set the number of rows. The other lists may be shorter, and each gets a
  // fallback below instead of being read past its end. Without statBase the old rows are still
  // cleared and none are made.
  for (size_t i = 0; i < compared.statDifferences.size() && statBase; ++i) {
    StatComparisonStat* row = statBase(transform());
    if (!row) break;
    // The template hands rows out hidden, so each one has to be switched on here.
    row->gameObject().SetActive(true);
    const BikePartStat stat = i < compared.statTypes.size() ? compared.statTypes[i] : BikePartStat::Speed;
    const int32_t difference = compared.statDifferences[i];
    const int32_t current = i < compared.statCurrent.size() ? compared.statCurrent[i] : 0;
    const std::string key = i < compared.statLocalizeKey.size() ? compared.statLocalizeKey[i] : "";
    if (row->statName) row->statName->SetText(LocalizationManager::GetTranslation("General/" + key));
    if (row->statCurrent) row->statCurrent->SetText(std::to_string(current));
    std::string diff = BikePart::ToMenuBikeStatComparison(difference, stat == BikePartStat::Weight);
    if (shouldChangeTextColor) {
      // The raw difference picks the colour, for weight too.
      const engine::Color colour =
          difference == 0 ? statEqualColor : (difference < 0 ? statWorseColor : statBetterColor);
      // The tag goes around the finished text, so the sign and digits are coloured together.
      diff = ColorText(diff, colour);
    }
    if (row->statDiff) row->statDiff->SetText(diff);
    if (row->diffBackground) {
      // The equal background is the default and also what every row keeps when
      // shouldChangeBackground is off.
      engine::SpriteRef back = statEqualBackground;
      if (shouldChangeBackground && difference != 0) back = difference < 0 ? statWorseBackground : statBetterBackground;
      row->diffBackground->sprite = back;
    }
    // The first matching pair wins; without a match the icon keeps the sprite the template gave
    // it.
    if (row->icon)
      for (const StatToSprite& pair : statIcon)
        if (pair.key == stat) {
          row->icon->sprite = pair.value;
          break;
        }
    stats.push_back(row);
  }
}

// Adds up by stat type: speed +2 and weight +1 followed by speed +3 gives two rows, speed +5 and
// weight +1. An empty list simply clears the rows. Differences that cancel out still leave a row,
// shown as equal.
void StatComparison::Init(const std::vector<StoreCatalogue::PartComparison>& compared) {
  StoreCatalogue::PartComparison sum;
  for (const StoreCatalogue::PartComparison& c : compared)
    for (size_t i = 0; i < c.statTypes.size(); ++i) {
      const auto at = std::find(sum.statTypes.begin(), sum.statTypes.end(), c.statTypes[i]);
      const int32_t current = i < c.statCurrent.size() ? c.statCurrent[i] : 0;
      const int32_t difference = i < c.statDifferences.size() ? c.statDifferences[i] : 0;
      if (at != sum.statTypes.end()) {
        const auto k = static_cast<size_t>(at - sum.statTypes.begin());
        sum.statCurrent[k] += current;
        sum.statDifferences[k] += difference;
      } else {
        // The four lists grow together, so index k means the same stat in each of them. The name
        // key comes from the first comparison that has the stat.
        sum.statTypes.push_back(c.statTypes[i]);
        sum.statCurrent.push_back(current);
        sum.statDifferences.push_back(difference);
        sum.statLocalizeKey.push_back(i < c.statLocalizeKey.size() ? c.statLocalizeKey[i] : "");
      }
    }
  Init(sum);
}

StatComparisonStat* StatComparisonStat::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "StatComparisonStat", .size = {420, 44}});
  auto* row = root->gameObject().AddComponent<StatComparisonStat>();
  // Shares anchor, position and size with the "Diff" box below, so the two have to be moved
  // together.
  row->diffBackground = widgets::Panel(
      *widgets::Box(*root, {.name = "DiffBackground", .anchor = {1, 0.5f}, .position = {-50, 0}, .size = {90, 40}}),
      {.sprite = "garage_stat_row", .color = {0.2f, 0.22f, 0.28f, 0.8f}});
  row->icon =
      widgets::Panel(*widgets::Box(*root, {.name = "Icon", .anchor = {0, 0.5f}, .position = {24, 0}, .size = {36, 36}}),
                     {.sprite = "garage_stat_speed"});
  row->statName = widgets::Label(
      *widgets::Box(*root, {.name = "Name", .anchor = {0, 0.5f}, .position = {130, 0}, .size = {160, 40}}),
      {.fontSize = 22, .alignment = engine::TextAnchor::MiddleLeft});
  row->statCurrent = widgets::Label(
      *widgets::Box(*root, {.name = "Current", .anchor = {1, 0.5f}, .position = {-140, 0}, .size = {80, 40}}),
      {.fontSize = 24, .bold = true});
  row->statDiff = widgets::Label(
      *widgets::Box(*root, {.name = "Diff", .anchor = {1, 0.5f}, .position = {-50, 0}, .size = {90, 40}}),
      {.fontSize = 24, .bold = true});
  root->gameObject().SetActive(false);
  return row;
}

StatComparison* StatComparison::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = {420, 260}});
  auto* layout = root->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::UpperCenter;
  auto* comparison = root->gameObject().AddComponent<StatComparison>();
  comparison->statBase = [](engine::Transform& under) { return StatComparisonStat::Make(under); };
  comparison->statEqualBackground = widgets::FrameworkSprite("garage_stat_row");
  // All three backgrounds start as the same sprite, so a difference shows only in the text colour
  // until a caller sets others.
  comparison->statBetterBackground = comparison->statEqualBackground;
  comparison->statWorseBackground = comparison->statEqualBackground;
  for (auto [stat, sprite] : {std::pair{BikePartStat::Speed, "garage_stat_speed"},
                              std::pair{BikePartStat::Acceleration, "garage_stat_acceleration"},
                              std::pair{BikePartStat::Traction, "garage_stat_traction"},
                              std::pair{BikePartStat::Handling, "garage_stat_handling"},
                              std::pair{BikePartStat::Weight, "garage_stat_weight"}})
    comparison->statIcon.push_back({stat, widgets::FrameworkSprite(sprite)});
  return comparison;
}
