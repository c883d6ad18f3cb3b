#pragma once
// The developer menu of the teams (`--dev-menu DevTeams`): "Finder" opens the team finder as the
// top bar does, "Menu" the team menu on the Team save section's team id, "Create" the creation
// popup, "Manage" the team menu that opens its member management once the team is known.
#include <string>
#include <vector>

#include "ui/framework/Menu.h"

class DevTeams : public Menu<DevTeams> {
 public:
  static constexpr const char* kFinder = "Finder";
  static constexpr const char* kMenu = "Menu";
  static constexpr const char* kCreate = "Create";
  static constexpr const char* kManage = "Manage";

  std::string localizedTitle() const override { return "Teams"; }
  // The developer start skips the sign-in that shows the top bar; its teams button is wanted here.
  void BeforeEnter() override;
  void OnClickAction(const std::string& action);

  // The lines of "T print teamfinder|teammenu|createteam|manage" ("NAME none" without that screen).
  static std::vector<std::string> Lines(const std::string& which);
  // Registers "Menu/Menus/DevTeams".
  static void Register();
};
