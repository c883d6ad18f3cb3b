/*
 * Keeps the carousel's position as a fractional sled index and turns drags into a snap onto a
 * whole one. A gesture is a run of OnDragging calls closed by Snap, which picks the target; Update
 * then moves the row there frame by frame. Update also runs down the show/hide timer and reports a
 * resolution swap once the row rests on a new sled.
 */
#include "menuscene/SledScrollList.h"

#include <algorithm>
#include <cmath>

int32_t RoundHalfToEven(float value) {
  const float lower = std::floor(value);
  const float diff = value - lower;
  int32_t n = static_cast<int32_t>(lower);
  // 2.5 stays at 2 and 3.5 goes to 4.
  if (diff > 0.5f || (diff == 0.5f && n % 2 != 0)) ++n;
  return n;
}

namespace {
constexpr float kLast = static_cast<float>(SledScrollList::kTiers - 1);
}

int32_t SledScrollList::selection() const { return RoundHalfToEven(internalSelection); }

void SledScrollList::SetSelectedTier(int32_t tier) { internalSelection = static_cast<float>(tier - 1); }

void SledScrollList::OnDragging(float drag) {
  // -1 marks that no drag is under way, so the first call of a gesture records the sled it began
  // on.
  if (selectionAtDragStart == -1) selectionAtDragStart = static_cast<float>(selection());
  const float step = dragSensitivity * drag * dpiScale;
  if (step != 0) dragVelocity = step;
  internalSelection = std::clamp(internalSelection + step, 0.0f, kLast);
  snapTarget = -1;
}

int32_t SledScrollList::Snap() {
  // The cap limits a flick's reach: from 3.0 a fast one gives 3.55, which rounds to 4, the
  // neighbour.
  float candidate =
      static_cast<float>(RoundHalfToEven(internalSelection + std::clamp(dragVelocity * dragVelScale, -0.55f, 0.55f)));
  if (candidate == selectionAtDragStart) {
    const float displacement = internalSelection - selectionAtDragStart;
    const bool moved = std::fabs(displacement) > snapLimit;
    // A slow drag from 3 to 3.3 rounds back to 3, but 0.3 exceeds the 0.25 limit, so it still
    // moves on to 4.
    if (moved) candidate += displacement > 0 ? 1.0f : -1.0f;
    // Back to the same sled settles slowly.
    maxSnapSpeed = moved ? snapSpeed : snapSpeed / 10;
  }
  selectionAtDragStart = -1;
  candidate = std::clamp(candidate, 0.0f, kLast);
  snapTarget = candidate;
  return static_cast<int32_t>(candidate) + 1;
}

void SledScrollList::ScrollTo(int32_t tier, bool instant) {
  maxSnapSpeed = snapSpeed;
  const float target = std::clamp(static_cast<float>(tier - 1), 0.0f, kLast);
  if (instant) {
    internalSelection = target;
    snapTarget = -1;
  } else {
    snapTarget = target;
  }
}

void SledScrollList::SetShowAll(bool showAll, bool immediate) {
  if (showAll == showAllSleds) return;
  // Update takes off 0.2 a second, so the change lasts five seconds.
  showSledsTimer = immediate ? 0 : 1;
  showAllSleds = showAll;
}

float SledScrollList::aside(int32_t tier) const {
  if (shown(tier)) return 0;
  return tier < selectedTier() ? kAside : -kAside;
}

// Sleds being hidden stay active for the first half of the timer, so they can be seen moving
// aside.
bool SledScrollList::active(int32_t tier) const { return shown(tier) || showSledsTimer > 0.5f; }

float SledScrollList::easing() const { return std::clamp(showSledsTimer, 0.0f, 1.0f); }

std::optional<SledScrollList::ResolutionSwap> SledScrollList::Update(float frameTime, bool pointerDown, bool locked) {
  if (!locked) showSledsTimer = std::max(0.0f, showSledsTimer - 0.2f * frameTime);
  isScrolling = false;
  dragVelocity = dragVelocity > 0 ? std::max(0.0f, dragVelocity - frameTime) : std::min(0.0f, dragVelocity + frameTime);
  if (snapTarget >= 0) {
    const float step = std::min(maxSnapSpeed, snapSpeed) * frameTime;
    const float left = snapTarget - internalSelection;
    // The test for 0 ends the snap even when the frame time, and so the step, is 0.
    if (std::fabs(left) < step || left == 0) {
      internalSelection = snapTarget;
      snapTarget = -1;
      maxSnapSpeed = snapSpeed;
    } else {
      internalSelection += left > 0 ? step : -step;
      isScrolling = true;
    }
  }
  if (pointerDown) isScrolling = true;
  std::optional<ResolutionSwap> swap;
  // Waiting for rest and for the delay keeps sleds that merely pass by from being swapped.
  if (!isScrolling && resolutionUpdateTimer <= 0 && selectedTier() != previousSelectedTier) {
    resolutionUpdateTimer = kResolutionSwapDelay;
    swap = ResolutionSwap{previousSelectedTier, selectedTier()};
    previousSelectedTier = selectedTier();
  }
  resolutionUpdateTimer -= frameTime;
  return swap;
}
