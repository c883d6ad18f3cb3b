#pragma once
// A team's logo: the background sprite in the team's background colour (always opaque) with the
// icon sprite over it in the icon colour, and the team's country flag. Hidden without a team name,
// and shown as no team at all while teams are off. A tap shows the team's information.
#include <memory>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "ui/widgets/WidgetArt.h"

class TeamLogosList;
namespace ZarnNet {
class CountryFlag;
namespace API::Keltrin {
struct Team;
}
}  // namespace ZarnNet

class TeamLogo : public engine::Component {
 public:
  // Empty: the shipped catalogue.
  std::shared_ptr<const TeamLogosList> teamLogoList;
  ZarnNet::CountryFlag* flag = nullptr;
  engine::Image* bgImage = nullptr;
  engine::Image* iconImage = nullptr;
  // The shown team's id; empty while teams are off or for a team given without one.
  std::string teamId;

  void Init(const ZarnNet::API::Keltrin::Team& team);
  void Init(std::string_view teamCountry, std::string_view id, std::string_view teamName, std::string_view teamLogo,
            std::string_view teamLogoBackground, engine::Color backgroundColor, engine::Color iconColor);
  // The team screens' large logo; keeps the team id.
  void InitWithLargeIcon(const ZarnNet::API::Keltrin::Team& team);
  void InitWithLargeIcon(std::string_view teamCountry, std::string_view teamName, std::string_view teamLogo,
                         std::string_view teamLogoBackground, engine::Color backgroundColor, engine::Color iconColor);
  // The logo's tap: the team's information, when it has an id.
  void ShowTeamInfoPopup();

  const TeamLogosList& logos() const;

  // A logo of the screens' layouts: background, icon at 70 % and a flag in the corner, hidden
  // until a team is given; a tap shows the team.
  static TeamLogo* Make(engine::Transform& parent, const widgets::BoxDef& at);

 private:
  // The flag's check and the country: false when the team part is off.
  bool ShowCountry(std::string_view teamCountry);
};
