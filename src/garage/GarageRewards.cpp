/*
 * Answers by catalogue lookup and keeps no state of its own, so the catalogues have to be loaded
 * first. The duplicate amount goes by GetItemType and then by the item's own tier. The title walk
 * instead tries the catalogues in a fixed order, and the first one that holds an id decides how
 * that id is named.
 */
#include "garage/GarageRewards.h"

#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"

namespace {

// Text made only of whitespace returns early, because substr would throw when given npos as its
// start. For " a b\n" first is 1 and last is 3, so three characters, "a b", remain.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

// No term, no translation.
std::string Translated(const std::string& term) { return term.empty() ? std::string() : GarageTranslate(term); }

}  // namespace

int32_t GarageRewards::GetSoftCurrencyForDuplicate(const std::string& itemId) {
  switch (GarageStore().GetItemType(itemId)) {
    case GarageItemType::RiderGear: {
      const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(itemId);
      if (!gear) return 0;
      // Tier 0 is not listed for rider gear and pays 10, whereas a sled decal of tier 0 shares the
      // 50 of tier 1.
      switch (gear->brandTier) {
        case 1:
          return 90;
        case 2:
          return 95;
        case 3:
        case 4:
          return 100;
        default:
          return 10;
      }
    }
    case GarageItemType::SledDecal: {
      const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(itemId);
      if (!decal) return 0;
      switch (decal->brandTier) {
        case 0:
        case 1:
          return 50;
        case 2:
          return 60;
        case 3:
          return 70;
        case 4:
          return 80;
        default:
          return 10;
      }
    }
    case GarageItemType::Color: {
      const ItemColor* colour = ItemColors().GetItemColor(itemId);
      if (!colour) return 0;
      return colour->tier >= 1 && colour->tier <= 4 ? 100 : 10;
    }
    default:
      return 0;
  }
}

std::string GarageRewards::GetStoreTitle(const Reward& reward, const std::string& nameLocKey,
                                         int32_t numPossibleItems) {
  const bool single = numPossibleItems == 1;
  std::string title;
  bool hasPart = false;
  // The kinds differ in strength. A part or decal replaces whatever title stands, gear and colours
  // fill only an empty one, and a mod chest sets its title even when several items are possible.
  // Gear followed by a part therefore shows the part's name, and a part followed by a colour keeps
  // the part's name.
  for (const auto& [rawId, count] : reward.itemRewards) {
    const std::string id = Trimmed(rawId);
    if (const BikePart* part = BikeUpgrades().GetBikePart(id)) {
      // Set for several possible items too, because the fallback title from nameLocKey can also
      // hold rarity placeholders.
      hasPart = true;
      if (single) title = part->localizedName();
    } else if (const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id)) {
      if (single) title = decal->localizedNameAndType();
    } else if (const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(id)) {
      if (single && title.empty()) {
        title = Translated(nameLocKey);
        if (title.empty()) title = gear->localizedName();
      }
    } else if (const ItemColor* colour = ItemColors().GetItemColor(id)) {
      if (single && title.empty()) title = GarageTranslate(colour->localizationKey);
    } else if (ModItems().IsModChestId(id)) {
      title = GarageTranslate("Mods/mod_chest");
    }
  }
  if (title.empty()) title = Translated(nameLocKey);
  if (hasPart) title = BikePartRarityTools::LocalizeRarity(title).value_or(title);
  return title;
}
