#pragma once
// The achievements' icons, shared by the list and the mission toast: a picture per reward id, a
// default icon, and per trigger a family list (by zone, or by family order).
#include <map>
#include <string>
#include <vector>

#include "progression/achievements/Achievement.h"

class AchievementIcons {
 public:
  struct RewardPicture {
    std::string rewardId, icon;
  };
  struct Family {
    std::string zone;
    bool isSameIcon = false;
    std::string icon;
  };
  struct FamilyList {
    std::vector<Family> list;
  };

  std::vector<RewardPicture> rewardPictures;
  std::string defaultIcon;
  std::map<achievements::TriggerType, FamilyList> families;

  // The sprite name of the achievement's icon. A family order of 0, or one past the family's
  // list, has no entry of its own: the default icon.
  std::string GetIcon(const achievements::Achievement& achievement) const;
  // The shipped icon set (sprites of the interface's icon atlas).
  static const AchievementIcons& Shipped();
};
