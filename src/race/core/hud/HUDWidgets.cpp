/*
 * Turns values pushed by the race into motion on screen. The setters mostly store a target or a
 * flag, and the per-frame Tick methods ease the graphics towards it, so a setter's effect may not
 * be visible until the next Tick. The commentator text is the exception: it places its label and
 * fires its animation straight away. Scene pointers are optional and are checked before use.
 */
#include "race/core/hud/HUDWidgets.h"

#include "race/core/hud/HUDCallLog.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"

using engine::Vector2;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

// Changes visibility alone; height, angle and distance text stay as last set.
void HUDGameOpponentArrows::SetLeadArrows(Side side) {
  HUDCallLog::Add("HUDGameOpponentArrows.SetLeadArrows", {static_cast<float>(side)});
  ShowSide(side);
}

// Sets flags that Tick applies to the objects. At most one side can be visible.
void HUDGameOpponentArrows::ShowSide(Side side) {
  visibleLeftArrow = side == Side::Left;
  visibleRightArrow = side == Side::Right;
}

// Extends the line from the view's centre to the rival until it meets the side edge, and puts the
// arrow at that height.
void HUDGameOpponentArrows::SetLeadArrows(Side side, int32_t opponentAheadDistance, Vector2 viewCenterToOpponent) {
  HUDCallLog::Add("HUDGameOpponentArrows.SetLeadArrows",
                  {static_cast<float>(side), static_cast<float>(opponentAheadDistance), viewCenterToOpponent.x,
                   viewCenterToOpponent.y});
  if (side != Side::None) {
    const engine::Rect area = safeArea ? safeArea->rect() : engine::Rect{0, 0, 1920, 1080};
    // The width is whole but the height is halved, because y is measured from the centre. An area
    // 1080 high gives a limit of 540 - 40 = 500.
    const float w = area.width, h = area.height * 0.5f;
    const float limit = std::max(0.0f, h - kEdgeMargin);
    const float dx = std::fabs(viewCenterToOpponent.x), dy = viewCenterToOpponent.y;
    // Straight above or below: the edge on that side (no division by zero).
    float y = dx > 0 ? dy * std::fabs(w * 0.5f) / dx : (dy > 0 ? limit : dy < 0 ? -limit : 0.0f);
    // In a 1920 by 1080 area, a direction of (400, 100) gives 100 * 960 / 400 = 240. A steep (100,
    // 400) gives 3840, which is cut to 500.
    y = std::clamp(y, -limit, limit);
    arrowY = y;
    const bool wasVisible = side == Side::Left ? visibleLeftArrow : visibleRightArrow;
    // An arrow that has just appeared starts at its target instead of sliding in from an old
    // height. This relies on the flags being read before ShowSide changes them.
    if (!wasVisible) smoothArrowY = y;
    engine::Text* text = side == Side::Left ? distanceLeadLeftArrowLabel : distanceLeadRightArrowLabel;
    if (text) text->SetText(hudtext::DistanceLabel(opponentAheadDistance, label_));
    arrowAngle = std::atan2(smoothArrowY, w * 0.5f);
  }
  ShowSide(side);
}

void HUDGameOpponentArrows::Tick(float dt) {
  if (distanceLeadLeftArrow) distanceLeadLeftArrow->gameObject().SetActive(visibleLeftArrow);
  if (distanceLeadRightArrow) distanceLeadRightArrow->gameObject().SetActive(visibleRightArrow);
  if (!visibleLeftArrow && !visibleRightArrow) return;
  // Covers a share of the remaining gap: 10% for a 0.02 s frame. The clamp stops a frame longer
  // than 0.2 s from overshooting.
  smoothArrowY += (arrowY - smoothArrowY) * Clamp01(5.0f * dt);
  engine::RectTransform* arrow = visibleLeftArrow ? distanceLeadLeftArrow : distanceLeadRightArrow;
  if (!arrow) return;
  // The sign mirrors the tilt for the left arrow.
  const float degrees = arrowAngle * kRadToDeg * (visibleLeftArrow ? -1.0f : 1.0f);
  arrow->SetLocalRotation(engine::Quaternion::Euler(0, 0, degrees));
  arrow->SetAnchoredPosition({arrow->anchoredPosition().x, smoothArrowY});
}

void HUDGameOpponentArrows::Update() { Tick(engine::Time::unscaledDeltaTime()); }

void HUDGameCommentatorText::PlaySpeedBoostText(engine::Vector3 position, const engine::Camera* camera) {
  HUDCallLog::Add("HUDGameCommentatorText.PlaySpeedBoostText", {position.x, position.y, position.z});
  const int count = static_cast<int>(speedBoostCommentLocalizationKeys.size());
  if (count == 0) return;  // no comments configured: nothing to say
  int index = std::uniform_int_distribution<int>(0, count - 1)(random_);
  // A repeat moves on to the next key, wrapping at the end: with three keys, 2 followed by 2
  // becomes 0. A single key does repeat. The last index starts at 0, so the first comment is not
  // key 0 when there are several.
  if (index == lastPlayedTextIndex) index = (index + 1) % count;
  lastPlayedTextIndex = index;
  const std::string& key = speedBoostCommentLocalizationKeys[static_cast<size_t>(index)];
  PlayAnimation(LocalizationManager::GetTranslation(key), position, camera);
}

void HUDGameCommentatorText::PlayAnimation(std::string_view text, engine::Vector3 position,
                                           const engine::Camera* camera) {
  // Without a camera, an anchor or a screen size, placement is skipped, which also avoids dividing
  // by zero. The text and animation still play.
  if (animationBasePosition && camera && engine::Canvas::screenWidth() > 0 && engine::Canvas::screenHeight() > 0) {
    const engine::Vector3 screen = camera->WorldToScreenPoint(position);
    const engine::Rect area = safeArea ? safeArea->rect() : engine::Rect{0, 0, 1920, 1080};
    // Screen position becomes a fraction of the screen, then safe-area units: 960 on a 1920-wide
    // screen is 0.5, or 800 in a 1600-wide area.
    const float vx = screen.x / static_cast<float>(engine::Canvas::screenWidth());
    const float vy = screen.y / static_cast<float>(engine::Canvas::screenHeight());
    animationBasePosition->SetAnchoredPosition({vx * area.width, vy * area.height});
  }
  if (label) label->SetText(text);
  if (animator) animator->SetTrigger("go");
}

void HUDGameCommentatorText::ResetAnimationTrigger() {
  HUDCallLog::Add("HUDGameCommentatorText.ResetAnimationTrigger");
  if (animator) animator->ResetTrigger("go");
}

// The burn effect jumps straight to the new level while the fill catches up in Tick. Only its
// position is clamped to 0..1; the fill's target keeps the raw value.
void NitroBar::UpdateNitroBar(float p) {
  nitroTargetAmount = p;
  if (burnEffect && minPos && maxPos) {
    auto* rt = engine::AsRect(burnEffect->transform());
    const Vector2 a = minPos->anchoredPosition(), b = maxPos->anchoredPosition();
    const float t = Clamp01(p);
    if (rt) rt->SetAnchoredPosition({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  // Each drop restarts the half-second burn, so steady use keeps it lit. A refill does not trigger
  // it.
  if (p < previousPercentage) {
    burnTimer = kBurnSeconds;
    ShowBurn(true);
  }
  previousPercentage = p;
}

void NitroBar::Tick(float dt) {
  if (burnTimer > 0) {
    burnTimer -= dt;
    if (burnTimer <= 0) ShowBurn(false);
  }
  // Exact comparison works because the last step assigns the target itself. The text is rewritten
  // only on frames where the fill moves.
  if (!fill || fill->fillAmount == nitroTargetAmount) return;
  const float step = kFillSpeed * dt;
  const float diff = nitroTargetAmount - fill->fillAmount;
  fill->fillAmount = std::fabs(diff) < step ? nitroTargetAmount : fill->fillAmount + (diff > 0 ? step : -step);
  if (nitroText) {
    // Rounds up so a small remainder does not read as 0. The 1e-4 absorbs float noise: 50.00001
    // shows 50, while 50.1 shows 51.
    const auto shown = static_cast<long long>(std::ceil(fill->fillAmount * 100.0f * nitroMultiplier - 1e-4f));
    nitroText->SetText(hudtext::Number(shown, text_));
  }
}

void NitroBar::ShowBurn(bool shown) {
  if (!burnEffect) return;
  // Its graphic switched rather than the object: activating a subtree costs an allocation.
  if (auto* g = burnEffect->GetComponent<engine::Image>()) {
    burnEffect->SetActive(true);
    g->SetEnabled(shown);
  } else {
    burnEffect->SetActive(shown);
  }
}

// ShowBurn leaves the object active when it has an image, so the image's enabled state must be
// checked too.
bool NitroBar::isBurnShown() const {
  if (!burnEffect || !burnEffect->activeSelf()) return false;
  auto* g = burnEffect->GetComponent<engine::Image>();
  return !g || g->enabled();
}

void NitroBar::Update() { Tick(engine::Time::deltaTime()); }

// Two straight pieces meet at 0.5: 0.5 gives 0.25, 2 gives 0.75, and 3 or more gives 1. The
// negated test also sends NaN to 0.
float GravityDisplay::IndicatorPosition(float g) {
  if (!(g > 0)) return 0;
  if (g <= 1) return 0.5f * g;
  return 0.5f + 0.5f * Clamp01((g - 1) / 2);
}

void GravityDisplay::SetGravity(float gravity, float, float) { animatorNormalizedTime = IndicatorPosition(gravity); }

void GravityDisplay::Awake() {
  if (gravityAnimator) {
    // With playback stopped, the pose comes from the time that Tick passes to Play.
    gravityAnimator->speed = 0;
    gravityAnimator->SetEnabled(true);
  }
}

void GravityDisplay::Tick() {
  // Closes a quarter of the gap per call: from 0 towards 0.5 it goes to 0.125, then 0.21875.
  lerpedAnimatorValue += (animatorNormalizedTime - lerpedAnimatorValue) * 0.25f;
  if (gravityAnimator && gravityAnimator->controller()) gravityAnimator->Play("HudGravity", lerpedAnimatorValue);
}
