#pragma once
// The main menu's mods button ("MainMenuModsButton"): slides in from 500 units to the right once
// the server time is known and mods are unlocked, slides out while a menu transition runs, and
// opens the daily goals menu on its mod chest tab. Its dot says a chest can start unlocking or be
// opened.
#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class MainMenuModsButton : public engine::Component {
 public:
  static constexpr float kHiddenOffset = 500.0f;
  static constexpr float kCheckSeconds = 0.2f;
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kToHiddenSeconds = 0.4f;
  static constexpr float kHideOvershoot = 1.2f;

  engine::CanvasGroup* canvasGroup = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::GameObject* notification = nullptr;
  engine::Vector3 visiblePosition{};
  engine::Vector3 hiddenPosition{};
  float updateTimer = -1;
  bool isHidden = true;
  bool overridden = false;

  void Show(float duration);
  void Hide(float duration);
  void SetHidden();
  void SetVisible();
  void TestShow();
  void TestHide();
  void OnClick();
  // Whether the periodic check wants the button shown now.
  static bool ShouldBeVisible();
  // Ease in-back with an overshoot of s.
  static float InBack(float t, float s);

  // The button under parent, at `position` from its right edge's middle.
  static MainMenuModsButton* Make(engine::Transform& parent, engine::Vector2 position);

 protected:
  void Awake() override;
  void OnEnable() override { SetHidden(); }
  void Update() override;
  void OnDestroy() override;

 private:
  void Place(const engine::Vector3& at);
  void SetReachable(bool on);
};
