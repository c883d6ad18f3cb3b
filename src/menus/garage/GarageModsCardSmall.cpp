/*
 * Builds a small mod card in code and fills its texts. Make creates a deck with the boxes normal,
 * empty, hidden and back, and puts the labels in normal. Setup stores the mod and comes first,
 * because showRarityLable and ShowGain do nothing without one.
 */
#include "menus/garage/GarageModsCardSmall.h"

#include <string>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/mods/ModItem.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"

GarageModsCardSmall* GarageModsCardSmall::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = {220, 300}});
  auto* card = root->gameObject().AddComponent<GarageModsCardSmall>();
  engine::RectTransform* deck = widgets::Box(*root, {.name = "Content", .stretch = widgets::Insets{}});
  card->content = deck->gameObject().AddComponent<UIDeck>();
  // Matches the name of the normal box below, as the "empty" state in Setup matches another box,
  // so keep these names in step.
  card->content->defaultState = "normal";
  engine::RectTransform* normal = widgets::Box(*deck, {.name = "normal", .stretch = widgets::Insets{}});
  widgets::Panel(*normal, {.sprite = "button_secondary", .color = {0.2f, 0.3f, 0.45f, 1}});
  card->header = widgets::Label(
      *widgets::Box(*normal, {.name = "Header", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {200, 60}}),
      {.fontSize = 26, .bold = true});
  card->level = widgets::Label(*widgets::Box(*normal, {.name = "Level", .position = {0, 30}, .size = {200, 40}}),
                               {.fontSize = 24});
  card->rarity = widgets::Label(*widgets::Box(*normal, {.name = "Rarity", .position = {0, -20}, .size = {200, 40}}),
                                {.fontSize = 24});
  card->progress = widgets::Label(
      *widgets::Box(*normal, {.name = "Progress", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {200, 40}}),
      {.fontSize = 24});
  card->gain = widgets::Label(
      *widgets::Box(*normal, {.name = "Gain", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {200, 40}}),
      {.fontSize = 30, .bold = true, .color = {0.4f, 1, 0.4f, 1}});
  // This box and the next two start inactive, leaving normal as the one visible at first.
  widgets::Box(*deck, {.name = "empty", .stretch = widgets::Insets{}, .active = false});
  widgets::Box(*deck, {.name = "hidden", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*widgets::Box(*deck, {.name = "back", .stretch = widgets::Insets{}, .active = false}),
                 {.sprite = "button_secondary", .color = {0.1f, 0.15f, 0.3f, 1}});
  return card;
}

void GarageModsCardSmall::Setup(const std::shared_ptr<ModItem>& mod) {
  // Stored even when null, so an emptied card forgets its previous mod and later ShowGain calls
  // return early.
  mod_ = mod;
  if (!mod_) {
    if (content) content->SetState("empty");
    return;
  }
  if (header) header->SetText(mod_->displayName());
  if (level) level->SetText(mod_->levelString());
  if (progress) progress->SetText(mod_->upgradeProgressString());
  // Clears the gain left from an earlier use of the card; ShowGain fills it again.
  if (gain) gain->SetText("");
}

// Setup does not touch the rarity label, so call this after Setup whenever the card gets another
// mod.
void GarageModsCardSmall::showRarityLable() {
  if (mod_ && rarity) rarity->SetText(mod_->rarityString());
}

// An amount of 25 shows as "+25". The text is set at once, and the next Setup with a mod removes
// it.
void GarageModsCardSmall::ShowGain(int32_t amount, float) {
  if (!mod_) return;
  if (gain) gain->SetText("+" + std::to_string(amount));
}
