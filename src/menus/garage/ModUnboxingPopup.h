#pragma once
// What an opened mod chest gave: the chest springs open, the mod cards fly out one after the
// other and turn face up, each counts up its gained cards, and the mod coins pour out and are
// counted. It only shows: the content has been credited before it opens. The onboarding chest
// keeps its cards' order and ends with a guided close.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "garage/mods/ModChestData.h"
#include "garage/mods/ModChestInstance.h"
#include "core/Routine.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class RawImage;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class GarageModsCardSmall;
class ModChestAnimation;
class ModCoinsAnimation;

class ModUnboxingPopup : public Popup<ModUnboxingPopup> {
 public:
  // Seconds from the end of the opening transition.
  struct Delays {
    std::vector<float> flight, gain;
    float coins = 0;
    float guidedEnding = 0;
  };
  static Delays DelaysFor(int32_t cards);

  engine::RectTransform* cardRow = nullptr;
  engine::Transform* cardSpawnPoint = nullptr;
  engine::RawImage* openChestImage = nullptr;
  engine::RawImage* readyChestImage = nullptr;
  ModChestAnimation* chestAnimation = nullptr;
  ModCoinsAnimation* coinsAnimation = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* title = nullptr;

  bool isOnboardingChest = false;
  std::string chestId;
  ModChestContent content;
  std::vector<GarageModsCardSmall*> cards;
  std::function<void()> onCloseUnboxing;

  static ModUnboxingPopup* ShowPopup(const std::string& chestId, const ModChestContent& content);
  static ModUnboxingPopup* ShowPopup(const std::shared_ptr<ModChestInstance>& chest, const ModChestContent& content);

  void Init(const std::string& kindId, const ModChestContent& chestContent);
  void OnEnter() override;
  void StartUnboxingAnimation();
  void DoOnboardingAnimation(float delay);
  void OnClickOK();
  void OnClickBackButton() override { OnClickOK(); }

  // "unboxing KIND cards N coins C shown X" for the open popup, else "unboxing none".
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void OnDestroy() override;

 private:
  engine::Routine GuidedEnding(float delay);
};
