#pragma once
// The end-of-race offer to multiply the race's soft currency by watching an advert. It only
// answers which button decided (Yes after a completed advert, No otherwise); the rewards layer
// applies the multiplier. A refusal starts the profile's refusal timer.
#include <cstdint>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class NormalizedButton;

class RewardedAdPopup : public Popup<RewardedAdPopup> {
 public:
  static constexpr const char* kPlacement = "career_endrace_menu_reward_popup";

  engine::Text* messageText = nullptr;
  engine::Text* currencyText = nullptr;
  engine::Text* currencyMultipliedText = nullptr;
  engine::GameObject* currencyObject = nullptr;
  engine::GameObject* currencyMultipliedObject = nullptr;
  NormalizedButton* yesButton = nullptr;
  NormalizedButton* noButton = nullptr;
  engine::GameObject* loadingSpinner = nullptr;

  // Opens and fills the popup; resolves with DialogResult Yes or No (as int), never fails.
  static Tessolt::Promise<int32_t> Show(int32_t currency, int32_t multiplier);
  void Init(int32_t currency, int32_t multiplier);
  void OnClickYes();
  void OnClose();
  // As No, only while No can be pressed (not during the advert).
  void OnClickBackButton() override;

  static void RegisterTemplate();

 protected:
  void OnDestroy() override;

 private:
  void Settle(int32_t button);
  Tessolt::Deferred<int32_t> deferred_;
  bool settled_ = false;
};
