/*
 * Builds and fills one part card. Make lays out the widgets once and keeps them in the component;
 * Init then tints the frame, corner and label with one rarity colour and passes the five stats
 * through SetupStat. Both loops find a row by the stat's enum value, so they have to cover the
 * same stats, and a value of 5 or more would fall outside the array.
 */
#include "menus/garage/BikeUpgradePopupItem.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "menus/garage/InventoryBikePartStat.h"
#include "ui/widgets/WidgetArt.h"

void BikeUpgradePopupItem::Init(const ZarnNet::Glimra::UserData::Equipment::Bike& sled, const BikePart& part) {
  const engine::Color colour = GarageRarityColor(part.rarity);
  if (corner) corner->color = colour;
  if (frame) frame->color = colour;
  if (rarityLabel) {
    rarityLabel->SetText(BikePartRarityTools::GetLocalizedRarity(part.rarity, true));
    rarityLabel->color = colour;
  }
  const BikePart* fitted = BikeTools::GetPart(sled, part.type);
  for (BikePartStat stat : {BikePartStat::Speed, BikePartStat::Acceleration, BikePartStat::Traction,
                            BikePartStat::Handling, BikePartStat::Weight})
    SetupStat(stat, part, fitted, true, true);
}

void BikeUpgradePopupItem::SetupStat(BikePartStat stat, const BikePart& part, const BikePart* fitted, bool showStats,
                                     bool showDifference) {
  InventoryBikePartStat* row = stats[static_cast<size_t>(stat)];
  if (!row) return;
  // The row is switched on before Setup because an earlier part without this stat may have left it
  // hidden. The last line then decides whether it stays.
  row->gameObject().SetActive(true);
  row->Setup(stat, &part, fitted, showStats, showDifference);
  row->gameObject().SetActive(PartStatValue(part, stat) != 0);
}

BikeUpgradePopupItem* BikeUpgradePopupItem::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "BikeUpgradePopupItem", .size = {400, 380}});
  auto* card = root->gameObject().AddComponent<BikeUpgradePopupItem>();
  card->frame = widgets::Panel(*root, {.sprite = "garage_card_frame"});
  card->corner = widgets::Panel(
      *widgets::Box(*root, {.name = "Corner", .anchor = {0, 1}, .position = {30, -30}, .size = {60, 60}}),
      {.sprite = "garage_card_corner"});
  card->rarityLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Rarity", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {360, 50}}),
      {.fontSize = 30, .bold = true});
  // Rows 50 apart starting at 60 land at 60, 10, -40, -90 and -140, inside the card's half height
  // of 190.
  float y = 60;
  for (BikePartStat stat : {BikePartStat::Speed, BikePartStat::Acceleration, BikePartStat::Traction,
                            BikePartStat::Handling, BikePartStat::Weight}) {
    card->stats[static_cast<size_t>(stat)] = InventoryBikePartStat::Make(*root, stat, y);
    y -= 50;
  }
  return card;
}
