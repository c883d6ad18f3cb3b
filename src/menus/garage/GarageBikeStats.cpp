/*
 * Fills the sled stats panel, with a bar for each stat and two power totals, by comparing a viewed
 * sled with the equipped one. The two update methods recalculate the viewed sled and pass it to
 * Show, which adds the equipped sled, a legendary sled and the best possible sled and hands each
 * bar its values. Bar lengths are shares of the best possible sled's stat, while the number and
 * its colour come from the viewed stat. StatusLine reads back what was last shown.
 */
#include "menus/garage/GarageBikeStats.h"

#include <fmt/format.h>

#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/SledEquipment.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace {

// One row a stat bar: its name, term, value and place; weight shows what it leaves of a constant.
struct StatRow {
  const char* name;
  const char* term;
  // A pointer to member, so that one loop can read the same stat from the viewed, equipped, best
  // and legendary sleds.
  int32_t UD::Equipment::Bike::*value;
  float y;
  // At -1 the stat is shown as it is; otherwise the label shows this number less the stat.
  int32_t subtractFromConstant;
};
// The row order is also the index into bars, which StatusLine reads by stat name, so moving a row
// here without its index would report one stat under another's name.
constexpr StatRow kStatRows[GarageBikeStats::kStatCount] = {
    {"SpeedBar", "General/Speed", &UD::Equipment::Bike::speed, 110, -1},
    {"AccelerationBar", "General/Acceleration", &UD::Equipment::Bike::acceleration, 40, -1},
    {"HandlingBar", "General/Handling", &UD::Equipment::Bike::handling, -30, -1},
    {"TractionBar", "General/Traction", &UD::Equipment::Bike::traction, -100, -1},
    {"WeightBar", "General/Weight", &UD::Equipment::Bike::weight, -170, GarageBikeStats::kWeightConstant},
};

// A zero maximum gives an empty bar instead of a division by zero. The casts keep the fraction: 45
// of 60 gives 0.75, where integer division would give 0. The result is not clamped here.
float Ratio(int32_t value, int32_t max) {
  return max == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(max);
}

// Builds a display-only bar that players can't drag. The caller may pass null for image when it
// has no need to recolour the fill later, as the equipped bar does.
engine::Slider* MakeSlider(engine::RectTransform& bar, const char* name, engine::Color colour, engine::Image** image) {
  engine::RectTransform* box = widgets::Box(bar, {.name = name, .stretch = widgets::Insets{}});
  auto* slider = box->gameObject().AddComponent<engine::Slider>();
  slider->SetInteractable(false);
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", box));
  // The fill starts at the left edge with full height and no width.
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetPivot({0, 0.5f});
  engine::Image* art = widgets::Panel(*fill, {.sprite = "goal_progress_fill", .color = colour});
  slider->fillRect = fill;
  if (image) *image = art;
  slider->SetValueWithoutNotify(0);
  return slider;
}

}  // namespace

// Rates the viewed stat against the equipped one: 40 equipped and 55 viewed gives betterColor, and
// equal values give equalColor. It takes raw stats, before any subtraction from a constant, so a
// higher raw weight counts as better even though its label shows a lower number.
engine::Color GarageBikeStatsProgressBar::GetStatTextColor(int32_t equippedStat, int32_t viewedStat) const {
  if (equippedStat < viewedStat) return betterColor;
  if (viewedStat < equippedStat) return worseColor;
  return equalColor;
}

// My stat takes the equipped place, so betterColor means that the opponent's stat is higher than
// mine.
engine::Color GarageBikeStatsProgressBar::GetOponentVsMeColor(int32_t myStat, int32_t opponentStat) const {
  return GetStatTextColor(myStat, opponentStat);
}

void GarageBikeStatsProgressBar::UpdateGraphics(int32_t equippedStat, int32_t viewedStat, int32_t maxStat,
                                                int32_t asLegendaryStat, int32_t subtractFromConstant) {
  // Kept even when there is no label, so that StatusLine can still report it.
  shown_ = subtractFromConstant != -1 ? subtractFromConstant - viewedStat : viewedStat;
  if (statsLabel) {
    statsLabel->SetText(std::to_string(shown_));
    statsLabel->color = GetStatTextColor(equippedStat, viewedStat);
  }
  if (progressBarViewedWoresSquare) {
    progressBarViewedWoresSquare->SetEnabled(viewedStat < equippedStat);
    progressBarViewedWoresSquare->color = worseColor;
  }
  // With a legendary stat the wide bar shows what the tier can reach, not the viewed stat. For a
  // maximum of 200, a legendary stat of 150 and an equipped one of 80, the bars stand at 0.75 and
  // 0.4. Zero means there is no legendary value, and the viewed stat fills the bar instead.
  if (asLegendaryStat != 0) {
    if (progressBarViewed) progressBarViewed->SetValueWithoutNotify(Ratio(asLegendaryStat, maxStat));
    if (progressBarImageViewed) progressBarImageViewed->color = engine::Color::white();
  } else {
    if (progressBarViewed) progressBarViewed->SetValueWithoutNotify(Ratio(viewedStat, maxStat));
    if (progressBarImageViewed) progressBarImageViewed->color = nonOwnedProgressBarViewedColor;
  }
  if (progressBarEquipped) progressBarEquipped->SetValueWithoutNotify(Ratio(equippedStat, maxStat));
}

// Works like UpdateGraphics with the opponent as the viewed side and me as the equipped side, but
// without a legendary value, so the viewed bar shows the opponent's own stat.
void GarageBikeStatsProgressBar::UpdateOponentCompareGraphics(int32_t myStat, int32_t opponentStat, int32_t maxStat,
                                                              int32_t subtractFromConstant) {
  shown_ = subtractFromConstant != -1 ? subtractFromConstant - opponentStat : opponentStat;
  if (statsLabel) {
    statsLabel->SetText(std::to_string(shown_));
    statsLabel->color = GetOponentVsMeColor(myStat, opponentStat);
  }
  if (progressBarViewedWoresSquare) {
    progressBarViewedWoresSquare->SetEnabled(opponentStat < myStat);
    progressBarViewedWoresSquare->color = worseColor;
  }
  if (progressBarViewed) progressBarViewed->SetValueWithoutNotify(Ratio(opponentStat, maxStat));
  if (progressBarImageViewed) progressBarImageViewed->color = nonOwnedProgressBarViewedColor;
  if (progressBarEquipped) progressBarEquipped->SetValueWithoutNotify(Ratio(myStat, maxStat));
}

GarageBikeStatsProgressBar* GarageBikeStatsProgressBar::Make(engine::Transform& parent, const char* name,
                                                             const char* term, float y) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .position = {0, y}, .size = {560, 60}});
  auto* bar = root->gameObject().AddComponent<GarageBikeStatsProgressBar>();
  widgets::Label(*widgets::Box(*root, {.name = "Name", .anchor = {0, 0.5f}, .position = {90, 0}, .size = {180, 50}}),
                 {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .term = term});
  engine::RectTransform* track =
      widgets::Box(*root, {.name = "Track", .anchor = {0, 0.5f}, .position = {330, 0}, .size = {260, 18}});
  widgets::Panel(*track, {.sprite = "goal_progress_track", .color = {0.15f, 0.17f, 0.22f, 1}});
  bar->progressBarViewed =
      MakeSlider(*track, "Viewed", bar->nonOwnedProgressBarViewedColor, &bar->progressBarImageViewed);
  bar->progressBarEquipped = MakeSlider(*track, "Equipped", {0.35f, 0.75f, 1, 1}, nullptr);
  engine::RectTransform* worse =
      widgets::Box(*root, {.name = "Worse", .anchor = {1, 0.5f}, .position = {-60, 0}, .size = {14, 14}});
  bar->progressBarViewedWoresSquare = widgets::Panel(*worse, {.plain = true});
  // Hidden until an update finds the viewed stat to be lower.
  bar->progressBarViewedWoresSquare->SetEnabled(false);
  bar->statsLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Value", .anchor = {1, 0.5f}, .position = {-20, 0}, .size = {90, 50}}),
      {.fontSize = 28, .alignment = engine::TextAnchor::MiddleRight, .bold = true, .text = "0"});
  return bar;
}

void GarageBikeStats::Awake() {
  if (!bestPossibleBike) bestPossibleBike = BikeTools::CreateBestPossible();
}

void GarageBikeStats::UpdateSledStats() {
  UD::Equipment& equipment = PlayerData().equipment.data;
  UD::Equipment::Bike& viewed = equipment.currentBike();
  // Works through a reference, so the player's stored sled gets the fresh stats, not a copy.
  BikeTools::ReCalculateStats(viewed);
  // False makes the power label show the equipped sled's total, while the bars still describe the
  // current sled.
  Show(viewed, equipment.bikeTier, false);
}

void GarageBikeStats::UpdateNonOwnedSledStats(int32_t bikeTier) {
  UD::Equipment& equipment = PlayerData().equipment.data;
  UD::Equipment::Bike& viewed = equipment.GetBike(bikeTier);
  BikeTools::ReCalculateStats(viewed);
  // True makes the power label show the viewed sled's own total.
  Show(viewed, bikeTier, true);
}

void GarageBikeStats::Show(const UD::Equipment::Bike& viewed, int32_t legendaryTier, bool viewedPower) {
  // Built here as well as in Awake, so that Show doesn't depend on Awake having run; whichever
  // comes first builds it and the other keeps it.
  if (!bestPossibleBike) bestPossibleBike = BikeTools::CreateBestPossible();
  UD::Equipment& equipment = PlayerData().equipment.data;
  // Taken as a copy, so recalculating it leaves the stored sled alone.
  UD::Equipment::Bike equipped = equipment.GetBike(equipment.storedEquippedBikeTier);
  BikeTools::ReCalculateStats(equipped);
  // Built for the tier being viewed, so the white bars and the maximum power change with the tier,
  // while the full length of the bars stays that of the best possible sled.
  const UD::Equipment::Bike legendary = BikeTools::CreateWithRarity(BikePartRarity::Legendary, legendaryTier, -1);
  const UD::Equipment::Bike& best = *bestPossibleBike;
  for (int i = 0; i < kStatCount; ++i) {
    const StatRow& row = kStatRows[i];
    if (bars[i])
      bars[i]->UpdateGraphics(equipped.*row.value, viewed.*row.value, best.*row.value, legendary.*row.value,
                              row.subtractFromConstant);
  }
  power_ = viewedPower ? viewed.totalStats() : equipped.totalStats();
  maxPower_ = legendary.totalStats();
  if (totalPowerLabel) totalPowerLabel->SetText(std::to_string(power_));
  if (maxTotalPowerLabel) maxTotalPowerLabel->SetText(std::to_string(maxPower_));
}

std::string GarageBikeStats::StatusLine() {
  // The one shown, else the screen's hidden one (a deck may hide it while its values still hold).
  const GarageBikeStats* panel = engine::FindObjectOfType<GarageBikeStats>();
  if (!panel) panel = engine::FindObjectOfType<GarageBikeStats>(true);
  if (!panel) return "stats none";
  // A missing bar reads as 0, so the line keeps the same fields in the same order. Weight is
  // reported as its label shows it, after the subtraction.
  auto value = [](const GarageBikeStatsProgressBar* bar) { return bar ? bar->shownValue() : 0; };
  return fmt::format("stats power {} max {} speed {} acceleration {} handling {} traction {} weight {}",
                     panel->totalPower(), panel->maxTotalPower(), value(panel->bars[Speed]),
                     value(panel->bars[Acceleration]), value(panel->bars[Handling]), value(panel->bars[Traction]),
                     value(panel->bars[Weight]));
}

GarageBikeStats* GarageBikeStats::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "StatsOverviewPanel", .size = {600, 480}});
  auto* stats = root->gameObject().AddComponent<GarageBikeStats>();
  widgets::Label(
      *widgets::Box(*root, {.name = "PowerName", .anchor = {0.5f, 1}, .position = {-120, -40}, .size = {240, 60}}),
      {.fontSize = 30, .bold = true, .term = "Menus/Garage/Power"});
  stats->totalPowerLabel = widgets::Label(
      *widgets::Box(*root, {.name = "TotalPower", .anchor = {0.5f, 1}, .position = {80, -40}, .size = {140, 60}}),
      {.fontSize = 40, .bold = true, .text = "0"});
  stats->maxTotalPowerLabel = widgets::Label(
      *widgets::Box(*root, {.name = "MaxTotalPower", .anchor = {0.5f, 1}, .position = {220, -40}, .size = {140, 60}}),
      {.fontSize = 28, .color = {0.7f, 0.7f, 0.75f, 1}, .text = "0"});
  // Fills bars in row order, which is what lets Show pair bars[i] with kStatRows[i].
  for (int i = 0; i < kStatCount; ++i)
    stats->bars[i] = GarageBikeStatsProgressBar::Make(*root, kStatRows[i].name, kStatRows[i].term, kStatRows[i].y);
  return stats;
}
