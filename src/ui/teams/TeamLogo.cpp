#include "ui/teams/TeamLogo.h"

#include "core/GameObject.h"

void TeamLogo::Init(std::string_view, std::string_view id, std::string_view teamName, std::string_view teamLogo,
                    std::string_view teamLogoBackground, engine::Color backgroundColor, engine::Color iconColor) {
  teamId.assign(id);
  gameObject().SetActive(!teamName.empty());
  if (teamName.empty()) return;
  engine::SpriteRef icon = atlas ? atlas->GetSprite(teamLogo) : nullptr;
  if (bgImage) {
    bgImage->sprite = atlas ? atlas->GetSprite(teamLogoBackground) : nullptr;
    bgImage->color = {backgroundColor.r, backgroundColor.g, backgroundColor.b, 1};
  }
  if (iconImage) {
    iconImage->sprite = icon ? icon : fallbackIcon;
    iconImage->color = iconColor;
  }
}
