#pragma once
// The career menu, until the career's screens come: a panel on the menu canvas with its title;
// the top bar's back button closes it.
#include <string>

#include "ui/framework/Menu.h"

class CareerMenu : public Menu<CareerMenu> {
 public:
  std::string localizedTitle() const override;

 protected:
  // Zone 1 is unlocked on the first visit, and every zone whose previous zone has no tracks left
  // to win (the wallet saved).
  void BeforeEnter() override;
};

// Registers the stand-ins' templates: the career menu.
void RegisterUIStandins();
