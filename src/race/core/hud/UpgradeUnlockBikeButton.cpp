/*
 * Picks one of two garage offers for the tier a race asks for and routes its click to a hook in
 * RaceServices. Build makes both button groups once, hidden; Init shows at most one of them, and
 * Activate makes the buttons pressable. Since Init starts with Reset, which disables both buttons,
 * Activate has to follow each Init.
 */
#include "race/core/hud/UpgradeUnlockBikeButton.h"

#include <string>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/BikeUpgradeManager.h"
#include "race/RaceServices.h"
#include "userdata/sections/Equipment.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

namespace {

void SetStatus(NormalizedButton* button, NormalizedButton::Status status) {
  if (button) button->SetStatus(status);
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void UpgradeUnlockBikeButton::Reset() {
  state = State::Null;
  Show(bikeTierObject, false);
  Show(bikeUpgradeObject, false);
  SetStatus(bikeTierButton, NormalizedButton::Status::Disabled);
  SetStatus(bikeUpgradeButton, NormalizedButton::Status::Disabled);
}

void UpgradeUnlockBikeButton::Init(int32_t askedTier, bool forceNoDisplay) {
  // Clears the offer of an earlier Init first, so the early return below leaves nothing shown.
  Reset();
  if (forceNoDisplay) return;
  const auto& s = RaceServices::Get();
  const int32_t best = s.bestOwnedBikeTier ? s.bestOwnedBikeTier() : 1;
  // With best tier 2 and asked tier 3 the unlock offer shows for tier 3; with best tier 3 the test
  // fails and the upgrade check runs instead. Without the hook the best tier counts as 1.
  if (best < askedTier) {
    Show(bikeTierObject, true);
    tier = askedTier;
    sledTierParams.SetParameterValue("tier", std::to_string(askedTier), false);
    if (sledTierText) sledTierText->SetText(sledTierParams.Apply(kUnlockTerm));
    state = State::Unlock;
    return;
  }
  const int32_t equipped = s.playerEquipment ? s.playerEquipment().bikeTier : 1;
  if (BikeUpgrades().GetWorstEquipmentRarityForBike(equipped) != BikePartRarity::Legendary) {
    Show(bikeUpgradeObject, true);
    state = State::Upgrade;
  }
}

void UpgradeUnlockBikeButton::Activate() {
  SetStatus(bikeTierButton, NormalizedButton::Status::Positive);
  SetStatus(bikeUpgradeButton, NormalizedButton::Status::Positive);
}

void UpgradeUnlockBikeButton::OnClickUnlock() {
  // The tier is the one stored by Init's unlock branch; an unset hook makes the click do nothing.
  if (const auto& open = RaceServices::Get().openSledList) open(tier);
}

void UpgradeUnlockBikeButton::OnClickUpgrade() {
  if (const auto& open = RaceServices::Get().openSledGarage) open();
}

UpgradeUnlockBikeButton* UpgradeUnlockBikeButton::Build(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "UpgradeUnlockBikeButton", .stretch = widgets::Insets{}});
  auto* button = root->gameObject().AddComponent<UpgradeUnlockBikeButton>();
  // A parent whose width is still 0 would give buttons of no width, so 400 by 120 is used then.
  const engine::Vector2 size = parent.rect().size().x > 0 ? parent.rect().size() : engine::Vector2{400, 120};
  engine::RectTransform* unlock = widgets::Box(*root, {.name = "BikeTier", .stretch = widgets::Insets{}});
  auto tierParts =
      WidgetTemplates::BuildNormalizedButton(*unlock, "BikeTierButton", "", NormalizedButton::Status::Disabled, size);
  button->bikeTierButton = tierParts.button;
  button->sledTierText = tierParts.label;
  button->bikeTierObject = &unlock->gameObject();
  engine::RectTransform* upgrade = widgets::Box(*root, {.name = "BikeUpgrade", .stretch = widgets::Insets{}});
  button->bikeUpgradeButton = WidgetTemplates::BuildNormalizedButton(*upgrade, "BikeUpgradeButton",
                                                                     LocalizationManager::GetTranslation(kUpgradeTerm),
                                                                     NormalizedButton::Status::Disabled, size)
                                  .button;
  button->bikeUpgradeObject = &upgrade->gameObject();
  button->bikeTierButton->onClick.AddListener([button] { button->OnClickUnlock(); });
  button->bikeUpgradeButton->onClick.AddListener([button] { button->OnClickUpgrade(); });
  // Runs last because Reset skips null pointers: only now that the groups and buttons are assigned
  // can it hide and disable them.
  button->Reset();
  return button;
}
