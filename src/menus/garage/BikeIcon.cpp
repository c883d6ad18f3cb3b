/*
 * Picks the picture for a sled tier at a rarity. Make loads the sprite arrays once through
 * SpriteName, and ApplyIcon then just indexes them, so both depend on the same tier order.
 */
#include "menus/garage/BikeIcon.h"

#include <fmt/format.h>

#include "engine/ui/RectTransform.h"
#include "garage/BikePart.h"
#include "ui/widgets/WidgetArt.h"

std::string BikeIcon::SpriteName(int32_t tier, BikePartRarity rarity) {
  return fmt::format("garage_sled_{}_{}", tier, GarageLower(BikePartRarityTools::GetLocalizationKey(rarity)));
}

void BikeIcon::ApplyIcon(int32_t shownTier, BikePartRarity shownRarity) {
  tier = shownTier;
  rarity = shownRarity;
  const std::vector<engine::SpriteRef>* sprites = nullptr;
  // A rarity outside these four leaves sprites null, which ends at the default picture below.
  switch (rarity) {
    case BikePartRarity::Common:
      sprites = &commonSprites;
      break;
    case BikePartRarity::Rare:
      sprites = &rareSprites;
      break;
    case BikePartRarity::Epic:
      sprites = &epicSprites;
      break;
    case BikePartRarity::Legendary:
      sprites = &legendarySprites;
      break;
  }
  // Tier 1 sits at index 0; tier 0 gives -1 and is caught by the range check, as is a tier past
  // the array's end.
  const int32_t index = tier - 1;
  engine::SpriteRef shown = defaultSprite;
  if (sprites && index >= 0 && index < static_cast<int32_t>(sprites->size()))
    shown = (*sprites)[static_cast<size_t>(index)];
  if (image) image->sprite = shown;
}

BikeIcon* BikeIcon::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  auto* icon = rt->gameObject().AddComponent<BikeIcon>();
  icon->image = widgets::Panel(*rt, {.sprite = "garage_sled_default"});
  icon->image->preserveAspect = true;
  // Pushing in ascending order puts tier t at index t - 1, which ApplyIcon relies on; starting
  // from another tier would shift the pictures.
  for (int32_t tier = 1; tier <= BikePart::maxTier; ++tier) {
    icon->commonSprites.push_back(widgets::FrameworkSprite(SpriteName(tier, BikePartRarity::Common)));
    icon->rareSprites.push_back(widgets::FrameworkSprite(SpriteName(tier, BikePartRarity::Rare)));
    icon->epicSprites.push_back(widgets::FrameworkSprite(SpriteName(tier, BikePartRarity::Epic)));
    icon->legendarySprites.push_back(widgets::FrameworkSprite(SpriteName(tier, BikePartRarity::Legendary)));
  }
  icon->defaultSprite = widgets::FrameworkSprite("garage_sled_default");
  return icon;
}
