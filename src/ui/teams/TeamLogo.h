#pragma once
// Stand-in until the team screens come.
// A team's logo: the background sprite tinted opaque with the team's background colour and the
// icon sprite over it in the icon colour. Sprites are looked up by the logo names in an atlas; an
// unknown icon gets the fallback icon, an unknown background none (the plain tinted square). No
// country flag is drawn.
#include <string>
#include <string_view>

#include "core/Component.h"
#include "engine/ui/Graphic.h"

class TeamLogo : public engine::Component {
 public:
  engine::Image* bgImage = nullptr;
  engine::Image* iconImage = nullptr;
  engine::SpriteAtlasRef atlas;
  engine::SpriteRef fallbackIcon;
  // The shown team's id.
  std::string teamId;

  // Without a team name the whole logo hides.
  void Init(std::string_view teamCountry, std::string_view id, std::string_view teamName, std::string_view teamLogo,
            std::string_view teamLogoBackground, engine::Color backgroundColor, engine::Color iconColor);
};
