/*
 * Turns finger positions into race input. On each UpdateInput the handler resets colours and
 * enabled states, hit-tests the touches and fires the chosen buttons, whose listeners write to
 * GameInput; the stick's offset and the automatic throttle are sent after that, because they
 * depend on what the touches did. Create builds the objects but leaves gameInput unset and the
 * hit-test lists empty. Set gameInput first and then call Init, which fills the lists and picks
 * the buttons for the throttle mode.
 */
#include "race/core/RaceButtons.h"

#include <cmath>
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "race/core/GameInput.h"
#include "race/core/PlayerInput.h"
#include "race/RaceServices.h"
#include "ui/widgets/WidgetArt.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// An unset hook counts as a no, so without hooks nitro stays hidden and the restart button stays
// visible.
bool Ask(const std::function<bool()>& f) { return f && f(); }

void SetShown(engine::RectTransform* t, bool shown) {
  if (t) t->gameObject().SetActive(shown);
}

}  // namespace

RaceControlSettings CurrentRaceControlSettings() {
  const auto& source = RaceServices::Get().controlSettings;
  return source ? source() : RaceControlSettings{};
}

// ---- RaceButton

bool RaceButton::debugUpscaleButton = false;

// With a disabledRoot the object stays active when disabled, so that root can be seen in place of
// the enabled one; without it the whole object goes dark. Hit testing reads only m_isEnabled, not
// the object's active state.
void RaceButton::SetIsEnabled(bool enabled) {
  m_isEnabled = enabled;
  gameObject().SetActive(enabled || disabledRoot);
  if (enabledRoot) enabledRoot->SetActive(enabled);
  if (disabledRoot) disabledRoot->SetActive(!enabled);
}

// There is no edge detection here: the panel calls this on every step a finger rests on the
// button, so listeners must cope with repeated downs.
void RaceButton::Fire(bool down) {
  OnButtonDown(down);
  onButtonDown.Invoke(down);
}

void RaceButton::OnButtonDown(bool down) {
  if (graphic) graphic->color = down ? colorPressed : colorNormal;
  if (debugUpscaleButton) transform().SetLocalScale(layoutScale * 1.3f);
}

// Runs at the start of each UpdateInput, so a button looks pressed only if a touch fires it again
// in the same step. layoutScale undoes the 1.3 debug enlargement.
void RaceButton::ResetColor() {
  if (graphic) graphic->color = colorNormal;
  if (debugUpscaleButton) transform().SetLocalScale(layoutScale);
}

// ---- RaceVirtualStick

void RaceVirtualStick::SetIsFloating(bool floating) {
  // A floating stick keeps its ring hidden until a finger lands; a fixed one shows it at the
  // centre all the time.
  m_isFloating = floating;
  if (bgTransform) {
    bgTransform->SetAnchoredPosition({0, 0});
    bgTransform->gameObject().SetActive(!floating);
  }
}

void RaceVirtualStick::Start() {
  RaceButton::Start();
  // The knob travels 80% of the half width: a stick 360 wide gives 360 * 0.5 * 0.8 = 144. Until
  // Start has run the radius is 0, which OnDrag has to allow for.
  maxRadius = rectTransform()->rect().width * 0.5f * 0.8f;
}

void RaceVirtualStick::FixedUpdate() { MoveKnob(engine::Time::fixedDeltaTime()); }

void RaceVirtualStick::FireDrag(Vector2 pointer, bool pressed) {
  OnDrag(pointer, pressed);
  onDrag.Invoke(pointer, pressed);
}

// Sets x and y to the direction scaled to 0..1 and targetPosition to the same offset in panel
// units, limited to maxRadius. With a radius of 144, a finger 72 to the right gives x = 0.5 and a
// target of (72, 0); at 288 it gives x = 1 and a target of (144, 0).
void RaceVirtualStick::OnDrag(Vector2 pointer, bool pressed) {
  if (!pressed) {
    x = y = 0;
    targetPosition = {0, 0};
    if (m_isFloating && wasPressed && bgTransform) bgTransform->gameObject().SetActive(false);
    wasPressed = false;
    return;
  }
  Vector2 origin = anchoredPosition();
  if (m_isFloating && bgTransform) {
    // The ring is a child of the stick, so the pointer is moved from panel coordinates to ones
    // relative to the stick before the two are compared.
    pointer = pointer - anchoredPosition();
    // Only the first step of a press moves the ring under the finger. That step therefore reads as
    // zero lean, and later steps measure from where the finger landed.
    if (!wasPressed) {
      bgTransform->SetAnchoredPosition(pointer);
      bgTransform->gameObject().SetActive(true);
    }
    origin = bgTransform->anchoredPosition();
  }
  const Vector2 d = pointer - origin;
  const float len = d.magnitude();
  // A finger right on the origin has no direction; the threshold avoids dividing by a length of
  // zero.
  const Vector2 direction = len > 0.00001f ? d * (1.0f / len) : Vector2{0, 0};
  const float r = std::min(maxRadius, len);
  targetPosition = direction * r;
  const Vector2 out = maxRadius > 0 ? direction * (r / maxRadius) : Vector2{0, 0};
  x = out.x;
  y = out.y;
  wasPressed = true;
}

// Moves only the picture. The lean comes from x and y, which OnDrag sets at once, so the knob's
// lag doesn't delay steering.
void RaceVirtualStick::MoveKnob(float step) {
  if (!knobTransform) return;
  const Vector2 at = knobTransform->anchoredPosition();
  // A time of zero or less means jump straight to the target, which also keeps the division below
  // valid.
  if (knobMovementTime <= 0) {
    knobTransform->SetAnchoredPosition(targetPosition);
    return;
  }
  // The speed is one full radius per knobMovementTime: with 144 and 0.05 s, a step of 0.02 s moves
  // at most 57.6 units.
  const float most = maxRadius * step / knobMovementTime;
  const Vector2 d = targetPosition - at;
  const float len = d.magnitude();
  // The last stretch snaps to the target, so the knob doesn't overshoot, and a knob already there
  // (len 0) never reaches the division.
  knobTransform->SetAnchoredPosition(len <= most ? targetPosition : at + d * (most / len));
}

// Mirrors the stick's target without smoothing. The knob is set even while the graphics are
// hidden, so it is in place when they appear.
void RaceVirtualStickVisualAid::Update() {
  if (aidGraphics) aidGraphics->SetActive(isVisible);
  if (knobTransform && raceVirtualStick) knobTransform->SetAnchoredPosition(raceVirtualStick->targetPosition);
}

// ---- RaceButtonHandler

float RaceButtonHandler::autoThrottleCooldownTime = 1.0f;
// While true, the anti-throttle waits out autoThrottleCooldownTime; UpdateInput clears it once go
// and anti-throttle have both been pressed. Being static, these values outlive a panel, and here
// only OnRestart puts all three back.
bool RaceButtonHandler::keepAutoThrottleCooldown = true;
bool RaceButtonHandler::hasAntiThrottleBeenPressed = false;

RaceButtonHandler::RaceButtonHandler() = default;

// The flag is process-wide, so a new panel has to clear what an earlier race left.
void RaceButtonHandler::Awake() { PlayerInput::didUseNitro = false; }

// Call it with gameInput already set: without it neither the go nor the anti-throttle button is
// enabled in automatic mode, and the nitro display isn't filled. Call it again after changing
// buttonMaxRadius, since hit testing uses only the square computed here.
void RaceButtonHandler::Init(const RaceControlSettings& s) {
  settings = s;
  hasSettings = true;
  isAutoThrottleEnabled = s.generalAutoThrottle;
  SetButtonPositions(s);
  buttonMaxRadiusSqr = buttonMaxRadius * buttonMaxRadius;
  // The order decides ties in FireButtonEvent. Missing buttons are erased, as the hit-test loops
  // dereference the entries without a check.
  raceButtons = {throttle,     brake,      brakeOpposite, leanRight,           leanLeft,   goButton,
                 antiThrottle, whipButton, leanVStick,    leanVStickVisualAid, nitroButton};
  std::erase(raceButtons, nullptr);
  regularButtons = {restart, rewind};
  std::erase(regularButtons, nullptr);
  UpdateButtonsEnabledState();
  const bool autoThrottle = isAutoThrottleEnabled;
  // Go and anti-throttle share one place on the panel, so just one of them is enabled, according
  // to whether the race is already going.
  if (goButton) goButton->SetIsEnabled(autoThrottle && gameInput && !gameInput->go());
  if (antiThrottle) antiThrottle->SetIsEnabled(autoThrottle && gameInput && gameInput->go());
  if (throttle) throttle->SetIsEnabled(!autoThrottle);
  if (whipButton) whipButton->SetIsEnabled(false);
  SetShown(throttleWhipIcon, false);
  SetShown(autoThrottleWhipIcon, false);
  const auto& hooks = RaceServices::Get();
  const bool nitroShown = Ask(hooks.nitroAllowance.currentModeAllowsNitro) && !Ask(hooks.wantToHideNitroButton);
  if (nitroButton) {
    nitroButton->gameObject().SetActive(nitroShown);
    if (nitroShown) nitroButton->SetIsEnabled(Ask(hooks.hasOnboardingSection));
  }
  if (nitroBar) nitroBar->SetActive(nitroShown);
  SetShown(nitroDisplay, false);
  UpdateNitroDisplay(true);
  if (OnInit) OnInit();
}

// Throttle, go and anti-throttle all take throttleButtonPosition; the code that enables them must
// keep them from competing for the same touch.
void RaceButtonHandler::SetButtonPositions(const RaceControlSettings& s) {
  const RaceControlLayout& l = s.controlsCurrentLayout;
  const Vector3 scale = l.GetButtonScale();
  auto place = [&](engine::RectTransform* t, Vector2 at, bool scaled) {
    if (!t) return;
    t->SetAnchoredPosition(at);
    if (scaled) t->SetLocalScale(scale);
  };
  auto placeButton = [&](RaceButton* b, Vector2 at, bool scaled = true) {
    if (!b) return;
    place(b->rectTransform(), at, scaled);
    // The scale is remembered because ResetColor and the debug enlargement write the transform's
    // scale later and need the layout's value.
    if (scaled) b->layoutScale = scale;
  };
  place(restart, l.restartButtonPosition, true);
  placeButton(throttle, l.throttleButtonPosition);
  placeButton(goButton, l.throttleButtonPosition);
  placeButton(antiThrottle, l.throttleButtonPosition);
  placeButton(brake, l.brakeButtonPosition);
  placeButton(brakeOpposite, l.brakeOppositeButtonPosition, false);
  placeButton(leanRight, l.leanRightButtonPosition);
  placeButton(leanLeft, l.leanLeftButtonPosition);
  placeButton(leanVStick, l.leanVStickPosition);
  placeButton(leanVStickVisualAid, l.leanVStickVisualAidPosition);
  placeButton(whipButton, l.whipButtonPosition);
  placeButton(nitroButton, l.nitroButtonPosition);
  place(rewind, l.rewindButtonPosition, true);
  if (leanVStick) leanVStick->SetIsFloating(l.isFloatingVirtualStick);
  if (raceVirtualStickVisualAid) raceVirtualStickVisualAid->isVisible = l.isVirtualStickVisualAid;
  // A mirrored layout turns the lean buttons a quarter turn clockwise; otherwise any earlier turn
  // is reset to zero.
  const Vector3 turn{0, 0, l.isMirrored ? -90.0f : 0.0f};
  for (RaceButton* b : {leanLeft, leanRight})
    if (b) b->transform().SetLocalEulerAngles(turn);
}

// Runs on every UpdateInput as well as in Init, so a change made elsewhere to the brake, lean or
// stick enabling lasts only until the next step. Leaning is by the stick here: both lean buttons
// are switched off.
void RaceButtonHandler::UpdateButtonsEnabledState() {
  if (restart)
    restart->gameObject().SetActive(isRestartButtonEnabled && !Ask(RaceServices::Get().wantToHideRestartButton));
  SetLeanEnabled(false);
  Set2DLeanEnabled(true);
  if (brake) brake->SetIsEnabled(true);
  if (brakeOpposite) brakeOpposite->SetIsEnabled(false);
}

// Picks at most one button for a touch. Positions are compared in panel coordinates, with each
// anchored position taken as the button's centre.
void RaceButtonHandler::FireButtonEvent(Vector2 screenPosition, bool value, int touchIndex) {
  engine::RectTransform* panel = rectTransform();
  Vector2 local;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*panel, screenPosition, hudCamera, local)) return;
  RaceButton* chosen = nullptr;
  // The finger that took the stick skips the distance test, so sliding over the brake keeps
  // steering and doesn't brake.
  if (wasStickPressed && leanVStick && leanVStick->isEnabled() && touchIndex == stickTouchIndex) {
    chosen = leanVStick;
  } else {
    if (local.y > panel->rect().height) return;
    // Touches on restart or rewind must not also press a race button nearby. With restart at
    // (1780, 980) and 140 wide and high, x between 1710 and 1850 and y between 910 and 1050 press
    // nothing.
    for (engine::RectTransform* r : regularButtons) {
      const Vector2 at = r->anchoredPosition();
      const engine::Rect size = r->rect();
      if (std::abs(local.x - at.x) < size.width * 0.5f && std::abs(local.y - at.y) < size.height * 0.5f) return;
    }
    // Squared distances spare a root. With the radius of 800 the limit is 640000, and a touch
    // exactly 800 away is already out. The stick's visual aid competes too but has no listener, so
    // touches nearest to it do nothing.
    float best = buttonMaxRadiusSqr;
    for (RaceButton* b : raceButtons) {
      if (!b->isEnabled()) continue;
      const float d = (b->anchoredPosition() - local).sqrMagnitude();
      if (d < best) {  // strict: on a tie the earlier button stays
        best = d;
        chosen = b;
      }
    }
  }
  if (!chosen) return;
  chosen->Fire(value);
  if (chosen == leanVStick) {
    // The finger is recorded only while the stick was free in the previous step, so a second
    // finger arriving later doesn't take over the hold.
    if (!wasStickPressed) stickTouchIndex = touchIndex;
    isStickPressed = true;
    leanVStick->FireDrag(local, true);
  }
}

// Only the stick needs a release, because it keeps its offset between steps. The other buttons are
// simply not fired, and the caller clears their input before each step.
void RaceButtonHandler::ReleaseButtons() {
  if (leanVStick) leanVStick->FireDrag({0, 0}, false);
}

// The order matters: colours and enabled states are reset before the touches, and the handlers run
// before the throttle is worked out, so this step's brake or anti-throttle already counts.
void RaceButtonHandler::UpdateInput() {
  SetAllButtonsNormalColor();
  UpdateButtonsEnabledState();
  // isStickPressed is rebuilt from this step's touches; comparing it with the previous step's
  // value shows when the stick has lost its finger.
  wasStickPressed = isStickPressed;
  isStickPressed = false;
  for (const engine::Touch& t : engine::Input::touches()) {
    // A lifted finger presses nothing in the frame it leaves.
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
    FireButtonEvent(t.position, true, t.fingerId);
  }
  if (wasStickPressed && !isStickPressed) ReleaseButtons();

  // True when the previous step armed the automatic throttle and no anti-throttle touch has
  // cleared it since. Go takes two steps: the first sets hasPressedGo and arms the throttle at the
  // end, the second swaps the buttons and sends go.
  const bool p = isAutoThrottlePressed;
  isAutoThrottlePressed = p && isAutoThrottleEnabled;
  if (!gameInput) return;
  const bool throttleAllowed = gameInput->allowPlayerToThrottle();
  if (p && isAutoThrottleEnabled && throttleAllowed) {
    if (goButton) goButton->SetIsEnabled(false);
    if (antiThrottle) antiThrottle->SetIsEnabled(true);
    gameInput->SetGo(true);
    gameInput->SetThrottle(true);
  }
  if (isAutoThrottleEnabled) {
    // Braking overrides the held throttle.
    gameInput->SetThrottle(throttleAllowed && isAutoThrottlePressed && !gameInput->brake());
    // Armed again for the next step, so the anti-throttle cuts the throttle only while a finger
    // stays on it.
    isAutoThrottlePressed = hasPressedGo && throttleAllowed;
    // A finger still held after go lands on the anti-throttle, which has taken its place. During
    // the cooldown each such touch sets the flag again and it is cleared here, so the wait stays
    // at 1 s. Once the finger lifts, the next step sets the wait to 0 and a new press cuts the
    // throttle at once.
    if (keepAutoThrottleCooldown) {
      if (hasPressedGo && hasAntiThrottleBeenPressed) keepAutoThrottleCooldown = false;
    } else if (hasPressedGo) {
      autoThrottleCooldownTime = 0;
    }
  }
  const bool stick = leanVStick && leanVStick->isEnabled();
  // Sent on every step, so a released or disabled stick returns the lean to zero.
  gameInput->SetLean(stick ? Vector2{leanVStick->x, leanVStick->y} : Vector2{0, 0});
}

// Back to the state before go: the automatic mode shows go again, and the cooldown returns to its
// full second. raceStartTime is left alone, as the next go press sets it.
void RaceButtonHandler::OnRestart() {
  EndWaitForResume();
  if (throttle) throttle->SetIsEnabled(!isAutoThrottleEnabled);
  if (goButton) goButton->SetIsEnabled(isAutoThrottleEnabled);
  if (antiThrottle) antiThrottle->SetIsEnabled(false);
  isAutoThrottlePressed = hasPressedGo = false;
  keepAutoThrottleCooldown = true;
  hasAntiThrottleBeenPressed = false;
  autoThrottleCooldownTime = 1.0f;
  UpdateNitroDisplay(true);
}

// Adds the frame time to the hide timer while nitro is idle, so call it once per frame. The gauge
// lingers for 2 s after the last burn, and a refill stops the timer.
void RaceButtonHandler::UpdateNitroDisplay(bool forceRefresh) {
  if (!gameInput) {
    if (nitroBarGauge) nitroBarGauge->SetActive(false);
    return;
  }
  bool shouldShow;
  if (gameInput->nitro()) {
    nitroBarTimer = 0;
    shouldShow = true;
  } else {
    if (!nitroIsRefilling) nitroBarTimer += engine::Time::deltaTime();
    shouldShow = nitroBarTimer < secondsBeforeHidingNitroBar;
  }
  // Off the ground the gauge hides even during a burn, unless a refill is running; an unset hook
  // counts as off the ground.
  shouldShow = shouldShow && Ask(RaceServices::Get().currentPlayerTrackOnGround);
  if (nitroBarGauge && shouldShow != nitroBarGauge->activeSelf())
    nitroBarGauge->SetActive(shouldShow || nitroIsRefilling);
  // The amounts are rewritten only while nitro burns or when forced; a change at any other time
  // needs forceRefresh to show.
  if (!forceRefresh && !gameInput->nitro()) return;
  const auto& left = RaceServices::Get().nitroAllowance.nitroLeftAsPercentage;
  float fraction = left ? left() : 0.0f;
  // The negated test catches NaN, for which every comparison is false; converting NaN to int below
  // would be undefined. The percentage is cut, not rounded: 0.375 shows as 37%.
  if (!(fraction >= 0.0f)) fraction = 0.0f;  // NaN too
  fraction = std::min(fraction, 1.0f);
  if (nitroDisplayText) nitroDisplayText->SetText(std::to_string(static_cast<int>(fraction * 100.0f)) + "%");
  if (nitroDisplayFill) nitroDisplayFill->fillAmount = fraction;
  if (nitroFill) nitroFill->fillAmount = fraction;
  if (nitroBarFill) nitroBarFill->fillAmount = fraction;
  if (nitroBuyMore) nitroBuyMore->SetActive(false);
}

// Keeps the gauge up regardless of the hide timer until NitroIsRefilled is called.
void RaceButtonHandler::ShowNitroManaFlowSequence() {
  nitroIsRefilling = true;
  if (nitroBar) nitroBar->SetActive(true);
  if (nitroBarGauge) nitroBarGauge->SetActive(true);
}

// With the automatic throttle the whip has a button of its own; with the manual one only the icon
// on the throttle button appears.
void RaceButtonHandler::ForceWhipEnable(bool enabled) {
  if (whipButton) whipButton->SetIsEnabled(enabled && isAutoThrottleEnabled);
  SetShown(throttleWhipIcon, enabled && !isAutoThrottleEnabled);
  SetShown(autoThrottleWhipIcon, enabled && isAutoThrottleEnabled);
}

void RaceButtonHandler::SetLeanEnabled(bool flag) {
  if (leanLeft) leanLeft->SetIsEnabled(flag);
  if (leanRight) leanRight->SetIsEnabled(flag);
}

void RaceButtonHandler::Set2DLeanEnabled(bool flag) {
  if (leanVStick) leanVStick->SetIsEnabled(flag);
  if (leanVStickVisualAid) leanVStickVisualAid->SetIsEnabled(flag);
}

void RaceButtonHandler::SetRestartButtonText(std::string_view text) {
  if (!restartNumberLabel) return;
  restartNumberLabel->gameObject().SetActive(true);
  restartNumberLabel->SetText(text);
}

void RaceButtonHandler::SetRewindButtonText(std::string_view text) {
  if (!rewindNumberLabel) return;
  rewindNumberLabel->gameObject().SetActive(true);
  rewindNumberLabel->SetText(text);
}

// Null until Init has supplied settings, since before that the throttle mode isn't known.
engine::RectTransform* RaceButtonHandler::GetWhipIcon() const {
  if (!hasSettings) return nullptr;
  return settings.generalAutoThrottle ? autoThrottleWhipIcon : throttleWhipIcon;
}

void RaceButtonHandler::Unpause() { EndWaitForResume(); }

void RaceButtonHandler::SetAllButtonsNormalColor() {
  // Uses the members rather than raceButtons, so it also works before Init. The cast gives the
  // braced list a single element type, which the loop needs to deduce it.
  for (RaceButton* b : {throttle, brake, brakeOpposite, leanRight, leanLeft, goButton, antiThrottle, whipButton,
                        static_cast<RaceButton*>(leanVStick), leanVStickVisualAid, nitroButton})
    if (b) b->ResetColor();
}

// Each handler below calls this first, so pressing any of their buttons ends a pause. The stick
// has no handler and doesn't.
void RaceButtonHandler::EndWaitForResume() {
  if (gameInput) gameInput->Unpause();
}

void RaceButtonHandler::OnGoButtonDown(bool) {
  EndWaitForResume();
  hasPressedGo = true;
  // Stamped again on each step go is held, so the anti-throttle cooldown counts from the last of
  // them.
  raceStartTime = engine::Time::time();
}

void RaceButtonHandler::OnThrottleButtonDown(bool down) {
  EndWaitForResume();
  if (gameInput && gameInput->allowPlayerToThrottle()) gameInput->SetThrottle(down);
}

void RaceButtonHandler::OnAntiThrottleButtonDown(bool down) {
  EndWaitForResume();
  hasAntiThrottleBeenPressed = true;
  // With go at 10.0 s and a cooldown of 1 s, a touch at 10.5 s is ignored and keeps the cooldown,
  // while one at 11.2 s cuts the throttle for this step.
  if (autoThrottleCooldownTime < engine::Time::time() - raceStartTime)
    isAutoThrottlePressed = !down;
  else
    keepAutoThrottleCooldown = true;
}

void RaceButtonHandler::OnBrakeButtonDown(bool down) {
  EndWaitForResume();
  if (gameInput && gameInput->isInputOn()) gameInput->SetBrake(down);
}

void RaceButtonHandler::OnLeanLeftButtonDown(bool down) {
  EndWaitForResume();
  if (leanLeft && leanLeft->isEnabled() && gameInput && gameInput->isInputOn()) gameInput->SetLeanLeft(down);
}

void RaceButtonHandler::OnLeanRightButtonDown(bool down) {
  EndWaitForResume();
  if (leanRight && leanRight->isEnabled() && gameInput && gameInput->isInputOn()) gameInput->SetLeanRight(down);
}

void RaceButtonHandler::OnWhipButtonDown(bool down) {
  EndWaitForResume();
  if (whipButton && whipButton->isEnabled() && gameInput) gameInput->SetWhip(down);
}

void RaceButtonHandler::OnNitroButtonDown(bool down) {
  EndWaitForResume();
  if (gameInput) gameInput->SetNitro(down);
  // In automatic mode nitro also starts the sled: UpdateInput treats this flag just like a go
  // press.
  hasPressedGo = true;
}

// ---- the panel's objects

namespace {

// Builds a button anchored to the panel's lower left, so its anchored position is directly
// comparable with a touch's local point. A null handler leaves it without a listener, as for the
// stick. The listener keeps a bare handler pointer, so the button must not outlive its panel.
template <class T>
T* MakeButton(engine::Transform& parent, const char* name, Vector2 size, void (RaceButtonHandler::*handler)(bool),
              RaceButtonHandler* h) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .anchor = {0, 0}, .size = size});
  auto* b = rt->gameObject().AddComponent<T>();
  b->graphic = rt->gameObject().AddComponent<engine::Image>();
  b->graphic->raycastTarget = false;  // the panel hit-tests by itself
  b->graphic->color = b->colorNormal;
  if (handler) b->onButtonDown.AddListener([h, handler](bool down) { (h->*handler)(down); });
  return b;
}

// A nitro gauge: the nitro's colour, empty until the first refresh says how much is left.
engine::Image* FillImage(engine::RectTransform* rt) {
  auto* img = rt->gameObject().AddComponent<engine::Image>();
  img->type = engine::Image::Type::Filled;
  img->fillAmount = 0;
  img->color = {0.2f, 0.85f, 1.0f, 1.0f};
  img->raycastTarget = false;
  return img;
}

}  // namespace

RaceButtonHandler* RaceButtonHandler::Create(engine::Transform& parent, Vector2 size) {
  engine::RectTransform* panel = widgets::Box(parent, {.name = "RaceButtons", .anchor = {0, 0}, .size = size});
  // With the pivot in the lower left corner, local touch points start at (0, 0) there, matching
  // the buttons' anchors.
  panel->SetPivot({0, 0});
  auto* h = panel->gameObject().AddComponent<RaceButtonHandler>();
  engine::Transform& p = *panel;
  constexpr Vector2 kButton{220, 220};
  h->throttle = MakeButton<RaceButton>(p, "Throttle", kButton, &RaceButtonHandler::OnThrottleButtonDown, h);
  h->brake = MakeButton<RaceButton>(p, "Brake", kButton, &RaceButtonHandler::OnBrakeButtonDown, h);
  // Shares the brake's handler, so whichever of the two is enabled brakes.
  h->brakeOpposite = MakeButton<RaceButton>(p, "BrakeOpposite", kButton, &RaceButtonHandler::OnBrakeButtonDown, h);
  h->leanRight = MakeButton<RaceButton>(p, "LeanRight", kButton, &RaceButtonHandler::OnLeanRightButtonDown, h);
  h->leanLeft = MakeButton<RaceButton>(p, "LeanLeft", kButton, &RaceButtonHandler::OnLeanLeftButtonDown, h);
  h->goButton = MakeButton<RaceButton>(p, "Go", kButton, &RaceButtonHandler::OnGoButtonDown, h);
  h->antiThrottle = MakeButton<RaceButton>(p, "AntiThrottle", kButton, &RaceButtonHandler::OnAntiThrottleButtonDown, h);
  h->whipButton = MakeButton<RaceButton>(p, "Whip", kButton, &RaceButtonHandler::OnWhipButtonDown, h);
  h->leanVStick = MakeButton<RaceVirtualStick>(p, "LeanStick", {360, 360}, nullptr, h);
  h->leanVStick->bgTransform = widgets::Box(*h->leanVStick->rectTransform(), {.name = "Ring", .size = {360, 360}});
  h->leanVStick->bgTransform->gameObject().AddComponent<engine::Image>()->raycastTarget = false;
  h->leanVStick->knobTransform = widgets::Box(*h->leanVStick->rectTransform(), {.name = "Knob", .size = {140, 140}});
  h->leanVStick->knobTransform->gameObject().AddComponent<engine::Image>()->raycastTarget = false;
  h->leanVStickVisualAid = MakeButton<RaceButton>(p, "LeanStickAid", {200, 200}, nullptr, h);
  auto* aid = h->leanVStickVisualAid->gameObject().AddComponent<RaceVirtualStickVisualAid>();
  aid->raceVirtualStick = h->leanVStick;
  engine::RectTransform* aidGraphics =
      widgets::Box(*h->leanVStickVisualAid->rectTransform(), {.name = "AidGraphics", .size = {200, 200}});
  aid->aidGraphics = engine::Handle<engine::GameObject>(&aidGraphics->gameObject());
  aid->knobTransform = widgets::Box(*aidGraphics, {.name = "AidKnob", .size = {60, 60}});
  aid->knobTransform->gameObject().AddComponent<engine::Image>()->raycastTarget = false;
  h->raceVirtualStickVisualAid = aid;
  h->nitroButton = MakeButton<RaceButton>(p, "Nitro", kButton, &RaceButtonHandler::OnNitroButtonDown, h);
  h->nitroFill = FillImage(
      widgets::Box(*h->nitroButton->rectTransform(), {.name = "NitroFill", .anchor = {0.5f, 0.0f}, .size = {200, 30}}));

  h->restart = widgets::Box(p, {.name = "Restart", .anchor = {0, 0}, .size = {140, 140}});
  h->restart->gameObject().AddComponent<engine::Image>();
  h->restartNumberLabel = widgets::Box(*h->restart, {.name = "Count", .anchor = {1, 1}, .size = {60, 40}})
                              ->gameObject()
                              .AddComponent<engine::Text>();
  // Hidden until SetRestartButtonText supplies a text; the rewind label works the same way.
  h->restartNumberLabel->gameObject().SetActive(false);
  h->rewind = widgets::Box(p, {.name = "Rewind", .anchor = {0, 0}, .size = {140, 140}});
  h->rewind->gameObject().AddComponent<engine::Image>();
  h->rewindNumberLabel = widgets::Box(*h->rewind, {.name = "Count", .anchor = {1, 1}, .size = {60, 40}})
                             ->gameObject()
                             .AddComponent<engine::Text>();
  h->rewindNumberLabel->gameObject().SetActive(false);
  // Each whip icon hangs on the button of its throttle mode, so it moves, scales and disappears
  // with that button.
  h->throttleWhipIcon =
      widgets::Box(*h->throttle->rectTransform(), {.name = "WhipIcon", .anchor = {1, 1}, .size = {60, 60}});
  h->autoThrottleWhipIcon =
      widgets::Box(*h->antiThrottle->rectTransform(), {.name = "WhipIcon", .anchor = {1, 1}, .size = {60, 60}});

  engine::RectTransform* bar = widgets::Box(p, {.name = "NitroBar", .anchor = {0.5f, 1.0f}, .size = {400, 40}});
  bar->SetAnchoredPosition({0, -120});
  h->nitroBar = engine::Handle<engine::GameObject>(&bar->gameObject());
  // A separate child, because the bar is switched by the game mode and the gauge by burning and
  // refilling.
  engine::RectTransform* gauge = widgets::Box(*bar, {.name = "Gauge", .size = {400, 40}});
  h->nitroBarGauge = engine::Handle<engine::GameObject>(&gauge->gameObject());
  h->nitroBarFill = FillImage(gauge);
  h->nitroDisplay = widgets::Box(p, {.name = "NitroDisplay", .anchor = {0.5f, 1.0f}, .size = {200, 60}});
  h->nitroDisplayFill = FillImage(h->nitroDisplay);
  h->nitroDisplayText =
      widgets::Box(*h->nitroDisplay, {.name = "Percent", .size = {200, 60}})->gameObject().AddComponent<engine::Text>();
  h->nitroBuyMore = engine::Handle<engine::GameObject>(
      &widgets::Box(p, {.name = "NitroBuyMore", .anchor = {0.5f, 1.0f}, .size = {200, 60}})->gameObject());
  return h;
}
