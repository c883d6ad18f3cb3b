/*
 * Lays out test buttons for the garage popups on one screen and reports a sled choice on standard
 * output. The builder creates the rows from top to bottom: the sled choice, ten tiers for the
 * unlock button, and engine comparisons by rarity; the inventory pages are added last. Each button
 * captures the menu and calls one of its methods, which opens a popup or sets up the shared unlock
 * button that the builder stored in the menu.
 */
#include "app/dev/DevGarageMenu.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/dev/DevGarageInventory.h"
#include "app/dev/DevMenuScreens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/garage/DetailComparisonPopup.h"
#include "menus/garage/BikeSelectionPopup.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"

namespace {

// Flushed at once, so that a program reading the output through a pipe gets the line when the
// choice is made.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

engine::Handle<engine::GameObject> BuildDevGarageMenu() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevGarageMenu>(root, "DevGarageMenu");
  // The backdrop covers the whole layout but takes no raycasts, so it does not catch clicks
  // itself.
  DevMenuScreens::AddPanel(root->transform(), {.name = "Backdrop", .size = {1920, 1080}}, DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  DevMenuScreens::AddButton(root->transform(),
                            {.name = DevGarageMenu::kSledChoice, .position = {0, 300}, .size = {500, 110}},
                            [menu] { menu->OpenSledChoice(); });
  for (int tier = 1; tier <= 10; ++tier) {
    // Ten buttons centred on the screen: tier 1 is at -810 and tier 10 at -810 + 1620 = 810. With
    // a width of 170 and a step of 180 they stand 10 apart.
    const float x = -810 + 180 * static_cast<float>(tier - 1);
    engine::Button* button = DevMenuScreens::AddButton(
        root->transform(), {.name = "UpgradeUnlock_" + std::to_string(tier), .position = {x, 120}, .size = {170, 100}},
        [menu, tier] { menu->SetUpgradeUnlock(tier); });
    // Labelled by the tier: the object's name reads like a text key.
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Text>())
      label->SetText("Tier " + std::to_string(tier));
  }
  engine::RectTransform* host =
      widgets::Box(root->transform(), {.name = "UpgradeUnlockHost", .position = {0, -120}, .size = {600, 140}});
  // One unlock button serves all tiers; SetUpgradeUnlock gives it the tier that was clicked.
  menu->upgradeUnlock = UpgradeUnlockBikeButton::Build(*host);
  // The first tier's engines, one per rarity, against the fitted one.
  float x = -540;
  const std::pair<BikePartRarity, const char*> rarities[] = {{BikePartRarity::Common, "Common engine"},
                                                             {BikePartRarity::Rare, "Rare engine"},
                                                             {BikePartRarity::Epic, "Epic engine"},
                                                             {BikePartRarity::Legendary, "Legendary engine"}};
  for (const auto& [rarity, text] : rarities) {
    const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Engine, 1, rarity);
    // A rarity without a first-tier engine gets no button. As x moves on only after a button was
    // made, the row has no gap: with all four, the places are -540, -180, 180 and 540.
    if (!part) continue;
    // The click keeps the id and not the part's pointer, so it does not depend on how long the
    // part lives.
    const std::string id = part->id;
    engine::Button* button = DevMenuScreens::AddButton(
        root->transform(), {.name = "Compare_" + id, .position = {x, -250}, .size = {340, 100}},
        [menu, id] { menu->OpenComparison(id); });
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Text>()) label->SetText(text);
    x += 360;
  }
  // Called last, so that the hidden pages come after the buttons above and cover them when opened.
  DevGarageInventory::AddHosts(root->transform());
  return root;
}

}  // namespace

void DevGarageMenu::OpenSledChoice() {
  // The callback only prints the chosen value, so the choice changes nothing in the garage from
  // here.
  if (auto* popup = Popup<BikeSelectionPopup>::Open())
    popup->Init([](int32_t value) { Say("choice " + std::to_string(value)); }, 1, BikePartRarity::Common, true);
}

void DevGarageMenu::OpenComparison(const std::string& itemId) {
  if (auto* popup = Popup<DetailComparisonPopup>::Open()) popup->Init(itemId);
}

// Can be called again and again: each click sets the same button up for the new tier and then
// activates it. Before the builder has stored the button it does nothing.
void DevGarageMenu::SetUpgradeUnlock(int tier) {
  if (!upgradeUnlock) return;
  upgradeUnlock->Init(tier, false);
  upgradeUnlock->Activate();
}

void DevGarageMenu::Register() { UIResources::RegisterMenu<DevGarageMenu>(BuildDevGarageMenu); }
