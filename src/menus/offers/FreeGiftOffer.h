#pragma once
// A free offer's gift box: opening it fires the box's animation, whose two events show the
// currency it gave (a fade in and the currency's tween sequence) and then mark the box opened,
// report back and fade the currency out. The box's animation, with the moments of its events,
// belongs to the layout.
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/tween/Tween.h"
#include "userdata/Reward.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine
class UITweeningSeq;

class FreeGiftOffer : public engine::Component {
 public:
  static constexpr const char* kGiftOpened = "GiftOpened";
  static constexpr const char* kOpenGiftBox = "OpenGiftBox";
  static constexpr float kFadeInSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.5f;

  engine::Animator* animator = nullptr;
  UITweeningSeq* currencyAnimation = nullptr;
  engine::GameObject* currencyObject = nullptr;
  engine::CanvasGroup* currencyCanvasGroup = nullptr;
  engine::Text* currencyText = nullptr;
  RewardResult rewardResult;
  std::function<void()> onFinished;
  bool hasGiftBeenOpened = false;

  void SetStatus(bool opened);
  void ResetOffer();
  // The currency text comes from the result's first item; the box opens in every case.
  void OpenGiftBox(const RewardResult& result, std::function<void()> finished);
  // The opening animation's events.
  void StartCurrencyAnimation();
  void FinishGiftBoxAnimation();
  // "<sprite name=currency soft> N" for a first item of regular soft currency, else the hard
  // form; none without either.
  static std::optional<std::string> CurrencyTextOf(const RewardResult& result);

 protected:
  void OnDestroy() override { fade_.Kill(); }

 private:
  void Fade(float to, float seconds, bool sineOut, bool hideAtEnd);
  engine::Tween fade_;
};
