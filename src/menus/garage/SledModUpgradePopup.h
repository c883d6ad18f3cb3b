#pragma once
// One sled mod, to equip, unequip or upgrade with mod coins: its card, the passive stat now and
// at the next level, and for the roll cage and the nitro tank their extra stat. The upgrade
// button follows the cards held alone; short of mod coins the upgrade opens the store's
// buy-more-mod-coins offers instead. Buttons "UpgradeButton", "EquipButton", "UnequipButton",
// "CloseButton".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class GarageModsCardSmall;
class ModItem;
class UIDeck;

class SledModUpgradePopup : public Popup<SledModUpgradePopup> {
 public:
  static constexpr float kDisabledAlpha = 0.45f;

  GarageModsCardSmall* modCard = nullptr;
  UIDeck* equipState = nullptr;  // "equip", "unequip", "nothing"
  engine::Text* upgradeCostLabel = nullptr;
  engine::Image* coinIcon = nullptr;
  engine::Text* descriptionLabel = nullptr;
  engine::Text* modCoinsLabel = nullptr;
  engine::GameObject* passiveStat = nullptr;
  engine::Text* passiveStatHeader = nullptr;
  UIDeck* currentStatIcon = nullptr;
  engine::Text* currentStatLabel = nullptr;
  UIDeck* nextStatIcon = nullptr;
  engine::Text* nextStatLabel = nullptr;
  engine::GameObject* extraStat = nullptr;
  engine::Text* extraStatHeader = nullptr;
  engine::Text* extraCurrentLabel = nullptr;
  engine::Text* extraNextLabel = nullptr;
  engine::Button* upgradeButton = nullptr;

  void Setup(std::shared_ptr<ModItem> mod, std::function<void()> onClose);
  void OnClickEquip();
  void OnClickUnequip();
  void OnClickUpgrade();
  void OnClickBackButton() override;
  void OnModWasUpgraded();
  void SetPassiveStats();
  const std::shared_ptr<ModItem>& mod() const { return mod_; }

  // The level after L, within 1..maxLevel; 1 when the cost table is empty (no maximum).
  static int32_t NextLevel(int32_t level, int32_t maxLevel);
  // The roll cage's hit points at a level: 1 at level 1 up to maximumHitPoints at level 10,
  // rounded half to even.
  static int32_t RollCageHitPoints(int32_t level, int32_t maximumHitPoints);
  // The nitro tank's capacity with the tank mod at an effect scale.
  static float NitroTankCapacity(float maxNitro, float sizeMultiplier, float effectLevelScale);

  // "modpopup ID level L cost C upgrade on|off extra A->B|none" for the popup on top ("modpopup
  // none" without one).
  static std::string StatusLine();

  static void RegisterTemplate();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  std::shared_ptr<ModItem> mod_;
  std::function<void()> onClose_;
  int listener_ = 0;
};
