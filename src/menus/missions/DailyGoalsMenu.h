#pragma once
// The daily goals screen: one entry per goal of the day's set with its progress, the claim (the
// soft currency flying to the top bar), the doubled claim after a rewarded advert, the reroll
// (free once per set, later behind an advert) and the goal's action; the time left until the set
// expires; the daily dash button and its information; the mod box tab. Opened from the top bar's
// daily goals tab and, on its mod box tab, from the main menu's mod boxes button.
//
// A reroll that cannot succeed (no server time, no candidate goal) is refused before any advert
// and slides nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/tween/Tween.h"
#include "foundation/time/DateTime.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class UITweeningSeq;
class DailyGoal;
class DailyGoalsMenu;

class DailyGoalEntry : public engine::Component {
 public:
  static constexpr float claimBorderFadeTime = 0.5f;

  engine::Text* goalDescription = nullptr;
  engine::Text* currencyRewardText = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* actionButtonText = nullptr;
  engine::Image* background = nullptr;
  engine::Image* progressFill = nullptr;  // a filled bar, 0..1 of the goal
  engine::Button* actionButton = nullptr;
  engine::Button* claimButton = nullptr;
  engine::Button* rewardedAdButton = nullptr;
  engine::Button* rerollButton = nullptr;
  engine::GameObject* rerollAdIcon = nullptr;
  engine::GameObject* difficultTag = nullptr;
  engine::RectTransform* content = nullptr;
  // The fade groups: the claimable border, the reward, the checkmark and the progress.
  engine::CanvasGroup* claimBackground = nullptr;
  engine::CanvasGroup* rewardCanvasGroup = nullptr;
  engine::CanvasGroup* checkmarkCanvasGroup = nullptr;
  engine::CanvasGroup* progressCanvasGroup = nullptr;
  // Where the checkmark sits before and after a doubled claim.
  engine::Vector2 checkmarkStartPosition, checkmarkEndPosition;
  UITweeningSeq* checkmarkCompletedAnim = nullptr;
  UITweeningSeq* claimAnim = nullptr;  // its end calls AnimationDone
  UITweeningSeq* claimableFlareAnim = nullptr;
  UITweeningSeq* claimButtonAnim = nullptr;
  UITweeningSeq* hasDoubledAnim = nullptr;  // its end calls AnimationDone
  float progressValue = 0;                  // 0..100
  bool playingAnimation = false;
  float refreshCooldown = 0;
  std::shared_ptr<DailyGoal> dailyGoal;
  std::function<void()> onClickClaimReward;
  std::function<void(DailyGoalEntry&, bool watchedAd)> onClickReroll;

  bool canClaimReward() const;
  bool hasClaimedReward() const;
  bool hasDoubledReward() const;

  void Init(const std::shared_ptr<DailyGoal>& goal);
  void UpdateState();
  void OnClickClaim();
  void OnClickRewardedClaim();
  void OnClickReroll();
  void OnClickActionButton();
  void AnimationDone() { playingAnimation = false; }
  // "open", "claimable", "claimed" or "doubled".
  std::string state() const;
  // The opacity the claimable border is fading to (or rests at).
  float claimBackgroundTarget() const { return claimFadeTarget_; }

  static DailyGoalEntry* Create(engine::Transform& parent);
  void Update() override;

 protected:
  void OnDestroy() override;

 private:
  void FadeClaimBackground(float to);
  void PlaceCheckmark(engine::Vector2 at);
  engine::Tween claimFade_;
  float claimFadeTarget_ = 0;
};

class ModBoxPanel;

class DailyGoalsMenu : public Menu<DailyGoalsMenu>, public TopBarInitScreen {
 public:
  static constexpr float refreshInterval = 1.0f;
  static constexpr float rerollSlideSeconds = 1.0f;

  engine::RectTransform* goalListRoot = nullptr;
  engine::Text* subtitle = nullptr;
  engine::Button* dailyDashButton = nullptr;
  engine::Button* modBoxButton = nullptr;
  engine::GameObject* dailyGoalsContent = nullptr;
  engine::GameObject* modBoxContent = nullptr;
  ModBoxPanel* modBoxPanel = nullptr;
  std::vector<DailyGoalEntry*> dailyGoalWidgets;
  ZarnothUtils::DateTime resetDate;
  float timeToUpdate = 1;
  std::string contentDeck = "DailyGoals";
  int32_t slides = 0;  // reroll slides started (tests)

  std::string localizedTitle() const override;
  bool willCollapseParentsInStack() const override { return true; }
  void Init() override;
  void BeforeEnter() override;
  void UpdateContent();
  void UpdateSubtitle(const ZarnothUtils::DateTime& now);
  void OnClickDailyGoalTab() { SetDeck("DailyGoals"); }
  void OnClickModBoxTab() { SetDeck("ModBoxes"); }
  void SwitchToModBoxTab() { OnClickModBoxTab(); }
  void OnClickInfo();
  void OnClickGoToDDMenu();
  void OnClickReroll(DailyGoalEntry& entry, bool watchedAd);
  bool slideRunning() const { return slide_.running; }
  // The old content's copy while a reroll slides (null otherwise).
  engine::RectTransform* slidingCopy() const { return slide_.copyRect; }
  void Update() override;

  // "goal ID TEXT open|claimable|claimed|doubled reroll free|advert|none" per entry of the open
  // menu (none when it is not open).
  static std::vector<std::string> StatusLines();
  static void RegisterTemplate();
  static ZarnothUtils::DateTime serverTimeIfPossible();

 private:
  struct Slide {
    bool running = false;
    engine::RectTransform* copyRect = nullptr;
    engine::Tween tween;
  };
  void Rebuild();
  void SetDeck(const std::string& state);
  void StopSlide();
  void OnDestroy() override;
  Slide slide_;
};
