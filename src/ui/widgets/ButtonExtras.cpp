/*
 * Gives three button companions their timing and first state. A press starts a routine that
 * reveals the options after the hold time, and a release stops it; the mark remembers that a
 * caller has set it; the idle animation loops in a routine until a flag ends it.
 */
#include "ui/widgets/ButtonExtras.h"

#include "foundation/util/SharedRandom.h"

void ListItemOptionClicker::Awake() {
  if (optionsNode) optionsNode->SetActive(false);
}

void ListItemOptionClicker::Start() {
  if (optionsNode && !routine_.IsRunning()) optionsNode->SetActive(false);
}

void ListItemOptionClicker::OnPointerDown(engine::PointerEventData&) {
  if (optionsNode) optionsNode->SetActive(false);
  StopAllRoutines();
  routine_ = StartRoutine(RevealAfterHold());
}

void ListItemOptionClicker::OnPointerUp(engine::PointerEventData&) {
  // A release cancels only a reveal that is still waiting. Options already shown stay until the
  // next press hides them.
  if (routine_.IsRunning()) StopRoutine(routine_);
}

engine::Routine ListItemOptionClicker::RevealAfterHold() {
  co_await engine::WaitForSeconds{kHoldSeconds};
  if (optionsNode) optionsNode->SetActive(true);
}

void NotificationCenterButton::Awake() {
  // A mark set while the button was still inactive stays as set.
  if (notificationMarkNode && !set_) notificationMarkNode->SetActive(false);
}

void NotificationCenterButton::Start() {
  if (notificationMarkNode && !set_) notificationMarkNode->SetActive(false);
}

void NotificationCenterButton::SetNotificationMark(bool shown) {
  set_ = true;
  if (notificationMarkNode) notificationMarkNode->SetActive(shown);
}

void AnnouncementButtonAnimations::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void AnnouncementButtonAnimations::Activate() {
  // Stopping the old routine keeps two loops from triggering the same animator. The flag is
  // cleared before the start because Idle tests it first.
  if (routine_.IsRunning()) StopRoutine(routine_);
  abort_ = false;
  routine_ = StartRoutine(Idle());
}

engine::Routine AnnouncementButtonAnimations::Idle() {
  using ZarnothUtils::SharedRandom;
  if (previousTrigger_.empty()) previousTrigger_ = "wiggle";
  for (;;) {
    // Deactivate only sets the flag, so the routine ends here after its current wait, without
    // another trigger.
    if (abort_) co_return;
    if (SharedRandom::Range(0, 3) < 2) previousTrigger_ = previousTrigger_ == "wiggle" ? "pulse" : "wiggle";
    if (animator) animator->SetTrigger(previousTrigger_);
    co_await engine::WaitForSeconds{SharedRandom::Range(1.5f, 3.0f)};
  }
}
