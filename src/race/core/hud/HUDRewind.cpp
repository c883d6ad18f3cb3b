/*
 * Runs the rewind view: it points the race camera at a render target, moves the timeline slider
 * and decides each frame which buttons and messages show. The rewind opens and closes it through
 * the callbacks set in Attach, and the button handlers pass the player's choice back to that
 * rewind. Show saves the racing buttons' state and Hide restores it, so the two have to come in
 * pairs. In between, Tick advances the slider first and then derives the visible parts from its
 * position.
 */
#include "race/core/hud/HUDRewind.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/render/Camera.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "race/core/GameMode.h"
#include "race/RaceServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

// The value eases towards the finger instead of jumping, and the drag callbacks fire on the frames
// where dragging begins or ends, found by comparing with last frame's isScrolling.
void RewindSlider::Tick(std::optional<engine::Vector2> pointer, float unscaledDeltaTime) {
  const engine::Rect& surface = touchSurfaceTransform;
  // Left and bottom edges belong to the surface, right and top do not.
  const bool dragging = pointer && pointer->x >= surface.xMin() && pointer->x < surface.xMax() &&
                        pointer->y >= surface.yMin() && pointer->y < surface.yMax();
  if (dragging) {
    const float width = fillTransform.width;
    // The touch surface may reach past the timeline, hence the clamp. With the timeline at x 100
    // and 500 wide, a pointer at 350 gives 0.5.
    targetValue = width > 0 ? std::clamp((pointer->x - fillTransform.x) / width, 0.0f, 1.0f) : 0.0f;
  }
  // f is the share of the remaining gap closed this frame: width 40, speed 1 and 0.0125 s give
  // 0.5, so 1 heading for 0.2 becomes 0.6. From 1 upwards the value lands on the target without
  // overshooting.
  const float f = fillTransform.width * scrollSpeed * unscaledDeltaTime;
  m_currentValue = f >= 1 ? targetValue : m_currentValue + (targetValue - m_currentValue) * std::max(f, 0.0f);
  if (dragging && !isScrolling && onDragStart) onDragStart(m_currentValue);
  if (!dragging && isScrolling && onDragEnd) onDragEnd(m_currentValue);
  isScrolling = dragging;
}

// The callbacks capture this, so the view has to stay at one address; a copy would still call the
// first object.
HUDRewind::HUDRewind() {
  slider.onDragStart = [this](float v) { OnStartScrolling(v); };
  slider.onDragEnd = [this](float v) { OnStopScrolling(v); };
}

void HUDRewind::Attach(Rewind& r) {
  r.view.show = [this] { Show(); };
  r.view.hide = [this] { Hide(); };
  r.view.position = [this] { return normalizedRewindPosition(); };
  r.view.setPosition = [this](float v) { normalizedRewindPosition(v); };
}

engine::Camera* HUDRewind::camera() const {
  if (gameCamera) return gameCamera();
  GameMode* mode = GameMode::current();
  if (!mode || !mode->level || !mode->level->raceCamera) return nullptr;
  return mode->level->raceCamera->gameObject().GetComponent<engine::Camera>();
}

Rewind* HUDRewind::currentRewind() const {
  if (rewind) return rewind();
  return GameMode::current() ? GameMode::current()->rewind.get() : nullptr;
}

void HUDRewind::RefreshRewindsText() {
  rewindsText = std::to_string(rewindAmount ? rewindAmount() : PlayerData().wallet().rewindAmount());
}

void HUDRewind::Show() {
  engine::Camera* cam = camera();
  if (!cam) {
    engine::Log::Error("Can't enable Rewind hud without a game camera.");
    return;
  }
  const int width = std::max(1, cam->pixelWidth), height = std::max(1, cam->pixelHeight);
  if (!renderTexture || renderTexture->width() != width || renderTexture->height() != height) {
    renderTexture = std::make_shared<engine::RenderTexture>(width, height, 1);
    renderTexture->name = "TargetTexture";
  }
  // The background samples this target directly: nothing is read back to the CPU.
  cam->targetTexture = renderTexture;
  targetTint = 1;
  // Sets current and target together, so the view opens at the present without a glide.
  slider.value(1);
  if (racingButtons || readButtons) {
    const RacingButtons was = racingButtons ? *racingButtons : readButtons();
    wasPauseButtonEnabled = was.pauseActive;
    wasRewindButtonEnabled = was.rewindEnabled;
    wasLoginButtonEnabled = was.loginActive;
    if (racingButtons)
      *racingButtons = RacingButtons{false, false, false};
    else if (writeButtons)
      writeButtons(RacingButtons{false, false, false});
  }
  RefreshRewindsText();
  isActive = true;
}

void HUDRewind::Hide() {
  // Without this guard a Hide before the first Show would write the initial saved states, all
  // false, to the racing buttons.
  if (!isActive) return;
  if (engine::Camera* cam = camera(); cam && cam->targetTexture == renderTexture) cam->targetTexture = nullptr;
  greyscaleTint = targetTint = 0;
  const RacingButtons was{wasPauseButtonEnabled, wasRewindButtonEnabled, wasLoginButtonEnabled};
  if (racingButtons)
    *racingButtons = was;
  else if (writeButtons)
    writeButtons(was);
  isActive = false;
}

void HUDRewind::OnClickRewind() {
  Rewind* r = currentRewind();
  if (r && r->canRewind()) r->RewindToPositionAndClose();
}

void HUDRewind::OnClickClose() {
  if (Rewind* r = currentRewind()) r->RevertToCurrentPositionAndClose();
}

void HUDRewind::OnClickBuyMore() {
  // The new balance shows once the store's popup has gone.
  std::weak_ptr<int> alive = alive_;
  if (const auto& open = RaceServices::Get().openBuyMoreRewind)
    open([this, alive] {
      if (!alive.expired()) RefreshRewindsText();
    });
}

void HUDRewind::OnStartScrolling(float) {
  if (hideTutorial) hideTutorial();
}

// Moves the target alone, so the slider glides to the closest valid position over the next frames.
void HUDRewind::OnStopScrolling(float value) {
  Rewind* r = currentRewind();
  slider.targetValue = r ? r->GetClosestValidScrollPosition(value) : value;
}

void HUDRewind::Tick(std::optional<engine::Vector2> pointer, float unscaledDeltaTime) {
  if (!isActive) return;
  slider.Tick(pointer, unscaledDeltaTime);
  // Half a second of real time for a full fade, also while the game's time stands still.
  const float step = 2 * unscaledDeltaTime;
  greyscaleTint = greyscaleTint < targetTint ? std::min(targetTint, greyscaleTint + step)
                                             : std::max(targetTint, greyscaleTint - step);

  const Rewind* r = currentRewind();
  const Rewind::RewindState state = r ? r->GetAvailableState() : Rewind::RewindState::Disabled;
  // Easing may never land exactly on the target, so a gap of up to 0.01 counts as arrived.
  const bool settled = !slider.isScrolling && std::fabs(slider.value() - slider.targetValue) <= 0.01f;
  const bool atEnd = std::fabs(slider.value() - 1) <= 0.01f;
  const bool moved = settled && !atEnd;
  slideToRewindShown = atEnd;
  if (state == Rewind::RewindState::CanRewind) {
    rewindButtonShown = moved;
    buyMoreButtonShown = false;
    invalidPositionShown = false;
    return;
  }
  rewindButtonShown = false;
  buyMoreButtonShown = state == Rewind::RewindState::ErrorNoRewinds;
  // Running out of rewinds is announced even at the present or during a drag; the other reasons
  // wait until the slider has settled elsewhere.
  invalidPositionShown = moved || state == Rewind::RewindState::ErrorNoRewinds;
  switch (state) {
    case Rewind::RewindState::ErrorTooCloseToStart:
      invalidPositionTerm = "HUD/Rewind/TooCloseToStart";
      break;
    case Rewind::RewindState::ErrorNoRewinds:
      invalidPositionTerm = "HUD/Rewind/OutOfRewinds";
      break;
    default:
      invalidPositionTerm = "HUD/Rewind/InvalidPosition";
      break;
  }
}
