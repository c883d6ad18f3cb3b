#pragma once
// The details panel under each sled of the garage carousel: tier, power and maximum power, the
// rarity colour of each part slot, a sled icon, and a locked or equipped state with an equip
// animation that plays only on the change into Equipped.
#include <array>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikePartTypes.h"
#include "userdata/sections/Equipment.h"

class BikeDetails : public engine::Component {
 public:
  enum class State : int { Locked = 0, Equipped = 1, Normal = 2 };
  static constexpr std::array<BikePartType, 7> types = {BikePartType::Hood,  BikePartType::Bar,  BikePartType::Seat,
                                                        BikePartType::Track, BikePartType::Skis, BikePartType::Ecu,
                                                        BikePartType::Engine};
  static constexpr float kHiddenY = 2000.0f;

  engine::Handle<engine::Text> nameLabel, textToColor, rarity;
  LocalizationParamsManager nameParams, powerParams, maxPowerParams;
  std::array<engine::Handle<engine::Image>, 7> slotUpgrades{};
  engine::Handle<engine::Image> line, iconToColor;
  engine::Handle<engine::Transform> textNode;
  engine::Color normalColor = engine::Color::white(), lockedColor{0.5f, 0.5f, 0.5f, 1};
  engine::Handle<engine::GameObject> lockObject, equippedObject;
  engine::Handle<engine::Animator> animator;
  State previousState = State::Normal;
  float startingY = 0;
  // The sled icon of a tier in a rarity (the icon renderer's), and the saved equipment whose
  // stored sleds give the slots' rarities; either may be left empty.
  std::function<void(int tier, BikePartRarity rarity)> applyIcon;
  std::function<const ZarnNet::Glimra::UserData::Equipment*()> savedEquipment;

  void Awake() override;
  void Init(int tier, int power, BikePartRarity rarity, bool show, State state, int maxPower);
  void UpdateState(State state);
  void Show(bool show, bool equip);
  static engine::Color RarityColor(BikePartRarity rarity);
};
