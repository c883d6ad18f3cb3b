/*
 * Fills a sled's details panel and switches its state. Init sets the texts, icon and rarity
 * colours, then calls Show for the position and UpdateState for the lock and equip marks.
 * UpdateState can also be called alone later, and it remembers the last state to detect a change.
 */
#include "race/presentation/compose/BikeDetails.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "garage/BikePart.h"
#include "garage/SledEquipment.h"

// A leading # is removed before parsing; text that does not parse gives white.
engine::Color BikeDetails::RarityColor(BikePartRarity rarity) {
  std::string hex = BikePartRarityTools::GetTextColor(rarity);
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  return ParseTableColor(hex).value_or(engine::Color::white());
}

// Must run before the first Show, which moves the node and would otherwise lose its laid-out
// height.
void BikeDetails::Awake() {
  if (textNode) startingY = textNode->localPosition().y;
}

void BikeDetails::Init(int tier, int power, BikePartRarity rarityValue, bool show, State state, int maxPower) {
  const auto* equipment = savedEquipment ? savedEquipment() : nullptr;
  const auto* bike = equipment ? equipment->FindBike(tier) : nullptr;
  for (size_t i = 0; i < types.size(); ++i) {
    // A slot without a stored part keeps its present colour.
    if (!slotUpgrades[i] || !bike) continue;
    if (const BikePart* part = BikeTools::GetPart(*bike, types[i])) slotUpgrades[i]->color = RarityColor(part->rarity);
  }
  maxPowerParams.SetParameterValue("0", std::to_string(maxPower));
  nameParams.SetParameterValue("TIER", std::to_string(tier));
  powerParams.SetParameterValue("0", std::to_string(power));
  // A locked sled is shown as Common, whatever rarity was passed.
  const BikePartRarity r = state == State::Locked ? BikePartRarity::Common : rarityValue;
  if (applyIcon) applyIcon(tier, r);
  const float b = r == BikePartRarity::Rare || r == BikePartRarity::Legendary ? 0.0f : 1.0f;
  if (iconToColor) iconToColor->color = engine::Color(b, b, b, 1);
  if (textToColor) textToColor->color = engine::Color(b, b, b, 1);
  if (rarity) {
    rarity->SetText("");
    rarity->color = RarityColor(r);
  }
  if (line) line->color = RarityColor(r);
  Show(show, true);
  UpdateState(state);
}

void BikeDetails::UpdateState(State state) {
  if (nameLabel) nameLabel->color = state == State::Locked ? lockedColor : normalColor;
  if (rarity) rarity->gameObject().SetActive(state != State::Locked);
  if (lockObject) lockObject->SetActive(state == State::Locked);
  if (equippedObject) equippedObject->SetActive(state == State::Equipped);
  // previousState starts as Normal, so a first Init with Equipped fires the trigger, and repeating
  // Equipped does not.
  if (state == State::Equipped && previousState != State::Equipped && animator) animator->SetTrigger("Equip");
  previousState = state;
}

void BikeDetails::Show(bool show, bool equip) {
  if (textNode) {
    engine::Vector3 p = textNode->localPosition();
    p.y = show ? startingY : kHiddenY;
    textNode->SetLocalPosition(p);
  }
  if (!equip && animator) animator->Play("Equip", 1.0f);
}
