#pragma once
// Stand-in until the rider screens come.
// The garage menu: a panel on the menu canvas with its title; the rider button is recorded in
// StandinPopupCalls.
#include <string>

#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"

class GarageMenu : public Menu<GarageMenu>, public TopBarGarageMenu {
 public:
  std::string localizedTitle() const override;
  void OnClickCustomizeRider() override;
};
