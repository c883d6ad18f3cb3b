#pragma once
// The displays of the player's level (which the screens also call the rank): the level-up popup
// that experience opens when it raises the level, the rank progression popup with its level bar,
// arrow and class cards, and the tier names.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine
class LevelUpWidget;
struct Reward;

class LevelUpPopup : public Popup<LevelUpPopup> {
 public:
  static constexpr const char* kRewardTitleTerm = "Popup/LevelUpPopup/RewardTitle";

  LevelUpWidget* widget = nullptr;
  engine::Button* claimButton = nullptr;
  // Runs once the claim is done (after the reward popup when there is one). No caller sets it.
  std::function<void()> onClose;
  int32_t oldLevel = 0;
  int32_t newLevel = 0;

  // Opens the popup, shows both levels on its widget and keeps them; null when it could not open.
  static LevelUpPopup* Show(int32_t oldLevel, int32_t newLevel);
  // The merged reward of the levels gained (already granted): its items in the purchase-result
  // popup titled "Level {0} reward", or nothing without items; then the widget hides and the
  // popup closes.
  void OnClickClaim();
  // The back key does not dismiss it.
  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  static void RegisterTemplate();
};

class LevelProgressionBarMarker : public engine::Component {
 public:
  engine::Text* label = nullptr;
  engine::Image* mark = nullptr;
  // At x = level * stride; every fifth level from 5 opaque and numbered, the rest faint and
  // blank; the mark shown only above the player's position.
  void Init(int32_t level, int32_t playerLevel, float levelProgress, float stride);
};

class LevelProgressionBar : public engine::Component {
 public:
  engine::Slider* slider = nullptr;
  // Builds one marker under the bar (the marker's template).
  std::function<LevelProgressionBarMarker*(engine::Transform& parent)> levelProgressionBarMarkerTemplate;
  engine::GameObject* fillArea = nullptr;
  // The markers of the last Init, level 0 first.
  std::vector<LevelProgressionBarMarker*> markers;
  // Slider at the player's position over maxLevel, one marker a level 0..maxLevel (none with a
  // maximum of 0, which leaves everything at 0), the fill drawn over them.
  void Init(float contentWidth, int32_t playerLevel, int32_t maxLevel, float levelProgress);
};

class LevelProgressionArrow : public engine::Component {
 public:
  engine::Text* label = nullptr;
  // At the player's position along the content (0 with a maximum of 0); the experience left.
  void Init(int32_t level, float contentWidth, int64_t xpLeftForNextLevel, float levelProgress, int32_t maxLevel);
};

class RankProgressionPopupCard : public engine::Component {
 public:
  enum class CardState { Archived = 0, Open = 1, Locked = 2 };
  engine::GameObject* archived = nullptr;
  engine::GameObject* open = nullptr;
  engine::GameObject* locked = nullptr;
  engine::Text* bikeLabel = nullptr;
  engine::Text* zoneLabel = nullptr;
  engine::Text* otherLabel = nullptr;
  bool useThisCard = true;
  CardState state = CardState::Locked;

  void Init(int32_t classStartLevel, int32_t triggerLevel, int32_t playerLevel);
  void SetCardState(CardState s);
};

class RankProgressionPopupClass : public engine::Component {
 public:
  RankProgressionPopupCard* cardA = nullptr;
  RankProgressionPopupCard* cardB = nullptr;
  RankProgressionPopupCard* cardC = nullptr;
  // Cards A, B, C trigger at the class start, + 5 and + 10; absent ones are skipped.
  void Init(int32_t playerLevel, int32_t classStartLevel);
};

class RankProgressionPopup : public Popup<RankProgressionPopup> {
 public:
  static constexpr int32_t kClassStride = 15;
  static constexpr float kOpenDelaySeconds = 4;

  engine::RectTransform* popup = nullptr;
  engine::RectTransform* content = nullptr;
  LevelProgressionBar* levelProgressionBar = nullptr;
  LevelProgressionArrow* levelProgressionArrow = nullptr;
  std::vector<RankProgressionPopupClass*> classes;

  // The maximum level in use (the content gating's); 0 leaves the bar, arrow and content at 0.
  int32_t maxLevel = 0;

  void Init(int32_t levelBefore, int32_t levelNow, int64_t xpLeftForNextLevel, float levelProgress);
  // Nothing opens it in this configuration.
  static void TryOpenDelayed(int32_t /*oldLevel*/, int32_t /*newLevel*/, int64_t /*xpLeftForNextLevel*/,
                             float /*levelProgress*/) {}
  // Waits 4 s, then opens the popup on the new level.
  static engine::Routine TickTack(int32_t newLevel, int64_t xpLeftForNextLevel, float levelProgress);
  void OnClickCancel() { Close(); }
  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  static void RegisterTemplate();
};

class Tier {
 public:
  static const std::vector<std::string>& tierNames();
  // The name of tiers 1..7, clamped at both ends.
  static const std::string& GetTierName(int32_t tier);
};
