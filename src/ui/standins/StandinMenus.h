#pragma once
// The least menus of the front end, until its screens come: each is a panel on the menu canvas
// with its title; the top bar's back button closes it. MainMenu is the bottom of the stack.
#include <string>

#include "ui/framework/Menu.h"

class MainMenu : public Menu<MainMenu> {
 public:
  std::string localizedTitle() const override;

 protected:
  // Each frame: attribution once consent is resolved, push messages once career zone 1's fourth
  // track is won.
  void Update() override;
  // Each entry downloads the main asset group and then the optional one, on the global host.
  void OnEnter() override;
};

class GameModeMenu : public Menu<GameModeMenu> {
 public:
  std::string localizedTitle() const override;
};

class CareerMenu : public Menu<CareerMenu> {
 public:
  std::string localizedTitle() const override;
};

// Registers the stand-ins' templates: these menus.
void RegisterUIStandins();
