#pragma once
// The rewind view, a panel of the racing HUD: the frozen game view as its background (the game
// camera draws into a render target that stays on the GPU, shown fading to greyscale), the
// timeline slider, and the rewind, close and buy-more buttons with their messages. It reads the
// rewind every frame and hands its operations the slider's position. The HUD root owns it and
// gives it the pointer, its rectangles and the racing HUD's buttons; Show and Hide are what the
// rewind calls (Attach wires them).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderTexture.h"
#include "race/core/Rewind.h"

namespace engine {
class Camera;
}

// The timeline control: a value from 0 (the start) to 1 (the present) that follows the finger.
class RewindSlider {
 public:
  float scrollSpeed = 1;
  // The whole timeline and the area that accepts drags, in the HUD's pixels.
  engine::Rect fillTransform;
  engine::Rect touchSurfaceTransform;
  bool isScrolling = false;
  float m_currentValue = 1;
  float targetValue = 1;
  std::function<void(float)> onDragStart, onDragEnd;

  float value() const { return m_currentValue; }
  void value(float v) { m_currentValue = targetValue = v; }
  // The filled part's right edge, as a share of the timeline.
  float fillAmount() const { return m_currentValue; }
  // One frame: the pointer (the first touch, or the mouse while its button is held) in the HUD's
  // pixels, none without one.
  void Tick(std::optional<engine::Vector2> pointer, float unscaledDeltaTime);
};

class HUDRewind {
 public:
  // The racing HUD's buttons, as this view switches them off while open.
  struct RacingButtons {
    bool pauseActive = true, rewindEnabled = true, loginActive = false;
  };

  RewindSlider slider;
  float greyscaleTint = 0, targetTint = 0;
  bool isActive = false;
  // What the view shows this frame.
  bool rewindButtonShown = false, buyMoreButtonShown = false, slideToRewindShown = false, invalidPositionShown = false;
  std::string invalidPositionTerm;
  std::string rewindsText;
  // The game camera draws here while the view is open; the background shows it as it is (kept
  // between openings at one screen size, so opening allocates nothing).
  engine::RenderTextureRef renderTexture;
  RacingButtons* racingButtons = nullptr;
  // Without racingButtons: the racing HUD's own buttons, read and written through these.
  std::function<RacingButtons()> readButtons;
  std::function<void(const RacingButtons&)> writeButtons;
  bool wasPauseButtonEnabled = false, wasRewindButtonEnabled = false, wasLoginButtonEnabled = false;

  // Unset: the current mode's race camera's camera, its rewind, the game's wallet.
  std::function<engine::Camera*()> gameCamera;
  std::function<Rewind*()> rewind;
  std::function<int64_t()> rewindAmount;
  // The tutorial overlay's hide (the rewind onboarding), when one shows.
  std::function<void()> hideTutorial;

  HUDRewind();
  // Makes this the rewind's view: it shows and hides this, reads and sets the slider.
  void Attach(Rewind& r);

  bool isSliderScrolling() const { return slider.isScrolling; }
  float normalizedRewindPosition() const { return slider.value(); }
  void normalizedRewindPosition(float v) { slider.value(v); }
  engine::Camera* camera() const;

  void Show();
  void Hide();
  void OnClickRewind();
  void OnClickClose();
  void OnClickBuyMore();
  void OnStartScrolling(float value);
  void OnStopScrolling(float value);
  // After the frame's other work, on unscaled time.
  void Tick(std::optional<engine::Vector2> pointer, float unscaledDeltaTime);

 private:
  Rewind* currentRewind() const;
  void RefreshRewindsText();

  // Gone with the view: a store popup closing after the race has ended finds it expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
