#pragma once
// The developer menu of the account prompts (`--dev-menu DevPrompts`): "RateUs" asks for the
// rate prompt as a career race's first place does, "WinRace" counts a won race of this run,
// "Update" shows the update prompt as the main menu does.
#include <string>

#include "ui/framework/Menu.h"

class DevPrompts : public Menu<DevPrompts> {
 public:
  static constexpr const char* kRateUs = "RateUs";
  static constexpr const char* kWinRace = "WinRace";
  static constexpr const char* kUpdate = "Update";

  std::string localizedTitle() const override { return "Account prompts"; }
  void OnClickAction(const std::string& action);

  // Registers "Menu/Menus/DevPrompts".
  static void Register();
};
