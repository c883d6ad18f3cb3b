#pragma once
// The game's main button: one button that shows one of six status styles (an image each, the
// label colour following), with a pulsing glow that belongs to the proceed style. A screen
// sets the style with SetStatus, or switches the button's interactable flag and the disabled
// style follows within a frame; re-enabling brings back the last other style.
#include <array>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

// Sits on each status image: the sprite shown while that style is pressed.
class NormalizedButtonTargetImage : public engine::Component {
 public:
  engine::SpriteRef pressedImage;
};

// The glow's animation: a state named "Glow".
class GlowingButton : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  // Plays "Glow" when the animator's object is active; otherwise nothing.
  void Reset();
};

class NormalizedButton : public engine::Button {
 public:
  enum class Status { Proceed = 0, Positive = 1, Negative = 2, Secondary = 3, Tertiary = 4, Disabled = 5 };

  bool isGlowing = false;
  Status status = Status::Proceed;
  // Raised on a click (after the glow is hidden).
  engine::UIEvent<> onTouched;
  engine::Image* proceed = nullptr;
  GlowingButton* proceedGlow = nullptr;
  engine::Image* positive = nullptr;
  engine::Image* negative = nullptr;
  engine::Image* secondary = nullptr;
  engine::Image* tertiary = nullptr;
  engine::Image* disabled = nullptr;
  // Labels whose colour follows the status; null entries are skipped.
  std::vector<engine::Text*> updatedColorTexts;
  // The last status other than Disabled, restored when the button becomes interactable again.
  Status defaultStatus = Status::Proceed;

  // Stores the status, then ResetButton and ResetTextsColor.
  void SetStatus(Status s);
  // Shows the status: glow, interactable flag, the status's image as the target graphic with
  // its pressed sprite.
  void ResetButton();
  // Black labels for Proceed, white for every other status.
  void ResetTextsColor();
  void Glow();
  void StopGlow();

  // The image of a status (null when the template has none).
  engine::Image* ImageOf(Status s) const;
  // The label colour of a status.
  static engine::Color TextColorOf(Status s);

 protected:
  // Applies the status at once (the template's look before the first frame).
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnClicked();
  int clickListener_ = 0;
};
