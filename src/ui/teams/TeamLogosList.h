#pragma once
// The team logos' sprite catalogue: icons and backgrounds named as team records name them (the
// first of each is the fallback), and the makers' own team's logo in two sizes. The shipped one
// is drawn from the interface atlas.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

class TeamLogosList {
 public:
  std::vector<engine::SpriteRef> logoIcons;
  std::vector<engine::SpriteRef> logoBackgrounds;
  engine::SpriteRef zarnothLogo;
  engine::SpriteRef zarnothLogoLarge;

  // Older records' names map onto shipped icons; an empty name or one no sprite has gives the
  // first icon; the makers' name gives their logo; an empty list gives none.
  engine::SpriteRef GetTeamLogoIconSprite(std::string_view name) const;
  // An empty name or one no sprite has gives the first background; the makers' name none.
  engine::SpriteRef GetTeamLogoBackgroundSprite(std::string_view name) const;
  std::string GetFallbackIconName() const;
  std::string GetFallbackBackgroundName() const;

  // The shipped catalogue, read once from the interface atlas.
  static const std::shared_ptr<const TeamLogosList>& Shipped();
  // The large logos' sprite of a resources path ("LargeTeamIcons/NAME"); none when missing.
  static engine::SpriteRef LoadLarge(std::string_view folder, std::string_view name);
};

// The makers' own team, by its name in any case.
bool IsMakersTeam(std::string_view teamName);
