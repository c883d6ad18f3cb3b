#pragma once
// Stand-in until the main menu's offers come.
// The main menu's advert reward popup: a titled panel with its close button.
#include "menus/popups/LeastPopup.h"

class MainMenuRewardedAdPopup : public LeastPopup<MainMenuRewardedAdPopup> {
 public:
  static MainMenuRewardedAdPopup* Open();
  void Init();
};
