#include "menus/garage/BikeIcon.h"

#include <fmt/format.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "ui/framework/PopupLayout.h"

std::string BikeIcon::TextOf(int32_t tier, BikePartRarity rarity) {
  if (rarity == BikePartRarity::Common) return fmt::format("Tier {}", tier);
  return fmt::format("Tier {} {}", tier, BikePartRarityTools::GetLocalizationKey(rarity));
}

void BikeIcon::ApplyIcon(int32_t shownTier, BikePartRarity shownRarity) {
  tier = shownTier;
  rarity = shownRarity;
  if (label) label->SetText(TextOf(tier, rarity));
}

BikeIcon* BikeIcon::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  auto* icon = rt->gameObject().AddComponent<BikeIcon>();
  icon->label = PopupLayout::Label(*rt, 28, true);
  return icon;
}
