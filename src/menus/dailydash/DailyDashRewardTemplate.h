#pragma once
// One tile of the daily dash season's reward strip: its locked, current, unlocked and claimed
// looks, the countdown to its unlock and the claim of its reward.
#include <optional>
#include <string>

#include "core/Component.h"
#include "foundation/time/DateTime.h"
#include "userdata/Reward.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class DailyDashRewardTemplate : public engine::Component {
 public:
  enum class Frame { Locked, Selected, Completed, Golden };
  static constexpr float restScale = 0.715f;
  static constexpr float raisedScale = 0.8f;
  static constexpr float popSeconds = 0.5f;
  static constexpr const char* sourcePrefix = "dailydash_completed_track_";
  static constexpr const char* continueToRevealTerm = "Glimra Menus/DailyDashMenu/ContinueToReveal";

  engine::Text* rewardNumberLabel = nullptr;
  engine::Text* rewardLabel = nullptr;  // the reward's items, shown once revealed
  engine::Text* revealTimerLabel = nullptr;
  engine::GameObject* questionmarkRoot = nullptr;
  engine::GameObject* lockRoot = nullptr;
  engine::GameObject* checkmarkRoot = nullptr;
  engine::GameObject* frameGlowRoot = nullptr;
  engine::GameObject* frameLockedRoot = nullptr;
  engine::GameObject* frameSelectedRoot = nullptr;
  engine::GameObject* frameCompletedRoot = nullptr;
  engine::GameObject* frameGoldenRoot = nullptr;
  engine::GameObject* claimRewardButtonRoot = nullptr;
  engine::Button* claimButton = nullptr;

  int32_t rewardIndex = 0;
  bool hasInitializedWidget = false;
  Reward reward;
  bool isUnlocked = false;
  bool isClaimed = false;
  bool isCurrentReward = false;
  bool isFinalReward = false;
  std::optional<ZarnothUtils::DateTime> unlockDateTime;

  // A tile under `parent` with its frames, icons, labels and claim button.
  static DailyDashRewardTemplate* Create(engine::RectTransform& parent, const char* name);

  void Init(const Reward& reward, int32_t rewardIndex, bool isUnlocked, bool isClaimed, bool isCurrentReward,
            bool isFinalReward);
  void ShowUnlockTimer(const ZarnothUtils::DateTime& date);
  // Grants the reward of the day that unlocked this tile, once.
  void OnClickClaim();
  void Update() override;

  Frame frame() const { return frame_; }
  // The scale the tile animates from and to.
  float scaleFrom() const { return scaleFrom_; }
  float scaleTo() const { return scaleTo_; }
  float scaleNow() const;
  bool isGlowing() const;
  bool isRevealed() const { return isUnlocked || isCurrentReward || isFinalReward; }

 private:
  void UpdateTimerLabel();
  void SetScale(float value);

  Frame frame_ = Frame::Locked;
  float scaleFrom_ = restScale;
  float scaleTo_ = restScale;
  float scaleElapsed_ = popSeconds;
};
