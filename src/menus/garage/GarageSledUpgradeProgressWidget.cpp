/*
 * Shows how far a part is upgraded as a strip with four stops. Make builds the boxes and fills the
 * tier table, then SetUpgradeTier picks one entry by rarity and sets the bar, the marker and the
 * icons from it. Awake has to run before the first SetUpgradeTier, because that call overwrites
 * the icon colour Awake saves.
 */
#include "menus/garage/GarageSledUpgradeProgressWidget.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "ui/widgets/WidgetArt.h"

void GarageSledUpgradeProgressWidget::Awake() {
  if (upgradeTiers[0].icon) unupgradedColor = upgradeTiers[0].icon->color;
}

// With the table from Make, r = 2 gives a fill of 2/3, which is below 0.9 and so uses
// progressColor; icons 0 to 2 get the part's picture and icon 3 stays not upgraded.
void GarageSledUpgradeProgressWidget::SetUpgradeTier(int32_t sledTier, BikePartRarity rarity, BikePartType partType) {
  (void)sledTier;
  const int32_t r = static_cast<int32_t>(rarity);
  // A rarity outside the table leaves the strip as it was.
  if (r < 0 || r >= static_cast<int32_t>(upgradeTiers.size())) return;
  const UpgradeTier& entry = upgradeTiers[static_cast<size_t>(r)];
  const engine::Color colour = entry.fillAmount >= kCompletedFill ? completedColor : progressColor;
  if (imageFill) {
    imageFill->fillAmount = entry.fillAmount;
    imageFill->color = colour;
  }
  if (currentTier) {
    if (entry.position) {
      auto* marker = engine::AsRect(currentTier->transform());
      // The position can be copied unchanged because Make puts the marker and the stops under the
      // same root with the same anchor setting.
      marker->SetAnchoredPosition(entry.position->anchoredPosition());
    }
    currentTier->color = colour;
  }
  if (!currentTierIcon) return;
  // A type that has no entry keeps the picture from the previous call.
  for (const BikePartIcon& icon : partIcons)
    if (icon.partType == partType) {
      currentTierIcon->sprite = icon.sprite;
      break;
    }
  for (size_t i = 0; i < upgradeTiers.size(); ++i) {
    engine::Image* icon = upgradeTiers[i].icon;
    if (!icon) continue;
    // r is at least 0 here, so icon 0 takes the current look every time.
    if (r < static_cast<int32_t>(i)) {
      icon->sprite = unupgradedIcon;
      icon->color = unupgradedColor;
    } else {
      icon->sprite = currentTierIcon->sprite;
      icon->color = currentTierIcon->color;
    }
  }
}

GarageSledUpgradeProgressWidget* GarageSledUpgradeProgressWidget::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "UpgradeProgress", .size = {720, 120}});
  engine::GameObject& object = root->gameObject();
  // Filled in before the component wakes: the unupgraded colour comes from the first icon.
  const bool wasActive = object.activeSelf();
  object.SetActive(false);
  auto* widget = object.AddComponent<GarageSledUpgradeProgressWidget>();
  engine::RectTransform* track =
      widgets::Box(*root, {.name = "Track", .anchor = {0.5f, 0.5f}, .position = {0, -30}, .size = {640, 16}});
  widgets::Panel(*track, {.sprite = "garage_upgrade_bar", .color = {0.2f, 0.22f, 0.28f, 1}});
  widget->imageFill = widgets::Panel(*widgets::Box(*track, {.name = "Fill", .stretch = widgets::Insets{}}),
                                     {.sprite = "garage_upgrade_bar"});
  widget->imageFill->type = engine::Image::Type::Filled;
  widget->progressColor = {0.35f, 0.75f, 1, 1};
  widget->completedColor = GarageRarityColor(BikePartRarity::Legendary);
  for (size_t i = 0; i < widget->upgradeTiers.size(); ++i) {
    // x runs -320, about -107, about 107, 320: thirds of the 640 wide track, so the marker stands
    // where the fill ends.
    const float x = -320.0f + 640.0f * static_cast<float>(i) / 3.0f;
    UpgradeTier& tier = widget->upgradeTiers[i];
    tier.position =
        widgets::Box(*root, {.name = "TierPosition" + std::to_string(i), .position = {x, -30}, .size = {1, 1}});
    tier.fillAmount = static_cast<float>(i) / 3.0f;
    engine::RectTransform* iconBox =
        widgets::Box(*root, {.name = "TierIcon" + std::to_string(i), .position = {x, 25}, .size = {70, 54}});
    tier.icon = widgets::Panel(*iconBox, {.sprite = "garage_part_unupgraded", .color = {0.45f, 0.45f, 0.5f, 1}});
  }
  engine::RectTransform* marker =
      widgets::Box(*root, {.name = "CurrentTier", .position = {-320, -30}, .size = {34, 34}});
  widget->currentTier = widgets::Panel(*marker, {.sprite = "dot"});
  engine::RectTransform* currentIcon =
      widgets::Box(*root, {.name = "CurrentTierIcon", .anchor = {0, 0.5f}, .position = {-40, 25}, .size = {70, 54}});
  widget->currentTierIcon = widgets::Panel(*currentIcon, {.sprite = "garage_part_engine"});
  // The leading :: is needed because inside this class the bare name means the nested struct.
  for (BikePartType type : kAllBikePartTypes)
    widget->partIcons.push_back({type, widgets::FrameworkSprite(::BikePartIcon::PartSpriteName(type))});
  widget->unupgradedIcon = widgets::FrameworkSprite("garage_part_unupgraded");
  // If the object was active, it wakes here, with the first icon already in place for Awake.
  object.SetActive(wasActive);
  return widget;
}
