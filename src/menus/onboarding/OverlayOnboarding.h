#pragma once
// The one screen layer through which every tutorial talks to the player: it dims or invisibly
// blocks the screen, puts look-alike copies of interface elements above or below the dimming (a
// press on a copy is passed to the element it copies), points with two arrows, shows the guide
// with a typed speech bubble, waits for a tap anywhere or an answer, and holds the nitro advert
// panel. Made in code on first Show, destroyed when a tutorial hides it; a Show during the
// destroying fade revives the fading layer instead of making a second one.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

namespace Onboarding {

// The guide at one of the four places, with its speech bubble.
class OverlayUiAgent : public engine::Component {
 public:
  enum class AgentPose { ArmPoint = 0, ArmUnderline = 1 };
  enum class AgentType { OpenMouth = 0, ClosedMouth = 1 };

  engine::Text* textBubbleLabel = nullptr;
  engine::GameObject* textBubbleContainer = nullptr;
  std::array<engine::GameObject*, 2> agentImages{};  // by pose
  bool enableQuickText = false;

  void SetAgentImage(AgentPose pose, AgentType type);
  // Types the translated term (or the text itself without a translation) one character per
  // 1/60 s of real time (4 with quick text), after `textDelay` real seconds; then runs the
  // callback. Instant text shows at once and runs nothing. An empty term keeps the bubble.
  void SetAgentText(const std::string& localizationTerm, std::function<void()> onTextAnimationDone, bool isInstant,
                    float textDelay);
  void ShowTextBubble(bool show);
  // The guide's press: the text being typed speeds up.
  void OnClickAgent() { enableQuickText = true; }

  // What the bubble will hold, the characters shown of it and its length, and whether typing runs.
  const std::string& fullText() const { return text_; }
  int32_t typed() const { return visible_; }
  int32_t characterCount() const { return count_; }
  bool typing() const { return typing_; }

  void Update() override;

 private:
  void ShowVisible();
  std::string text_;
  std::function<void()> done_;
  int32_t count_ = 0, visible_ = 0;
  float delay_ = 0, tick_ = 0;
  bool typing_ = false;
};

class OverlayArrow : public engine::Component {
 public:
  enum class ArrowColor { Green = 0, Yellow = 1, Red = 2 };
  std::array<engine::Image*, 4> images{};  // big, big highlight, small, second small
  std::optional<ArrowColor> color;
  void SetArrowColor(ArrowColor arrowColor);
};

// The answer row: one button per text, pressed once.
class OnboardingGenericButton : public engine::Component {
 public:
  engine::Button* buttonTemplate = nullptr;
  engine::Text* templateText = nullptr;
  std::vector<std::function<void(int32_t)>> onComplete;
  std::vector<engine::GameObject*> buttonList;

  void Show(std::function<void(int32_t)> cb, const std::vector<std::string>& buttonTexts);
  void OnClickButton(int32_t buttonID);
  void Close();

 private:
  void DestroyButtons();
};

// The overlay's advert panel: nitro for watching a rewarded advert.
class OnboardingWatchNitroAd : public engine::Component {
 public:
  static constexpr const char* kPlacement = "nitro_after_many_restarts";
  std::vector<std::function<void(bool)>> onComplete;
  engine::Text* amountLable = nullptr;
  engine::GameObject* buttons = nullptr;
  int32_t amount = 0;
  engine::Component* hud = nullptr;

  void Show(int32_t nitroAmount, engine::Component* gameHUD, std::function<void(bool)> cb);
  void OnClickWatchAd();
  void OnClickCancel() { Answer(false); }
  void Close();

 private:
  void Answer(bool watched);
};

class OverlayOnboarding;
// A weak reference to the overlay. engine::Handle<OverlayOnboarding> would ask the overlay's
// static IsDestroyed (which hides the object's own), so this one asks the component.
class OverlayHandle {
 public:
  OverlayHandle() = default;
  OverlayHandle(OverlayOnboarding* overlay);  // NOLINT: implicit, like engine::Handle
  OverlayOnboarding* Get() const;

 private:
  engine::Handle<engine::Component> ref_;
};

class OverlayOnboarding : public engine::Component {
 public:
  enum class AgentPlacement { BottomLeft = 0, BottomRight = 1, BottomLeftBubbleTops = 2, BottomRightBubbleTops = 3 };
  using ArrowColor = OverlayArrow::ArrowColor;
  enum class HighlightType { None = 0, Square = 1, Circle = 2, Ring = 3, Frame = 4 };
  using AgentPose = OverlayUiAgent::AgentPose;
  using AgentType = OverlayUiAgent::AgentType;

  struct Clone {
    engine::Handle<engine::GameObject> copy;
    engine::Handle<engine::GameObject> original;
    HighlightType highlightType = HighlightType::None;
    std::function<void(engine::Transform&)> onClone;
    std::function<void()> onClickButton;
  };

  static constexpr float kShowFade = 0.25f, kHideFade = 0.25f;
  static constexpr engine::Color kDimming{0, 0, 0, 0.7f};
  static constexpr engine::Color kFrameFrom{1, 0.72f, 0, 1}, kFrameTo{0.43f, 0.33f, 0.08f, 1};

  // The layer: an existing one is returned unchanged (a running hide fade cancelled); otherwise
  // the fading one revived or a new one made, everything switched off, faded in.
  static OverlayOnboarding* Show();
  // Fades the layer out; with `destroy` it stops counting as existing at once and goes when the
  // fade ends.
  static void Hide(bool destroy);
  static bool IsDestroyed();
  static OverlayOnboarding* current();
  // Switches an element's highlight animation (its "Highlight" child or its glow) on or off.
  static void HighlightAnimation(engine::GameObject* highlightObject, bool highlight);
  // Marks every tutorial done, saves and removes the overlay.
  static void SkipOnboarding();

  void BlockScreenWithBackground(bool closeByClickingBackground, float secondsBlockingClose);
  void BlockScreenTransparent(bool closeByClickingBackground, float secondsBlockingClose);
  void UnblockScreen();
  void OnClickBlockingBackground();
  void FadeInCanvas(float duration);
  bool IsHidden() const;
  engine::Color defaultBackgroundColor() const { return backgroundColor; }

  void DisableEverything();
  void DisableEverythingExceptBackground();
  void ClearClones();

  void ShowAgent(AgentPlacement placement, AgentPose pose, AgentType type, const std::string& localizationTerm,
                 std::function<void()> onTextAnimationDone = {}, bool isInstantText = false);
  void HideAgent();
  void HideSpeachBubble();

  void ShowArrow(engine::Transform* target, float angle, engine::Vector3 offset, ArrowColor color);
  void HideArrow();
  void ShowArrow2(engine::Transform* target, float angle, engine::Vector3 offset, ArrowColor color);
  void HideArrow2();

  Clone& CloneBehind(engine::GameObject& source);
  Clone& CloneOnTop(engine::GameObject& source, HighlightType highlightType,
                    std::optional<engine::Vector3> highlightSize = {},
                    std::function<void(engine::Transform&)> onClone = {}, std::function<void()> onClickButton = {});

  void ShowTapAnywhereToContinue(std::function<void()> onPress);
  void ShowGenericButton(std::function<void(int32_t)> onPress, const std::vector<std::string>& buttonTexts);
  void HideGenericButton();
  void ShowWatchNitroAd(int32_t amount, engine::Component* hud, std::function<void(bool)> onComplete);
  void ShowFreeChestModButton(std::function<void()> onClick);
  void OnClickFreeChestButton();

  // The onboarding chest's picture: it pops up in the middle (0.8 s), and flies to a world
  // position shrinking away (0.6 s), the routine ending 0.7 s after the flight starts.
  static constexpr float kModBoxInSeconds = 0.8f, kModBoxOutSeconds = 0.6f, kModBoxOutWait = 0.7f;
  static constexpr engine::Vector3 kModBoxAt{375, 0, 0};
  void ModBoxAnimateIn();
  engine::Routine ModBoxAnimateOut(engine::Vector3 destination);

  // What the developer print reads.
  enum class Dimming { None, Dim, Clear };
  Dimming dimming() const;
  const OverlayUiAgent* shownAgent(AgentPlacement* placement = nullptr) const;
  int32_t shownArrows() const;
  int32_t copies() const;
  float alpha() const;

  // The template's parts.
  engine::Image* background = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::RectTransform* safeAreaRectTransform = nullptr;
  engine::RectTransform* behindObjects = nullptr;
  std::array<OverlayArrow*, 2> arrows{};
  std::array<engine::Handle<engine::Transform>, 2> arrowTargets{};
  std::array<engine::Vector3, 2> arrowOffsets{};
  std::array<engine::RectTransform*, 4> highlights{};  // square, circle, ring, frame
  engine::Image* highlightObjectFrameImg = nullptr;
  std::array<OverlayUiAgent*, 4> agents{};  // by placement
  engine::GameObject* agentPanel = nullptr;
  OnboardingGenericButton* genericButton = nullptr;
  engine::Button* entireScreenInvisibleButton = nullptr;
  engine::GameObject* debugSkipButton = nullptr;
  engine::RectTransform* freeModChestButton = nullptr;
  engine::RawImage* modBoxImg = nullptr;
  OnboardingWatchNitroAd* nitroAd = nullptr;
  std::vector<Clone> clones;
  engine::Color backgroundColor = kDimming;
  bool doesBackgroundClickCloseOnboarding = false;
  float secondsBlockingBackgroundClose = 0;
  float timeEnablingBlockingBackground = 0;
  float canvasFadeInTimer = 0;

  void Update() override;

 private:
  static engine::Handle<engine::GameObject> Build();
  void Revive();
  void PlaceArrow(int32_t which, bool scaled);
  engine::Vector2 CanvasPoint(const engine::Transform& target) const;

  std::function<void()> onTap_;
  std::function<void()> onClickFreeModChestButton_;
  // The layer's fades: show and hide on game time, the canvas fade-in on real time.
  float showDelayFrames_ = 0, showFade_ = -1, hideFade_ = -1, fadeInDuration_ = 0;
  bool destroying_ = false;
  std::array<bool, 2> arrowFirstFrame_{};
};

}  // namespace Onboarding
