#pragma once
// The career menu, until the career's screens come: a panel on the menu canvas with its title;
// the top bar's back button closes it.
#include <string>

#include "ui/framework/Menu.h"

class CareerMenu : public Menu<CareerMenu> {
 public:
  std::string localizedTitle() const override;
};

// Registers the stand-ins' templates: the career menu.
void RegisterUIStandins();
