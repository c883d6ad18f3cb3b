#pragma once
// The player's team as the team save section holds it (the player-data layer fills it in).
#include <string>

namespace ZarnNet {

struct SavedTeam {
  std::string teamId;
  std::string teamName;
  std::string logo;
  std::string logoBackground;
  std::string logoColor;
  std::string logoBackgroundColor;
};

}  // namespace ZarnNet
