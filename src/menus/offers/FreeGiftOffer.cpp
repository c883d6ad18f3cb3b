/*
 * Plays a gift box opening and shows the currency it gave. OpenGiftBox stores the result and
 * callback and sets the text before it fires the trigger; the animation's events then run
 * StartCurrencyAnimation and FinishGiftBoxAnimation, which rely on that stored state. Both drive
 * one shared tween over the currency group's alpha.
 */
#include "menus/offers/FreeGiftOffer.h"

#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UITweening.h"

std::optional<std::string> FreeGiftOffer::CurrencyTextOf(const RewardResult& result) {
  if (result.items.empty()) return std::nullopt;
  const RewardResult::ItemResult& first = result.items.front();
  // Later items are not looked at; a first item with soft 0 and hard 5 falls through to the hard
  // form.
  if (first.regularSoftCurrency >= 1) return "<sprite name=currency soft> " + std::to_string(first.regularSoftCurrency);
  if (first.regularHardCurrency >= 1) return "<sprite name=currency hard> " + std::to_string(first.regularHardCurrency);
  return std::nullopt;
}

void FreeGiftOffer::SetStatus(bool opened) {
  if (animator) animator->SetBool(kGiftOpened, opened);
  hasGiftBeenOpened = opened;
}

void FreeGiftOffer::ResetOffer() {
  if (animator) animator->SetBool(kGiftOpened, false);
}

void FreeGiftOffer::OpenGiftBox(const RewardResult& result, std::function<void()> finished) {
  rewardResult = result;
  onFinished = std::move(finished);
  // Without currency the previous text stays.
  if (const auto text = CurrencyTextOf(result); text && currencyText) currencyText->SetText(*text);
  if (animator) animator->SetTrigger(kOpenGiftBox);
}

void FreeGiftOffer::StartCurrencyAnimation() {
  if (currencyObject) currencyObject->SetActive(true);
  Fade(1, kFadeInSeconds, false, false);
  if (currencyAnimation) currencyAnimation->StartSequence();
}

void FreeGiftOffer::FinishGiftBoxAnimation() {
  if (animator) animator->SetBool(kGiftOpened, true);
  if (onFinished) onFinished();
  Fade(0, kFadeOutSeconds, true, true);
}

void FreeGiftOffer::Fade(float to, float seconds, bool sineOut, bool hideAtEnd) {
  // A fade still running is stopped first, or two tweens would write the same alpha.
  fade_.Kill();
  if (!currencyCanvasGroup) return;
  // Starting from the present alpha lets a fade out take over a half-done fade in without a jump.
  const float from = currencyCanvasGroup->alpha;
  engine::Handle<FreeGiftOffer> self(this);
  fade_ = engine::Tween::Create(seconds, [self, from, to](float t) {
            if (self && self->currencyCanvasGroup) self->currencyCanvasGroup->alpha = from + (to - from) * t;
          }).OnComplete([self, hideAtEnd] {
    if (self && hideAtEnd && self->currencyObject) self->currencyObject->SetActive(false);
  });
  if (sineOut) fade_.SetEase(engine::Ease::OutSine);
  fade_.Play();
}
