/*
 * Keeps a button's image, glow, label colour and interactable flag in step with one status.
 * ResetButton and ResetTextsColor derive the look from the status and run together when it
 * changes. Update works the other way, from the flag to the status. Since ResetButton also writes
 * the flag, the two agree afterwards and Update stays idle until one of them is altered.
 */
#include "ui/widgets/NormalizedButton.h"

#include "core/GameObject.h"

using engine::Color;
using engine::Image;

void GlowingButton::Reset() {
  if (animator && animator->gameObject().activeInHierarchy()) animator->Play("Glow");
}

Image* NormalizedButton::ImageOf(Status s) const {
  switch (s) {
    case Status::Proceed:
      return proceed;
    case Status::Positive:
      return positive;
    case Status::Negative:
      return negative;
    case Status::Secondary:
      return secondary;
    case Status::Tertiary:
      return tertiary;
    case Status::Disabled:
      return disabled;
  }
  return nullptr;
}

Color NormalizedButton::TextColorOf(Status s) { return s == Status::Proceed ? Color::black() : Color::white(); }

void NormalizedButton::SetStatus(Status s) {
  status = s;
  ResetButton();
  ResetTextsColor();
}

void NormalizedButton::ResetButton() {
  if (proceedGlow) proceedGlow->gameObject().SetActive(isGlowing);
  SetInteractable(status != Status::Disabled);
  Image* shown = ImageOf(status);
  // Images are compared, not statuses, so an image shared by two statuses stays active for either.
  // If the status has no image, all the others are hidden.
  for (Status s :
       {Status::Proceed, Status::Positive, Status::Negative, Status::Secondary, Status::Tertiary, Status::Disabled})
    if (Image* img = ImageOf(s)) img->gameObject().SetActive(img == shown);
  if (shown) {
    // The image left behind keeps no swapped sprite for when it shows again.
    if (Image* old = image(); old && old != shown) old->overrideSprite = nullptr;
    // The target and its pressed sprite are set before ApplyState, so that it works with the new
    // image.
    targetGraphic = shown;
    const auto* target = shown->GetComponent<NormalizedButtonTargetImage>();
    spriteState.pressedSprite = target ? target->pressedImage : nullptr;
    ApplyState();
  }
  // Disabled is not remembered: a Negative button that is disabled and enabled again returns to
  // Negative.
  if (status != Status::Disabled) defaultStatus = status;
}

void NormalizedButton::ResetTextsColor() {
  const Color c = TextColorOf(status);
  for (engine::Text* t : updatedColorTexts)
    if (t) t->color = c;
}

void NormalizedButton::Glow() {
  if (proceedGlow) proceedGlow->Reset();
  isGlowing = true;
  ResetButton();
}

void NormalizedButton::StopGlow() {
  isGlowing = false;
  ResetButton();
}

void NormalizedButton::Awake() {
  ResetButton();
  ResetTextsColor();
  transition = Transition::SpriteSwap;
  clickListener_ = onClick.AddListener([this] { OnClicked(); });
}

void NormalizedButton::Start() {}

void NormalizedButton::Update() {
  // The style follows the interactable flag a screen sets.
  if (interactable() && status == Status::Disabled) {
    status = defaultStatus;
    ResetButton();
    ResetTextsColor();
  } else if (!interactable() && status != Status::Disabled) {
    status = Status::Disabled;
    ResetButton();
    ResetTextsColor();
  }
}

void NormalizedButton::OnDestroy() { onClick.RemoveListener(clickListener_); }

void NormalizedButton::OnClicked() {
  // Only the object is hidden. isGlowing keeps its value, so if it is true the next ResetButton
  // shows the glow again.
  if (proceedGlow) proceedGlow->gameObject().SetActive(false);
  onTouched.Invoke();
}
