#pragma once
// The mini profile at the left of the menus' top bar: the player's name, picture and frame,
// their team's name and logo (while teams are switched on and there is a team), and the login
// button for players not signed in or on a guest account.
#include <cstdint>
#include <string>

#include "core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class ProfilePicture;
class TeamLogo;

class PlayerMiniProfile : public engine::Component {
 public:
  engine::GameObject* loginButton = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* teamNameLabel = nullptr;
  TeamLogo* teamLogo = nullptr;
  ProfilePicture* profilePicture = nullptr;
  // Kept for the bar's experience display; nothing reads them.
  int64_t currentXp = -1;
  int64_t xpForNextLevel = -1;

  // The name, the own picture and (the profile section loaded) its frame; the level and
  // experience are taken and not shown.
  void Init(const std::string& playerName, int level, float levelProgress, int64_t currentExperience,
            int64_t experienceForNextLevel, engine::Component* avatarListener);
  // Shows the team's name and logo; without a name, or with teams switched off, hides both.
  void InitTeamData(const std::string& teamId, const std::string& teamName, const std::string& logoIcon,
                    const std::string& logoBackground, const std::string& iconColor,
                    const std::string& backgroundColor);

  // The profile area: the click event, then the profile popup with the player's own profile.
  void OnClickOpenProfile();
  // The login button: the click event, then the login popup; signed in to an existing account,
  // the main menu reloads.
  void OnClickLogin();
  // The avatar: an alert that the feature is off.
  void OnClickAvatar();
  void OnClickClassButton() {}

  // The term "General/Rank_<n>" of a level, translated: 1 up to level 14, one more every 15
  // levels, 7 from level 90 on.
  static std::string GetLevelRankName(int level);
  static int RankOfLevel(int level);

  // The widget's objects under parent, its left edge at x (the top bar's template).
  static PlayerMiniProfile* Build(engine::RectTransform& parent, float x);

 protected:
  void Update() override;
};
