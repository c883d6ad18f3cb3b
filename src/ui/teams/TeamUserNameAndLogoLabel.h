#pragma once
// A player's name, alone or beside their team's name and logo: the team layout only while teams
// are on and a team is given. Until a caller sets it, its first activation shows "???".
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

class TeamLogo;
namespace ZarnNet::API::Keltrin {
struct Team;
}

class TeamUserNameAndLogoLabel : public engine::Component {
 public:
  engine::Text* nameLabel = nullptr;
  engine::Text* teamUsernameLabel = nullptr;
  engine::Text* teamNameLabel = nullptr;
  TeamLogo* teamLogo = nullptr;
  bool hasBeenSet = false;

  // A leaderboard row's form: the team layout when the team name is not empty.
  void SetUsername(std::string_view username, std::string_view teamId, std::string_view teamName,
                   std::string_view teamLogoIcon, std::string_view teamLogoBackground, std::string_view backgroundColor,
                   std::string_view iconColor);
  // A record's form: the team layout when a team with an id is given.
  void SetUsername(std::string_view username, const ZarnNet::API::Keltrin::Team* team);
  // After a name change: both layouts' names, the layout kept.
  void SetUsernameKeepTeam(std::string_view username);
  void SetTextColor(engine::Color color);
  // The plain name when not in a team, the team's texts and logo when in one.
  void SetActive(bool isInATeam);
  // The name as shown ("NAME" or "NAME [TEAM]"), for prints.
  std::string ShownText() const;

  // The layouts' parts side by side in a box of the given size: the plain name fills it; the team
  // layout has the logo at the left, the name over the team's name.
  static TeamUserNameAndLogoLabel* Make(engine::Transform& parent, const widgets::BoxDef& at,
                                        const widgets::LabelDef& text);
  // A label on one text that serves both layouts (a name tag, a row without room for the team):
  // the name shows, the team's name and logo are not drawn.
  static TeamUserNameAndLogoLabel* OnText(engine::Text& text);

 protected:
  void OnEnable() override;

 private:
  // Until a caller sets it: the plain layout with "???".
  void ShowUnset();
};
