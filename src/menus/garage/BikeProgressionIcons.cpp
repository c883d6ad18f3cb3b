/*
 * Shows how far a part has come through the four rarities, as a row of icons with separators
 * between them. Make builds the row and its BikePartIcon children; SetIcons then tints, fades and
 * scales them for the current rarity and picks the separators to show. It only stores the
 * delivering flag and clears isInit: Update hands the flag to the arrow animators once one has a
 * controller.
 */
#include "menus/garage/BikeProgressionIcons.h"

#include <string>

#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Gives 0 to 15, or -1 for any other character, which the caller must test before combining
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Reads "#RRGGBB" two digits at a time into channels of 0 to 1: "#FF8000" gives 1, 128 / 255 =
// 0.502 and 0. Text of another length, without the '#' or with a non-hex digit gives white.
engine::Color GarageRarityColor(BikePartRarity rarity) {
  const std::string hex = BikePartRarityTools::GetTextColor(rarity);
  if (hex.size() != 7 || hex[0] != '#') return engine::Color::white();
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(hex[static_cast<size_t>(1 + 2 * i)]), lo = HexDigit(hex[static_cast<size_t>(2 + 2 * i)]);
    if (hi < 0 || lo < 0) return engine::Color::white();
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], 1};
}

// A type without a localisation key gets "garage_part_bar", the picture Make starts with.
std::string BikePartIcon::PartSpriteName(BikePartType type) {
  return "garage_part_" + GarageLower(BikePartTypeTools::GetLocalizationKey(type).value_or("bar"));
}

void BikePartIcon::ApplyIcon(BikePartRarity rarity, BikePartType type) {
  if (image) image->color = GarageRarityColor(rarity);
  // As an unsigned index a negative value turns huge, so one comparison rejects both ends and the
  // old picture stays.
  const auto index = static_cast<size_t>(type);
  if (part && index < parts.size()) part->sprite = parts[index];
}

BikePartIcon* BikePartIcon::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  auto* icon = rt->gameObject().AddComponent<BikePartIcon>();
  icon->group = rt->gameObject().AddComponent<engine::CanvasGroup>();
  icon->image = widgets::Panel(*rt, {.sprite = "garage_part_frame"});
  icon->part = widgets::Panel(*widgets::Box(*rt, {.name = "Part", .stretch = widgets::Insets{8, 8, 8, 8}}),
                              {.sprite = "garage_part_bar"});
  icon->part->preserveAspect = true;
  for (BikePartType type : kAllBikePartTypes)
    icon->parts[static_cast<size_t>(type)] = widgets::FrameworkSprite(PartSpriteName(type));
  return icon;
}

// SetIcons passes the icon's own rarity first and the part's current rarity second. With the
// current rarity at 1, icon 0 gets 0.35, icons 1 and 2 get 1.0 and icon 3 gets 0.6 by default. The
// result is used as the group's alpha.
float BikeProgressionIcons::GetColorForPart(int32_t currentRarity, int32_t compareRarity) const {
  if (currentRarity < compareRarity) return pastPartColor;
  if (currentRarity == compareRarity || currentRarity == compareRarity + 1) return currentPartColor;
  return nextPartColor;
}

float BikeProgressionIcons::GetScaleForPart(int32_t currentRarity, int32_t compareRarity) const {
  return currentRarity == compareRarity || currentRarity == compareRarity + 1 ? scaleCurrentAndNext : 1.0f;
}

void BikeProgressionIcons::SetIcons(BikePartRarity rarity, bool delivering, BikePartType type) {
  isDelivering = delivering;
  // Makes Update send the flag again, even after an earlier call was already handled.
  isInit = false;
  const int32_t r = static_cast<int32_t>(rarity);
  BikePartIcon* icons[] = {common, rare, epic, legendary};
  for (int32_t i = 0; i < 4; ++i) {
    BikePartIcon* icon = icons[i];
    if (!icon) continue;
    icon->ApplyIcon(static_cast<BikePartRarity>(i), type);
    if (icon->group) icon->group->alpha = GetColorForPart(i, r);
    const float scale = GetScaleForPart(i, r);
    icon->transform().SetLocalScale({scale, scale, scale});
  }
  // Separator k stands between icons k and k + 1, so the arrow replaces the point just after the
  // current rarity. At rarity 3 no k matches and all three stay points.
  for (int32_t k = 0; k < 3; ++k) {
    if (pointSeparators[static_cast<size_t>(k)]) pointSeparators[static_cast<size_t>(k)]->SetActive(r != k);
    if (arrowSeparators[static_cast<size_t>(k)]) arrowSeparators[static_cast<size_t>(k)]->SetActive(r == k);
  }
}

void BikeProgressionIcons::Update() {
  if (isInit) return;
  bool ready = false;
  for (engine::Animator* animator : arrowAnimators)
    if (animator && animator->controller()) ready = true;
  // isInit stays false here, so the next Update tries again and the flag is not lost.
  if (!ready) return;
  isInit = true;
  for (engine::Animator* animator : arrowAnimators)
    if (animator) animator->SetBool("On", isDelivering);
}

BikeProgressionIcons* BikeProgressionIcons::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "BikeProgressionIcons", .size = {640, 140}});
  auto* strip = root->gameObject().AddComponent<BikeProgressionIcons>();
  BikePartIcon** slots[] = {&strip->common, &strip->rare, &strip->epic, &strip->legendary};
  for (int32_t i = 0; i < 4; ++i) {
    const float x = -240.0f + 160.0f * static_cast<float>(i);
    engine::RectTransform* box =
        widgets::Box(*root, {.name = "Rarity" + std::to_string(i), .position = {x, 0}, .size = {110, 110}});
    *slots[i] = BikePartIcon::Make(*box, "Icon");
  }
  for (int32_t k = 0; k < 3; ++k) {
    // Midway between neighbouring icons: -160 lies between -240 and -80.
    const float x = -160.0f + 160.0f * static_cast<float>(k);
    engine::RectTransform* point =
        widgets::Box(*root, {.name = "Point" + std::to_string(k), .position = {x, 0}, .size = {16, 16}});
    widgets::Panel(*point, {.sprite = "dot"});
    strip->pointSeparators[static_cast<size_t>(k)] = &point->gameObject();
    engine::RectTransform* arrow =
        widgets::Box(*root, {.name = "Arrow" + std::to_string(k), .position = {x, 0}, .size = {40, 40}});
    widgets::Panel(*arrow, {.sprite = "garage_arrow"});
    strip->arrowSeparators[static_cast<size_t>(k)] = &arrow->gameObject();
    strip->arrowAnimators[static_cast<size_t>(k)] = arrow->gameObject().AddComponent<engine::Animator>();
  }
  return strip;
}
