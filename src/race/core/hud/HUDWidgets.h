#pragma once
// The racing HUD's small widgets: the rival arrows at the screen edges, the commentator's
// speed-boost comment, the nitro bar and the gravity indicator. Each is pushed values by the HUD
// or the race and moves its own graphics once per frame (Tick, which Update calls with the frame
// time; tests call it directly).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "race/core/hud/HUDText.h"

namespace engine {
class Camera;
}

class HUDGameOpponentArrows : public engine::Component {
 public:
  enum class Side : int32_t { None = 0, Left = 1, Right = 2 };
  // The arrows stay this far inside the safe area's top and bottom edges.
  static constexpr float kEdgeMargin = 40.0f;

  engine::RectTransform* distanceLeadLeftArrow = nullptr;
  engine::RectTransform* distanceLeadRightArrow = nullptr;
  engine::Text* distanceLeadLeftArrowLabel = nullptr;
  engine::Text* distanceLeadRightArrowLabel = nullptr;
  engine::RectTransform* safeArea = nullptr;

  bool visibleLeftArrow = false, visibleRightArrow = false;
  float arrowY = 0, smoothArrowY = 0, arrowAngle = 0;

  // Hides both arrows (None) or shows one side's.
  void SetLeadArrows(Side side);
  // `viewCenterToOpponent`: from the view's centre to the rival, carried to the screen edge.
  void SetLeadArrows(Side side, int32_t opponentAheadDistance, engine::Vector2 viewCenterToOpponent);
  void Tick(float unscaledDeltaTime);
  void Update() override;

 private:
  void ShowSide(Side side);
  hudtext::LabelBuffer label_{};
};

class HUDGameCommentatorText : public engine::Component {
 public:
  engine::RectTransform* animationBasePosition = nullptr;
  engine::Text* label = nullptr;
  engine::RectTransform* safeArea = nullptr;
  engine::Animator* animator = nullptr;
  // Term keys of the comments; the texts come from the localisation.
  std::vector<std::string> speedBoostCommentLocalizationKeys;
  int32_t lastPlayedTextIndex = 0;

  // A comment other than the last one, at the rider's place on screen; none without keys.
  void PlaySpeedBoostText(engine::Vector3 position, const engine::Camera* camera);
  void PlayAnimation(std::string_view text, engine::Vector3 position, const engine::Camera* camera);
  void ResetAnimationTrigger();
  // Seeds the comment choice (tests).
  void Seed(uint32_t seed) { random_.seed(seed); }

 private:
  std::minstd_rand random_{12345u};
};

class NitroBar : public engine::Component {
 public:
  // The fill moves towards its target by at most this much per second.
  static constexpr float kFillSpeed = 0.9f;
  static constexpr float kBurnSeconds = 0.5f;

  engine::GameObject* burnEffect = nullptr;
  engine::Image* fill = nullptr;
  engine::Text* nitroText = nullptr;
  engine::RectTransform* minPos = nullptr;
  engine::RectTransform* maxPos = nullptr;
  // The nitro section's multiplier of the shown percentage.
  float nitroMultiplier = 1.0f;

  float burnTimer = 0, previousPercentage = 0, nitroTargetAmount = 0;

  void UpdateNitroBar(float percentageLeft);
  void Tick(float deltaTime);
  void Update() override;
  float shownFill() const { return fill ? fill->fillAmount : 0.0f; }
  bool isBurnShown() const;

 private:
  void ShowBurn(bool shown);
  hudtext::LabelBuffer text_{};
};

class GravityDisplay : public engine::Component {
 public:
  engine::Animator* gravityAnimator = nullptr;
  float animatorNormalizedTime = 0, lerpedAnimatorValue = 0;

  // Where gravity `g` (in multiples of normal gravity) sits on the indicator, 0..1: half-way at
  // normal gravity, the end at three times it. `minValue` and `maxValue` are not used.
  static float IndicatorPosition(float g);
  void SetGravity(float gravity, float minValue = 0, float maxValue = 0);
  void Tick();
  void Awake() override;
  void Update() override { Tick(); }
};
