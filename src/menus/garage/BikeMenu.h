#pragma once
// Stand-in until the garage screens come.
// The sled menu: a panel on the menu canvas with its title.
#include <functional>
#include <string>

#include "ui/framework/Menu.h"

class BikeMenu : public Menu<BikeMenu> {
 public:
  std::function<void()> onClose;
  std::string localizedTitle() const override;
  void OnClose() override;
};
