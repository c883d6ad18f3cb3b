#pragma once
// The game mode hub's career card: the country of the player's current zone and the next one's
// flag, which track of the zone the player is on and how much of it is won, and "begin" or
// "continue" on its button.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "menus/mainmenu/HubCard.h"

class WorldTourCard : public HubCard {
 public:
  // Template values (title: the country label; status: the track label).
  engine::Handle<engine::Text> buttonText;
  engine::Handle<engine::Image> progressBar, currentFlag, nextFlag;
  engine::Handle<engine::Text> currentFlagLabel, nextFlagLabel;
  engine::Handle<engine::GameObject> nextFlagRoot;

  // What Init showed (tests, tools).
  std::string buttonTerm, countryTerm, trackText;
  float progress = 0;

  void Init();
};
