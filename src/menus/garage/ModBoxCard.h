#pragma once
// One chest slot of the mod box tab: the chest's picture, state, timer and status, its clocks and
// pulsing border. A tap opens a ready chest, starts a waiting one's countdown (one at a time) or
// offers to open it now for hard currency or, while it counts down, an advert.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "garage/mods/ModChestInstance.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
class Transform;
}  // namespace engine
class ModBoxPanel;
class ModChestSpriteList;
class UIDeck;

// The chest pictures, read once from the content folder (an empty list when it cannot be read).
const ModChestSpriteList& ChestSpriteList();

class ModBoxCard : public engine::Component {
 public:
  engine::Text* statusLabel = nullptr;
  engine::Text* timerLabel = nullptr;
  engine::Text* trophyLabel = nullptr;
  UIDeck* contentState = nullptr;     // "active", "empty"
  UIDeck* backgroundState = nullptr;  // "ready", "victory", "active", "normal"
  UIDeck* statusState = nullptr;      // "normal", "trophy", "watch_ad"
  engine::RawImage* chestIcon = nullptr;
  engine::Image* border = nullptr;
  engine::Button* cardButton = nullptr;
  engine::GameObject* trophy = nullptr;
  engine::GameObject* timerGroup = nullptr;
  std::vector<engine::Transform*> clockHands;
  float clockSpeed = 30;
  float clockGearRatio = 60;
  engine::Image* simpleClock = nullptr;
  engine::GameObject* advancedClock = nullptr;

  std::shared_ptr<ModChestInstance> chest;
  ModBoxPanel* panel = nullptr;
  bool canOpenChest = false;
  bool isDummyObject = false;
  bool disablePayConfirmPopup = false;

  // Border brightness b = 0.3 + 0.7 t, t the ping-pong of 2 x seconds.
  static float BorderBrightness(float seconds);
  // Hand i's turn about z in degrees at the given seconds.
  static float ClockHandAngle(int32_t hand, float seconds, float speed, float gearRatio);

  // A card under parent whose button is "ModBoxCard_<slot>".
  static ModBoxCard* Make(engine::Transform& parent, int32_t slot);
  void Init(const std::shared_ptr<ModChestInstance>& modChest, ModBoxPanel* owner, bool dummy);
  void RefreshContent();
  void RefreshIcon();
  void OnClickCard();
  void PayToUnlockNow();
  void DisablePayConfirmPopup() { disablePayConfirmPopup = true; }
  const std::shared_ptr<ModChestInstance>& modChest() const { return chest; }
  // "waiting", "unlocking", "ready", "victory" or "empty".
  std::string stateName() const;

 protected:
  void Update() override;

 private:
  // Opens the chest, shows what it gave, forgets it and has the panel build its list again.
  void OpenAndShow();
};
