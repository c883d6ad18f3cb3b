#pragma once
// The profile view's achievements tab: the player's unlocked achievements on a recycling list,
// each row with its icon, name, description, progress bar and text, reward and claim button.
// The list is taken once, when the scroller is made; claiming refreshes the rows in place and the
// marks that tell an unclaimed reward waits (the tab button's and the top bar's).
#include <string>
#include <vector>

#include "core/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine
namespace achievements {
class Achievement;
}
class AchievementIcons;
class AchievementsScroller;

class AchievementScrollItem : public engine::Component {
 public:
  engine::Image* icon = nullptr;
  engine::Text* achievementName = nullptr;
  engine::Text* description = nullptr;
  engine::GameObject* progressNode = nullptr;
  engine::Image* progressBar = nullptr;
  engine::Text* progressText = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::Button* claimButton = nullptr;
  std::string iconName;
  float progressValue = 0;
  int status = 0;  // the animator's "Status": 0 open, 1 claimable, 2 claimed
  bool updateAnimator = false;
  achievements::Achievement* achievement = nullptr;
  AchievementsScroller* scroller = nullptr;

  void Init(achievements::Achievement* shown, AchievementsScroller* owner);
  void RefreshCellView();
  void SetProgress();
  void SetReward();
  void SetStatus();
  void Claim();
  void Update() override;
  static int StatusOf(const achievements::Achievement& a);
};

class AchievementsScroller : public engine::Component {
 public:
  engine::RecyclingList* list = nullptr;
  engine::GameObject* achivementButtonNotificationIcon = nullptr;
  std::vector<achievements::Achievement*> achievements;
  float achievementHeight = 150;

  // Made under `parent` (stretched), with the manager's sorted list.
  static AchievementsScroller* Create(engine::RectTransform& parent, engine::GameObject* buttonMark);
  void ReloadData();
  void RefreshData();
  void RefreshMarks();

  // "row I NAME status S" per shown row and "marks on|off" for the open list; none without one.
  static std::vector<std::string> StatusLines();

 protected:
  void OnDestroy() override;
};
