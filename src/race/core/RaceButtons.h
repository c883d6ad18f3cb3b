#pragma once
// The race's touch panel: buttons and a virtual stick on the HUD canvas. It does its own hit
// testing: each touch goes to the nearest enabled race button within buttonMaxRadius, and a
// finger that holds the stick keeps it wherever it slides. The panel's pivot and its buttons'
// anchors sit at its lower left, so anchored positions are panel coordinates. The local
// participant calls UpdateInput once per physics step, after clearing the race buttons.
#include <array>
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GameInput;
namespace engine {
class Camera;
}

// The player's control layout: anchored positions in the panel and the layout's flags.
struct RaceControlLayout {
  engine::Vector2 restartButtonPosition{1780, 980};
  engine::Vector2 throttleButtonPosition{1720, 200};
  engine::Vector2 brakeButtonPosition{1420, 160};
  engine::Vector2 brakeOppositeButtonPosition{200, 500};
  engine::Vector2 leanRightButtonPosition{500, 200};
  engine::Vector2 leanLeftButtonPosition{200, 200};
  engine::Vector2 leanVStickPosition{300, 260};
  engine::Vector2 leanVStickVisualAidPosition{300, 560};
  engine::Vector2 whipButtonPosition{1720, 480};
  engine::Vector2 nitroButtonPosition{1420, 420};
  engine::Vector2 rewindButtonPosition{1780, 800};
  bool isMirrored = false;
  bool isFloatingVirtualStick = false;
  bool isVirtualStickVisualAid = false;
  bool smallButtons = false;  // the small button scale level
  engine::Vector3 GetButtonScale() const {
    const float s = smallButtons ? 0.7f : 1.0f;
    return {s, s, s};
  }
};

struct RaceControlSettings {
  bool generalAutoThrottle = false;
  RaceControlLayout controlsCurrentLayout;
};

// The player's control settings (RaceServices::controlSettings); unset: the defaults above.
RaceControlSettings CurrentRaceControlSettings();

// What the panel asks of the running race and the tutorials is in RaceServices.

class RaceButton : public engine::Component {
 public:
  bool isEnabled() const { return m_isEnabled; }
  void SetIsEnabled(bool enabled);
  engine::RectTransform* rectTransform() const { return engine::AsRect(transform()); }
  engine::Vector2 anchoredPosition() const { return rectTransform()->anchoredPosition(); }

  engine::Image* graphic = nullptr;
  engine::Color colorNormal{1, 1, 1, 0.6f};
  engine::Color colorPressed{1, 1, 1, 1};
  engine::UIEvent<bool> onButtonDown;
  engine::Handle<engine::GameObject> enabledRoot, disabledRoot;
  engine::Vector3 layoutScale{1, 1, 1};
  static bool debugUpscaleButton;

  // Raises the down event (the button's own colour change first).
  void Fire(bool down);
  void OnButtonDown(bool down);
  void ResetColor();

 private:
  bool m_isEnabled = true;
};

class RaceVirtualStick : public RaceButton {
 public:
  engine::UIEvent<engine::Vector2, bool> onDrag;
  engine::RectTransform* bgTransform = nullptr;
  engine::RectTransform* knobTransform = nullptr;
  float knobMovementTime = 0.05f;
  float x = 0, y = 0;
  float maxRadius = 0;
  engine::Vector2 targetPosition{0, 0};
  bool wasPressed = false;

  bool isFloating() const { return m_isFloating; }
  void SetIsFloating(bool floating);
  void Start() override;
  void FixedUpdate() override;
  // pointer in panel coordinates
  void FireDrag(engine::Vector2 pointer, bool pressed);
  void OnDrag(engine::Vector2 pointer, bool pressed);
  void MoveKnob(float step);

 private:
  bool m_isFloating = false;
};

class RaceVirtualStickVisualAid : public engine::Component {
 public:
  RaceVirtualStick* raceVirtualStick = nullptr;
  engine::RectTransform* knobTransform = nullptr;
  bool isVisible = false;
  engine::Handle<engine::GameObject> aidGraphics;
  void Update() override;
};

class RaceButtonHandler : public engine::Component {
 public:
  static constexpr float secondsBeforeHidingNitroBar = 2.0f;
  // Process-wide, shared by every panel.
  static float autoThrottleCooldownTime;
  static bool keepAutoThrottleCooldown;
  static bool hasAntiThrottleBeenPressed;

  RaceButtonHandler();
  void Awake() override;
  void OnApplicationPause(bool) override { SetAllButtonsNormalColor(); }

  engine::RectTransform* rectTransform() const { return engine::AsRect(transform()); }
  const engine::Camera* hudCamera = nullptr;
  engine::RectTransform* restart = nullptr;
  engine::RectTransform* rewind = nullptr;
  engine::Text* restartNumberLabel = nullptr;
  engine::Text* rewindNumberLabel = nullptr;
  RaceButton *throttle = nullptr, *brake = nullptr, *brakeOpposite = nullptr, *leanRight = nullptr, *leanLeft = nullptr,
             *goButton = nullptr, *antiThrottle = nullptr, *whipButton = nullptr;
  RaceVirtualStick* leanVStick = nullptr;
  RaceButton* leanVStickVisualAid = nullptr;
  RaceButton* nitroButton = nullptr;
  engine::Handle<engine::GameObject> nitroBuyMore;
  engine::RectTransform* throttleWhipIcon = nullptr;
  engine::RectTransform* autoThrottleWhipIcon = nullptr;
  float buttonMaxRadius = 800.0f;
  GameInput* gameInput = nullptr;
  std::function<void()> OnInit;
  RaceVirtualStickVisualAid* raceVirtualStickVisualAid = nullptr;
  bool isRestartButtonEnabled = true;
  std::vector<RaceButton*> raceButtons;
  std::vector<engine::RectTransform*> regularButtons;
  float buttonMaxRadiusSqr = 0;
  bool isAutoThrottleEnabled = false;
  bool isAutoThrottlePressed = false;
  bool hasPressedGo = false;
  float raceStartTime = 1000.0f;
  bool wasStickPressed = false, isStickPressed = false;
  int stickTouchIndex = -1;
  bool hasSettings = false;
  RaceControlSettings settings;
  engine::RectTransform* nitroDisplay = nullptr;
  engine::Image* nitroDisplayFill = nullptr;
  engine::Image* nitroFill = nullptr;
  engine::Text* nitroDisplayText = nullptr;
  // The gauge bar: shown at all only in a mode with nitro; its gauge shows while nitro burns.
  engine::Handle<engine::GameObject> nitroBar;
  engine::Handle<engine::GameObject> nitroBarGauge;
  engine::Image* nitroBarFill = nullptr;
  bool nitroIsRefilling = false;
  float nitroBarTimer = 0;

  void Init(const RaceControlSettings& s);
  void SetButtonPositions(const RaceControlSettings& s);
  void UpdateButtonsEnabledState();
  void UpdateInput();
  void FireButtonEvent(engine::Vector2 screenPosition, bool value, int touchIndex);
  void ReleaseButtons();
  void OnRestart();
  void UpdateNitroDisplay(bool forceRefresh);
  void ShowNitroManaFlowSequence();
  void NitroIsRefilled() { nitroIsRefilling = false; }
  void ForceWhipEnable(bool enabled);
  void SetLeanEnabled(bool flag);
  void Set2DLeanEnabled(bool flag);
  void SetRestartButtonText(std::string_view text);
  void SetRewindButtonText(std::string_view text);
  engine::RectTransform* GetWhipIcon() const;
  void Unpause();
  void SetAllButtonsNormalColor();

  // Handlers bound to the buttons' down events.
  void OnGoButtonDown(bool down);
  void OnThrottleButtonDown(bool down);
  void OnAntiThrottleButtonDown(bool down);
  void OnBrakeButtonDown(bool down);
  void OnLeanLeftButtonDown(bool down);
  void OnLeanRightButtonDown(bool down);
  void OnWhipButtonDown(bool down);
  void OnNitroButtonDown(bool down);

  // The panel as the HUD holds it: a rectangle of `size` under `parent` with every button,
  // the stick, its visual aid, the restart and rewind buttons and the nitro gauge, each
  // down event bound to its handler.
  static RaceButtonHandler* Create(engine::Transform& parent, engine::Vector2 size = {1920, 1080});

 private:
  void EndWaitForResume();
};
