#pragma once
// Stand-in until the garage screens come.
// The sled list menu: a panel on the menu canvas with its title.
#include <string>

#include "ui/framework/Menu.h"

class BikesMenu : public Menu<BikesMenu> {
 public:
  std::string localizedTitle() const override;
};
