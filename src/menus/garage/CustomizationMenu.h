#pragma once
// Stand-in until the rider screens come.
// The rider customisation menu: a panel on the menu canvas with its title, opened only over the
// menu scene; its filling is recorded in StandinPopupCalls.
#include <string>

#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"

class CustomizationMenu : public Menu<CustomizationMenu>, public TopBarInitScreen {
 public:
  // The menu scene exists.
  bool CanOpen() const override;
  void Init() override;
  std::string localizedTitle() const override;
};
