#pragma once
// The developer battle pass menu (`--dev-menu DevBattlePass`): "Load" starts the season's load
// as a game step would (`LoadBattlePassIfNecessary`), "Popup" runs the main menu's season popup
// check once (`CheckForBattlePassPopup`), "Open" asks for the battle pass screen (refused with
// "battle pass not loaded" while no season is loaded).
#include <string>

#include "ui/framework/Menu.h"

class DevBattlePass : public Menu<DevBattlePass> {
 public:
  static constexpr const char* kLoad = "Load";
  static constexpr const char* kOpen = "Open";
  static constexpr const char* kPopup = "Popup";

  std::string localizedTitle() const override { return "Developer battle pass"; }
  void Load();
  void Open();
  void CheckPopup();

  static void Register();

 protected:
  // Asks for the server time as the main menu does: the season needs one.
  void BeforeEnter() override;
};
