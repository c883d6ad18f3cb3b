#pragma once
// The developer menu of the end-of-race screens' panels (`--dev-menu DevEndRaceMenu`):
// "Leaderboard" opens the leaderboard panel as an event's end screen does after a better rank on
// the jam event's forest loop board, the rank and the number of players asked of the server for
// the player's best there (the old rank taken as the last place).
#include <string>

#include "ui/framework/Menu.h"

class EndRaceLeaderboard;

class DevEndRaceMenu : public Menu<DevEndRaceMenu> {
 public:
  static constexpr const char* kLeaderboard = "Leaderboard";
  static constexpr const char* kBoard = "event-jam9001|sweden_ice_run";

  EndRaceLeaderboard* leaderboard = nullptr;

  std::string localizedTitle() const override { return "End-of-race panels"; }
  void OnClickAction(const std::string& action);

  // Registers "Menu/Menus/DevEndRaceMenu".
  static void Register();
};
